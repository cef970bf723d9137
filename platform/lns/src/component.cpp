// The Object Server is a creatable class of this library.
#include "com/classes.h"
#include "lns/lns.h"

LONPLUG_COMPONENT(com::ClassInfo{"{F383AA76-8ABB-4FB1-A8D6-855FC26A0464}", lns::kObjectServerProgId,
                                 [] { return com::make<lns::ObjectServer>(); }})
