/*
 * Resolves the current device's plug-in through the cache, rebuilds the feature list from its
 * commands and runs features. A feature whose command names no ProgID is executed straight away.
 * One that names a control is hosted in a fresh modal window by RunFeature or, after
 * PrepareOrbiqPILauncher, in the modeless window filled by RunOrbiqPI and switched by
 * OnChangeFeature. Windows come from the process-wide factory, and the device travels to commands
 * and windows in a by-reference Variant that is read back afterwards. The modeless window's end is
 * debounced by an exit timer borrowed from the default instance before OrbiqPIEnded is raised.
 */
#include "lnsplughost/CPluginServer.h"

#include "CPelCache.h"
#include "lnsplughost/HostWindowFactory.h"

namespace LnsPlugHost {

namespace {
void doEvents() {
  const auto& f = hostWindowFactory();
  if (f.doEvents) f.doEvents();
}

com::Ptr<IFeatureWindow> newFeatureWindow() {
  const auto& f = hostWindowFactory();
  if (!f.newFeatureWindow) com::Raise(com::vbErrCantCreate, "No feature window is available");
  return f.newFeatureWindow();
}

com::Ptr<IOrbiqWindow> newOrbiqWindow() {
  const auto& f = hostWindowFactory();
  if (!f.newOrbiqWindow) com::Raise(com::vbErrCantCreate, "No host window is available");
  return f.newOrbiqWindow();
}
}  // namespace

CPluginServer::CPluginServer() : m_cache(com::make<CPelCache>()) {}

CPluginServer::~CPluginServer() {
  // Open windows are not unloaded; only the references go, in this order.
  m_frmFeatEvents.clear();
  m_frmFeat.reset();
  m_frmOrbiqEvents.clear();
  m_frmOrbiqFeat.reset();
  m_tmrExitEvents.reset();
  m_tmrExit.reset();
  m_featureIcon.reset();
  m_featuresEvents.reset();
  m_oFeatures.reset();
  m_cache.reset();
  m_extension.reset();
  m_plugin.reset();
  m_devices.reset();
  m_device.reset();
}

// Accepts either an I709Node, whose ProgramID is looked up, or text containing "PindleUnknownPI"
// in any letter case, which is used as the program ID itself. Any other text returns false with
// only the Pindle flag changed.
bool CPluginServer::SetCurrentPlugin(com::Variant& oDevice, com::Variant& oDevices, bool bToolIsPindle,
                                     bool bIsLNSPI) {
  m_toolIsPindle = bToolIsPindle;
  std::string programId;
  if (auto node = oDevice.as<I709Node>()) {
    m_device = node;
    programId = node->get_ProgramID();
  } else {
    std::string text = oDevice.toString();
    if (!com::icontains(text, "PindleUnknownPI")) return false;
    programId = text;
  }
  if (oDevices.isObject()) m_devices = oDevices.toObject();

  // The prefix flag stays in the cache, so later lookups by ManagePluginMessage and
  // get_TemporaryPlugin use it too.
  m_cache->put_UseLnsPrefix(bIsLNSPI);
  auto plugin = m_cache->GetPlugin(programId);
  if (!plugin) {
    m_plugin.reset();
    m_extension.reset();
    // The old feature list would run its commands against the new device.
    m_featuresEvents.reset();
    m_oFeatures.reset();
    return false;
  }
  m_plugin = plugin;
  m_extension = com::query<IHalvorPI>(plugin);
  // Dropping the old list's connection first keeps its events from reaching this server.
  m_featuresEvents.reset();
  m_oFeatures = com::make<CPIFeatures>();
  // Connected before LoadFeatures because the workspace is announced during that pass; connecting
  // later would miss it.
  m_featuresEvents = com::ScopedConnection(m_oFeatures->HasWorkspace, [this](std::string& id) { OnHasWorkspace(id); });
  auto commands = plugin->get_PluginCommands();
  m_oFeatures->LoadFeatures(commands, m_toolIsPindle);
  return true;
}

void CPluginServer::OnHasWorkspace(const std::string& progId) {
  m_workspaceProgID = progId;
  // In modeless mode the ProgID is only kept, for RunOrbiqPI's LoadWorkspace.
  if (!m_modeless) WorkspaceAvailable.raise(progId);
}

void CPluginServer::InitFeatureUI(std::string FeatureCaption, com::Ptr<com::Object> FeatureIcon) {
  m_featureCaption = std::move(FeatureCaption);
  m_featureIcon = std::move(FeatureIcon);
}

bool CPluginServer::ShowHelpFlag() {
  if (!m_extension) return true;
  // A help file that cannot be read counts as none.
  std::string helpFile;
  if (com::guard([&] { helpFile = m_extension->get_WorkspaceHelpFile(); })) return true;
  // A help file ending in .chm, in any letter case, turns the flag off. Anything else, including
  // an empty name, leaves it on.
  return com::UCase(com::Right(helpFile, 4)) != ".CHM";
}

// The command or window may have put another node in the Variant; whatever comes back becomes the
// current device.
void CPluginServer::TakeDeviceBack(const com::Variant& device) { m_device = com::cast<I709Node>(device.toObject()); }

void CPluginServer::ExecuteFeature(const com::Ptr<CPIFeature>& feature, std::int32_t hWnd) {
  com::Variant device(m_device);
  feature->ExecuteCommand(hWnd, device);
  TakeDeviceBack(device);
}

void CPluginServer::RunFeature(std::int16_t FeatureID, std::int32_t ToolWindowHandle) {
  if (!m_oFeatures) com::Raise(com::vbErrObjectNotSet);
  auto feature = m_oFeatures->Item(FeatureID);
  std::string progId = feature->CommandProgID();
  if (progId.empty()) {
    ExecuteFeature(feature, ToolWindowHandle);
    return;
  }
  // In modeless mode, features with a control are shown only through the modeless window.
  if (m_modeless) return;

  bool showHelp = ShowHelpFlag();
  // Old window connections go before the replacement, so a previous window's requests stop
  // reaching the server.
  m_frmFeatEvents.clear();
  m_frmFeat = newFeatureWindow();
  m_frmFeatEvents.add(m_frmFeat->RequestUpload, [this] { RequestUpload.raise(); });
  m_frmFeatEvents.add(m_frmFeat->RequestDownload, [this] { RequestDownload.raise(); });
  m_frmFeatEvents.add(m_frmFeat->RequestNameChange, [this] { RequestNameChange.raise(); });
  bool toolFlag = m_toolIsPindle;
  std::string caption = m_featureCaption;
  com::Ptr<com::Object> icon = m_featureIcon;
  com::Variant device(m_device);
  com::Variant devices(m_devices);
  try {
    m_frmFeat->InitFeatureWindow(toolFlag, caption, icon);
    m_frmFeat->ShowFeature(progId, device, devices, showHelp);
    TakeDeviceBack(device);
  } catch (...) {
    // A window whose control could not be shown is never shown; it goes at once.
    auto window = std::move(m_frmFeat);
    m_frmFeatEvents.clear();
    com::guard([&] { window->Unload(); });
    throw;
  }
  // A local reference keeps the window alive through ShowModal, since OnOrbiqEnded can reset
  // m_frmFeat while it runs.
  auto window = m_frmFeat;
  window->ShowModal(ToolWindowHandle);
  // Skipped when OnOrbiqEnded has already unloaded and dropped the window during ShowModal.
  if (m_frmFeat) {
    m_frmFeat->Unload();
    m_frmFeatEvents.clear();
    m_frmFeat.reset();
  }
}

bool CPluginServer::RunOrbiqPI() {
  // Any raise inside is caught and turned into a false result. True means the window was filled,
  // or was told there is no feature.
  auto ok = com::guard([&] {
    // Without a plug-in there is no feature list and nothing to run.
    if (!m_frmOrbiqFeat || !m_oFeatures) com::Raise(com::vbErrObjectNotSet);
    com::Ptr<CPIFeature> first;
    com::forEach(m_oFeatures->get_NewEnum(), [&](const com::Variant& item) {
      auto f = item.as<CPIFeature>();
      if (!first && f && !f->CommandProgID().empty()) first = f;
    });
    bool showHelp = ShowHelpFlag();
    // With no feature that names a control, the window is never shown; FeatureInit gets an empty
    // ProgID and ID 0.
    if (!first) {
      m_frmOrbiqFeat->FeatureInit("", 0, m_oFeatures, showHelp);
      return;
    }
    // The window is shown, repainted and given a pass of pending messages before controls load
    // into it.
    m_frmOrbiqFeat->ShowModeless();
    m_frmOrbiqFeat->Refresh();
    doEvents();
    m_frmOrbiqFeat->SetFeatureCaption(m_featureCaption);
    com::Variant device(m_device);
    com::Variant devices(m_devices);
    m_frmOrbiqFeat->SetDevices(device, devices);
    TakeDeviceBack(device);
    m_frmOrbiqFeat->LoadWorkspace(m_workspaceProgID);
    m_frmOrbiqFeat->FeatureInit(first->CommandProgID(), first->get_ID(), m_oFeatures, showHelp);
  });
  return !ok.has_value();
}

// Must precede RunOrbiqPI, which fails without a window. A new window replaces any earlier one
// without unloading it, and its handle is returned.
std::int32_t CPluginServer::PrepareOrbiqPILauncher(std::string FeatureCaption) {
  m_modeless = true;
  // Cleared so that a new window's end reports are not ignored after a previous end.
  m_orbiqEnding = false;
  m_featureCaption = FeatureCaption;
  m_frmOrbiqEvents.clear();
  m_frmOrbiqFeat = newOrbiqWindow();
  m_frmOrbiqEvents.add(m_frmOrbiqFeat->ChangeFeature,
                       [this](std::int16_t& o, std::int16_t& n) { OnChangeFeature(o, n); });
  m_frmOrbiqEvents.add(m_frmOrbiqFeat->RequestUpload, [this] { RequestUpload.raise(); });
  m_frmOrbiqEvents.add(m_frmOrbiqFeat->RequestDownload, [this] { RequestDownload.raise(); });
  m_frmOrbiqEvents.add(m_frmOrbiqFeat->RequestNameChange, [this] { RequestNameChange.raise(); });
  m_frmOrbiqEvents.add(m_frmOrbiqFeat->OrbiqPIEnded, [this] { OnOrbiqEnded(); });
  m_frmOrbiqFeat->SetFeatureCaption(FeatureCaption);
  return m_frmOrbiqFeat->hWnd();
}

void CPluginServer::KillOrbiqPI() {
  if (!m_frmOrbiqFeat) com::Raise(com::vbErrObjectNotSet);
  m_frmOrbiqFeat->HideFeatureUI();
}

void CPluginServer::OnChangeFeature(std::int16_t& iOldFeatureID, std::int16_t& iNewFeatureID) {
  if (!m_oFeatures) com::Raise(com::vbErrObjectNotSet);
  m_oFeatures->Item(iOldFeatureID);
  auto feature = m_oFeatures->Item(iNewFeatureID);
  std::string progId = feature->CommandProgID();
  if (!progId.empty()) {
    // Drops the first ampersand only, e.g. "&Configure" becomes "Configure".
    std::string caption = com::ReplaceFirst(feature->get_MenuText(), "&", "");
    m_frmOrbiqFeat->SwitchFeature(caption, progId, iNewFeatureID);
  } else {
    // A feature with no control runs at once, owned by the modeless window, and the control
    // already shown stays.
    ExecuteFeature(feature, m_frmOrbiqFeat->hWnd());
  }
}

void CPluginServer::OnOrbiqEnded() {
  if (m_frmFeat) {
    m_frmFeat->Unload();
    m_frmFeatEvents.clear();
    m_frmFeat.reset();
  }
  // The window reports at each of its 200 ms checks until it is unloaded. A report while the
  // timer is armed leaves its countdown running: restarting it at every check would put the
  // end off for ever. Reports that come while the window is being unloaded are the same end.
  if (m_orbiqEnding) return;
  if (m_tmrExit && m_tmrExit->get_Enabled()) return;
  m_tmrExitEvents.reset();
  // The timer lives on the never-shown default instance, not on the window that OnExitTimer will
  // unload.
  m_tmrExit = defaultOrbiqInstance()->tmrExit();
  m_tmrExitEvents = com::ScopedConnection(m_tmrExit->Timer, [this] { OnExitTimer(); });
  // Fires 200 ms after the first report. OnExitTimer disables it, so it runs once.
  m_tmrExit->put_Interval(200);
  m_tmrExit->put_Enabled(true);
}

void CPluginServer::OnExitTimer() {
  if (m_tmrExit) m_tmrExit->put_Enabled(false);
  m_tmrExitEvents.reset();
  m_tmrExit.reset();
  if (m_frmOrbiqFeat) {
    // Set before unloading so that reports raised by the unload itself return early in
    // OnOrbiqEnded. Only PrepareOrbiqPILauncher clears it.
    m_orbiqEnding = true;
    // Pending messages are let run on both sides of the unload, before the connections and the
    // reference are dropped.
    doEvents();
    m_frmOrbiqFeat->Unload();
    doEvents();
    m_frmOrbiqEvents.clear();
    m_frmOrbiqFeat.reset();
  }
  // Raised even when no window was left to unload.
  OrbiqPIEnded.raise();
}

void CPluginServer::ManagePluginMessage(std::string& DeviceNID, std::string& ProgramID, std::string& MessageCode,
                                        std::string& MessageData, std::int32_t& MessageLength) {
  com::Ptr<com::Object> hosted;
  if (m_modeless) {
    // The hosted control gets the message only when DeviceNID matches the current device's node
    // number.
    if (m_device && m_frmOrbiqFeat && m_device->get_UniqueNodeNum() == DeviceNID)
      hosted = m_frmOrbiqFeat->HostedConnectionPoint();
  } else if (m_device && m_frmFeat && m_device->get_UniqueNodeNum() == DeviceNID) {
    hosted = m_frmFeat->HostedConnectionPoint();
  }
  if (auto cp = com::query<I709NodeConnectionPoint>(hosted)) cp->OnExplicitMessage(MessageCode, MessageData, MessageLength);

  // The plug-in for ProgramID always gets the message as well. If that plug-in is not cached yet,
  // this lookup creates and caches it.
  auto plugin = m_cache->GetPlugin(ProgramID);
  if (auto cp = com::query<I709NodeConnectionPoint>(plugin)) cp->OnExplicitMessage(MessageCode, MessageData, MessageLength);
}

com::Ptr<CPIFeatures> CPluginServer::get_Features() { return m_oFeatures; }

std::string CPluginServer::get_CurrentProgramID() { return m_plugin ? m_plugin->get_ProgramID() : std::string(); }

std::string CPluginServer::get_CurrentNeuronID() {
  if (!m_plugin) return {};
  // A plug-in without a device object raises here rather than returning empty.
  if (!m_device) com::Raise(com::vbErrObjectNotSet);
  return m_device->get_UniqueNodeNum();
}

com::Ptr<IHalvorPI> CPluginServer::get_CurrentHalvorPI() { return m_extension; }
com::Ptr<I709DevicePlugin> CPluginServer::get_CurrentStdPI() { return m_plugin; }
com::Ptr<I709Node> CPluginServer::get_CurrentDevice() { return m_device; }

com::Ptr<I709DevicePlugin> CPluginServer::get_TemporaryPlugin(std::string sProgramID) {
  return m_cache->GetPlugin(sProgramID);
}

// Only the cache is cleared; the current plug-in and its features stay referenced.
void CPluginServer::ReleaseAllPlugins() { m_cache->ClearCache(); }

void CPluginServer::ClearCurrentPI() {
  m_device.reset();
  m_devices.reset();
  m_featuresEvents.reset();
  m_oFeatures.reset();
  m_extension.reset();
  m_plugin.reset();
}

// Like the exit timer, it belongs to the shared default instance.
com::Ptr<IHostTimer> CPluginServer::get_StartTimer() { return defaultOrbiqInstance()->tmrStart(); }

}  // namespace LnsPlugHost
