#pragma once
// The input controls of VB's toolbox: text box, combo box, check box, option button and
// picture box. All can form control arrays (ui::ControlArray). A value set from code raises
// Click before the setter returns, as VB does (a check box's or option's Value, a combo box's
// ListIndex).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QPixmap>

#include "com/object.h"
#include "ui/controls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QString;
class QRadioButton;

namespace ui {

class TextBox : public ControlBase {
public:
  TextBox(QWidget* container, std::string_view text = {});
  QLineEdit* edit() const;
  std::string get_Text() const;
  void put_Text(std::string_view text);
  // "" shows the text; any other character hides it (the first character counts).
  std::string get_PasswordChar() const { return passwordChar_; }
  void put_PasswordChar(std::string_view c);
  // Most characters the user may type (0: no limit; negative: 380). A text set from code is
  // kept whole.
  std::int32_t get_MaxLength() const { return maxLength_; }
  void put_MaxLength(std::int32_t length);
  bool get_Locked() const;
  void put_Locked(bool on);
  std::int32_t get_SelStart() const;
  void put_SelStart(std::int32_t start);
  std::int32_t get_SelLength() const;
  void put_SelLength(std::int32_t length);
  void copyFrom(const TextBox& other);

  // The text changed, by typing or from code.
  com::Event<> Change;

private:
  void applyLimit();
  std::string passwordChar_;
  std::int32_t maxLength_ = 0;
};

// MaxLength over a Qt line edit, as VB's text fields have it: the limit (0: none) restricts
// typing only. setTextWhole sets a text from code without cutting it, after which the user can
// only shorten it until it fits; applyTypingLimit is called after each user edit
// (QLineEdit::textEdited) and whenever the limit changes.
void setTextWhole(QLineEdit* edit, const QString& text, std::int32_t maxLength);
void applyTypingLimit(QLineEdit* edit, std::int32_t maxLength);

enum ComboBoxStyle : int { vbComboDropdown = 0, vbComboDropdownList = 2 };

// A combo box: a drop-down list (style 2) or an editable field with a list (style 0).
// Item indexes count from 0; an index out of range is error 381 (a ListIndex out of range 380).
class ComboBox : public ControlBase {
public:
  ComboBox(QWidget* container, int style = vbComboDropdownList);
  QComboBox* combo() const;
  int get_Style() const { return style_; }

  void AddItem(std::string_view item, int index = -1);
  void RemoveItem(int index);
  void Clear();
  std::int32_t get_ListCount() const;
  std::string get_List(int index) const;
  void put_List(int index, std::string_view text);
  std::int32_t get_ItemData(int index) const;
  void put_ItemData(int index, std::int32_t data);
  // The index of the item added last (-1 before any).
  std::int32_t get_NewIndex() const { return newIndex_; }
  // -1: none selected. Setting it selects the item and raises Click when it changed.
  std::int32_t get_ListIndex() const;
  void put_ListIndex(std::int32_t index);
  // The edit field's text (style 0), else the selected item's text. Style 2 takes only an
  // item's text (another text is 383, read-only).
  std::string get_Text() const;
  void put_Text(std::string_view text);
  // The edit field takes no typing, deleting or pasting (style 0); choosing from the list stays.
  bool get_Locked() const;
  void put_Locked(bool locked);
  std::int32_t get_SelStart() const;
  void put_SelStart(std::int32_t start);
  // Most characters the edit field takes (0: no limit); the combo-box text limit message.
  void LimitText(std::int32_t maximum);
  void copyFrom(const ComboBox& other);

  // An item was chosen (by the user, or ListIndex set from code).
  com::Event<> Click;
  // The edit field's text changed by typing or from code (style 0).
  com::Event<> Change;

private:
  void checkIndex(int index) const;
  int style_;
  std::int32_t newIndex_ = -1;
  bool settingIndex_ = false;
};

enum CheckBoxValue : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CheckBox : public ControlBase {
public:
  CheckBox(QWidget* container, std::string_view caption = {});
  QCheckBox* box() const;
  std::string get_Caption() const;
  void put_Caption(std::string_view caption);
  // 0 unchecked, 1 checked, 2 grayed; another value is 380. A change raises Click.
  int get_Value() const;
  void put_Value(int value);
  void copyFrom(const CheckBox& other);

  com::Event<> Click;

private:
  bool setting_ = false;
};

// An option button; the options of one container form one group, of which one is selected.
class OptionButton : public ControlBase {
public:
  OptionButton(QWidget* container, std::string_view caption = {});
  QRadioButton* button() const;
  std::string get_Caption() const;
  void put_Caption(std::string_view caption);
  // Setting True selects it (clearing the others of its group) and raises Click when it was
  // not selected; False clears it.
  bool get_Value() const;
  void put_Value(bool value);
  void copyFrom(const OptionButton& other);

  com::Event<> Click;
  com::Event<> DblClick;

protected:
  bool filterEvent(QObject* target, QEvent* event) override;

private:
  bool setting_ = false;
};

enum BorderStyleConstants : int { vbBSNoBorder = 0, vbBSFixedSingle = 1 };

// A picture box: a container that can take the focus (a row of a list made of controls), shows
// its background colour and an optional picture (a bar whose width shows progress).
class PictureBox : public ControlBase {
public:
  PictureBox(QWidget* container);
  QWidget* container() const { return widget(); }
  OleColor get_BackColor() const { return backColor_; }
  void put_BackColor(OleColor color);
  int get_BorderStyle() const { return borderStyle_; }
  void put_BorderStyle(int style);
  QPixmap get_Picture() const { return picture_; }
  void put_Picture(const QPixmap& picture);
  // Set Picture = a bitmap or icon resource (res::LoadResPicture); Nothing clears it.
  void putref_Picture(const com::Ptr<com::Object>& picture);
  // The picture becomes the desktop's standard warning icon, as large as the box.
  void ShowWarningIcon();
  void Refresh();
  void copyFrom(const PictureBox& other);

  com::Event<> Click;
  com::Event<> DblClick;
  // Button (1 left, 2 right, 4 middle; for a move the buttons held), shift bits, x and y in
  // twips from the box's corner. Moves come while a button is held.
  com::Event<std::int16_t, std::int16_t, double, double> MouseDown;
  com::Event<std::int16_t, std::int16_t, double, double> MouseMove;
  com::Event<std::int16_t, std::int16_t, double, double> MouseUp;

protected:
  bool filterEvent(QObject* target, QEvent* event) override;

private:
  OleColor backColor_ = vbButtonFace;
  int borderStyle_ = vbBSFixedSingle;
  QPixmap picture_;
  bool afterDouble_ = false;
};

}  // namespace ui
