// The main window: its layout in twips, the feature buttons, the status timer's interval rule
// and reachability poll, activation, the click relays and the status bar.
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <gtest/gtest.h>

#include "CMenu_Toolbar.h"
#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "CTreeViewActive.h"
#include "MCommon.h"
#include "lns/store.h"
#include "swcore_fixture.h"
#include "ui/testing/recorder.h"
#include "ui/timer.h"

namespace swcore_test {
namespace {

using namespace LNSPindleD5Proxy;

void sendActivation(FMainOrbiq& w, bool active) {
  QEvent e(active ? QEvent::WindowActivate : QEvent::WindowDeactivate);
  QApplication::sendEvent(w.window(), &e);
}

// Lets the event loop run for a while, as a user's session would.
void runEventLoop(int milliseconds) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(DemoRun, LayoutInTwips) {
  auto server = startShown();
  auto& w = window();
  // AHU-1 has no plug-in: the error view, with the library's text.
  EXPECT_TRUE(w.FraWorkspace(3).get_Visible());
  EXPECT_EQ(w.lblViewError.get_Caption(), LoadResString(1401).value());
  EXPECT_EQ(w.get_Caption(), "Unit Plug-in");

  struct Case {
    double width, height;
  } cases[] = {{1000, 1000}, {3000, 2000}, {12075, 9270}};
  for (const auto& c : cases) {
    w.Move(0, 0, c.width, c.height);
    g_oMainForm->Resize();
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_GE(w.get_Width(), 2400);
    EXPECT_GE(w.get_Height(), 2400);
    const double W = std::round(w.get_ScaleWidth());
    const double H = w.get_ScaleHeight() - w.staStatusBar.get_Height();
    EXPECT_TRUE(w.staStatusBar.get_Visible());
    for (int i = 0; i <= 3; ++i) {
      auto& f = w.FraWorkspace(i);
      EXPECT_NEAR(f.get_Left(), 90, 15);
      EXPECT_NEAR(f.get_Top(), 0, 15);
      EXPECT_NEAR(f.get_Width(), std::max(2000.0, W - 180), 15);
      EXPECT_NEAR(f.get_Height(), std::max(2000.0, H), 15);
    }
    // The error text sits in the middle of its frame.
    auto& f3 = w.FraWorkspace(3);
    EXPECT_NEAR(w.lblViewError.get_Left() + w.lblViewError.get_Width() / 2, f3.get_Width() / 2, 15);
    EXPECT_NEAR(w.lblViewError.get_Top() + w.lblViewError.get_Height() / 2, f3.get_Height() / 2, 15);
  }

  // A picture of the window as a person sees it (the fonts must draw letters, not boxes).
  EXPECT_TRUE(QFontMetrics(w.lblViewError.label()->font()).inFont('A'));
  auto png = (std::filesystem::path(std::getenv("LONPLUG_HOME")) / "main-window.png").string();
  std::string why;
  ASSERT_TRUE(ui::SavePicturePng(w.window(), png, &why)) << why;
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  if (const char* keep = std::getenv("SWCORE_PICTURE")) std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
}

// A drag of the splitter handle, as the mouse gives it: the bar follows within the least pane
// width of either side, and the release lays the window out at the bar.
TEST_F(DemoRun, SplitterDragMovesTheFrames) {
  auto server = startShown();
  auto& w = window();
  w.Move(0, 0, 12075, 9270);
  g_oMainForm->Resize();
  QWidget* handle = w.imgVertSplitter.widget();
  auto mouse = [&](QEvent::Type type, int x, Qt::MouseButtons held) {
    const QPointF at(x, 5);
    QMouseEvent e(type, at, handle->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
  };
  const double W = w.get_ScaleWidth();
  for (int pixels : {100, -200, 5000}) {
    SCOPED_TRACE(pixels);
    const double start = w.imgVertSplitter.get_Left();
    mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    EXPECT_TRUE(w.picVertSplitter.get_Visible());
    mouse(QEvent::MouseMove, pixels, Qt::LeftButton);
    const double expected = std::clamp(start + pixels * 15.0, 90.0, W - 90);
    EXPECT_NEAR(w.picVertSplitter.get_Left(), expected, 15);
    mouse(QEvent::MouseButtonRelease, pixels, Qt::NoButton);
    EXPECT_FALSE(w.picVertSplitter.get_Visible());
    EXPECT_NEAR(w.imgVertSplitter.get_Left(), expected, 15);
    EXPECT_NEAR(w.FraWorkspace(0).get_Left(), expected, 15);
    // A move without a drag changes nothing.
    mouse(QEvent::MouseMove, 10, Qt::NoButton);
    EXPECT_NEAR(w.picVertSplitter.get_Left(), expected, 15);
  }
}

TEST_F(DemoRun, FeatureButtonsStackBelowEachOtherWithHelpLast) {
  auto server = startShown();
  auto& w = window();
  struct Case {
    int buttons;
    std::vector<double> tops;
    double help;
  } cases[] = {{0, {}, 450}, {3, {450, 970, 1490}, 2010}, {1, {450}, 970}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buttons);
    for (int i : w.cmdDevice.Indices())
      if (i > 0) w.cmdDevice.Unload(i);
    for (int i = 1; i <= c.buttons; ++i) w.cmdDevice.Load(i);
    w.ArrangeFeatureButtons(static_cast<std::int16_t>(c.buttons), true);
    for (int i = 1; i <= c.buttons; ++i) {
      EXPECT_NEAR(w.cmdDevice(i).get_Top(), c.tops[i - 1], 15);
      EXPECT_NEAR(w.cmdDevice(i).get_Width(), 1485, 15);
      EXPECT_TRUE(w.cmdDevice(i).get_Visible());
      EXPECT_TRUE(w.cmdDevice(i).get_Enabled());
    }
    EXPECT_NEAR(w.cmdHelp.get_Top(), c.help, 15);
    EXPECT_TRUE(w.cmdHelp.get_Visible());
    EXPECT_FALSE(w.cmdBindings.get_Visible());
    EXPECT_FALSE(w.cmdDevice(0).get_Visible());
  }
  w.ArrangeFeatureButtons(0, false);
  EXPECT_FALSE(w.cmdHelp.get_Visible());
}

// The interval rule on a manual clock: which ticks work, and the interval after each.
TEST_F(DemoRun, TimerIntervalRule) {
  auto server = com::make<IOrbiqServer>();
  auto v = valuesFor(ahu);
  ASSERT_TRUE(startApp(*server, v));
  auto& w = window();
  // Without a device every working tick says so and sleeps a second.
  putref_LnsAppDevice(nullptr);

  struct Step {
    int advance;       // ms
    int worksSoFar;    // working ticks up to here
    int intervalAfter; // the timer's interval after the step
  };
  struct Case {
    std::int32_t seconds;
    int firstInterval;
    std::vector<Step> steps;
  } cases[] = {
      {10, 10000, {{10000, 1, 10000}, {10000, 2, 10000}, {9999, 2, 10000}}},
      {60, 60000, {{60000, 1, 60000}, {60000, 2, 60000}}},
      {90, 60000, {{60000, 0, 30000}, {30000, 1, 60000}, {60000, 1, 30000}, {30000, 2, 60000}}},
      {0, 0, {{1000000, 0, 0}}},
      {200, 60000, {{60000, 0, 65535}, {65535, 1, 60000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    ui::testing::Recorder rec;
    ui::ManualClock clock;
    g_oMainForm->put_TimerInterval(c.seconds);
    g_oMainForm->put_SetStatusTimer(true);
    EXPECT_TRUE(g_oMainForm->get_TimerStatus());
    EXPECT_EQ(w.tmrStatus.get_Interval(), c.firstInterval);
    for (const auto& s : c.steps) {
      clock.advance(s.advance);
      int sleeps = 0;
      for (const auto& call : rec.calls()) sleeps += call.kind == ui::testing::RecordedCall::Sleep;
      EXPECT_EQ(sleeps, s.worksSoFar) << "after " << s.advance;
      EXPECT_EQ(w.tmrStatus.get_Interval(), s.intervalAfter) << "after " << s.advance;
    }
    g_oMainForm->put_SetStatusTimer(false);
    EXPECT_FALSE(w.tmrStatus.get_Enabled());
  }

  // A negative interval is refused and leaves the rule in force as it was.
  g_oMainForm->put_TimerInterval(90);
  for (std::int32_t bad : {-1, -60, -90}) {
    auto e = com::guard([&] { g_oMainForm->put_TimerInterval(bad); });
    ASSERT_TRUE(e) << bad;
    EXPECT_EQ(e->number(), 380) << bad;
  }
  ui::ManualClock clock;
  g_oMainForm->put_SetStatusTimer(true);
  EXPECT_EQ(w.tmrStatus.get_Interval(), 60000);
  clock.advance(60000);
  EXPECT_EQ(w.tmrStatus.get_Interval(), 30000);
  g_oMainForm->put_SetStatusTimer(false);
}

// What a working tick does, by the device's state and the window's.
TEST_F(DemoRun, ReachabilityPoll) {
  auto server = startShown();
  auto& w = window();
  auto workspace = g_oMainForm->get_PindleWorkspace();

  // Records the status text at every sleep.
  struct StatusAtSleep : ui::testing::Recorder {
    std::vector<std::string> texts;
    std::vector<std::uint32_t> sleeps;
    void sleep(std::uint32_t ms) override {
      sleeps.push_back(ms);
      texts.push_back(g_oMainForm->get_StatusBar()->get_PindleStat());
    }
  };
  struct Case {
    const char* name;
    bool reachable;
    bool minimized;
    bool refreshed;
  } cases[] = {{"unreachable", false, false, false}, {"minimized", true, true, false}, {"reachable", true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lns::sim::setReachable(lns::demo::kNetwork, lns::demo::kAirHandler, c.reachable);
    w.put_WindowState(c.minimized ? ui::vbMinimized : ui::vbNormal);
    w.mnuDevPI(0).put_Visible(true);
    workspace->put_IsDirty(true);
    g_oMainForm->get_StatusBar()->put_PindleStat("");
    StatusAtSleep rec;
    ui::ManualClock clock;
    g_oMainForm->put_TimerInterval(10);
    g_oMainForm->put_SetStatusTimer(true);
    clock.advance(10000);
    g_oMainForm->put_SetStatusTimer(false);

    EXPECT_FALSE(w.mnuDevPI(0).get_Visible());  // the menu states followed
    EXPECT_EQ(!workspace->get_IsDirty(), c.refreshed);
    if (c.reachable) {
      EXPECT_TRUE(rec.sleeps.empty());
      EXPECT_EQ(g_oMainForm->get_StatusBar()->get_PindleStat(), "");
    } else {
      EXPECT_EQ(rec.sleeps, std::vector<std::uint32_t>{1000});
      EXPECT_EQ(rec.texts, std::vector<std::string>{"Refreshing device data..."});
      EXPECT_EQ(g_oMainForm->get_StatusBar()->get_PindleStat(),
                "Cannot communicate with device - please check connections");
    }
  }
  w.put_WindowState(ui::vbNormal);
}

TEST_F(DemoRun, DeactivationStopsThePollAndActivationRestartsItFromItsFirstPhase) {
  auto server = startShown();
  auto& w = window();
  runEventLoop(50);  // the window system's own activation passes
  ui::ManualClock clock;
  g_oMainForm->put_TimerInterval(90);
  g_oMainForm->put_SetStatusTimer(true);
  clock.advance(60000);
  EXPECT_EQ(w.tmrStatus.get_Interval(), 30000);

  sendActivation(w, false);
  EXPECT_FALSE(g_oMainForm->get_TimerStatus());
  EXPECT_FALSE(w.tmrStatus.get_Enabled());
  sendActivation(w, true);
  EXPECT_TRUE(g_oMainForm->get_TimerStatus());
  EXPECT_TRUE(w.tmrStatus.get_Enabled());
  EXPECT_EQ(w.tmrStatus.get_Interval(), 60000);

  // Deactivated while the poll was off, it stays off on activation.
  g_oMainForm->put_SetStatusTimer(false);
  sendActivation(w, false);
  sendActivation(w, true);
  EXPECT_FALSE(g_oMainForm->get_TimerStatus());
}

// Qt activates a shown window only after Show returned, after the attach: that activation must
// not stop the poll the device view started.
TEST_F(DemoRun, TheFirstActivationDoesNotStopAPollStartedAfterTheShow) {
  // The window system's activation held back until the test lets it through, as a window
  // manager delivers it late.
  struct HoldActivation : QObject {
    bool holding = true;
    bool eventFilter(QObject*, QEvent* e) override { return holding && e->type() == QEvent::WindowActivate; }
  };
  struct Case {
    const char* name;
    bool late;
  } cases[] = {{"as the event loop delivers it", false}, {"after the poll started", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = com::make<IOrbiqServer>();
    auto v = valuesFor(ahu);
    ASSERT_TRUE(startApp(*server, v));
    HoldActivation hold;
    hold.holding = c.late;
    window().window()->installEventFilter(&hold);
    EXPECT_EQ(server->RunFullAppView(), 0);
    g_oMainForm->put_SetStatusTimer(true);  // as the device view does when it is shown
    runEventLoop(100);
    hold.holding = false;
    if (c.late) sendActivation(window(), true);
    runEventLoop(100);
    EXPECT_TRUE(g_oMainForm->get_TimerStatus());
    EXPECT_TRUE(window().tmrStatus.get_Enabled());
    window().window()->removeEventFilter(&hold);
    server->ExitApp();
  }
}

TEST_F(DemoRun, ClicksGoToTheMenuObject) {
  auto server = startShown();
  auto& w = window();
  auto workspace = g_oMainForm->get_PindleWorkspace();

  workspace->put_IsDirty(true);
  w.mnuViews(0).action()->trigger();  // View, Refresh
  EXPECT_FALSE(workspace->get_IsDirty());

  // AHU-1 has no plug-in: no feature to launch, no help file, and here no units control for
  // the units dialog. Each click tells so at most, and none ends the run.
  ui::testing::Recorder rec;
  w.mnuDevPI(0).action()->trigger();
  rec.expectBox("Class not registered", ui::vbOK);
  w.mnuTools(0).action()->trigger();
  rec.expectBox("Unable to locate Unit Plug-in help file", ui::vbOK);
  w.mnuHelps(0).action()->trigger();
  rec.expectBox("Unable to locate Unit Plug-in help file", ui::vbOK);
  w.cmdHelp.put_Value(true);
  w.cmdDevice.Load(1).put_Tag("7");
  w.cmdDevice(1).put_Value(true);
  rec.verify();
  EXPECT_EQ(rec.boxes().size(), 3u);
  EXPECT_EQ(appExits, 0);

  w.mnuPlugins(0).action()->trigger();  // Plugin, Exit
  EXPECT_EQ(appExits, 1);
  EXPECT_FALSE(g_oMainForm);
}

TEST_F(DemoRun, MenuStatesAndClearedFeatureMenus) {
  auto server = com::make<IOrbiqServer>();
  auto v = valuesFor(ahu);
  ASSERT_TRUE(startApp(*server, v));
  auto& w = window();
  // Shown at load, as stored.
  EXPECT_EQ(w.mnuPlugin.get_Caption(), "&Plugin");
  EXPECT_EQ(w.mnuPlugins(0).get_Caption(), "E&xit");
  EXPECT_EQ(w.mnuDevPI(0).get_Caption(), "PI Features");
  EXPECT_EQ(w.mnuHelps(1).get_Caption(), "&What's This?");
  EXPECT_EQ(w.mnuViews(0).get_Shortcut(), "F5");
  EXPECT_TRUE(w.mnuDevPI(0).get_Visible());
  EXPECT_TRUE(w.mnuHelps(1).get_Visible());
  auto menu = g_oMainForm->get_MenuToolbar();
  EXPECT_TRUE(menu->get_ShowStatusBar().toBool());

  menu->UpdateMenuStates(false);
  EXPECT_FALSE(w.mnuDevPI(0).get_Visible());
  EXPECT_FALSE(w.mnuHelps(1).get_Visible());
  EXPECT_TRUE(w.mnuHelps(0).get_Visible());

  // The tree tells that there is no plug-in: the feature items and buttons go, and the window
  // lays its buttons out for none.
  w.mnuDevPI.Load(5);
  w.cmdDevice.Load(1);
  w.cmdDevice.Load(2);
  std::vector<std::int16_t> counts;
  com::ScopedConnection heard(menu->PIButtonsChanged, [&](std::int16_t& n) { counts.push_back(n); });
  g_oMainForm->get_ActiveTree()->ClearWorkspace();
  EXPECT_EQ(counts, std::vector<std::int16_t>{0});
  EXPECT_EQ(w.mnuDevPI.Indices(), std::vector<int>{0});
  EXPECT_EQ(w.cmdDevice.Indices(), std::vector<int>{0});
  EXPECT_NEAR(w.cmdHelp.get_Top(), 450, 15);
}

TEST_F(DemoRun, StatusBarTextGoesToItsFirstPanel) {
  ui::StatusBar bar(nullptr);
  auto status = com::make<CPindleStatus>();
  // No main window: the object stays unbound, and a text goes nowhere.
  status->Initialization(&bar);
  status->put_PindleStat("lost");
  EXPECT_EQ(status->get_PindleStat(), "");
  EXPECT_EQ(bar.Panels(1).get_Text(), "");

  auto server = com::make<IOrbiqServer>();
  auto v = valuesFor(ahu);
  ASSERT_TRUE(startApp(*server, v));
  status->Initialization(&bar);
  status->put_PindleStat("Uploading Device Data...");
  EXPECT_EQ(status->get_PindleStat(), "Uploading Device Data...");
  EXPECT_EQ(bar.Panels(1).get_Text(), "Uploading Device Data...");
}

}  // namespace
}  // namespace swcore_test
