#pragma once
// Helpers shared by the controls of this library.
#include <functional>

class QEvent;
class QObject;

namespace maker {

// Calls `seen` with every event of the object (before the object handles it) for as long as
// the object lives.
void watchEvents(QObject* object, std::function<void(QEvent&)> seen);

}  // namespace maker
