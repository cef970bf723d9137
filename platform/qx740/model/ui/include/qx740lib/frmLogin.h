#pragma once
// The login form of the controller's security: a user name and a password, OK and Cancel.
// Shown modally, so tests answer it through the window layer's seams (Recorder::onModal).
#include <memory>
#include <string>

#include "qx740lib/UserLogin.h"
#include "ui/controls.h"
#include "ui/form.h"

class QLineEdit;

namespace qx740lib {

class frmLogin : public ui::Form {
public:
  frmLogin();
  ~frmLogin() override;

  QLineEdit* txtName() const { return txtName_; }
  QLineEdit* txtPassword() const { return txtPassword_; }
  ui::CommandButton cmdOK;
  ui::CommandButton cmdCancel;
  ui::Label lblDevice;

  // Shows the form modally: false when cancelled or closed.
  bool Ask(const LoginRequest& request, std::string& name, std::string& password);

protected:
  void Form_QueryUnload(bool& cancel, int unloadMode) override;

private:
  ui::Label lblName_;
  ui::Label lblPassword_;
  QLineEdit* txtName_;
  QLineEdit* txtPassword_;
  bool ok_ = false;
};

// The login form as the login prompt. Install it once where a window system exists:
//   qx740lib::setLoginPrompt(&qx740lib::LoginFormPrompt());
LoginPrompt& LoginFormPrompt();

}  // namespace qx740lib
