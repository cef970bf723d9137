/*
 * The group view, built on the shared list base: frame 0 with lvwGroup and its label, and Status
 * at column 5. Its caption is a fixed resource string, and a DeviceAdded event adds no row.
 * BeginLoading clears the list and disables it until EndLoading; a repopulating tree also leaves
 * it disabled, and only EndLoading enables it again.
 */
#include "CViewGroup.h"

#include "CTreeDevice.h"
#include "MCommon.h"
#include "ui/colors.h"
#include "ui/controls.h"
#include "ui/listview.h"

namespace LNSPindleD5Proxy {

namespace {

constexpr std::int32_t kCountPrefix = 1330;   // "Total Number of Devices: "
constexpr std::int32_t kGroupCaption = 1301;  // "Active Group View"

}  // namespace

CViewGroup::CViewGroup()
    : CViewDeviceList(Layout{0, true, "1800,2640.189,1800,1599.874,1800,1440,1440,", 5, kCountPrefix}) {
  BindControls();
  readColWidthsFromReg();
  // The count starts at 0, so the label first reads the prefix followed by "0".
  m_iDeviceCount = 0;
  m_sCountPrefix = LoadResStringOrRaise(kCountPrefix);
  UpdateCountLabel();
  if (lblCount()) lblCount()->Refresh();
  m_bVisible = false;
}

CViewGroup::~CViewGroup() = default;

void CViewGroup::SetFrameCaption(ui::Node*) {
  if (fraView()) fraView()->put_Caption(LoadResStringOrRaise(kGroupCaption));
}

// The group view lists the whole group: a device announced on its own adds no row.
void CViewGroup::m_objTree_DeviceAdded(const com::Ptr<CTreeDevice>&) {}

void CViewGroup::m_objTree_TreeRepopulating() {
  if (lvw()) lvw()->ClearItems();
  m_iDeviceCount = 0;
  UpdateCountLabel();
  // It stays disabled after repopulating; only EndLoading turns it back on.
  if (lvw()) lvw()->put_Enabled(false);
}

void CViewGroup::MarkDeviceNormal(const std::string& sDevID) {
  if (!m_bVisible || !lvw()) return;
  // The row keyed "Dev_" + device ID gets black text again.
  com::guard([&] { lvw()->Item(std::string("Dev_") + sDevID).put_ForeColor(ui::RGB(0, 0, 0)); });
}

void CViewGroup::BeginLoading() {
  m_bLoading = true;
  if (lvw()) lvw()->ClearItems();
  UpdateCountLabel();
  if (lvw()) {
    lvw()->Refresh();
    lvw()->put_Enabled(false);
  }
}

void CViewGroup::EndLoading() {
  m_bLoading = false;
  if (lvw()) lvw()->put_Enabled(true);
}

}  // namespace LNSPindleD5Proxy
