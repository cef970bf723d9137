#pragma once
// Every benchmark program runs in a data folder of its own, never the user's.
#include <functional>

namespace bench {

// Makes a temporary LONPLUG_HOME, runs setup and then the benchmarks, removes the folder.
// Answers the program's exit code (1 when setup failed).
int runInTemporaryHome(int argc, char** argv, const char* program, const std::function<void()>& setup,
                       const std::function<void()>& teardown = {});

}  // namespace bench
