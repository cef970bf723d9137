#pragma once
// The tabbed dialog control: a strip of tabs over one container per tab. As in VB, the
// positions of controls on a tab are relative to the whole control (the strip included), so
// designed controls start below the strip height; only the current tab's controls show.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"

class QTabBar;

namespace ui {

class SSTab : public ControlBase {
public:
  SSTab(QWidget* container, int tabs = 3);
  ~SSTab() override;

  // Number of tabs (at least 1, else 380). Lowering it drops the last tabs: their containers
  // and controls are hidden, and raising it again brings them back.
  int get_Tabs() const { return tabs_; }
  void put_Tabs(int tabs);
  // The current tab, 0 to Tabs - 1 (else 380). A change raises Click before the setter returns.
  int get_Tab() const { return tab_; }
  void put_Tab(int tab);
  // Caption of tab 0 to Tabs - 1 (else 381); "&" marks the access key.
  std::string get_TabCaption(int tab) const;
  void put_TabCaption(int tab, std::string_view caption);
  // The strip height in twips (TabHeight).
  double get_TabHeight() const { return tabHeight_; }
  void put_TabHeight(double twips);
  // The container of a tab's controls (any tab made so far, also one dropped by Tabs).
  QWidget* container(int tab) const;
  QTabBar* tabBar() const;

  // The current tab changed (by the user or from code); the argument is the previous tab.
  com::Event<std::int16_t> Click;

private:
  void checkTab(int tab, std::int32_t error) const;
  void layout();
  void select(int tab);
  int tabs_ = 0;
  int tab_ = 0;
  double tabHeight_ = 360;
  std::vector<QWidget*> pages_;
  std::vector<std::string> captions_;
  bool syncing_ = false;
};

}  // namespace ui
