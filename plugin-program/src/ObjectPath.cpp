#include "plugin_program/ObjectPath.h"

namespace plugin_program {

std::vector<std::string> g_ObjectPath;
std::int16_t g_ObjectPathCount = 0;

std::string SplitAt(std::string s, std::string, std::string& rest) {
  rest.clear();
  return s;
}
std::int16_t ParseObjectPath(const std::string&) { return 0; }
std::string GetPathPart(std::int16_t&, bool&) { return {}; }
com::Ptr<com::Object> ResolveLnsObject(std::int16_t&) { return nullptr; }
void ParseVersion(std::string, std::int16_t& major, std::int16_t& minor) { major = minor = 0; }
std::string LocalizeDecimal(com::Variant v) { return v.toString(); }

}  // namespace plugin_program
