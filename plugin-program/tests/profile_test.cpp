// The air-handler profile: identity, the three tables and their agreement with the air-handler
// the demo network carries, the command records, and the fix-up entries still to come.
#include <gtest/gtest.h>
#include <map>

#include "KR220r2_Defs.h"
#include "com/error.h"
#include "com/scoped_seam.h"
#include "com/text.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "plugin_program/CommandRecords.h"
#include "plugin_program/DeviceProfile.h"

using com::Variant;
namespace pp = plugin_program;

namespace {

// Each test starts from the air-handler profile, installed through SetProfile by the seam below,
// with both lookup tables already built.
class Profile : public ::testing::Test {
protected:
  void SetUp() override {
    pp::BuildCPAsNVMap();
    pp::BuildSelfDocMap();
  }
  com::ScopedSeam<const pp::DeviceProfile*> profile{pp::SetProfile, &KR220r2_Defs::Profile()};
};

// Looks up a table entry by its text key and returns its value as a string. Lookups ignore case:
// "scptlocation:2" finds the same kind of entry as "SCPTlocation:1".
std::string item(const com::Ptr<com::Collection>& map, const std::string& key) {
  return map->Item(Variant(key)).toString();
}

TEST_F(Profile, IdentityOfTheAirHandlerBuild) {
  const auto& p = pp::Profile();
  EXPECT_EQ(p.programName, "LNS_KR220r2_PI");
  EXPECT_EQ(p.projectDescription, "Halvor KR220r2 LNS Plug-in");
  EXPECT_EQ(p.plugInName, "Halvor Sentor KR220r2");
  EXPECT_EQ(p.progId, "LNS_KR220r2_PI.LNSPlugInAPI");
  EXPECT_EQ(p.programId, "80009C560A030403");
  EXPECT_EQ(p.templateName, "0001_KR220_V2D_2_0_67");
  EXPECT_EQ(p.nodeSelfDocumentation, "&3.3@0,8508,8610;Sentor KR220 s/w part# 7315-2864-09 Rev# 2");
  EXPECT_EQ(p.deviceNameAddress, "nciLocation");
  EXPECT_FALSE(p.supportsFileType2Config);
  EXPECT_FALSE(p.appendCPRefNVColEnabled);
  EXPECT_NE(p.classId, p.interfaceId);
  EXPECT_EQ(p.classId.size(), 38u);
}

// The tables were built once in SetUp and are built again here. Unchanged counts show that a
// second build replaces entries rather than adding to them. 167 named entries plus 42 fix-up
// positions make 209, the network variable count checked against the demo air-handler below.
TEST_F(Profile, TablesHaveTheirSizesOnceEvenWhenBuiltTwice) {
  pp::BuildCPAsNVMap();
  pp::BuildSelfDocMap();
  EXPECT_EQ(pp::CPAsNVMap()->Count(), 26);
  EXPECT_EQ(pp::SelfDocMap()->Count(), 167);
  EXPECT_EQ(pp::Profile().fixUpPositions.size(), 42u);
}

TEST_F(Profile, LookUpsAndExactItems) {
  auto selfDoc = pp::SelfDocMap();
  auto cpAsNv = pp::CPAsNVMap();
  EXPECT_EQ(item(selfDoc, "nciapplication"), "~1,2,4\\x88,2;nciApplication");
  // Only the indexed forms ":1" and ":2" are keys, so the bare property name is absent.
  EXPECT_FALSE(cpAsNv->Contains(Variant("SCPTlocation")));
  EXPECT_EQ(item(cpAsNv, "SCPTlocation:1"), "CPAsNV;nciLocation:57");
  EXPECT_EQ(item(cpAsNv, "scptlocation:2"), "CPAsNV;nciLocation:56");
  EXPECT_EQ(item(cpAsNv, "SCPThumSetpt"), "CPAsNV;nciSpaceRHSetpt");

  // "\x80" is four characters, not one byte.
  const std::string bypass = item(selfDoc, "nciBypassTime");
  EXPECT_EQ(bypass, "&1,2,0\\x80,34;nciBypassTime");
  // 27 characters: "&1,2,0" is 6, the escape "\x80" is 4, ",34;" is 4 and "nciBypassTime" is 13.
  EXPECT_EQ(bypass.size(), 27u);

  // The six items without a name part are the head alone.
  const std::map<std::string, std::string> headOnly = {{"nciCRC", "~0,,3\\x88,1"},   {"nviRequest", "@0|1"},
                                                       {"nviTimeSet", "@0|3"},       {"nvoStatus", "@0|2"},
                                                       {"nviHalvorVar2", "$0#3001"}, {"nvoHalvorVar9", "$0#3002"}};
  int withoutName = 0;
  // Walks the table by 1-based position, pairing each key with its value. A value without ';' must
  // be one of the six head-only entries. Every other value must end in ";" plus the key exactly as
  // stored.
  for (std::int32_t i = 1; i <= selfDoc->Count(); ++i) {
    const std::string key = selfDoc->KeyAt(i), text = selfDoc->Item(Variant(i)).toString();
    if (text.find(';') == std::string::npos) {
      ++withoutName;
      EXPECT_EQ(headOnly.count(key), 1u) << key;
      EXPECT_EQ(text, headOnly.at(key));
    } else {
      EXPECT_TRUE(text.ends_with(";" + key)) << key << " " << text;
    }
  }
  EXPECT_EQ(withoutName, 6);
}

TEST_F(Profile, EntriesAreAddedInAlphabeticalOrderWithoutRegardToCase) {
  const auto& entries = pp::Profile().selfDocEntries;
  // Each key must compare strictly below the next, ignoring case. This also rules out two keys
  // that differ only in case.
  for (std::size_t i = 1; i < entries.size(); ++i)
    EXPECT_LT(com::icompare(entries[i - 1].key, entries[i].key), 0) << entries[i].key;
  EXPECT_STREQ(pp::Profile().cpAsNvEntries.front().key, "SCPTbypassTime:2");
  EXPECT_STREQ(pp::Profile().cpAsNvEntries.back().key, "SCPThumSetpt");
}

// The three tables describe one interface: the air-handler of the demo network, whose network
// variables carry the strings the device documents itself with.
TEST_F(Profile, TablesDescribeTheDemoAirHandler) {
  lns::demo::make();
  auto open = lns::demo::open(lns::demo::kAirHandler);
  auto nvs = open.device->get_Interface()->get_NetworkVariables();
  ASSERT_EQ(nvs->get_Count(), 209);

  std::map<int, std::string> fixUps;
  // Maps each fix-up position to its expected text. Those positions are checked against the fix-up
  // text, not against SelfDocMap.
  for (const auto& f : pp::Profile().fixUpPositions) fixUps[f.position] = f.selfDoc;
  std::map<std::string, int> byName;  // name -> how many positions documented from SelfDocMap
  for (std::int32_t pos = 1; pos <= 209; ++pos) {
    auto nv = nvs->Item(Variant(pos));
    const std::string name = nv->get_Name(), deviceDoc = nv->get_SelfDocumentation();
    if (auto f = fixUps.find(pos); f != fixUps.end()) {
      EXPECT_EQ(f->second, deviceDoc) << "position " << pos;
      EXPECT_TRUE(f->second.ends_with(";" + name)) << "position " << pos;
    } else {
      EXPECT_EQ(item(pp::SelfDocMap(), name), deviceDoc) << "position " << pos;
      // Names are counted in lower case. 167 distinct names over the 167 remaining positions means
      // each name documents exactly one position.
      ++byName[com::LCase(name)];
    }
  }
  EXPECT_EQ(byName.size(), 167u) << "every other network variable is documented by name, once";

  // A CPAsNV item's index names the network variable that holds the property.
  for (const auto& e : pp::Profile().cpAsNvEntries) {
    // Strips the "CPAsNV;" prefix, so "CPAsNV;nciLocation:57" leaves "nciLocation:57". The index
    // is zero-based: 57 must name position 58 in the 1-based collection. Items with no colon, such
    // as SCPThumSetpt, are skipped.
    std::string rest = std::string(e.item).substr(std::string("CPAsNV;").size());
    const auto colon = rest.find(':');
    if (colon == std::string::npos) continue;
    const int index = std::stoi(rest.substr(colon + 1));
    EXPECT_EQ(nvs->Item(Variant(index + 1))->get_Name(), rest.substr(0, colon)) << e.key;
  }
}

TEST_F(Profile, FixUpEntriesNeedTheDevicesInterface) {
  // Both fix-up entry points, given no interface, must raise vbErrObjectNotSet rather than
  // proceed.
  for (const auto& entry : {pp::Profile().FixSelfDocumentation, pp::Profile().FixCPDescriptions}) {
    auto error = com::guard([&] { entry(nullptr); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), com::vbErrObjectNotSet);
  }
}

TEST_F(Profile, CommandRecordsComeFromTheProfile) {
  pp::InitPlugInCommands();
  // A second call must leave the same two records, not change or extend them.
  pp::InitPlugInCommands();  // again: the same values
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& r = pp::g_CommandRecords[i];
    EXPECT_EQ(r.commandId, 10000);
    // The two records differ only in objectClassId: 7 for the first, 28 for the second.
    EXPECT_EQ(r.objectClassId, i == 0 ? 7 : 28);
    EXPECT_EQ(r.name, "Halvor Sentor KR220r2");
    EXPECT_EQ(r.description, "Halvor Sentor KR220r2");
    EXPECT_FALSE(r.askDefaultAction);
    EXPECT_EQ(r.scope, 3);
    EXPECT_EQ(r.programId, "80009C560A030403");
    EXPECT_EQ(r.templateName, "0001_KR220_V2D_2_0_67");
    EXPECT_EQ(r.lonMarkObjectName, "");
  }
}

TEST(ProfileMissing, AnswersObjectNotSet) {
  // With no profile installed, asking for one raises 91, the Visual Basic "object variable not
  // set" number.
  com::ScopedSeam<const pp::DeviceProfile*> none(pp::SetProfile, nullptr);
  auto error = com::guard([] { pp::Profile(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number(), 91);
}

}  // namespace
