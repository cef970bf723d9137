#pragma once
// The demo network: one air-handler controller, one zone controller and one programmable
// controller, with plausible values.
#include <string>

#include "lns/builder.h"

namespace lns::demo {

inline constexpr const char* kNetwork = "Demo";
inline constexpr const char* kSubsystem = "Building";
inline constexpr const char* kAirHandler = "AHU-1";
inline constexpr const char* kZone = "Zone-1";
inline constexpr const char* kProgrammable = "QX-1";

DeviceDescription airHandler();    // program ID 80009C560A030403, 209 network variables
DeviceDescription zoneController();  // program ID 80009C550003040D
DeviceDescription programmable();  // program ID 80009C5200030403

// Makes the demo network; lnsErrDuplicate when a network of that name exists.
void make(const std::string& network = kNetwork);

}  // namespace lns::demo
