// Key paths as the reg tool and the registry calls take them: a path the checks accept can be
// created and opened again; one they refuse never reaches the database.
#include <cstddef>
#include <cstdint>
#include <string>

#include "registry/registry.h"
#include "scratch_home.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  useScratchDataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  reg::HKEY hive = nullptr;
  std::string subKey;
  if (!reg::ParseKeyPath(path, hive, subKey)) return 0;
  if (reg::CheckSubKey(subKey) != reg::ERROR_SUCCESS || subKey.empty()) return 0;
  if (reg::WriteBatch({reg::BatchKey{hive, subKey, {}}}) != reg::ERROR_SUCCESS) __builtin_trap();
  reg::HKEY key = nullptr;
  if (reg::RegOpenKeyEx(hive, subKey.c_str(), 0, reg::KEY_READ, &key) != reg::ERROR_SUCCESS) __builtin_trap();
  reg::RegCloseKey(key);
  return 0;
}
