// A tiny module with resources of its own; built twice, with different scripts.
#include "res/res.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

MODULE_EXPORT std::optional<std::string> moduleString(int id) { return res::LoadResString(id); }

MODULE_EXPORT std::optional<std::vector<std::uint8_t>> moduleData(int id, const char* type) {
  return res::LoadResData(id, type);
}

MODULE_EXPORT std::optional<res::VersionInfo> moduleVersion() { return res::LoadResVersion(); }
