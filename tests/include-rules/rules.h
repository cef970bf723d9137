#pragma once
// The include rules of the source tree:
//  - system code (everything outside platform/, tools/, bench/, fuzz/ and tests folders) reaches
//    Qt, SQLite and D-Bus only through platform/, so it includes none of their headers;
//  - a component (a folder of runtime/, feature-controls/, service-window/, plugin-program/, or
//    a folder inside one of them with its own src/) includes no other component's private
//    headers (those in its src/ folder);
//  - platform/ and interfaces/ (tests folders apart) include no header of a component, public
//    ones included: they lie below the components;
//  - a component whose library is split into parts (a folder each in src/ and in tests/)
//    includes across parts only as the parts table allows: in feature-controls, common uses no
//    other part, dialogs and report use common, display uses common and dialogs, override uses
//    common and display. A file in src/ or tests/ outside every part folder may use them all.
// Folders that do not exist yet are checked by the same rules once they do.
#include <filesystem>
#include <string>
#include <vector>

namespace include_rules {

struct Finding {
  std::string file;  // relative to the root, with '/'
  int line = 0;      // from 1
  std::string message;
};

// Every finding under root, ordered by file and line. Folders that hold a CMakeCache.txt (build
// folders) and hidden folders are skipped.
std::vector<Finding> check(const std::filesystem::path& root);

}  // namespace include_rules
