/*
 * Tests for ui::Menu, ui::MenuArray and ui::ControlArray on a form. Items loaded into a menu array
 * take their place by index, between element 0 and the items declared after the array. A loaded
 * item copies element 0's caption and its own Enabled, and array errors raise the numbers checked
 * below. The check mark is left to the code, an item of an item makes a submenu, and an error
 * raised in a handler becomes one message box. A separate check compares the set of image plug-ins
 * mapped before and after a menu bar is built, and compares the bar's extension icon with Qt's
 * standard one.
 */
#include <QCommonStyle>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "image_plugins.h"
#include "ui/testing/recorder.h"
#include "ui/ui.h"

namespace {

std::vector<std::string> texts(QMenu* m) {
  std::vector<std::string> r;
  // Separators show as "-", so a whole menu can be compared as a list of strings.
  for (QAction* a : m->actions()) r.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return r;
}

// A form with the menu layout the system uses: an item array, a separator, then Exit.
class MenuForm : public ui::Form {
public:
  MenuForm() : ui::Form("frmMenu") {
    // The array's Click carries the item's index; Exit is recorded as -1 so that it cannot be
    // mistaken for any index.
    mnuFeatures.Click.connect([this](std::int16_t i) { clicks.push_back(i); });
    mnuExit.Click.connect([this] { clicks.push_back(-1); });
  }
  // The members are built in declaration order, and the later items land after the array, as the
  // layout checks show.
  ui::Menu mnuFeature{*this, "&Feature"};
  ui::MenuArray mnuFeatures{mnuFeature, "hidden"};
  ui::Menu mnuSep{mnuFeature, "-"};
  ui::Menu mnuExit{mnuFeature, "E&xit"};
  std::vector<int> clicks;
};

// A menu bar's extension button gets Qt's own icon, read without asking every image plug-in
// (each a library or two to load) what its pictures are.
TEST(Menus, AMenuBarLoadsNoImagePlugInAndKeepsItsIcon) {
  // Taken before the form is built, because earlier tests in the same run may already have mapped
  // some plug-ins.
  const auto before = ui_test::imagePlugInMappings();
  MenuForm f;
  auto* bar = f.window()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ui_test::imagePlugInMappings(), before);

  auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(extension, nullptr);
  const QIcon qtIcon = QCommonStyle().standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  ASSERT_FALSE(qtIcon.isNull());
  // The icons are compared at three sizes, so a mismatch at any one of them fails.
  for (int side : {8, 16, 32}) {
    EXPECT_EQ(extension->icon().pixmap(side).toImage(), qtIcon.pixmap(side).toImage()) << side;
  }
}

TEST(Menus, ArrayItemsLoadInIndexOrderBeforeTheItemsAfterTheArray) {
  MenuForm f;
  // Loading 6 before 1 still places 1 first; Indices lists the loaded indices in ascending order,
  // and UBound is 6 even with the gap from 2 to 5.
  f.mnuFeatures.Load(6).put_Caption("&Reports");
  f.mnuFeatures.Load(1).put_Caption("&Status");
  // A hidden element 0 keeps its action in the menu, so "hidden" still appears in the texts.
  f.mnuFeatures(0).put_Visible(false);
  EXPECT_EQ(texts(f.mnuFeature.submenu()), (std::vector<std::string>{"hidden", "&Status", "&Reports", "-", "E&xit"}));
  EXPECT_EQ(f.mnuFeatures.Indices(), (std::vector<int>{0, 1, 6}));
  EXPECT_EQ(f.mnuFeatures.UBound(), 6);
  EXPECT_TRUE(f.mnuSep.action()->isSeparator());

  f.mnuFeatures(6).action()->trigger();
  f.mnuExit.action()->trigger();
  EXPECT_EQ(f.clicks, (std::vector<int>{6, -1}));

  f.mnuFeatures.Unload(1);
  EXPECT_EQ(texts(f.mnuFeature.submenu()), (std::vector<std::string>{"hidden", "&Reports", "-", "E&xit"}));
  f.mnuFeatures.Load(1);  // loads again, with element 0's caption
  EXPECT_EQ(f.mnuFeatures(1).get_Caption(), "hidden");
}

// A loaded item copies element 0's own Enabled, not Qt's effective state: element 0 hidden
// (as the feature menus keep it) must not leave the loaded items disabled for good.
TEST(Menus, LoadedItemsCopyTheTemplatesOwnEnabled) {
  struct Case {
    const char* name;
    bool zeroEnabled;
  } cases[] = {{"template enabled", true}, {"template disabled", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuForm f;
    f.mnuFeatures(0).put_Enabled(c.zeroEnabled);
    f.mnuFeatures(0).put_Visible(false);
    EXPECT_EQ(f.mnuFeatures(0).get_Enabled(), c.zeroEnabled);
    // The loaded item copies element 0's own Enabled even though element 0 is hidden.
    ui::Menu& item = f.mnuFeatures.Load(3);
    item.put_Visible(true);
    EXPECT_EQ(item.get_Enabled(), c.zeroEnabled);
    EXPECT_EQ(item.action()->isEnabled(), c.zeroEnabled);
    item.action()->trigger();
    // When the copied Enabled is false, triggering the item records no click.
    EXPECT_EQ(f.clicks, c.zeroEnabled ? std::vector<int>{3} : std::vector<int>{});
  }
}

TEST(Menus, ArrayErrorsAreTheVbNumbers) {
  MenuForm f;
  f.mnuFeatures.Load(2);
  struct Case {
    std::function<void()> call;
    int number;
  };
  // Indices 3 and 5 were never loaded and raise 340, loading 2 a second time raises 360, and
  // unloading element 0 raises 362.
  const std::vector<Case> cases{
      {[&] { f.mnuFeatures(3); }, 340},
      {[&] { f.mnuFeatures.Load(2); }, 360},
      {[&] { f.mnuFeatures.Unload(0); }, 362},
      {[&] { f.mnuFeatures.Unload(5); }, 340},
  };
  for (auto& c : cases) {
    try {
      c.call();
      // A call that returns without an error fails the case.
      ADD_FAILURE() << "no error for case " << c.number;
    } catch (const com::Error& e) {
      EXPECT_EQ(e.number(), c.number);
    }
  }
}

TEST(Menus, CheckMarkStaysWithTheCodeAndStatesApply) {
  MenuForm f;
  ui::Menu& item = f.mnuFeatures.Load(1);
  item.put_Checked(true);
  item.action()->trigger();  // clicking does not toggle it: the code decides
  EXPECT_TRUE(item.get_Checked());
  item.put_Checked(false);
  item.action()->trigger();
  EXPECT_FALSE(item.get_Checked());
  item.put_Enabled(false);
  EXPECT_FALSE(item.action()->isEnabled());
  item.put_Shortcut("Ctrl+U");
  EXPECT_EQ(item.get_Shortcut(), "Ctrl+U");
  item.put_Tag("6");
  EXPECT_EQ(item.get_Tag(), "6");
  EXPECT_EQ(item.get_Index(), 1);
}

TEST(Menus, ItemOfAnItemMakesASubmenu) {
  MenuForm f;
  // Giving a Menu another Menu as its parent turns that parent's action into a submenu that holds
  // the child.
  ui::Menu view(f, "&View");
  ui::Menu sub(view, "&Columns");
  ui::Menu leaf(sub, "&Name");
  ASSERT_NE(sub.action()->menu(), nullptr);
  EXPECT_EQ(texts(sub.submenu()), (std::vector<std::string>{"&Name"}));
}

TEST(Menus, ErrorInAMenuHandlerBecomesOneBoxNotACrash) {
  ui::testing::Recorder rec;
  rec.expectBox("Run-time error '91'", ui::vbOK);
  MenuForm f;
  // Raise is given only the number, yet the box shows the standard description for 91.
  f.mnuExit.Click.connect([] { com::Raise(91); });
  f.mnuExit.action()->trigger();
  ASSERT_EQ(rec.boxes().size(), 1u);
  EXPECT_NE(rec.boxes()[0].find("Object variable or With block variable not set"), std::string::npos);
}

TEST(ControlArrays, LoadedButtonsCopyElementZeroHiddenAndReportTheirIndex) {
  MenuForm f;
  ui::ControlArray<ui::CommandButton> cmdDevice(f.client(), "PIButtons");
  cmdDevice(0).Move(0, 450, 1485, 375);
  cmdDevice(0).put_Tag("0");
  std::vector<int> clicked;
  cmdDevice.Click.connect([&](std::int16_t i) { clicked.push_back(i); });
  // Load(3) copies element 0's caption and size, but not the Tag or the position check; it comes
  // up hidden.
  ui::CommandButton& b = cmdDevice.Load(3);
  EXPECT_EQ(b.get_Caption(), "PIButtons");
  EXPECT_FALSE(b.get_Visible());
  EXPECT_EQ(b.get_Width(), 1485);
  EXPECT_EQ(b.get_Height(), 375);
  EXPECT_EQ(b.get_Index(), 3);
  b.put_Caption("&Status");
  b.put_Visible(true);
  b.button()->click();
  cmdDevice(0).button()->click();
  // Each click reports the index of the button that was clicked: 3 for the loaded one, 0 for
  // element 0.
  EXPECT_EQ(clicked, (std::vector<int>{3, 0}));
  QPointer<QWidget> w = b.widget();
  // Unload destroys the widget, after which index 3 raises and only element 0 remains.
  cmdDevice.Unload(3);
  EXPECT_TRUE(w.isNull());
  EXPECT_THROW(cmdDevice(3), com::Error);
  EXPECT_EQ(cmdDevice.Count(), 1);
}

}  // namespace
