#pragma once
// VB colours (OLE_COLOR), without Qt: red + green * 256 + blue * 65536, or a system colour
// 0x800000nn. Grid cells keep them as the signed 32-bit numbers VB hands over.
#include <cstdint>

namespace ui {

using OleColor = std::uint32_t;
constexpr OleColor RGB(int r, int g, int b) {
  return static_cast<OleColor>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr OleColor vbWindowBackground = 0x80000005;
constexpr OleColor vbWindowText = 0x80000008;
constexpr OleColor vbButtonFace = 0x8000000F;
constexpr OleColor vbGrayText = 0x80000011;
constexpr OleColor vbButtonText = 0x80000012;

}  // namespace ui
