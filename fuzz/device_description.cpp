// Device descriptions as netdb reads them from a file: a bad line is an error naming the line,
// never a crash or an unchecked number.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "com/error.h"
#include "lns/builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)lns::parseDevice(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const com::Error&) {
  }
  return 0;
}
