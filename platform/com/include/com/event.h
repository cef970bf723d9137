#pragma once
// Events: holders connect handlers; raising is synchronous (every handler has run when the
// raise returns) and re-entrant (a handler may raise, connect or disconnect).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace com {

using ConnectionId = std::uint64_t;

template <class... A>
class Event {
public:
  using Handler = std::function<void(A...)>;

  Event() : impl_(std::make_shared<Impl>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { disconnectAll(); }

  ConnectionId connect(Handler h) {
    auto s = std::make_shared<Slot>(Slot{++impl_->next, std::move(h), true});
    impl_->handlers.push_back(s);
    return s->id;
  }

  void disconnect(ConnectionId id) { Impl::disconnect(*impl_, id); }

  void disconnectAll() {
    for (auto& s : impl_->handlers) s->alive = false;
    impl_->handlers.clear();
  }

  bool connected() const { return !impl_->handlers.empty(); }

  // Arguments declared as references reach every handler as the same reference. The event
  // may end inside a handler (its owner released): the raise then stops there.
  void raise(A... args) {
    auto keep = impl_;
    auto snapshot = keep->handlers;
    for (auto& s : snapshot) {
      if (s->alive) s->fn(args...);  // each handler gets its own copy of by-value arguments
    }
  }
  void operator()(A... args) { raise(args...); }

  // What a connection needs to undo itself, also after the event has ended.
  std::function<void()> undoer(ConnectionId id) {
    std::weak_ptr<Impl> w = impl_;
    return [w, id] {
      if (auto p = w.lock()) Impl::disconnect(*p, id);
    };
  }

private:
  struct Slot {
    ConnectionId id;
    Handler fn;
    bool alive;
  };
  struct Impl {
    std::vector<std::shared_ptr<Slot>> handlers;
    ConnectionId next = 0;
    static void disconnect(Impl& impl, ConnectionId id) {
      for (auto it = impl.handlers.begin(); it != impl.handlers.end(); ++it) {
        if ((*it)->id == id) {
          (*it)->alive = false;
          impl.handlers.erase(it);
          return;
        }
      }
    }
  };
  std::shared_ptr<Impl> impl_;
};

// Disconnects on destruction; holders keep one per connected event (VB's WithEvents).
class ScopedConnection {
public:
  ScopedConnection() = default;
  template <class... A>
  ScopedConnection(Event<A...>& e, typename Event<A...>::Handler h) : undo_(e.undoer(e.connect(std::move(h)))) {}
  ScopedConnection(ScopedConnection&& o) noexcept : undo_(std::move(o.undo_)) { o.undo_ = nullptr; }
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      reset();
      undo_ = std::move(o.undo_);
      o.undo_ = nullptr;
    }
    return *this;
  }
  ~ScopedConnection() { reset(); }
  void reset() {
    if (undo_) undo_();
    undo_ = nullptr;
  }

private:
  std::function<void()> undo_;
};

// A set of connections released together (all the WithEvents of one holder).
class Connections {
public:
  template <class... A>
  void add(Event<A...>& e, typename Event<A...>::Handler h) {
    list_.emplace_back(e, std::move(h));
  }
  void clear() { list_.clear(); }

private:
  std::vector<ScopedConnection> list_;
};

}  // namespace com
