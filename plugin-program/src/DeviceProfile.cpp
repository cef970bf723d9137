#include "plugin_program/DeviceProfile.h"

#include "com/error.h"

namespace plugin_program {

namespace {
const DeviceProfile* g_profile = nullptr;
com::Ptr<com::Collection> g_cpAsNvMap;
com::Ptr<com::Collection> g_selfDocMap;
}  // namespace

const DeviceProfile* SetProfile(const DeviceProfile* profile) {
  const DeviceProfile* previous = g_profile;
  g_profile = profile;
  return previous;
}

const DeviceProfile& Profile() {
  if (!g_profile) com::Raise(91, "No device profile is installed");
  return *g_profile;
}

void BuildCPAsNVMap() { g_cpAsNvMap = com::make<com::Collection>(); }
void BuildSelfDocMap() { g_selfDocMap = com::make<com::Collection>(); }
com::Ptr<com::Collection> CPAsNVMap() { return g_cpAsNvMap; }
com::Ptr<com::Collection> SelfDocMap() { return g_selfDocMap; }

}  // namespace plugin_program
