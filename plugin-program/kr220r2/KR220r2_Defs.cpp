#include "KR220r2_Defs.h"

#include "com/error.h"

namespace KR220r2_Defs {

const plugin_program::DeviceProfile& Profile() {
  static const plugin_program::DeviceProfile profile = [] {
    plugin_program::DeviceProfile p;
    p.programName = "LNS_KR220r2_PI";
    p.plugInName = "Halvor Sentor KR220r2";
    p.FixSelfDocumentation = FixSelfDocumentation;
    p.FixCPDescriptions = FixCPDescriptions;
    return p;
  }();
  return profile;
}

void FixSelfDocumentation(const com::Ptr<lns::DeviceInterface>&) {
  com::Raise(20051, "FixSelfDocumentation is not built yet", Profile().plugInName);
}

void FixCPDescriptions(const com::Ptr<lns::DeviceInterface>&) {
  com::Raise(20051, "FixCPDescriptions is not built yet", Profile().plugInName);
}

}  // namespace KR220r2_Defs
