#pragma once
// The resource look-ups a caller lends the device model: value-text lists and the texts they
// name live in the calling library's resources, not in the model's own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx740lib {

struct ResourceLookups {
  // Bytes of a custom resource of that number and type; nullopt when missing.
  std::function<std::optional<std::vector<std::uint8_t>>(int id, std::string_view type)> data;
  // The string of that number; nullopt when missing.
  std::function<std::optional<std::string>(int id)> text;

  bool empty() const { return !data && !text; }
};

}  // namespace qx740lib
