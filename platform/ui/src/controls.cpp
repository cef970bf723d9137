#include "ui/controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "internal.h"
#include "ui/guard.h"

namespace ui {

ControlBase::ControlBase(QWidget* widget) : widget_(widget) {}

ControlBase::~ControlBase() { destroyObject(widget_); }

void ControlBase::Move(double left, double top, double width, double height) {
  put_Left(left);
  put_Top(top);
  if (width >= 0) put_Width(width);
  if (height >= 0) put_Height(height);
}

bool ControlBase::get_Visible() const { return widget_ && !widget_->isHidden(); }
void ControlBase::put_Visible(bool visible) {
  if (widget_) widget_->setVisible(visible);
}
bool ControlBase::get_Enabled() const { return widget_ && widget_->isEnabled(); }
void ControlBase::put_Enabled(bool enabled) {
  if (widget_) widget_->setEnabled(enabled);
}
std::string ControlBase::get_ToolTipText() const { return widget_ ? ss(widget_->toolTip()) : std::string(); }
void ControlBase::put_ToolTipText(std::string_view text) {
  if (widget_) widget_->setToolTip(qs(text));
}

void ControlBase::SetFocus() {
  if (!widget_ || !widget_->isEnabled() || !widget_->isVisible())
    com::Raise(5, "Invalid procedure call or argument");
  widget_->setFocus(Qt::OtherFocusReason);
}

void ControlBase::ZOrder(int position) {
  if (!widget_) return;
  if (position == 0)
    widget_->raise();
  else
    widget_->lower();
}

void ControlBase::copyBaseFrom(const ControlBase& other) {
  if (!widget_ || !other.widget_) return;
  geo_ = other.geo_;
  widget_->setGeometry(other.widget_->geometry());
  widget_->setEnabled(other.widget_->isEnabled());
  widget_->setToolTip(other.widget_->toolTip());
  widget_->setFont(other.widget_->font());
  tag_ = other.tag_;
  helpContextId_ = other.helpContextId_;
}

CommandButton::CommandButton(QWidget* container, std::string_view caption)
    : ControlBase(new QPushButton(qs(caption), container)) {
  QObject::connect(button(), &QPushButton::clicked, guarded([this](bool) { Click.raise(); }));
}
QPushButton* CommandButton::button() const { return static_cast<QPushButton*>(widget_.data()); }
std::string CommandButton::get_Caption() const { return widget_ ? ss(button()->text()) : std::string(); }
void CommandButton::put_Caption(std::string_view caption) {
  if (widget_) button()->setText(qs(caption));
}
void CommandButton::put_Default(bool on) {
  if (widget_) button()->setDefault(on);
}
bool CommandButton::get_Default() const { return widget_ && button()->isDefault(); }
void CommandButton::put_Value(bool on) {
  if (on) Click.raise();
}
void CommandButton::copyFrom(const CommandButton& other) {
  copyBaseFrom(other);
  put_Caption(other.get_Caption());
}

Label::Label(QWidget* container, std::string_view caption) : ControlBase(new QLabel(qs(caption), container)) {}
QLabel* Label::label() const { return static_cast<QLabel*>(widget_.data()); }
std::string Label::get_Caption() const { return widget_ ? ss(label()->text()) : std::string(); }
void Label::put_Caption(std::string_view caption) {
  if (!widget_) return;
  label()->setText(qs(caption));
  if (autoSize_) label()->adjustSize();
}
void Label::put_AutoSize(bool on) {
  autoSize_ = on;
  if (on && widget_) label()->adjustSize();
}
void Label::copyFrom(const Label& other) {
  copyBaseFrom(other);
  autoSize_ = other.autoSize_;
  put_Caption(other.get_Caption());
}

Frame::Frame(QWidget* container, std::string_view caption) : ControlBase(new QGroupBox(qs(caption), container)) {}
QGroupBox* Frame::box() const { return static_cast<QGroupBox*>(widget_.data()); }
std::string Frame::get_Caption() const { return widget_ ? ss(box()->title()) : std::string(); }
void Frame::put_Caption(std::string_view caption) {
  if (widget_) box()->setTitle(qs(caption));
}
void Frame::copyFrom(const Frame& other) {
  copyBaseFrom(other);
  put_Caption(other.get_Caption());
}

}  // namespace ui
