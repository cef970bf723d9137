#pragma once
// The demo network: one air-handler controller, one zone controller and one programmable
// controller, with plausible values.
#include <string>

#include "com/com.h"
#include "lns/builder.h"
#include "lns/lns.h"
#include "qx740/layout/image.h"

namespace lns::demo {

inline constexpr const char* kNetwork = "Demo";
inline constexpr const char* kSubsystem = "Building";
inline constexpr const char* kAirHandler = "AHU-1";
inline constexpr const char* kZone = "Zone-1";
inline constexpr const char* kProgrammable = "QX-1";

DeviceDescription airHandler();    // program ID 80009C560A030403, 209 network variables
DeviceDescription zoneController();  // program ID 80009C550003040D
// program ID 80009C5200030403: the controller's default image, named QX-1.
DeviceDescription programmable();
// A programmable controller of that name with the network variables of an image.
DeviceDescription programmable(const std::string& name, const qx740::layout::ControllerImage& image);

// Makes the demo network; lnsErrDuplicate when a network of that name exists.
void make(const std::string& network = kNetwork);

// One device of a demo network, with the Object Server, network and system it was reached
// through, all open (as the plug-in program leaves them for the service window).
struct OpenDevice {
  com::Ptr<ObjectServer> server;
  com::Ptr<Network> network;
  com::Ptr<System> system;
  com::Ptr<AppDevice> device;
};
OpenDevice open(const std::string& device, const std::string& network = kNetwork);

}  // namespace lns::demo
