#include "lns/control.h"

#include "com/classes.h"

namespace lns {

ObjectServerControl::ObjectServerControl() { setDesignSize(0, 0); }

ObjectServerControl::~ObjectServerControl() = default;

QWidget* ObjectServerControl::createWidget() {
  // Nothing to see at run time: an empty window of no size, also when the host shows it.
  auto* w = new QWidget;
  w->setFixedSize(0, 0);
  return w;
}

}  // namespace lns

LONPLUG_COMPONENT(com::ClassInfo{"{6E0C25B1-9F47-4D8A-B3C2-1A5D7E94F083}", lns::kObjectServerControlProgId,
                                 [] { return com::make<lns::ObjectServerControl>(); }})
