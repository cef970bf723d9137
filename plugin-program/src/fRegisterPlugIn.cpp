/*
 * A dialog for registering or deregistering the plug-in, with a combo that picks the
 * deregistration mode. Each of its three buttons unloads the window at the end, and the window's
 * unload calls EndPlugIn, so any button ends the process. A single instance lives in g_register:
 * ShowRegisterWindow creates it on first use, and RegisterWindow lets fMain's unload find it and
 * unload it first.
 */
#include "plugin_program/fRegisterPlugIn.h"

#include "plugin_program/DeviceProfile.h"
#include "plugin_program/MMain.h"
#include "plugin_program/fMain.h"
#include "plugin_program/fProgress.h"
#include "ui/application.h"
#include "ui/guard.h"

namespace plugin_program {

namespace {
com::Ptr<fRegisterPlugIn> g_register;
}

fRegisterPlugIn::fRegisterPlugIn()
    : ui::Form("fRegisterPlugIn"),
      Frame1(client(), "Deregistration"),
      cmbDeregMode(Frame1.container()),
      bDeregister(Frame1.container(), "&Deregister Plug-in"),
      bRegister(client(), "&Register Plug-in"),
      bExit(client(), "&Exit") {
  put_Caption("Plug-in name will be set here at run time");
  put_BorderStyle(ui::vbFixedDialog);
  put_Width(5100);
  put_Height(2700);
  bRegister.Move(240, 180, 4500, 375);
  Frame1.Move(240, 720, 4500, 1095);
  cmbDeregMode.Move(120, 300, 2040, 315);
  bDeregister.Move(2280, 270, 2040, 375);
  bExit.Move(240, 1920, 4500, 375);
  bRegister.Click.connect([this] { ui::runHandler([&] { bRegister_Click(); }); });
  bDeregister.Click.connect([this] { ui::runHandler([&] { bDeregister_Click(); }); });
  bExit.Click.connect([this] { ui::runHandler([&] { bExit_Click(); }); });
}

fRegisterPlugIn::~fRegisterPlugIn() = default;

void fRegisterPlugIn::Form_Load() {
  put_Caption(Profile().plugInName);
  cmbDeregMode.AddItem("Minimal Mode");
  cmbDeregMode.AddItem("Complete Mode");
  cmbDeregMode.AddItem("Exhaustive Mode");
  // Index 1 preselects "Complete Mode".
  cmbDeregMode.put_ListIndex(1);
}

// When EndPlugIn itself unloads fMain, fMain unloads this window, and this call returns at once on
// g_endRunning.
void fRegisterPlugIn::Form_Unload(bool&) { EndPlugIn(); }

// While a registration or removal runs the window takes no second click: its messages are
// handled while the program waits.
void fRegisterPlugIn::setBusy(bool busy) {
  cmbDeregMode.put_Locked(busy);
  bRegister.put_Enabled(!busy);
  bDeregister.put_Enabled(!busy);
  bExit.put_Enabled(!busy);
  // Only the switch to busy repaints and pumps messages, so the disabled buttons show before the
  // long call starts.
  if (!busy) return;
  Refresh();
  ui::DoEvents();
}

void fRegisterPlugIn::bRegister_Click() {
  setBusy(true);
  CallRegisterPlugIn(true);
  setBusy(false);
  Unload();
}

void fRegisterPlugIn::bDeregister_Click() {
  setBusy(true);
  // The index is shifted down by one: Minimal passes -1, Complete 0 and Exhaustive 1.
  CallDeregisterPlugIn(cmbDeregMode.get_ListIndex() - 1, true);
  setBusy(false);
  Unload();
}

void fRegisterPlugIn::bExit_Click() { Unload(); }

com::Ptr<fRegisterPlugIn> RegisterWindow() { return g_register; }
void ReleaseRegisterWindow() { g_register.reset(); }

void ShowRegisterWindow() {
  if (!g_register) {
    g_register = com::make<fRegisterPlugIn>();
    // The static makes the end-of-application hook register only once, even if the window is made
    // again after ReleaseRegisterWindow.
    static bool dropped = ui::AtApplicationEnd(ReleaseWindowsAtEnd);
    (void)dropped;
  }
  g_register->Show();
}

}  // namespace plugin_program
