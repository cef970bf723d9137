#pragma once
// The window of a hand start without a switch: registers the plug-in, or removes it in a chosen
// deregistration mode, with messages; closing it ends the process.
#include "com/com.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"

namespace plugin_program {

class fRegisterPlugIn : public ui::Form {
public:
  fRegisterPlugIn();
  ~fRegisterPlugIn() override;

  ui::Frame Frame1;
  ui::ComboBox cmbDeregMode;
  ui::CommandButton bDeregister;
  ui::CommandButton bRegister;
  ui::CommandButton bExit;

  void bRegister_Click();
  void bDeregister_Click();
  void bExit_Click();

protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

private:
  void setBusy(bool busy);
};

// The registration window of this process (null before Main shows it).
com::Ptr<fRegisterPlugIn> RegisterWindow();
void ShowRegisterWindow();
void ReleaseRegisterWindow();

}  // namespace plugin_program
