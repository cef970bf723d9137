/*
 * Tests how CPelFactory searches plug-in ProgIDs for a program ID and how CPelCache keeps what it
 * finds. With creation logging switched on, every ProgID the factory tries is logged with its
 * outcome, and the tests compare that log. The search runs eight suffixes (Def, Tech, OEM, Gen1 to
 * Gen5) for each group, Mod first and then Dev, MPf and Mfr. The program ID's first character
 * decides how many groups are tried: 8 tries for 7 or empty, 32 for 8 or 9. The LNS prefix
 * replaces CEA, and the Dev, MPf and Mfr names use fixed substrings starting at the second
 * character.
 */
#include <gtest/gtest.h>

#include "CPelCache.h"
#include "com/scoped_seam.h"
#include "com/classes.h"
#include "plugins.h"

using namespace LnsPlugHost;
using namespace plughost_test;

namespace {

// Each test starts with the test plug-ins registered, a reset scenario and an empty creation log;
// log_ keeps logging enabled while the fixture lives.
class Lookup : public ::testing::Test {
protected:
  void SetUp() override {
    com::registerServer(PLUGHOST_TEST_PLUGINS);
    resetScenario();
    com::clearCreationLog();
  }
  com::ScopedSeam<bool> log_{com::setCreationLogEnabled, true};

  // The ProgIDs tried, in the order the factory tried them.
  static std::vector<std::string> tried() {
    std::vector<std::string> names;
    for (const auto& e : com::creationLog()) names.push_back(e.name);
    return names;
  }
};

// tries is the total number of logged attempts; at spot-checks single positions of that sequence.
struct SearchCase {
  std::string programId;
  bool lns;
  std::size_t tries;
  std::vector<std::pair<std::size_t, std::string>> at;  // position in the sequence -> ProgID
};

TEST_F(Lookup, ProgIdSequenceByFormatDigitAndPrefix) {
  // For "8FFFFF5200030404", Dev and MPf use the nine characters after the first ("FFFFF5200") and
  // Mfr the next five ("FFFFF"). A short ID like "90001" just gives what is left ("0001").
  const SearchCase cases[] = {
      {"70009C5200030403", false, 8,
       {{0, "CEAPelMod_70009C5200030403_Def.Mod"}, {1, "CEAPelMod_70009C5200030403_Tech.Mod"},
        {2, "CEAPelMod_70009C5200030403_OEM.Mod"}, {3, "CEAPelMod_70009C5200030403_Gen1.Mod"},
        {7, "CEAPelMod_70009C5200030403_Gen5.Mod"}}},
      {"8FFFFF5200030404", false, 32,
       {{0, "CEAPelMod_8FFFFF5200030404_Def.Mod"}, {8, "CEAPelDev_FFFFF5200_Def.Dev"},
        {16, "CEAPelMPf_FFFFF5200_Def.MPf"}, {24, "CEAPelMfr_FFFFF_Def.Mfr"}, {31, "CEAPelMfr_FFFFF_Gen5.Mfr"}}},
      {"90001", true, 32,
       {{0, "LNSPelMod_90001_Def.Mod"}, {8, "LNSPelDev_0001_Def.Dev"}, {24, "LNSPelMfr_0001_Def.Mfr"}}},
      {"", false, 8, {{0, "CEAPelMod__Def.Mod"}, {7, "CEAPelMod__Gen5.Mod"}}},
      // The digit of the Gen forms takes the first blank, which is the program ID's own.
      {"7 A", false, 8, {{2, "CEAPelMod_7 A_OEM.Mod"}, {3, "CEAPelMod_71A_Gen .Mod"}, {7, "CEAPelMod_75A_Gen .Mod"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programId);
    // Cleared per case, so each case counts only its own tries.
    com::clearCreationLog();
    CPelFactory factory;
    factory.put_UseLnsPrefix(c.lns);
    std::string id = c.programId;
    // No candidate for these IDs creates a plug-in, so the search runs to its end and returns
    // null.
    EXPECT_EQ(factory.GetDevicePlugIn(id), nullptr);
    auto names = tried();
    ASSERT_EQ(names.size(), c.tries);
    for (const auto& [pos, name] : c.at) EXPECT_EQ(names[pos], name);
  }
}

// Mfr is the fourth group, starting at try 25: Def, Tech, OEM, Gen1 and Gen2 fail, and Gen3 is
// created on try 30.
TEST_F(Lookup, FindsMfrGen3OnTheThirtiethTry) {
  CPelFactory factory;
  std::string id = "90009C5200030403";
  auto plugin = factory.GetDevicePlugIn(id);
  ASSERT_NE(plugin, nullptr);
  // The plug-in reports its ProgID with a "PID:" prefix.
  EXPECT_EQ(plugin->get_ProgramID(), "PID:CEAPelMfr_0009C_Gen3.Mfr");
  auto log = com::creationLog();
  ASSERT_EQ(log.size(), 30u);
  EXPECT_EQ(log.back().outcome, com::CreationOutcome::Created);
  EXPECT_EQ(log[28].name, "CEAPelMfr_0009C_Gen2.Mfr");
}

// The Def candidate for "71" yields an object that is not a plug-in. The scenario shows it
// released, and the search returns the Tech candidate instead.
TEST_F(Lookup, AnObjectThatIsNoPluginIsReleasedAndTheSearchGoesOn) {
  CPelFactory factory;
  std::string id = "71";
  auto plugin = factory.GetDevicePlugIn(id);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->get_ProgramID(), "PID:CEAPelMod_71_Tech.Mod");
  EXPECT_EQ(scenario().liveNonPlugins, 0);
  EXPECT_EQ(tried(), (std::vector<std::string>{"CEAPelMod_71_Def.Mod", "CEAPelMod_71_Tech.Mod"}));
}

// The first lookup is found on its first try; the cache returns it again for a lowercase ID with
// the other prefix setting and tries nothing new.
TEST_F(Lookup, CacheKeepsFoundPluginsWhateverTheCaseOrPrefix) {
  CPelCache cache;
  cache.put_UseLnsPrefix(true);
  auto first = cache.GetPlugin("80009C5200030403");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(com::creationLog().size(), 1u);  // the first candidate is the module

  cache.put_UseLnsPrefix(false);
  EXPECT_EQ(cache.GetPlugin("80009c5200030403"), first);
  EXPECT_EQ(com::creationLog().size(), 1u);
  EXPECT_EQ(cache.Count(), 1);

  // A miss is searched again on every request and never stored.
  EXPECT_EQ(cache.GetPlugin("70000"), nullptr);
  EXPECT_EQ(cache.GetPlugin("70000"), nullptr);
  // 1 try from the hit plus 8 for each of the two misses on "70000", which only searches the Mod
  // group, gives 17.
  EXPECT_EQ(com::creationLog().size(), 17u);
  EXPECT_EQ(cache.Count(), 1);

  cache.ClearCache();
  EXPECT_EQ(cache.Count(), 0);
  cache.put_UseLnsPrefix(true);
  auto again = cache.GetPlugin("80009C5200030403");
  EXPECT_NE(again, nullptr);
  // After ClearCache a lookup searches again and yields a new object.
  EXPECT_NE(again, first);
}

}  // namespace
