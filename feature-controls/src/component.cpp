// The library's creatable classes (the status display and the report join them).
#include "com/classes.h"

LONPLUG_COMPONENT()
