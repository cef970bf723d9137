#pragma once
// Run-time look-up of the calling module's own resources (string table of language 1033,
// custom resources, bitmaps, icons, version information), compiled into the module from its
// resource script with lonplug_add_resources().
//
// The inline functions below resolve to the table of the module they are compiled into, so a
// shared library sees its own resources whatever else the process has loaded.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/object.h"
#include "res/table.h"

namespace res {

// VB's LoadResPicture formats.
enum PictureType : int { vbResBitmap = 0, vbResIcon = 1 };

// A bitmap or icon resource: the file's bytes as the script named them, with the size and
// colour depth read from its header. The window layer turns it into something it can draw.
class Picture : public com::Object {
public:
  enum class Format { Bmp, Ico };

  // The picture of a BMP or ICO file's bytes; null when the bytes are neither.
  static com::Ptr<Picture> fromBytes(std::vector<std::uint8_t> bytes);

  Picture(Format format, std::vector<std::uint8_t> bytes, int width, int height, int bitsPerPixel);
  ~Picture() override;

  Format format() const { return format_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  int width() const { return width_; }    // pixels
  int height() const { return height_; }  // pixels
  int bitsPerPixel() const { return bitsPerPixel_; }

private:
  Format format_;
  std::vector<std::uint8_t> bytes_;
  int width_;
  int height_;
  int bitsPerPixel_;
};

struct VersionInfo {
  std::array<std::uint16_t, 4> fileVersion{};     // major, minor, build, revision
  std::array<std::uint16_t, 4> productVersion{};  // likewise
  std::string CompanyName;
  std::string FileDescription;
  std::string ProductName;
  std::string Comments;
  std::string LegalCopyright;
  std::string LegalTrademarks;
  std::string InternalName;
  std::string OriginalFilename;

  std::uint16_t major() const { return fileVersion[0]; }
  std::uint16_t minor() const { return fileVersion[1]; }
  std::uint16_t build() const { return fileVersion[2]; }
  std::uint16_t revision() const { return fileVersion[3]; }
};

namespace detail {
std::optional<std::string> loadString(const Table& table, int id);
std::vector<int> stringIds(const Table& table);
std::optional<std::vector<std::uint8_t>> loadData(const Table& table, int id, std::string_view type);
com::Ptr<Picture> loadPicture(const Table& table, int id, int type);
std::optional<VersionInfo> loadVersion(const Table& table);
}  // namespace detail

// The string of that number; nullopt when the table has none (an empty string is not missing).
LP_RES_MODULE_LOCAL inline std::optional<std::string> LoadResString(int id) {
  return detail::loadString(detail::moduleTable(), id);
}

// The numbers of the string table, ascending.
LP_RES_MODULE_LOCAL inline std::vector<int> ResStringIds() {
  return detail::stringIds(detail::moduleTable());
}

// The bytes of custom resource `id` of that type (type names compare without regard to letter
// case); nullopt when missing, an empty vector for an empty resource.
LP_RES_MODULE_LOCAL inline std::optional<std::vector<std::uint8_t>> LoadResData(int id, std::string_view type) {
  return detail::loadData(detail::moduleTable(), id, type);
}

// The bitmap (or, with vbResIcon, the icon) of that number; null when missing.
LP_RES_MODULE_LOCAL inline com::Ptr<Picture> LoadResPicture(int id, int type = vbResBitmap) {
  return detail::loadPicture(detail::moduleTable(), id, type);
}

// The module's version information; nullopt when its script has none.
LP_RES_MODULE_LOCAL inline std::optional<VersionInfo> LoadResVersion() {
  return detail::loadVersion(detail::moduleTable());
}

}  // namespace res
