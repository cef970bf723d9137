// List view, tree view, image list, status bar and progress bar.
#include <functional>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "ui/listview.h"
#include "ui/statusbar.h"
#include "ui/ui.h"

namespace {

// Runs f and gives back the number of the com::Error it throws, or 0 if it returns; any other
// exception escapes and fails the test.
int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const com::Error& e) {
    return e.number();
  }
  return 0;
}

QPixmap square(Qt::GlobalColor c) {
  QPixmap p(16, 16);
  p.fill(c);
  return p;
}

TEST(ProgressBar, ValueIsClampedIntoMinToMax) {
  // Each case builds a new bar, sets Max, then Min, then Value; 447 and -3 lie outside 0..446 and
  // read back as 446 and 0, and 5 below 10..20 reads back as 10.
  struct Case {
    double min, max, value, shown;
  } cases[] = {
      {0, 446, 100, 100}, {0, 446, 446, 446}, {0, 446, 447, 446}, {0, 446, -3, 0}, {10, 20, 15, 15}, {10, 20, 5, 10},
  };
  QWidget host;
  for (const Case& c : cases) {
    ui::ProgressBar pb(&host);
    pb.put_Max(c.max);
    pb.put_Min(c.min);
    pb.put_Value(c.value);
    EXPECT_EQ(pb.get_Value(), c.shown) << c.value;
    // The Qt bar spans 0..10000 over the range, rounded: 100 in 0..446 gives 100 / 446 * 10000 +
    // 0.5 = 2242.65, so 2242; 15 in 10..20 gives 5000.
    EXPECT_EQ(pb.bar()->value(), static_cast<int>((c.shown - c.min) / (c.max - c.min) * 10000 + 0.5));
  }
  ui::ProgressBar pb(&host);
  pb.put_Value(80);
  pb.put_Max(50);  // a smaller range takes the value with it
  EXPECT_EQ(pb.get_Value(), 50);
  // Min may not reach Max and Max may not drop below Min: both raise 380, and the failed calls
  // leave Min at 0.
  EXPECT_EQ(errorOf([&] { pb.put_Min(50); }), 380);
  EXPECT_EQ(errorOf([&] { pb.put_Max(-1); }), 380);
  EXPECT_EQ(pb.get_Min(), 0);
  pb.Refresh();
}

// One of each control from this file, on a form that is never shown unless a test calls Show; the
// members join the control list in declaration order, which the status bar test checks at its end.
class ViewsForm : public ui::Form {
public:
  ViewsForm() : ui::Form("frmViews") {
    for (auto [key, text, width] : {std::tuple{"DeviceName", "Device Name", 1800.0}, {"ProgramID", "Program ID", 2640.189},
                                    {"Status", "Status", 1599.874}})
      lvwGroup.AddColumn(key, text, width);
  }
  ui::ListView lvwGroup{client()};
  ui::TreeView treActive{client()};
  ui::StatusBar staStatusBar{client()};
  ui::ProgressBar ProgressBar{client()};
};

TEST(ListView, ColumnsItemsAndKeysWithTheirErrors) {
  ViewsForm f;
  ui::ListView& lvw = f.lvwGroup;
  EXPECT_EQ(lvw.ColumnCount(), 3);
  EXPECT_EQ(lvw.Column(2).get_Width(), 2640.189);  // twips as set, though drawn in pixels
  // Qt numbers header sections from 0, so section 1 is column 2; 2640.189 twips at 15 twips per
  // pixel is 176.01, drawn as 176 pixels.
  EXPECT_EQ(lvw.tree()->header()->sectionSize(1), 176);
  EXPECT_EQ(lvw.Column(std::string("Status")).get_Index(), 3);
  lvw.Column(1).put_Text("Name");
  EXPECT_EQ(lvw.Column(1).get_Text(), "Name");

  for (int i = 1; i <= 3; ++i) {
    ui::ListItem& it = lvw.AddItem(0, "Dev_" + std::to_string(i), "AHU-" + std::to_string(i));
    it.put_SubItems(1, "80:00:9C");
    it.put_SubItems(2, i == 2 ? "Offline" : "Online");
  }
  // Position 1 inserts at the top and renumbers the rest: Dev_0..Dev_3 now sit at 1..4, so Dev_2
  // is item 3 and item 4 is Dev_3.
  ui::ListItem& first = lvw.AddItem(1, "Dev_0", "AHU-0");
  EXPECT_EQ(first.get_Index(), 1);
  EXPECT_EQ(lvw.Item(std::string("Dev_2")).get_Index(), 3);
  EXPECT_EQ(lvw.Item(4).get_SubItems(2), "Online");
  // FindItem answers a missing key with nullptr, where Item by key raises 35601.
  EXPECT_EQ(lvw.FindItem("Dev_9"), nullptr);

  // With 4 items and 3 columns, positions 1..4 and sub-items 1..2 are valid: item 0, remove at 5
  // and insert at 7 raise 35600, and sub-items 0 and 3 raise 381.
  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  } cases[] = {
      {"duplicate item key", [&] { lvw.AddItem(0, "Dev_1", "again"); }, 35602},
      {"missing item key", [&] { (void)lvw.Item(std::string("Dev_9")); }, 35601},
      {"item position 0", [&] { (void)lvw.Item(0); }, 35600},
      {"item position past the end", [&] { lvw.RemoveItem(5); }, 35600},
      {"add past the end", [&] { lvw.AddItem(7, "", "x"); }, 35600},
      {"sub-item beyond the columns", [&] { first.put_SubItems(3, "x"); }, 381},
      {"sub-item 0", [&] { (void)first.get_SubItems(0); }, 381},
      {"duplicate column key", [&] { lvw.AddColumn("Status", "again"); }, 35602},
      {"negative column width", [&] { lvw.Column(1).put_Width(-1); }, 380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(errorOf(c.call), c.error);
  }
  EXPECT_EQ(lvw.ItemCount(), 4);

  lvw.RemoveItem(std::string("Dev_2"));
  // Removing Dev_2 at 3 moves Dev_3 up from 4 to 3.
  EXPECT_EQ(lvw.Item(3).get_Key(), "Dev_3");
  lvw.ClearItems();
  EXPECT_EQ(lvw.ItemCount(), 0);
  EXPECT_EQ(lvw.tree()->topLevelItemCount(), 0);
}

TEST(ListView, SelectionHitTestColumnClickAndSorting) {
  ViewsForm f;
  f.Show();
  ui::ListView& lvw = f.lvwGroup;
  lvw.Move(0, 0, 6000, 3000);
  for (auto name : {"Beta", "Alpha", "Gamma"}) lvw.AddItem(0, std::string("Dev_") + name, name).put_SubItems(1, name);

  // The list's own columns sort nothing: the code does, flipping the order on a second click.
  std::vector<int> clicked;
  // The handler keeps SortKey 0-based (Index less 1), flips the order on a repeated column and
  // applies it through put_Sorted.
  lvw.ColumnClick.connect([&](ui::ColumnHeader& c) {
    clicked.push_back(c.get_Index());
    const int column = c.get_Index() - 1;
    if (lvw.get_SortKey() == column)
      lvw.put_SortOrder(lvw.get_SortOrder() == ui::lvwAscending ? ui::lvwDescending : ui::lvwAscending);
    else
      lvw.put_SortKey(column), lvw.put_SortOrder(ui::lvwAscending);
    lvw.put_Sorted(true);
  });
  auto firstRow = [&] { return lvw.tree()->topLevelItem(0)->text(0).toStdString(); };
  EXPECT_EQ(firstRow(), "Beta");
  for (auto [expected, order] : {std::pair{"Alpha", ui::lvwAscending}, {"Gamma", ui::lvwDescending}}) {
    // Section 1 is the second column, whose sub-items repeat the names: the first click sorts it
    // ascending (Alpha on top), the second flips it to descending (Gamma on top).
    Q_EMIT lvw.tree()->header()->sectionClicked(1);
    EXPECT_EQ(firstRow(), expected);
    EXPECT_EQ(lvw.get_SortOrder(), order);
  }
  EXPECT_EQ(clicked, (std::vector<int>{2, 2}));
  EXPECT_EQ(lvw.Item(std::string("Dev_Beta")).get_Index(), 1);  // sorting keeps the indexes

  // The first row lies under a point just below the header.
  const QRect row = lvw.tree()->visualItemRect(lvw.tree()->topLevelItem(0));
  // visualItemRect is in viewport coordinates; mapping to the tree adds the header's height, which
  // HitTest needs because it takes twips of the whole control.
  const QPoint inControl = lvw.tree()->viewport()->mapTo(lvw.tree(), row.center());
  ui::ListItem* hit = lvw.HitTest(ui::twipsFromPixels(inControl.x()), ui::twipsFromPixels(inControl.y()));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->get_Key(), "Dev_Gamma");
  // 100, 2900 twips is about 6, 193 pixels, near the foot of the 200-pixel-high list and below the
  // three rows, so no item is hit.
  EXPECT_EQ(lvw.HitTest(100, 2900), nullptr);
  lvw.putref_SelectedItem(hit);
  EXPECT_EQ(lvw.get_SelectedItem(), hit);
  lvw.putref_SelectedItem(nullptr);
  EXPECT_EQ(lvw.get_SelectedItem(), nullptr);
  hit->put_ForeColor(ui::RGB(0, 0, 0));
  // The colour reaches the sub-item columns too: column 2 of the Qt item is checked.
  EXPECT_EQ(hit->item()->foreground(2).color(), QColor(0, 0, 0));
}

TEST(ListView, SortingIgnoresLetterCase) {
  struct Case {
    int key, order;
    std::vector<std::string> rows;
  } cases[] = {
      {0, ui::lvwAscending, {"Alpha", "alpha2", "beta", "Zed"}},
      {0, ui::lvwDescending, {"Zed", "beta", "alpha2", "Alpha"}},
      {1, ui::lvwAscending, {"beta", "Alpha", "alpha2", "Zed"}},  // by the sub-item
  };
  for (const Case& c : cases) {
    ViewsForm f;
    ui::ListView& lvw = f.lvwGroup;
    // Sub-items a, B, c, D sorted by key 1 give beta, Alpha, alpha2, Zed; byte order would rank B
    // and D ahead of a.
    for (auto [name, sub] : {std::pair{"beta", "a"}, {"Alpha", "B"}, {"alpha2", "c"}, {"Zed", "D"}})
      lvw.AddItem(0, "", name).put_SubItems(1, sub);
    lvw.put_SortKey(c.key);
    lvw.put_SortOrder(c.order);
    lvw.put_Sorted(true);
    std::vector<std::string> rows;
    for (int i = 0; i < lvw.tree()->topLevelItemCount(); ++i) rows.push_back(lvw.tree()->topLevelItem(i)->text(0).toStdString());
    EXPECT_EQ(rows, c.rows) << c.key << "/" << c.order;
  }
}

TEST(TreeView, NodesByKeyWithImagesAndNodeClick) {
  ViewsForm f;
  ui::ImageList imlTreeViews;
  // Position 0 appends, so groupnormal is 1 and devonline 2 until first is inserted at 1 and
  // pushes them to 2 and 3.
  imlTreeViews.Add(0, "groupnormal", square(Qt::blue));
  imlTreeViews.Add(0, "devonline", square(Qt::green));
  imlTreeViews.Add(1, "first", square(Qt::red));
  EXPECT_EQ(imlTreeViews.Item(std::string("devonline")).Index, 3);
  EXPECT_EQ(imlTreeViews.get_ImageWidth(), 16);
  EXPECT_EQ(errorOf([&] { imlTreeViews.Add(0, "first", square(Qt::red)); }), 35602);
  EXPECT_EQ(errorOf([&] { (void)imlTreeViews.Item(4); }), 35600);

  ui::TreeView& tre = f.treActive;
  tre.put_ImageList(&imlTreeViews);
  ui::Node& root = tre.Add(nullptr, ui::tvwLast, "agRt", "Active Group", "groupnormal");
  tre.Add(&root, ui::tvwChild, "Dev_2", "AHU-2", "devonline");
  // tvwPrevious puts Dev_1 just before Dev_2 as its sibling, so it becomes child 0 of root, with
  // root as its parent.
  tre.Add(&tre.Item(std::string("Dev_2")), ui::tvwPrevious, "Dev_1", "AHU-1");
  EXPECT_EQ(root.get_Children(), 2);
  EXPECT_EQ(root.item()->child(0)->text(0), "AHU-1");
  EXPECT_EQ(tre.Item(std::string("Dev_1")).get_Parent(), &root);
  EXPECT_FALSE(root.item()->icon(0).isNull());
  EXPECT_EQ(errorOf([&] { tre.Add(nullptr, ui::tvwLast, "agRt", "again"); }), 35602);
  EXPECT_EQ(errorOf([&] { (void)tre.Item(std::string("Typ_x")); }), 35601);

  std::vector<std::string> clicks;
  tre.NodeClick.connect([&](ui::Node& n) { clicks.push_back(n.get_Key()); });
  // Qt's itemClicked on child 1 (Dev_2) raises NodeClick with that node.
  Q_EMIT tre.tree()->itemClicked(root.item()->child(1), 0);
  EXPECT_EQ(clicks, std::vector<std::string>{"Dev_2"});
  tre.Item(std::string("Dev_1")).put_Selected(true);
  EXPECT_EQ(tre.get_SelectedItem()->get_Key(), "Dev_1");

  tre.Remove(std::string("agRt"));  // with everything below it
  EXPECT_EQ(tre.Count(), 0);
  EXPECT_EQ(tre.tree()->topLevelItemCount(), 0);
  tre.Add(nullptr, ui::tvwLast, "agRt", "Active Group");
  tre.Clear();
  EXPECT_EQ(tre.FindNode("agRt"), nullptr);
}

TEST(TreeView, NodeClickForTheUsersKeyboardSelectionNotForCode) {
  ViewsForm f;
  f.Show();
  ui::TreeView& tre = f.treActive;
  ui::Node& root = tre.Add(nullptr, ui::tvwLast, "agRt", "Active Group");
  for (auto key : {"Dev_1", "Dev_2"}) tre.Add(&root, ui::tvwChild, key, key);
  root.put_Expanded(true);
  std::vector<std::string> clicks;
  tre.NodeClick.connect([&](ui::Node& n) { clicks.push_back(n.get_Key()); });
  auto press = [&](int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(tre.tree(), &e);
  };

  // Selection from code, by either call, raises no NodeClick.
  tre.Item(std::string("Dev_1")).put_Selected(true);
  tre.putref_SelectedItem(&root);
  EXPECT_TRUE(clicks.empty());
  // From root: Down to Dev_1, Down to Dev_2, Down stays on the last node, Up back to Dev_1, one
  // click per move.
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Down);  // at the last node: no move, no click
  press(Qt::Key_Up);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Dev_1", "Dev_2", "Dev_1"}));
  EXPECT_EQ(tre.get_SelectedItem()->get_Key(), "Dev_1");
}

TEST(StatusBar, PanelsTextsTipsAndTheBottomOfTheForm) {
  ViewsForm f;
  ui::StatusBar& sb = f.staStatusBar;
  ASSERT_EQ(sb.PanelCount(), 1);
  sb.Panels(1).put_Text("Getting device data...");
  EXPECT_EQ(sb.Panels(1).get_Text(), "Getting device data...");
  EXPECT_EQ(sb.Panels(1).label()->text(), "Getting device data...");
  sb.Panels(1).put_ToolTipText("1200:Status");
  EXPECT_EQ(sb.Panels(1).label()->toolTip(), "1200:Status");
  ui::Panel& clock = sb.Add(0, "clock", "12:00");
  EXPECT_EQ(clock.get_Index(), 2);
  EXPECT_EQ(sb.Panels(std::string("clock")).get_Text(), "12:00");
  EXPECT_EQ(errorOf([&] { (void)sb.Panels(3); }), 35600);
  EXPECT_EQ(errorOf([&] { (void)sb.Panels(std::string("nope")); }), 35601);

  f.put_Width(9000);
  f.put_Height(6000);
  f.Show();
  // Once shown, the bar sits on the bottom row of the client area, across its full width.
  EXPECT_EQ(sb.widget()->geometry().bottom(), f.client()->height() - 1);
  EXPECT_EQ(sb.widget()->width(), f.client()->width());
  // 315 twips is 21 pixels at 15 twips per pixel.
  EXPECT_EQ(sb.get_Height(), 315);

  using K = ui::ControlKind;
  std::vector<K> kinds;
  for (auto& e : f.controlList().entries()) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::ListView, K::TreeView, K::StatusBar, K::ProgressBar}));
}

}  // namespace
