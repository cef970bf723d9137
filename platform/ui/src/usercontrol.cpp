/*
 * Hosts a UserControl on its own widget, which relays resize, show, hide and parent changes to the
 * control through runHandler. The control's events keep a fixed order. Initialize runs at most
 * once, before the others. Then InitProperties or ReadProperties runs, only one of them and at
 * most once. Terminate runs at most once, and only if Initialize ran; after it, none of the others
 * run. Initialize is triggered by whichever comes first: the widget being handed out, a resize, a
 * show, or a property load.
 */
#include "ui/usercontrol.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

#include "internal.h"
#include "ui/font.h"
#include "ui/guard.h"

namespace ui {

// The surface of a user control: turns its own events into the control's VB events.
class UserControlWidget : public QWidget {
public:
  explicit UserControlWidget(UserControl* owner) : owner_(owner) {}
  // Still whole here (its children too): the control terminates before its controls go.
  ~UserControlWidget() override {
    if (owner_) {
      UserControl* o = owner_;
      // owner_ is cleared before the call, so no event raised during Terminate reaches the control
      // again.
      owner_ = nullptr;
      runHandler([o] { o->Terminate(); });
    }
  }
  UserControl* owner_;

protected:
  bool event(QEvent* e) override {
    // Qt handles the event first, so the control's handler sees the new size, visibility or
    // parent.
    const bool r = QWidget::event(e);
    switch (e->type()) {
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ParentChange:
        if (owner_) {
          UserControl* o = owner_;
          const int type = e->type();
          runHandler([o, type] { o->widgetEvent(type); });
        }
        break;
      default: break;
    }
    return r;
  }
};

UserControl::UserControl(double width, double height) {
  surface_ = new UserControlWidget(this);
  // The design size is recorded before the surface takes the same size in pixels.
  surface_->setFont(DesignedFont());
  list_ = std::make_unique<ControlList>(surface_);
  setDesignSize(width, height);
  surface_->resize(pixelsFromTwips(width), pixelsFromTwips(height));
}

UserControl::~UserControl() {
  if (surface_) {
    // The surface may outlive this object. Clearing owner_ keeps its later events and its
    // destruction from calling back, including the deletion just below.
    surface_->owner_ = nullptr;
    // Never placed in a host: the surface is ours (a placed one belongs to its container).
    if (!surface_->parent()) delete surface_.data();
  }
  list_.reset();
}

QWidget* UserControl::container() const { return surface_; }
QWidget* UserControl::createWidget() { return surface_; }

QWidget* UserControl::ControlWidget() {
  QWidget* w = Control::ControlWidget();
  // Handing the widget to a host is the first point at which Initialize can run.
  initialize();
  return w;
}

void UserControl::initialize() {
  if (initialized_ || terminated_) return;
  initialized_ = true;
  UserControl_Initialize();
}

void UserControl::InitNew() {
  initialize();
  if (propertiesDone_ || terminated_) return;
  propertiesDone_ = true;
  UserControl_InitProperties();
}

void UserControl::LoadProperties() {
  initialize();
  if (propertiesDone_ || terminated_) return;
  propertiesDone_ = true;
  UserControl_ReadProperties();
}

void UserControl::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  if (initialized_) UserControl_Terminate();
}

void UserControl::widgetEvent(int type) {
  if (terminated_) return;
  switch (type) {
    case QEvent::ParentChange:
      // Gaining a parent widget counts as InitNew, which does nothing once properties were read or
      // initialized.
      if (surface_ && surface_->parentWidget()) InitNew();
      break;
    case QEvent::Resize:
      initialize();
      UserControl_Resize();
      break;
    case QEvent::Show:
      initialize();
      UserControl_Show();
      break;
    case QEvent::Hide:
      // Hide never triggers Initialize: a control that was never initialized gets no Hide.
      if (initialized_) UserControl_Hide();
      break;
    default: break;
  }
}

void UserControl::ParentHide() {
  if (surface_ && surface_->parentWidget()) surface_->window()->hide();
}

double UserControl::get_Width() const {
  // With an extender, the size belongs to the extender; otherwise it is the surface's size in
  // twips.
  if (auto ext = Extender()) return ext->get_Width();
  return geo_.Width(surface_);
}
double UserControl::get_Height() const {
  if (auto ext = Extender()) return ext->get_Height();
  return geo_.Height(surface_);
}
void UserControl::put_Width(double twips) {
  if (auto ext = Extender()) return ext->put_Width(twips);
  geo_.setWidth(surface_, twips);
  sendPendingResize(surface_);
}
void UserControl::put_Height(double twips) {
  if (auto ext = Extender()) return ext->put_Height(twips);
  geo_.setHeight(surface_, twips);
  sendPendingResize(surface_);
}

}  // namespace ui
