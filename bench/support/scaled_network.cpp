/*
 * Builds the network "Demo <devices>" from the three demo device descriptions plus devices − 3
 * sensors parsed from generated text, passes them all to lns::makeNetwork and answers the name.
 */
#include "scaled_network.h"

#include <cstdio>
#include <vector>

#include "lns/builder.h"
#include "lns/demo.h"

namespace bench {

std::string makeScaledNetwork(int devices) {
  const std::string name = "Demo " + std::to_string(devices);
  std::vector<lns::DeviceDescription> all = {lns::demo::airHandler(), lns::demo::zoneController(),
                                             lns::demo::programmable()};
  // Sensor n gets subsystem "Floor (n − 1) / 100 + 1": sensors 1 to 100 go to Floor 1 and sensor
  // 101 to Floor 2. With 3 or fewer devices no sensor is added.
  for (int n = 1; n <= devices - 3; ++n) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "device Sensor-%04d pid=9FFFFF0500040401 subsystem=\"Floor %d\"\n"
                  "lm 0 nodeObject type=0\n"
                  "nv nviRequest len=4 lm=0\n"
                  "nv nvoStatus len=6 out lm=0\n"
                  "nv nvoTemp len=2 type=105 out value=0866\n",
                  n, (n - 1) / 100 + 1);
    all.push_back(lns::parseDevice(text));
  }
  lns::makeNetwork(name, all);
  return name;
}

}  // namespace bench
