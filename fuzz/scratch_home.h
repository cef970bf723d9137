#pragma once
// A data folder of the fuzz run's own, so that targets that write never touch the user's.
#include <cstdlib>
#include <string>

inline void useScratchDataFolder() {
  char dir[] = "/tmp/lonplug-fuzz.XXXXXX";
  if (const char* made = mkdtemp(dir)) setenv("LONPLUG_HOME", made, 1);
}
