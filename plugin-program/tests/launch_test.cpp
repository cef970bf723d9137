// The launch in process: a director's command on the demo network, the main window offscreen, the
// service window's double, every box recorded.
#include <QProcess>

#include "VT903r3_Defs.h"
#include "plugin_program/CommandRecords.h"
#include "plugin_program/Launch.h"
#include "program_fixture.h"
#include "ui/application.h"
#include "ui/windowlist.h"

namespace program_test {
namespace {

namespace pp = plugin_program;
namespace sim = lns::sim;
using lns::demo::kAirHandler;
using lns::demo::kNetwork;

const std::string kPlugInName = kPlugIn;
// The title the launch gives both the service window and the application: the plug-in name
// followed by the device in parentheses, which is what AppTitle and the window list are checked
// against.
const std::string kTitle = kPlugInName + " (AHU-1)";
// Prefix of a box that lists reasons, ending in a blank line; each reason the cases expect follows
// as " - reason\r\n", so a box with two reasons is kHeader plus two such lines.
const std::string kHeader = "Cannot launch " + kTitle + ": \r\n\r\n";

// What one launch left behind: the error SendCommand raised, if any, and the message boxes of the
// recording in order, with all other recorded calls dropped.
struct Outcome {
  std::optional<com::Error> error;
  std::vector<ui::testing::RecordedCall> boxes;
  // Gives the single box text, or a marker such as "<0 boxes>" or "<2 boxes>", so a comparison
  // with an expected text fails with the count whenever the number of boxes is not exactly one.
  std::string box() const { return boxes.size() == 1 ? boxes[0].text : "<" + std::to_string(boxes.size()) + " boxes>"; }
};

// Builds on the Program fixture; api_ holds the director-side plug-in object that every launch
// below goes through.
class Launch : public Program {
protected:
  void SetUp() override {
    Program::SetUp();
    // The double keeps its starts, view count and pending error in process-wide statics, so a
    // previous test's values must be cleared before counts are checked.
    orbiq_double::starts().clear();
    orbiq_double::runFullAppViews() = 0;
    orbiq_double::raiseOnStart().reset();
    api_ = director();
  }
  void TearDown() override {
    // A helper started by showForeignWindow is sent a newline and given up to five seconds to
    // finish, so its window does not outlive the test.
    if (helper_.state() != QProcess::NotRunning) {
      helper_.write("\n");
      helper_.waitForFinished(5000);
    }
    api_.reset();
  }

  // SendCommand 10000 for the device, answering `boxes` message boxes with OK.
  Outcome launch(const std::string& device = kAirHandler, int boxes = 0, std::int16_t classId = 7) {
    // The recorder must exist before the command so every box the launch raises is answered; one
    // OK is queued per expected box, matched on the "Cannot launch" text.
    ui::testing::Recorder recorder;
    for (int i = 0; i < boxes; ++i) recorder.expectBox("Cannot launch", ui::vbOK);
    Outcome o;
    // com::guard turns whatever SendCommand raises into the returned error; the object path is the
    // network, then the Building subsystem, then the device, e.g. the network name followed by
    // "/Building/AHU-1".
    o.error = com::guard([&] { api_->SendCommand(10000, classId, std::string(kNetwork) + "/Building/" + device); });
    for (const auto& c : recorder.calls())
      if (c.kind == ui::testing::RecordedCall::Box) o.boxes.push_back(c);
    return o;
  }

  // The user closes the service window and answers No to the exit question: the program stays.
  static void closeServiceWindow() {
    // The answer is queued before the close because the exit question appears during closeWindow;
    // answering No keeps the program running, which lets a test launch again afterwards.
    ui::testing::Recorder recorder;
    recorder.expectBox("Are you sure that you want to exit?", ui::vbNo);
    orbiq_double::closeWindow();
  }

  // A window of another process with this caption, in the window list until the test ends.
  void showForeignWindow(const std::string& caption) {
    // Runs WINDOWLIST_HELPER as a separate process showing a window with this caption, and waits
    // up to ten seconds for it to print a line starting with "ready" before relying on that
    // window.
    helper_.start(WINDOWLIST_HELPER, {"show", QString::fromStdString(caption)});
    ASSERT_TRUE(helper_.waitForReadyRead(10000));
    ASSERT_TRUE(helper_.readLine().startsWith("ready"));
  }

  com::Ptr<pp::LNSPlugInAPI> api_;
  // Kept as a member so TearDown can end the helper even when an assertion left the test early.
  QProcess helper_;
};

// A refusal: exactly one box with the given text, and error 20059 "Plugin not launchable" from the
// plug-in; label names the case in failure messages. Title and critical OK-only buttons are
// checked only when a box exists, since o.box() already reports a wrong count.
void expectNotLaunchable(const Outcome& o, const std::string& box, const std::string& label = {}) {
  EXPECT_EQ(o.box(), box) << label;
  ASSERT_TRUE(o.error) << label;
  EXPECT_EQ(o.error->number(), 20059) << label;
  EXPECT_EQ(o.error->source(), kPlugInName) << label;
  EXPECT_EQ(o.error->description(), "Plugin not launchable") << label;
  if (!o.boxes.empty()) {
    EXPECT_EQ(o.boxes[0].title, kPlugInName);
    EXPECT_EQ(o.boxes[0].buttons, ui::vbCritical | ui::vbOKOnly);
  }
}

// A failed stage: the box reads "Error: Cannot launch" plus the plug-in name and the stage's
// suffix, and the error keeps its own number, description and source, the source defaulting to the
// plug-in.
void expectFailure(const Outcome& o, const std::string& suffix, std::int32_t number, const std::string& description,
                   const std::string& source = kPlugInName) {
  EXPECT_EQ(o.box(), "Error: Cannot launch " + kPlugInName + suffix);
  ASSERT_TRUE(o.error);
  EXPECT_EQ(o.error->number(), number);
  EXPECT_EQ(o.error->source(), source);
  EXPECT_EQ(o.error->description(), description);
}

// A successful launch writes the profile's self-documentation to the device and a description to
// network variable 3, then makes one StartApp with the device, title and name-address, one full
// view, and sets the application title.
TEST_F(Launch, HandsTheDocumentedDeviceToTheServiceWindow) {
  Outcome o = launch();
  ASSERT_FALSE(o.error) << o.error->description();
  EXPECT_TRUE(o.boxes.empty());
  // Reads the device through the demo network to see what the launch stored on it.
  auto opened = lns::demo::open(kAirHandler);
  EXPECT_EQ(opened.device->get_SelfDocumentation(), KR220r2_Defs::Profile().nodeSelfDocumentation);
  EXPECT_EQ(opened.device->get_Interface()->get_NetworkVariables()->Item(com::Variant(3))->get_Description(),
            R"(~1,1,4\x88,3;nciApplication)");
  ASSERT_EQ(orbiq_double::starts().size(), 1u);
  const auto& call = orbiq_double::starts()[0];
  EXPECT_EQ(com::cast<lns::AppDevice>(call.device)->get_Name(), kAirHandler);
  EXPECT_EQ(call.description, kTitle);
  EXPECT_EQ(call.nameAddress, "nciLocation");
  EXPECT_FALSE(call.fileType2);
  EXPECT_FLOAT_EQ(call.version, 3.2f);
  // For this profile the collection is handed over empty; a profile with configuration properties
  // fills it.
  EXPECT_EQ(com::cast<com::Collection>(call.collection)->Count(), 0);
  EXPECT_EQ(orbiq_double::runFullAppViews(), 1);
  EXPECT_EQ(ui::AppTitle(), kTitle);
}

// With server version 2.99 only the version reason is reported, although the device is also
// unreachable, and that box carries no kHeader.
TEST_F(Launch, OldServerStandsAlone) {
  lns::setServerVersion("2.99");
  sim::setReachable(kNetwork, kAirHandler, false);
  expectNotLaunchable(launch(kAirHandler, 1),
                      "Cannot launch " + kTitle + " - minimum required LNS version is 3.0\r\n");
  EXPECT_TRUE(orbiq_double::starts().empty());
}

// A caption equal to the title apart from surrounding blanks counts as another instance; a title
// for a different device does not.
TEST_F(Launch, InstanceTestCountsWindowsOfOtherProcesses) {
  struct Case {
    const char* caption;
    bool conflict;
  } cases[] = {
      {"Halvor Sentor KR220r2 (AHU-2)", false},
      {"  Halvor Sentor KR220r2 (AHU-1) ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    showForeignWindow(c.caption);
    sim::setReachable(kNetwork, kAirHandler, false);  // a further failure the instance test hides
    Outcome o = launch(kAirHandler, 1);
    // The instance conflict replaces the whole reason list; without it the reachability reason
    // appears under kHeader.
    if (c.conflict)
      expectNotLaunchable(o, "Cannot launch " + kTitle + " - multiple instances are not allowed\r\n");
    else
      expectNotLaunchable(o, kHeader + " - Device must be physically connected\r\n");
    // Restores reachability and ends this case's helper, so the next case sees only its own
    // foreign window.
    sim::setReachable(kNetwork, kAirHandler, true);
    helper_.write("\n");
    helper_.waitForFinished(5000);
  }
}

// With the system's management mode set to 1, a 3.1 server adds the OnNet reason before the
// connection reason; from 3.2 only the connection reason remains.
TEST_F(Launch, ManagementModeIsTestedBelow32Only) {
  struct Case {
    const char* version;
    std::string box;
  } cases[] = {
      {"3.1", kHeader + " - System mode must be OnNet\r\n - Device must be physically connected\r\n"},
      {"3.2", kHeader + " - Device must be physically connected\r\n"},
  };
  pp::g_System->put_MgmtMode(1);
  sim::setReachable(kNetwork, kAirHandler, false);
  for (const auto& c : cases) {
    lns::setServerVersion(c.version);
    expectNotLaunchable(launch(kAirHandler, 1), c.box, c.version);
  }
}

// A state-read fault text is classified by its number: #26 reads as an unreachable device even in
// lower case, #52 as not fully commissioned, any other as a bare "LNS error" with no line break.
// States 2, 3 and 140 refuse as not configured, 7 gives the LNS error, and 4, 6 and 12 launch.
TEST_F(Launch, DeviceStates) {
  const std::string configured =
      kHeader + " - Device state must be Configured/Online, Configured/Offline, or Configured/Soft Offline\r\n";
  struct Case {
    const char* label;
    std::string fault;  // description of a failing state read
    lns::Commission commission;
    std::int16_t state;
    std::string box;  // empty: launched
  } cases[] = {
      {"#26 in lower case", "the device did not respond. subsystem:  ns, #26", lns::Commission::Full, 4,
       kHeader + " - Device must be physically connected\r\n"},
      {"#52", "Subsystem:  LNS, #52", lns::Commission::Full, 4, kHeader + " - Device must be fully commissioned\r\n"},
      {"other read failure", "Subsystem:  NS, #99", lns::Commission::Full, 4, kHeader + " - LNS error"},
      {"#37", "", lns::Commission::Partial, 4, kHeader + " - Device must be fully commissioned\r\n"},
      {"state 2", "", lns::Commission::Full, 2, configured},
      {"state 3", "", lns::Commission::Full, 3, configured},
      {"state 140", "", lns::Commission::Full, 140, configured},
      {"state 7", "", lns::Commission::Full, 7, kHeader + " - LNS error"},
      {"state 4", "", lns::Commission::Full, 4, ""},
      {"state 6", "", lns::Commission::Full, 6, ""},
      {"state 12", "", lns::Commission::Full, 12, ""},
  };
  for (const auto& c : cases) {
    // Faults are cleared first so one case's injected fault does not carry into the next.
    sim::clearFaults(kNetwork);
    // The fault is set on the State property, so only the state read fails.
    if (!c.fault.empty()) sim::injectFault(kNetwork, kAirHandler, "State", c.fault);
    sim::setCommission(kNetwork, kAirHandler, c.commission);
    sim::setState(kNetwork, kAirHandler, c.state);
    Outcome o = launch(kAirHandler, c.box.empty() ? 0 : 1);
    if (c.box.empty()) {
      EXPECT_FALSE(o.error) << c.label;
      EXPECT_TRUE(o.boxes.empty()) << c.label;
      // A launch leaves the service window open; it must be closed before the next case, or that
      // launch would be refused as a second instance.
      closeServiceWindow();
    } else {
      expectNotLaunchable(o, c.box, c.label);
    }
  }
}

// Each stage reports its own number and box suffix: 20005 for a path that resolves to nothing,
// 20050 for a record class the launch does not serve, 20051 for self-doc processing and
// version-check failures.
TEST_F(Launch, StageFailures) {
  // An object that resolves to nothing.
  expectFailure(launch("NoSuchDevice", 1), " - object not found", 20005, "Object not found");

  // A record of a class the launch does not serve.
  {
    ui::testing::Recorder recorder;
    recorder.expectBox("object not supported", ui::vbOK);
    // Changes the first command record's class and calls LaunchPlugIn directly; InitPlugInCommands
    // runs before any assertion so the altered record is reset even when a check fails.
    pp::g_CommandRecords[0].objectClassId = 5;
    std::int16_t index = 0;
    com::Ptr<com::Object> device = lns::demo::open(kAirHandler).device;
    auto error = com::guard([&] { pp::LaunchPlugIn(index, device); });
    pp::InitPlugInCommands();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), 20050);
    EXPECT_EQ(error->description(), "Object not supported");
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0], "Error: Cannot launch " + kPlugInName +
                                       " - object not supported (only object types of Device and Functional Blocks "
                                       "supported)");
  }

  // A record index the table does not have fails like any other step.
  {
    ui::testing::Recorder recorder;
    recorder.expectBox("object self-doc processing error", ui::vbOK);
    std::int16_t index = 2;
    com::Ptr<com::Object> device = lns::demo::open(kAirHandler).device;
    auto error = com::guard([&] { pp::LaunchPlugIn(index, device); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), 20051);
    // Only the box count is checked here, not its text.
    EXPECT_EQ(recorder.boxes().size(), 1u);
  }

  // A version text that does not convert fails while checking.
  lns::setServerVersion("three");
  expectFailure(launch(kAirHandler, 1), " - object self-doc processing error", 20051, "Object selfdoc processing error");
  EXPECT_TRUE(orbiq_double::starts().empty());
}

// The fault stops self-documentation partway: the device's self-doc and the description at
// position 4 were already written, while position 5 and later stay empty.
TEST_F(Launch, SelfDocFailureLeavesWhatWasWritten) {
  // The first nciBypassTime (position 5) refuses its description.
  sim::injectFault(kNetwork, kAirHandler, "nv:nciBypassTime.Description", "refused", 1);
  Outcome o = launch(kAirHandler, 1);
  expectFailure(o, " - object self-doc processing error", 20051, "Object selfdoc processing error");
  auto device = lns::demo::open(kAirHandler).device;
  auto nvs = device->get_Interface()->get_NetworkVariables();
  EXPECT_EQ(device->get_SelfDocumentation(), KR220r2_Defs::Profile().nodeSelfDocumentation);
  EXPECT_EQ(nvs->Item(com::Variant(4))->get_Description(), R"(~0,,6\xA4,29;nciBootVer)");
  // Samples every 17th position from 5 up to 209 rather than all of them.
  for (int p = 5; p <= 209; p += 17) EXPECT_EQ(nvs->Item(com::Variant(p))->get_Description(), "") << p;
  EXPECT_TRUE(orbiq_double::starts().empty());
}

// An error raised by StartApp passes through with its own number, description and source, and the
// box suffix is " - cannot process command ".
TEST_F(Launch, HandOverErrorPassesWithItsOwnNumber) {
  orbiq_double::raiseOnStart() = com::Error(31001, "The window cannot start", "LNSPindleD5Proxy");
  expectFailure(launch(kAirHandler, 1), " - cannot process command ", 31001, "The window cannot start",
                "LNSPindleD5Proxy");
}

// While the first launch's service window is open, a launch for another device is refused as a
// second instance before anything is written to that device and without a second StartApp.
TEST_F(Launch, WhileAServiceWindowIsOpenAnyLaunchIsASecondInstance) {
  ASSERT_FALSE(launch().error);
  ASSERT_TRUE(pp::MainForm().ServiceWindowOpen());
  // Saved to show the refused launch left the zone device's self-documentation untouched.
  const std::string before = lns::demo::open(lns::demo::kZone).device->get_SelfDocumentation();
  Outcome o = launch(lns::demo::kZone, 1);
  expectNotLaunchable(o, "Cannot launch " + kPlugInName + " (Zone-1) - multiple instances are not allowed\r\n");
  EXPECT_EQ(lns::demo::open(lns::demo::kZone).device->get_SelfDocumentation(), before);
  EXPECT_EQ(orbiq_double::starts().size(), 1u);
  // The title still names the open window's device, in the window list too.
  EXPECT_EQ(ui::AppTitle(), kTitle);
  // The open window is found in the window list by its class name and the first device's title.
  EXPECT_NE(ui::FindWindow("lonplugAppWindow", kTitle), 0);
}

// Switches to the VT903r3 profile and rebuilds both maps, so each handed-over collection holds
// configuration properties.
TEST_F(Launch, EachLaunchHandsOverAFreshCollection) {
  pp::SetProfile(&VT903r3_Defs::Profile());
  pp::BuildCPAsNVMap();
  pp::BuildSelfDocMap();
  // A second zone controller copied from the demo one and renamed, so both launches use the same
  // profile.
  lns::DeviceDescription second = lns::demo::zoneController();
  second.name = "Zone-2";
  lns::addDevice(kNetwork, second);

  ASSERT_FALSE(launch(lns::demo::kZone).error);
  // Closing between the launches avoids the second-instance refusal.
  closeServiceWindow();
  ASSERT_FALSE(launch("Zone-2").error);
  const auto& calls = orbiq_double::starts();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].nameAddress, "CF1D");
  EXPECT_TRUE(calls[1].fileType2);
  // Every property in each call's collection must sit on a network variable of that call's device,
  // so the second launch got a collection for Zone-2 rather than one still holding Zone-1's
  // properties.
  for (std::size_t i = 0; i < 2; ++i) {
    auto collection = com::cast<com::Collection>(calls[i].collection);
    ASSERT_GT(collection->Count(), 0) << i;
    for (std::int32_t k = 1; k <= collection->Count(); ++k) {
      auto cp = com::cast<lns::ConfigProperty>(collection->Item(com::Variant(k)).toObject());
      auto nv = com::cast<lns::NetworkVariable>(cp->get_Container()->get_Parent());
      EXPECT_EQ(nv->get_AppDevice()->get_Name(), i == 0 ? "Zone-1" : "Zone-2") << k;
    }
  }
  // Returns to the profile the other launch tests expect.
  pp::SetProfile(&KR220r2_Defs::Profile());
}

}  // namespace
}  // namespace program_test
