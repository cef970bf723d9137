#pragma once
// Reads the size and colour depth from the header of a BMP or ICO file. Shared by the resource
// compiler (which refuses files it cannot read) and the run-time library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace res::image {

enum class Format { Bmp, Ico };

struct Info {
  Format format;
  int width;
  int height;
  int bitsPerPixel;
};

inline std::uint32_t u16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline std::uint32_t u32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

inline bool validDepth(std::uint32_t bpp) {
  return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// A BMP file: file header, then a core (12 bytes) or info (40 bytes and more) header.
// Top-down bitmaps have a negative height; the height given is its size.
inline std::optional<Info> readBmp(const std::uint8_t* p, std::size_t n, std::string* why = nullptr) {
  auto fail = [&](const char* text) -> std::optional<Info> {
    if (why) *why = text;
    return std::nullopt;
  };
  if (n < 26 || p[0] != 'B' || p[1] != 'M') return fail("not a BMP file (no \"BM\" header)");
  const std::uint32_t headerSize = u32(p + 14);
  const std::uint32_t pixelOffset = u32(p + 10);
  Info info{Format::Bmp, 0, 0, 0};
  std::uint32_t planes;
  if (headerSize == 12) {
    info.width = int(u16(p + 18));
    info.height = int(u16(p + 20));
    planes = u16(p + 22);
    info.bitsPerPixel = int(u16(p + 24));
  } else if (headerSize >= 40 && n >= 14 + 40) {
    info.width = std::int32_t(u32(p + 18));
    info.height = std::abs(std::int32_t(u32(p + 22)));
    planes = u16(p + 26);
    info.bitsPerPixel = int(u16(p + 28));
  } else {
    return fail("BMP header is cut short or of an unknown kind");
  }
  if (planes != 1 || !validDepth(info.bitsPerPixel)) return fail("BMP header gives no valid colour depth");
  if (info.width <= 0 || info.height <= 0) return fail("BMP header gives no valid size");
  if (pixelOffset < 14 + headerSize || pixelOffset > n) return fail("BMP pixel data lies outside the file");
  return info;
}

// An ICO file: directory header and entries; size and depth are those of the first image.
inline std::optional<Info> readIco(const std::uint8_t* p, std::size_t n, std::string* why = nullptr) {
  auto fail = [&](const char* text) -> std::optional<Info> {
    if (why) *why = text;
    return std::nullopt;
  };
  if (n < 6 || u16(p) != 0 || u16(p + 2) != 1) return fail("not an ICO file");
  const std::uint32_t count = u16(p + 4);
  if (count == 0 || n < 6 + 16 * std::size_t(count)) return fail("ICO directory is empty or cut short");
  const std::uint8_t* e = p + 6;
  const std::uint32_t size = u32(e + 8), offset = u32(e + 12);
  if (offset > n || size > n - offset) return fail("ICO image lies outside the file");
  return Info{Format::Ico, e[0] ? e[0] : 256, e[1] ? e[1] : 256, int(u16(e + 6))};
}

inline std::optional<Info> read(const std::uint8_t* p, std::size_t n, std::string* why = nullptr) {
  if (n >= 2 && p[0] == 'B' && p[1] == 'M') return readBmp(p, n, why);
  return readIco(p, n, why);
}

}  // namespace res::image
