#pragma once
// The program's main window. Never shown: it hosts the Object Server control lcaOS (through
// which the process reaches LNS), the log and the status strip, and owns the hand-over of a
// device to the service window and the orderly end of the process (EndPlugIn).
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/orbiq.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "ui/menu.h"

namespace lns {
class ObjectServer;
}

namespace plugin_program {

class fMain : public ui::Form {
public:
  fMain();
  ~fMain() override;

  // The hosted controls, as the load adds them by ProgID.
  std::shared_ptr<ui::ControlExtender> lcaOS;
  std::shared_ptr<ui::ControlExtender> EchLog;
  std::shared_ptr<ui::ControlExtender> EchStsBar;
  ui::Label lblDeviceTemplate;

  ui::Menu mnuDevice;
  ui::Menu mnuClearLog;
  ui::Menu mnuSaveLog;
  ui::Menu mnuSaveLogAs;
  ui::Menu mnuDummy;
  ui::Menu mnuMonitor;
  ui::MenuArray smnuMonitor;
  ui::Menu mnuDummy2;
  ui::Menu mnuExit;

  // The Object Server behind lcaOS (loads the window on first use).
  com::Ptr<lns::ObjectServer> ObjectServer();

  void ProcessDeviceCommand(com::Ptr<com::Object>& TheDevice, std::int32_t& commandId);
  void ProcessLonMarkObjectCommand(com::Ptr<com::Object>& TheLMObject, std::int32_t& commandId);
  void ProcessCommand(std::int32_t commandId);
  bool PreLaunchCheck();
  void CloseOrHide();
  bool SetDevTemplateLabel();
  void mnuExit_Click();

  // A service window handed over by this window is open: its StartApp answered True and it has
  // not yet raised OnAppExit.
  bool ServiceWindowOpen() const { return m_serviceWindowOpen; }
  com::Ptr<IOrbiqServerApi> get_OrbiqServer() const { return m_oIOrbiqServer; }
  com::Ptr<com::Object> get_AppDevice() const { return m_oAppDevice; }

protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(bool& cancel, int unloadMode) override;
  void Form_Unload(bool& cancel) override;

private:
  friend void EndPlugIn();
  void m_oIOrbiqServer_OnAppExit();

  com::Ptr<IOrbiqServerApi> m_oIOrbiqServer;
  com::ScopedConnection m_orbiqExit;
  com::Ptr<com::Object> m_oAppDevice;
  com::Ptr<com::Object> m_oLonMarkObject;
  bool m_serviceWindowOpen = false;
};

// The main window of the process: made and loaded (hidden) on first use.
fMain& MainForm();
bool MainFormExists();

// The orderly end: releases and closes the LNS objects in a fixed order, unloads the windows and
// ends the process. Every failing step is passed over.
void EndPlugIn();

// Disables the main window at the end of a command (50, 51, or one that failed), so that the last
// director's release ends the process. While a service window handed over by this process is open
// the window stays enabled whatever the command: the release must not take the user's window
// away, and the process ends through that window's exit.
void DisableMainWindow();

}  // namespace plugin_program
