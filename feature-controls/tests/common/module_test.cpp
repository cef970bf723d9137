/*
 * Checks the module-level helpers: packing a point kind and row into one selection word and taking
 * it apart again, placing the help file below an "LNS Plug-ins" folder, the once-per-process
 * start-up that fills State() from the resource texts, and the shared helper objects. Each test
 * lends its own resource look-ups through com::ScopedSeam, which puts the previous ones back when
 * it leaves scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "QX740Ctl.h"
#include "com/scoped_seam.h"
#include "lns_cea_qx740r03_ctl/Types.h"

using namespace LNS_CEA_QX740r03_CTL;

namespace {

// Builds look-ups whose text function answers only the ids in texts, copied into the lambda, and
// gives nullopt for any other id; the other look-up is left empty.
StringTable table(std::map<int, std::string> texts) {
  return StringTable{{}, [texts](int id) -> std::optional<std::string> {
                       auto it = texts.find(id);
                       if (it == texts.end()) return std::nullopt;
                       return it->second;
                     }};
}

// The word is the kind times 65536 plus the row, so ritBOValue with row 1 gives 7 * 65536 + 1, and
// the row can reach 65535 without touching the kind.
TEST(SelectionWord, KindAndRowRoundTrip) {
  struct Case {
    std::int32_t kind, row, word;
  } cases[] = {
      {ritNviCalcInput, 0, 256 * 65536},
      {ritNone, 0, 0},
      {ritBOValue, 1, 7 * 65536 + 1},
      {ritPSIInput, 65535, 14 * 65536 + 65535},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointSelection(c.kind, c.row), c.word) << c.kind << "/" << c.row;
    EXPECT_EQ(SelectionKind(c.word), c.kind) << c.word;
    EXPECT_EQ(SelectionRow(c.word), c.row) << c.word;
  }
  // A kind above 32767 sets the sign bit; taking it apart keeps the signed division.
  EXPECT_EQ(SelectionKind(PointSelection(0x8000, 3)), -32768);
}

TEST(Module, HelpPathGoesBelowPluginsFolder) {
  EXPECT_EQ(HelpPathBelowPlugins("/home/u/Help/LNS-QX740.chm"), "/home/u/Help/LNS Plug-ins/LNS-QX740.chm");
  EXPECT_EQ(HelpPathBelowPlugins("C:\\Data\\Help\\LNS-QX740.chm"), "C:\\Data\\Help\\LNS Plug-ins\\LNS-QX740.chm");
  // A bare file name has no folder to go below, so it lands under PluginHelper::HelpFolder()
  // joined with forward slashes; a path with folders keeps its own separator.
  EXPECT_EQ(HelpPathBelowPlugins("LNS-QX740.chm"), maker::PluginHelper::HelpFolder() + "/LNS Plug-ins/LNS-QX740.chm");
}

TEST(Module, MainLoadsTextsAndHelpPathOnce) {
  com::ScopedSeam texts(setResourceLookups, table({{2173, " (Pending)"}, {2174, "( Release Pending )"},
                                                   {2175, " (Time remaining = %0 min)"}}));
  auto& s = State();
  EXPECT_EQ(s.pendingSuffix, " (Pending)");
  EXPECT_EQ(s.releasePending, "( Release Pending )");
  EXPECT_EQ(s.timeRemaining, " (Time remaining = %0 min)");
  // LONPLUG_HOME must be set; without it the ASSERT ends the test before the help path is checked.
  const char* home = std::getenv("LONPLUG_HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(HelpFile(), std::string(home) + "/Help/LNS Plug-ins/LNS-QX740.chm");

  // A second start-up would overwrite these fields, so pendingSuffix still reading "kept"
  // afterwards shows that none ran.
  s.zcfFileName = "a.zcf";
  s.zcfNodeKey = "0123";
  s.pendingSuffix = "kept";
  EnsureStarted();  // once per process: no second start-up
  EXPECT_EQ(State().pendingSuffix, "kept");
  // Clearing the file name clears its node key with it.
  ClearZcfFileName();
  EXPECT_EQ(s.zcfFileName, "");
  EXPECT_EQ(s.zcfNodeKey, "");
}

TEST(Module, SupportObjectsAreSingleAndValueListsReadOurTables) {
  auto lookups = table({{900, "\xC2\xB0" "C"}});
  lookups.data = [](int id, std::string_view type) -> std::optional<std::vector<std::uint8_t>> {
    if (id == 1205 && type == "VALDESCRLIST") return std::vector<std::uint8_t>{62, 0, 0x84, 0x03};
    return std::nullopt;
  };
  com::ScopedSeam seam(setResourceLookups, lookups);
  // Each accessor hands back the same object on every call.
  EXPECT_EQ(&MessageHelper(), &MessageHelper());
  EXPECT_EQ(&PluginHelper(), &PluginHelper());
  EXPECT_EQ(&WindowHelper(), &WindowHelper());
  EXPECT_EQ(&CacheManager(), &CacheManager());
  // The new list reads through the seam's look-ups, which serve list data only for id 1205 in the
  // VALDESCRLIST form.
  auto list = NewValueList();
  ASSERT_TRUE(list->Load(1205));
  EXPECT_EQ(list->Text(62), "\xC2\xB0" "C");
}

}  // namespace
