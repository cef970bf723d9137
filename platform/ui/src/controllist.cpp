/*
 * Maps each root widget to the ControlList that records the controls, menus and hosted objects
 * created under it. A control finds its list with of, by walking up from its container, and adds
 * itself. It is removed through forget when it goes. The static map is shared by all lists.
 */
#include "ui/controllist.h"

#include <algorithm>
#include <map>

#include <QWidget>

namespace ui {

namespace {
std::map<const QWidget*, ControlList*>& roots() {
  static std::map<const QWidget*, ControlList*> m;
  return m;
}
}  // namespace

std::string_view kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "Label";
    case ControlKind::CommandButton: return "CommandButton";
    case ControlKind::Frame: return "Frame";
    case ControlKind::Menu: return "Menu";
    case ControlKind::OptionButton: return "OptionButton";
    case ControlKind::CheckBox: return "CheckBox";
    case ControlKind::TextBox: return "TextBox";
    case ControlKind::ComboBox: return "ComboBox";
    case ControlKind::PictureBox: return "PictureBox";
    case ControlKind::SSTab: return "SSTab";
    case ControlKind::ListView: return "ListView";
    case ControlKind::TreeView: return "TreeView";
    case ControlKind::StatusBar: return "StatusBar";
    case ControlKind::ProgressBar: return "ProgressBar";
    case ControlKind::VSFlexGrid: return "VSFlexGrid";
    case ControlKind::Other: break;
  }
  return "Object";
}

// A second list for the same root replaces the map entry; the destructor erases the entry only
// while it still points to this list.
ControlList::ControlList(QWidget* root) : root_(root) { roots()[root] = this; }

ControlList::~ControlList() {
  auto it = roots().find(root_);
  if (it != roots().end() && it->second == this) roots().erase(it);
}

ControlList* ControlList::of(const QWidget* container) {
  // Walks up the parent chain, so the nearest registered ancestor wins; the result is nullptr when
  // no ancestor is registered.
  for (const QWidget* w = container; w; w = w->parentWidget()) {
    auto it = roots().find(w);
    if (it != roots().end()) return it->second;
  }
  return nullptr;
}

void ControlList::forget(ControlList* list, const void* what) {
  if (!list) return;
  // The list is used only while it is still in the map, so a list whose destructor has already run
  // is not touched.
  for (auto& [_, l] : roots()) {
    if (l == list) {
      l->remove(what);
      return;
    }
  }
}

void ControlList::add(ControlKind kind, ControlBase* control) {
  ControlEntry e;
  e.kind = kind;
  e.control = control;
  entries_.push_back(e);
}

void ControlList::add(Menu* menu) {
  ControlEntry e;
  e.kind = ControlKind::Menu;
  e.menu = menu;
  entries_.push_back(e);
}

void ControlList::add(ControlExtender* hosted) {
  ControlEntry e;
  e.hosted = hosted;
  entries_.push_back(e);
}

void ControlList::remove(const void* what) {
  // Matches on any of the three pointers, compared as plain addresses, and removes every entry for
  // that object.
  std::erase_if(entries_, [what](const ControlEntry& e) {
    return static_cast<const void*>(e.control) == what || static_cast<const void*>(e.menu) == what ||
           static_cast<const void*>(e.hosted) == what;
  });
}

}  // namespace ui
