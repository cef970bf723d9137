// Files given to `reg import`: the parser either refuses a file with the line at fault, or
// everything it accepts is written in one batch.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "regfile.h"
#include "scratch_home.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  useScratchDataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto keys = regfile::ParseImport(std::string_view(reinterpret_cast<const char*>(data), size));
    if (reg::WriteBatch(keys) != reg::ERROR_SUCCESS) __builtin_trap();
  } catch (const regfile::ParseError&) {
  }
  return 0;
}
