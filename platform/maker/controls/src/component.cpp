// The controls this library serves by CLSID and ProgID. The value editor and the date and
// time display are placed by their holders' code and have no ProgID.
#include "com/classes.h"
#include "maker/controls/PISetDateTime.h"
#include "maker/controls/QtyUnits.h"
#include "maker/controls/UnknownWorkspace.h"

LONPLUG_COMPONENT(
    com::ClassInfo{maker::UnknownWorkspace::kCLSID, maker::UnknownWorkspace::kProgID,
                   [] { return com::Ptr<com::Object>(com::make<maker::UnknownWorkspace>()); }},
    com::ClassInfo{maker::QtyUnits::kCLSID, maker::QtyUnits::kProgID,
                   [] { return com::Ptr<com::Object>(com::make<maker::QtyUnits>()); }},
    com::ClassInfo{maker::PISetDateTime::kCLSID, maker::PISetDateTime::kProgID,
                   [] { return com::Ptr<com::Object>(com::make<maker::PISetDateTime>()); }})
