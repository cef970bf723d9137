#include "bench_home.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

namespace bench {

int runInTemporaryHome(int argc, char** argv, const char* program, const std::function<void()>& setup,
                       const std::function<void()>& teardown) {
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
  if (teardown) teardown();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return rc;
}

}  // namespace bench
