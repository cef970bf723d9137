#include "CViewDeviceType.h"

#include "CTreeDevice.h"
#include "MCommon.h"
#include "ui/controls.h"
#include "ui/listview.h"

namespace LNSPindleD5Proxy {

namespace {

constexpr std::int32_t kCountPrefix = 1110;  // "Total Number of Devices of this Type: "

}  // namespace

CViewDeviceType::CViewDeviceType()
    : CViewDeviceList(Layout{1, false, "2349.921,1800,1899.78,2349.921,1440,1440,", 4, kCountPrefix}) {
  BindControls();
  readColWidthsFromReg();
  m_iDeviceCount = 0;
  m_sCountPrefix = LoadResStringOrRaise(kCountPrefix);
  UpdateCountLabel();
  if (fraView()) m_sFrameCaption = fraView()->get_Caption();
  if (lblCount()) lblCount()->put_Caption(m_sCountPrefix);
  m_bVisible = false;
}

CViewDeviceType::~CViewDeviceType() = default;

// The type's text follows the caption after a blank ("Device Type - " + " " + text). Without a
// node the type is empty.
void CViewDeviceType::SetFrameCaption(ui::Node* nodX) {
  const std::string text = nodX ? nodX->get_Text() : std::string();
  if (fraView()) fraView()->put_Caption(m_sFrameCaption + " " + text);
}

// The showing may have put the default widths back: the Status column once more.
void CViewDeviceType::AfterShowing() { StatusColumnTakesNameWidth(); }

void CViewDeviceType::m_objTree_DeviceAdded(const com::Ptr<CTreeDevice>& oTreeDevice) {
  if (!m_bVisible || !lvw() || !m_nodCurrent || !oTreeDevice) return;
  if (oTreeDevice->get_DeviceType() != m_nodCurrent->get_Text()) return;
  ui::ListItem& item = lvw()->AddItem(0, "Dev_" + oTreeDevice->get_DeviceID(), oTreeDevice->get_Name(),
                                      oTreeDevice->get_Icon(), oTreeDevice->get_Icon());
  item.put_SubItems(1, FormatProgramID(oTreeDevice->get_ProgramID()));
  item.put_SubItems(2, FormatHexBytes(oTreeDevice->get_NeuronID()));
  item.put_SubItems(3, oTreeDevice->get_State());
  com::guard([&] { lvw()->Refresh(); });
  ++m_iDeviceCount;
  UpdateCountLabel();
}

void CViewDeviceType::m_objTree_TreeRepopulating() {
  if (lvw()) {
    lvw()->ClearItems();
    lvw()->Refresh();
  }
  m_iDeviceCount = 0;
}

}  // namespace LNSPindleD5Proxy
