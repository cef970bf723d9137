#pragma once
// One record of the command resource ("CMDDATA" 1000): eight signed 16-bit little-endian words.
#include <cstddef>
#include <cstdint>

namespace LNS_CEA_QX740r03_PI {

struct CommandRecord {
  static constexpr std::size_t kSize = 16;

  std::int16_t CommandID = 0;
  std::int16_t ProgIdTextId = 0;
  std::int16_t MenuTextId = 0;
  std::int16_t NameTextId = 0;
  std::int16_t PromptTextId = 0;
  std::int16_t ToolTipTextId = 0;
  std::int16_t BitmapId = 0;
  std::int16_t Reserved = 0;

  // The record at p (kSize bytes).
  static CommandRecord fromBytes(const std::uint8_t* p) {
    auto word = [p](int i) { return static_cast<std::int16_t>(p[2 * i] | (p[2 * i + 1] << 8)); };
    return {word(0), word(1), word(2), word(3), word(4), word(5), word(6), word(7)};
  }
};

}  // namespace LNS_CEA_QX740r03_PI
