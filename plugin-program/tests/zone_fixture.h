#pragma once
// The zone build's profile for tests of the generic fix-ups: the real one, with a CP-as-NV map of
// the test's choice (the build's own is empty).
#include <utility>
#include <vector>

#include "VT903r3_Defs.h"
#include "plugin_program/DeviceProfile.h"

namespace zone_fixture {

namespace pp = plugin_program;

inline pp::DeviceProfile zoneProfile(std::vector<pp::TableEntry> cpAsNv = {}) {
  pp::DeviceProfile p = VT903r3_Defs::Profile();
  p.cpAsNvEntries = std::move(cpAsNv);
  return p;
}

}  // namespace zone_fixture
