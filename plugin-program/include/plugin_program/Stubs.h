#pragma once
// Routines of the registration and the LNS installation whose full bodies come later:
// what stands here is what a director can rely on meanwhile.
#include <cstdint>

#include "com/com.h"

namespace plugin_program {

// Registration of the plug-in in the registry and removal from it: not done in this build, so
// each answers false.
bool RegisterPlugIn(bool showMessages);
bool DeregisterPlugIn(std::int32_t mode, bool showMessages);

// The commands and device template in the open network's database: not done in this build.
bool RegisterCommands();
void UnregisterCommands(bool exhaustive, bool firstNetwork);

}  // namespace plugin_program
