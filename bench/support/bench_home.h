#pragma once
// Every benchmark program runs in a data folder of its own, never the user's.
#include <functional>
#include <string>

namespace bench {

// Makes a temporary LONPLUG_HOME, runs setup and then the benchmarks, removes the folder.
// Answers the program's exit code (1 when setup failed).
int runInTemporaryHome(int argc, char** argv, const char* program, const std::function<void()>& setup,
                       const std::function<void()>& teardown = {});

// Runs this program again inside a private session bus (dbus-run-session) with its arguments;
// answers only when that cannot start, with 1, after removing the folder `data`.
int rerunInPrivateBus(int argc, char** argv, const char* program, const std::string& data);

}  // namespace bench
