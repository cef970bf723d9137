// The classes this library serves by CLSID and ProgID.
#include "com/classes.h"
#include "lnspindled5proxy/IOrbiqServer.h"

LONPLUG_COMPONENT(com::ClassInfo{LNSPindleD5Proxy::IOrbiqServer::kCLSID, LNSPindleD5Proxy::IOrbiqServer::kProgID,
                                 [] { return com::Ptr<com::Object>(com::make<LNSPindleD5Proxy::IOrbiqServer>()); }})
