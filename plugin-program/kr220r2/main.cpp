// LNS_KR220r2_PI: the plug-in program of the air-handler controller. Started by a director's
// creation it serves LNSPlugInAPI on the bus; started by hand it runs its registration switch or
// shows its registration window.
#include "KR220r2_Defs.h"
#include "plugin_program/MMain.h"

extern const char* const lnsPlugInApiContract;

int main(int argc, char** argv) {
  return plugin_program::RunProgram(argc, argv, KR220r2_Defs::Profile(), lnsPlugInApiContract);
}
