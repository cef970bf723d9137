// The main window's smaller duties: Object Server events, log commands, the monitor, and the
// resource-file look-up with a scripted catalog.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <gmock/gmock.h>

#include "catalog_double.h"
#include "lns/builder.h"
#include "lns/logcontrols.h"
#include "lns_fixture.h"
#include "plugin_program/ObjectServerEvents.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// Counts the paint events that reach the widget it filters. It returns false, so each paint still
// reaches the widget and is drawn as usual.
class PaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class MainWindowDuties : public LnsFixture {
protected:
  pp::fMain& form() { return pp::MainForm(); }
  // The monitor test points record 0 at a text box on its own stack. Clearing the pointer here
  // keeps later tests from reaching that box after it is gone.
  void TearDown() override {
    pp::g_MonitorTable[0].DisplayBox = nullptr;
    LnsFixture::TearDown();
  }
};

// A SessionChange event, raised with 0 as its second argument, must repaint the active window.
// Nothing processes events between the raise and the check, so the paint has to happen while the
// event itself is being handled.
TEST_F(MainWindowDuties, TheArgumentLessEventRefreshesTheActiveWindow) {
  QWidget active;
  active.show();
  QApplication::setActiveWindow(&active);
  // A window gets paint events only once it is exposed. This waits at most 100 rounds of 10 ms,
  // about one second, for that.
  for (int i = 0; i < 100 && !active.windowHandle()->isExposed(); ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(QApplication::activeWindow(), &active);
  PaintCounter counter;
  // The filter goes on after the wait, so only paints from this point on are counted.
  active.installEventFilter(&counter);
  form().ObjectServer()->RaiseTestEvent("SessionChange", 0, {}, {});
  EXPECT_GE(counter.paints, 1);
  // The two-argument event is heard and does nothing.
  form().ObjectServer()->RaiseTestEvent("SystemNotify", 3, com::Variant(1), {});
}

// Only tag 1 writes to record 0's text box; tags 0, 2 and -1 leave it as it was. A value with no
// text form is refused.
TEST_F(MainWindowDuties, AMonitorUpdateShowsOnlyTag1InItsRecordsTextBox) {
  ui::TextBox box(form().client());
  box.put_Text("before");
  auto os = form().ObjectServer();
  // The record holds no text box: nothing to show.
  os->RaiseTestEvent("MonitorPointUpdate", 1, com::Variant("21.5"), {});
  EXPECT_EQ(box.get_Text(), "before");

  pp::g_MonitorTable[0].DisplayBox = &box;
  for (int tag : {0, 2, -1}) os->RaiseTestEvent("MonitorPointUpdate", tag, com::Variant("x"), {});
  EXPECT_EQ(box.get_Text(), "before");
  // The double 21.5 is shown in its text form, "21.5".
  os->RaiseTestEvent("MonitorPointUpdate", 1, com::Variant(21.5), {});
  EXPECT_EQ(box.get_Text(), "21.5");

  // A variant that holds a collection object has no text to show, so ShowMonitorValue returns
  // false and the box is not written.
  com::Variant noText(com::Ptr<com::Object>(com::make<com::Collection>()));
  EXPECT_FALSE(pp::ShowMonitorValue(pp::g_MonitorTable[0], noText));
  EXPECT_TRUE(pp::ShowMonitorValue(pp::g_MonitorTable[0], com::Variant(7)));

  // The monitor switch answers its argument and changes nothing.
  for (int i = 0; i < 2; ++i) {
    // Both menu indexes are clicked twice to show that repeated switching changes nothing the box
    // shows.
    form().smnuMonitor.Click.raise(0);
    form().smnuMonitor.Click.raise(1);
  }
  // SetMonitorState returns its argument as it was given.
  EXPECT_TRUE(pp::SetMonitorState(true));
  EXPECT_FALSE(pp::SetMonitorState(false));
  EXPECT_EQ(box.get_Text(), "7");
}

TEST_F(MainWindowDuties, TheLogCommandsReachTheLogByDispatchIdentifier) {
  // The log control is reached through the EchLog host's object. The menu handlers act on this
  // same object.
  auto log = com::cast<lns::LogControl>(form().EchLog->get_Object());
  log->AddEntry("first");
  form().mnuClearLog.Click.raise();
  EXPECT_EQ(log->get_Count(), 0);

  log->AddEntry("second");
  // The recorder answers the save dialog with this path, so Save Log As writes the log there.
  const std::string asked = (fs::path(lns::dataFolder()) / "asked.log").string();
  rec.expectFile(asked);
  form().mnuSaveLogAs.Click.raise();
  EXPECT_TRUE(fs::exists(asked));

  // With FileName already set and no dialog answer queued, Save Log writes straight to the named
  // file.
  const std::string named = (fs::path(lns::dataFolder()) / "named.log").string();
  log->put_FileName(named);
  form().mnuSaveLog.Click.raise();
  EXPECT_TRUE(fs::exists(named));

  // A failing log is passed over.
  log->put_FileName((fs::path(lns::dataFolder()) / "no such folder" / "x.log").string());
  // The folder does not exist. The test only requires that the click comes back without throwing.
  form().mnuSaveLog.Click.raise();
}

// Each test gets the catalog double registered with a fresh script, the demo network open, and the
// script's program ID set to Zone-1's. With that ID, the double's files count as the device's own
// unless a test changes it.
class DrfLookUp : public LnsFixture {
protected:
  void SetUp() override {
    LnsFixture::SetUp();
    com::registerServer(CATALOG_DOUBLE_LIB);
    catalog_double::reset();
    lns::demo::make();
    open("Demo");
    script.programId = device("Zone-1")->get_ProgramId();
  }
  // Finds a device by name in the "Building" subsystem of the open system.
  com::Ptr<lns::AppDevice> device(const std::string& name) {
    return pp::g_System->get_Subsystems()
        ->Item(com::Variant(std::string("Building")))
        ->get_AppDevices()
        ->Item(com::Variant(name));
  }
  // Object names and scopes are read in collection order, so the two lists line up index by index.
  std::vector<std::string> objectNames(const std::string& name) {
    std::vector<std::string> r;
    for (const auto& lm : device(name)->get_Interface()->get_LonMarkObjects()->all()) r.push_back(lm->get_Name());
    return r;
  }
  std::vector<std::int16_t> scopes(const std::string& name) {
    std::vector<std::int16_t> r;
    for (const auto& lm : device(name)->get_Interface()->get_LonMarkObjects()->all()) r.push_back(lm->get_Scope());
    return r;
  }
  catalog_double::Script& script = catalog_double::script();
};

// Scope 6 has no file, so each object tries 6 and then 5, finds its profile in zone5.fpt and gets
// scope 5. Scope 3 is never asked for. The catalog is opened once in mode 1 and closed once
// through handle 7.
TEST_F(DrfLookUp, ProfilesFoundAtScope5SetTheObjectsToIt) {
  script.fileByScope = {{5, "zone5.fpt"}, {3, "zone3.fpt"}};
  script.profiles = {{"zone5.fpt", {0, 8500}}};
  // The progress text while each object's file is closed: the object just set.
  std::vector<std::string> shown;
  // The progress caption is read at each file close. This shows that the "Set <name> mode = 5"
  // text is written before that object's file is closed.
  script.onCall = [&](const std::string& call) {
    if (call.rfind("close file", 0) == 0) shown.push_back(pp::Progress().Status.get_Caption());
  };
  EXPECT_TRUE(pp::DrfLookUp(device("Zone-1")));
  EXPECT_THAT(scopes("Zone-1"), ElementsAre(5, 5));
  const auto names = objectNames("Zone-1");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_THAT(shown, ElementsAre("Set " + names[0] + " mode = 5", "Set " + names[1] + " mode = 5"));
  EXPECT_TRUE(pp::ProgressLoaded()) << "the progress window stays";
  const std::string id = script.programId;
  EXPECT_THAT(script.calls,
              ElementsAre("open catalog " + lonWorks + "/Types mode 1", "file of " + id + " scope 6 kind 4 handle 7",
                          "file of " + id + " scope 5 kind 4 handle 7", "open file zone5.fpt kind 4 value 500",
                          "close file zone5.fpt", "file of " + id + " scope 6 kind 4 handle 7",
                          "file of " + id + " scope 5 kind 4 handle 7", "open file zone5.fpt kind 4 value 500",
                          "close file zone5.fpt", "close catalog 7"));
  EXPECT_TRUE(rec.boxes().empty());
}

// The catalog's files are tied to another program ID, so no file is opened and both scopes stay 0.
TEST_F(DrfLookUp, FilesOfAnotherProgramIdAreNotTheDevicesOwn) {
  script.programId = "9000000000000001";
  script.fileByScope = {{5, "zone5.fpt"}};
  script.profiles = {{"zone5.fpt", {0, 8500}}};
  EXPECT_TRUE(pp::DrfLookUp(device("Zone-1")));
  EXPECT_THAT(scopes("Zone-1"), ElementsAre(0, 0));
  EXPECT_EQ(std::count_if(script.calls.begin(), script.calls.end(),
                          [](const std::string& c) { return c.rfind("open file", 0) == 0; }),
            0);
}

// zone6.fpt cannot be opened, so the look-up goes on to scope 5 without a message. zone5.fpt holds
// only profile 8500, so the first object stays at 0 and the second gets 5. zone5.fpt is opened and
// closed once per object; zone6.fpt is never closed.
TEST_F(DrfLookUp, AFileThatCannotBeOpenedMovesOnToTheNextScope) {
  script.fileByScope = {{6, "zone6.fpt"}, {5, "zone5.fpt"}};
  script.unopenable = {"zone6.fpt"};
  script.profiles = {{"zone5.fpt", {8500}}};
  EXPECT_TRUE(pp::DrfLookUp(device("Zone-1")));
  EXPECT_THAT(scopes("Zone-1"), ElementsAre(0, 5)) << "the node object's profile is nowhere: unchanged";
  EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "close file zone5.fpt"), 2);
  EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "close file zone6.fpt"), 0);
  EXPECT_TRUE(rec.boxes().empty());
}

// The network is closed before the device is added and then opened again. A device with no objects
// only opens and closes the catalog.
TEST_F(DrfLookUp, ADeviceWithoutLonMarkObjectsOpensAndClosesTheCatalog) {
  lns::DeviceDescription bare;
  bare.name = "Bare";
  bare.subsystem = "Building";
  bare.programId = "9000000000000001";
  bare.templateName = "bare";
  close();
  lns::addDevice("Demo", bare);
  open("Demo");
  EXPECT_TRUE(pp::DrfLookUp(device("Bare")));
  EXPECT_THAT(script.calls, ElementsAre("open catalog " + lonWorks + "/Types mode 1", "close catalog 7"));
}

TEST_F(DrfLookUp, AMissingCatalogOrAFailedCloseIsReported) {
  // A failing open returns false, unloads the progress window and changes no scope.
  script.openStatus = 1;
  EXPECT_FALSE(pp::DrfLookUp(device("Zone-1")));
  EXPECT_FALSE(pp::ProgressLoaded());
  EXPECT_THAT(scopes("Zone-1"), ElementsAre(0, 0));

  script.openStatus = 0;
  // A failing close shows a critical OK box but still returns true.
  script.closeStatus = 5;
  rec.expectBox("Error closing the catalog", ui::vbOK);
  EXPECT_TRUE(pp::DrfLookUp(device("Zone-1")));
  EXPECT_EQ(rec.calls().back().buttons, ui::vbOKOnly | ui::vbCritical);
}

TEST_F(DrfLookUp, AnErrorAsksAbortRetryOrIgnore) {
  // No catalog registered at all: the creation fails; Retry tries again, Abort ends with False.
  com::registerServer(CATALOG_DOUBLE_LIB, true);
  rec.expectBox("", ui::vbRetry).expectBox("", ui::vbAbort);
  EXPECT_FALSE(pp::DrfLookUp(device("Zone-1")));
  EXPECT_EQ(rec.calls().back().title, "fMain DrfLookUp");
  EXPECT_EQ(rec.calls().back().buttons, ui::vbAbortRetryIgnore | ui::vbCritical);
  EXPECT_FALSE(pp::ProgressLoaded());
}

TEST_F(DrfLookUp, IgnoredStepsWhoseObjectIsMissingFailTheNextStepNeverCallThroughNothing) {
  // No catalog objects: their creation and the catalog's open each ask; Ignore ends at the
  // open's missing status.
  com::registerServer(CATALOG_DOUBLE_LIB, true);
  // The first Ignore passes the failed creation. The open then runs on the missing object and asks
  // again with "Object variable". The second Ignore ends the look-up with false.
  rec.expectBox("", ui::vbIgnore).expectBox("Object variable", ui::vbIgnore);
  EXPECT_FALSE(pp::DrfLookUp(device("Zone-1")));
  EXPECT_FALSE(pp::ProgressLoaded());
  com::registerServer(CATALOG_DOUBLE_LIB);

  // No device: its program ID, its objects and their count each ask; the catalog is still
  // opened and closed.
  catalog_double::reset();
  rec.expectBox("", ui::vbIgnore).expectBox("", ui::vbIgnore).expectBox("Object variable", ui::vbIgnore);
  // A null device gives three Ignore questions: its program ID, its objects and their count. The
  // catalog is still opened and closed, and the result is true.
  EXPECT_TRUE(pp::DrfLookUp(com::Ptr<com::Object>()));
  EXPECT_THAT(script.calls, ElementsAre("open catalog " + lonWorks + "/Types mode 1", "close catalog 7"));
}

TEST_F(DrfLookUp, AFileThatCannotBeClosedAsksLikeAnyOtherStep) {
  script.fileByScope = {{6, "zone6.fpt"}};
  script.failingClose = {"zone6.fpt"};
  // Both objects open zone6.fpt and neither can close it. The first close is ignored and the
  // second is aborted, which returns false and still closes the catalog.
  rec.expectBox("The file is locked", ui::vbIgnore).expectBox("The file is locked", ui::vbAbort);
  EXPECT_FALSE(pp::DrfLookUp(device("Zone-1")));
  EXPECT_EQ(rec.calls().back().title, "fMain DrfLookUp");
  EXPECT_EQ(script.calls.back(), "close catalog 7") << "the failure exit closes the catalog";
}

TEST_F(DrfLookUp, AddResourceFilesWithItsEmptyTableOpensAndClosesTheCatalog) {
  // With an empty table, the catalog is opened in mode 0 and closed. A failing open, status 2,
  // returns false.
  EXPECT_TRUE(pp::AddResourceFiles());
  EXPECT_THAT(script.calls, ElementsAre("open catalog " + lonWorks + "/Types mode 0", "close catalog 7"));
  script.openStatus = 2;
  EXPECT_FALSE(pp::AddResourceFiles());
}

}  // namespace
