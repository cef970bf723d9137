#include "lnspindled5proxy/IOrbiqServer.h"

#include "MMain.h"

namespace LNSPindleD5Proxy {

IOrbiqServer::IOrbiqServer() {
  putref_LnsAppDevice(nullptr);
  putref_LnsSystem(nullptr);
  put_LnsObjSvrVersion(-1.0f);
}

IOrbiqServer::~IOrbiqServer() {
  putref_LnsAppDevice(nullptr);
  putref_LnsSystem(nullptr);
  put_LnsObjSvrVersion(-1.0f);
}

bool IOrbiqServer::StartApp(com::Ptr<com::Object>&, com::Ptr<com::Object>&, float&, bool&, std::string&,
                            std::string&, com::Ptr<com::Object>&, bool&) {
  return false;
}

std::int32_t IOrbiqServer::RunFullAppView() { return 0; }

bool IOrbiqServer::IsPlugInExist(std::string&) { return false; }

void IOrbiqServer::ExitApp() {}

void IOrbiqServer::m_frmOrb_OnOrbiqFormTerm() {}
void IOrbiqServer::m_frmOrb_LostOrbiqServer() {}
void IOrbiqServer::m_oOrbiqView_PluginLaunchEnded() {}
void IOrbiqServer::m_oOrbiqView_PluginLaunchFailed() {}

}  // namespace LNSPindleD5Proxy
