#pragma once
// The registration and the LNS installation, as the API object and the start-up call them.
#include <cstdint>

#include "com/com.h"

namespace plugin_program {

// Registration of the plug-in in the registry and removal from it (Registration.cpp); each
// answers whether it succeeded.
bool RegisterPlugIn(bool showMessages);
bool DeregisterPlugIn(std::int32_t mode, bool showMessages);

// The commands and device template in the open network's database (Install.cpp).
bool RegisterCommands();
void UnregisterCommands(bool exhaustive, bool firstNetwork);

}  // namespace plugin_program
