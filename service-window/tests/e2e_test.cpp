// The service window end to end over the demo network with its real neighbours: the plug-in
// server, the node adapter, the device module, the status display and the report control. QX-1
// opens with its status display, runs the report feature from its button (saved and printed)
// and ends; AHU-1 has no device plug-in and shows the error view.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "CViewDevice.h"
#include "CViewError.h"
#include "com/classes.h"
#include "lns/store.h"
#include "swattach_fixture.h"
#include "ui/form.h"

namespace {

using namespace LNSPindleD5Proxy;
namespace fs = std::filesystem;

// Presses the enabled button of that caption in the window; false when there is none.
bool press(QWidget* window, const std::string& caption) {
  for (auto* button : window->findChildren<QAbstractButton*>()) {
    if (button->text().toStdString() == caption && button->isEnabled()) {
      button->click();
      return true;
    }
  }
  return false;
}

class EndToEnd : public swattach_test::Run {
protected:
  void SetUp() override {
    for (const char* library : {DEVICE_MODULE, CONTROL_LIBRARY, MAKER_CONTROLS}) com::registerServer(library);
    Run::SetUp();
    lns::sim::setTrafficLog(lns::demo::kNetwork, true);
  }
  std::string home() const { return std::getenv("LONPLUG_HOME"); }
};

TEST_F(EndToEnd, QX1ShowsTheStatusDisplayAndRunsTheReport) {
  start(lns::demo::kProgrammable, true);
  int exits = 0;
  server->OnAppExit.connect([&] { ++exits; });
  lns::sim::clearTraffic(lns::demo::kNetwork);
  ASSERT_EQ(attach(), -1);

  auto device = com::query<CViewDevice>(form().get_PindleWorkspace()->CurrentView());
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->get_Visible());
  EXPECT_EQ(device->loadProgID(), "LNS_CEA_QX740r03_CTL.DisplayQX");
  EXPECT_TRUE(window().FraWorkspace(2).get_Visible());
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), "");
  EXPECT_TRUE(form().get_TimerStatus());
  // The display read the device.
  EXPECT_FALSE(lns::sim::traffic(lns::demo::kNetwork, lns::demo::kProgrammable).empty());

  // The report feature from its button, as a user runs it.
  int reports = -1;
  for (int i : window().cmdDevice.Indices())
    if (i > 0 && window().cmdDevice(i).get_Caption() == "&Reports") reports = i;
  ASSERT_GT(reports, 0);
  const std::string csv = home() + "/QX-1-report.csv";
  std::string caption;
  bool ran = false;
  rec.onModal([&](ui::Form& f) {
    caption = f.get_Caption();
    QApplication::processEvents();
    rec.expectFile(csv);
    ran = press(f.window(), "All Configuration Data") && press(f.window(), "&Save to File ...") &&
          press(f.window(), "&Print");
    f.Hide();
  });
  window().cmdDevice(reports).button()->click();
  rec.verify();
  EXPECT_EQ(caption, "QX-1 Reports");
  EXPECT_TRUE(ran);
  std::ifstream in(csv);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("QX-1"), std::string::npos);
  bool printed = false;
  if (fs::is_directory(home() + "/prints"))
    for (const auto& e : fs::directory_iterator(home() + "/prints")) printed = printed || e.path().extension() == ".pdf";
  EXPECT_TRUE(printed);
  // Back from the feature: the workspace refreshed and the poll running again.
  EXPECT_TRUE(form().get_TimerStatus());
  EXPECT_EQ(form().get_StatusBar()->get_PindleStat(), "");
  EXPECT_TRUE(rec.boxes().empty()) << ::testing::PrintToString(rec.boxes());

  server->ExitApp();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(g_oMainForm);
  server.reset();
}

// Tools, Engineering Units with the real units control, Cancel, then Exit from the window's own
// menu while the activations the dialog's closing gave rise to are still queued: the window ends
// once, and what the queue then delivers finds nothing freed.
TEST_F(EndToEnd, ExitRightAfterTheUnitsDialogEndsCleanly) {
  start(lns::demo::kProgrammable, true);
  int exits = 0;
  server->OnAppExit.connect([&] { ++exits; });
  ASSERT_EQ(attach(), -1);
  QApplication::processEvents();
  bool opened = false;
  rec.onModal([&](ui::Form& f) {
    opened = f.get_Caption() == "Pindle Options";
    QApplication::processEvents();
    press(f.window(), "Cancel");
  });
  // QX-1's display has no units of its own: the item is enabled as a display with units leaves it.
  window().mnuTools(0).put_Enabled(true);
  window().mnuTools(0).action()->trigger();
  EXPECT_TRUE(opened);
  // Exit as its menu item runs it, before the event loop has had a turn.
  window().mnuPlugins(0).action()->trigger();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(g_oMainForm);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  server.reset();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(exits, 1);
}

TEST_F(EndToEnd, AHU1ShowsTheErrorView) {
  start(lns::demo::kAirHandler, false);
  int exits = 0;
  server->OnAppExit.connect([&] { ++exits; });
  ASSERT_EQ(attach(), 0);
  EXPECT_TRUE(com::query<CViewError>(form().get_PindleWorkspace()->CurrentView()));
  EXPECT_TRUE(window().FraWorkspace(3).get_Visible());
  EXPECT_FALSE(window().FraWorkspace(2).get_Visible());
  EXPECT_EQ(window().lblViewError.get_Caption(), swattach_test::kUnableToDisplay);
  EXPECT_FALSE(form().get_TimerStatus());
  server->ExitApp();
  EXPECT_EQ(exits, 1);
  server.reset();
}

}  // namespace
