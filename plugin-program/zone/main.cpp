// LNS_VT903r3_PI: the plug-in program of the zone controller. Started by a director's
// creation it serves LNSPlugInAPI on the bus; started by hand it runs its registration switch or
// shows its registration window.
#include "VT903r3_Defs.h"
#include "plugin_program/MMain.h"

extern const char* const lnsPlugInApiContract;

int main(int argc, char** argv) {
  return plugin_program::RunProgram(argc, argv, VT903r3_Defs::Profile(), lnsPlugInApiContract);
}
