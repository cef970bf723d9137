// LNS_VT903r3_PI: the plug-in program of the zone controller. Started by a director's
// creation it serves LNSPlugInAPI on the bus; started by hand it runs its registration switch or
// shows its registration window.
#include <string>

#include "VT903r3_Defs.h"
#include "ipc/ipc.h"
#include "plugin_program/LNSPlugInAPI.h"
#include "plugin_program/MMain.h"
#include "ui/form.h"

extern const char* const lnsPlugInApiContract;

int main(int argc, char** argv) {
  const plugin_program::DeviceProfile& profile = VT903r3_Defs::Profile();
  plugin_program::SetProfile(&profile);
  ipc::ServerClass api{profile.classId, profile.progId, lnsPlugInApiContract,
                       [] { return com::Ptr<com::IDispatch>(com::make<plugin_program::LNSPlugInAPI>()); }};
  return ipc::ServerMain(argc, argv, {api}, [argc, argv] {
    ui::InstallEndHandlers();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return plugin_program::Main(commandLine, ipc::StartedByCom());
  });
}
