/*
 * Implements the text, combo, check, option and picture controls on ControlBase, each over one Qt
 * widget. Qt signals are connected through guarded slots that raise VB events. Flags such as
 * settingIndex_ and setting_ tell changes made by code from the user's, because VB raises Click or
 * Change differently for the two. Invalid values raise VB errors through badIndex and badValue.
 * Each copyFrom copies the base properties first, then the control's own.
 */
#include "ui/controls_common.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "internal.h"
#include "ui/guard.h"

namespace ui {

namespace {
[[noreturn]] void badIndex() { com::Raise(errInvalidPropertyArrayIndex, "Invalid property array index"); }
[[noreturn]] void badValue() { com::Raise(errInvalidPropertyValue, "Invalid property value"); }
// What a text box takes when MaxLength is 0.
constexpr int kNoLimit = 32767;
}  // namespace

// ---- TextBox

TextBox::TextBox(QWidget* container, std::string_view text) : ControlBase(new QLineEdit(qs(text), container), ControlKind::TextBox) {
  foreColor_ = vbWindowText;
  // The field starts at the no-limit length; put_MaxLength later narrows it through
  // applyTypingLimit.
  edit()->setMaxLength(kNoLimit);
  // textChanged fires for code and typing alike, so Change follows both. textEdited fires only for
  // typing, which is when the limit may shrink back.
  QObject::connect(edit(), &QLineEdit::textChanged, lifetime(), guarded([this](const QString&) { Change.raise(); }));
  QObject::connect(edit(), &QLineEdit::textEdited, lifetime(), guarded([this](const QString&) { applyLimit(); }));
}
QLineEdit* TextBox::edit() const { return static_cast<QLineEdit*>(widget_.data()); }
std::string TextBox::get_Text() const { return widget_ ? ss(edit()->text()) : std::string(); }
void TextBox::put_Text(std::string_view text) {
  if (widget_) setTextWhole(edit(), qs(text), maxLength_);
}
void TextBox::applyLimit() {
  if (widget_) applyTypingLimit(edit(), maxLength_);
}

void setTextWhole(QLineEdit* edit, const QString& text, std::int32_t maxLength) {
  // Raise the field's limit first, or Qt would cut the text to it.
  if (text.size() > edit->maxLength()) edit->setMaxLength(static_cast<int>(text.size()));
  edit->setText(text);
  applyTypingLimit(edit, maxLength);
}

// The field's own limit: MaxLength, or the length of a longer text that came from code.
// Lowering it never cuts the text; it resets the caret, which is kept.
void applyTypingLimit(QLineEdit* edit, std::int32_t maxLength) {
  // Example: MaxLength 5 with 6 characters left after the user deletes one gives a limit of 6. The
  // limit shrinks toward 5 as the text does; MaxLength 0 means 32767.
  const int limit = std::max<int>(maxLength == 0 ? kNoLimit : maxLength, static_cast<int>(edit->text().size()));
  // Returning early keeps the caret untouched when the limit is already right.
  if (limit == edit->maxLength()) return;
  const int caret = edit->cursorPosition();
  edit->setMaxLength(limit);
  edit->setCursorPosition(caret);
}
void TextBox::put_PasswordChar(std::string_view c) {
  // Only the first byte is kept; an empty string turns password mode off.
  passwordChar_ = std::string(c.substr(0, c.empty() ? 0 : 1));
  if (!widget_) return;
  edit()->setEchoMode(passwordChar_.empty() ? QLineEdit::Normal : QLineEdit::Password);
  // Drawn with the character asked for, not the style's bullet.
  edit()->setStyleSheet(passwordChar_.empty() ? QString()
                                              : QString("QLineEdit { lineedit-password-character: %1; }")
                                                    .arg(static_cast<unsigned char>(passwordChar_[0])));
}
void TextBox::put_MaxLength(std::int32_t length) {
  // A negative length raises errInvalidPropertyValue; 0 means no limit.
  if (length < 0) badValue();
  maxLength_ = length;
  applyLimit();
}
bool TextBox::get_Locked() const { return widget_ && edit()->isReadOnly(); }
void TextBox::put_Locked(bool on) {
  if (widget_) edit()->setReadOnly(on);
}
std::int32_t TextBox::get_SelStart() const {
  if (!widget_) return 0;
  // Without a selection, the caret position serves as the start.
  return edit()->hasSelectedText() ? edit()->selectionStart() : edit()->cursorPosition();
}
void TextBox::put_SelStart(std::int32_t start) {
  if (start < 0) badValue();
  if (widget_) edit()->setCursorPosition(start);
}
std::int32_t TextBox::get_SelLength() const { return widget_ ? static_cast<std::int32_t>(edit()->selectedText().size()) : 0; }
void TextBox::put_SelLength(std::int32_t length) {
  if (length < 0) badValue();
  // Selects length characters forward from the caret, so SelStart sets where the selection begins.
  if (widget_) edit()->setSelection(edit()->cursorPosition(), length);
}
void TextBox::copyFrom(const TextBox& other) {
  copyBaseFrom(other);
  // MaxLength is copied before Text so that setTextWhole works against the copied limit.
  put_PasswordChar(other.passwordChar_);
  put_MaxLength(other.maxLength_);
  put_Locked(other.get_Locked());
  put_Text(other.get_Text());
}

// ---- ComboBox

ComboBox::ComboBox(QWidget* container, int style) : ControlBase(new QComboBox(container), ControlKind::ComboBox), style_(style) {
  // Only the dropdown and dropdown-list styles are accepted; other styles raise
  // errInvalidPropertyValue.
  if (style != vbComboDropdown && style != vbComboDropdownList) badValue();
  foreColor_ = vbWindowText;
  QComboBox* c = combo();
  // NoInsert keeps Enter in the edit field from adding the typed text to the list.
  c->setInsertPolicy(QComboBox::NoInsert);
  if (style == vbComboDropdown) {
    c->setEditable(true);
    c->lineEdit()->setMaxLength(32767);
    // A VB combo box never completes what is typed from its list.
    c->setCompleter(nullptr);
    watch(c->lineEdit());
    // Typing only: a choice from the list is a Click, and code that sets Text raises Change itself.
    QObject::connect(c->lineEdit(), &QLineEdit::textEdited, lifetime(), guarded([this](const QString&) { Change.raise(); }));
  }
  // The user's choice (also of the item already shown, and by the arrow keys); code raises its own.
  QObject::connect(c, &QComboBox::activated, lifetime(), guarded([this](int) {
                     // settingIndex_ is set around index changes made by code, so those raise no
                     // Click here.
                     if (!settingIndex_) Click.raise();
                   }));
}
QComboBox* ComboBox::combo() const { return static_cast<QComboBox*>(widget_.data()); }

bool ComboBox::get_Locked() const { return combo()->lineEdit() && combo()->lineEdit()->isReadOnly(); }
void ComboBox::put_Locked(bool locked) {
  if (combo()->lineEdit()) combo()->lineEdit()->setReadOnly(locked);
}

void ComboBox::checkIndex(int index) const {
  if (index < 0 || index >= get_ListCount()) badIndex();
}

void ComboBox::AddItem(std::string_view item, int index) {
  if (!widget_) return;
  const int n = combo()->count();
  // Index -1 appends; 0 up to the count inserts at that place; anything else raises error 5.
  if (index > n || index < -1) com::Raise(5, "Invalid procedure call or argument");
  if (index < 0) index = n;
  const bool wasEmpty = n == 0;
  // The edit text is saved because inserting can change what the edit field shows, and it is
  // restored below.
  const QString text = combo()->isEditable() ? combo()->currentText() : QString();
  settingIndex_ = true;
  // New items start with item data 0.
  combo()->insertItem(index, qs(item), QVariant(0));
  // VB keeps an empty selection when the first item arrives, and the edit field's text; Qt
  // would select the item.
  if (wasEmpty && combo()->currentIndex() == 0) combo()->setCurrentIndex(-1);
  if (combo()->isEditable() && combo()->currentText() != text) combo()->setEditText(text);
  settingIndex_ = false;
  // newIndex_ records where the item went, also when it was appended: adding with -1 to a 3-item
  // list gives 3.
  newIndex_ = index;
}

void ComboBox::RemoveItem(int index) {
  if (!widget_) return;
  if (index < 0 || index >= combo()->count()) com::Raise(5, "Invalid procedure call or argument");
  const bool selected = combo()->currentIndex() == index;
  settingIndex_ = true;
  combo()->removeItem(index);
  // Removing the selected item leaves no selection, as in VB.
  if (selected) combo()->setCurrentIndex(-1);
  settingIndex_ = false;
}

void ComboBox::Clear() {
  if (!widget_) return;
  settingIndex_ = true;
  combo()->clear();
  // The edit field is blanked too, and newIndex_ returns to -1.
  if (combo()->isEditable()) combo()->setEditText({});
  settingIndex_ = false;
  newIndex_ = -1;
}

std::int32_t ComboBox::get_ListCount() const { return widget_ ? combo()->count() : 0; }
std::string ComboBox::get_List(int index) const {
  checkIndex(index);
  return ss(combo()->itemText(index));
}
void ComboBox::put_List(int index, std::string_view text) {
  checkIndex(index);
  // The edit field keeps what it shows: VB changes only the list entry.
  QLineEdit* e = combo()->lineEdit();
  const QString edit = e ? e->text() : QString();
  const int caret = e ? e->cursorPosition() : 0;
  combo()->setItemText(index, qs(text));
  // Renaming the shown item rewrites the edit field, so text and caret are put back only when that
  // happened.
  if (e && e->text() != edit) {
    e->setText(edit);
    e->setCursorPosition(caret);
  }
}
std::int32_t ComboBox::get_ItemData(int index) const {
  checkIndex(index);
  // toInt gives 0 for data that is no number.
  return combo()->itemData(index).toInt();
}
void ComboBox::put_ItemData(int index, std::int32_t data) {
  checkIndex(index);
  combo()->setItemData(index, QVariant(data));
}
std::int32_t ComboBox::get_ListIndex() const { return widget_ ? combo()->currentIndex() : -1; }
void ComboBox::put_ListIndex(std::int32_t index) {
  if (!widget_) return;
  // -1 clears the selection, and an index past the last item raises errInvalidPropertyValue.
  // Choosing the current index again does nothing and raises no Click.
  if (index < -1 || index >= combo()->count()) badValue();
  if (index == combo()->currentIndex()) return;
  settingIndex_ = true;
  combo()->setCurrentIndex(index);
  settingIndex_ = false;
  // A ListIndex change made by code raises Click here, while the activated handler stays silent.
  Click.raise();
}
std::string ComboBox::get_Text() const {
  if (!widget_) return {};
  return ss(combo()->currentText());
}
void ComboBox::put_Text(std::string_view text) {
  if (!widget_) return;
  const QString t = qs(text);
  if (combo()->isEditable()) {
    // Setting the same text again raises no Change.
    if (combo()->currentText() == t) return;
    combo()->setEditText(t);
    Change.raise();
    return;
  }
  // MatchFixedString compares case-insensitively, so "apple" selects "Apple". No match raises
  // error 383; a match goes through put_ListIndex, which raises Click only on a change.
  const int i = combo()->findText(t, Qt::MatchFixedString);
  if (i < 0) com::Raise(383, "'Text' property is read-only");
  put_ListIndex(i);
}
std::int32_t ComboBox::get_SelStart() const {
  if (!widget_ || !combo()->lineEdit()) return 0;
  QLineEdit* e = combo()->lineEdit();
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}
void ComboBox::put_SelStart(std::int32_t start) {
  if (start < 0) badValue();
  if (widget_ && combo()->lineEdit()) combo()->lineEdit()->setCursorPosition(start);
}
void ComboBox::LimitText(std::int32_t maximum) {
  if (maximum < 0) badValue();
  // 0 lifts the limit to 32767; only the dropdown style has an edit field to limit.
  if (widget_ && combo()->lineEdit()) combo()->lineEdit()->setMaxLength(maximum == 0 ? 32767 : maximum);
}
void ComboBox::copyFrom(const ComboBox& other) {
  copyBaseFrom(other);
  // Each item of the other list is appended together with its item data.
  for (int i = 0; i < other.get_ListCount(); ++i) {
    AddItem(other.get_List(i));
    put_ItemData(i, other.get_ItemData(i));
  }
}

// ---- CheckBox

CheckBox::CheckBox(QWidget* container, std::string_view caption)
    : ControlBase(new QCheckBox(qs(caption), container), ControlKind::CheckBox) {
  // The user's click: VB cycles only between unchecked and checked, and a grayed box becomes
  // checked. Only a grayed box is three-state, so that its next click reaches "checked".
  QObject::connect(box(), &QCheckBox::clicked, lifetime(), guarded([this](bool) {
                     // A grayed box goes to checked, and tristate is switched off, so later clicks
                     // cycle only between unchecked and checked.
                     if (box()->checkState() == Qt::PartiallyChecked) box()->setCheckState(Qt::Checked);
                     box()->setTristate(false);
                     Click.raise();
                   }));
}
QCheckBox* CheckBox::box() const { return static_cast<QCheckBox*>(widget_.data()); }
std::string CheckBox::get_Caption() const { return widget_ ? ss(box()->text()) : std::string(); }
void CheckBox::put_Caption(std::string_view caption) {
  if (widget_) box()->setText(qs(caption));
}
int CheckBox::get_Value() const {
  if (!widget_) return 0;
  switch (box()->checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
  }
}
void CheckBox::put_Value(int value) {
  // Values outside 0 to 2 raise errInvalidPropertyValue; an unchanged value is ignored.
  if (value < 0 || value > 2) badValue();
  if (!widget_ || value == get_Value()) return;
  // Tristate is on only for grayed, so the user's next click goes to checked. A real change made
  // by code raises Click.
  box()->setTristate(value == vbGrayed);
  box()->setCheckState(value == vbChecked ? Qt::Checked : value == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  Click.raise();
}
void CheckBox::copyFrom(const CheckBox& other) {
  copyBaseFrom(other);
  put_Caption(other.get_Caption());
  if (widget_) {
    // The state is set directly, so copying raises no Click.
    box()->setTristate(other.get_Value() == vbGrayed);
    box()->setCheckState(other.box()->checkState());
  }
}

// ---- OptionButton

OptionButton::OptionButton(QWidget* container, std::string_view caption)
    : ControlBase(new QRadioButton(qs(caption), container), ControlKind::OptionButton) {
  // The user's choice: Click when it becomes selected (code raises its own, below).
  QObject::connect(button(), &QRadioButton::toggled, lifetime(), guarded([this](bool on) {
                     // toggled also fires for the option turning off; only the one turning on
                     // raises Click. setting_ keeps a change made by code from raising it twice.
                     if (on && !setting_) Click.raise();
                   }));
}
QRadioButton* OptionButton::button() const { return static_cast<QRadioButton*>(widget_.data()); }
std::string OptionButton::get_Caption() const { return widget_ ? ss(button()->text()) : std::string(); }
void OptionButton::put_Caption(std::string_view caption) {
  if (widget_) button()->setText(qs(caption));
}
bool OptionButton::get_Value() const { return widget_ && button()->isChecked(); }
void OptionButton::put_Value(bool value) {
  if (!widget_ || value == get_Value()) return;
  if (value) {
    setting_ = true;
    button()->setChecked(true);
    setting_ = false;
    Click.raise();
  } else {
    // Qt keeps one option of a group checked; VB lets code clear it.
    button()->setAutoExclusive(false);
    // Clearing raises no Click.
    button()->setChecked(false);
    button()->setAutoExclusive(true);
  }
}
void OptionButton::copyFrom(const OptionButton& other) {
  copyBaseFrom(other);
  put_Caption(other.get_Caption());
}
bool OptionButton::filterEvent(QObject* target, QEvent* event) {
  // A left double-click on the button raises DblClick before the base handling.
  if (target == widget_.data() && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    DblClick.raise();
  return ControlBase::filterEvent(target, event);
}

// ---- PictureBox

namespace {
// Draws what the picture box holds; keeps its own copies, since the control may go first.
class PictureWidget : public QWidget {
public:
  using QWidget::QWidget;
  // Copies of the control's back color, border and picture, set by PictureBox whenever they
  // change.
  QColor back;
  bool border = true;
  QPixmap picture;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), back);
    // The picture is drawn one pixel in when there is a border, so the line drawn in the Dark role
    // does not cover it.
    if (!picture.isNull()) p.drawPixmap(border ? 1 : 0, border ? 1 : 0, picture);
    if (border) {
      p.setPen(palette().color(QPalette::Dark));
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
      QStyleOptionFocusRect o;
      o.initFrom(this);
      o.rect = rect().adjusted(1, 1, -1, -1);
      // The focus rectangle is drawn one pixel inside the edge.
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
  }
};
// Valid only for widgets created as PictureWidget, as the widget of a PictureBox is.
PictureWidget* pictureWidget(QWidget* w) { return static_cast<PictureWidget*>(w); }
}  // namespace

PictureBox::PictureBox(QWidget* container) : ControlBase(new PictureWidget(container), ControlKind::PictureBox) {
  // StrongFocus lets the box take focus by click and by Tab, and the paint then shows a focus
  // rectangle.
  widget_->setFocusPolicy(Qt::StrongFocus);
  pictureWidget(widget_)->back = qtColor(backColor_);
}
void PictureBox::put_BackColor(OleColor color) {
  backColor_ = color;
  if (widget_) {
    pictureWidget(widget_)->back = qtColor(color);
    widget_->update();
  }
}
void PictureBox::put_BorderStyle(int style) {
  // Only vbBSNoBorder and vbBSFixedSingle are accepted; other styles raise
  // errInvalidPropertyValue.
  if (style != vbBSNoBorder && style != vbBSFixedSingle) badValue();
  borderStyle_ = style;
  if (widget_) {
    pictureWidget(widget_)->border = style == vbBSFixedSingle;
    widget_->update();
  }
}
void PictureBox::put_Picture(const QPixmap& picture) {
  // The pixmap is kept in picture_ as well, so copyFrom can take it from the control.
  picture_ = picture;
  if (widget_) {
    pictureWidget(widget_)->picture = picture;
    widget_->update();
  }
}
void PictureBox::putref_Picture(const com::Ptr<com::Object>& picture) { put_Picture(pixmapOf(picture)); }
void PictureBox::ShowWarningIcon() {
  // Example: a 40 by 24 box gets a 24-pixel icon; with no widget or a zero side, 32 is used.
  int side = widget_ ? std::min(widget_->width(), widget_->height()) : 0;
  if (side <= 0) side = 32;
  QPixmap icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side);
  // An icon may come smaller than asked: drawn larger, not left in a corner.
  if (!icon.isNull() && icon.size() != QSize(side, side))
    icon = icon.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  put_Picture(icon);
}
void PictureBox::Refresh() {
  if (widget_) widget_->repaint();
}
void PictureBox::copyFrom(const PictureBox& other) {
  copyBaseFrom(other);
  put_BackColor(other.backColor_);
  put_BorderStyle(other.borderStyle_);
  put_Picture(other.picture_);
}
namespace {

// Left gives 1, right 2 and middle 4, combined bitwise.
std::int16_t vbButtons(Qt::MouseButtons b) {
  return static_cast<std::int16_t>(((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
                                   ((b & Qt::MiddleButton) ? 4 : 0));
}

// Shift gives 1, Ctrl 2 and Alt 4, combined bitwise.
std::int16_t vbShift(Qt::KeyboardModifiers m) {
  return static_cast<std::int16_t>(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                                   ((m & Qt::AltModifier) ? 4 : 0));
}

}  // namespace

bool PictureBox::filterEvent(QObject* target, QEvent* event) {
  if (target == widget_.data() && widget_->isEnabled()) {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(event);
      const QPoint p = m->position().toPoint();
      // Widget pixels are converted to twips before they go to the events.
      const double x = twipsFromPixels(p.x()), y = twipsFromPixels(p.y());
      const std::int16_t shift = vbShift(m->modifiers());
      // Press and release report the one button that changed; a move reports all buttons held
      // down.
      if (type == QEvent::MouseButtonPress)
        MouseDown.raise(vbButtons(m->button()), shift, x, y);
      else if (type == QEvent::MouseMove)
        MouseMove.raise(vbButtons(m->buttons()), shift, x, y);
      else
        MouseUp.raise(vbButtons(m->button()), shift, x, y);
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // The release that ends a double-click only clears the flag, so no Click follows DblClick.
      if (afterDouble_)
        afterDouble_ = false;
      else
        Click.raise();
    } else if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      afterDouble_ = true;
      DblClick.raise();
    }
  }
  return ControlBase::filterEvent(target, event);
}

}  // namespace ui
