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

LONPLUG_COMPONENT(com::ClassInfo{"{F383AA76-8ABB-4FB1-A8D6-855FC26A0464}", lns::kObjectServerProgId,
                                 [] { return com::make<lns::ObjectServerControl>(); }})
