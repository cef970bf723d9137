// The registry access class over the registry stand-in.
#include "registry/registry.h"

#include <gtest/gtest.h>

#include "KR220r2_Defs.h"
#include "com/scoped_seam.h"
#include "plugin_program/CRegistry.h"

namespace pp = plugin_program;
using pp::CRegistry;

namespace {

// Each test gets a fresh CRegistry with the air-handler profile installed through the seam. The
// seam is declared before r, so it is constructed first and destroyed last, and r is built and
// torn down while that profile is in place.
class Registry : public ::testing::Test {
protected:
  // A machine-hive path with no hive prefix: the machine-setting methods take paths relative to
  // that hive, while direct reg:: calls below add "HKLM\\" themselves.
  static constexpr const char* kRoot = "SOFTWARE\\LonplugTest";
  std::string get(std::string section, std::string key) { return r.get_MachineSetting(section, key); }
  void put(std::string section, std::string key, std::string value) { r.put_MachineSetting(section, key, value); }
  com::ScopedSeam<const pp::DeviceProfile*> profile{pp::SetProfile, &KR220r2_Defs::Profile()};
  CRegistry r;
};

// Only string values come back as text. Value names match without regard to case, and the empty
// name reads the key's default. A DWORD, a missing value and a missing key all give "", and none
// of these misses sets LastError.
TEST_F(Registry, MachineSettingReadsTextOnly) {
  put(kRoot, "Name", "value");
  put(kRoot, "", "default");
  put(kRoot, "Empty", "");
  // Written straight through reg:: as a DWORD, so the read below meets a value that is not a
  // string.
  reg::WriteDword(std::string("HKLM\\") + kRoot, "Number", 7);
  EXPECT_EQ(get(kRoot, "Name"), "value");
  EXPECT_EQ(get(kRoot, "name"), "value");
  EXPECT_EQ(get(kRoot, ""), "default");
  EXPECT_EQ(get(kRoot, "Number"), "");
  EXPECT_EQ(get(kRoot, "Missing"), "");
  EXPECT_EQ(get("SOFTWARE\\Nowhere", "Name"), "");
  // An empty text is a REG_SZ of its own, not a missing value.
  EXPECT_EQ(reg::ReadString(std::string("HKLM\\") + kRoot, "Empty"), std::optional<std::string>(""));
  // This equals the missing-value result, so get alone cannot tell the two apart; only the raw
  // read above shows the value exists.
  EXPECT_EQ(get(kRoot, "Empty"), "");
  EXPECT_EQ(r.LastError(), 0);
}

// A failed write records a code in LastError instead of throwing, and the next successful write
// resets it to 0.
TEST_F(Registry, FailedWriteRecordsTheErrorAndReturns) {
  // The doubled backslash makes an empty path level, which the write rejects.
  put("SOFTWARE\\\\Bad", "Name", "value");  // an empty level
  // The literal is cast because LastError is compared as std::int32_t.
  EXPECT_EQ(r.LastError(), static_cast<std::int32_t>(0x80040201));
  put(kRoot, "Name", "value");
  EXPECT_EQ(r.LastError(), 0);
}

// App settings go to the per-user hive under a key named for the plug-in, and get_AppSetting reads
// them back from there; the same path under the machine hive stays empty.
TEST_F(Registry, AppSettingLivesUnderThePlugInsUserKey) {
  std::string section = "Window", key = "Left", value = "120";
  r.put_AppSetting(section, key, value);
  EXPECT_EQ(reg::ReadString("HKCU\\SOFTWARE\\LonWorks\\LCA\\Applets\\Halvor Sentor KR220r2\\Window", "Left"),
            std::optional<std::string>("120"));
  EXPECT_EQ(r.get_AppSetting(section, key), "120");
  EXPECT_EQ(get("SOFTWARE\\LonWorks\\LCA\\Applets\\Halvor Sentor KR220r2\\Window", "Left"), "")
      << "not the machine hive";
}

// Text is converted through the ANSI code page on the way in and out: "é" survives the round trip,
// while a character the code page lacks comes back as "?".
TEST_F(Registry, TextsPassTheAnsiCodePage) {
  put(kRoot, "Text", "caf\xC3\xA9 \xE4\xB8\xAD");  // "café 中": the last has no ANSI code
  EXPECT_EQ(get(kRoot, "Text"), "caf\xC3\xA9 ?");
}

// DeleteMachineKey removes a key with its whole subtree. It returns false once the key is gone,
// refuses the hive root, and leaves sibling values such as Keep alone.
TEST_F(Registry, DeleteMachineKeyRemovesTheTree) {
  put(std::string(kRoot) + "\\Plug\\A\\One", "x", "1");
  put(std::string(kRoot) + "\\Plug\\A\\Two", "x", "2");
  put(std::string(kRoot) + "\\Plug\\B", "x", "3");
  put(kRoot, "Keep", "yes");
  std::string plug = std::string(kRoot) + "\\Plug";
  EXPECT_TRUE(r.DeleteMachineKey(plug));
  EXPECT_FALSE(reg::KeyExists(std::string("HKLM\\") + plug));
  EXPECT_EQ(get(kRoot, "Keep"), "yes");
  EXPECT_FALSE(r.DeleteMachineKey(plug));
  for (std::string hive : {"", "\\"}) EXPECT_FALSE(r.DeleteMachineKey(hive)) << "never the hive itself";
  EXPECT_EQ(get(kRoot, "Keep"), "yes");
}

// FindFirstMachineKey starts an enumeration whose cursor lives inside r, and GetNextMachineKey
// continues it. Names come back in case-insensitive order (alpha, Beta, Gamma) regardless of
// creation order, and once exhausted every call returns "".
TEST_F(Registry, EnumeratesSubkeysThenEmptyForGood) {
  for (const char* name : {"Beta", "alpha", "Gamma"}) put(std::string(kRoot) + "\\List\\" + name, "x", "1");
  std::string list = std::string(kRoot) + "\\List";
  EXPECT_EQ(r.FindFirstMachineKey(list), "alpha");
  EXPECT_EQ(r.GetNextMachineKey(), "Beta");
  EXPECT_EQ(r.GetNextMachineKey(), "Gamma");
  EXPECT_EQ(r.GetNextMachineKey(), "");
  EXPECT_EQ(r.GetNextMachineKey(), "");
  EXPECT_EQ(r.FindFirstMachineKey(list), "alpha") << "a new enumeration starts over";
  std::string missing = "SOFTWARE\\Nowhere";
  // A missing key gives "" and also ends the earlier enumeration, so GetNext does not resume the
  // List key.
  EXPECT_EQ(r.FindFirstMachineKey(missing), "");
  EXPECT_EQ(r.GetNextMachineKey(), "");
}

// ReadKeyDefault returns true and fills out when the subkey has a default value, even an empty
// one. It returns false when the subkey has no default or does not exist.
TEST_F(Registry, KeyDefaultReadsWithTheReportedSize) {
  const auto hklm = reg::HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(CRegistry::WriteKeyDefault(hklm, kRoot, "Sub", "abc"));
  ASSERT_TRUE(CRegistry::WriteKeyDefault(hklm, kRoot, "Blank", ""));
  put(std::string(kRoot) + "\\NoDefault", "x", "1");
  std::string out = "stale";
  EXPECT_TRUE(CRegistry::ReadKeyDefault(hklm, kRoot, "Sub", out));
  EXPECT_EQ(out, "abc");
  EXPECT_TRUE(CRegistry::ReadKeyDefault(hklm, kRoot, "Blank", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(CRegistry::ReadKeyDefault(hklm, kRoot, "NoDefault", out));
  EXPECT_FALSE(CRegistry::ReadKeyDefault(hklm, kRoot, "Missing", out));
}

// ReadLongValue takes a DWORD as it is, reads the number at the start of a text value, gives 0 for
// text with no number, and fails on binary data. ReadBinaryValue accepts only binary data.
// ReadStringValue fails only when the value is missing.
TEST_F(Registry, ValueRoutinesByType) {
  const auto hkcu = reg::HKEY_CURRENT_USER;
  const std::string key = "SOFTWARE\\LonplugValues";
  ASSERT_TRUE(CRegistry::WriteLongValue(hkcu, key, "Dword", -5));
  ASSERT_TRUE(CRegistry::WriteStringValue(hkcu, key, "Text", "42.5 units"));
  ASSERT_TRUE(CRegistry::WriteStringValue(hkcu, key, "Word", "none"));
  ASSERT_TRUE(CRegistry::WriteBinaryValue(hkcu, key, "Bytes", {1, 0, 255}));
  std::int32_t n = 0;
  EXPECT_TRUE(CRegistry::ReadLongValue(hkcu, key, "Dword", n));
  EXPECT_EQ(n, -5);
  EXPECT_TRUE(CRegistry::ReadLongValue(hkcu, key, "Text", n));
  EXPECT_EQ(n, 42) << "halves round to even";
  EXPECT_TRUE(CRegistry::ReadLongValue(hkcu, key, "Word", n));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(CRegistry::ReadLongValue(hkcu, key, "Bytes", n));
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(CRegistry::ReadBinaryValue(hkcu, key, "Bytes", bytes));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0, 255}));
  EXPECT_FALSE(CRegistry::ReadBinaryValue(hkcu, key, "Text", bytes));
  std::string text;
  EXPECT_TRUE(CRegistry::ReadStringValue(hkcu, key, "Dword", text)) << "another type reads as empty text";
  EXPECT_EQ(text, "");
  EXPECT_FALSE(CRegistry::ReadStringValue(hkcu, key, "Missing", text));
  // The second call returns false, so DeleteKey reports whether anything was actually removed.
  EXPECT_TRUE(CRegistry::DeleteKey(hkcu, key));
  EXPECT_FALSE(CRegistry::DeleteKey(hkcu, key));
}

// StripNull cuts a string at its first NUL. The embedded-NUL inputs need an explicit length to be
// built at all; an empty input, or one starting with NUL, gives "".
TEST(StripNull, Cases) {
  EXPECT_EQ(CRegistry::StripNull("plain"), "plain");
  EXPECT_EQ(CRegistry::StripNull(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(CRegistry::StripNull(std::string("\0x", 2)), "");
  EXPECT_EQ(CRegistry::StripNull(""), "");
}

}  // namespace
