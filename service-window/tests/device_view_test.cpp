// The device view and the workspace's choice of it: a fake workspace control hosted in place of
// a plug-in's, inside a run of the service window on the demo network.
#include <gtest/gtest.h>

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "CTreeViewActive.h"
#include "CViewDevice.h"
#include "CViewError.h"
#include "com/scoped_seam.h"
#include "interfaces/engunits.h"
#include "interfaces/i709.h"
#include "lns/store.h"
#include "lnsplughost/CPluginServer.h"
#include "workspace_fakes.h"
#include "ui/hosting.h"

namespace {

using namespace LNSPindleD5Proxy;
using swattach_test::DeviceView;
using swattach_test::FakeUnitsWorkspace;

TEST_F(DeviceView, WorkspaceTriesTheProgIDThenTheFallbackThenShowsTheError) {
  struct Case {
    const char* name;
    const char* progId;
    bool fallbackOk;
    std::vector<std::string> made;
    bool deviceView;
    const char* failedProgId;
  } cases[] = {
      {"ProgID loads", "Fake.Workspace", true, {"Fake.Workspace"}, true, ""},
      {"fallback loads", "Missing.Workspace", true, {"Missing.Workspace", CViewDevice::kFallbackWorkspace}, true, ""},
      {"both fail", "Missing.Workspace", false, {"Missing.Workspace", CViewDevice::kFallbackWorkspace}, false,
       "Missing.Workspace"},
      {"empty", "", true, {}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(lns::demo::kAirHandler, false);
    fallbackOk = c.fallbackOk;
    made.clear();
    workspace().ShowPluginWorkspace(nullptr, c.progId);
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(workspace().workspaceProgID(), c.failedProgId);
    EXPECT_FALSE(workspace().get_IsDirty());
    auto& frame = window().FraWorkspace(2);
    if (c.deviceView) {
      ASSERT_TRUE(deviceView());
      EXPECT_TRUE(deviceView()->get_Visible());
      EXPECT_TRUE(frame.get_Visible());
      EXPECT_TRUE(form().get_TimerStatus());
      EXPECT_TRUE(window().controls().Contains(CViewDevice::kControlName));
      EXPECT_TRUE(deviceView()->workspaceControl()->get_Visible());
    } else {
      EXPECT_TRUE(com::query<CViewError>(workspace().CurrentView()));
      EXPECT_FALSE(frame.get_Visible());
      EXPECT_FALSE(form().get_TimerStatus());
    }
    server->ExitApp();
    server.reset();
  }
}

// The load binds the run's node with an empty collection and has the control read the device
// once, under the upload text; a failed upload tells the user and tries the fallback.
TEST_F(DeviceView, LoadBindsTheNodeAndUploadsOnce) {
  start(lns::demo::kAirHandler, false);
  attach();
  ASSERT_TRUE(get_CurrentNetNode());
  workspace().ShowPluginWorkspace(nullptr, "Fake.Workspace");
  auto& c = control("Fake.Workspace");
  EXPECT_TRUE(com::sameObject(c.active.toObject(), get_CurrentNetNode()));
  auto devices = com::query<com::Collection>(c.all.toObject());
  ASSERT_TRUE(devices);
  EXPECT_EQ(devices->Count(), 0);
  EXPECT_EQ(c.uploads, 1);
  EXPECT_EQ(c.statusAtUpload, std::vector<std::string>{"Uploading Device Data..."});
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), "");

  // An upload that answers False still counts as read: only a raised error fails.
  c.uploadAnswer = false;
  workspace().RefreshWorkspace();
  EXPECT_EQ(c.uploads, 2);
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), "");
}

// The window's layout lays the device view out while it is current: the workspace control left
// of the buttons, filling its frame; with another view current the control keeps its place.
TEST_F(DeviceView, WindowLayoutSizesTheCurrentDeviceView) {
  start(lns::demo::kAirHandler, false);
  attach();
  workspace().ShowPluginWorkspace(nullptr, "Fake.Workspace");
  auto ctl = deviceView()->workspaceControl();
  ASSERT_TRUE(ctl);
  for (double width : {9000.0, 12000.0}) {
    SCOPED_TRACE(width);
    window().Move(0, 0, width, 8000);
    form().Resize();
    auto& frame = window().FraWorkspace(2);
    const double W = frame.get_Width(), H = frame.get_Height(), B = window().fraButtons.get_Width();
    EXPECT_NEAR(window().fraButtons.get_Left(), W - B - 150, 15);
    EXPECT_NEAR(window().fraButtons.get_Height(), H - 300, 15);
    EXPECT_NEAR(ctl->get_Left(), 150, 15);
    EXPECT_NEAR(ctl->get_Top(), 300, 15);
    EXPECT_NEAR(ctl->get_Width(), W - B - 450, 15);
    EXPECT_NEAR(ctl->get_Height(), H - 450, 15);
  }
  const double before = ctl->get_Width();
  workspace().ShowPluginWorkspace(nullptr, "");  // the error view
  window().Move(0, 0, 15000, 8000);
  form().Resize();
  EXPECT_NEAR(ctl->get_Width(), before, 15);
}

TEST_F(DeviceView, FailedFirstUploadFallsBack) {
  start(lns::demo::kAirHandler, false);
  attach();
  firstUploadThrows = true;
  workspace().ShowPluginWorkspace(nullptr, "Fake.Workspace");
  EXPECT_EQ(made, (std::vector<std::string>{"Fake.Workspace", CViewDevice::kFallbackWorkspace}));
  EXPECT_EQ(control("Fake.Workspace").statusAtUpload, std::vector<std::string>{"Uploading Device Data..."});
  ASSERT_TRUE(deviceView());
  EXPECT_EQ(deviceView()->loadProgID(), CViewDevice::kFallbackWorkspace);
  EXPECT_TRUE(com::sameObject(deviceView()->workspaceControl()->get_Object(), controls.at(CViewDevice::kFallbackWorkspace)));

  // With the fallback failing too, the text of the failed upload stays under the error view.
  server->ExitApp();
  server.reset();
  start(lns::demo::kAirHandler, false);
  attach();
  fallbackOk = false;
  workspace().ShowPluginWorkspace(nullptr, "Fake.Workspace");
  EXPECT_TRUE(com::query<CViewError>(workspace().CurrentView()));
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), "Cannot communicate with device - please check connections");
}

// A property that raises once the control is bound takes the load's failure exit: no error
// reaches the caller, the fallback workspace is shown instead.
TEST_F(DeviceView, RaisingPropertyFallsBack) {
  for (const auto& [progId, property] : {std::pair<std::string, std::string>{"Fake.Workspace", "SupportsUpload"},
                                         {"Units.Workspace", "SupportsEngUnits"}}) {
    SCOPED_TRACE(property);
    start(lns::demo::kAirHandler, false);
    raisingProperty = property;
    made.clear();
    EXPECT_FALSE(com::guard([&] { workspace().ShowPluginWorkspace(nullptr, progId); }));
    EXPECT_EQ(made, (std::vector<std::string>{progId, CViewDevice::kFallbackWorkspace}));
    ASSERT_TRUE(deviceView());
    EXPECT_TRUE(deviceView()->get_Visible());
    EXPECT_EQ(deviceView()->loadProgID(), CViewDevice::kFallbackWorkspace);
    EXPECT_EQ(workspace().workspaceProgID(), "");
    server->ExitApp();
    server.reset();
  }
}

// No node, or a node whose key names no view, leaves everything as it is: the device view does
// not load its control again nor read the device, and a load that would fail cannot drop the
// plug-in.
TEST_F(DeviceView, NodeThatNamesNoViewDoesNothing) {
  com::registerServer(DEVICE_MODULE);
  start(lns::demo::kProgrammable, true);
  attach();
  ASSERT_TRUE(deviceView());
  ASSERT_TRUE(deviceView()->get_Visible());
  auto plugin = form().get_PluginServer()->get_CurrentDevice();
  ASSERT_TRUE(plugin);
  auto ctl = deviceView()->workspaceControl();
  const int uploads = control(CViewDevice::kFallbackWorkspace).uploads;
  fallbackOk = false;
  made.clear();
  auto& other = window().treActive.Add(nullptr, ui::tvwLast, "Grp_1", "Some group");
  for (ui::Node* node : {static_cast<ui::Node*>(nullptr), &other}) {
    SCOPED_TRACE(node ? "other key" : "no node");
    workspace().ShowViewForNode(node);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(control(CViewDevice::kFallbackWorkspace).uploads, uploads);
    ASSERT_TRUE(deviceView());
    EXPECT_TRUE(deviceView()->get_Visible());
    EXPECT_EQ(deviceView()->workspaceControl(), ctl);
    EXPECT_EQ(form().get_PluginServer()->get_CurrentDevice(), plugin);
  }
}

TEST_F(DeviceView, ControlThatIsNoDisplayIsTheCallersError) {
  start(lns::demo::kAirHandler, false);
  try {
    workspace().ShowPluginWorkspace(nullptr, "Plain.Control");
    FAIL() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), com::vbErrTypeMismatch);
  }
}

TEST_F(DeviceView, EngineeringUnitsItemFollowsTheControl) {
  struct Case {
    const char* progId;
    bool supported;
    bool enabled;
  } cases[] = {{"Fake.Workspace", true, false}, {"Units.Workspace", false, false}, {"Units.Workspace", true, true}};
  start(lns::demo::kAirHandler, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.progId) + (c.supported ? " supported" : ""));
    unitsSupported = c.supported;
    window().mnuTools(0).put_Enabled(!c.enabled);
    workspace().ShowPluginWorkspace(nullptr, c.progId);
    ASSERT_TRUE(deviceView());
    EXPECT_EQ(window().mnuTools(0).get_Enabled(), c.enabled);
  }
}

// Units announced by the tree reach a control that takes them, which may replace the object.
TEST_F(DeviceView, UnitsReachAControlThatTakesThem) {
  start(lns::demo::kAirHandler, false);
  auto tree = form().get_ActiveTree();
  struct Case {
    bool supported;
    bool applied;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    unitsSupported = c.supported;
    workspace().ShowPluginWorkspace(nullptr, "Units.Workspace");
    auto& units = dynamic_cast<FakeUnitsWorkspace&>(control("Units.Workspace"));
    auto given = com::make<com::Object>();
    com::Ptr<com::Object> object = given;
    tree->UpdateWorkspaceUnits(object);
    if (c.applied) {
      ASSERT_EQ(units.applied.size(), 1u);
      EXPECT_EQ(units.applied[0], given);
      EXPECT_EQ(object, units.replacement);
    } else {
      EXPECT_TRUE(units.applied.empty());
      EXPECT_EQ(object, given);
    }
  }
  // Nothing changes nothing.
  com::Ptr<com::Object> none;
  tree->UpdateWorkspaceUnits(none);
  EXPECT_TRUE(dynamic_cast<FakeUnitsWorkspace&>(control("Units.Workspace")).applied.size() == 1u);
}

TEST_F(DeviceView, RefreshUploadsOnlyAReachableDeviceWithItsControl) {
  start(lns::demo::kAirHandler, false);
  attach();
  workspace().ShowPluginWorkspace(nullptr, "Fake.Workspace");
  auto& c = control("Fake.Workspace");
  const std::string failed = "Cannot communicate with device - please check connections";

  workspace().RefreshWorkspace();
  EXPECT_EQ(c.uploads, 2);
  EXPECT_EQ(c.statusAtUpload.back(), "Refreshing Device Data...");
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), "");

  lns::sim::setReachable(lns::demo::kNetwork, lns::demo::kAirHandler, false);
  workspace().RefreshWorkspace();
  EXPECT_EQ(c.uploads, 2);
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), failed);
  lns::sim::setReachable(lns::demo::kNetwork, lns::demo::kAirHandler, true);

  c.uploadThrows = true;
  workspace().RefreshWorkspace();
  EXPECT_EQ(c.uploads, 3);
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), failed);
  EXPECT_TRUE(deviceView()->workspaceControl());  // the control stays

  // The plug-in cleared: the control goes, the poll keeps its state, a refresh does nothing.
  c.uploadThrows = false;
  const bool poll = form().get_TimerStatus();
  form().get_ActiveTree()->ClearWorkspace();
  EXPECT_FALSE(window().controls().Contains(CViewDevice::kControlName));
  EXPECT_FALSE(window().FraWorkspace(2).get_Visible());
  EXPECT_FALSE(workspace().CurrentView()->get_Visible());
  EXPECT_EQ(form().get_TimerStatus(), poll);
  form().get_StatusBar()->put_PindleStat("kept");
  workspace().RefreshWorkspace();
  EXPECT_EQ(c.uploads, 3);
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), "kept");
}

// A new workspace replaces the control of the previous one.
TEST_F(DeviceView, NewWorkspaceReplacesTheControl) {
  start(lns::demo::kAirHandler, false);
  workspace().ShowPluginWorkspace(nullptr, "Fake.Workspace");
  auto first = deviceView()->workspaceControl();
  workspace().ShowPluginWorkspace(nullptr, "Units.Workspace");
  EXPECT_EQ(window().controls().Count(), 1);
  EXPECT_FALSE(first->get_Object());
  EXPECT_TRUE(com::sameObject(window().controls().Item(CViewDevice::kControlName)->get_Object(), controls.at("Units.Workspace")));
}

}  // namespace
