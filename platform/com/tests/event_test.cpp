/*
 * Tests Event, a synchronous multicast signal. connect returns an id, raise or the call operator
 * runs the handlers in order, and disconnect or a ScopedConnection removes one. The tests fix what
 * a handler may do during a raise: raise again, connect, disconnect, or destroy the event's owner.
 */
#include <gtest/gtest.h>

#include <memory>

#include "com/com.h"

using namespace com;

namespace {

TEST(Event, RaiseIsSynchronousAndPassesReferences) {
  Event<std::int16_t&, std::int16_t&> change;
  change.connect([](std::int16_t& oldId, std::int16_t& newId) {
    oldId = 1;
    newId = 2;
  });
  std::int16_t a = 0, b = 0;
  change.raise(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST(Event, ReentrantRaiseConnectAndDisconnect) {
  Event<int> e;
  std::vector<std::string> log;
  ConnectionId second = 0;
  e.connect([&](int depth) {
    log.push_back("first " + std::to_string(depth));
    if (depth == 0) {
      // The outer raise skips handlers disconnected during it and handlers connected during it. So
      // second runs only in the nested raise, and the late handler first runs on the next raise.
      e.raise(1);                                  // nested raise reaches every handler
      e.disconnect(second);                        // the second is not called by the outer raise
      e.connect([&](int d) { log.push_back("late " + std::to_string(d)); });  // nor is this one
    }
  });
  second = e.connect([&](int depth) { log.push_back("second " + std::to_string(depth)); });
  e.raise(0);
  EXPECT_EQ(log, (std::vector<std::string>{"first 0", "first 1", "second 1"}));
  log.clear();
  e.raise(5);
  EXPECT_EQ(log, (std::vector<std::string>{"first 5", "late 5"}));
}

TEST(Event, ScopedConnectionOutlivingItsEventIsHarmless) {
  ScopedConnection keep;
  int calls = 0;
  {
    auto e = std::make_unique<Event<>>();
    keep = ScopedConnection(*e, [&] { ++calls; });
    e->raise();
    keep.reset();
    e->raise();
    keep = ScopedConnection(*e, [&] { ++calls; });
  }
  keep.reset();  // the event is gone; nothing happens
  EXPECT_EQ(calls, 1);
}

TEST(Event, HandlerMayReleaseTheRaisingObject) {
  struct Source {
    Event<> fired;
  };
  auto src = std::make_unique<Source>();
  int after = 0;
  // Once the first handler destroys src, the remaining handler is not called, so after stays 0.
  src->fired.connect([&] { src.reset(); });
  src->fired.connect([&] { ++after; });
  src->fired.raise();
  EXPECT_EQ(src, nullptr);
  EXPECT_EQ(after, 0);
}

}  // namespace

namespace {
TEST(Event, EveryHandlerGetsByValueArgumentsIntact) {
  com::Event<std::string> e;
  std::vector<std::string> seen;
  // Both handlers take the string by value and move from it, yet each sees the full text, so each
  // gets its own copy.
  e.connect([&](std::string s) { seen.push_back(std::move(s)); });
  e.connect([&](std::string s) { seen.push_back(std::move(s)); });
  e(std::string("ProgID"));
  EXPECT_EQ(seen, (std::vector<std::string>{"ProgID", "ProgID"}));
}
}  // namespace
