// regsvr: registers or unregisters the classes of component libraries, like its Windows
// namesake.
//
//   regsvr [-u] [-s] <library>...
//
// -u (or /u) calls DllUnregisterServer instead of DllRegisterServer; -s (or /s) prints nothing
// on success. The libraries are taken in order in one process, which loads what they share once;
// the first that fails ends the run. A missing file, a library that cannot be loaded or lacks
// the entry point, and a failed registration are reported on standard error with exit code 1
// (usage errors: 2).
#include <iostream>
#include <string>
#include <vector>

#include "com/classes.h"
#include "files/files.h"

namespace {

void usage(std::ostream& out) { out << "usage: regsvr [-u] [-s] <library>...\n"; }

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  bool silent = false;
  std::vector<std::string> libraries;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-u" || a == "/u" || a == "-U" || a == "/U") {
      unregister = true;
    } else if (a == "-s" || a == "/s" || a == "-S" || a == "/S") {
      silent = true;
    } else if (a == "-h" || a == "--help" || a == "/?") {
      usage(std::cout);
      return 0;
    } else if (!(a.size() > 1 && a[0] == '-')) {
      libraries.push_back(a);
    } else {
      std::cerr << "regsvr: unexpected argument \"" << files::Echo(a) << "\"\n";
      usage(std::cerr);
      return 2;
    }
  }
  if (libraries.empty()) {
    usage(std::cerr);
    return 2;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  for (const auto& library : libraries) {
    try {
      com::registerServer(library, unregister);
    } catch (const com::Error& e) {
      std::cerr << "regsvr: " << e.description() << "\n";
      return 1;
    }
    if (!silent) std::cout << entry << " in " << files::Echo(library) << " succeeded.\n";
  }
  return 0;
}
