/*
 * Implements watchEvents with an event filter whose parent is the watched object, so the filter is
 * deleted along with it.
 */
#include "internal.h"

#include <QObject>

namespace maker {

namespace {
class EventWatcher : public QObject {
public:
  EventWatcher(QObject* parent, std::function<void(QEvent&)> seen) : QObject(parent), seen_(std::move(seen)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    seen_(*event);
    // Returning false lets the object handle every event as usual.
    return false;
  }

private:
  std::function<void(QEvent&)> seen_;
};
}  // namespace

void watchEvents(QObject* object, std::function<void(QEvent&)> seen) {
  object->installEventFilter(new EventWatcher(object, std::move(seen)));
}

}  // namespace maker
