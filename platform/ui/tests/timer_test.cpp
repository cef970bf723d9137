/*
 * Timer is tested on the real Qt event loop and on ManualClock, whose advance fires due ticks in
 * due-time order. An interval of 0 never ticks. Intervals run from 0 to 65535, and other values
 * raise 380. An error in a Tick handler shows one box and the timer keeps going.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "ui/testing/recorder.h"
#include "ui/ui.h"

namespace {

TEST(Timer, IntervalZeroNeverFires) {
  // Real time: a Qt timer of 0 would fire at every turn of the event loop.
  {
    int ticks = 0;
    // Interval 0 and enabled, yet no tick arrives in 100 ms of real event processing.
    ui::Timer t(0, true);
    t.Tick.connect([&] { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ticks, 0);
  }
  // Test clock: also after an interval was set back to 0 while running.
  {
    ui::ManualClock clock;
    int ticks = 0;
    ui::Timer t(100, true);
    t.Tick.connect([&] { ++ticks; });
    clock.advance(100);
    EXPECT_EQ(ticks, 1);
    // Setting 0 while running stops the ticks but leaves Enabled true.
    t.put_Interval(0);
    clock.advance(100000);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(t.get_Enabled());
  }
}

TEST(Timer, TicksFollowIntervalAndEnabledOnTheTestClock) {
  ui::ManualClock clock;
  std::vector<std::int64_t> at;
  ui::Timer t(200, false);
  t.Tick.connect([&] { at.push_back(clock.now()); });
  clock.advance(1000);
  EXPECT_TRUE(at.empty());  // disabled
  // With interval 200 from 1000, advancing to 1450 fires at 1200 and 1400; 1600 is not yet due.
  t.put_Enabled(true);       // counts from now (1000)
  clock.advance(450);
  EXPECT_EQ(at, (std::vector<std::int64_t>{1200, 1400}));
  // From 1450 with interval 300, the next tick is due at 1750.
  t.put_Interval(300);  // restarts the countdown at 1450
  clock.advance(300);
  EXPECT_EQ(at.back(), 1750);
  t.put_Enabled(false);
  clock.advance(5000);
  // The list holds 1200, 1400 and 1750; nothing is added while disabled.
  EXPECT_EQ(at.size(), 3u);
}

TEST(Timer, TimersInterleaveByDueTimeAndAHandlerMayStopAnother) {
  ui::ManualClock clock;
  std::string log;
  ui::Timer fast(100, true), slow(250, true);
  fast.Tick.connect([&] { log += "f"; });
  slow.Tick.connect([&] {
    log += "S";
    fast.put_Enabled(false);
  });
  clock.advance(1000);
  // Fast ticks at 100 and 200, and slow at 250 disables it. Slow then ticks alone at 500, 750 and
  // 1000, giving "ffSSSS".
  EXPECT_EQ(log, "ffSSSS");
}

TEST(Timer, IntervalOutsideItsRangeIsError380) {
  ui::Timer t;
  // Each value just outside the range raises 380, and the upper bound 65535 is accepted.
  for (int bad : {-1, 65536}) {
    try {
      t.put_Interval(bad);
      ADD_FAILURE() << bad;
    } catch (const com::Error& e) {
      EXPECT_EQ(e.number(), 380);
    }
  }
  t.put_Interval(65535);
  EXPECT_EQ(t.get_Interval(), 65535);
}

TEST(Timer, ErrorInATickIsOneBoxAndTheTimerGoesOn) {
  ui::testing::Recorder rec;
  rec.expectBox("Run-time error '5'", ui::vbOK);
  ui::ManualClock clock;
  int ticks = 0;
  ui::Timer t(100, true);
  t.Tick.connect([&] {
    if (++ticks == 1) com::Raise(5);
  });
  // The tick at 100 raises and shows the one box. The ticks at 200 and 300 still run, so there are
  // three ticks.
  clock.advance(300);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(rec.boxes().size(), 1u);
}

TEST(Timer, RealTimerTicksOnTheUiThread) {
  int ticks = 0;
  ui::Timer t(10, true);
  t.Tick.connect([&] {
    EXPECT_EQ(QThread::currentThread(), QApplication::instance()->thread());
    // Disabling on the second tick keeps the count at exactly two. The loop waits up to 50 ms per
    // turn and gives up after 5 s.
    if (++ticks == 2) t.put_Enabled(false);
  });
  QElapsedTimer clock;
  clock.start();
  while (ticks < 2 && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
