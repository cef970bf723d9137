/*
 * Holds one installed device profile behind a process-wide pointer and builds two collections from
 * its entry tables. SetProfile must run before Profile or either Build call, because Profile
 * raises when no profile is set. The two getters return what the last Build produced, which is
 * null before any Build.
 */
#include "plugin_program/DeviceProfile.h"

#include "com/error.h"

namespace plugin_program {

namespace {

const DeviceProfile* g_profile = nullptr;
com::Ptr<com::Collection> g_cpAsNvMap;
com::Ptr<com::Collection> g_selfDocMap;

// Adds each entry's item under its key, in table order.
com::Ptr<com::Collection> build(const std::vector<TableEntry>& entries) {
  auto map = com::make<com::Collection>();
  for (const auto& e : entries) map->Add(com::Variant(std::string(e.item)), com::Variant(std::string(e.key)));
  return map;
}

}  // namespace

const DeviceProfile* SetProfile(const DeviceProfile* profile) {
  const DeviceProfile* previous = g_profile;
  g_profile = profile;
  return previous;
}

const DeviceProfile& Profile() {
  if (!g_profile) com::Raise(com::vbErrObjectNotSet, "No device profile is installed");
  return *g_profile;
}

void BuildCPAsNVMap() { g_cpAsNvMap = build(Profile().cpAsNvEntries); }
void BuildSelfDocMap() { g_selfDocMap = build(Profile().selfDocEntries); }
com::Ptr<com::Collection> CPAsNVMap() { return g_cpAsNvMap; }
com::Ptr<com::Collection> SelfDocMap() { return g_selfDocMap; }

}  // namespace plugin_program
