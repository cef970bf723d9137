/*
 * Tests SettingsStore through MessageHelper::OpenSettings with a fixed revision that supplies the
 * base key: round trips of text and numbers, read-only and closed stores, missing values and
 * sections, bad section names and standard folder 3.
 */
#include <gtest/gtest.h>

#include "maker/MessageHelper.h"
#include "registry/registry.h"

using namespace maker;

namespace {

// Of these members, OpenSettings uses only get_BaseRegKey; the others return fixed values.
class FixedRevision : public IQXRevision {
public:
  std::string get_ProgramID() override { return "80009C5200030403"; }
  std::string get_PluginType() override { return "1Model"; }
  com::Ptr<com::Object> get_Dax5Revision() override { return nullptr; }
  std::string get_BaseRegKey() override { return "SOFTWARE\\EIA709\\CEAPel Plug-ins"; }
  std::int16_t get_AOs() override { return 0; }
  std::int16_t get_AVs() override { return 0; }
  std::int16_t get_AVTs() override { return 0; }
  std::int16_t get_BOs() override { return 0; }
  std::int16_t get_BVs() override { return 0; }
  std::int16_t get_BVTs() override { return 0; }
  std::int16_t get_Calcs() override { return 0; }
  std::int16_t get_CDs() override { return 0; }
  std::int16_t get_NCIs() override { return 0; }
  std::int16_t get_UIs() override { return 0; }
  std::int16_t get_Users() override { return 0; }
};

// Checks that ok and a non-null store agree.
com::Ptr<SettingsStore> open(const std::string& section, bool write) {
  MessageHelper m;
  com::Ptr<SettingsStore> store;
  bool ok = false;
  m.OpenSettings(store, com::make<FixedRevision>(), section, write, ok);
  EXPECT_EQ(ok, store != nullptr);
  return store;
}

TEST(SettingsStore, RoundTripOfTextAndNumbers) {
  auto w = open("DisplayQX", true);
  ASSERT_TRUE(w);
  std::int32_t result = -1;
  w->SetValue("OverridePosition", SettingsStore::kText, "1200,345", result);
  EXPECT_EQ(result, 0);
  w->SetValue("chkReportOption0", SettingsStore::kNumber, std::int32_t(1), result);
  EXPECT_EQ(result, 0);
  // Type 2 is neither kText nor kNumber, so it is refused.
  w->SetValue("Bad", 2, "x", result);
  EXPECT_EQ(result, SettingsStore::kBadArgument);
  // "abc" fails CLng, so the raise from the conversion becomes kBadArgument.
  w->SetValue("NotANumber", SettingsStore::kNumber, "abc", result);
  EXPECT_EQ(result, SettingsStore::kBadArgument);
  w->Close();

  // Reads the value directly from the registry, confirming the section path is base key,
  // backslash, section.
  EXPECT_EQ(reg::ReadString("HKCU\\SOFTWARE\\EIA709\\CEAPel Plug-ins\\DisplayQX", "OverridePosition"), "1200,345");

  auto r = open("DisplayQX", false);
  ASSERT_TRUE(r);
  std::int32_t type = 0;
  com::Variant value;
  // The name is given in lower case and is still found, so value names match ignoring case here.
  r->GetValue("overrideposition", type, value, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(type, SettingsStore::kText);
  EXPECT_EQ(value, com::Variant("1200,345"));
  r->GetValue("chkReportOption0", type, value, result);
  EXPECT_EQ(type, SettingsStore::kNumber);
  EXPECT_EQ(value, com::Variant(std::int32_t(1)));
  // A store opened for reading does not write.
  r->SetValue("OverridePosition", SettingsStore::kText, "0,0", result);
  EXPECT_EQ(result, SettingsStore::kNotOpen);
}

TEST(SettingsStore, MissingValuesAndSections) {
  // A section never written does not open for reading: readers keep their defaults.
  EXPECT_EQ(open("SetDateTime", false), nullptr);
  auto w = open("SetDateTime", true);
  ASSERT_TRUE(w);
  std::int32_t type = 99, result = 0;
  com::Variant value("unchanged");
  // The section exists but Position does not: the result is nonzero, and type and value keep 99
  // and "unchanged".
  w->GetValue("Position", type, value, result);
  EXPECT_NE(result, 0);
  EXPECT_EQ(type, 99);
  EXPECT_EQ(value, com::Variant("unchanged"));
  w->Close();
  // After Close, reads report kNotOpen.
  w->GetValue("Position", type, value, result);
  EXPECT_EQ(result, SettingsStore::kNotOpen);

  MessageHelper m;
  com::Ptr<SettingsStore> store = com::make<SettingsStore>();
  bool ok = true;
  // OpenSettings resets the passed store first, so a failure leaves it null.
  m.OpenSettings(store, nullptr, "DisplayQX", true, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(store, nullptr);
  m.OpenSettings(store, com::make<FixedRevision>(), "", true, ok);
  EXPECT_FALSE(ok);
  // A section containing a backslash would name another key, so it is refused.
  m.OpenSettings(store, com::make<FixedRevision>(), "..\\Other", true, ok);
  EXPECT_FALSE(ok);
}

TEST(SettingsStore, StandardFolderThreeIsTheDataFolder) {
  SettingsStore store;
  // StandardFolder works on a store that was never opened; any selector but 3 raises.
  EXPECT_EQ(store.StandardFolder(3), com::Variant(reg::DataFolder()));
  EXPECT_TRUE(com::guard([&] { store.StandardFolder(1); }));
}

}  // namespace
