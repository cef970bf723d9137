#include "CPindleWorkspace.h"

#include "CTreeViewActive.h"
#include "CViewDevice.h"
#include "CViewDeviceType.h"
#include "CViewError.h"
#include "CViewGroup.h"
#include "IPindleMainForm.h"
#include "IPindleTree.h"
#include "IPindleWorkspaceView.h"
#include "MCommon.h"
#include "MMain.h"
#include "lnsplughost/CPluginServer.h"
#include "ui/listview.h"

namespace LNSPindleD5Proxy {

namespace {

constexpr int kUnableToDisplay = 1401;

IPindleMainForm& mainForm() {
  auto form = g_oMainForm;
  if (!form) com::Raise(com::vbErrObjectNotSet);
  return *form;
}

}  // namespace

CPindleWorkspace::CPindleWorkspace() {
  com::Ptr<IPindleTree> tree = mainForm().get_ActiveTree();
  m_oGroupView = com::make<CViewGroup>();
  m_oGroupView->Initialization(tree);
  m_oDeviceTypeView = com::make<CViewDeviceType>();
  m_oDeviceTypeView->Initialization(tree);
  m_oDeviceView = com::make<CViewDevice>();
  m_oDeviceView->Initialization(tree);
  m_oCurrentView = m_oGroupView;
  m_oPIServer = mainForm().get_PluginServer();
}

CPindleWorkspace::~CPindleWorkspace() = default;

void CPindleWorkspace::ShowPluginWorkspace(ui::Node* nodX, std::string WorkspaceActiveXID) {
  if (!WorkspaceActiveXID.empty()) {
    auto device = com::cast<CViewDevice>(m_oDeviceView);
    auto attempt = [&] {
      if (!com::sameObject(m_oCurrentView, m_oDeviceView)) {
        if (m_oCurrentView) m_oCurrentView->put_Visible(false);
        m_oCurrentView = m_oDeviceView;
      }
      m_oDeviceView->ShowViewForNode(nodX);
      return m_oDeviceView->get_Visible();
    };
    device->put_PluginWorkspaceControl(WorkspaceActiveXID);
    if (attempt()) {
      m_bIsDirty = false;
      return;
    }
    // The fallback workspace, for devices without a workspace of their own.
    m_sWorkspaceProgID.clear();
    device->put_PluginWorkspaceControl("");
    if (attempt()) {
      m_bIsDirty = false;
      return;
    }
    m_sWorkspaceProgID = WorkspaceActiveXID;
  }

  auto view = com::make<CViewError>();
  view->Initialization(mainForm().get_ActiveTree());
  view->put_ViewMessage(LoadResStringOrRaise(kUnableToDisplay));
  // The previous view is not hidden here; the error view is shown, since the window keeps its
  // frames hidden until a view shows its own.
  m_oCurrentView = view;
  view->ShowViewForNode(nodX);
  view->put_Visible(true);
  m_bIsDirty = false;
}

void CPindleWorkspace::ShowViewForNode(ui::Node* nodX) {
  // No node or a key that names no view: nothing happens. Showing the current view again would
  // have a device view load and read its control anew, and drop the plug-in if that failed.
  if (!nodX) return;
  const std::string prefix = com::Left(nodX->get_Key(), 4);
  com::Ptr<IPindleWorkspaceView> chosen;
  if (prefix == "Dev_" || prefix == "All_")
    chosen = m_oDeviceView;
  else if (prefix == "Typ_" || prefix == "AlD_")
    chosen = m_oDeviceTypeView;
  else if (prefix == "agRt")
    chosen = m_oGroupView;
  if (!chosen) return;
  if (!com::sameObject(chosen, m_oCurrentView)) {
    if (m_oCurrentView) m_oCurrentView->put_Visible(false);
    m_oCurrentView = chosen;
  }
  m_oCurrentView->ShowViewForNode(nodX);
  if (!m_oCurrentView->get_Visible()) {
    auto server = mainForm().get_PluginServer();
    if (!server) com::Raise(com::vbErrObjectNotSet);
    server->ClearCurrentPI();
    com::Variant device, devices;
    server->SetCurrentPlugin(device, devices, true, get_IsLNSPI());
  }
  m_bIsDirty = false;
}

void CPindleWorkspace::RefreshWorkspace() {
  m_oDeviceView->RefreshView();
  m_bIsDirty = false;
}

com::Ptr<IPindleWorkspaceView> CPindleWorkspace::CurrentView() { return m_oCurrentView; }

void CPindleWorkspace::put_IsDirty(bool bNewValue) {
  m_bIsDirty = bNewValue;
  if (m_bIsDirty && m_oCurrentView) m_oCurrentView->RefreshView();
}

}  // namespace LNSPindleD5Proxy
