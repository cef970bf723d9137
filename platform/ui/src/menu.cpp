/*
 * Builds form menus: a top-level Menu owns a QMenu on the form's menu bar, and any other Menu is a
 * QAction in its parent's QMenu. A Menu's own QMenu is made only when the first child needs one
 * (ensureSubmenu). Every Menu registers in the form's control list and raises Click, on opening
 * for a top-level menu and on trigger for an item. MenuArray holds sibling items keyed by index,
 * always keeping element 0. It forwards each element's Click with its index and places loaded
 * elements in index order.
 */
#include "ui/menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "com/error.h"
#include "internal.h"
#include "ui/controllist.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/guard.h"

namespace ui {

Menu::Menu(Form& form, std::string_view caption) : form_(&form), parent_(nullptr), topLevel_(true) {
  // The menu is made and captioned first, then the bar is refreshed so it shows the new entry.
  QMenuBar* bar = form.menuBar();
  menu_ = new QMenu(bar);
  action_ = bar->addMenu(menu_);
  put_Caption(caption);
  // VB raises a top-level menu's Click when it opens.
  QObject::connect(menu_.data(), &QMenu::aboutToShow, guarded([this] { Click.raise(); }));
  form.updateMenuBar();
  list_ = &form.controlList();
  list_->add(this);
}

Menu::Menu(Menu& parent, std::string_view caption) : form_(parent.form_), parent_(&parent) {
  // With no action to go before, the new item is appended to the parent's submenu.
  init(parent.ensureSubmenu(), caption, nullptr);
}

Menu::Menu(Menu& parent, std::string_view caption, QAction* before, int index)
    : form_(parent.form_), parent_(&parent), index_(index) {
  init(parent.ensureSubmenu(), caption, before);
}

void Menu::init(QMenu* container, std::string_view caption, QAction* before) {
  list_ = &form_->controlList();
  list_->add(this);
  action_ = new QAction(container);
  // A null before appends; otherwise the item goes just before that action.
  container->insertAction(before, action_);
  put_Caption(caption);
  QObject::connect(action_.data(), &QAction::triggered, guarded([this](bool) {
                     // VB leaves the check mark to the code.
                     if (action_) action_->setChecked(action_->isCheckable());
                     Click.raise();
                   }));
}

Menu::~Menu() {
  ControlList::forget(list_, this);
  // A top-level menu goes by deleting its QMenu, and the bar is refreshed.
  if (topLevel_) {
    destroyObject(menu_);
    if (form_) form_->updateMenuBar();
  } else {
    // The item is hidden first, so it leaves the menu at once even when destroyObject defers the
    // deletion.
    if (action_) action_->setVisible(false);
    destroyObject(action_);
    destroyObject(menu_);
  }
}

QMenu* Menu::ensureSubmenu() {
  if (!menu_) {
    // The submenu belongs to the form's window; setMenu makes the item open it.
    menu_ = new QMenu(form_->window());
    action_->setMenu(menu_.data());
  }
  return menu_;
}

void Menu::put_Caption(std::string_view caption) {
  caption_ = std::string(caption);
  if (topLevel_) {
    if (menu_) menu_->setTitle(qs(caption));
    return;
  }
  if (!action_) return;
  // A caption of "-" turns the item into a separator with no text.
  const bool separator = caption_ == "-";
  action_->setSeparator(separator);
  action_->setText(separator ? QString() : qs(caption));
}

bool Menu::get_Checked() const { return action_ && action_->isChecked(); }
void Menu::put_Checked(bool checked) {
  if (!action_) return;
  // Unchecking also makes the item uncheckable, which together with the trigger handler keeps a
  // click from checking it.
  action_->setCheckable(checked);
  action_->setChecked(checked);
}
// The item's own property: Qt answers False for any hidden action, and a hidden item keeps
// the Enabled it was given.
bool Menu::get_Enabled() const { return action_ && enabled_; }
void Menu::put_Enabled(bool enabled) {
  // The value is kept apart from Qt's state, so get_Enabled reads what was set.
  enabled_ = enabled;
  if (action_) action_->setEnabled(enabled);
}
bool Menu::get_Visible() const { return action_ && action_->isVisible(); }
void Menu::put_Visible(bool visible) {
  if (action_) action_->setVisible(visible);
  // A top-level menu's visibility shows only once the bar is refreshed.
  if (topLevel_ && form_) form_->updateMenuBar();
}
std::string Menu::get_Shortcut() const { return action_ ? ss(action_->shortcut().toString()) : std::string(); }
void Menu::put_Shortcut(std::string_view keys) {
  if (action_) action_->setShortcut(QKeySequence(qs(keys)));
}

// Element 0 is made here and can never be unloaded, so items_ is never empty; Load, LBound and
// UBound rely on that.
MenuArray::MenuArray(Menu& parent, std::string_view caption0) : parent_(parent) { add(0, caption0, nullptr); }

MenuArray::~MenuArray() {
  // The links go first, so no dying element can forward a Click.
  links_.clear();
  // Loaded elements first, element 0 last.
  while (!items_.empty()) items_.erase(std::prev(items_.end()));
}

Menu& MenuArray::add(int index, std::string_view caption, QAction* before) {
  auto m = std::unique_ptr<Menu>(new Menu(parent_, caption, before, index));
  Menu& ref = *m;
  // The index is captured, so element 3's Click raises the array's Click with 3. Keeping the
  // connection in links_ lets Unload cut it.
  links_.emplace(index, com::ScopedConnection(ref.Click, [this, index] { Click.raise(static_cast<std::int16_t>(index)); }));
  items_.emplace(index, std::move(m));
  return ref;
}

Menu& MenuArray::operator()(int index) {
  auto it = items_.find(index);
  if (it == items_.end())
    com::Raise(errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist");
  return *it->second;
}

// The new element goes right after the element with the next lower index, so that the menu
// lists the array in index order.
Menu& MenuArray::Load(int index) {
  // Elements 0 to 32767 can be loaded; a loaded index raises.
  if (index < 0 || index > 32767) com::Raise(errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist");
  if (items_.count(index)) com::Raise(errAlreadyLoaded, "Object already loaded");
  // lower_bound finds the next higher index. With elements 0, 2 and 5, loading 3 goes before 5.
  auto next = items_.lower_bound(index);
  QAction* before = nullptr;
  QMenu* menu = parent_.ensureSubmenu();
  if (next != items_.end()) {
    before = next->second->action();
  } else {
    const auto acts = menu->actions();
    const auto pos = acts.indexOf(items_.rbegin()->second->action());
    if (pos >= 0 && pos + 1 < acts.size()) before = acts[pos + 1];
  }
  Menu& zero = *items_.begin()->second;
  // The new element copies element 0's caption, Enabled and Visible.
  Menu& m = add(index, zero.get_Caption(), before);
  m.put_Enabled(zero.get_Enabled());
  m.put_Visible(zero.get_Visible());
  return m;
}

void MenuArray::Unload(int index) {
  // Indices are never below 0, so this refuses only element 0.
  if (index == items_.begin()->first && index == 0)
    com::Raise(errCantUnloadDesignTime, "Can't unload controls created at design time");
  auto it = items_.find(index);
  if (it == items_.end())
    com::Raise(errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist");
  // The link is cut before the menu is destroyed.
  links_.erase(index);
  items_.erase(it);
}

std::vector<int> MenuArray::Indices() const {
  std::vector<int> r;
  for (auto& [i, _] : items_) r.push_back(i);
  return r;
}
// Both bounds are safe to read because element 0 is always loaded.
int MenuArray::LBound() const { return items_.begin()->first; }
int MenuArray::UBound() const { return items_.rbegin()->first; }

}  // namespace ui
