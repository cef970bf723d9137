#pragma once
// The controls of a form or user control in the order they were made (VB's Controls
// collection as the design lists it), each with its kind, so that code walking every control
// (the caption localiser) can tell a label from a tab control without asking the widget.
//
// A control made with a container inside a form's client area or a user control's window
// joins that list by itself and leaves it when destroyed; menus join their form's list;
// controls added by ProgID join as kind Other.
#include <cstddef>
#include <string_view>
#include <vector>

class QWidget;

namespace ui {

class ControlBase;
class ControlExtender;
class Menu;

enum class ControlKind {
  Other,  // a hosted control (user control, the maker's controls), reached through its extender
  Label,
  CommandButton,
  Frame,
  Menu,
  OptionButton,
  CheckBox,
  TextBox,
  ComboBox,
  PictureBox,
  SSTab,
  ListView,
  TreeView,
  StatusBar,
  ProgressBar,
  VSFlexGrid,
};

// The VB type name of a kind ("Label", "SSTab", ...), as TypeOf and TypeName see it.
std::string_view kindName(ControlKind kind);

struct ControlEntry {
  ControlKind kind = ControlKind::Other;
  ControlBase* control = nullptr;    // every kind but Menu and Other
  Menu* menu = nullptr;              // kind Menu
  ControlExtender* hosted = nullptr; // kind Other
};

class ControlList {
public:
  // Serves the controls made inside root (a form's client area, a user control's window).
  explicit ControlList(QWidget* root);
  ~ControlList();
  ControlList(const ControlList&) = delete;
  ControlList& operator=(const ControlList&) = delete;

  // The list that serves a container: the nearest one found walking up from it; null when none.
  static ControlList* of(const QWidget* container);

  const std::vector<ControlEntry>& entries() const { return entries_; }
  std::size_t Count() const { return entries_.size(); }
  const ControlEntry& operator[](std::size_t i) const { return entries_[i]; }

  void add(ControlKind kind, ControlBase* control);
  void add(Menu* menu);
  void add(ControlExtender* hosted);
  void remove(const void* what);
  // Removes what from the list when the list still exists (a control may outlive its form's list).
  static void forget(ControlList* list, const void* what);

private:
  QWidget* root_;
  std::vector<ControlEntry> entries_;
};

}  // namespace ui
