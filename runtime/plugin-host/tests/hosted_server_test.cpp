// The plug-in server with its real windows: the report feature in the modal window (the report
// control's double, created by ProgID from this test's data folder), and the modeless mode to
// its end, on the test clock.
#include <QApplication>
#include <gtest/gtest.h>

#include "com/classes.h"
#include "lnsplughost/CPluginServer.h"
#include "lnsplughost/FFeatureDisplay.h"
#include "lnsplughost/FOrbiqDisplay.h"
#include "plugins.h"
#include "report_probe.h"
#include "ui/testing/recorder.h"
#include "ui/timer.h"
#include "ui/windowlist.h"
#include "window_fakes.h"

using namespace LnsPlugHost;
using namespace plughost_test;

namespace {

// Registers the test plug-ins and the report control, resets the shared scenario and report probe,
// and installs the real host window factory. It then builds a server and binds it to the fake
// node. The scenario's four commands are set before SetCurrentPlugin runs, and the sinks are
// connected before any feature runs.
class HostedServer : public ::testing::Test {
protected:
  void SetUp() override {
    com::registerServer(PLUGHOST_TEST_PLUGINS);
    com::registerServer(PLUGHOST_REPORTQX);
    resetScenario();
    reportProbe() = ReportProbe();
    scenario().commands = [] {
      return com::make<Commands>(std::vector<com::Ptr<Command>>{
          com::make<Command>(1, "Pindle Workspace Display", "Test.Display", "&Status"),
          com::make<Command>(6, "Report Generator", "LNS_CEA_QX740r03_CTL.ReportQX", "&Reports"),
          com::make<Command>(7, "Trend", "Test.Display", "&Trend"),
          com::make<Command>(3, "Program Editor", "", "&Program Editor")});
    };
    // The seam replaces the window factory while the fixture lives; it is optional so TearDown can
    // restore it at a chosen point.
    windows.emplace(setHostWindowFactory, HostWindowFactory{});  // the real windows
    server = com::make<CPluginServer>();
    // Host-facing events are recorded: RequestUpload by name, OrbiqPIEnded by the manual clock's
    // time.
    sinks.add(server->RequestUpload, [this] { hostLog.push_back("RequestUpload"); });
    sinks.add(server->OrbiqPIEnded, [this] { ended.push_back(clock.now()); });
    com::Variant device(node), devices(com::make<com::Collection>());
    ASSERT_TRUE(server->SetCurrentPlugin(device, devices, true, true));
  }
  // Sinks are cut first, then the server goes, and the factory is restored last, so the server's
  // windows are destroyed while the real factory is still in place.
  void TearDown() override {
    sinks.clear();
    server.reset();
    windows.reset();
  }

  // Time moves only through advance(), so every timer check below is exact.
  ui::ManualClock clock;
  ScopedWindowControls controls;
  ui::testing::Recorder rec;
  // These two IDs come back in the report's device caption as "0100AB (80009C5200030403)".
  com::Ptr<FakeNode> node = com::make<FakeNode>("80009C5200030403", "0100AB");
  std::optional<com::ScopedSeam<HostWindowFactory>> windows;
  com::Ptr<CPluginServer> server;
  com::Connections sinks;
  std::vector<std::string> hostLog;
  std::vector<std::int64_t> ended;
};

// RunFeature(6) opens an FFeatureDisplay modally; the recorder's onModal callback runs inside that
// modal run.
TEST_F(HostedServer, ReportFeatureRunsInTheModalWindow) {
  server->InitFeatureUI("Reports - AHU 1", nullptr);
  std::string caption;
  rec.onModal([&](ui::Form& form) {
    auto& w = dynamic_cast<FFeatureDisplay&>(form);
    caption = w.get_Caption();
    QApplication::processEvents();  // the window becomes active: the report uploads
    EXPECT_TRUE(reportProbe().buttonsEnabled);
    EXPECT_EQ(reportProbe().deviceCaption, "0100AB (80009C5200030403)");
    EXPECT_FALSE(w.mnuFeature.get_Visible());
    EXPECT_EQ(server->get_CurrentDevice(), node);
    // Closing the window ends the modal run, so RunFeature returns and the checks after it can see
    // the report's calls.
    w.window()->close();
  });
  server->RunFeature(6, 0);
  EXPECT_EQ(caption, "Reports - AHU 1");
  // Only the first three calls are fixed in order; later calls are not checked.
  ASSERT_GE(reportProbe().calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(reportProbe().calls.begin(), reportProbe().calls.begin() + 3),
            (std::vector<std::string>{"PindleIsHost 1", "SetActiveDevice 0100AB", "Upload"}));
  EXPECT_EQ(reportProbe().live, 0);  // unloaded and released
}

TEST_F(HostedServer, RequestsAndMessagesReachTheHostWhileTheWindowIsOpen) {
  auto hostedMessages = 0;
  rec.onModal([&](ui::Form& form) {
    auto& w = dynamic_cast<FFeatureDisplay&>(form);
    // An upload request raised by the hosted control reaches the server's RequestUpload, which the
    // fixture records in hostLog.
    com::query<ScriptedDisplay>(w.hostedControl()->get_Object())->RequestUpload.raise();
    std::string nid = "0100AB", pid = "80009C5200030403", code = "6D", data = "41";
    std::int32_t length = 1;
    // A message addressed with the node's two IDs is handed to the server while the window is
    // open; the scenario records it as one explicit message.
    server->ManagePluginMessage(nid, pid, code, data, length);
    // The window's hosted connection point must support I709NodeConnectionPoint.
    hostedMessages = com::query<I709NodeConnectionPoint>(w.HostedConnectionPoint()) ? 1 : 0;
    // The Exit menu, not the close button, ends this modal run.
    w.mnuExit.action()->trigger();
  });
  server->RunFeature(7, 0);
  EXPECT_EQ(hostLog, std::vector<std::string>{"RequestUpload"});
  EXPECT_EQ(hostedMessages, 1);
  EXPECT_EQ(scenario().explicitMessages.size(), 1u);
}

// With a ProgID that is not registered, RunFeature fails with REGDB_E_CLASSNOTREG and no modal
// window is ever shown.
TEST_F(HostedServer, AControlThatCannotBeCreatedFailsTheRunAndItsWindowGoes) {
  scenario().commands = [] {
    return com::make<Commands>(std::vector<com::Ptr<Command>>{com::make<Command>(6, "Report", "No.Such.Control", "&Reports")});
  };
  com::Variant device(node), devices(com::make<com::Collection>());
  // SetCurrentPlugin is called again so the server picks up the replaced scenario commands.
  ASSERT_TRUE(server->SetCurrentPlugin(device, devices, true, true));
  auto err = com::guard([&] { server->RunFeature(6, 0); });
  ASSERT_TRUE(err);
  EXPECT_EQ(err->hresult(), com::REGDB_E_CLASSNOTREG);
  for (const auto& call : rec.calls()) EXPECT_NE(call.kind, ui::testing::RecordedCall::Modal);
}

// Modeless mode: the launcher is prepared first, then the plug-in is set, then RunOrbiqPI loads
// the report control and uploads.
TEST_F(HostedServer, ModelessModeEndsOnceAfterTheWindowIsHidden) {
  server->PrepareOrbiqPILauncher("Launcher");
  com::Variant device(node), devices(com::make<com::Collection>());
  ASSERT_TRUE(server->SetCurrentPlugin(device, devices, true, true));
  ASSERT_TRUE(server->RunOrbiqPI());
  EXPECT_EQ(reportProbe().live, 1);
  EXPECT_EQ(reportProbe().calls.back(), "Upload");

  server->KillOrbiqPI();
  std::int64_t reportedAt = -1;
  // The first report comes at a check after the loading period; the end 200 ms later.
  while (reportProbe().live == 1 && clock.now() < 20000) {
    clock.advance(50);
    if (reportedAt < 0 && clock.now() >= 5000) reportedAt = clock.now();
  }
  // Two more seconds show that OrbiqPIEnded is raised once and does not repeat.
  clock.advance(2000);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(reportProbe().live, 0);  // unloaded before the end event
  // The end lands 200 to 400 ms after the 5000 ms mark.
  EXPECT_GE(ended[0], 5200);
  EXPECT_LE(ended[0], 5400);
}

// A user close unloads the control at once, but OrbiqPIEnded comes exactly 200 ms later.
TEST_F(HostedServer, ModelessWindowClosedByTheUserEnds200msAfterTheUnload) {
  const auto hwnd = server->PrepareOrbiqPILauncher("Launcher");
  com::Variant device(node), devices(com::make<com::Collection>());
  ASSERT_TRUE(server->SetCurrentPlugin(device, devices, true, true));
  ASSERT_TRUE(server->RunOrbiqPI());
  // 6000 ms puts the close past the loading period.
  clock.advance(6000);
  const auto closedAt = clock.now();
  QWidget* window = ui::windowFromHandle(hwnd);
  ASSERT_TRUE(window && window->isVisible());
  window->close();  // the title bar's close button
  EXPECT_EQ(reportProbe().live, 0);
  EXPECT_TRUE(ended.empty());
  clock.advance(1000);
  EXPECT_EQ(ended, std::vector<std::int64_t>{closedAt + 200});
}

// The start timer runs on the manual clock: a 100 ms interval over 250 ms gives ticks at 100 and
// 200, so 2.
TEST_F(HostedServer, StartTimerTicksOnTheWindowClock) {
  auto timer = server->get_StartTimer();
  int ticks = 0;
  com::ScopedConnection c(timer->Timer, [&] { ++ticks; });
  timer->put_Interval(100);
  timer->put_Enabled(true);
  clock.advance(250);
  EXPECT_EQ(ticks, 2);
  // Each get_StartTimer call returns the same timer object.
  EXPECT_EQ(server->get_StartTimer(), timer);
}

}  // namespace
