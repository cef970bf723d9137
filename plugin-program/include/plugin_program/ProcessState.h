#pragma once
// Process-wide values of the plug-in program that several modules share: the Object Server
// control's server, the open network and system and their flags. The API object sets them;
// path resolution, the launch and the exit read them.
#include <cstdint>
#include <string>

#include "com/com.h"

namespace lns {
class ObjectServer;
class Network;
class System;
}  // namespace lns

namespace plugin_program {

extern std::int16_t g_DirectorCount;
extern com::Ptr<lns::ObjectServer> g_ObjectServer;
extern bool g_ObjectServerOpen;
extern com::Ptr<lns::Network> g_Network;
extern com::Ptr<lns::System> g_System;
extern std::string g_NetworkName;
extern bool g_SystemOpen;
extern bool g_LaunchFailed;
extern std::string g_DevelopmentProgramId;

}  // namespace plugin_program
