#pragma once
// The library's module: start-up, process-wide state and the shared support objects.
//
// Main runs once per process before any component of the library; every component's
// constructor calls EnsureStarted, which runs it on first use.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "com/com.h"
#include "maker/MessageHelper.h"
#include "maker/PluginHelper.h"
#include "maker/WindowHelper.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/Resources.h"
#include "qx740lib/ValueList.h"

namespace LNS_CEA_QX740r03_CTL {

// The design value of the library's help-file setting.
inline constexpr const char* kHelpFileName = "LNS-QX740.chm";
inline constexpr const char* kPluginsFolder = "LNS Plug-ins";
// VB's "Resource with identifier ... not found".
inline constexpr std::int32_t kErrResourceNotFound = 326;

struct ModuleState {
  std::string pendingSuffix;      // " (Pending)"
  std::string releasePending;     // "( Release Pending )"
  std::string timeRemaining;      // " (Time remaining = %0 min)"
  std::string statusText[7];      // set by the status texts' routines
  std::string zcfFileName;        // the file of the last ZCF save
  std::string zcfNodeKey;         // the device that file was chosen for
  std::string helpFile;           // full path, below the "LNS Plug-ins" help folder
};

// Start-up: the three status suffixes and the help path. Runs once; later calls do nothing.
void Main();
void EnsureStarted();
// The module state (starts the module when it has not run yet).
ModuleState& State();

// Forgets the ZCF file of the last save and its device.
void ClearZcfFileName();

// The help path of the library: the help service's path with "LNS Plug-ins" put before the
// file name (split at the last "/" or "\"); a bare name goes below that folder of the help
// folder.
std::string HelpPathBelowPlugins(std::string_view helpPath);
const std::string& HelpFile();

// The library's string table (a test may put its own in place).
std::optional<std::string> LoadString(int id);
using StringTable = qx740lib::ResourceLookups;
// Replaces the look-ups of strings and data (empty: the library's own); answers the previous.
StringTable setResourceLookups(StringTable lookups);
qx740lib::ResourceLookups Resources();

// The maker's support objects, made on first use and kept for the process.
maker::MessageHelper& MessageHelper();
maker::PluginHelper& PluginHelper();
maker::WindowHelper& WindowHelper();
qx740lib::CacheManager& CacheManager();
// A value-text list that reads this library's lists and texts.
com::Ptr<qx740lib::ValueList> NewValueList();

}  // namespace LNS_CEA_QX740r03_CTL
