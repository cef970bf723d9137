#pragma once
// A scripted double of the LonMark resource catalog, its resource files and profile look-up,
// registered under their ProgIDs by the tests. It records every call.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace catalog_double {

struct Script {
  std::int32_t openStatus = 0;
  std::int32_t closeStatus = 0;
  std::string programId;                                   // the only program ID with resource files
  std::map<std::int16_t, std::string> fileByScope;         // a scope's resource file; others: status 1
  std::set<std::string> failingClose;                      // files whose close raises
  std::set<std::string> unopenable;                        // files whose open fails
  std::map<std::string, std::set<std::int16_t>> profiles;  // file -> the profile types it holds
  std::vector<std::string> calls;
  std::function<void(const std::string& call)> onCall;  // after each recorded call
};

Script& script();  // cleared by reset()
void reset();

}  // namespace catalog_double
