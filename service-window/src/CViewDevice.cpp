#include "CViewDevice.h"

#include "CPindleStatus.h"
#include "CTreeViewActive.h"
#include "FMainOrbiq.h"
#include "IPindleMainForm.h"
#include "MCommon.h"
#include "MMain.h"
#include "interfaces/engunits.h"
#include "interfaces/i709.h"
#include "lnsplughost/CPIFeatures.h"
#include "ui/hosting.h"
#include "ui/seams.h"

namespace LNSPindleD5Proxy {

namespace {

constexpr const char* kUploading = "Uploading Device Data...";
constexpr const char* kRefreshing = "Refreshing Device Data...";
constexpr const char* kNoCommunication = "Cannot communicate with device - please check connections";

IPindleMainForm& mainForm() {
  if (!g_oMainForm) com::Raise(com::vbErrObjectNotSet);
  return *g_oMainForm;
}

FMainOrbiq& mainWindow() {
  if (!g_frmMain) com::Raise(com::vbErrObjectNotSet);
  return *g_frmMain;
}

}  // namespace

CViewDevice::CViewDevice() {
  if (mainForm().get_InOrbiq()) {
    m_fraDevice = &mainWindow().FraWorkspace(m_lFrameIndex);
    m_fraButtons = &mainWindow().fraButtons;
  }
  m_oStatusBar = mainForm().get_StatusBar();
}

CViewDevice::~CViewDevice() = default;

void CViewDevice::Initialization(const com::Ptr<IPindleTree>& objTre) {
  m_objActiveTree.clear();
  auto tree = com::query<CTreeViewActive>(objTre);
  if (!tree) return;
  m_objActiveTree.add(tree->DevicePluginChanged,
                      [this](ui::Node*& nodX, com::Ptr<LnsPlugHost::CPIFeatures>& features, bool) {
                        m_objActiveTree_DevicePluginChanged(nodX, features);
                      });
  m_objActiveTree.add(tree->PluginEngUnitsChanged,
                      [this](com::Ptr<com::Object>& units) { m_objActiveTree_PluginEngUnitsChanged(units); });
}

void CViewDevice::put_PluginWorkspaceControl(const std::string& sCOMProgID) {
  m_sRequestedProgID = sCOMProgID.empty() ? std::string(kFallbackWorkspace) : sCOMProgID;
  m_sLoadProgID = m_sRequestedProgID;
}

void CViewDevice::ShowViewForNode(ui::Node* nodX) {
  m_nodCurrent = nodX;
  m_bVisible = LoadWorkspaceControl();
  ApplyVisibility();
}

void CViewDevice::RemoveWorkspaceControl() {
  if (!m_ctlWorkspace) return;
  com::guard([&] { mainWindow().controls().Remove(kControlName); });
  m_ctlWorkspace.reset();
}

bool CViewDevice::LoadWorkspaceControl() {
  // Without the main window's frames there is nowhere to put a control: nothing is shown.
  if (!mainForm().get_InOrbiq() || !m_fraDevice) return false;
  RemoveWorkspaceControl();
  try {
    m_ctlWorkspace = mainWindow().controls().Add(m_sLoadProgID, kControlName, m_fraDevice->container());
  } catch (...) {
    return false;
  }
  // A control that is no device display is the caller's error.
  m_oDisplay = com::query<I709DevicePluginDisplay>(m_ctlWorkspace->get_Object());
  if (!m_oDisplay) com::Raise(com::vbErrTypeMismatch);

  try {
    SizeControls();
    m_fraDevice->put_Visible(true);
    m_ctlWorkspace->put_Visible(true);
    mainForm().Refresh();
  } catch (...) {
    return false;
  }

  // From the binding on, any failure takes the failure exit: False, and the caller's fallback.
  try {
    bool result = false;
    {
      com::Variant node(get_CurrentNetNode());
      com::Variant devices(com::make<com::Collection>());
      if (com::guard([&] { m_oDisplay->SetActiveDevice(node, devices); })) return false;
      result = true;
    }

    if (m_oDisplay->get_SupportsUpload()) {
      com::guard([&] { m_oStatusBar->put_PindleStat(kUploading); });
      result = com::guardOr(false, [&] { return UploadWorkspace(); });
    }

    bool units = false;
    if (auto eng = com::query<IWorkspaceEngUnits>(m_oDisplay)) units = eng->get_SupportsEngUnits();
    mainWindow().mnuTools(0).put_Enabled(units);

    if (!result) {
      com::guard([&] { m_oStatusBar->put_PindleStat(kNoCommunication); });
      return false;
    }
    m_oStatusBar->put_PindleStat("");
    mainForm().Refresh();
    return true;
  } catch (...) {
    return false;
  }
}

bool CViewDevice::UploadWorkspace() {
  // Whatever Boolean the control answers, a return counts: only a raised error fails.
  m_oDisplay->Upload();
  return true;
}

void CViewDevice::ApplyVisibility() {
  // The frame is the window's: a close inside the timer switch's event loop must not free it.
  auto window = g_frmMain;
  mainForm().put_SetStatusTimer(m_bVisible);
  if (m_fraDevice) m_fraDevice->put_Visible(m_bVisible);
}

void CViewDevice::put_Visible(bool bNewValue) {
  m_bVisible = bNewValue;
  ApplyVisibility();
}

void CViewDevice::SizeControls() {
  if (!m_fraDevice || !m_fraButtons) return;
  const double W = m_fraDevice->get_Width();
  const double H = m_fraDevice->get_Height();
  const double B = m_fraButtons->get_Width();
  m_fraButtons->put_Left(W - B - 150);
  m_fraButtons->put_Top(m_fraDevice->get_Top() + 150);
  m_fraButtons->put_Height(H - 300);
  if (m_ctlWorkspace) {
    m_ctlWorkspace->Move(150, 300, W - B - 450, H - 450);
    m_ctlWorkspace->ZOrder(0);
  }
}

void CViewDevice::RefreshView() {
  // A removed control has nothing to refresh (a tick or F5 after the plug-in went away).
  if (!m_ctlWorkspace || !m_oDisplay) return;
  com::guard([&] {
    m_oStatusBar->put_PindleStat(kRefreshing);
    ui::Sleep(250);
    bool ok = IsDeviceCommunicating(get_LnsAppDevice());
    if (ok) ok = com::guardOr(false, [&] { return UploadWorkspace(); });
    m_oStatusBar->put_PindleStat(ok ? "" : kNoCommunication);
  });
}

void CViewDevice::m_objActiveTree_DevicePluginChanged(ui::Node* nodX, const com::Ptr<LnsPlugHost::CPIFeatures>& oFeatureList) {
  // Only the clear (both references empty) discards the control; an attach passes a list.
  if (nodX || oFeatureList) return;
  com::guard([&] {
    if (!m_ctlWorkspace) return;
    if (mainForm().get_InOrbiq()) com::guard([&] { mainWindow().controls().Remove(kControlName); });
    m_ctlWorkspace.reset();
    // The poll keeps its state; the display goes with its control, so a later refresh finds
    // nothing to upload.
    m_oDisplay.reset();
    if (m_fraDevice) m_fraDevice->put_Visible(false);
    m_bVisible = false;
  });
}

void CViewDevice::m_objActiveTree_PluginEngUnitsChanged(com::Ptr<com::Object>& oQtyUnits) {
  if (!m_ctlWorkspace || !m_bVisible || !oQtyUnits) return;
  auto eng = com::query<IWorkspaceEngUnits>(m_oDisplay);
  if (!eng || !eng->get_SupportsEngUnits()) return;
  com::Variant units(oQtyUnits);
  eng->ApplyEngUnits(units);
  oQtyUnits = units.toObject();
}

void CViewDevice::RelayExplicitMessage(std::string& sDeviceNID, std::string& MsgCode, std::string& MsgData,
                                       std::int32_t& MsgLength) {
  if (!m_ctlWorkspace || !m_bVisible) return;
  auto point = com::query<I709NodeConnectionPoint>(m_oDisplay);
  if (!point) return;
  auto node = com::query<I709Node>(m_oDisplay->get_ActiveDevice().toObject());
  if (node && node->get_UniqueNodeNum() == sDeviceNID) point->OnExplicitMessage(MsgCode, MsgData, MsgLength);
}

}  // namespace LNSPindleD5Proxy
