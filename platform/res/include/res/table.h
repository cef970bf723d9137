#pragma once
// The resource table of one module, as the resource compiler lays it out in the generated
// source. Only the compiler's output and the look-up functions use this layout.
#include <cstddef>
#include <cstdint>

// Resource look-up must bind to the calling module's own table and its own copies of the
// inline look-up functions, also when several modules are loaded into one process with
// RTLD_GLOBAL; hidden visibility keeps both out of the dynamic symbol table.
#define LP_RES_MODULE_LOCAL __attribute__((visibility("hidden")))

namespace res::detail {

struct StringEntry {
  std::uint16_t id;
  std::uint32_t size;
  const char* text;  // UTF-8, size bytes
};

struct DataEntry {
  const char* type;  // as the script names it; compared without regard to letter case
  std::uint16_t id;
  std::uint32_t size;
  const char* bytes;  // null when size is 0
};

enum : std::uint8_t { kindBitmap = 0, kindIcon = 1 };

struct PictureEntry {
  std::uint8_t kind;
  std::uint16_t id;
  std::uint32_t size;
  const char* bytes;  // the file's bytes, unchanged
};

struct VersionEntry {
  std::uint16_t fileVersion[4];
  std::uint16_t productVersion[4];
  const char* companyName;
  const char* fileDescription;
  const char* productName;
  const char* comments;
  const char* legalCopyright;
  const char* legalTrademarks;
  const char* internalName;
  const char* originalFilename;
};

// Strings are sorted by id; a list without entries is null.
struct Table {
  const StringEntry* strings;
  std::size_t stringCount;
  const DataEntry* data;
  std::size_t dataCount;
  const PictureEntry* pictures;
  std::size_t pictureCount;
  const VersionEntry* version;  // null when the script has no version block
};

// Defined in the module's generated resource source.
LP_RES_MODULE_LOCAL const Table& moduleTable();

}  // namespace res::detail
