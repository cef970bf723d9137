// The modeless host window over hosted test controls, on the test clock.
#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "lnsplughost/FOrbiqDisplay.h"
#include "ui/testing/captions.h"
#include "plugins.h"
#include "ui/testing/recorder.h"
#include "ui/timer.h"
#include "ui/windowlist.h"
#include "window_fakes.h"

using namespace LnsPlugHost;
using namespace plughost_test;

namespace {

// Loads three commands in non-tool mode, so all three are features, in load order, with IDs 1, 6
// and 3. run() builds a window in the order the server's modeless run uses: caption, show,
// devices, then FeatureInit. It attaches the sinks last.
class OrbiqWindow : public ::testing::Test {
protected:
  void SetUp() override {
    auto commands = com::Ptr<I709PluginCommands>(com::make<Commands>(std::vector<com::Ptr<Command>>{
        com::make<Command>(1, "Status", "Test.Display", "&Status"),
        com::make<Command>(6, "Report Generator", "Test.Display", "&Reports"),
        com::make<Command>(3, "Program Editor", "", "&Program Editor")}));
    // false: no command is taken out as a workspace.
    features->LoadFeatures(commands, false);
  }

  // A window as the server's modeless run leaves it, with the first feature loaded.
  com::Ptr<FOrbiqDisplay> run(std::string progId = "Test.Display", std::int16_t id = 1, bool help = true) {
    auto w = com::make<FOrbiqDisplay>();
    // Set before FeatureInit, which appends the feature's name to it ("Launcher Status").
    w->SetFeatureCaption("Launcher");
    w->ShowModeless();
    com::Variant device(node), devices(com::make<com::Collection>());
    // Devices come before FeatureInit, so the control gets its active device while it is being
    // hosted.
    w->SetDevices(device, devices);
    w->FeatureInit(progId, id, features, help);
    // Attached after FeatureInit, so only events after the window's start are recorded.
    listen(*w);
    return w;
  }
  void listen(FOrbiqDisplay& w) {
    sinks.add(w.OrbiqPIEnded, [this] { ends.push_back(clock.now()); });
    sinks.add(w.RequestDownload, [this] { raised.push_back("RequestDownload"); });
    sinks.add(w.RequestUpload, [this] { raised.push_back("RequestUpload"); });
  }
  // The hosted control's object as the scripted double, for raising its events and setting its
  // answers.
  ScriptedDisplay& control(FOrbiqDisplay& w) { return *com::query<ScriptedDisplay>(w.hostedControl()->get_Object()); }

  ui::ManualClock clock;  // first: every timer of the test runs on it
  ScopedWindowControls controls;
  com::Ptr<FakeNode> node = com::make<FakeNode>("80009C5200030403", "0100AB");
  // One feature list shared by every window that run() makes.
  com::Ptr<CPIFeatures> features = com::make<CPIFeatures>();
  std::vector<std::int64_t> ends;
  std::vector<std::string> raised;
  com::Connections sinks;
};

// The feature menu has a hidden entry 0, then one entry per feature in load order; only the loaded
// feature (ID 1) is checked.
TEST_F(OrbiqWindow, FeatureInitHostsTheFeatureAndListsEveryFeature) {
  auto w = run();
  EXPECT_EQ(w->get_Caption(), "Launcher Status");
  EXPECT_FALSE(w->mnuAction.get_Visible());  // a caption from the server means the tool hosts it
  EXPECT_TRUE(w->mnuFeatures.get_Visible());
  EXPECT_FALSE(w->mnuFeature(0).get_Visible());
  EXPECT_EQ(w->mnuFeature.Indices(), (std::vector<int>{0, 1, 2, 3}));
  const std::vector<std::pair<std::string, bool>> items{{"&Status", true}, {"&Reports", false}, {"&Program Editor", false}};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(w->mnuFeature(i).get_Caption(), items[i - 1].first);
    EXPECT_EQ(w->mnuFeature(i).get_Checked(), items[i - 1].second);
  }
  auto ctl = w->hostedControl();
  EXPECT_TRUE(ctl->get_Visible());
  EXPECT_EQ(ctl->get_Left(), 30);
  EXPECT_EQ(ctl->get_Top(), 30);
  EXPECT_EQ(ctl->get_Width(), 610);
  EXPECT_EQ(ctl->get_Height(), 210);
  // The control is told it is hosted, given the active device with the device list, then asked to
  // upload, in that order.
  EXPECT_EQ(controlLog(), (std::vector<std::string>{"PindleIsHost 1", "SetActiveDevice 0100AB list", "Upload"}));
  EXPECT_TRUE(w->loading());
  EXPECT_TRUE(w->started());
  EXPECT_TRUE(w->get_WhatsThisButton());
  // The hosted connection point is the control's own object.
  EXPECT_TRUE(com::sameObject(w->HostedConnectionPoint(), ctl->get_Object()));
}

TEST_F(OrbiqWindow, ShownItsFrameLiesJustBeyondTheScreenWithTheIconOfTheResources) {
  auto w = run();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The frame extends 30 twips beyond each screen edge, matching Left and Top of -30.
  const int margin = ui::pixelsFromTwips(30);
  EXPECT_EQ(w->window()->frameGeometry(), screen.adjusted(-margin, -margin, margin, margin));
  // Its place reads back as set, also once the window system's events have come and after the
  // help button went (which makes the frame anew).
  for (bool help : {true, false}) {
    // A second window without the help button checks the same position after the frame is rebuilt.
    auto shown = help ? w : run("Test.Display", 1, false);
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(shown->get_Left(), -30) << help << pass;
      EXPECT_EQ(shown->get_Top(), -30) << help << pass;
      // Events are processed between the two passes, so the second read comes after the window
      // system has answered.
      QApplication::processEvents();
    }
  }
  const QIcon icon = w->get_Icon();
  ASSERT_FALSE(icon.isNull());
  // The first size the icon offers is 32 by 32.
  EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));
}

TEST_F(OrbiqWindow, FeatureMenuAsksTheServerToSwitch) {
  auto w = run();
  std::vector<std::string> changes;
  sinks.add(w->ChangeFeature, [&](std::int16_t& from, std::int16_t& to) {
    // While ChangeFeature is being handled the mouse pointer is 11; the handler records it.
    changes.push_back(std::to_string(from) + ">" + std::to_string(to) + " pointer " + std::to_string(w->get_MousePointer()));
  });
  // Choosing the checked feature raises nothing.
  w->mnuFeature(1).action()->trigger();  // the marked one: nothing
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(w->mnuFeature(1).get_Checked());
  w->mnuFeature(2).action()->trigger();
  // The event carries the current ID and the chosen one's ID (1 to 6); the pointer is back to 0
  // afterwards.
  EXPECT_EQ(changes, std::vector<std::string>{"1>6 pointer 11"});
  EXPECT_EQ(w->get_MousePointer(), 0);
  // Nothing changes until the server answers.
  EXPECT_TRUE(w->mnuFeature(1).get_Checked());
  EXPECT_FALSE(w->mnuFeature(2).get_Checked());

  controlLog().clear();
  // SwitchFeature sets the caption from its first argument and moves the check to the feature with
  // the given ID. It replaces the hosted control with a new one that gets the same three calls.
  w->SwitchFeature("Reports", "Test.Display", 6);
  EXPECT_EQ(w->get_Caption(), "Launcher Reports");
  EXPECT_FALSE(w->mnuFeature(1).get_Checked());
  EXPECT_TRUE(w->mnuFeature(2).get_Checked());
  auto ctl = w->hostedControl();
  EXPECT_EQ(ctl->get_Left(), 60);
  EXPECT_EQ(ctl->get_Top(), 60);
  EXPECT_EQ(ctl->get_Width(), 620);
  EXPECT_EQ(ctl->get_Height(), 220);
  EXPECT_EQ(controlLog(), (std::vector<std::string>{"PindleIsHost 1", "SetActiveDevice 0100AB list", "Upload"}));
  EXPECT_EQ(w->controls().Count(), 1);

  // A ProgID that cannot be created leaves the window without a control, loading.
  EXPECT_EQ(com::guard([&] { w->SwitchFeature("X", "No.Such", 3); })->hresult(), com::REGDB_E_CLASSNOTREG);
  EXPECT_EQ(w->controls().Count(), 0);
  EXPECT_TRUE(w->loading());
}

// A switch that fails inside the ChangeFeature handler surfaces as one OK message box with the
// error text, and the pointer is restored to 0.
TEST_F(OrbiqWindow, AnErrorOfTheSwitchEndsInOneBoxAndThePointerComesBack) {
  ui::testing::Recorder rec;
  auto w = run();
  sinks.add(w->ChangeFeature, [&](std::int16_t&, std::int16_t&) { w->SwitchFeature("Reports", "No.Such", 6); });
  rec.expectBox("Class not registered", ui::vbOK);
  w->mnuFeature(2).action()->trigger();
  rec.verify();
  EXPECT_EQ(w->get_MousePointer(), 0);
}

TEST_F(OrbiqWindow, FeatureInitWithoutAControl) {
  // No ProgID and ID 0: the menus appear but no control is hosted, and the window still counts as
  // started.
  auto menusOnly = run("", 0);
  EXPECT_EQ(menusOnly->controls().Count(), 0);
  EXPECT_TRUE(menusOnly->mnuFeatures.get_Visible());
  EXPECT_EQ(menusOnly->mnuFeature.Count(), 4);
  EXPECT_TRUE(menusOnly->started());
  // No feature has ID 0, so nothing follows the caption's separator.
  EXPECT_EQ(menusOnly->get_Caption(), "Launcher ");

  // A negative ID hides the feature menu.
  auto negative = run("", -1);
  EXPECT_FALSE(negative->mnuFeatures.get_Visible());
}

// The end is timed from the window's start, not from the hide: nothing at 4900 ms, a report by
// 5200 ms. After that a report comes every 200 ms, two in 400 ms, while the window stays loaded.
TEST_F(OrbiqWindow, TheEndIsReportedAfterTheLoadingPeriodAtEveryCheckUntilUnloaded) {
  auto w = run();
  const auto t0 = clock.now();
  clock.advance(1000);
  w->HideFeatureUI();
  clock.advance(3900);
  EXPECT_TRUE(ends.empty());
  clock.advance(300);
  ASSERT_FALSE(ends.empty());
  EXPECT_GE(ends[0] - t0, 5000);
  EXPECT_LE(ends[0] - t0, 5200);
  EXPECT_FALSE(w->loading());
  const auto reports = ends.size();
  clock.advance(400);
  EXPECT_EQ(ends.size(), reports + 2);
  w->Unload();  // from code: no report of its own, and the checks stop
  clock.advance(1000);
  EXPECT_EQ(ends.size(), reports + 2);
}

// A window that never ran FeatureInit, and one whose control could not be created, stay not
// started and never report an end, even when hidden past the loading period.
TEST_F(OrbiqWindow, NoEndBeforeTheWindowStartedOrAfterAFailedStart) {
  auto notStarted = com::make<FOrbiqDisplay>();
  notStarted->SetFeatureCaption("Launcher");
  listen(*notStarted);
  clock.advance(6000);

  auto failed = run("No.Such.Control", 1);
  EXPECT_FALSE(failed->started());
  EXPECT_TRUE(failed->loading());
  failed->HideFeatureUI();
  clock.advance(6000);
  EXPECT_TRUE(ends.empty());
}

// The user's close unloads at once, reports the end exactly once and removes the control; no
// checks report afterwards.
TEST_F(OrbiqWindow, ClosingReportsTheEndFromTheUnload) {
  auto w = run();
  w->window()->close();  // the title bar's close button
  EXPECT_FALSE(w->loaded());
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_EQ(w->controls().Count(), 0);
  clock.advance(6000);
  EXPECT_EQ(ends.size(), 1u);
}

// An empty ProgID loads nothing. A workspace control is placed hidden inside fraHiddenWS at Left
// -10000 and only given the active device, with no hosting call and no upload. A later call with
// another ProgID keeps the first workspace.
TEST_F(OrbiqWindow, WorkspaceIsLoadedOnceOutOfSight) {
  auto w = run();
  controlLog().clear();
  w->LoadWorkspace("");
  EXPECT_EQ(w->workspaceControl(), nullptr);
  w->LoadWorkspace("Test.Display");
  auto ws = w->workspaceControl();
  ASSERT_NE(ws, nullptr);
  EXPECT_EQ(ws->widget()->parentWidget(), w->fraHiddenWS.widget());
  EXPECT_FALSE(ws->get_Visible());
  EXPECT_EQ(w->fraHiddenWS.get_Left(), -10000);
  EXPECT_EQ(controlLog(), std::vector<std::string>{"SetActiveDevice 0100AB list"});
  w->LoadWorkspace("Test.Plain");
  EXPECT_EQ(w->workspaceControl(), ws);

  // A workspace that cannot be created: removing it fails in turn, and that reaches the caller.
  auto other = run();
  // The caller sees ui::errControlNotFound, not a class-not-registered code.
  EXPECT_EQ(errorOf([&] { other->LoadWorkspace("No.Such"); }), ui::errControlNotFound);
  EXPECT_EQ(other->workspaceControl(), nullptr);
}

// Each Actions trigger calls Download then Upload on the control, and RequestDownload is raised
// only when Download returns true. The two control upload events add one RequestUpload for the
// host and one more Upload call on the control.
TEST_F(OrbiqWindow, ActionMenuAndControlEvents) {
  auto w = run();
  auto& ctl = control(*w);
  controlLog().clear();
  w->mnuActions(1).action()->trigger();  // Download answered False: no request
  ctl.script.downloadAnswer = true;
  w->mnuActions(1).action()->trigger();
  ctl.RequestUpload.raise();
  ctl.requestupload.raise();
  EXPECT_EQ(raised, (std::vector<std::string>{"RequestDownload", "RequestUpload"}));
  EXPECT_EQ(controlLog(), (std::vector<std::string>{"Download", "Upload", "Download", "Upload", "Upload"}));
  // Exit hides the window rather than reporting anything.
  w->mnuExit.action()->trigger();
  EXPECT_FALSE(w->get_Visible());
}

// A hosted control that only raises events, with no display methods: its requests still reach the
// host, no message box appears, and no call is made on it.
TEST_F(OrbiqWindow, AControlThatIsNoDisplayStillReachesTheHost) {
  ui::testing::Recorder rec;
  auto w = run("Test.Events", 1);
  sinks.add(w->RequestNameChange, [this] { raised.push_back("RequestNameChange"); });
  auto ctl = com::query<EventsOnlyControl>(w->hostedControl()->get_Object());
  ASSERT_NE(ctl, nullptr);
  ctl->RequestUpload.raise();
  ctl->RequestDownload.raise();  // nothing was downloaded: no request
  ctl->RequestNameChange.raise();
  EXPECT_EQ(raised, (std::vector<std::string>{"RequestUpload", "RequestNameChange"}));
  EXPECT_TRUE(rec.boxes().empty());
  EXPECT_TRUE(controlLog().empty());
}

TEST_F(OrbiqWindow, HelpButtonGoesWhenAsked) {
  auto w = run("Test.Display", 1, false);
  EXPECT_FALSE(w->get_WhatsThisButton());
  // Without help the window's extended style lacks the context-help bit.
  EXPECT_EQ(ui::GetWindowLong(w->get_hWnd(), ui::GWL_EXSTYLE) & ui::WS_EX_CONTEXTHELP, 0);
}

// The window and the control it hosts are drawn in the designed font.
TEST_F(OrbiqWindow, DrawnInTheDesignedFont) {
  auto w = run();
  // CaptionFaults lists each text drawn in a font other than the designed one; an empty join means
  // none.
  EXPECT_EQ(ui::testing::Joined(ui::testing::CaptionFaults(*w)), "");
}

}  // namespace
