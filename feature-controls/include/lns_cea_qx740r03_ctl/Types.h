#pragma once
// Types the library's components share: point kinds and the word that names a point in the
// override dialog's list.
#include <cstdint>

#include "qx740lib/ReportItemType.h"

namespace LNS_CEA_QX740r03_CTL {

// Point kinds of display lines, override entries and report rows: the device model's.
using qx740lib::ReportItemType;
using enum qx740lib::ReportItemType;

// The point selection word: the kind in the high 16 bits, the grid row (fixed rows counted)
// in the low 16 bits.
constexpr std::int32_t PointSelection(std::int32_t kind, std::int32_t row) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(kind) * 65536u) | (row & 65535);
}
// The kind: the word with its low half cleared, divided by 65536 (a signed division, as the
// word is signed).
constexpr std::int32_t SelectionKind(std::int32_t word) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(word) & 0xFFFF0000u) / 65536;
}
constexpr std::int32_t SelectionRow(std::int32_t word) { return word & 65535; }

}  // namespace LNS_CEA_QX740r03_CTL
