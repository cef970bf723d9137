// The library's creatable classes: the status display and the configuration report.
#include "DisplayQX.h"
#include "ReportQX.h"
#include "com/classes.h"

LONPLUG_COMPONENT(com::ClassInfo{LNS_CEA_QX740r03_CTL::kDisplayQXCLSID, LNS_CEA_QX740r03_CTL::kDisplayQXProgID,
                                 [] { return com::Ptr<com::Object>(com::make<LNS_CEA_QX740r03_CTL::DisplayQX>()); }},
                  com::ClassInfo{LNS_CEA_QX740r03_CTL::ReportQX::kCLSID, LNS_CEA_QX740r03_CTL::ReportQX::kProgID,
                                 [] { return com::Ptr<com::Object>(com::make<LNS_CEA_QX740r03_CTL::ReportQX>()); }})
