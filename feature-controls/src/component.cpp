// The library's creatable classes (the report joins them).
#include "DisplayQX.h"
#include "com/classes.h"

LONPLUG_COMPONENT(com::ClassInfo{LNS_CEA_QX740r03_CTL::kDisplayQXCLSID, LNS_CEA_QX740r03_CTL::kDisplayQXProgID,
                                 [] { return com::Ptr<com::Object>(com::make<LNS_CEA_QX740r03_CTL::DisplayQX>()); }})
