// The module's one public creatable class.
#include "Mod.h"
#include "com/classes.h"
#include "lns_cea_qx740r03_pi/ModClass.h"

LONPLUG_COMPONENT(com::ClassInfo{LNS_CEA_QX740r03_PI::kModCLSID, LNS_CEA_QX740r03_PI::kModProgID,
                                 [] { return com::Ptr<com::Object>(com::make<LNS_CEA_QX740r03_PI::Mod>()); }})
