/*
 * Builds the login dialog and runs one modal question per Ask. OK and Cancel record the answer in
 * ok_ and hide the form, and the close box counts as Cancel. Ask copies the name and password out
 * only on OK. FormPrompt makes a new form for each question, and LoginFormPrompt hands out one
 * shared FormPrompt.
 */
#include "qx740lib/frmLogin.h"

#include <QLineEdit>

namespace qx740lib {

frmLogin::frmLogin()
    : ui::Form("frmLogin"),
      cmdOK(client(), "OK"),
      cmdCancel(client(), "Cancel"),
      lblDevice(client()),
      lblName_(client(), "User Name:"),
      lblPassword_(client(), "Password:"),
      txtName_(new QLineEdit(client())),
      txtPassword_(new QLineEdit(client())) {
  put_Caption("Security Login");
  put_BorderStyle(ui::vbFixedDialog);
  put_ShowInTaskbar(false);
  put_Width(4200);
  put_Height(2400);
  lblDevice.Move(120, 120, 3840, 255);
  lblName_.Move(120, 480, 1200, 255);
  lblPassword_.Move(120, 900, 1200, 255);
  // Places both edit boxes in twips beside their labels, with the same left edge and width.
  for (auto [box, top] : {std::pair{txtName_, 450.0}, std::pair{txtPassword_, 870.0}}) {
    ui::TwipGeometry geo;
    geo.setLeft(box, 1440);
    geo.setTop(box, top);
    geo.setWidth(box, 2520);
  }
  txtName_->setMaxLength(24);
  txtPassword_->setMaxLength(8);
  txtPassword_->setEchoMode(QLineEdit::Password);
  cmdOK.Move(1560, 1380, 1150, 375);
  cmdCancel.Move(2810, 1380, 1150, 375);
  cmdOK.put_Default(true);
  // Both buttons set ok_ before hiding, so Ask reads the choice once the modal Show returns.
  cmdOK.Click.connect([this] {
    ok_ = true;
    Hide();
  });
  cmdCancel.Click.connect([this] {
    ok_ = false;
    Hide();
  });
}

frmLogin::~frmLogin() = default;

// The close box cancels.
void frmLogin::Form_QueryUnload(bool&, int unloadMode) {
  if (unloadMode == ui::vbFormControlMenu) ok_ = false;
}

bool frmLogin::Ask(const LoginRequest& request, std::string& name, std::string& password) {
  // Reset so that a form left by any other way answers as cancelled.
  ok_ = false;
  lblDevice.put_Caption(request.device);
  // A password left from an earlier question is never shown.
  txtPassword_->clear();
  Show(ui::vbModal);
  if (ok_) {
    name = txtName_->text().toStdString();
    password = txtPassword_->text().toStdString();
  }
  const bool ok = ok_;
  txtPassword_->clear();  // the password does not outlive the question
  // Unloads the form after each question; FormPrompt builds a fresh one for the next.
  Unload();
  return ok;
}

namespace {
class FormPrompt : public LoginPrompt {
public:
  bool Ask(const LoginRequest& request, std::string& name, std::string& password) override {
    auto form = com::make<frmLogin>();
    return form->Ask(request, name, password);
  }
};
}  // namespace

LoginPrompt& LoginFormPrompt() {
  static FormPrompt prompt;
  return prompt;
}

}  // namespace qx740lib
