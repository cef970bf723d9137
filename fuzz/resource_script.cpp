// Resource scripts as the build compiles them: a bad script is an error with its line, never a
// crash. Pictures are looked up in the seed folder of this target.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)res::compiler::Compile(std::string(reinterpret_cast<const char*>(data), size), LONPLUG_FUZZ_PICTURES,
                                 "fuzz.resources");
  } catch (const res::compiler::CompileError&) {
  }
  return 0;
}
