#pragma once
// Thin VB-style controls placed on a form's client area or in a frame, with geometry in twips,
// and control arrays loaded at run time by (possibly sparse) index. Every control joins the
// control list of its form or user control (ui/controllist.h) in the order it is made.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "com/error.h"
#include "com/event.h"
#include "ui/colors.h"
#include "ui/controllist.h"
#include "ui/twips.h"

class QColor;
class QEvent;
class QObject;
class QPushButton;
class QLabel;
class QGroupBox;

namespace ui {

constexpr std::int32_t errInvalidPropertyValue = 380;
constexpr std::int32_t errInvalidPropertyArrayIndex = 381;
constexpr std::int32_t errNoSuchElement = 340;
constexpr std::int32_t errAlreadyLoaded = 360;
constexpr std::int32_t errCantUnloadDesignTime = 362;

// The colour an OLE colour stands for (system colours from the palette, else the application's).
QColor qtColor(OleColor color, const QPalette& palette);
QColor qtColor(OleColor color);

// VB's key codes (KeyDown, KeyUp) and shift bits.
enum KeyCodeConstants : int {
  vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17, vbKeyMenu = 18,
  vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36,
  vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46,
  vbKeyF1 = 112,
};
enum ShiftConstants : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
// The VB key code of a Qt key (0 for keys VB has no code for).
int vbKeyCode(int qtKey);

class ControlBase {
public:
  // widget: made with its container as parent; the control joins the container's control list.
  explicit ControlBase(QWidget* widget, ControlKind kind = ControlKind::Other);
  virtual ~ControlBase();
  ControlBase(const ControlBase&) = delete;
  ControlBase& operator=(const ControlBase&) = delete;

  QWidget* widget() const { return widget_; }

  double get_Left() const { return geo_.Left(widget_); }
  double get_Top() const { return geo_.Top(widget_); }
  double get_Width() const { return geo_.Width(widget_); }
  double get_Height() const { return geo_.Height(widget_); }
  void put_Left(double v) { geo_.setLeft(widget_, v); }
  void put_Top(double v) { geo_.setTop(widget_, v); }
  void put_Width(double v) { geo_.setWidth(widget_, v); }
  void put_Height(double v) { geo_.setHeight(widget_, v); }
  void Move(double left, double top, double width = -1, double height = -1);

  // Visible as set (VB's Visible), also while the form is hidden.
  bool get_Visible() const;
  void put_Visible(bool visible);
  bool get_Enabled() const;
  void put_Enabled(bool enabled);
  std::string get_Tag() const { return tag_; }
  void put_Tag(std::string tag) { tag_ = std::move(tag); }
  std::string get_ToolTipText() const;
  void put_ToolTipText(std::string_view text);
  std::int32_t get_HelpContextID() const { return helpContextId_; }
  void put_HelpContextID(std::int32_t id) { helpContextId_ = id; }
  std::int32_t get_WhatsThisHelpID() const { return whatsThisHelpId_; }
  void put_WhatsThisHelpID(std::int32_t id) { whatsThisHelpId_ = id; }
  OleColor get_ForeColor() const { return foreColor_; }
  void put_ForeColor(OleColor color);
  bool get_FontBold() const;
  void put_FontBold(bool bold);
  // Whether Tab stops at the control (a control out of the tab order still takes the focus
  // when clicked or given it by code).
  bool get_TabStop() const { return tabStop_; }
  void put_TabStop(bool on);
  void SetFocus();
  void ZOrder(int position = 0);
  // Index within its control array, -1 when it is no array element.
  int get_Index() const { return index_; }
  ControlKind kind() const { return kind_; }

  // Focus and keys, as VB raises them: GotFocus and LostFocus when the focus enters or leaves
  // the control (not when another program's window takes it); KeyPress with the character's
  // code, which a handler may replace, or discard by setting it to 0; KeyDown and KeyUp with
  // the VB key code (by reference: 0 swallows the key) and the shift bits.
  com::Event<> GotFocus;
  com::Event<> LostFocus;
  com::Event<std::int16_t&> KeyPress;
  com::Event<std::int16_t&, std::int16_t> KeyDown;
  com::Event<std::int16_t&, std::int16_t> KeyUp;

protected:
  // Watches the focus and key events of a part of the control (the edit field of a combo box)
  // besides the widget itself.
  void watch(QObject* part);
  // Every event of a watched object passes here first; true swallows it. Controls with mouse
  // events of their own override it and call the base.
  virtual bool filterEvent(QObject* target, QEvent* event);
  // Applies the fore colour to the widget (a control whose text sits in a part overrides it).
  virtual void applyForeColor(const QColor& color);
  friend class ControlEventFilter;
  // What Load copies from element 0 of an array (VB: every property but Visible, Index and
  // the tab order; a loaded element starts hidden).
  void copyBaseFrom(const ControlBase& other);
  // The context of the control's signal connections: they end with the control, also while its
  // widget waits for a deferred delete (a signal from it then reaches nothing).
  QObject* lifetime() const { return filter_.data(); }
  template <class T>
  friend class ControlArray;
  QPointer<QWidget> widget_;
  TwipGeometry geo_;
  std::string tag_;
  std::int32_t helpContextId_ = 0;
  std::int32_t whatsThisHelpId_ = 0;
  OleColor foreColor_ = vbButtonText;
  bool tabStop_ = true;
  bool hasFocus_ = false;
  bool resending_ = false;
  int index_ = -1;
  ControlKind kind_;
  ControlList* list_ = nullptr;
  QPointer<QObject> filter_;
  std::vector<QPointer<QObject>> parts_;
};

class CommandButton : public ControlBase {
public:
  CommandButton(QWidget* container, std::string_view caption = {});
  QPushButton* button() const;
  std::string get_Caption() const;
  void put_Caption(std::string_view caption);
  // The button Enter presses.
  void put_Default(bool on);
  bool get_Default() const;
  // Simulates a click (VB's Value = True).
  void put_Value(bool on);
  void copyFrom(const CommandButton& other);
  com::Event<> Click;
};

// Esc pressed anywhere in the window, also inside a hosted control that raises no KeyDown of its
// own, presses the button while it is visible and enabled. Lasts while the answer is held (or
// until the window goes).
std::shared_ptr<void> PressOnEscape(QWidget* window, CommandButton& button);
// Enter pressed anywhere in the window presses the default button the same way, as in a VB
// form; a focused command button presses itself instead and a multi-line editor keeps its Enter.
std::shared_ptr<void> PressOnEnter(QWidget* window, CommandButton& button);

// A label. Its caption carries VB access keys: "&x" underlines x, "&&" shows one "&".
class Label : public ControlBase {
public:
  Label(QWidget* container, std::string_view caption = {});
  QLabel* label() const;
  std::string get_Caption() const { return caption_; }
  void put_Caption(std::string_view caption);
  bool get_AutoSize() const { return autoSize_; }
  void put_AutoSize(bool on);
  // Long captions break at words within the label's width.
  bool get_WordWrap() const { return wordWrap_; }
  void put_WordWrap(bool on);
  // 0 left, 1 right, 2 centre (else 380).
  int get_Alignment() const { return alignment_; }
  void put_Alignment(int alignment);
  // Repaints at once, without waiting for the event loop (a status line during a long run).
  void Refresh();
  void copyFrom(const Label& other);
  // The text as drawn (access-key marks taken out) and the access key (0 for none).
  std::string displayText() const;
  char accessKey() const;

  com::Event<> Click;
  com::Event<> DblClick;

protected:
  bool filterEvent(QObject* target, QEvent* event) override;

private:
  std::string caption_;
  bool autoSize_ = false;
  bool wordWrap_ = false;
  int alignment_ = 0;
  bool afterDouble_ = false;
};

// A VB caption split into the text shown and its access key: "&&" is a literal "&", the first
// lone "&" marks the character after it as the key, further lone "&" are dropped.
struct AccessKeyText {
  std::string text;
  int keyPos = -1;  // byte position of the access key in text, -1 for none
};
AccessKeyText splitAccessKey(std::string_view caption);

// A frame: a container with a caption; its children's positions are relative to it.
class Frame : public ControlBase {
public:
  Frame(QWidget* container, std::string_view caption = {});
  QGroupBox* box() const;
  QWidget* container() const { return widget(); }
  std::string get_Caption() const;
  void put_Caption(std::string_view caption);
  // 0 none (no border and no caption shown), 1 a single line (else 380).
  int get_BorderStyle() const { return borderStyle_; }
  void put_BorderStyle(int style);
  void copyFrom(const Frame& other);

private:
  int borderStyle_ = 1;
};

// A control array: element 0 exists from the start; Load(i) makes element i as a copy of
// element 0 in the same container, hidden. Errors: 340 element missing, 360 already loaded,
// 362 unloading element 0.
template <class T>
class ControlArray {
public:
  template <class... A>
  explicit ControlArray(QWidget* container, A&&... args) : container_(container) {
    auto first = std::make_unique<T>(container, std::forward<A>(args)...);
    link(0, *first);
    items_.emplace(0, std::move(first));
  }

  T& operator()(int index) {
    auto it = items_.find(index);
    if (it == items_.end())
      com::Raise(errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist");
    return *it->second;
  }
  T& Load(int index) {
    if (items_.count(index)) com::Raise(errAlreadyLoaded, "Object already loaded");
    T& zero = *items_.begin()->second;
    auto item = std::make_unique<T>(container_);
    item->copyFrom(zero);
    item->put_Visible(false);
    T& ref = *item;
    link(index, ref);
    items_.emplace(index, std::move(item));
    return ref;
  }
  void Unload(int index) {
    if (index == 0 && items_.count(0)) com::Raise(errCantUnloadDesignTime, "Can't unload controls created at design time");
    auto it = items_.find(index);
    if (it == items_.end())
      com::Raise(errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist");
    links_.erase(index);
    dblLinks_.erase(index);
    items_.erase(it);
  }
  bool Exists(int index) const { return items_.count(index) != 0; }
  int Count() const { return static_cast<int>(items_.size()); }
  int LBound() const { return items_.begin()->first; }
  int UBound() const { return items_.rbegin()->first; }
  std::vector<int> Indices() const {
    std::vector<int> r;
    for (auto& [i, _] : items_) r.push_back(i);
    return r;
  }

  // Click and DblClick of any element, with its index (for controls that have them).
  com::Event<std::int16_t> Click;
  com::Event<std::int16_t> DblClick;

private:
  void link(int index, T& item) {
    item.index_ = index;
    if constexpr (requires { item.Click.raise(); }) {
      links_.emplace(index, com::ScopedConnection(item.Click, [this, index] { Click.raise(static_cast<std::int16_t>(index)); }));
    }
    if constexpr (requires { item.DblClick.raise(); }) {
      dblLinks_.emplace(index, com::ScopedConnection(item.DblClick, [this, index] { DblClick.raise(static_cast<std::int16_t>(index)); }));
    }
  }
  QWidget* container_;
  std::map<int, std::unique_ptr<T>> items_;
  std::map<int, com::ScopedConnection> links_;
  std::map<int, com::ScopedConnection> dblLinks_;
};

}  // namespace ui
