/*
 * Defines the program-wide globals that other files share: the Object Server, the network and
 * system being worked on, and their open flags.
 */
#include "plugin_program/ProcessState.h"

#include "lns/lns.h"

namespace plugin_program {

std::int16_t g_DirectorCount = 0;
com::Ptr<lns::ObjectServer> g_ObjectServer;
bool g_ObjectServerOpen = false;
com::Ptr<lns::Network> g_Network;
com::Ptr<lns::System> g_System;
std::string g_NetworkName;
bool g_SystemOpen = false;
bool g_LaunchFailed = false;
std::string g_DevelopmentProgramId;

}  // namespace plugin_program
