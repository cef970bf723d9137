#pragma once
// VB's Timer control: Interval in milliseconds (0 to 65535; 0 never fires), Enabled, and its
// tick on the UI thread. Tests install a ManualClock and advance time without waiting.
#include <cstdint>
#include <memory>
#include <vector>

#include "com/event.h"

class QTimer;

namespace ui {

class ManualClock;

class Timer {
public:
  explicit Timer(int interval = 0, bool enabled = false);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int get_Interval() const { return interval_; }
  // Error 380 outside 0..65535. Setting it restarts the countdown.
  void put_Interval(int milliseconds);
  bool get_Enabled() const { return enabled_; }
  // Enabling restarts the countdown; enabling an enabled timer changes nothing.
  void put_Enabled(bool enabled);

  // The Timer event (a handler named tmrX_Timer connects here). Runs through the handler
  // wrapper.
  com::Event<> Tick;

private:
  friend class ManualClock;
  void restart();
  void stop();
  void fire();
  int interval_ = 0;
  bool enabled_ = false;
  std::unique_ptr<QTimer> qt_;
  ManualClock* clock_ = nullptr;
};

// While one exists, timers that start run on it instead of real time. advance() fires the due
// ticks in the order of their due times, each through the handler wrapper.
class ManualClock {
public:
  ManualClock();
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  void advance(std::int64_t milliseconds);
  std::int64_t now() const { return now_; }
  static ManualClock* current();

private:
  friend class Timer;
  struct Entry {
    Timer* timer;
    std::int64_t due;
    std::uint64_t order;
  };
  void schedule(Timer* t);
  void remove(Timer* t);
  std::int64_t now_ = 0;
  std::uint64_t next_ = 0;
  std::vector<Entry> entries_;
  ManualClock* previous_ = nullptr;
};

}  // namespace ui
