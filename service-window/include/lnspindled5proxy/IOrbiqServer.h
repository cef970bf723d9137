#pragma once
// The service window's entry object. A plug-in program creates it (directly, or as
// "LNSPindleD5Proxy.IOrbiqServer"), hands over one LNS application device and the values of
// the run with StartApp, which loads the main window hidden, then shows the window and attaches
// the device with RunFullAppView. The run ends by ExitApp or by the user closing the window;
// either way the creator hears OnAppExit once.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/orbiq.h"

namespace LNSPindleD5Proxy {

class COrbiqView;
class FMainOrbiq;

class IOrbiqServer : public IOrbiqServerApi {
public:
  static constexpr const char* kProgID = "LNSPindleD5Proxy.IOrbiqServer";
  static constexpr const char* kCLSID = kOrbiqServerCLSID;

  IOrbiqServer();
  ~IOrbiqServer() override;

  // _IOrbiqServer, in slot order. Every parameter is by reference and none is written back.
  // oLnsAppDevice is an LNS application device, oLnsSystem an LNS system, cCPsRefNVsCol a
  // collection (each may be Nothing); another kind of object is a type mismatch (13).
  bool StartApp(com::Ptr<com::Object>& oLnsAppDevice, com::Ptr<com::Object>& oLnsSystem, float& sLnsObjSvrVersion,
                bool& bSupportsFileType2Config, std::string& sPlugInDescription, std::string& sNVDeviceNameAddress,
                com::Ptr<com::Object>& cCPsRefNVsCol, bool& bIsLNSPI) override;
  // -1 when the device and its device plug-in were attached, 0 when not.
  std::int32_t RunFullAppView() override;
  bool IsPlugInExist(std::string& sProgramID) override;
  void ExitApp() override;

  // __IOrbiqServer: OnAppExit (IOrbiqServerApi).

private:
  void m_frmOrb_OnOrbiqFormTerm();
  void m_frmOrb_LostOrbiqServer();
  void m_oOrbiqView_PluginLaunchEnded();
  void m_oOrbiqView_PluginLaunchFailed();

  bool m_bStarted = false;
  com::Ptr<COrbiqView> m_oOrbiqView;
  com::Ptr<FMainOrbiq> m_frmOrb;
  com::ScopedConnection m_frmOrbTerm;
  com::ScopedConnection m_frmOrbLost;
  com::ScopedConnection m_viewEnded;
  com::ScopedConnection m_viewFailed;
};

}  // namespace LNSPindleD5Proxy
