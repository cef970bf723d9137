#pragma once
// Networks of many devices for the benchmarks of scale: the demo network's three controllers
// (AHU-1, Zone-1 and QX-1 in "Building") and small devices of other kinds up to the count, a
// hundred to a subsystem ("Floor 1", "Floor 2", ...).
#include <string>

namespace bench {

// Makes the network "Demo <devices>" and answers its name; devices is at least 3.
std::string makeScaledNetwork(int devices);

}  // namespace bench
