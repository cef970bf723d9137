#include "plugin_program/fMain.h"

#include "com/classes.h"
#include "com/error.h"
#include "com/locale.h"
#include "lns/lns.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/LNSPlugInAPI.h"
#include "plugin_program/MMain.h"
#include "plugin_program/ObjectPath.h"
#include "plugin_program/ObjectServerEvents.h"
#include "plugin_program/ProcessState.h"
#include "plugin_program/fProgress.h"
#include "plugin_program/fRegisterPlugIn.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/guard.h"
#include "ui/seams.h"

namespace plugin_program {

namespace {

// The LCA device controls' log and status strip, created by ProgID as the window's design has them.
constexpr const char* kEchLogProgId = "LcaDevCtrs.EchLog";
constexpr const char* kEchStsBarProgId = "LcaDevCtrs.EchStsBar";

com::Ptr<fMain> g_fMain;
bool g_endRunning = false;
// The service window's object that EndPlugIn let go of: its release may come from inside the
// object's own event, so it goes with the windows at the application's end.
com::Ptr<IOrbiqServerApi> g_releasedServer;

// Windows never outlive the application object.
void dropWindows() {
  g_releasedServer.reset();
  if (auto f = std::move(g_fMain)) com::guard([&] { f.reset(); });
  ReleaseWindowsAtEnd();
}

const std::string& plugInName() { return Profile().plugInName; }

}  // namespace

fMain::fMain()
    : ui::Form("fMain"),
      lblDeviceTemplate(client(), "Device Template"),
      mnuDevice(*this, "&Device"),
      mnuClearLog(mnuDevice, "Clear Log"),
      mnuSaveLog(mnuDevice, "&Save Log"),
      mnuSaveLogAs(mnuDevice, "Save Log &As..."),
      mnuDummy(mnuDevice, "-"),
      mnuMonitor(mnuDevice, "&Monitor"),
      smnuMonitor(mnuMonitor, "&Enabled"),
      mnuDummy2(mnuDevice, "-"),
      mnuExit(mnuDevice, "E&xit") {
  put_Width(6000);
  put_Height(4200);
  lblDeviceTemplate.Move(120, 120, 5000, 255);
  mnuSaveLog.put_Shortcut("Ctrl+S");
  smnuMonitor.Load(1).put_Caption("&Disabled");
  mnuExit.Click.connect([this] { ui::runHandler([&] { mnuExit_Click(); }); });
  ConnectMenuCommands(*this);
}

fMain::~fMain() = default;

void fMain::Form_Load() {
  // The design controls first, as the window's load finds them.
  lcaOS = controls().Add(lns::kObjectServerProgId, "lcaOS");
  EchLog = controls().Add(kEchLogProgId, "EchLog");
  EchLog->Move(120, 480, 5600, 2400);
  EchStsBar = controls().Add(kEchStsBarProgId, "EchStsBar");
  EchStsBar->Move(0, 3000, 5800, 300);

  ConnectServerEvents(*this);

  put_Caption(plugInName());
  put_Left((ui::ScreenWidth() - get_Width()) / 2);
  put_Top((ui::ScreenHeight() - get_Height()) / 2);
}

com::Ptr<lns::ObjectServer> fMain::ObjectServer() {
  if (!loaded()) Load();
  return com::cast<lns::ObjectServer>(lcaOS->get_Object());
}

void fMain::Form_Activate() {
  if (get_Tag() == "Refuse to start") CloseOrHide();
}

void fMain::Form_QueryUnload(bool& cancel, int unloadMode) {
  if (unloadMode == ui::vbFormControlMenu && g_DirectorCount > 0) {
    cancel = true;
    put_Visible(false);
  }
}

void fMain::Form_Unload(bool&) {
  if (ProgressLoaded()) com::guard([] { ReleaseProgress(); });
  if (auto w = RegisterWindow(); w && w->loaded()) com::guard([&] { w->Unload(); });
  // Closed from outside (its close command, the session's end) with no director attached: no
  // window and no object is left to end the process, so it ends here, in the orderly way. An
  // open service window ends it through its exit instead. Ended by a signal, it ends whoever is
  // attached.
  if (!g_endRunning && !ProcessEnded() &&
      (ui::EndSignal() != 0 || (g_DirectorCount == 0 && !m_serviceWindowOpen)))
    EndPlugIn();
}

void fMain::ProcessDeviceCommand(com::Ptr<com::Object>& TheDevice, std::int32_t& commandId) {
  m_oAppDevice.reset();
  m_oAppDevice = TheDevice;
  ProcessCommand(commandId);
}

void fMain::ProcessLonMarkObjectCommand(com::Ptr<com::Object>& TheLMObject, std::int32_t& commandId) {
  m_oLonMarkObject = TheLMObject;
  com::guard([&] {
    // The LonMark object's collection, its interface, then the interface's device.
    com::Ptr<com::Object> collection = com::cast<lns::LonMarkObject>(TheLMObject)->get_Parent();
    auto deviceInterface = com::getProperty(collection, "Parent").toObject();
    auto device = com::getProperty(deviceInterface, "Parent").toObject();
    m_oAppDevice = com::cast<lns::AppDevice>(device);
  });
  ProcessCommand(commandId);
}

void fMain::ProcessCommand(std::int32_t commandId) {
  if (!PreLaunchCheck()) return;
  // A second hand-over would take the open window's exit away from this window: the process
  // would never end. The service window refuses it anyway.
  if (m_serviceWindowOpen) com::Raise(20060, "multiple instances are not allowed", plugInName());

  StopIfEnding();
  auto server = com::cast<IOrbiqServerApi>(com::CreateInstance(kOrbiqServerCLSID));
  m_orbiqExit.reset();
  m_oIOrbiqServer = server;
  m_orbiqExit = com::ScopedConnection(server->OnAppExit, [this] { m_oIOrbiqServer_OnAppExit(); });

  const std::string version = ObjectServer()->get_Version();
  float sLnsObjSvrVersion = com::CSngLocal(com::Variant(LocalizeDecimal(com::Variant(version))));

  com::Ptr<com::Object> device = m_oAppDevice;
  com::Ptr<com::Object> system = g_System;
  bool fileType2 = Profile().supportsFileType2Config;
  std::string description = ui::AppTitle();
  std::string nameAddress = Profile().deviceNameAddress;
  com::Ptr<com::Object> referenced = cCPsRefNVsCol;
  bool isLnsPi = false;
  // The window's load and attach turn the event loop: an end from outside meanwhile has
  // unloaded it, and the hand-over takes no further step.
  const bool started =
      server->StartApp(device, system, sLnsObjSvrVersion, fileType2, description, nameAddress, referenced, isLnsPi);
  StopIfEnding();
  if (started) m_serviceWindowOpen = true;

  if (commandId == 10000) {
    server->RunFullAppView();
    StopIfEnding();
  }
}

bool fMain::PreLaunchCheck() { return true; }

void fMain::CloseOrHide() {
  if (g_DirectorCount == 0)
    EndPlugIn();
  else
    put_Visible(false);
}

bool fMain::SetDevTemplateLabel() {
  int step = 0;
  std::string name, programId;
  for (;;) {
    try {
      auto device = com::cast<lns::AppDevice>(m_oAppDevice);
      if (step == 0) {
        std::string rest;
        name = SplitAt(com::cast<lns::AppDevice>(device)->get_Template()->get_Name(), "[", rest);
        step = 1;
      }
      if (step == 1) {
        programId = device->get_ProgramId();
        step = 2;
      }
      lblDeviceTemplate.put_Caption("Halvor " + name + " (" + programId + ")");
      return true;
    } catch (...) {
      const com::Error e = com::errorFromCurrentException();
      ReleaseProgress();
      const int answer =
          ui::MsgBox(e.description(), ui::vbAbortRetryIgnore | ui::vbCritical, "fMain SetDevTemplateLabel");
      if (answer == ui::vbAbort) {
        ReleaseProgress();
        return false;
      }
      if (answer == ui::vbIgnore) ++step;
      if (step > 2) return false;
    }
  }
}

void fMain::mnuExit_Click() {
  // Ended from outside, nobody is asked.
  if (g_DirectorCount == 0 || ui::EndSignal() != 0) {
    EndPlugIn();
    return;
  }
  const std::string prompt =
      g_DirectorCount == 1
          ? std::string(
                "A director is using this plug-in.  Exiting may cause the director to experience errors.  "
                "Are you sure that you want to exit?")
          : "There are " + std::to_string(g_DirectorCount) +
                " directors using this plug-in.  Exiting may cause the directors to experience errors.  Are you sure "
                "that you want to exit?";
  if (ui::MsgBox(prompt, ui::vbYesNo | ui::vbDefaultButton2, plugInName()) == ui::vbYes) EndPlugIn();
}

void fMain::m_oIOrbiqServer_OnAppExit() {
  m_serviceWindowOpen = false;
  ui::runHandler([&] { mnuExit_Click(); });
}

fMain& MainForm() {
  // An ending program loads no window again: what asks for one stops instead.
  if (!g_fMain || !g_fMain->loaded()) StopIfEnding();
  if (!g_fMain) {
    g_fMain = com::make<fMain>();
    static bool dropped = ui::AtApplicationEnd(dropWindows);
    (void)dropped;
  }
  if (!g_fMain->loaded()) g_fMain->Load();
  return *g_fMain;
}

bool MainFormExists() { return g_fMain != nullptr; }

void DisableMainWindow() {
  if (g_fMain && g_fMain->ServiceWindowOpen()) return;
  MainForm().put_Enabled(false);
}

void EndPlugIn() {
  // The windows' unloads lead here again (the registration window's unload ends the process).
  if (ProcessEnded() || g_endRunning) return;
  g_endRunning = true;
  com::Ptr<fMain> form = g_fMain;
  if (form) {
    com::guard([&] { form->put_Visible(false); });
    g_releasedServer = std::move(form->m_oIOrbiqServer);
    form->m_orbiqExit.reset();
    form->m_oLonMarkObject.reset();
    form->m_oAppDevice.reset();
  }
  if (g_System) {
    com::guard([] {
      if (g_System->get_IsOpen()) g_System->Close();
    });
    g_System.reset();
  }
  if (g_Network) {
    com::guard([] {
      if (g_Network->get_IsOpen()) g_Network->Close();
    });
    g_Network.reset();
  }
  com::guard([&] {
    auto os = g_ObjectServer ? g_ObjectServer : (form ? form->ObjectServer() : nullptr);
    if (os && os->get_IsOpen()) os->Close();
  });
  g_ObjectServerOpen = false;
  g_SystemOpen = false;
  com::guard([] { ClearCPsRefNVsCol(); });
  if (form) com::guard([&] { form->Unload(); });
  EndProcess(0);
}

}  // namespace plugin_program
