// Look-up of the resources compiled from test.resources, and of two modules loaded together.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "res/res.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a fixture from the RES_FIXTURES folder as raw bytes; a file that cannot be opened gives an
// empty vector.
Bytes fileBytes(const std::string& name) {
  std::ifstream in(std::string(RES_FIXTURES) + "/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ResString, TextsComeOutAsWritten) {
  // The cases cover a single space, an empty text, multibyte UTF-8, a real newline, and a
  // backslash-n kept as two characters. They also cover escaped quotes and tabs, the lowest and
  // highest resource numbers, and a string from a second table.
  const std::pair<int, const char*> cases[] = {
      {0, "zero"},
      {1002, "LNS_CEA_QX740r03_CTL.DisplayQX"},
      {1022, " "},
      {1030, ""},
      {1209, "\xC2\xB0" "C"},
      {2747, "Run Hours\nStarts"},
      {5049, "Error: %0\\nDescr: %s\\n"},
      {5100, "say \"hi\"\ttab\there"},
      {65535, "last"},
      {3000, "nviCount01"},  // from the second table
  };
  for (const auto& [id, text] : cases) {
    auto s = res::LoadResString(id);
    ASSERT_TRUE(s.has_value()) << id;
    EXPECT_EQ(*s, text) << id;
  }
}

TEST(ResString, MissingIsNotEmpty) {
  // 1030 exists with empty text. The loop's ids are either absent from the script or outside 0 to
  // 65535, so validId refuses them before any search.
  EXPECT_EQ(res::LoadResString(1030), std::optional<std::string>(""));
  for (int id : {1, 1003, 9999, -3, 65536, 70000}) EXPECT_FALSE(res::LoadResString(id).has_value()) << id;
}

TEST(ResString, ListsIdsAscending) {
  // 3000 comes from the second table yet sits in order among the others, so the ids are ascending
  // across both tables.
  EXPECT_EQ(res::ResStringIds(), (std::vector<int>{0, 1002, 1022, 1030, 1209, 2747, 3000, 5049, 5100, 65535}));
}

TEST(ResData, BytesAreLaidOutAsInTheScript) {
  // Words are little-endian, negative words two's complement, records back to back.
  const Bytes cmd = {1, 0, 0xEA, 3, 0xEB, 3, 0xEC, 3, 0xED, 3, 0xEE, 3, 0xEF, 3, 0, 0,  //
                     0, 0, 0,    0, 0,    0, 0,    0, 0,    0, 0,    0, 0,    0, 0, 0,  //
                     6, 0, 0x1C, 4, 0x1D, 4, 0x1E, 4, 0x1F, 4, 0x20, 4, 0x21, 4, 0, 0};
  // The expected vectors must match the data blocks in test.resources byte for byte, so a change
  // to either side needs the other.
  EXPECT_EQ(res::LoadResData(1000, "CMDDATA"), cmd);
  EXPECT_EQ(res::LoadResData(1222, "VALDESCRLIST"),
            (Bytes{0xFE, 0xFF, 0x20, 0x05, 0x01, 0xC0, 0xFF, 0xFF, 0x00, 0x80}));
  EXPECT_EQ(res::LoadResData(7, "Mixed"), (Bytes{1, 0xFF, 0xFF, 0x80, 'A', 0xC2, 0xB0, 'b', 0x34, 0x12}));
}

// Type names match ignoring case. An existing empty resource gives an empty vector. A different
// number, a different type, a longer type name or a negative number give nullopt.
TEST(ResData, TypeIgnoresCaseAndMissingDiffersFromEmpty) {
  EXPECT_TRUE(res::LoadResData(1000, "cmddata").has_value());
  EXPECT_TRUE(res::LoadResData(7, "MIXED").has_value());
  EXPECT_EQ(res::LoadResData(8, "EMPTY"), Bytes{});
  EXPECT_FALSE(res::LoadResData(1001, "CMDDATA").has_value());
  EXPECT_FALSE(res::LoadResData(1000, "VALDESCRLIST").has_value());
  EXPECT_FALSE(res::LoadResData(1000, "CMDDATA2").has_value());
  EXPECT_FALSE(res::LoadResData(-1000, "CMDDATA").has_value());
}

// Each picture's bytes must equal the fixture file unchanged, and the size and depth must come
// from its header. The last row asks for 1007 as an icon and gets Format::Bmp, because the format
// follows the bytes.
TEST(ResPicture, KeepsFileBytesAndReadsHeader) {
  struct Case {
    int id;
    int type;
    const char* file;
    res::Picture::Format format;
    int width, height, bpp;
  } cases[] = {
      {1007, res::vbResBitmap, "cmd1.bmp", res::Picture::Format::Bmp, 16, 15, 8},
      {1008, res::vbResBitmap, "wide.bmp", res::Picture::Format::Bmp, 40, 20, 24},
      {101, res::vbResIcon, "app.ico", res::Picture::Format::Ico, 16, 16, 32},
      {1007, res::vbResIcon, "cmd1.bmp", res::Picture::Format::Bmp, 16, 15, 8},
  };
  for (const auto& c : cases) {
    auto p = res::LoadResPicture(c.id, c.type);
    ASSERT_TRUE(p) << c.id;
    EXPECT_EQ(p->bytes(), fileBytes(c.file)) << c.id;
    EXPECT_EQ(p->format(), c.format) << c.id;
    EXPECT_EQ(p->width(), c.width) << c.id;
    EXPECT_EQ(p->height(), c.height) << c.id;
    EXPECT_EQ(p->bitsPerPixel(), c.bpp) << c.id;
  }
  // The default type is vbResBitmap. 101 exists only as an icon and 1008 only as a bitmap, 0 has
  // no picture, and 7 is neither picture type.
  EXPECT_TRUE(res::LoadResPicture(1007));  // a bitmap unless asked otherwise
  EXPECT_FALSE(res::LoadResPicture(101));  // icon 101 is no bitmap
  EXPECT_FALSE(res::LoadResPicture(1008, res::vbResIcon));
  EXPECT_FALSE(res::LoadResPicture(0));
  EXPECT_FALSE(res::LoadResPicture(1007, 7));
}

// Each case breaks one check of readBmp or readIco. The empty vector goes to readIco and fails its
// six-byte minimum. The 20 bytes fall under readBmp's 26. Byte 28 is the low byte of the depth in
// an info header, and bytes 18 and 19 are the low bytes of the width. Setting bytes 10 and 11
// pushes the pixel offset past the end. The last bytes give reserved 0, type 1 and a count of 0.
TEST(ResPicture, RefusesBytesThatAreNoPicture) {
  Bytes bmp = fileBytes("cmd1.bmp");
  auto broken = [&](auto change) {
    Bytes b = bmp;
    change(b);
    return b;
  };
  const Bytes cases[] = {
      {},
      Bytes(bmp.begin(), bmp.begin() + 20),                 // cut inside the header
      broken([](Bytes& b) { b[0] = 'X'; }),                 // no magic
      broken([](Bytes& b) { b[28] = 0; }),                  // no colour depth
      broken([](Bytes& b) { b[18] = b[19] = 0; }),          // width 0
      broken([](Bytes& b) { b[10] = 0xFF; b[11] = 0xFF; }),  // pixels beyond the end
      {0, 0, 1, 0, 0, 0},                                   // icon without images
  };
  for (const auto& b : cases) EXPECT_FALSE(res::Picture::fromBytes(b)) << b.size();
  EXPECT_TRUE(res::Picture::fromBytes(bmp));
}

// Product revision 65535 checks the full 16-bit range. Fields the script leaves empty come back as
// "".
TEST(ResVersion, FieldsAndNumbers) {
  auto v = res::LoadResVersion();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major(), 2);
  EXPECT_EQ(v->minor(), 1);
  EXPECT_EQ(v->build(), 0);
  EXPECT_EQ(v->revision(), 0);
  EXPECT_EQ(v->productVersion, (std::array<std::uint16_t, 4>{2, 1, 3, 65535}));
  EXPECT_EQ(v->CompanyName, "Lonplug Test Company");
  EXPECT_EQ(v->FileDescription, "Device Plug-in for Sentor QX740/741 Devices (Rev 2.xx)");
  EXPECT_EQ(v->ProductName, "Resource Tests");
  EXPECT_EQ(v->Comments, "T\xC3\xA9st");
  EXPECT_EQ(v->LegalCopyright, "Copyright \xC2\xA9");
  EXPECT_EQ(v->LegalTrademarks, "");
  EXPECT_EQ(v->InternalName, "");
}

// Each module sees its own resources, though both export the same look-up symbols and are
// loaded into the global scope.
TEST(ResModules, EachModuleSeesItsOwn) {
  // RTLD_GLOBAL puts both modules' exported symbols in one scope. Only the hidden visibility of
  // the look-up functions and moduleTable keeps each module bound to its own table.
  void* a = dlopen(RES_MODULE_A, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_TRUE(a) << dlerror();
  void* b = dlopen(RES_MODULE_B, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_TRUE(b) << dlerror();

  using StringFn = std::optional<std::string> (*)(int);
  using DataFn = std::optional<Bytes> (*)(int, const char*);
  using VersionFn = std::optional<res::VersionInfo> (*)();
  // Per module, the text expected for string 1, whether string 2 exists, data 1000, the major
  // version and the product name.
  struct Module {
    void* handle;
    const char* text;
    bool hasTwo;
    Bytes data;
    int major;
    const char* product;
  } modules[] = {
      {a, "module A", true, {0xAA, 0xAA}, 1, "A"},
      {b, "module B", false, {0xBB, 0xBB, 0xBB, 0xBB}, 7, "B"},
  };
  for (const auto& m : modules) {
    auto str = reinterpret_cast<StringFn>(dlsym(m.handle, "moduleString"));
    auto data = reinterpret_cast<DataFn>(dlsym(m.handle, "moduleData"));
    auto version = reinterpret_cast<VersionFn>(dlsym(m.handle, "moduleVersion"));
    ASSERT_TRUE(str && data && version);
    EXPECT_EQ(str(1), std::optional<std::string>(m.text));
    EXPECT_EQ(str(2).has_value(), m.hasTwo) << m.text;
    // 1002 is in the test program's own table, so a module that finds nothing there shows it does
    // not fall back to the program's resources.
    EXPECT_FALSE(str(1002).has_value()) << m.text;  // the test program's string
    EXPECT_EQ(data(1000, "CMDDATA"), m.data);
    auto v = version();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->major(), m.major);
    EXPECT_EQ(v->ProductName, m.product);
  }
  // And the program still sees its own.
  EXPECT_FALSE(res::LoadResString(1).has_value());
  EXPECT_EQ(res::LoadResVersion()->ProductName, "Resource Tests");
  dlclose(b);
  dlclose(a);
}

}  // namespace
