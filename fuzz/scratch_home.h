#pragma once
// A data folder of the fuzz run's own, so that targets that write never touch the user's; it is
// removed when the run ends.
#include <cstdlib>
#include <filesystem>
#include <string>

inline void useScratchDataFolder() {
  static std::string folder;
  char dir[] = "/tmp/lonplug-fuzz.XXXXXX";
  if (const char* made = mkdtemp(dir)) {
    folder = made;
    setenv("LONPLUG_HOME", made, 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
  }
}
