#pragma once
// The plug-in in the registry: the director-facing class's COM registration and the plug-in key
// under "SOFTWARE\LonWorks\LCA\Plug-Ins\", written by RegisterPlugIn and removed, with the
// plug-in's commands in every network of the local Object Server, by DeregisterPlugIn.
#include <cstdint>
#include <functional>
#include <string>

namespace plugin_program {

// Registration of the plug-in in the registry and removal from it; each answers whether it
// succeeded. A removal that could not take the plug-in's commands out of every network still
// removes the class and the key, and fails naming the networks and reasons.
bool RegisterPlugIn(bool showMessages);
bool DeregisterPlugIn(std::int32_t mode, bool showMessages);
// Why the last registration or removal failed, in the words of its message box ("" when it did
// not fail in a known way).
std::string RegistrationFailure();

// A registration or removal cut short leaves the class registered without the plug-in key, or the
// key without the class, and its in-progress mark naming a process no longer running. Removes the
// lone half this program wrote and says what it found and did; "" and nothing done when there is
// no such mark, its writer still runs, or the registration is whole. Run at the start of each
// registration switch.
std::string RepairHalfRegistration();

// True when the local Object Server has at least version 3.0.
bool CheckLnsVersionForRegistration(bool showMessages);
// Takes the plug-in's commands out of every network of the local Object Server, one network
// and system open at a time; with exhaustive, also its device templates that no device uses.
void DeregisterFromAllNetworks(bool exhaustive);
// Removes the COM registration (a copy of the program with "/unregserver", waited for) and then
// the plug-in key. True when both are gone.
bool UnregisterComServer(bool showMessages);
// value when low <= value <= high; otherwise 1, also stored into value.
std::int16_t LimitValue(std::int16_t& low, std::int16_t& high, std::int16_t& value);

// The command line the program was started with (Main sets it): a registration from a switch run
// registers the class through a "/regserver" copy, one from the registration window in process.
void SetCommandLine(const std::string& commandLine);

// Seams of the COM registration, for tests. The program's own absolute path, started with
// "/regserver" and "/unregserver" (default: the running program); the limit of the wait for
// that copy in milliseconds (30 s); the in-process registration (default: the classes the
// process serves, written as "/regserver" writes them), answering 0 on success.
std::string setOwnProgramPath(std::string path);
std::int64_t setComServerLimit(std::int64_t milliseconds);
using InProcessRegistration = std::function<int(bool unregister)>;
InProcessRegistration setInProcessRegistration(InProcessRegistration registration);
// What the removal runs in each open system in place of UnregisterCommands (default: none).
using CommandRemoval = std::function<void(bool exhaustive, bool firstNetwork)>;
CommandRemoval setCommandRemoval(CommandRemoval removal);

}  // namespace plugin_program
