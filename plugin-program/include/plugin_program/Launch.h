#pragma once
// The launch of a matched command record: names the program after the device, tests whether the
// plug-in may serve it (Object Server version, no second instance, management mode, device
// state), writes the device's self-documentation and hands the device to the main window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "com/error.h"

namespace plugin_program {

// Launch error codes, as CheckLaunchConditions collects them.
enum LaunchCode : std::int32_t {
  launchNotCommissioned = 20054,
  launchUnreachable = 20055,
  launchBadState = 20056,
  launchLnsError = 20057,
  launchNotOnNet = 20058,
  launchTooManyInstances = 20060,
  launchOldServer = 20061,
};

// Error numbers of the launch's stages and of "not launchable".
constexpr std::int32_t errObjectNotFound = 20005;
constexpr std::int32_t errObjectNotSupported = 20050;
constexpr std::int32_t errSelfDocProcessing = 20051;
constexpr std::int32_t errHandOver = 20052;
constexpr std::int32_t errNotLaunchable = 20059;

// Raised errors end the launch as failures. A device that is not launchable gets its box and
// leaves error 20059 pending (SetErrInfo) without raising it: the caller takes it with
// TakePendingError and raises it.
void LaunchPlugIn(std::int16_t& index, com::Ptr<com::Object>& obj);

// Fills codes with the failed tests' codes (the version and instance tests stand alone); true
// when none failed. Errors propagate.
bool CheckLaunchConditions(com::Ptr<com::Object>& device, std::vector<std::int32_t>& codes);
// The device's state, or -1 (unreachable), -2 (LNS error), 20054 (not commissioned).
std::int16_t GetDeviceLaunchState(com::Ptr<com::Object>& device);
std::int16_t GetSystemMgmtMode();
bool IsLnsVersion32();
bool IsConfiguredState(std::int16_t& state);
bool TooManyInstances(std::int16_t& limit);
// Counts the top-level windows of every live process, hidden ones included, whose caption
// (trimmed) is the program title.
void CountInstanceWindows();
extern std::int16_t g_InstanceWindowCount;

// VB's Err set without a raise: the error stays pending until taken.
void SetErrInfo(std::int32_t& number, std::string& source, std::string& description);
std::optional<com::Error> TakePendingError();

}  // namespace plugin_program
