/*
 * Hosts controls created by ProgID inside Qt containers. Controls creates each object, requires it
 * to be an IControl, wraps its widget in a ControlExtender and parents that widget, keeping
 * extenders in a map keyed by the lower-cased name. The extender forwards the control's events,
 * tracks focus within its window, and raises errControlNotFound once its widget is gone. detach
 * tears down in a fixed order: list entry, Removed notice, event links, widget, control.
 */
#include "ui/hosting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QResizeEvent>

#include "com/classes.h"
#include "com/text.h"
#include "internal.h"
#include "ui/controllist.h"
#include "ui/guard.h"

namespace ui {

IControl::~IControl() = default;
void IControl::Sited(const std::weak_ptr<ControlExtender>&) {}
void IControl::Removed() {}

// Delivers the resize Qt holds back for a widget not yet shown, so code reacting to the size runs
// at once; clearing the flag first stops Qt sending it again on show.
void sendPendingResize(QWidget* w) {
  if (!w || !w->testAttribute(Qt::WA_PendingResizeEvent)) return;
  w->setAttribute(Qt::WA_PendingResizeEvent, false);
  QResizeEvent e(w->size(), QSize());
  QCoreApplication::sendEvent(w, &e);
}

Control::~Control() {
  // A widget never hosted has no parent and is ours; a hosted one belongs to its container.
  if (widget_ && !widget_->parent()) delete widget_.data();
}

// Creates the widget on first use and, when a design size is set (width not negative), applies it
// converted from twips.
QWidget* Control::ControlWidget() {
  if (!widget_) {
    widget_ = createWidget();
    if (widget_ && design_.first >= 0)
      widget_->resize(pixelsFromTwips(design_.first), pixelsFromTwips(design_.second));
  }
  return widget_;
}

// Without a design size the widget's current size is given in twips, or 0 by 0 with no widget.
std::pair<double, double> Control::DesignSize() {
  if (design_.first >= 0) return design_;
  QWidget* w = ControlWidget();
  return w ? std::pair{twipsFromPixels(w->width()), twipsFromPixels(w->height())} : std::pair{0.0, 0.0};
}

ControlExtender::ControlExtender(std::string name, com::Ptr<IControl> control, QWidget* widget)
    : name_(std::move(name)), control_(std::move(control)), widget_(widget) {
  link_ = com::ScopedConnection(control_->ObjectEvents(),
                                [this](const std::string& event, com::Args& args) { ObjectEvent.raise(event, args); });
  // Focus tracking needs a full QApplication; with widget_ as context the connection ends when the
  // widget is destroyed.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && widget_)
    focusLink_ = QObject::connect(qApp, &QApplication::focusChanged, widget_.data(),
                                  guarded([this](QWidget*, QWidget* now) { focusMoved(now); }));
}

// Only a move within the control's window counts: focus that goes to no window of ours, or to
// another of our windows, and comes back, leaves the control as it was.
void ControlExtender::focusMoved(QWidget* now) {
  if (!widget_ || !now || now->window() != widget_->window()) return;
  const bool inside = now == widget_ || widget_->isAncestorOf(now);
  // Focus moving within the control, or between other widgets, raises nothing; only crossing its
  // boundary raises GotFocus or LostFocus.
  if (inside == hasFocus_) return;
  hasFocus_ = inside;
  if (inside)
    GotFocus.raise();
  else
    LostFocus.raise();
}

ControlExtender::~ControlExtender() { detach(); }

void ControlExtender::checkAlive() const {
  if (!widget_) com::Raise(errControlNotFound, "Control '" + name_ + "' not found");
}

void ControlExtender::put_Width(double v) {
  checkAlive();
  geo_.setWidth(widget_, v);
  sendPendingResize(widget_);
}
void ControlExtender::put_Height(double v) {
  checkAlive();
  geo_.setHeight(widget_, v);
  sendPendingResize(widget_);
}

bool ControlExtender::get_Visible() const { return widget_ && !widget_->isHidden(); }
void ControlExtender::put_Visible(bool visible) {
  checkAlive();
  widget_->setVisible(visible);
}
// Its own property, not Qt's effective state inside a disabled container.
bool ControlExtender::get_Enabled() const { return widget_ && !widget_->testAttribute(Qt::WA_ForceDisabled); }
void ControlExtender::put_Enabled(bool enabled) {
  checkAlive();
  widget_->setEnabled(enabled);
}

void ControlExtender::Move(double left, double top, double width, double height) {
  put_Left(left);
  put_Top(top);
  // A negative width or height leaves that size as it is.
  if (width >= 0) put_Width(width);
  if (height >= 0) put_Height(height);
}

void ControlExtender::SetFocus() {
  checkAlive();
  // A disabled or hidden control cannot take the focus and raises an error.
  if (!widget_->isEnabled() || !widget_->isVisible()) com::Raise(5, "Invalid procedure call or argument");
  // The control's own focus proxy, or its first child that takes the focus.
  QWidget* target = widget_;
  if (widget_->focusPolicy() == Qt::NoFocus && !widget_->focusProxy()) {
    for (QWidget* c : widget_->findChildren<QWidget*>()) {
      if (c->focusPolicy() != Qt::NoFocus && c->isEnabled()) {
        target = c;
        break;
      }
    }
  }
  target->setFocus(Qt::OtherFocusReason);
}

void ControlExtender::ZOrder(int position) {
  checkAlive();
  // Position 0 brings the widget to the front; any other value sends it to the back.
  if (position == 0)
    widget_->raise();
  else
    widget_->lower();
}

void ControlExtender::detach() {
  ControlList::forget(list_, this);
  list_ = nullptr;
  if (control_) {
    auto control = control_;
    // Removed runs on a local copy inside runHandler, so an exception from it is reported and the
    // rest of the teardown still runs.
    runHandler([&] { control->Removed(); });
  }
  link_.reset();
  QObject::disconnect(focusLink_);
  hasFocus_ = false;
  destroyObject(widget_);
  widget_ = nullptr;
  control_.reset();
}

namespace {
ControlFactory& factory() {
  static ControlFactory f;
  return f;
}

com::Ptr<com::Object> createControlObject(std::string_view progId) {
  // An installed factory replaces com::CreateObject for every control.
  if (factory()) return factory()(progId);
  return com::CreateObject(progId);
}

std::string fold(std::string_view s) { return com::LCase(s); }
}  // namespace

ControlFactory setControlFactory(ControlFactory f) {
  // The previous factory is returned so a caller can put it back.
  ControlFactory old = std::move(factory());
  factory() = std::move(f);
  return old;
}

Controls::Controls(QWidget* defaultContainer) : defaultContainer_(defaultContainer) {}
Controls::~Controls() { Clear(); }

com::Ptr<ControlExtender> Controls::Add(std::string_view progId, std::string_view name, QWidget* container) {
  // Names compare case-insensitively; the empty-name check comes before the duplicate check.
  const std::string key = fold(name);
  if (name.empty()) com::Raise(5, "Invalid procedure call or argument");
  if (items_.count(key))
    com::Raise(errControlNameInUse, "There is already a control with the name '" + std::string(name) + "'");
  com::Ptr<com::Object> object = createControlObject(progId);
  auto control = com::query<IControl>(object);
  if (!control) com::Raise(com::vbErrTypeMismatch, "'" + std::string(progId) + "' is not a control");
  QWidget* w = control->ControlWidget();
  if (!w) com::Raise(com::vbErrCantCreate, "'" + std::string(progId) + "' gave no window");
  auto [width, height] = control->DesignSize();
  // The widget stays hidden while it is sited, parented and sized.
  w->hide();
  auto ext = com::make<ControlExtender>(std::string(name), control, w);
  control->Sited(ext);
  QWidget* parent = container ? container : defaultContainer_;
  // ControlList::of may give no list for the container, and then the extender is not listed.
  ext->list_ = ControlList::of(parent);
  if (ext->list_) ext->list_->add(ext.get());
  w->setParent(parent);
  // Places the control at 0,0 with its design size.
  ext->Move(0, 0, width, height);
  items_.emplace(key, ext);
  return ext;
}

void Controls::Remove(std::string_view name) {
  auto it = items_.find(fold(name));
  if (it == items_.end()) com::Raise(errControlNotFound, "Control '" + std::string(name) + "' not found");
  auto ext = it->second;
  // The entry is erased before detach, so code run by Removed no longer finds the name.
  items_.erase(it);
  ext->detach();
}

com::Ptr<ControlExtender> Controls::Item(std::string_view name) const {
  auto it = items_.find(fold(name));
  if (it == items_.end()) com::Raise(errControlNotFound, "Control '" + std::string(name) + "' not found");
  return it->second;
}

bool Controls::Contains(std::string_view name) const { return items_.count(fold(name)) != 0; }

void Controls::Clear() {
  // The map is moved out and emptied before any detach, so code run from Removed cannot change the
  // map being looped over.
  auto all = std::move(items_);
  items_.clear();
  for (auto& [_, ext] : all) ext->detach();
}

}  // namespace ui
