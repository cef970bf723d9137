// The controls this library serves by CLSID and ProgID: the window layer hosts a control by
// its ProgID (Controls.Add), so the editors and the display that forms place have one too.
#include "com/classes.h"
#include "maker/controls/PIExtDataLine.h"
#include "maker/controls/PISetDateTime.h"
#include "maker/controls/PIShowDateTime.h"
#include "maker/controls/QtyUnits.h"
#include "maker/controls/UnknownWorkspace.h"

LONPLUG_COMPONENT(
    com::ClassInfo{maker::UnknownWorkspace::kCLSID, maker::UnknownWorkspace::kProgID,
                   [] { return com::Ptr<com::Object>(com::make<maker::UnknownWorkspace>()); }},
    com::ClassInfo{maker::QtyUnits::kCLSID, maker::QtyUnits::kProgID,
                   [] { return com::Ptr<com::Object>(com::make<maker::QtyUnits>()); }},
    com::ClassInfo{maker::PISetDateTime::kCLSID, maker::PISetDateTime::kProgID,
                   [] { return com::Ptr<com::Object>(com::make<maker::PISetDateTime>()); }},
    com::ClassInfo{maker::PIShowDateTime::kCLSID, maker::PIShowDateTime::kProgID,
                   [] { return com::Ptr<com::Object>(com::make<maker::PIShowDateTime>()); }},
    com::ClassInfo{maker::PIExtDataLine::kCLSID, maker::PIExtDataLine::kProgID,
                   [] { return com::Ptr<com::Object>(com::make<maker::PIExtDataLine>()); }})
