#pragma once
// The Object Server as an invisible control: a form adds it by ProgID (Controls.Add), reaches
// the Object Server through the extender's Object, and gets its events by name through the
// extender's ObjectEvent. Its window never shows anything.
#include "lns/server.h"
#include "ui/hosting.h"

namespace lns {

// Registered by this library (regsvr liblp_lns_control.so) under the Object Server's own ProgID,
// lns::kObjectServerProgId: hosts add "lcaOS" by that name, and New by ProgID gets the same class.
class ObjectServerControl : public ObjectServer, public ui::Control {
public:
  ObjectServerControl();
  ~ObjectServerControl() override;
  // The Object Server's own events by name, in place of the control's.
  ui::NamedEvent& ObjectEvents() override { return EventsByName(); }

protected:
  QWidget* createWidget() override;
};

}  // namespace lns
