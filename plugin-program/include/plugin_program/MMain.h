#pragma once
// The program's start-up (Main) and its process-wide collection cCPsRefNVsCol, with the two seams
// the start-up and the end go through: the registration routines and the end of the process.
#include <cstdint>
#include <functional>
#include <string>

#include "com/collection.h"
#include "com/com.h"

namespace plugin_program {

// What Main answers to go on serving (the event loop runs); any other value is the exit status.
constexpr int kServe = -1;
// The exit status of a hand start whose command line holds a word that looks like a switch but is
// none, where no one could close the registration window (no display).
constexpr int kUsageError = 2;

// The start-up, run once. commandLine: the program's arguments joined by blanks; startedByCom: the
// process serves a director. A switch run answers 0 when its action succeeded, else 1, and never
// opens a window; any other hand start shows the registration window, except that with no
// display a line with a "/" or "-" word answers kUsageError and names the switches.
int Main(const std::string& commandLine, bool startedByCom);

struct DeviceProfile;
// A build's whole main(): installs its profile, then serves LNSPlugInAPI under the profile's IDs
// with the build's contract when a director's creation started it, else runs Main.
int RunProgram(int argc, char** argv, const DeviceProfile& profile, const char* contract);

// The configuration properties the node adapter reads through network variables, by name.
extern com::Ptr<com::Collection> cCPsRefNVsCol;
void CreateCPsRefNVsCol();
void ClearCPsRefNVsCol();

// The registration actions of the command line and the registration window. Each answers
// whether it succeeded; messages are shown only when asked for.
struct RegistrationRoutines {
  std::function<bool(bool showMessages)> registerPlugIn;
  std::function<bool(std::int32_t mode, bool showMessages)> deregisterPlugIn;
};
// Answers the routines in force before (a seam: tests use com::ScopedSeam). Empty members mean
// the program's own RegisterPlugIn and DeregisterPlugIn.
RegistrationRoutines setRegistrationRoutines(RegistrationRoutines routines);
bool CallRegisterPlugIn(bool showMessages);
bool CallDeregisterPlugIn(std::int32_t mode, bool showMessages);

// How EndPlugIn ends the process: by default the server's event loop ends with the code (the
// process at once outside it). Answers the previous one (a seam: in-process tests record it).
using ProcessEnd = void (*)(int code);
ProcessEnd setProcessEnd(ProcessEnd end);
void EndProcess(int code);
// EndPlugIn has run: nothing of the program acts any more (the objects' releases included).
bool ProcessEnded();
// The program is ending: EndPlugIn has run, or it was ended from outside (SIGTERM). A command in
// progress takes no further step.
bool Ending();
// Why a piece of work stopped at the program's end: "<plug-in name> was ended by signal 15
// (Terminated) before <work> was done".
std::string EndedReason(const std::string& work);
// When Ending(), raises what the director then hears: the program ended before its command was
// done (RPC_E_DISCONNECTED, as from a server that has gone).
void StopIfEnding();

}  // namespace plugin_program
