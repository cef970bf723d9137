/*
 * Tests the login form as the installed LoginPrompt, answered through the window layer's modal
 * hook. OK with valid credentials grants access and Cancel refuses. The form's captions also fit
 * when the device name is long.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "com/scoped_seam.h"
#include "qx740lib/SecurityUsers.h"
#include "qx740lib/frmLogin.h"
#include "ui/testing/captions.h"
#include "ui/testing/recorder.h"

using namespace qx740lib;

namespace {
// Only row 0 is enabled, holding the supervisor and standard-override rights, so access 7 needs
// that login.
com::Ptr<SecurityUsers> supervisorTable() {
  auto users = com::make<SecurityUsers>(8);
  std::vector<SecurityUser> rows(8);
  rows[0].name = "Boss";
  rows[0].password = "1111";
  rows[0].enabled = rows[0].supervisor = rows[0].standardOverride = true;
  users->Load(rows);
  return users;
}
}  // namespace

TEST(LoginForm, AnsweredThroughTheModalSeam) {
  // Installs the real login form as the prompt for this test through the setLoginPrompt setter.
  com::ScopedSeam<LoginPrompt*> prompt(setLoginPrompt, &LoginFormPrompt());
  ui::testing::Recorder recorder;
  auto users = supervisorTable();
  auto login = com::make<UserLogin>();

  recorder.onModal([](ui::Form& form) {
    auto& f = dynamic_cast<frmLogin&>(form);
    f.txtName()->setText("Boss");
    f.txtPassword()->setText("1111");
    f.cmdOK.put_Value(true);
  });
  EXPECT_TRUE(login->HasAccess(users, 7));
  // Detaching the only holder ends the login, so the next holder has to answer the form again.
  login->Detach();

  auto again = com::make<UserLogin>();
  recorder.onModal([](ui::Form& form) { dynamic_cast<frmLogin&>(form).cmdCancel.put_Value(true); });
  EXPECT_FALSE(again->HasAccess(users, 7)) << "cancelled";
  again->Detach();
}

// Its captions fit in the designed font, the device's longest name (31 characters) included.
TEST(LoginForm, CaptionsFit) {
  ui::testing::Recorder recorder;
  std::string faults;
  recorder.onModal([&](ui::Form& form) {
    faults = ui::testing::Joined(ui::testing::CaptionFaults(form));
    dynamic_cast<frmLogin&>(form).cmdCancel.put_Value(true);
  });
  auto form = com::make<frmLogin>();
  std::string name, password;
  // The request's device text is what the form puts in lblDevice, so the 31-character name is
  // measured.
  form->Ask(LoginRequest{"Building 12 Air Handler Unit 4W", 7}, name, password);
  EXPECT_EQ(faults, "");
  form->Unload();
}
