#include <string>

#include "ipc/ipc.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/LNSPlugInAPI.h"
#include "plugin_program/MMain.h"
#include "plugin_program/fMain.h"
#include "ui/form.h"

namespace plugin_program {

int RunProgram(int argc, char** argv, const DeviceProfile& profile, const char* contract) {
  // A SIGTERM is caught from the start, before the application object exists: the program then
  // ends in order whenever it comes, never by the signal's default action.
  ui::InstallEndHandlers();
  SetProfile(&profile);
  ipc::ServerClass api{profile.classId, profile.progId, contract,
                       [] { return com::Ptr<com::IDispatch>(com::make<LNSPlugInAPI>()); }};
  // The whole command line as given: the application takes its own options out of argv.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  const int code = ipc::ServerMain(argc, argv, {api}, [commandLine] {
    ui::InstallEndHandlers();
    // Left by every director with no window shown, the program ends in its orderly way.
    ipc::SetIdleEnd([] { EndPlugIn(); });
    return Main(commandLine, ipc::StartedByCom());
  });
  // Its windows, objects and bus connection are gone by now; the caller learns that it did not
  // end by itself.
  if (const int status = ui::EndedBySignalStatus(profile.plugInName)) return status;
  return code;
}

}  // namespace plugin_program
