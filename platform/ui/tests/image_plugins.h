// The image plug-ins mapped into this process, to tell whether a step loaded one: compare the
// set before and after it, since an earlier test in the same run may have loaded some.
#pragma once

#include <fstream>
#include <set>
#include <string>

namespace ui_test {

inline std::set<std::string> imagePlugInMappings() {
  std::set<std::string> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto at = line.find('/');
    if (at != std::string::npos && line.find("/imageformats/") != std::string::npos) files.insert(line.substr(at));
  }
  return files;
}

}  // namespace ui_test
