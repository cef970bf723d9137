// The classes this library serves by CLSID and ProgID.
#include "com/classes.h"
#include "lnsplughost/CPluginServer.h"

LONPLUG_COMPONENT(com::ClassInfo{LnsPlugHost::CPluginServer::kCLSID, LnsPlugHost::CPluginServer::kProgID,
                                 [] { return com::Ptr<com::Object>(com::make<LnsPlugHost::CPluginServer>()); }})
