/*
 * Declares the server that keeps one current device, its plug-in and the feature list built from
 * that plug-in's commands. SetCurrentPlugin comes first. RunFeature then runs a feature directly
 * or in a modal window, while PrepareOrbiqPILauncher switches to the modeless window that
 * RunOrbiqPI fills. Requests from either window come back out as the server's RequestUpload,
 * RequestDownload and RequestNameChange. The modeless window's end passes through an exit timer
 * before OrbiqPIEnded.
 */
#pragma once
// The plug-in server: finds the device plug-in of the current device, offers its commands as
// features, runs a feature and relays the hosted control's requests.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/halvor.h"
#include "interfaces/i709.h"
#include "lnsplughost/CPIFeatures.h"
#include "lnsplughost/HostWindows.h"

namespace LnsPlugHost {

class CPelCache;

class CPluginServer : public virtual com::Object {
public:
  static constexpr const char* kProgID = "LnsPlugHost.CPluginServer";
  static constexpr const char* kCLSID = "{F7A3A56C-B73E-44C7-A1CE-A80F23EAE52B}";

  CPluginServer();
  ~CPluginServer() override;

  std::int32_t PrepareOrbiqPILauncher(std::string FeatureCaption);
  bool SetCurrentPlugin(com::Variant& oDevice, com::Variant& oDevices, bool bToolIsPindle, bool bIsLNSPI);
  void InitFeatureUI(std::string FeatureCaption, com::Ptr<com::Object> FeatureIcon);
  void RunFeature(std::int16_t FeatureID, std::int32_t ToolWindowHandle);
  bool RunOrbiqPI();
  void KillOrbiqPI();
  com::Ptr<CPIFeatures> get_Features();
  std::string get_CurrentProgramID();
  std::string get_CurrentNeuronID();
  com::Ptr<IHalvorPI> get_CurrentHalvorPI();
  com::Ptr<I709DevicePlugin> get_CurrentStdPI();
  com::Ptr<I709Node> get_CurrentDevice();
  com::Ptr<I709DevicePlugin> get_TemporaryPlugin(std::string sProgramID);
  void ReleaseAllPlugins();
  void ClearCurrentPI();
  void ManagePluginMessage(std::string& DeviceNID, std::string& ProgramID, std::string& MessageCode,
                           std::string& MessageData, std::int32_t& MessageLength);
  com::Ptr<IHostTimer> get_StartTimer();

  com::Event<const std::string&> WorkspaceAvailable;
  com::Event<> RequestUpload;
  com::Event<> RequestDownload;
  com::Event<> RequestNameChange;
  com::Event<> OrbiqPIEnded;

private:
  bool ShowHelpFlag();
  void TakeDeviceBack(const com::Variant& device);
  void ExecuteFeature(const com::Ptr<CPIFeature>& feature, std::int32_t hWnd);
  void OnHasWorkspace(const std::string& progId);
  void OnChangeFeature(std::int16_t& iOldFeatureID, std::int16_t& iNewFeatureID);
  void OnOrbiqEnded();
  void OnExitTimer();

  com::Ptr<I709Node> m_device;
  com::Ptr<com::Object> m_devices;
  com::Ptr<I709DevicePlugin> m_plugin;
  // The plug-in's IHalvorPI side, null when it has none; its help file decides the show-help flag
  // passed to the windows.
  com::Ptr<IHalvorPI> m_extension;
  // Plug-ins found, kept by program ID until ReleaseAllPlugins, and shared by the current plug-in,
  // message routing and temporary lookups.
  com::Ptr<CPelCache> m_cache;
  bool m_toolIsPindle = false;
  // Set by PrepareOrbiqPILauncher. While it is set, RunFeature ignores features that name a
  // control, and workspace news is only stored.
  bool m_modeless = false;
  bool m_orbiqEnding = false;  // the exit timer is unloading the modeless window
  // The last ProgID announced by the feature list; RunOrbiqPI passes it to the modeless window's
  // LoadWorkspace.
  std::string m_workspaceProgID;
  std::string m_featureCaption;
  com::Ptr<com::Object> m_featureIcon;

  com::Ptr<CPIFeatures> m_oFeatures;
  com::ScopedConnection m_featuresEvents;
  com::Ptr<IFeatureWindow> m_frmFeat;
  com::Connections m_frmFeatEvents;
  com::Ptr<IOrbiqWindow> m_frmOrbiqFeat;
  com::Connections m_frmOrbiqEvents;
  com::Ptr<IHostTimer> m_tmrExit;
  com::ScopedConnection m_tmrExitEvents;
};

}  // namespace LnsPlugHost
