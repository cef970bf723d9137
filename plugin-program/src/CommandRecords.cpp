#include "plugin_program/CommandRecords.h"

#include "plugin_program/DeviceProfile.h"

namespace plugin_program {

std::array<CommandRecord, 2> g_CommandRecords;

void InitPlugInCommands() {
  const DeviceProfile& profile = Profile();
  // One launch command, offered for an application device and for a LonMark object of it.
  const std::int32_t classes[] = {7, 28};
  for (std::size_t i = 0; i < g_CommandRecords.size(); ++i) {
    CommandRecord& r = g_CommandRecords[i];
    r.commandId = 10000;
    r.objectClassId = classes[i];
    r.name = profile.plugInName;
    r.description = profile.plugInName;
    r.askDefaultAction = false;
    r.scope = 3;
    r.programId = profile.programId;
    r.templateName = profile.templateName;
    r.lonMarkObjectName.clear();
  }
}

}  // namespace plugin_program
