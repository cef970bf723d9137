// The group and device-type list views in a run of the service window: their labels and
// captions, the rows the tree's device events give, and the list's mouse, key and column
// handling.
#include <gtest/gtest.h>

#include <QIcon>
#include <QRect>
#include <QTreeWidgetItem>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "CPindleWorkspace.h"
#include "CTreeDevice.h"
#include "CTreeViewActive.h"
#include "CViewDeviceType.h"
#include "CViewGroup.h"
#include "IPindleWorkspaceView.h"
#include "swattach_fixture.h"
#include "ui/listview.h"
#include "ui/twips.h"

namespace {

using namespace LNSPindleD5Proxy;

constexpr const char* kGroupPrefix = "Total Number of Devices: ";
constexpr const char* kTypePrefix = "Total Number of Devices of this Type: ";

com::Ptr<CTreeDevice> device(const std::string& id, const std::string& type, const std::string& state = "Online") {
  auto d = com::make<CTreeDevice>();
  d->put_DeviceID(id);
  d->put_Name("Unit " + id);
  d->put_DeviceType(type);
  d->put_ProgramID("80009C5200030403");
  d->put_NeuronID("00A1FF020304");
  d->put_State(state);
  d->put_Icon("devonline");
  return d;
}

class ListViews : public swattach_test::Run {
protected:
  void SetUp() override {
    Run::SetUp();
    start(lns::demo::kAirHandler, false);
    tree = form().get_ActiveTree();
    tree->Initialization(&window().treActive);
    typeNode = &window().treActive.Add(nullptr, ui::tvwLast, "Typ_QX740", "QX740");
    groupNode = &window().treActive.Add(nullptr, ui::tvwLast, "agRt", "Active Group");
  }

  com::Ptr<IPindleWorkspaceView> show(ui::Node* node) {
    form().get_PindleWorkspace()->ShowViewForNode(node);
    return form().get_PindleWorkspace()->CurrentView();
  }
  void added(const com::Ptr<CTreeDevice>& d) { tree->DeviceAdded.raise(d, false); }

  std::vector<std::string> rows(ui::ListView& lvw) {
    std::vector<std::string> out;
    for (int i = 1; i <= lvw.ItemCount(); ++i) {
      auto& item = lvw.Item(i);
      std::string row = item.get_Key() + " " + item.get_Text();
      for (int s = 1; s < lvw.ColumnCount(); ++s) row += "|" + item.get_SubItems(s);
      out.push_back(row);
    }
    return out;
  }

  com::Ptr<CTreeViewActive> tree;
  ui::Node* typeNode = nullptr;
  ui::Node* groupNode = nullptr;
};

// The views bind their controls while the window loads, only in its entry-object mode: these
// texts show that InOrbiq was True before the load.
TEST_F(ListViews, StartLabelsAndCaptions) {
  auto current = form().get_PindleWorkspace()->CurrentView();
  ASSERT_TRUE(com::query<CViewGroup>(current));
  EXPECT_FALSE(current->get_Visible());
  EXPECT_EQ(window().lblGroupDeviceCount.get_Caption(), std::string(kGroupPrefix) + "0");
  EXPECT_EQ(window().lblDeviceTypeCount.get_Caption(), kTypePrefix);
  EXPECT_EQ(window().FraWorkspace(1).get_Caption(), "Device Type - ");
  // The defaults of the device-type list, the Status column's among them.
  EXPECT_NEAR(window().lvwDeviceTypes.Column(1).get_Width(), 2349.921, 15);
  EXPECT_NEAR(window().lvwDeviceTypes.Column(4).get_Width(), 2349.921, 15);
  EXPECT_NEAR(window().lvwGroup.Column(2).get_Width(), 2640.189, 15);
}

TEST_F(ListViews, ShowingAViewCaptionsItsFrameAndEmptiesItsList) {
  auto typeView = show(typeNode);
  ASSERT_TRUE(com::query<CViewDeviceType>(typeView));
  EXPECT_TRUE(typeView->get_Visible());
  EXPECT_TRUE(window().FraWorkspace(1).get_Visible());
  // The remembered caption, a blank, the node's text: two blanks in a row.
  EXPECT_EQ(window().FraWorkspace(1).get_Caption(), "Device Type -  QX740");
  EXPECT_EQ(window().lblDeviceTypeCount.get_Caption(), std::string(kTypePrefix) + "0");
  EXPECT_EQ(window().lvwDeviceTypes.Column(4).get_Width(), window().lvwDeviceTypes.Column(1).get_Width());
  added(device("01", "QX740"));
  ASSERT_EQ(window().lvwDeviceTypes.ItemCount(), 1);

  auto groupView = show(groupNode);
  ASSERT_TRUE(com::query<CViewGroup>(groupView));
  EXPECT_FALSE(typeView->get_Visible());
  EXPECT_FALSE(window().FraWorkspace(1).get_Visible());
  EXPECT_TRUE(window().FraWorkspace(0).get_Visible());
  EXPECT_EQ(window().FraWorkspace(0).get_Caption(), "Active Group View");
  EXPECT_EQ(com::query<CViewDeviceList>(typeView)->currentNode(), nullptr);

  // Shown again, the list starts empty; a hidden view's refresh never shows it.
  typeView->RefreshView();
  EXPECT_FALSE(typeView->get_Visible());
  show(typeNode);
  EXPECT_EQ(window().lvwDeviceTypes.ItemCount(), 0);
  EXPECT_FALSE(groupView->get_Visible());
}

// Rows come only from DeviceAdded on the shown device-type view for its own type.
TEST_F(ListViews, RowsFollowTheTreesDeviceEvents) {
  auto& lvw = window().lvwDeviceTypes;
  show(typeNode);
  added(device("01", "QX740"));
  added(device("02", "VT903"));  // another type
  EXPECT_EQ(rows(lvw), std::vector<std::string>{"Dev_01 Unit 01|80009C-5200-0304-03|00-A1-FF-02-03-04|Online||"});
  EXPECT_EQ(window().lblDeviceTypeCount.get_Caption(), std::string(kTypePrefix) + "1");
  EXPECT_EQ(lvw.Item(1).get_Icon(), "devonline");
  EXPECT_FALSE(lvw.Item(1).item()->icon(0).isNull());  // drawn from the tree's image list

  auto changed = device("01", "QX740", "Offline");
  changed->put_Name("Renamed");
  tree->DeviceChanged.raise(changed, false);
  tree->DeviceChanged.raise(device("99", "QX740"), false);  // no row: nothing
  EXPECT_EQ(rows(lvw), std::vector<std::string>{"Dev_01 Renamed|80009C-5200-0304-03|00-A1-FF-02-03-04|Offline||"});

  added(device("03", "QX740"));
  std::string id = "01";
  tree->DeviceRemoved.raise(id);
  EXPECT_EQ(lvw.ItemCount(), 1);
  EXPECT_EQ(lvw.Item(1).get_Key(), "Dev_03");
  EXPECT_EQ(window().lblDeviceTypeCount.get_Caption(), std::string(kTypePrefix) + "1");
  // A row the list does not hold is the raiser's error.
  EXPECT_TRUE(com::guard([&] { tree->DeviceRemoved.raise(id); }));

  // Repopulating empties the list and leaves the label as it was; the group view, shown or
  // not, updates its label and disables its list.
  EXPECT_TRUE(window().lvwGroup.get_Enabled());
  bool remote = false;
  tree->TreeRepopulating.raise(remote);
  EXPECT_EQ(lvw.ItemCount(), 0);
  EXPECT_EQ(window().lblDeviceTypeCount.get_Caption(), std::string(kTypePrefix) + "1");
  EXPECT_FALSE(window().lvwGroup.get_Enabled());
  EXPECT_EQ(window().lblGroupDeviceCount.get_Caption(), std::string(kGroupPrefix) + "0");

  // Hidden, or the group view: no rows.
  show(groupNode);
  added(device("04", "QX740"));
  EXPECT_EQ(lvw.ItemCount(), 0);
  EXPECT_EQ(window().lvwGroup.ItemCount(), 0);
}

// A caller that holds the tree keeps the workspace and its views after the window has gone:
// they forget its controls and touch nothing.
TEST_F(ListViews, ViewsOutlivingTheirWindowTouchNothing) {
  auto group = show(groupNode);
  auto typeView = show(typeNode);
  server->ExitApp();
  server.reset();
  ASSERT_FALSE(g_frmMain);
  added(device("01", "QX740"));
  tree->DeviceChanged.raise(device("01", "QX740"), false);
  bool remote = false;
  tree->TreeRepopulating.raise(remote);
  typeView->RefreshView();
  group->put_Visible(true);
  EXPECT_EQ(com::query<CViewDeviceList>(typeView)->deviceCount(), 0);
  // Showing needs the window: a clean error.
  auto error = com::guard([&] { typeView->ShowViewForNode(nullptr); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number(), com::vbErrObjectNotSet);
}

TEST_F(ListViews, ColumnClicksFlipTheSortOrder) {
  auto& lvw = window().lvwGroup;
  struct Case {
    int column;  // from 1
    int key, order;
  } cases[] = {{2, 1, ui::lvwAscending}, {2, 1, ui::lvwDescending}, {2, 1, ui::lvwAscending}, {1, 0, ui::lvwAscending},
               {1, 0, ui::lvwDescending}};
  for (const auto& c : cases) {
    lvw.ColumnClick.raise(lvw.Column(c.column));
    EXPECT_EQ(lvw.get_SortKey(), c.key) << c.column;
    EXPECT_EQ(lvw.get_SortOrder(), c.order) << c.column;
  }
  EXPECT_TRUE(lvw.get_Sorted());
}

// A double click or Enter selects the device under the last left-button press in the tree; with
// no such press, or after it was used, nothing happens.
TEST_F(ListViews, DoubleClickAndEnterSelectTheDeviceInTheTree) {
  window().Show();
  auto& lvw = window().lvwDeviceTypes;
  show(typeNode);
  added(device("01", "QX740"));
  auto& deviceNode = window().treActive.Add(nullptr, ui::tvwLast, "Dev_01", "Unit 01");
  const QRect r = lvw.tree()->visualItemRect(lvw.Item(1).item());
  const QPoint at = lvw.tree()->viewport()->mapTo(lvw.tree(), r.center());
  const double x = ui::twipsFromPixels(at.x()), y = ui::twipsFromPixels(at.y());

  struct Case {
    const char* name;
    std::int16_t button;  // 0: no press
    bool enter;
    bool selects;
  } cases[] = {
      {"double click without a press", 0, false, false},
      {"Enter without a press", 0, true, false},
      {"right button, double click", 2, false, false},
      {"left button, double click", 1, false, true},
      {"left button, Enter", 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window().treActive.putref_SelectedItem(nullptr);
    if (c.button) lvw.MouseDown.raise(c.button, 0, x, y);
    if (c.enter) {
      std::int16_t key = 13;
      lvw.KeyDown.raise(key, 0);
    } else {
      lvw.DblClick.raise();
    }
    EXPECT_EQ(tree->get_CurrentNode() == &deviceNode, c.selects);
    EXPECT_EQ(deviceNode.get_Selected(), c.selects);
    // The press is used up.
    if (c.selects) {
      window().treActive.putref_SelectedItem(nullptr);
      lvw.DblClick.raise();
      EXPECT_FALSE(deviceNode.get_Selected());
    }
  }

  // A click selects the row under the press; a press elsewhere deselects it.
  lvw.MouseDown.raise(1, 0, x, y);
  lvw.Click.raise();
  EXPECT_TRUE(lvw.Item(1).get_Selected());
  lvw.MouseDown.raise(1, 0, x, y + 3000);
  EXPECT_FALSE(lvw.Item(1).get_Selected());
  lvw.Click.raise();
  EXPECT_EQ(lvw.get_SelectedItem(), nullptr);
}

}  // namespace
