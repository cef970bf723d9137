// The tabbed dialog control.
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTabBar>
#include <gtest/gtest.h>

#include "ui/guard.h"

#include "ui/controls_common.h"
#include "ui/sstab.h"
#include "ui/ui.h"

namespace {

int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const com::Error& e) {
    return e.number();
  }
  return 0;
}

TEST(SSTab, TabSetFromCodeOrByTheUserRaisesClickWithThePreviousTab) {
  QWidget host;
  ui::SSTab tab(&host, 10);
  std::vector<int> clicks;
  int seenTab = -1;
  tab.Click.connect([&](std::int16_t previous) {
    clicks.push_back(previous);
    seenTab = tab.get_Tab();
  });
  tab.put_Tab(9);
  EXPECT_EQ(clicks, std::vector<int>{0});
  EXPECT_EQ(seenTab, 9);
  tab.put_Tab(9);  // no change, no Click
  tab.put_Tab(0);
  EXPECT_EQ(clicks, (std::vector<int>{0, 9}));
  tab.tabBar()->setCurrentIndex(4);  // the user's click on the strip
  EXPECT_EQ(clicks, (std::vector<int>{0, 9, 0}));
  EXPECT_EQ(tab.get_Tab(), 4);
}

TEST(SSTab, LoweringTabsDropsTheLastTabs) {
  struct Case {
    int current;
    int tabsAfter;
    int tabAfter;
    std::vector<int> clicks;
  } cases[] = {
      {0, 9, 0, {}},     // the display's first refresh: ten designed tabs become nine
      {9, 9, 8, {9}},    // the current tab dropped: the last remaining one becomes current
      {5, 3, 2, {5}},
      {2, 3, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    QWidget host;
    ui::SSTab tab(&host, 10);
    for (int i = 0; i < 10; ++i) tab.put_TabCaption(i, "T" + std::to_string(i));
    tab.put_Tab(c.current);
    std::vector<int> clicks;
    tab.Click.connect([&](std::int16_t previous) { clicks.push_back(previous); });
    tab.put_Tabs(c.tabsAfter);
    EXPECT_EQ(tab.get_Tabs(), c.tabsAfter);
    EXPECT_EQ(tab.tabBar()->count(), c.tabsAfter);
    EXPECT_EQ(tab.get_Tab(), c.tabAfter);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(tab.get_TabCaption(c.tabsAfter - 1), "T" + std::to_string(c.tabsAfter - 1));
    EXPECT_EQ(errorOf([&] { (void)tab.get_TabCaption(c.tabsAfter); }), 381);
    EXPECT_EQ(errorOf([&] { tab.put_Tab(c.tabsAfter); }), 380);
    // Only the current tab's container shows; the dropped ones stay hidden.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(!tab.container(i)->isHidden(), i == c.tabAfter) << i;
  }
}

TEST(SSTab, ContainersStripHeightAndBadValues) {
  ui::Form f("frmTabs");
  ui::SSTab SSTabDisplay(f.client(), 3);
  SSTabDisplay.Move(0, 0, 6000, 4500);
  ui::Frame fraBase0(SSTabDisplay.container(0), "Unit");
  ui::Frame fraBase1(SSTabDisplay.container(1), "Displays");
  // Positions on a tab count from the control's corner, strip included.
  fraBase0.Move(30, SSTabDisplay.get_TabHeight() + 30, 6000 - 60, 4500 - SSTabDisplay.get_TabHeight() - 60);
  EXPECT_EQ(fraBase0.widget()->mapTo(SSTabDisplay.widget(), QPoint(0, 0)), QPoint(2, 26));
  EXPECT_EQ(SSTabDisplay.tabBar()->height(), 24);
  SSTabDisplay.put_TabHeight(450);
  EXPECT_EQ(SSTabDisplay.tabBar()->height(), 30);
  EXPECT_EQ(SSTabDisplay.get_TabHeight(), 450);
  f.Show();
  EXPECT_TRUE(fraBase0.widget()->isVisible());
  EXPECT_FALSE(fraBase1.widget()->isVisible());
  SSTabDisplay.put_Tab(1);
  EXPECT_FALSE(fraBase0.widget()->isVisible());
  EXPECT_TRUE(fraBase1.widget()->isVisible());

  // The tab control and the controls on its tabs are controls of the form, in design order.
  using K = ui::ControlKind;
  ASSERT_EQ(f.controlList().Count(), 3u);
  EXPECT_EQ(f.controlList()[0].kind, K::SSTab);
  EXPECT_EQ(f.controlList()[2].control, &fraBase1);

  EXPECT_EQ(errorOf([&] { SSTabDisplay.put_Tabs(0); }), 380);
  EXPECT_EQ(errorOf([&] { SSTabDisplay.put_TabHeight(-1); }), 380);
  EXPECT_EQ(errorOf([&] { (void)SSTabDisplay.container(3); }), 381);
  SSTabDisplay.put_Enabled(false);
  EXPECT_FALSE(SSTabDisplay.tabBar()->isEnabled());
  SSTabDisplay.put_HelpContextID(4);
  EXPECT_EQ(SSTabDisplay.get_HelpContextID(), 4);
}

// A control ended inside a handler leaves its widget for a deferred delete; code that still
// drives that widget (a tab chosen, a button clicked) reaches nothing of the control.
TEST(ControlLifetime, AWidgetLeftForADeferredDeleteReachesNothingOfItsControl) {
  QWidget host;
  auto tab = std::make_unique<ui::SSTab>(&host, 3);
  auto button = std::make_unique<ui::CommandButton>(&host, "Go");
  int clicks = 0;
  tab->Click.connect([&](std::int16_t) { ++clicks; });
  button->Click.connect([&] { ++clicks; });
  QPointer<QTabBar> bar = tab->tabBar();
  QPointer<QAbstractButton> pressed = qobject_cast<QAbstractButton*>(button->widget());
  ui::runHandler([&] {
    tab.reset();
    button.reset();
  });
  ASSERT_TRUE(bar && pressed);  // still there, their delete deferred
  bar->setCurrentIndex(2);
  pressed->click();
  QResizeEvent resized(QSize(300, 200), QSize(100, 100));
  QApplication::sendEvent(bar->parentWidget(), &resized);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
