#pragma once
// VB menus: a menu on the form's menu bar, its items (caption "-" is a separator), submenus,
// and item arrays loaded and unloaded at run time by index (sparse indices kept). Captions
// carry "&" for the access key as in VB.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "com/event.h"


namespace ui {

class ControlList;
class Form;

class Menu {
public:
  // A menu on the form's menu bar.
  Menu(Form& form, std::string_view caption);
  // An item of a menu (the parent becomes a submenu when it is an item itself).
  Menu(Menu& parent, std::string_view caption);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  std::string get_Caption() const { return caption_; }
  void put_Caption(std::string_view caption);
  bool get_Checked() const;
  void put_Checked(bool checked);
  bool get_Enabled() const;
  void put_Enabled(bool enabled);
  bool get_Visible() const;
  void put_Visible(bool visible);
  // Key text such as "Ctrl+S" or "F5"; empty for none.
  std::string get_Shortcut() const;
  void put_Shortcut(std::string_view keys);
  std::string get_Tag() const { return tag_; }
  void put_Tag(std::string tag) { tag_ = std::move(tag); }
  // Index within its menu array, -1 when it is no array element.
  int get_Index() const { return index_; }

  QAction* action() const { return action_; }
  QMenu* submenu() const { return menu_; }

  com::Event<> Click;

private:
  friend class MenuArray;
  Menu(Menu& parent, std::string_view caption, QAction* before, int index);
  QMenu* ensureSubmenu();
  void init(QMenu* container, std::string_view caption, QAction* before);
  Form* form_;
  Menu* parent_;
  ControlList* list_ = nullptr;
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
  std::string caption_;
  std::string tag_;
  int index_ = -1;
  bool topLevel_ = false;
  bool enabled_ = true;
};

// A menu array: element 0 exists from the start; Load(i) adds element i right after the
// array's last element, copying element 0's caption, enabled and visible states.
// Errors: 340 element missing, 360 element already loaded, 362 unloading element 0.
class MenuArray {
public:
  MenuArray(Menu& parent, std::string_view caption0);
  ~MenuArray();

  Menu& operator()(int index);
  Menu& Load(int index);
  void Unload(int index);
  bool Exists(int index) const { return items_.count(index) != 0; }
  std::vector<int> Indices() const;
  int Count() const { return static_cast<int>(items_.size()); }
  int LBound() const;
  int UBound() const;

  // Click of any element, with its index.
  com::Event<std::int16_t> Click;

private:
  Menu& add(int index, std::string_view caption, QAction* before);
  Menu& parent_;
  std::map<int, std::unique_ptr<Menu>> items_;
  std::map<int, com::ScopedConnection> links_;
};

}  // namespace ui
