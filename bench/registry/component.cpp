// A component library with one small class, for creation benchmarks.
#include "com/classes.h"

namespace {

class Thing : public com::Object {
public:
  int value = 0;
};

}  // namespace

LONPLUG_COMPONENT(com::ClassInfo{"{5E7B9A13-2C4D-4F60-8A1B-9C3D5E7F1A24}", "LonplugBench.Thing",
                                 [] { return com::make<Thing>(); }})
