/*
 * Runs timers either on a QTimer or, while a ManualClock exists, on that clock's simulated time,
 * where advance fires due timers in order. ManualClocks nest: each new one becomes current, and
 * its destructor restores the previous one and moves its timers back to that clock or to real
 * time.
 */
#include "ui/timer.h"

#include <algorithm>

#include <QTimer>

#include "com/error.h"
#include "ui/guard.h"

namespace ui {

namespace {
// The innermost live ManualClock, which restart consults at every start.
ManualClock* g_clock = nullptr;
}

Timer::Timer(int interval, bool enabled) {
  put_Interval(interval);
  put_Enabled(enabled);
}

Timer::~Timer() { stop(); }

void Timer::put_Interval(int ms) {
  // Interval takes 0 to 65535 ms. Changing it on an enabled timer starts its count over.
  if (ms < 0 || ms > 65535) com::Raise(380, "Invalid property value");
  interval_ = ms;
  if (enabled_) restart();
}

void Timer::put_Enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_)
    restart();
  else
    stop();
}

void Timer::stop() {
  if (qt_) qt_->stop();
  if (clock_) clock_->remove(this);
}

// Interval 0 never fires (a Qt timer of 0 would fire at every turn of the event loop).
void Timer::restart() {
  // Stopping first keeps the timer on at most one of a QTimer or a clock.
  stop();
  if (!enabled_ || interval_ == 0) return;
  if (ManualClock::current()) {
    ManualClock::current()->schedule(this);
    return;
  }
  if (!qt_) {
    qt_ = std::make_unique<QTimer>();
    QObject::connect(qt_.get(), &QTimer::timeout, [this] { fire(); });
  }
  qt_->start(interval_);
}

void Timer::fire() {
  runHandler([this] { Tick.raise(); });
}

ManualClock::ManualClock() : previous_(g_clock) { g_clock = this; }

ManualClock::~ManualClock() {
  g_clock = previous_;
  // Timers still running here go on in real time (or on the previous clock).
  auto left = entries_;
  entries_.clear();
  for (auto& e : left) {
    e.timer->clock_ = nullptr;
    e.timer->restart();
  }
}

ManualClock* ManualClock::current() { return g_clock; }

void ManualClock::schedule(Timer* t) {
  remove(t);
  t->clock_ = this;
  // A timer is due at now plus its interval; order breaks ties, so timers due together fire in the
  // order they were scheduled.
  entries_.push_back(Entry{t, now_ + t->interval_, next_++});
}

void ManualClock::remove(Timer* t) {
  std::erase_if(entries_, [t](const Entry& e) { return e.timer == t; });
  if (t->clock_ == this) t->clock_ = nullptr;
}

void ManualClock::advance(std::int64_t ms) {
  const std::int64_t target = now_ + ms;
  for (;;) {
    // The earliest entry is searched for again on each turn, since a fire may change the entries.
    auto it = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A timer due exactly at the target still fires.
    if (it == entries_.end() || it->due > target) break;
    now_ = it->due;
    Timer* t = it->timer;
    // The timer is rescheduled before it fires. With interval 100, now 0 and advance(250), it
    // fires at 100 and at 200, and now ends at 250.
    it->due = now_ + t->interval_;
    it->order = next_++;
    t->fire();  // may stop, restart or destroy timers, this one included
  }
  now_ = target;
}

}  // namespace ui
