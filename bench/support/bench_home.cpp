/*
 * Gives each benchmark program a throwaway data folder. runInTemporaryHome creates the folder with
 * mkdtemp, exports it as LONPLUG_HOME, runs setup, the benchmarks and teardown, and then deletes
 * it. rerunInPrivateBus replaces the process with dbus-run-session running this same executable.
 */
#include "bench_home.h"

#include <benchmark/benchmark.h>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

int runInTemporaryHome(int argc, char** argv, const char* program, const std::function<void()>& setup,
                       const std::function<void()>& teardown) {
  // mkdtemp replaces the XXXXXX in place, so the string's own buffer must be writable and keep
  // that suffix.
  std::string folder = (std::filesystem::temp_directory_path() / "lonplug-bench.XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::cerr << program << ": cannot make a temporary folder\n";
    return 1;
  }
  setenv("LONPLUG_HOME", folder.c_str(), 1);
  int rc = 0;
  try {
    if (setup) setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } catch (const std::exception& e) {
    std::cerr << program << ": " << e.what() << "\n";
    rc = 1;
  }
  // Teardown runs even after setup or a benchmark threw. Errors from removing the folder are
  // ignored through ec.
  if (teardown) teardown();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return rc;
}

int rerunInPrivateBus(int argc, char** argv, const char* program, const std::string& data) {
  std::vector<char*> args = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  args.push_back(self.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  // execv returns only when it failed, so the lines below run only in that case.
  execv("/usr/bin/dbus-run-session", args.data());
  std::cerr << program << ": cannot run /usr/bin/dbus-run-session\n";
  std::filesystem::remove_all(data);
  return 1;
}

}  // namespace bench
