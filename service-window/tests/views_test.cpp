// The tree's own state, the error view, the workspace and the host-view object, inside a run
// of the service window where they need its main window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CMenu_Toolbar.h"
#include "COrbiqView.h"
#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "CToolMode.h"
#include "CTreeViewActive.h"
#include "CViewError.h"
#include "lnsplughost/CPluginServer.h"
#include "swattach_fixture.h"
#include "ui/testing/recorder.h"

namespace {

using namespace LNSPindleD5Proxy;
using swattach_test::kUnableToDisplay;
using swattach_test::Run;

TEST(TreeViewActive, SetToolModeTakesOnlyTheThreeModes) {
  auto tree = com::make<CTreeViewActive>();
  EXPECT_EQ(tree->toolMode(), -1);
  struct Case {
    std::int32_t mode;
    std::int32_t expected;
  } cases[] = {{2, 2}, {0, 0}, {1, 1}, {-99, 1}, {5, 1}, {-1, 1}};
  for (const auto& c : cases) {
    tree->SetToolMode(c.mode);
    EXPECT_EQ(tree->toolMode(), c.expected) << c.mode;
  }
  // Only the shut-down ends it, and for good: a population does nothing after it.
  tree->PrepareForShutdown();
  EXPECT_EQ(tree->toolMode(), -99);
  EXPECT_EQ(tree->PopulateTree(), nullptr);
  EXPECT_EQ(tree->toolMode(), -99);
}

// Without a plug-in server or main window the clear still tells the listeners that there is
// no plug-in: both references empty.
TEST(TreeViewActive, ClearWithoutServerAnnouncesNoPlugin) {
  auto tree = com::make<CTreeViewActive>();
  std::vector<std::string> log;
  tree->DevicePluginChanged.connect([&](ui::Node*& node, com::Ptr<LnsPlugHost::CPIFeatures>& features, bool comm) {
    log.push_back(std::string(node ? "node" : "-") + (features ? " features" : " -") + (comm ? " comm" : " -"));
  });
  tree->ClearWorkspace();
  EXPECT_EQ(log, std::vector<std::string>{"- - -"});
}

// A listener may hand back another units object.
TEST(TreeViewActive, EngineeringUnitsGoOutByReference) {
  auto tree = com::make<CTreeViewActive>();
  auto replaced = com::make<com::Object>();
  tree->PluginEngUnitsChanged.connect([&](com::Ptr<com::Object>& units) { units = replaced; });
  com::Ptr<com::Object> units = com::make<com::Object>();
  tree->UpdateWorkspaceUnits(units);
  EXPECT_EQ(units, replaced);
}

class InRun : public Run {};

// The tree stands ready for a caller that binds it: a population fills the root and its
// all-devices node and makes the root current.
TEST_F(InRun, PopulatedTreeHasTheGroupRoot) {
  start(lns::demo::kAirHandler, false);
  auto tree = form().get_ActiveTree();
  tree->Initialization(&window().treActive);
  std::vector<bool> repopulating;
  tree->TreeRepopulating.connect([&](bool& remote) { repopulating.push_back(remote); });
  tree->SetToolMode(2);
  EXPECT_EQ(tree->PopulateTree(), nullptr);
  EXPECT_EQ(repopulating, std::vector<bool>{true});
  ASSERT_EQ(window().treActive.Count(), 2);
  EXPECT_EQ(window().treActive.Item("agRt").get_Text(), "Active Group");
  EXPECT_EQ(window().treActive.Item("AlD_").get_Text(), " All Devices");
  EXPECT_EQ(window().treActive.Item("AlD_").get_Parent(), &window().treActive.Item("agRt"));
  ASSERT_TRUE(tree->get_CurrentNode());
  EXPECT_EQ(tree->get_CurrentNode()->get_Key(), "agRt");

  // A device the tree does not hold: one box, the current node cleared.
  rec.expectBox("Unable to locate this device in the tree.", ui::vbOK);
  tree->SelectNodeInTree("00A1FF");
  EXPECT_EQ(tree->get_CurrentNode(), nullptr);
  tree->SelectNodeInTree("Root");
  EXPECT_TRUE(window().treActive.Item("agRt").get_Selected());

  tree->PrepareForShutdown();
  EXPECT_EQ(window().treActive.Count(), 0);
  EXPECT_EQ(tree->get_CurrentNode(), nullptr);
}

// The tree control belongs to the window: once the window has unloaded, the tree object forgets
// it and every call either does without it or fails cleanly, never touches the ended control.
TEST_F(InRun, TreeOfAnUnloadedWindowIsForgotten) {
  struct Case {
    const char* name;
    std::function<void(CTreeViewActive&)> call;
    std::int32_t error;  // 0: none
    const char* box;     // nullptr: none
  } cases[] = {
      {"RefreshTree", [](CTreeViewActive& t) { t.RefreshTree(); }, com::vbErrObjectNotSet, nullptr},
      {"SelectNodeInTree device", [](CTreeViewActive& t) { t.SelectNodeInTree("QX-1"); }, 0,
       "Unable to locate this device in the tree."},
      {"SelectNodeInTree Root", [](CTreeViewActive& t) { t.SelectNodeInTree("Root"); }, 0,
       "Unable to locate this device in the tree."},
      {"PrepareForShutdown", [](CTreeViewActive& t) { t.PrepareForShutdown(); }, 0, nullptr},
      {"PopulateTree", [](CTreeViewActive& t) { EXPECT_EQ(t.PopulateTree(), nullptr); }, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(lns::demo::kAirHandler, false);
    auto tree = form().get_ActiveTree();
    tree->Initialization(&window().treActive);
    tree->PopulateTree();
    ASSERT_TRUE(tree->get_CurrentNode());
    server->ExitApp();
    ASSERT_FALSE(LNSPindleD5Proxy::g_frmMain);
    // The current node was one of the ended tree's nodes.
    EXPECT_EQ(tree->get_CurrentNode(), nullptr);
    if (c.box) rec.expectBox(c.box, ui::vbOK);
    auto error = com::guard([&] { c.call(*tree); });
    EXPECT_EQ(error ? error->number() : 0, c.error);
    rec.verify();
    EXPECT_EQ(tree->toolMode(), -99);  // the unload's shut-down
    server.reset();
  }
}

// Without a bound tree the selection ends in its own box, for the root as for a device.
TEST_F(InRun, SelectWithoutTreeShowsTheBox) {
  start(lns::demo::kAirHandler, false);
  auto tree = com::make<CTreeViewActive>();
  for (const char* id : {"QX-1", "Root"}) {
    SCOPED_TRACE(id);
    rec.expectBox("Unable to locate this device in the tree.", ui::vbOK);
    EXPECT_FALSE(com::guard([&] { tree->SelectNodeInTree(id); }));
    rec.verify();
    EXPECT_EQ(tree->get_CurrentNode(), nullptr);
  }
}

// A device node chosen in the tree asks the workspace for its view; a view that cannot show
// anything drops the device plug-in.
TEST_F(InRun, DeviceNodeThatNoViewShowsDropsThePlugin) {
  com::registerServer(DEVICE_MODULE);
  start(lns::demo::kProgrammable, true);
  ASSERT_EQ(attach(), -1);
  auto plugins = form().get_PluginServer();
  ASSERT_TRUE(plugins->get_Features());
  auto tree = form().get_ActiveTree();
  tree->Initialization(&window().treActive);
  auto& node = window().treActive.Add(nullptr, ui::tvwLast, "Dev_QX-1", "QX-1");
  EXPECT_TRUE(tree->ShowWorkspace(&node).isEmpty());
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), "Getting device data...");
  EXPECT_FALSE(com::query<CViewError>(form().get_PindleWorkspace()->CurrentView()));
  EXPECT_FALSE(plugins->get_Features());
  EXPECT_FALSE(plugins->get_CurrentDevice());
}

// The menus' mode changes reach the tool mode bound to them.
TEST_F(InRun, ToolModeFollowsTheMenus) {
  start(lns::demo::kAirHandler, false);
  auto tree = form().get_ActiveTree();
  tree->Initialization(&window().treActive);
  auto mode = com::make<CToolMode>();
  com::Ptr<com::Object> menu = form().get_MenuToolbar();
  mode->InitToolMode(0, tree, menu);
  EXPECT_EQ(mode->currentMode(), 0);
  EXPECT_EQ(window().treActive.Count(), 2);
  std::int32_t requested = 2;
  form().get_MenuToolbar()->UserChangedMode.raise(requested);
  EXPECT_EQ(mode->currentMode(), 2);
  EXPECT_EQ(tree->toolMode(), 2);
  requested = -99;
  form().get_MenuToolbar()->UserChangedMode.raise(requested);
  EXPECT_EQ(mode->currentMode(), 2);
}

// The error view shows and hides its frame only when told to; its message stays its own.
TEST_F(InRun, ErrorViewFrameFollowsVisible) {
  start(lns::demo::kAirHandler, false);
  auto& frame = window().FraWorkspace(3);
  frame.put_Visible(true);
  auto view = com::make<CViewError>();
  EXPECT_FALSE(view->get_Visible());
  EXPECT_TRUE(frame.get_Visible());  // created: the frame as the window left it
  view->put_ViewMessage("another text");
  view->ShowViewForNode(nullptr);
  EXPECT_TRUE(frame.get_Visible());
  view->put_Visible(false);
  EXPECT_FALSE(frame.get_Visible());
  view->put_Visible(true);
  EXPECT_TRUE(frame.get_Visible());
  EXPECT_EQ(view->viewMessage(), "another text");
  EXPECT_EQ(window().lblViewError.get_Caption(), kUnableToDisplay);
}

// Each failed workspace is a new error view; the ProgID that failed is kept.
TEST_F(InRun, WorkspaceShowsANewErrorViewEachTime) {
  start(lns::demo::kAirHandler, false);
  auto workspace = form().get_PindleWorkspace();
  auto first = workspace->CurrentView();
  ASSERT_TRUE(first);
  EXPECT_FALSE(com::query<CViewError>(first));
  EXPECT_FALSE(first->get_Visible());
  workspace->put_IsDirty(true);
  workspace->ShowPluginWorkspace(nullptr, "");
  auto second = workspace->CurrentView();
  EXPECT_TRUE(com::query<CViewError>(second));
  EXPECT_EQ(workspace->workspaceProgID(), "");
  EXPECT_FALSE(workspace->get_IsDirty());
  workspace->ShowPluginWorkspace(nullptr, "Missing.Workspace");
  EXPECT_TRUE(com::query<CViewError>(workspace->CurrentView()));
  EXPECT_FALSE(com::sameObject(workspace->CurrentView(), second));
  EXPECT_EQ(workspace->workspaceProgID(), "Missing.Workspace");
  EXPECT_TRUE(window().FraWorkspace(3).get_Visible());
  workspace->RefreshWorkspace();
  EXPECT_FALSE(workspace->get_IsDirty());
}

// The host view opens the window with the run's caption.
TEST_F(InRun, OpenPindleDisplayShowsTheWindowWithTheRunsCaption) {
  start(lns::demo::kAirHandler, false);
  form().put_OrbiqPIOnly(true);
  auto view = com::make<COrbiqView>();
  view->OpenPindleDisplay();
  EXPECT_EQ(window().get_Caption(), "Unit Service");
  EXPECT_FALSE(form().get_OrbiqPIOnly());
  EXPECT_TRUE(window().get_Visible());
}

TEST(OrbiqView, LostServerErrorBox) {
  ui::testing::Recorder rec;
  rec.expectBox("connection to the XCU has been terminated", ui::vbOK);
  com::make<COrbiqView>()->DisplayLostServerError();
  ASSERT_EQ(rec.calls().size(), 1u);
  EXPECT_EQ(rec.calls()[0].title, "Pindle - XCU Connection Lost");
  EXPECT_EQ(rec.calls()[0].buttons, ui::vbOKOnly + ui::vbCritical);
  EXPECT_EQ(rec.calls()[0].text,
            "Pindle's connection to the XCU has been terminated. You must\r\n"
            "exit Pindle and verify Sentor Orbiq's connection to the site.\r\n"
            "Restart Pindle when the connection has been re-established.");
}

// The configuration launch has no plug-in server of its own: it fails after the attach, also
// when the attach found the plug-in, with its box, False and PluginLaunchFailed.
TEST_F(InRun, ConfigLaunchFailsWithoutItsServer) {
  struct Case {
    const char* device;
    bool lnsFlag;
  } cases[] = {{lns::demo::kProgrammable, true}, {lns::demo::kAirHandler, false}};
  com::registerServer(DEVICE_MODULE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    start(c.device, c.lnsFlag);
    auto view = com::make<COrbiqView>();
    int failed = 0;
    view->PluginLaunchFailed.connect([&] { ++failed; });
    rec.expectBox("launch the Configuration feature", ui::vbOK);
    EXPECT_FALSE(view->LaunchConfigFeature());
    EXPECT_EQ(failed, 1);
    auto boxes = newBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Pindle Configuration Error");
    EXPECT_EQ(boxes[0].buttons, ui::vbOKOnly + ui::vbExclamation);
    EXPECT_EQ(boxes[0].text,
              "An error occurred while trying to launch the Configuration feature\r\n"
              "for this UCM. Verify that the files necessary to run this feature\r\n"
              "are properly installed and available and try again.");
    // The attach itself ran.
    EXPECT_TRUE(get_CurrentNetNode());
    server->ExitApp();
    server.reset();
  }
}

}  // namespace
