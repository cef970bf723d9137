#pragma once
// The entry object's companion: opens the main window for the caller, tells of a lost
// building-system connection, and carries a second way of launching a feature that nothing
// calls.
#include <memory>
#include <string>

#include "com/com.h"

namespace ui {
class Timer;
}
namespace LnsPlugHost {
class CPluginServer;
}
namespace LnsNetLink {
class CPelNetNode;
}

namespace LNSPindleD5Proxy {

class CToolMode;

class COrbiqView : public virtual com::Object {
public:
  COrbiqView();
  ~COrbiqView() override;

  void OpenPindleDisplay();
  void DisplayLostServerError();
  bool LaunchConfigFeature();

  com::Event<> PluginLaunchFailed;
  com::Event<> PluginLaunchEnded;

private:
  void m_tmr_Timer();
  void NoOp(const std::string& sFirst, const std::string& sSecond);
  void m_oPISvr_OrbiqPIEnded();
  void m_oPISvr_RequestUpload();
  void m_oPISvr_RequestDownload();

  com::Ptr<CToolMode> m_oToolMode;
  com::Ptr<LnsNetLink::CPelNetNode> m_oNode;
  com::Ptr<LnsPlugHost::CPluginServer> m_oPISvr;
  com::Connections m_oPISvrEvents;
  std::unique_ptr<ui::Timer> m_tmr;
  com::ScopedConnection m_tmrEvents;
};

}  // namespace LNSPindleD5Proxy
