/*
 * Implements the run-time look-ups that the inline functions in res.h run against the calling
 * module's Table, and the Picture type they return. Each look-up first rejects numbers outside 0
 * to 65535. Strings are found by binary search over the id-sorted array. Custom data and pictures
 * are found by a linear scan that matches the id and the type name (ignoring case) or the kind. A
 * picture's stored bytes are copied and rebuilt through Picture::fromBytes, which reads the header
 * with image::read. Version data is copied into an owned VersionInfo.
 */
#include "res/res.h"

#include <algorithm>

#include "com/text.h"
#include "image.h"

namespace res {

namespace {

// With n of 0 this returns before touching p, so the null pointer a DataEntry holds for an empty
// resource is never read.
std::vector<std::uint8_t> bytesOf(const char* p, std::size_t n) {
  if (n == 0) return {};
  auto* b = reinterpret_cast<const std::uint8_t*>(p);
  return std::vector<std::uint8_t>(b, b + n);
}

// Resource numbers are 16-bit; anything else names no resource.
bool validId(int id) { return id >= 0 && id <= 0xFFFF; }

}  // namespace

Picture::Picture(Format format, std::vector<std::uint8_t> bytes, int width, int height, int bitsPerPixel)
    : format_(format), bytes_(std::move(bytes)), width_(width), height_(height), bitsPerPixel_(bitsPerPixel) {}

Picture::~Picture() = default;

// The format comes from the bytes, not from the kind asked for: image::read picks BMP on the "BM"
// magic and otherwise tries ICO. That is why an icon entry holding a .bmp file comes back as
// Format::Bmp.
com::Ptr<Picture> Picture::fromBytes(std::vector<std::uint8_t> bytes) {
  auto info = image::read(bytes.data(), bytes.size());
  if (!info) return nullptr;
  auto format = info->format == image::Format::Bmp ? Format::Bmp : Format::Ico;
  return com::make<Picture>(format, std::move(bytes), info->width, info->height, info->bitsPerPixel);
}

namespace detail {

std::optional<std::string> loadString(const Table& table, int id) {
  // The count check keeps a table without strings, whose pointer is null, out of the pointer
  // arithmetic below.
  if (!validId(id) || table.stringCount == 0) return std::nullopt;
  const StringEntry* end = table.strings + table.stringCount;
  // This relies on the Table rule that strings are sorted by id. For example, with ids {0, 1002,
  // 1022}, id 1003 lands on 1022, and the check below turns that into nullopt.
  const StringEntry* it = std::lower_bound(table.strings, end, id,
                                           [](const StringEntry& e, int v) { return e.id < v; });
  if (it == end || it->id != id) return std::nullopt;
  // The explicit size makes a zero-size entry come back as "" rather than as missing.
  return std::string(it->text, it->size);
}

std::vector<int> stringIds(const Table& table) {
  std::vector<int> ids;
  ids.reserve(table.stringCount);
  for (std::size_t i = 0; i < table.stringCount; ++i) ids.push_back(table.strings[i].id);
  return ids;
}

std::optional<std::vector<std::uint8_t>> loadData(const Table& table, int id, std::string_view type) {
  if (!validId(id)) return std::nullopt;
  for (std::size_t i = 0; i < table.dataCount; ++i) {
    const DataEntry& e = table.data[i];
    if (e.id == id && com::iequals(e.type, type)) return bytesOf(e.bytes, e.size);
  }
  return std::nullopt;
}

com::Ptr<Picture> loadPicture(const Table& table, int id, int type) {
  if (!validId(id)) return nullptr;
  // Any type other than the two VB constants maps to 0xFF, which equals neither kind, so a type of
  // 7 finds nothing.
  const std::uint8_t kind = type == vbResIcon ? kindIcon : type == vbResBitmap ? kindBitmap : 0xFF;
  for (std::size_t i = 0; i < table.pictureCount; ++i) {
    const PictureEntry& e = table.pictures[i];
    // The first entry with that id and kind wins. The result is still null when its bytes fail the
    // header check.
    if (e.id == id && e.kind == kind) return Picture::fromBytes(bytesOf(e.bytes, e.size));
  }
  return nullptr;
}

std::optional<VersionInfo> loadVersion(const Table& table) {
  if (!table.version) return std::nullopt;
  const VersionEntry& v = *table.version;
  VersionInfo info;
  std::copy(std::begin(v.fileVersion), std::end(v.fileVersion), info.fileVersion.begin());
  std::copy(std::begin(v.productVersion), std::end(v.productVersion), info.productVersion.begin());
  info.CompanyName = v.companyName;
  info.FileDescription = v.fileDescription;
  info.ProductName = v.productName;
  info.Comments = v.comments;
  info.LegalCopyright = v.legalCopyright;
  info.LegalTrademarks = v.legalTrademarks;
  info.InternalName = v.internalName;
  info.OriginalFilename = v.originalFilename;
  return info;
}

}  // namespace detail
}  // namespace res
