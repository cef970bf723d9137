#include "lns/control.h"

#include "com/classes.h"
#include "lns/logcontrols.h"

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
                                 [] { return com::make<lns::ObjectServerControl>(); }},
                  com::ClassInfo{"{03FC143D-EFBB-42E8-AACA-1744513246D6}", lns::kLogProgId,
                                 [] { return com::make<lns::LogControl>(); }},
                  com::ClassInfo{"{E93B491B-89AD-4F67-BC4D-E8F9B9E7E46E}", lns::kStatusBarProgId,
                                 [] { return com::make<lns::StatusBarControl>(); }})
