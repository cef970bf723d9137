#pragma once
// The device profile of the zone-controller build (controller model VT903, program
// LNS_VT903r3_PI). The zone controller needs no device-specific fix-ups: both entries forward to
// the generic routines of the library.
#include "com/com.h"
#include "plugin_program/DeviceProfile.h"

namespace VT903r3_Defs {

const plugin_program::DeviceProfile& Profile();

void FixSelfDocumentation(const com::Ptr<lns::DeviceInterface>& deviceInterface);
void FixCPDescriptions(const com::Ptr<lns::DeviceInterface>& deviceInterface);

}  // namespace VT903r3_Defs
