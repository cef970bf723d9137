/*
 * Wraps Qt widgets as VB-style controls and converts Qt colors, keys and images into VB terms.
 * Each ControlBase registers with the ControlList found from its container and installs a
 * ControlEventFilter on its widget. That filter forwards focus, key and mouse events to
 * filterEvent. Subclasses such as Label override filterEvent for clicks, then call the base
 * version for GotFocus, LostFocus and the key events. Properties are written straight to the
 * widget, with some kept in fields so copyFrom can copy them. PressOnEscape and PressOnEnter
 * attach an application-wide key filter that presses a CommandButton.
 */
#include "ui/controls.h"

#include <QApplication>
#include <QBuffer>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "internal.h"
#include "res/res.h"
#include "ui/guard.h"

namespace ui {

// Returns a null pixmap when the object is no res::Picture or holds no bytes. fromRawData does not
// copy, so the bytes are read into the image before p goes out of scope.
QPixmap pixmapOf(const com::Ptr<com::Object>& picture) {
  auto p = com::query<res::Picture>(picture);
  if (!p || p->bytes().empty()) return {};
  // Read as the format it is, never guessed from the bytes: a guess loads every image plug-in
  // to ask it first.
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(p->bytes().data()),
                                                   static_cast<qsizetype>(p->bytes().size()));
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  // Ico pictures are read as "ico"; every other format is read as "bmp".
  QImageReader reader(&buffer, p->format() == res::Picture::Format::Ico ? "ico" : "bmp");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

QColor qtColor(OleColor color) { return qtColor(color, QApplication::palette()); }

QColor qtColor(OleColor color, const QPalette& pal) {
  // With the high bit set, the low byte picks a palette role, and any unlisted index falls back to
  // WindowText. Otherwise the low three bytes are red, green and blue, so 0x0000FF gives pure red.
  if (color & 0x80000000u) {
    switch (color & 0xFF) {
      case 5: return pal.color(QPalette::Base);
      case 8: return pal.color(QPalette::Text);
      case 15: return pal.color(QPalette::Button);
      case 17: return pal.color(QPalette::Disabled, QPalette::Text);
      case 13: return pal.color(QPalette::Highlight);
      case 14: return pal.color(QPalette::HighlightedText);
      case 18: return pal.color(QPalette::ButtonText);
      default: return pal.color(QPalette::WindowText);
    }
  }
  return QColor(static_cast<int>(color & 255), static_cast<int>((color >> 8) & 255), static_cast<int>((color >> 16) & 255));
}

int vbKeyCode(int k) {
  // Qt's codes for A to Z and 0 to 9 equal their ASCII values, so they pass unchanged. Function
  // keys keep their offset, so F3 becomes vbKeyF1 + 2. Any key not listed gives 0.
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    default: return 0;
  }
}

namespace {
std::int16_t shiftBits(Qt::KeyboardModifiers m) {
  // Combines the VB masks for Shift, Ctrl and Alt; other modifiers, such as keypad, are dropped.
  return static_cast<std::int16_t>(((m & Qt::ShiftModifier) ? vbShiftMask : 0) | ((m & Qt::ControlModifier) ? vbCtrlMask : 0) |
                                   ((m & Qt::AltModifier) ? vbAltMask : 0));
}
// Focus moves between windows or into a popup are no focus change for VB.
bool windowFocusMove(QEvent* e) {
  auto r = static_cast<QFocusEvent*>(e)->reason();
  return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}
}  // namespace

// Hands every event of a control's widget (and watched parts) to the control.
class ControlEventFilter : public QObject {
public:
  ControlEventFilter(ControlBase* control, QObject* parent) : QObject(parent), control_(control) {}
  // Only focus, key and mouse events reach the control. runHandler wraps the call, and the
  // control's answer decides whether Qt drops the event.
  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: break;
      default: return false;  // paints and the like: nothing for VB code
    }
    bool swallow = false;
    runHandler([&] { swallow = control_->filterEvent(target, event); });
    return swallow;
  }

private:
  ControlBase* control_;
};

ControlBase::ControlBase(QWidget* widget, ControlKind kind) : widget_(widget), kind_(kind) {
  // A null widget leaves the control without a list entry or a filter, which is why most members
  // check widget_ first.
  if (!widget) return;
  // The list is looked up from the widget's parent, so a control created anywhere below a
  // registered root is recorded.
  list_ = ControlList::of(widget->parentWidget());
  if (list_) list_->add(kind, this);
  // The filter is a child of the widget, so Qt also deletes it with the widget.
  filter_ = new ControlEventFilter(this, widget);
  widget->installEventFilter(filter_);
}

ControlBase::~ControlBase() {
  // Drops this control's entry from its list before the filter and widget go.
  ControlList::forget(list_, this);
  // The widget may outlive this object for a moment (deferred delete): its filter must not.
  if (filter_) delete filter_;
  destroyObject(widget_);
}

// Parts are sub-widgets whose events should also reach filterEvent, such as a combo box's line
// edit. They are kept so that key events can be told apart below. Nothing happens without a
// filter.
void ControlBase::watch(QObject* part) {
  if (!part || !filter_) return;
  part->installEventFilter(filter_);
  parts_.push_back(part);
}

bool ControlBase::filterEvent(QObject* target, QEvent* event) {
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  // A key a part did not take comes on to the widget: it was seen at the part already.
  if (key && target == widget_.data()) {
    for (auto& p : parts_)
      if (p && p.data() == QApplication::focusWidget()) return false;
  }
  switch (event->type()) {
    case QEvent::FocusIn:
      // hasFocus_ keeps GotFocus from repeating when focus moves among the control's own parts.
      if (!hasFocus_ && !windowFocusMove(event)) {
        hasFocus_ = true;
        GotFocus.raise();
      }
      return false;
    case QEvent::FocusOut: {
      if (!hasFocus_ || windowFocusMove(event)) return false;
      QWidget* now = QApplication::focusWidget();
      // Focus moving to the widget itself or to one of its children is no loss, so LostFocus waits
      // until focus leaves the whole control.
      if (now && widget_ && (now == widget_ || widget_->isAncestorOf(now))) return false;
      hasFocus_ = false;
      LostFocus.raise();
      return false;
    }
    case QEvent::KeyPress: {
      // Set while a replaced key is resent below, so the resent event passes without raising
      // KeyDown and KeyPress a second time.
      if (resending_) return false;
      auto* k = static_cast<QKeyEvent*>(event);
      std::int16_t code = static_cast<std::int16_t>(vbKeyCode(k->key()));
      // Keys without a VB code, such as punctuation, raise no KeyDown but may still raise KeyPress
      // from their text.
      if (code) {
        KeyDown.raise(code, shiftBits(k->modifiers()));
        if (code == 0) return true;
      }
      const QString text = k->text();
      // Only a single character up to 255 raises KeyPress; longer or wider text passes to the
      // widget untouched.
      if (text.size() != 1 || text[0].unicode() > 255) return false;
      const std::int16_t original = static_cast<std::int16_t>(text[0].unicode());
      std::int16_t ascii = original;
      KeyPress.raise(ascii);
      // If ascii is 0 after the event, the key is swallowed.
      if (ascii == 0) return true;
      if (ascii != original) {
        // The handler replaced the character: the control gets the new one instead.
        QChar c(static_cast<char16_t>(static_cast<std::uint8_t>(ascii)));
        // A letter is resent under the key code of its capital, as Qt codes letter keys, with the
        // new character as text; the original event is swallowed.
        QKeyEvent replaced(QEvent::KeyPress, c.isLetter() ? c.toUpper().unicode() : c.unicode(), k->modifiers(), QString(c));
        resending_ = true;
        QApplication::sendEvent(target, &replaced);
        resending_ = false;
        return true;
      }
      return false;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(event);
      // Auto-repeat releases are skipped, so a held key gives one KeyUp when it is really let go.
      if (k->isAutoRepeat()) return false;
      std::int16_t code = static_cast<std::int16_t>(vbKeyCode(k->key()));
      if (!code) return false;
      KeyUp.raise(code, shiftBits(k->modifiers()));
      return code == 0;
    }
    default: return false;
  }
}

void ControlBase::Move(double left, double top, double width, double height) {
  put_Left(left);
  put_Top(top);
  // A negative width or height leaves that size alone: Move(0, 0, -1, 100) changes only the
  // height.
  if (width >= 0) put_Width(width);
  if (height >= 0) put_Height(height);
}

// isHidden reflects the control's own flag, so a control inside a hidden container still answers
// True.
bool ControlBase::get_Visible() const { return widget_ && !widget_->isHidden(); }
void ControlBase::put_Visible(bool visible) {
  if (widget_) widget_->setVisible(visible);
}
// The control's own property, as VB keeps it: Qt's isEnabled() also answers False inside a
// disabled container.
bool ControlBase::get_Enabled() const { return widget_ && !widget_->testAttribute(Qt::WA_ForceDisabled); }
void ControlBase::put_Enabled(bool enabled) {
  if (widget_) widget_->setEnabled(enabled);
}
std::string ControlBase::get_ToolTipText() const { return widget_ ? ss(widget_->toolTip()) : std::string(); }
void ControlBase::put_ToolTipText(std::string_view text) {
  if (widget_) widget_->setToolTip(qs(text));
}

void ControlBase::put_ForeColor(OleColor color) {
  foreColor_ = color;
  if (widget_) applyForeColor(qtColor(color));
}

void ControlBase::applyForeColor(const QColor& color) {
  QPalette p = widget_->palette();
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Active, role, color);
    p.setColor(QPalette::Inactive, role, color);
  }
  widget_->setPalette(p);
}

bool ControlBase::get_FontBold() const { return widget_ && widget_->font().bold(); }
void ControlBase::put_FontBold(bool bold) {
  if (!widget_) return;
  QFont f = widget_->font();
  f.setBold(bold);
  widget_->setFont(f);
}

void ControlBase::put_TabStop(bool on) {
  tabStop_ = on;
  // Widgets that take no focus at all keep NoFocus. Others switch between StrongFocus and
  // ClickFocus, so a control without TabStop can still be clicked into while Tab passes it by.
  if (!widget_ || widget_->focusPolicy() == Qt::NoFocus) return;
  widget_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void ControlBase::SetFocus() {
  // A control that is disabled, hidden or without a widget raises error 5.
  if (!widget_ || !widget_->isEnabled() || !widget_->isVisible())
    com::Raise(5, "Invalid procedure call or argument");
  widget_->setFocus(Qt::OtherFocusReason);
}

void ControlBase::ZOrder(int position) {
  if (!widget_) return;
  // Position 0 brings the widget to the front of its siblings; any other value sends it to the
  // back.
  if (position == 0)
    widget_->raise();
  else
    widget_->lower();
}

void ControlBase::copyBaseFrom(const ControlBase& other) {
  // Nothing is copied unless both sides have a widget. Enabled comes from get_Enabled, so a
  // control disabled only by its container is copied as enabled.
  if (!widget_ || !other.widget_) return;
  geo_ = other.geo_;
  widget_->setGeometry(other.widget_->geometry());
  widget_->setEnabled(other.get_Enabled());
  widget_->setToolTip(other.widget_->toolTip());
  widget_->setFont(other.widget_->font());
  tag_ = other.tag_;
  helpContextId_ = other.helpContextId_;
  whatsThisHelpId_ = other.whatsThisHelpId_;
  // ForeColor is reapplied only when it differs, so an equal color leaves the palette untouched.
  if (other.foreColor_ != foreColor_) put_ForeColor(other.foreColor_);
  put_TabStop(other.tabStop_);
}

CommandButton::CommandButton(QWidget* container, std::string_view caption)
    : ControlBase(new QPushButton(qs(caption), container), ControlKind::CommandButton) {
  // Qt drops the connection when the object from lifetime() is destroyed.
  QObject::connect(button(), &QPushButton::clicked, lifetime(), guarded([this](bool) { Click.raise(); }));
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
  // Setting Value to True raises Click, as a press would; setting it to False does nothing.
  if (on) Click.raise();
}
void CommandButton::copyFrom(const CommandButton& other) {
  copyBaseFrom(other);
  put_Caption(other.get_Caption());
}

// Trace "&&Save &As&": "&&" gives a literal "&", the "&" before "A" sets keyPos to 6 and is
// dropped, and the trailing "&" stays, giving "&Save As&". A later single "&" before a character
// is dropped and keyPos stays where it is.
AccessKeyText splitAccessKey(std::string_view caption) {
  AccessKeyText r;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      r.text += caption[i];
      continue;
    }
    if (i + 1 < caption.size() && caption[i + 1] == '&') {
      r.text += '&';
      ++i;
    } else if (i + 1 < caption.size() && r.keyPos < 0) {
      r.keyPos = static_cast<int>(r.text.size());
    } else if (i + 1 == caption.size()) {
      r.text += '&';  // a trailing "&" marks nothing and is drawn
    }
  }
  return r;
}

namespace {
// The label's text as Qt draws it: plain, or rich with the access key underlined.
void showCaption(QLabel* label, std::string_view caption) {
  AccessKeyText t = splitAccessKey(caption);
  if (t.keyPos < 0) {
    label->setTextFormat(Qt::PlainText);
    label->setText(qs(t.text));
    return;
  }
  // The key is one character, which may take several bytes.
  std::size_t len = 1;
  auto lead = static_cast<unsigned char>(t.text[static_cast<std::size_t>(t.keyPos)]);
  // The UTF-8 lead byte gives the length: four bytes from 0xF0, three from 0xE0, two from 0xC0,
  // otherwise one.
  if (lead >= 0xF0) len = 4;
  else if (lead >= 0xE0) len = 3;
  else if (lead >= 0xC0) len = 2;
  const auto pos = static_cast<std::size_t>(t.keyPos);
  // Each piece is HTML-escaped with newlines turned into <br>, and pre-wrap keeps runs of spaces
  // as plain text would show them.
  auto html = [](std::string_view s) { return qs(s).toHtmlEscaped().replace('\n', "<br>"); };
  label->setTextFormat(Qt::RichText);
  label->setText("<span style=\"white-space:pre-wrap\">" + html(std::string_view(t.text).substr(0, pos)) + "<u>" +
                 html(std::string_view(t.text).substr(pos, len)) + "</u>" + html(std::string_view(t.text).substr(pos + len)) +
                 "</span>");
}
}  // namespace

Label::Label(QWidget* container, std::string_view caption)
    : ControlBase(new QLabel(container), ControlKind::Label) {
  put_Caption(caption);
}
QLabel* Label::label() const { return static_cast<QLabel*>(widget_.data()); }
void Label::put_Caption(std::string_view caption) {
  caption_ = std::string(caption);
  if (!widget_) return;
  showCaption(label(), caption_);
  // With AutoSize on, the label is resized after each caption change.
  if (autoSize_) label()->adjustSize();
}
std::string Label::displayText() const { return splitAccessKey(caption_).text; }
// Gives the first byte of the marked character, or '\0' when the caption marks none.
char Label::accessKey() const {
  AccessKeyText t = splitAccessKey(caption_);
  return t.keyPos < 0 ? '\0' : t.text[static_cast<std::size_t>(t.keyPos)];
}
void Label::put_AutoSize(bool on) {
  autoSize_ = on;
  if (on && widget_) label()->adjustSize();
}
void Label::put_WordWrap(bool on) {
  wordWrap_ = on;
  if (widget_) label()->setWordWrap(on);
}
void Label::put_Alignment(int alignment) {
  // 0 is left, 1 right and 2 centered, always at the top; other values raise
  // errInvalidPropertyValue.
  static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
  if (alignment < 0 || alignment > 2) com::Raise(errInvalidPropertyValue, "Invalid property value");
  alignment_ = alignment;
  if (widget_) label()->setAlignment(kAlign[alignment] | Qt::AlignTop);
}
void Label::Refresh() {
  if (widget_) widget_->repaint();
}
void Label::copyFrom(const Label& other) {
  copyBaseFrom(other);
  // autoSize_ is copied before the caption, so the copied caption is sized the same way.
  autoSize_ = other.autoSize_;
  put_WordWrap(other.wordWrap_);
  put_Alignment(other.alignment_);
  put_Caption(other.get_Caption());
}

bool Label::filterEvent(QObject* target, QEvent* event) {
  if (target == widget_.data() && widget_->isEnabled()) {
    auto* m = static_cast<QMouseEvent*>(event);
    // VB: press and release give Click; a second quick press gives DblClick (and no Click).
    if (event->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
      // The release that ends a double-click only clears the flag, so no Click follows DblClick. A
      // release outside the label gives no Click.
      if (afterDouble_) {
        afterDouble_ = false;
      } else if (widget_->rect().contains(m->position().toPoint())) {
        Click.raise();
      }
    } else if (event->type() == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton) {
      afterDouble_ = true;
      DblClick.raise();
    }
  }
  return ControlBase::filterEvent(target, event);
}

namespace {
// A frame's box. Borderless it draws nothing of its own (neither line nor caption); its children
// draw as usual. Done in paint rather than with a style sheet: a style sheet on a container
// takes the inherited font from its children and restyles nested frames.
class FrameBox : public QGroupBox {
public:
  FrameBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}
  // Set by Frame::put_BorderStyle; when true, the box skips its own painting.
  bool borderless = false;

protected:
  void paintEvent(QPaintEvent* e) override {
    if (!borderless) QGroupBox::paintEvent(e);
  }
};
}  // namespace

Frame::Frame(QWidget* container, std::string_view caption)
    : ControlBase(new FrameBox(qs(caption), container), ControlKind::Frame) {}
QGroupBox* Frame::box() const { return static_cast<QGroupBox*>(widget_.data()); }
std::string Frame::get_Caption() const { return widget_ ? ss(box()->title()) : std::string(); }
void Frame::put_Caption(std::string_view caption) {
  if (widget_) box()->setTitle(qs(caption));
}
void Frame::put_BorderStyle(int style) {
  if (style < 0 || style > 1) com::Raise(errInvalidPropertyValue, "Invalid property value");
  borderStyle_ = style;
  if (!widget_) return;
  // Style 0 is flat and borderless and style 1 is the usual box; any other value raises
  // errInvalidPropertyValue.
  box()->setFlat(style == 0);
  static_cast<FrameBox*>(box())->borderless = style == 0;
  box()->update();
}
void Frame::copyFrom(const Frame& other) {
  copyBaseFrom(other);
  put_BorderStyle(other.borderStyle_);
  put_Caption(other.get_Caption());
}

namespace {

// An application-wide event filter that turns Escape or Enter in one window into a press of a
// CommandButton. It is parented to the window, so it is deleted with the window.
class KeyFilter : public QObject {
public:
  enum class Keys { Escape, Enter };
  KeyFilter(QWidget* window, CommandButton& button, Keys keys)
      : QObject(window), window_(window), button_(&button), keys_(keys) {
    qApp->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // window_ is a QPointer, so once the window is gone every event passes.
    if (event->type() != QEvent::KeyPress || !window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the events of the whole application, so only keys aimed at widgets of this
    // window count.
    if (!widget || widget->window() != window_) return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (keys_ == Keys::Escape ? key->key() != Qt::Key_Escape : !enter) return false;
    // Keypad Enter carries the keypad modifier and still counts; any Shift, Ctrl or Alt
    // combination passes on.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) return false;
    if (keys_ == Keys::Enter) {
      // Enter belongs to a multi-line editor, and a focused button presses itself.
      if (qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget)) return false;
      // A focused push button other than this one clicks itself and the key is consumed. Other
      // buttons, such as check boxes, fall through to this button.
      if (auto* focused = qobject_cast<QAbstractButton*>(widget); focused && focused != button_->widget()) {
        if (qobject_cast<QPushButton*>(focused)) {
          focused->click();
          return true;
        }
      }
    }
    // An invisible or disabled button lets the key through; otherwise Click is raised and the key
    // is swallowed.
    if (!button_->get_Visible() || !button_->get_Enabled()) return false;
    button_->put_Value(true);
    return true;
  }

private:
  QPointer<QWidget> window_;
  CommandButton* button_;
  Keys keys_;
};

std::shared_ptr<void> pressOnKey(QWidget* window, CommandButton& button, KeyFilter::Keys keys) {
  // Returns null for a null window. The filter lives while the returned pointer is held, and the
  // QPointer turns the Holder's delete into nothing once the window has already destroyed the
  // filter.
  if (!window) return nullptr;
  struct Holder {
    QPointer<KeyFilter> filter;
    ~Holder() { delete filter.data(); }
  };
  auto holder = std::make_shared<Holder>();
  holder->filter = new KeyFilter(window, button, keys);
  return holder;
}

}  // namespace

std::shared_ptr<void> PressOnEscape(QWidget* window, CommandButton& button) {
  return pressOnKey(window, button, KeyFilter::Keys::Escape);
}

std::shared_ptr<void> PressOnEnter(QWidget* window, CommandButton& button) {
  return pressOnKey(window, button, KeyFilter::Keys::Enter);
}

}  // namespace ui
