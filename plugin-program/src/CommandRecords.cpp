#include "plugin_program/CommandRecords.h"

#include "plugin_program/DeviceProfile.h"

namespace plugin_program {

std::array<CommandRecord, 2> g_CommandRecords;

void InitPlugInCommands() {}

}  // namespace plugin_program
