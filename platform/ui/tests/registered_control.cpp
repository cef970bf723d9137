// A component library with one control class, registered like any in-process server.
#include "com/classes.h"
#include "test_control.h"

LONPLUG_COMPONENT(com::ClassInfo{"{5C0B7D4E-2A61-4F3B-9E0D-7A1C3B5E9F21}", "LonplugUiTest.Control",
                                 [] { return com::make<uitest::TestControl>(); }})
