#pragma once
// The device profile of the air-handler build (controller model KR220, program LNS_KR220r2_PI).
#include "com/com.h"
#include "plugin_program/DeviceProfile.h"

namespace KR220r2_Defs {

const plugin_program::DeviceProfile& Profile();

// The device-specific fix-ups the launch calls with the device's interface.
void FixSelfDocumentation(const com::Ptr<lns::DeviceInterface>& deviceInterface);
void FixCPDescriptions(const com::Ptr<lns::DeviceInterface>& deviceInterface);

}  // namespace KR220r2_Defs
