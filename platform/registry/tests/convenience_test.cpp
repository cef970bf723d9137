/*
 * Checks the path-based helpers that sit on top of the key calls. They read and write strings and
 * DWORDs by a full path with a hive prefix, delete a whole key tree, and throw Error for an
 * unknown hive, a bare hive given to a tree delete, or an empty path level. A missing key, a
 * missing value, or a value of another type all read as an empty optional rather than an error.
 */
#include <gtest/gtest.h>

#include "registry/registry.h"

using namespace reg;

namespace {

TEST(RegistryConvenience, StringAndDwordValuesOfAKeyPath) {
  EXPECT_EQ(ReadString("HKCU\\Software\\App\\Section", "Name"), std::nullopt);
  WriteString("HKCU\\Software\\App\\Section", "Name", "Value");
  // Writes the default value, the one with the empty name, as an empty string, so the one-argument
  // read further down finds an empty string and not nothing.
  WriteString("HKCU\\Software\\App\\Section", "", "");
  WriteDword("HKCU\\Software\\App\\Section", "Count", 42);
  // The path and the value name are given in lower case, yet they find the same data: key and
  // value names compare without regard to case.
  EXPECT_EQ(ReadString("hkey_current_user\\software\\app\\section", "name"), "Value");
  EXPECT_EQ(ReadString("HKCU\\Software\\App\\Section"), "") << "an empty value reads as empty, not missing";
  EXPECT_EQ(ReadDword("HKCU\\Software\\App\\Section", "Count"), 42u);
  // Another type reads as missing.
  EXPECT_EQ(ReadString("HKCU\\Software\\App\\Section", "Count"), std::nullopt);
  EXPECT_EQ(ReadDword("HKCU\\Software\\App\\Section", "Name"), std::nullopt);
  EXPECT_EQ(ReadString("HKCU\\Software\\App\\Missing", "Name"), std::nullopt);
}

TEST(RegistryConvenience, TextIsCutAtItsFirstNull) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Nul", 0, nullptr, 0, 0, nullptr, &k, nullptr), ERROR_SUCCESS);
  // sizeof data is 6, the five characters plus the literal's closing null, so the stored REG_SZ
  // bytes carry a null in the middle and the read stops at the first one.
  const char data[] = "ab\0cd";
  ASSERT_EQ(RegSetValueEx(k, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof data), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(ReadString("HKCU\\Software\\Nul", "v"), "ab");
}

TEST(RegistryConvenience, DeleteKeyTreeAndBadPaths) {
  WriteString("HKLM\\SOFTWARE\\T\\A\\B", "x", "1");
  EXPECT_TRUE(DeleteKeyTree("HKLM\\SOFTWARE\\T"));
  // A second delete of a tree that is already gone returns false rather than throwing.
  EXPECT_FALSE(DeleteKeyTree("HKLM\\SOFTWARE\\T"));
  EXPECT_FALSE(KeyExists("HKLM\\SOFTWARE\\T\\A"));
  EXPECT_THROW(WriteString("HKXX\\Software", "a", "b"), Error);
  // A hive on its own cannot be deleted as a tree, so this call throws.
  EXPECT_THROW(DeleteKeyTree("HKCU"), Error);
  try {
    WriteString("HKCU\\A\\\\B", "a", "b");
    FAIL() << "an empty level is refused";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), ERROR_BAD_PATHNAME);
  }
}

}  // namespace
