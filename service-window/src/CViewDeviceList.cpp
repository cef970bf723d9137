/*
 * Shared base of the list views: a derived constructor calls BindControls to attach to one frame,
 * list and count label of the main window chosen by its Layout, and Initialization then subscribes
 * to the tree's device events. ShowViewForNode empties the list and count, and the derived view
 * sets the caption. While the view is visible, tree events add, change or remove rows keyed "Dev_"
 * plus the device ID. Controls are reached through fraView, lvw and lblCount, which give null once
 * the list's event connections are gone. The mouse handlers remember the last left press, so
 * click, double-click and Enter act on the row under it.
 */
#include "CViewDeviceList.h"

#include "CTreeDevice.h"
#include "CTreeViewActive.h"
#include "FMainOrbiq.h"
#include "IPindleMainForm.h"
#include "MCommon.h"
#include "MMain.h"
#include "ui/listview.h"

namespace LNSPindleD5Proxy {

namespace {

// The name column is column 1 of both lists; StatusColumnTakesNameWidth copies its width to the
// status column.
constexpr int kDeviceNameColumn = 1;

// Raises vbErrObjectNotSet instead of returning null, so every caller can dereference the result
// straight away.
IPindleMainForm& mainForm() {
  if (!g_oMainForm) com::Raise(com::vbErrObjectNotSet);
  return *g_oMainForm;
}

}  // namespace

CViewDeviceList::CViewDeviceList(const Layout& layout) : m_layout(layout) {}

CViewDeviceList::~CViewDeviceList() = default;

void CViewDeviceList::BindControls() {
  // Outside InOrbiq nothing is bound and m_controlsAlive stays default-constructed, so it counts
  // as expired and the accessors return null from the start.
  if (!mainForm().get_InOrbiq()) return;
  if (!g_frmMain) com::Raise(com::vbErrObjectNotSet);
  FMainOrbiq& w = *g_frmMain;
  m_fraView = &w.FraWorkspace(m_layout.frameIndex);
  m_lvw = m_layout.groupList ? &w.lvwGroup : &w.lvwDeviceTypes;
  m_lblCount = m_layout.groupList ? &w.lblGroupDeviceCount : &w.lblDeviceTypeCount;
  // Only the button and the coordinates go on; the shift argument is dropped.
  m_lvwEvents.add(m_lvw->MouseDown, [this](std::int16_t button, std::int16_t, double x, double y) {
    m_lvw_MouseDown(button, x, y);
  });
  // The handler owns the token: the list's end drops the handler and so expires the token.
  auto alive = std::make_shared<const int>(0);
  m_controlsAlive = alive;
  m_lvwEvents.add(m_lvw->Click, [this, alive] { m_lvw_Click(); });
  m_lvwEvents.add(m_lvw->DblClick, [this] { m_lvw_DblClick(); });
  m_lvwEvents.add(m_lvw->KeyDown, [this](std::int16_t& key, std::int16_t) {
    if (key == 13) m_lvw_DblClick();
  });
  m_lvwEvents.add(m_lvw->ColumnClick, [this](ui::ColumnHeader& column) { m_lvw_ColumnClick(column); });
}

// The token expires when m_lvwEvents drops the Click handler that owns it, so after that the
// stored raw pointers are no longer handed out.
ui::Frame* CViewDeviceList::fraView() { return m_controlsAlive.expired() ? nullptr : m_fraView; }
ui::ListView* CViewDeviceList::lvw() { return m_controlsAlive.expired() ? nullptr : m_lvw; }
ui::Label* CViewDeviceList::lblCount() { return m_controlsAlive.expired() ? nullptr : m_lblCount; }

void CViewDeviceList::readColWidthsFromReg() {
  if (!lvw()) return;
  // The widths always start from the Layout's default string; a local copy is passed on with true.
  std::string widths = m_layout.defaultWidths;
  ListViewColumnWidths(*lvw(), true, widths);
}

// Connections to a previous tree are dropped first, so the view never hears two trees. An object
// that is not a CTreeViewActive leaves the view with no tree and no events, and a later
// double-click then raises vbErrObjectNotSet.
void CViewDeviceList::Initialization(const com::Ptr<IPindleTree>& objTre) {
  m_treeEvents.clear();
  auto tree = com::query<CTreeViewActive>(objTre);
  m_objTree = tree;
  if (!tree) return;
  m_treeEvents.add(tree->DeviceAdded,
                   [this](const com::Ptr<CTreeDevice>& device, bool) { m_objTree_DeviceAdded(device); });
  m_treeEvents.add(tree->DeviceChanged,
                   [this](const com::Ptr<CTreeDevice>& device, bool) { m_objTree_DeviceChanged(device); });
  m_treeEvents.add(tree->DeviceRemoved, [this](const std::string& id) { m_objTree_DeviceRemoved(id); });
  // The bool arguments of the tree's events are not used here.
  m_treeEvents.add(tree->TreeRepopulating, [this](bool&) { m_objTree_TreeRepopulating(); });
}

void CViewDeviceList::StatusColumnTakesNameWidth() {
  if (!lvw()) return;
  // With the group layout, column 5 (Status) takes the width of column 1; with the device-type
  // layout, column 4 does.
  lvw()->Column(m_layout.statusColumn).put_Width(lvw()->Column(kDeviceNameColumn).get_Width());
}

// The order of steps matters: the status width is set before the view is shown, and becoming
// visible may reapply the default widths. The count and rows are then reset, and the derived
// AfterShowing runs before the reset flag is cleared.
void CViewDeviceList::ShowViewForNode(ui::Node* nodX) {
  m_nodCurrent = nodX;
  StatusColumnTakesNameWidth();
  mainForm().Resize();
  SetFrameCaption(nodX);
  // If the view was hidden since the last show, this reapplies the default widths, which can undo
  // the status width set above; CViewDeviceType's AfterShowing sets it again.
  put_Visible(true);
  // The list is emptied, so rows come back only through later tree events; the count restarts at 0
  // to match.
  m_iDeviceCount = 0;
  UpdateCountLabel();
  if (lvw()) lvw()->ClearItems();
  mainForm().Refresh();
  AfterShowing();
  // Cleared last, so the default widths are reloaded only on the first show after a hide.
  m_bResetColWidths = false;
}

// A hidden view has dropped its node: a refresh never shows it again (nor before its first show).
void CViewDeviceList::RefreshView() {
  // The node was one of the gone window's tree nodes.
  if (m_lvw && !lvw()) m_nodCurrent = nullptr;
  // The whole show runs again for the same node, so the list and the count start over empty.
  if (m_nodCurrent) ShowViewForNode(m_nodCurrent);
}

void CViewDeviceList::put_Visible(bool bVis) {
  m_bVisible = bVis;
  ApplyVisibility();
}

void CViewDeviceList::ApplyVisibility() {
  if (!m_bVisible) {
    // The widths stay as they are: nothing saves them, the defaults come back at the next show.
    m_bResetColWidths = true;
    m_nodCurrent = nullptr;
  } else if (m_bResetColWidths) {
    // The defaults are applied before the frame appears, so the frame never shows with stale
    // widths.
    readColWidthsFromReg();
  }
  // Unbound, or after the window has gone, only the flags change.
  if (fraView()) fraView()->put_Visible(m_bVisible);
}

void CViewDeviceList::UpdateCountLabel() {
  // The caption is the resource prefix followed by the count in decimal, so a count of 3 shows the
  // prefix then "3".
  if (lblCount()) lblCount()->put_Caption(m_sCountPrefix + std::to_string(m_iDeviceCount));
}

void CViewDeviceList::m_objTree_DeviceChanged(const com::Ptr<CTreeDevice>& oTreeDevice) {
  // A hidden or unbound view ignores changes, and so does a null device.
  if (!m_bVisible || !lvw() || !oTreeDevice) return;
  com::guard([&] {
    // The key is "Dev_" + device ID, the same form used when rows are added and removed; a device
    // with no row is left alone.
    ui::ListItem* item = lvw()->FindItem("Dev_" + oTreeDevice->get_DeviceID());
    if (!item) return;
    item->put_Icon(oTreeDevice->get_Icon());
    item->put_Text(oTreeDevice->get_Name());
    item->put_SmallIcon(oTreeDevice->get_Icon());
    // Subitem indexes start after the name column: the device-type view has Status at column 4 and
    // writes subitem 3.
    item->put_SubItems(m_layout.statusColumn - 1, oTreeDevice->get_State());
    lvw()->Refresh();
  });
}

void CViewDeviceList::m_objTree_DeviceRemoved(const std::string& sDevID) {
  if (!m_bVisible || !lvw()) return;
  // The row is removed by the same "Dev_" key.
  lvw()->RemoveItem(std::string("Dev_") + sDevID);
  --m_iDeviceCount;
  UpdateCountLabel();
}

// ---- The list ----------------------------------------------------------------------------------

void CViewDeviceList::m_lvw_MouseDown(std::int16_t Button, double x, double y) {
  // Any button press clears the selection first, and only a left press (button 1) records its
  // point for the Click and DblClick that follow.
  if (ui::ListItem* selected = lvw()->get_SelectedItem()) selected->put_Selected(false);
  if (Button == 1) {
    m_sngMouseX = static_cast<float>(x);
    m_sngMouseY = static_cast<float>(y);
  }
}

void CViewDeviceList::m_lvw_Click() {
  // An X or a Y of 0 means no press is recorded: 0 is both the start value and what the
  // double-click handler resets them to.
  if (m_sngMouseX == 0 || m_sngMouseY == 0) return;
  // A hit row becomes selected, and a click on empty space clears the selection.
  if (ui::ListItem* item = lvw()->HitTest(m_sngMouseX, m_sngMouseY))
    item->put_Selected(true);
  else if (ui::ListItem* selected = lvw()->get_SelectedItem())
    selected->put_Selected(false);
}

// Also Enter: the device under the last left-button press is selected in the tree.
void CViewDeviceList::m_lvw_DblClick() {
  ui::ListItem* item = nullptr;
  // The recorded point is used up, so the next double-click or Enter acts only after a new left
  // press.
  if (m_sngMouseX != 0 && m_sngMouseY != 0) item = lvw()->HitTest(m_sngMouseX, m_sngMouseY);
  m_sngMouseX = 0;
  m_sngMouseY = 0;
  if (!item) return;
  auto tree = m_objTree.lock();
  if (!tree) com::Raise(com::vbErrObjectNotSet);
  // Mid from position 5 strips the four-character "Dev_" prefix, so key "Dev_ABC" gives the device
  // ID "ABC" for the tree.
  tree->SelectNodeInTree(com::Mid(item->get_Key(), 5));
}

void CViewDeviceList::m_lvw_ColumnClick(ui::ColumnHeader& ColumnHeader) {
  // Header indexes count from 1 and sort keys from 0, so a click on the third header sorts by key
  // 2.
  const int column = ColumnHeader.get_Index() - 1;
  // A second click on the same column reverses the direction, and a new column always starts
  // ascending.
  if (column == lvw()->get_SortKey()) {
    lvw()->put_SortOrder(lvw()->get_SortOrder() == ui::lvwAscending ? ui::lvwDescending : ui::lvwAscending);
  } else {
    lvw()->put_SortKey(column);
    lvw()->put_SortOrder(ui::lvwAscending);
  }
  // The list keeps its insertion order until a column is chosen.
  lvw()->put_Sorted(true);
}

}  // namespace LNSPindleD5Proxy
