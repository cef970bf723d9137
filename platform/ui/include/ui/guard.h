#pragma once
// The one wrapper through which every handler of a Qt event, signal or timer runs: no exception
// ever escapes into Qt. An error that escapes a handler becomes one message box
// ("Run-time error 'n':" and its description) through the message-box seam.
#include <functional>
#include <type_traits>
#include <utility>

#include "com/error.h"

namespace ui {

void runHandler(const std::function<void()>& handler) noexcept;

// How many handlers are running on the stack right now (0 outside any event handling). Widgets
// that may be on the stack are deleted later, not at once, while this is above 0.
int handlerDepth();

// Reports an error that nobody trapped: one message box, or standard error when even that fails.
void reportUnhandledError(const com::Error& error) noexcept;

// A callable for QObject::connect that runs f through runHandler. It takes exactly the arguments
// f takes, so Qt sees the right number of signal arguments.
template <class F>
class Guarded {
public:
  explicit Guarded(F f) : f_(std::move(f)) {}
  template <class... A>
  auto operator()(A&&... a) -> decltype(std::declval<F&>()(std::forward<A>(a)...), void()) {
    runHandler([&] { f_(std::forward<A>(a)...); });
  }

private:
  F f_;
};

template <class F>
Guarded<std::decay_t<F>> guarded(F&& f) {
  return Guarded<std::decay_t<F>>(std::forward<F>(f));
}

}  // namespace ui
