/*
 * Tests how CPIFeatures::LoadFeatures turns a command collection into a feature list and raises
 * HasWorkspace with the ProgID of a workspace command. The list is read back through get_NewEnum,
 * get_Count and Item. In tool mode the tests expect each command named exactly "Pindle Workspace
 * Display" to be left out of the list. Its ProgID is announced, or the fallback
 * "CEAPindleUnknownWS.Workspace" is announced when that ProgID is empty or no such command exists.
 * Outside tool mode every command is listed and nothing is announced.
 */
#include <gtest/gtest.h>

#include "lnsplughost/CPIFeatures.h"
#include "plugins.h"

using namespace LnsPlugHost;
using namespace plughost_test;

namespace {

// Wraps test commands in the Commands double and returns it as the interface LoadFeatures takes.
com::Ptr<I709PluginCommands> commands(std::vector<com::Ptr<Command>> list) {
  return com::make<Commands>(std::move(list));
}

// Collects the IDs in enumeration order, so the comparisons below check order as well as
// membership.
std::vector<std::int16_t> ids(CPIFeatures& f) {
  std::vector<std::int16_t> out;
  com::forEach(f.get_NewEnum(), [&](const com::Variant& v) { out.push_back(v.as<CPIFeature>()->get_ID()); });
  return out;
}

// One table row: the tool flag passed to LoadFeatures, the IDs expected in order and every
// HasWorkspace payload expected in order.
struct RuleCase {
  const char* what;
  bool tool;
  com::Ptr<I709PluginCommands> commands;
  std::vector<std::int16_t> listed;
  std::vector<std::string> announced;
};

TEST(FeatureList, WorkspaceCommandRules) {
  const std::string ws = "Pindle Workspace Display";
  // The name match is exact: a lowercase name is listed as an ordinary feature, and two matching
  // commands are both announced and neither is listed.
  const RuleCase cases[] = {
      {"tool, workspace with ProgID", true,
       commands({com::make<Command>(1, ws, "Lib.Display"), com::make<Command>(6, "Report Generator", "Lib.Report")}),
       {6}, {"Lib.Display"}},
      {"tool, no workspace command", true,
       commands({com::make<Command>(2, "A", "Lib.A"), com::make<Command>(3, "B", "")}),
       {2, 3}, {"CEAPindleUnknownWS.Workspace"}},
      {"tool, workspace with empty ProgID", true,
       commands({com::make<Command>(1, ws, ""), com::make<Command>(6, "R", "Lib.R")}),
       {6}, {"CEAPindleUnknownWS.Workspace"}},
      {"tool, name in another letter case", true,
       commands({com::make<Command>(1, "pindle workspace display", "Lib.Display")}),
       {1}, {"CEAPindleUnknownWS.Workspace"}},
      {"tool, two workspace commands", true,
       commands({com::make<Command>(1, ws, "Lib.One"), com::make<Command>(2, ws, "Lib.Two")}),
       {}, {"Lib.One", "Lib.Two"}},
      {"tool, commands Nothing", true, nullptr, {}, {"CEAPindleUnknownWS.Workspace"}},
      {"no tool, workspace is a feature", false,
       commands({com::make<Command>(1, ws, "Lib.Display"), com::make<Command>(6, "R", "Lib.R")}),
       {1, 6}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh list for each row, so no feature or connection carries over from the previous case.
    CPIFeatures features;
    std::vector<std::string> announced;
    // Connected before LoadFeatures, because the announcement comes during the load.
    features.HasWorkspace.connect([&](std::string& id) { announced.push_back(id); });
    // The row is const, so the pointer is copied into a local before it is handed to LoadFeatures.
    auto list = c.commands;
    features.LoadFeatures(list, c.tool);
    EXPECT_EQ(ids(features), c.listed);
    // Count must agree with what the enumerator yields.
    EXPECT_EQ(features.get_Count(), static_cast<std::int16_t>(c.listed.size()));
    EXPECT_EQ(announced, c.announced);
  }
}

TEST(FeatureList, ItemByIdAndReload) {
  CPIFeatures features;
  auto list = commands({com::make<Command>(1, "Pindle Workspace Display", "Lib.D"),
                        com::make<Command>(6, "Report Generator", "Lib.R", "&Reports")});
  features.LoadFeatures(list, true);
  std::int16_t six = 6, one = 1;
  // Item looks up by feature ID, not by position: ID 6 is the only feature here because the
  // workspace command with ID 1 was left out in tool mode.
  auto f = features.Item(six);
  EXPECT_EQ(f->get_MenuText(), "&Reports");
  // No tooltip is given to this Command, so the expected text is derived from the command's name.
  EXPECT_EQ(f->get_ToolTip(), "tip Report Generator");
  EXPECT_EQ(f->CommandProgID(), "Lib.R");
  // ID 1 belonged to the workspace command, which is not in the list, so Item raises
  // vbErrInvalidCall.
  EXPECT_EQ(com::guard([&] { features.Item(one); })->number(), com::vbErrInvalidCall);

  auto other = commands({com::make<Command>(9, "Nine", "")});
  // A second load replaces the list instead of adding to it: only ID 9 remains.
  features.LoadFeatures(other, true);
  EXPECT_EQ(ids(features), std::vector<std::int16_t>{9});
  EXPECT_EQ(f->get_Name(), "Report Generator");  // a feature handed out stays usable
}

// A repeated ID keeps its first feature; the commands after it and the announcement still load.
TEST(FeatureList, RepeatedIdKeepsTheFirstAndLoadsTheRest) {
  CPIFeatures features;
  std::vector<std::string> announced;
  features.HasWorkspace.connect([&](std::string& id) { announced.push_back(id); });
  // Two commands share ID 4, and none has the workspace name.
  auto list = commands({com::make<Command>(4, "A", "x"), com::make<Command>(4, "B", "y"), com::make<Command>(5, "C", "z")});
  features.LoadFeatures(list, true);
  EXPECT_EQ(ids(features), (std::vector<std::int16_t>{4, 5}));
  EXPECT_EQ(features.get_Count(), 2);
  std::int16_t four = 4;
  // Item(4) returns the first command with that ID, named "A".
  EXPECT_EQ(features.Item(four)->get_Name(), "A");
  // No workspace command was loaded, so the fallback ProgID is announced once.
  EXPECT_EQ(announced, std::vector<std::string>{"CEAPindleUnknownWS.Workspace"});
}

}  // namespace
