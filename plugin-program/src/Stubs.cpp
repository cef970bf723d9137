#include "plugin_program/Stubs.h"

namespace plugin_program {

bool RegisterPlugIn(bool) { return false; }
bool DeregisterPlugIn(std::int32_t, bool) { return false; }

bool RegisterCommands() { return false; }
void UnregisterCommands(bool, bool) {}

}  // namespace plugin_program
