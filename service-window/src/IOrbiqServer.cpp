#include "lnspindled5proxy/IOrbiqServer.h"

#include "COrbiqView.h"
#include "CMenu_Toolbar.h"
#include "CTreeViewActive.h"
#include "FMainOrbiq.h"
#include "MMain.h"
#include "interfaces/i709.h"
#include "lns/device.h"
#include "lns/system.h"
#include "lnsplughost/CPluginServer.h"
#include "ui/application.h"
#include "ui/guard.h"

namespace LNSPindleD5Proxy {

namespace {

// While a main window is loaded its run owns the process-wide values: a second entry object
// made or released meanwhile leaves them alone.
void clearRunValues() {
  if (g_oMainForm) return;
  putref_LnsAppDevice(nullptr);
  putref_LnsSystem(nullptr);
  put_LnsObjSvrVersion(-1.0f);
}

// The main window never outlives the application object: one still loaded when the application
// ends (its program ended without closing it, as when the bus went) is unloaded then, as an end
// from outside unloads it, and the process-wide references let go.
void unloadMainWindowAtEnd() {
  if (auto window = g_frmMain)
    ui::runHandler([&] {
      if (window->loaded()) window->Unload(ui::vbAppTaskManager);
    });
  g_frmMain.reset();
  g_oMainForm.reset();
}

}  // namespace

IOrbiqServer::IOrbiqServer() {
  clearRunValues();
  com::guard([&] {
    m_oOrbiqView = com::make<COrbiqView>();
    m_viewEnded = com::ScopedConnection(m_oOrbiqView->PluginLaunchEnded, [this] { m_oOrbiqView_PluginLaunchEnded(); });
    m_viewFailed = com::ScopedConnection(m_oOrbiqView->PluginLaunchFailed, [this] { m_oOrbiqView_PluginLaunchFailed(); });
  });
  m_bStarted = false;
}

IOrbiqServer::~IOrbiqServer() { clearRunValues(); }

bool IOrbiqServer::StartApp(com::Ptr<com::Object>& oLnsAppDevice, com::Ptr<com::Object>& oLnsSystem,
                            float& sLnsObjSvrVersion, bool& bSupportsFileType2Config, std::string& sPlugInDescription,
                            std::string& sNVDeviceNameAddress, com::Ptr<com::Object>& cCPsRefNVsCol, bool& bIsLNSPI) {
  // A second run while another object's window is open would take that window's values away.
  if (m_bStarted || g_oMainForm) return false;

  putref_LnsAppDevice(com::cast<lns::AppDevice>(oLnsAppDevice));
  putref_LnsSystem(com::cast<lns::System>(oLnsSystem));
  put_LnsObjSvrVersion(sLnsObjSvrVersion);
  put_SupportsFileType2Config(bSupportsFileType2Config);
  put_SessionPlugInDescription(sPlugInDescription);
  put_NVDeviceNameAddress(sNVDeviceNameAddress);
  putref_CPsRefNVsCol(com::cast<com::Collection>(cCPsRefNVsCol));
  put_IsLNSPI(bIsLNSPI);

  auto window = com::make<FMainOrbiq>();
  static const bool unloadedAtEnd = ui::AtApplicationEnd(unloadMainWindowAtEnd);
  (void)unloadedAtEnd;
  g_oMainForm = window;
  m_frmOrb = window;
  m_frmOrbTerm = com::ScopedConnection(window->OnOrbiqFormTerm, [this] { m_frmOrb_OnOrbiqFormTerm(); });
  m_frmOrbLost = com::ScopedConnection(window->LostOrbiqServer, [this] { m_frmOrb_LostOrbiqServer(); });
  g_frmMain = window;
  // Before the load, so that everything the load runs sees the window in this mode.
  g_oMainForm->put_InOrbiq(true);

  try {
    window->Load();
  } catch (...) {
    // A window whose load failed is not left half-loaded behind the process-wide references.
    // g_frmMain goes first: the unload would otherwise take this for a run whose entry object
    // has gone and clear the values StartApp stored.
    m_frmOrbTerm.reset();
    m_frmOrbLost.reset();
    g_frmMain.reset();
    com::guard([&] { window->Unload(); });
    m_frmOrb.reset();
    g_oMainForm.reset();
    throw;
  }
  m_bStarted = true;
  return true;
}

std::int32_t IOrbiqServer::RunFullAppView() {
  if (m_bStarted) {
    if (!m_oOrbiqView) com::Raise(com::vbErrObjectNotSet);
    m_oOrbiqView->OpenPindleDisplay();
  }
  if (!g_oMainForm) com::Raise(com::vbErrObjectNotSet);
  auto tree = g_oMainForm->get_ActiveTree();
  if (!tree) com::Raise(com::vbErrObjectNotSet);
  return tree->AttachCurrentDevice() ? -1 : 0;
}

bool IOrbiqServer::IsPlugInExist(std::string& sProgramID) {
  bool result = false;
  com::Ptr<LnsPlugHost::CPluginServer> server;
  com::Ptr<I709DevicePlugin> device;
  com::guard([&] { server = com::make<LnsPlugHost::CPluginServer>(); });
  if (server) com::guard([&] { device = server->get_TemporaryPlugin(sProgramID); });
  if (device) {
    com::guard([&] {
      auto commands = device->get_PluginCommands();
      if (commands) result = commands->get_Count() > 1;
    });
  }
  return result;
}

void IOrbiqServer::ExitApp() {
  if (!m_bStarted) return;
  m_bStarted = false;
  if (g_oMainForm) {
    if (auto menu = g_oMainForm->get_MenuToolbar()) menu->ExitPindle();
  }
}

void IOrbiqServer::m_frmOrb_OnOrbiqFormTerm() {
  m_viewEnded.reset();
  m_viewFailed.reset();
  m_oOrbiqView.reset();
  m_frmOrbTerm.reset();
  m_frmOrbLost.reset();
  m_frmOrb.reset();
  g_frmMain.reset();
  g_oMainForm.reset();
  put_LnsObjSvrVersion(-1.0f);
  OnAppExit.raise();
}

void IOrbiqServer::m_frmOrb_LostOrbiqServer() {
  if (!m_oOrbiqView) com::Raise(com::vbErrObjectNotSet);
  m_oOrbiqView->DisplayLostServerError();
}

void IOrbiqServer::m_oOrbiqView_PluginLaunchEnded() { ExitApp(); }
void IOrbiqServer::m_oOrbiqView_PluginLaunchFailed() { ExitApp(); }

}  // namespace LNSPindleD5Proxy
