// The tool mode over a tree that records what it is asked: which modes reach the tree, when
// it is populated, and where the state machine ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CToolMode.h"
#include "CTreeViewActive.h"

namespace {

using LNSPindleD5Proxy::CToolMode;
using LNSPindleD5Proxy::CTreeViewActive;

// "S<mode>" for SetToolMode, "P" for a population.
class RecordingTree : public CTreeViewActive {
public:
  void SetToolMode(std::int32_t lMode) override {
    calls.push_back("S" + std::to_string(lMode));
    CTreeViewActive::SetToolMode(lMode);
  }
  ui::Node* PopulateTree() override {
    calls.push_back("P");
    if (duringPopulate) {
      auto action = std::move(duringPopulate);
      action();
    }
    return nullptr;
  }
  std::vector<std::string> calls;
  std::function<void()> duringPopulate;
};

using Calls = std::vector<std::string>;

struct Bound {
  com::Ptr<RecordingTree> tree = com::make<RecordingTree>();
  com::Ptr<CToolMode> mode = com::make<CToolMode>();
  Bound(std::int32_t start) {
    mode->InitToolMode(start, tree, nullptr);
    tree->calls.clear();
  }
};

TEST(ToolMode, InitBindsTheTreeAndAppliesTheMode) {
  struct Case {
    std::int32_t mode;
    Calls calls;
    std::int32_t current;
  } cases[] = {
      {0, {"S0", "P"}, 0},
      {1, {"S1", "P"}, 1},
      {2, {"S2", "P"}, 2},
      {-1, {"S0", "S0"}, 0},  // not yet set: passive, without a population
      {5, {"S5", "P"}, 5},    // the tree keeps its mode; the machine takes 5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    auto tree = com::make<RecordingTree>();
    auto mode = com::make<CToolMode>();
    mode->InitToolMode(c.mode, tree, nullptr);
    EXPECT_EQ(tree->calls, c.calls);
    EXPECT_EQ(mode->currentMode(), c.current);
  }
}

TEST(ToolMode, ModeThreeOrAnotherObjectBindsNothing) {
  auto mode = com::make<CToolMode>();
  mode->InitToolMode(3, com::make<RecordingTree>(), nullptr);
  EXPECT_EQ(mode->currentMode(), -1);
  EXPECT_EQ(mode->requestedMode(), 3);
  // Unbound: a change fails as a call on Nothing.
  auto e = com::guard([&] { mode->ChangeToolMode(0); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), com::vbErrObjectNotSet);

  auto other = com::make<CToolMode>();
  other->InitToolMode(1, com::make<com::Object>(), nullptr);
  EXPECT_EQ(other->currentMode(), -1);
  EXPECT_EQ(other->requestedMode(), -1);
  // A menu of the wrong kind is a type mismatch.
  auto wrongMenu = com::guard([&] { other->InitToolMode(1, com::make<RecordingTree>(), com::make<com::Object>()); });
  ASSERT_TRUE(wrongMenu);
  EXPECT_EQ(wrongMenu->number(), com::vbErrTypeMismatch);
}

TEST(ToolMode, ChangeFromEachMode) {
  struct Case {
    std::int32_t from;
    std::int32_t to;
    Calls calls;
    std::int32_t current;
  } cases[] = {
      {0, 1, {"S1", "P"}, 1},
      {1, 2, {"S2", "P"}, 2},
      {2, 0, {"S0", "P"}, 0},
      {0, -1, {"S0", "S0"}, 0},
      {2, -1, {"S0", "S0"}, 0},
      {1, -99, {}, 1},  // exit leaves the current mode
      {5, 1, {}, 1},    // an unknown current mode reaches no tree
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    Bound b(c.from);
    b.mode->ChangeToolMode(c.to);
    EXPECT_EQ(b.tree->calls, c.calls);
    EXPECT_EQ(b.mode->currentMode(), c.current);
  }
}

TEST(ToolMode, ConvenienceCallsChangeTheMode) {
  struct Case {
    std::string name;
    std::function<void(CToolMode&)> call;
    Calls calls;
    std::int32_t current;
  } cases[] = {
      {"connected", [](CToolMode& m) { m.SetServerConnected(true); }, {"S2", "P"}, 2},
      {"disconnected", [](CToolMode& m) { m.SetServerConnected(false); }, {"S0", "P"}, 0},
      {"request", [](CToolMode& m) { m.RequestToolMode(2); }, {"S2", "P"}, 2},
      {"reapply", [](CToolMode& m) { m.ReapplyToolMode(); }, {"S1", "P"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bound b(1);
    c.call(*b.mode);
    EXPECT_EQ(b.tree->calls, c.calls);
    EXPECT_EQ(b.mode->currentMode(), c.current);
  }
}

// A request that comes while the tree is being populated is applied after it.
TEST(ToolMode, RequestDuringPopulationIsAppliedAfterIt) {
  Bound b(0);
  b.tree->duringPopulate = [&] { b.mode->RequestToolMode(-99); };
  b.mode->ChangeToolMode(1);
  EXPECT_EQ(b.tree->calls, (Calls{"S1", "P"}));
  EXPECT_EQ(b.mode->currentMode(), -99);
  // Exit is final.
  b.mode->ChangeToolMode(0);
  EXPECT_EQ(b.tree->calls, (Calls{"S1", "P"}));
  EXPECT_EQ(b.mode->currentMode(), -99);
}

}  // namespace
