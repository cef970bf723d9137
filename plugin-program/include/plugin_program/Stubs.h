#pragma once
// Routines of the launch, the registration and the LNS installation whose full bodies come later:
// what stands here is what a director can rely on meanwhile.
#include <cstdint>

#include "com/com.h"

namespace plugin_program {

// The launch of a matched command record on an LNS object: names the program after the device
// that the object's interface belongs to and hands that device to the main window. Errors
// propagate.
void LaunchPlugIn(std::int16_t& index, com::Ptr<com::Object>& obj);

// Registration of the plug-in in the registry and removal from it (Registration.cpp); each
// answers whether it succeeded.
bool RegisterPlugIn(bool showMessages);
bool DeregisterPlugIn(std::int32_t mode, bool showMessages);

// The commands and device template in the open network's database (Install.cpp).
bool RegisterCommands();
void UnregisterCommands(bool exhaustive, bool firstNetwork);

}  // namespace plugin_program
