#pragma once
// What makes one build of the plug-in program serve one controller model: identity strings,
// the values handed to the service window, one build switch, the device-definitions tables and
// their two fix-up entries. Each program installs exactly one profile at start-up (SetProfile);
// every routine of the library reads it through Profile().
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "com/collection.h"
#include "com/com.h"

namespace lns {
class DeviceInterface;
}

namespace plugin_program {

// One text entry of a device-definitions table, in the order it is added.
struct TableEntry {
  const char* key;
  const char* item;
};

// A position in the device's network-variable collection (from 1) and the self-documentation
// string written to the network variable at that position.
struct FixUpPosition {
  std::int16_t position;
  const char* selfDoc;
};

// A fix-up entry of the device-definitions module; the launch calls it with the device's
// interface. Errors it raises reach the launch.
using FixUpEntry = std::function<void(const com::Ptr<lns::DeviceInterface>&)>;

struct DeviceProfile {
  // Program, project and type-library name (also the executable's file name).
  std::string programName;
  std::string projectDescription;
  // Shown and stored everywhere the plug-in names itself.
  std::string plugInName;
  // The director-facing class: ProgID, class ID and its dispatch interface's ID.
  std::string progId;
  std::string classId;
  std::string interfaceId;
  // 16 hexadecimal digits of the devices served, and their device template.
  std::string programId;
  std::string templateName;
  // Written into the application device at every launch.
  std::string nodeSelfDocumentation;
  // The two build-specific StartApp values.
  std::string deviceNameAddress;
  bool supportsFileType2Config = false;
  // Lets AppendCPRefNVCol fill cCPsRefNVsCol.
  bool appendCPRefNVColEnabled = false;

  std::vector<TableEntry> cpAsNvEntries;
  std::vector<TableEntry> selfDocEntries;
  std::vector<FixUpPosition> fixUpPositions;

  FixUpEntry FixSelfDocumentation;
  FixUpEntry FixCPDescriptions;
};

// Installs the program's profile (kept by reference: it lives as long as the process) and
// answers the one installed before. Profile() raises 91 while none is installed.
const DeviceProfile* SetProfile(const DeviceProfile* profile);
const DeviceProfile& Profile();

// The device-definitions tables, keyed without regard to letter case. Each Build call makes a
// new collection from the installed profile, replacing any earlier one; before the first build
// the accessors answer Nothing.
void BuildCPAsNVMap();
void BuildSelfDocMap();
com::Ptr<com::Collection> CPAsNVMap();
com::Ptr<com::Collection> SelfDocMap();

}  // namespace plugin_program
