/*
 * Gives indexed access to the decoded unit configuration. The schedule, exception and setpoint
 * accessors raise a subscript error for indices out of range, while ModuleType returns 0 instead.
 * IoConfig::locate turns a zero-based expansion point index of one kind into its module and
 * one-based terminal, using the per-type point counts in kProvides.
 */
#include "qx740lib/Config.h"

namespace qx740lib {

UnitConfig::~UnitConfig() = default;
IoConfig::~IoConfig() = default;
Schedules::~Schedules() = default;
SccProfile::~SccProfile() = default;
DacProfile::~DacProfile() = default;
UnitsSetting::~UnitsSetting() = default;

namespace {
// Points of each module type (list 1240): universal inputs, binary outputs, analog outputs.
struct Provides {
  int ui, bo, ao;
};
// Indexed by module type 0 to 3; type 0 provides no points.
constexpr Provides kProvides[] = {{0, 0, 0}, {2, 4, 0}, {6, 4, 4}, {12, 0, 0}};

// Setpoints are numbered from 1, so i = 1 reads s[0] and i = 6 reads s[5].
float setpoint(const std::array<float, 6>& s, std::int16_t i) {
  if (i < 1 || i > 6) com::Raise(com::vbErrSubscript);
  return s[static_cast<std::size_t>(i - 1)];
}
}  // namespace

std::int16_t IoConfig::ModuleType(std::int16_t module) const {
  if (module < 0 || module >= kModules) return 0;
  return moduleTypes[static_cast<std::size_t>(module)];
}

// Expansion points are numbered in module order: module 0's points first, then module 1's.
bool IoConfig::locate(std::int16_t k, int kind, std::int16_t& module, std::int16_t& terminal) const {
  // Both outputs are -1 whenever the point is not found.
  module = -1;
  terminal = -1;
  if (k < 0) return false;
  int first = 0;
  for (int m = 0; m < kModules; ++m) {
    auto type = moduleTypes[static_cast<std::size_t>(m)];
    // A module type outside 0 to 3 adds no points, and the modules after it keep their numbering.
    if (type < 0 || type > 3) continue;
    const auto& p = kProvides[type];
    // kind 0 counts universal inputs, 1 binary outputs, and any other value analog outputs.
    int count = kind == 0 ? p.ui : kind == 1 ? p.bo : p.ao;
    // With module types {1, 2, ...} and kind 0, k = 0 and 1 fall on module 0 terminals 1 and 2,
    // and k = 2 falls on module 1 terminal 1.
    if (k < first + count) {
      module = static_cast<std::int16_t>(m);
      terminal = static_cast<std::int16_t>(k - first + 1);
      return true;
    }
    first += count;
  }
  return false;
}

double Schedules::DailyEventTime(std::int16_t event, std::int16_t day) const {
  if (event < 1 || event > 4 || day < 0 || day > 6) com::Raise(com::vbErrSubscript);
  return daily[static_cast<std::size_t>(event - 1)][static_cast<std::size_t>(day)];
}

bool Schedules::ExceptionActive(std::int16_t x) const {
  if (x < 0 || x >= kExceptions) com::Raise(com::vbErrSubscript);
  return exceptions[static_cast<std::size_t>(x)].active;
}

std::string Schedules::ExceptionName(std::int16_t x) const {
  if (x < 0 || x >= kExceptions) com::Raise(com::vbErrSubscript);
  return exceptions[static_cast<std::size_t>(x)].name;
}

double Schedules::ExceptionValue(std::int16_t item, std::int16_t x) const {
  if (x < 0 || x >= kExceptions || item < 2 || item > 7) com::Raise(com::vbErrSubscript);
  const auto& e = exceptions[static_cast<std::size_t>(x)];
  // item 2 is the start date and 3 the stop date; items 4 to 7 read times[0] to times[3].
  if (item == 2) return e.startDate;
  if (item == 3) return e.stopDate;
  return e.times[static_cast<std::size_t>(item - 4)];
}

float SccProfile::DefaultSetpoint(std::int16_t i) const { return setpoint(setpoints, i); }
float DacProfile::DefaultSetpoint(std::int16_t i) const { return setpoint(setpoints, i); }

}  // namespace qx740lib
