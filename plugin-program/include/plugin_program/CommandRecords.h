#pragma once
// The commands the plug-in offers to LNS directors: one for application devices, one for
// LonMark objects, both filled from the installed profile.
#include <array>
#include <cstdint>
#include <string>

namespace plugin_program {

struct CommandRecord {
  std::int32_t commandId = 0;
  std::int32_t objectClassId = 0;  // 7 application device, 28 LonMark object
  std::string name;
  std::string description;
  bool askDefaultAction = false;
  // Where registration attaches the command: 1 Object Server, 2 system, 3 device template,
  // 4 a LonMark object of the device template.
  std::int32_t scope = 0;
  std::string programId;
  std::string templateName;
  std::string lonMarkObjectName;  // for scope 4 only
};

extern std::array<CommandRecord, 2> g_CommandRecords;

// Fills both records from Profile(); calling it again writes the same values.
void InitPlugInCommands();

}  // namespace plugin_program
