#include "CMenu_Toolbar.h"

#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "CTreeViewActive.h"
#include "FMainOrbiq.h"
#include "MCommon.h"
#include "MMain.h"
#include "lnsplughost/CPIFeatures.h"

namespace LNSPindleD5Proxy {

namespace {
constexpr std::int32_t kToolModeExit = -99;

IPindleMainForm& mainForm() {
  if (!g_oMainForm) com::Raise(com::vbErrObjectNotSet);
  return *g_oMainForm;
}
}  // namespace

CMenu_Toolbar::CMenu_Toolbar() {
  auto tree = mainForm().get_ActiveTree();
  m_objActiveTree = tree;
  if (tree) {
    m_objActiveTreeEvents.add(tree->DevicePluginChanged,
                              [this](ui::Node*& nodX, com::Ptr<LnsPlugHost::CPIFeatures>& oFeatureList, bool communicating) {
                                m_objActiveTreeEvents_DevicePluginChanged(nodX, oFeatureList, communicating);
                              });
    m_objActiveTreeEvents.add(tree->DeviceChanged, [this](const com::Ptr<CTreeDevice>& device, bool uploadRequired) {
      m_objActiveTreeEvents_DeviceChanged(device, uploadRequired);
    });
  }
  m_iFeatureCount = 0;
}

CMenu_Toolbar::~CMenu_Toolbar() = default;

void CMenu_Toolbar::Initialization(const com::Ptr<com::Object>& frmMain) {
  if (auto form = com::query<FMainOrbiq>(frmMain)) {
    m_frmMain = form;
    m_bHaveMainForm = true;
  }
  m_bShowStatusBar = true;
  m_oStatusBar = mainForm().get_StatusBar();
}

void CMenu_Toolbar::UpdateMenuStates(bool, bool) {
  // The menus do not depend on reachability: only the two items shown at load go.
  if (!m_bHaveMainForm) return;
  auto form = m_frmMain.lock();
  if (!form) return;
  form->mnuDevPI(0).put_Visible(false);
  form->mnuHelps(1).put_Visible(false);
}

void CMenu_Toolbar::MenuClickPlugin(std::int16_t Index) {
  if (Index != 0) return;
  // Exit: the main window's unload ends the run.
  m_lToolMode = kToolModeExit;
  std::int32_t mode = kToolModeExit;
  UserChangedMode.raise(mode);
  auto form = com::cast<ui::Form>(g_oMainForm);
  if (!form) com::Raise(com::vbErrObjectNotSet);
  form->Unload();
}

void CMenu_Toolbar::MenuClickDevice(std::int16_t) {}

void CMenu_Toolbar::MenuClickPluginFeature(std::int16_t) {}

void CMenu_Toolbar::MenuClickView(std::int16_t Index) {
  if (Index != 0) return;
  auto workspace = mainForm().get_PindleWorkspace();
  if (!workspace) com::Raise(com::vbErrObjectNotSet);
  workspace->RefreshWorkspace();
}

void CMenu_Toolbar::MenuClickTools(std::int16_t) {}

void CMenu_Toolbar::MenuClickHelp(std::int16_t Index) {
  if (Index == 0) RunHelpButton();
}

void CMenu_Toolbar::RunButtonFunction(std::int16_t Index) { MenuClickPluginFeature(Index); }

void CMenu_Toolbar::RunHelpButton() {}

void CMenu_Toolbar::ExitPindle() { MenuClickPlugin(0); }

void CMenu_Toolbar::RefreshDeviceView() { MenuClickView(0); }

com::Variant CMenu_Toolbar::get_ShowStatusBar() { return com::Variant(m_bShowStatusBar); }

void CMenu_Toolbar::ClearFeatureMenus() {
  if (!g_oMainForm) return;
  if (m_bHaveMainForm) {
    if (auto form = m_frmMain.lock()) {
      for (int i : form->mnuDevPI.Indices())
        if (i != 0) com::guard([&] { form->mnuDevPI.Unload(i); });
      com::guard([&] { form->mnuDevPI(0).put_Visible(false); });
      for (int i : form->cmdDevice.Indices())
        if (i != 0) com::guard([&] { form->cmdDevice.Unload(i); });
    }
  }
  std::int16_t none = 0;
  PIButtonsChanged.raise(none);
}

void CMenu_Toolbar::m_objActiveTreeEvents_DevicePluginChanged(ui::Node*& nodX,
                                                                com::Ptr<LnsPlugHost::CPIFeatures>& oFeatureList, bool) {
  if (!oFeatureList) {
    ClearFeatureMenus();
    return;
  }
  m_nodCurrent = nodX;
  // The feature items and buttons are built with the feature launch; here the menus only
  // follow the plug-in change.
  UpdateMenuStates(IsDeviceCommunicating(get_LnsAppDevice()), false);
}

void CMenu_Toolbar::m_objActiveTreeEvents_DeviceChanged(const com::Ptr<CTreeDevice>&, bool) {
  if (auto tree = m_objActiveTree.lock()) m_nodCurrent = tree->get_CurrentNode();
}

}  // namespace LNSPindleD5Proxy
