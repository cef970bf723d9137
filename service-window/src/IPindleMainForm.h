#pragma once
// The main window as the library's other classes see it (held process-wide as g_oMainForm).
// Members in the window's slot order. Parameters that a member only reads are passed by value
// or const reference; InWhatsThisMode has no Get.
#include <cstdint>

#include "com/com.h"

namespace LnsPlugHost {
class CPluginServer;
}

namespace LNSPindleD5Proxy {

class CPindleStatus;
class CTreeViewActive;
class CPindleWorkspace;
class CMenu_Toolbar;

class IPindleMainForm : public virtual com::Object {
public:
  ~IPindleMainForm() override;
  virtual void put_InWhatsThisMode(bool bVal) = 0;
  virtual com::Ptr<CPindleStatus> get_StatusBar() = 0;
  virtual com::Ptr<CTreeViewActive> get_ActiveTree() = 0;
  virtual com::Ptr<CPindleWorkspace> get_PindleWorkspace() = 0;
  virtual com::Ptr<CMenu_Toolbar> get_MenuToolbar() = 0;
  virtual com::Ptr<LnsPlugHost::CPluginServer> get_PluginServer() = 0;
  virtual void put_SetStatusTimer(bool bNewValue) = 0;
  virtual bool get_TimerStatus() = 0;
  virtual void put_TimerInterval(std::int32_t lNewValue) = 0;
  virtual void put_InOrbiq(bool bNewValue) = 0;
  virtual bool get_InOrbiq() = 0;
  virtual void put_OrbiqPIOnly(bool bNewValue) = 0;
  virtual bool get_OrbiqPIOnly() = 0;
  virtual void Refresh() = 0;
  virtual void Resize() = 0;
  virtual void ClearWorkspace() = 0;
};

}  // namespace LNSPindleD5Proxy
