// The double as a component library, registered under the service window's class ID.
#include "com/classes.h"
#include "orbiq_double.h"

LONPLUG_COMPONENT(com::ClassInfo{kOrbiqServerCLSID, "", [] { return com::make<orbiq_double::OrbiqDouble>(); }})
