// The entry object: StartApp's values and hidden load, the run's end by ExitApp and by the close
// box, a second object while a window is open, load failures and bad input.
#include <gtest/gtest.h>

#include "CMenu_Toolbar.h"
#include "CPindleStatus.h"
#include "CTreeViewActive.h"
#include "swcore_fixture.h"
#include "ui/form.h"
#include "ui/testing/recorder.h"

namespace swcore_test {
namespace {

using namespace LNSPindleD5Proxy;

TEST_F(DemoRun, StartAppKeepsTheValuesAndLoadsTheWindowHidden) {
  auto server = com::make<IOrbiqServer>();
  auto v = valuesFor(ahu, true);
  v.version = 3.2f;
  v.fileType2 = true;
  auto referenced = v.referenced;
  ASSERT_TRUE(startApp(*server, v));

  EXPECT_EQ(get_LnsAppDevice(), ahu.device);
  EXPECT_EQ(get_LnsSystem(), ahu.system);
  EXPECT_EQ(get_LnsObjSvrVersion(), 3.2f);
  EXPECT_TRUE(get_SupportsFileType2Config());
  EXPECT_EQ(get_SessionPlugInDescription(), "Unit Plug-in");
  EXPECT_EQ(get_NVDeviceNameAddress(), "nciLocation");
  EXPECT_EQ(get_CPsRefNVsCol(), referenced);
  EXPECT_TRUE(get_IsLNSPI());
  EXPECT_TRUE(IsLnsVersion32());

  ASSERT_TRUE(g_oMainForm);
  EXPECT_EQ(com::query<FMainOrbiq>(g_oMainForm), g_frmMain);
  EXPECT_TRUE(window().loaded());
  EXPECT_FALSE(window().get_Visible());
  EXPECT_TRUE(g_oMainForm->get_InOrbiq());
  // The load made the window's objects; the status bar was bound, so g_oMainForm was set first.
  ASSERT_TRUE(g_oMainForm->get_StatusBar());
  g_oMainForm->get_StatusBar()->put_PindleStat("ready");
  EXPECT_EQ(window().staStatusBar.Panels(1).get_Text(), "ready");
  EXPECT_TRUE(g_oMainForm->get_ActiveTree());
  EXPECT_TRUE(g_oMainForm->get_PindleWorkspace());
  EXPECT_TRUE(g_oMainForm->get_MenuToolbar());
  EXPECT_TRUE(g_oMainForm->get_PluginServer());

  // A second StartApp on the same object changes nothing.
  auto first = g_frmMain;
  auto other = valuesFor(ahu);
  other.description = "Other";
  other.version = 3.0f;
  EXPECT_FALSE(startApp(*server, other));
  EXPECT_EQ(get_SessionPlugInDescription(), "Unit Plug-in");
  EXPECT_EQ(get_LnsObjSvrVersion(), 3.2f);
  EXPECT_EQ(g_frmMain, first);
}

TEST_F(DemoRun, ExitAppEndsTheRunWithOneOnAppExitBeforeItReturns) {
  auto server = startShown();
  auto tree = g_oMainForm->get_ActiveTree();
  auto menu = g_oMainForm->get_MenuToolbar();
  std::vector<std::int32_t> modes;
  menu->UserChangedMode.connect([&](std::int32_t& mode) { modes.push_back(mode); });
  bool clearedAtExit = false;
  server->OnAppExit.connect([&] { clearedAtExit = !g_oMainForm && !g_frmMain && get_LnsObjSvrVersion() == -1.0f; });
  std::weak_ptr<FMainOrbiq> gone = g_frmMain;

  server->ExitApp();
  EXPECT_EQ(appExits, 1);
  EXPECT_TRUE(clearedAtExit);
  EXPECT_EQ(modes, std::vector<std::int32_t>{-99});
  EXPECT_EQ(menu->toolMode(), -99);
  EXPECT_EQ(tree->toolMode(), CTreeViewActive::kShutDown);  // the query to unload ran
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(ui::LoadedForms().empty());
  // The other values of the run stay.
  EXPECT_EQ(get_SessionPlugInDescription(), "Unit Plug-in");

  server->ExitApp();  // a second ExitApp does nothing
  EXPECT_EQ(appExits, 1);
}

// The unload lets the window's objects go before it tells the entry object that it has ended.
TEST_F(DemoRun, UnloadReleasesTheWindowsObjectsBeforeItsEndEvent) {
  auto server = startShown();
  auto held = g_frmMain;
  std::vector<bool> atEnd;
  held->OnOrbiqFormTerm.connect([&] {
    atEnd = {bool(held->get_MenuToolbar()), bool(held->get_PindleWorkspace()), bool(held->get_ActiveTree()),
             bool(held->get_PluginServer()), bool(held->get_StatusBar())};
  });
  server->ExitApp();
  EXPECT_EQ(atEnd, std::vector<bool>(5, false));
  EXPECT_EQ(appExits, 1);
}

TEST_F(DemoRun, TheCloseBoxEndsTheRunLikeExit) {
  auto server = startShown();
  window().window()->close();
  EXPECT_EQ(appExits, 1);
  EXPECT_FALSE(g_oMainForm);
  EXPECT_TRUE(ui::LoadedForms().empty());
  // The object stays started: a later StartApp answers False, ExitApp only clears the flag.
  auto v = valuesFor(ahu);
  EXPECT_FALSE(startApp(*server, v));
  server->ExitApp();
  EXPECT_EQ(appExits, 1);
}

TEST_F(DemoRun, ASecondObjectLeavesTheOpenWindowsRunAlone) {
  auto first = startShown();
  g_oMainForm->put_SetStatusTimer(true);
  const auto caption = window().get_Caption();
  auto window1 = g_frmMain;

  int secondExits = 0;
  {
    auto second = com::make<IOrbiqServer>();
    second->OnAppExit.connect([&] { ++secondExits; });
    EXPECT_EQ(get_LnsAppDevice(), ahu.device);
    EXPECT_EQ(get_LnsObjSvrVersion(), 3.2f);
    auto qx = lns::demo::open(lns::demo::kProgrammable);
    auto v = valuesFor(qx, true);
    v.description = "Other Plug-in";
    EXPECT_FALSE(startApp(*second, v));
    EXPECT_EQ(get_LnsAppDevice(), ahu.device);
    EXPECT_EQ(get_SessionPlugInDescription(), "Unit Plug-in");
    // Its RunFullAppView attaches the open window's own device again.
    EXPECT_EQ(second->RunFullAppView(), 0);
    EXPECT_EQ(g_frmMain, window1);
    second->ExitApp();  // never started: nothing
    EXPECT_TRUE(g_oMainForm);
  }
  EXPECT_EQ(get_LnsAppDevice(), ahu.device);
  EXPECT_EQ(get_LnsObjSvrVersion(), 3.2f);
  EXPECT_EQ(window().get_Caption(), caption);
  EXPECT_TRUE(g_oMainForm->get_TimerStatus());
  EXPECT_TRUE(window().tmrStatus.get_Enabled());

  first->ExitApp();
  EXPECT_EQ(appExits, 1);
  EXPECT_EQ(secondExits, 0);
}

TEST_F(DemoRun, AFailedLoadLeavesNoWindowBehind) {
  struct Case {
    const char* caption;
    std::int32_t error;
  } cases[] = {{"Word: x", 326}, {"40000:x", 6}};
  for (const auto& c : cases) {
    FMainOrbiq::createdHook() = [&](FMainOrbiq& w) { w.lblGroupDeviceCount.put_Caption(c.caption); };
    auto server = com::make<IOrbiqServer>();
    auto v = valuesFor(ahu);
    auto e = com::guard([&] { startApp(*server, v); });
    ASSERT_TRUE(e) << c.caption;
    EXPECT_EQ(e->number(), c.error) << c.caption;
    EXPECT_FALSE(g_oMainForm);
    EXPECT_FALSE(g_frmMain);
    EXPECT_TRUE(ui::LoadedForms().empty());
    // What StartApp stored before the load stays stored: only the window is gone.
    EXPECT_EQ(LNSPindleD5Proxy::get_LnsObjSvrVersion(), 3.2f) << c.caption;
    EXPECT_TRUE(LNSPindleD5Proxy::get_LnsAppDevice()) << c.caption;
    // The object was not started: with good captions it starts.
    FMainOrbiq::createdHook() = nullptr;
    EXPECT_TRUE(startApp(*server, v)) << c.caption;
    server->ExitApp();
  }
}

TEST_F(DemoRun, BadInputToTheEntryObject) {
  auto server = com::make<IOrbiqServer>();
  // No window: RunFullAppView has nothing to attach to.
  auto e = com::guard([&] { server->RunFullAppView(); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), com::vbErrObjectNotSet);

  // A wrong kind of object is a type mismatch, and no window is made.
  auto v = valuesFor(ahu);
  v.device = com::make<com::Collection>();
  e = com::guard([&] { startApp(*server, v); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), com::vbErrTypeMismatch);
  EXPECT_FALSE(g_oMainForm);

  // A device of Nothing: the run starts, and the attach finds nothing to attach (the node
  // adapter says so in its box).
  v = valuesFor(ahu);
  v.device = nullptr;
  ASSERT_TRUE(startApp(*server, v));
  ui::testing::Recorder rec;
  rec.expectBox("InitDevice", ui::vbOK);
  EXPECT_EQ(server->RunFullAppView(), 0);
  server->ExitApp();
}

}  // namespace
}  // namespace swcore_test
