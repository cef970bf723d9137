/*
 * Builds the StatusBar control as a fixed-height widget pinned to the bottom of its container,
 * with one sunken QLabel per panel in a horizontal layout. It also builds the ProgressBar control
 * on a QProgressBar. StatusBar owns its Panel objects in order. Each Panel writes its text and
 * tooltip straight into its label, and asks the bar to lay out again when its width changes. The
 * last panel stretches over the room left, whatever its width. ProgressBar maps its value between
 * Min and Max onto a fixed Qt range of 0 to 10000.
 */
#include "ui/statusbar.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "internal.h"
#include "ui/guard.h"

namespace ui {

namespace {
[[noreturn]] void badValue() { com::Raise(errInvalidPropertyValue, "Invalid property value"); }

// Keeps the status bar at the bottom of its container as the container is resized.
class BottomFollower : public QObject {
public:
  BottomFollower(QWidget* bar, QObject* parent) : QObject(parent), bar_(bar) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // Only resizes of the watched container move the bar. Returning false lets every event go on
    // to the container unchanged.
    if (e->type() == QEvent::Resize && bar_) place(bar_);
    return false;
  }
  static void place(QWidget* bar) {
    QWidget* c = bar->parentWidget();
    // The bar spans the container's width along its bottom edge and keeps its own height.
    if (c) bar->setGeometry(0, c->height() - bar->height(), c->width(), bar->height());
  }

private:
  QPointer<QWidget> bar_;
};

constexpr double kBarHeight = 315;  // twips
}  // namespace

// ---- Panel

int Panel::get_Index() const { return owner_->panelIndex(this); }
void Panel::put_Text(std::string_view text) {
  text_ = std::string(text);
  if (label_) label_->setText(qs(text));
}
void Panel::put_ToolTipText(std::string_view text) {
  toolTip_ = std::string(text);
  if (label_) label_->setToolTip(qs(text));
}
void Panel::put_Width(double twips) {
  if (twips < 0) badValue();
  width_ = twips;
  // The width takes effect through the owner's layout; the last panel's width is not applied.
  owner_->layout();
}

// ---- StatusBar

StatusBar::StatusBar(QWidget* container) : ControlBase(new QWidget(container), ControlKind::StatusBar) {
  auto* box = new QHBoxLayout(widget_);
  box->setContentsMargins(2, 1, 2, 1);
  box->setSpacing(2);
  // With no container, the width starts at zero and no follower is made, so the bar is never
  // pinned.
  widget_->resize(container ? container->width() : 0, pixelsFromTwips(kBarHeight));
  if (container) {
    follower_ = new BottomFollower(widget_, widget_);
    container->installEventFilter(follower_);
    BottomFollower::place(widget_);
  }
  // A new bar starts with one panel.
  Add();
}

StatusBar::~StatusBar() {
  // The filter is removed from the container, which may outlive the bar.
  if (widget_ && widget_->parentWidget() && follower_) widget_->parentWidget()->removeEventFilter(follower_);
  panels_.clear();
}

int StatusBar::panelIndex(const Panel* panel) const {
  for (std::size_t i = 0; i < panels_.size(); ++i)
    if (panels_[i].get() == panel) return static_cast<int>(i) + 1;
  // The index is 1-based, as in VB; a panel not in this bar gives 0.
  return 0;
}

Panel& StatusBar::Add(int index, std::string_view key, std::string_view text) {
  // index is 1-based, and 0 appends. With 2 panels, index 3 also appends, index 1 inserts first,
  // and index 4 raises the error.
  if (index < 0 || index > PanelCount() + 1) com::Raise(errIndexOutOfBounds, "Index out of bounds");
  for (auto& p : panels_)
    if (!key.empty() && p->key_ == key) com::Raise(errKeyNotUnique, "Key is not unique in collection");
  auto* label = new QLabel(widget_);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  const int pos = index == 0 ? PanelCount() : index - 1;
  auto panel = std::unique_ptr<Panel>(new Panel(this, label, std::string(key)));
  // Panels are held by unique_ptr, so the returned reference stays valid when later inserts move
  // the vector's elements.
  Panel& ref = **panels_.insert(panels_.begin() + pos, std::move(panel));
  ref.put_Text(text);
  layout();
  return ref;
}

Panel& StatusBar::Panels(const ItemRef& ref) {
  // An ItemRef is either a 1-based index or a key. A key must match exactly, and the first panel
  // that matches is returned.
  if (auto* i = std::get_if<int>(&ref)) {
    if (*i < 1 || *i > PanelCount()) com::Raise(errIndexOutOfBounds, "Index out of bounds");
    return *panels_[static_cast<std::size_t>(*i - 1)];
  }
  for (auto& p : panels_)
    if (p->key_ == std::get<std::string>(ref)) return *p;
  com::Raise(errElementNotFound, "Element not found");
}

void StatusBar::Remove(const ItemRef& ref) {
  Panel& p = Panels(ref);
  delete p.label_;
  // The index is read while p is still in the list; erase then destroys the Panel that p refers
  // to.
  panels_.erase(panels_.begin() + (p.get_Index() - 1));
  layout();
}

void StatusBar::Clear() {
  for (auto& p : panels_) delete p->label_;
  panels_.clear();
}

void StatusBar::layout() {
  if (!widget_) return;
  auto* box = static_cast<QHBoxLayout*>(widget_->layout());
  while (box->count() > 0) delete box->takeAt(0);
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    QLabel* l = panels_[i]->label_;
    const bool last = i + 1 == panels_.size();
    // Each panel but the last is fixed at its Width in pixels. The last has no limits and stretch
    // 1, so it takes the rest.
    l->setMinimumWidth(last ? 0 : pixelsFromTwips(panels_[i]->width_));
    l->setMaximumWidth(last ? QWIDGETSIZE_MAX : pixelsFromTwips(panels_[i]->width_));
    box->addWidget(l, last ? 1 : 0);
  }
}

// ---- ProgressBar

ProgressBar::ProgressBar(QWidget* container) : ControlBase(new QProgressBar(container), ControlKind::ProgressBar) {
  bar()->setTextVisible(false);
  // Qt's range is in ints, so a fixed 0 to 10000 range carries fractional Min, Max and Value.
  bar()->setRange(0, 10000);
  show();
}
QProgressBar* ProgressBar::bar() const { return static_cast<QProgressBar*>(widget_.data()); }

void ProgressBar::put_Min(double v) {
  // Min must stay below Max, and Max above Min, so the span in show is never zero. The value is
  // then clamped into the new range.
  if (v >= max_) badValue();
  min_ = v;
  put_Value(value_);
}
void ProgressBar::put_Max(double v) {
  if (v <= min_) badValue();
  max_ = v;
  put_Value(value_);
}
void ProgressBar::put_Value(double v) {
  value_ = std::clamp(v, min_, max_);
  show();
}
void ProgressBar::show() {
  // The value is rounded to the nearest step. With Min 0, Max 200 and Value 50: 0.25 * 10000 + 0.5
  // = 2500.5, which gives 2500.
  if (widget_) bar()->setValue(static_cast<int>((value_ - min_) / (max_ - min_) * 10000.0 + 0.5));
}
void ProgressBar::Refresh() {
  if (widget_) widget_->repaint();
}

}  // namespace ui
