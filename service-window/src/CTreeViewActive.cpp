/*
 * Keeps the main window's tree control, the plug-in server and the attached device in step.
 * Initialization binds the tree and reads the status bar, workspace and server from g_oMainForm,
 * and setPluginServer routes the server's workspace, upload and download events back here.
 * AttachCurrentDevice builds a CPelNetNode, hands it to the server and falls back to the error
 * view when no workspace arrives. PopulateTree and PrepareForShutdown release the plug-ins and go
 * through ClearWorkspace, which raises DevicePluginChanged as a clear.
 */
#include "CTreeViewActive.h"

#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "IPindleMainForm.h"
#include "MCommon.h"
#include "MMain.h"
#include "lnsnetlink/CPelNetNode.h"
#include "lnsplughost/CPluginServer.h"
#include "ui/application.h"
#include "ui/listview.h"
#include "ui/seams.h"

namespace LNSPindleD5Proxy {

namespace {

constexpr const char* kUploadTitle = "Pindle Plug-in Upload Error";
constexpr const char* kUploadText =
    "Pindle encountered an unknown error attempting to perform an upload for the device plug-in. The upload was "
    "not successful.";
constexpr const char* kDownloadTitle = "Pindle Plug-in Download Error";
constexpr const char* kDownloadText =
    "Pindle encountered an unknown error attempting to perform a download for the device plug-in. The download was "
    "not successful.";

// Raises object-not-set when no main form is registered, so the methods below can use it without
// their own check.
IPindleMainForm& mainForm() {
  auto form = g_oMainForm;
  if (!form) com::Raise(com::vbErrObjectNotSet);
  return *form;
}

}  // namespace

void RelayPluginRequest(const com::Ptr<LnsNetLink::CPelNetNode>& node, bool bUpload) {
  bool done = false;
  // A null node raises inside the guard, so it ends in the same message box as a failed transfer.
  auto failed = com::guard([&] {
    if (!node) com::Raise(com::vbErrObjectNotSet);
    done = bUpload ? node->UploadFromDevice() : node->DownloadToDevice();
  });
  // Only a guarded call that answered True skips the box; a raised error or a False answer shows
  // the upload or download message that matches bUpload.
  if (!failed && done) return;
  if (bUpload)
    ui::MsgBox(kUploadText, ui::vbOKOnly, kUploadTitle);
  else
    ui::MsgBox(kDownloadText, ui::vbOKOnly, kDownloadTitle);
}

CTreeViewActive::CTreeViewActive() = default;
CTreeViewActive::~CTreeViewActive() = default;

void CTreeViewActive::SelectNodeInTree(const std::string& sDeviceID) {
  // Everything is trapped, a missing tree included: the list views that call this get the one
  // box, never an error of their own.
  ui::Node* found = nullptr;
  auto failed = com::guard([&] {
    auto* tre = boundTree();
    if (!tre) com::Raise(com::vbErrObjectNotSet);
    // Root selects the first item by index and leaves found null, so the click handler is not
    // called and m_nodCurrent keeps its old value.
    if (sDeviceID == "Root") {
      tre->Item(1).put_Selected(true);
      return;
    }
    m_nodCurrent = nullptr;
    found = &tre->Item("Dev_" + sDeviceID);
    found->put_Selected(true);
  });
  if (failed) {
    ui::MsgBox("Unable to locate this device in the tree.", ui::vbOKOnly);
    return;
  }
  // The found node becomes current through the click handler, as a user's click would make it.
  if (found) m_tre_NodeClick(*found);
}

void CTreeViewActive::PrepareForShutdown() {
  if (m_oPIServer) m_oPIServer->ReleaseAllPlugins();
  ClearWorkspace();
  // SetToolMode accepts only 0 to 2, so nothing moves the tree out of this state, and PopulateTree
  // returns null at its first line from now on.
  m_lToolMode = kShutDown;
  if (auto* tre = boundTree()) {
    m_nodCurrent = nullptr;
    tre->Clear();
    mainForm().Refresh();
  }
}

ui::Node* CTreeViewActive::get_CurrentNode() {
  boundTree();
  return m_nodCurrent;
}

void CTreeViewActive::UpdateWorkspaceUnits(com::Ptr<com::Object>& oQtyUnits) { PluginEngUnitsChanged.raise(oQtyUnits); }

void CTreeViewActive::ClearWorkspace() {
  if (m_oPIServer) m_oPIServer->ClearCurrentPI();
  ui::Node* node = nullptr;
  com::Ptr<LnsPlugHost::CPIFeatures> features;
  // Both references null mark a clear, the case in which the device view discards its hosted
  // control.
  DevicePluginChanged.raise(node, features, false);
  if (auto form = g_oMainForm) form->ClearWorkspace();
}

void CTreeViewActive::Initialization(ui::TreeView* tre) {
  m_treEvents.reset();
  m_treAlive.reset();
  m_tre = tre;
  if (m_tre) {
    // The handler owns the token: the tree's end drops the handler and so expires m_treAlive.
    auto alive = std::make_shared<const int>(0);
    m_treAlive = alive;
    m_treEvents = com::ScopedConnection(m_tre->NodeClick, [this, alive](ui::Node& node) { m_tre_NodeClick(node); });
  }
  auto& form = mainForm();
  m_oStatus = form.get_StatusBar();
  m_oWorkspace = form.get_PindleWorkspace();
  setPluginServer(form.get_PluginServer());
}

void CTreeViewActive::SetToolMode(std::int32_t lMode) {
  // Values outside 0 to 2, such as -1 or 3, are ignored and the previous mode stays.
  if (lMode >= 0 && lMode <= 2) m_lToolMode = lMode;
}

void CTreeViewActive::RemoveNode(const std::string&) {}

void CTreeViewActive::FindNode(const std::string&) {}

std::string CTreeViewActive::GetNodeIcon(const std::string&) { return {}; }

ui::Node* CTreeViewActive::PopulateTree() {
  if (m_lToolMode == kShutDown) return nullptr;
  auto* tre = boundTree();
  // A missing server or tree raises before anything is released or cleared.
  if (!m_oPIServer || !tre) com::Raise(com::vbErrObjectNotSet);
  m_oPIServer->ReleaseAllPlugins();
  ClearWorkspace();
  m_nodCurrent = nullptr;
  tre->Clear();
  mainForm().Refresh();
  auto& root = tre->Add(nullptr, ui::tvwLast, "agRt", LoadResStringOrRaise(500), GetNodeIcon("agRt"));
  com::guard([&] { root.put_Selected(true); });
  // The tree control keeps one image a node and its nodes in the order they were added: the
  // selected image "typeselect" and the sorted mark have no place there.
  auto& all = tre->Add(&root, ui::tvwChild, "AlD_", LoadResStringOrRaise(502), "typenormal");
  all.EnsureVisible();
  bool remote = m_lToolMode == 2;
  TreeRepopulating.raise(remote);
  // A listener of the event may have ended the tree.
  if (auto* after = boundTree())
    if (auto* rootNode = after->FindNode("agRt")) m_tre_NodeClick(*rootNode);
  mainForm().Refresh();
  ui::SetScreenMousePointer(13);
  return nullptr;
}

com::Variant CTreeViewActive::ShowWorkspace(ui::Node* nodX) {
  // Only device nodes, whose keys begin with Dev_, post the status text; other nodes and null go
  // straight to the workspace.
  if (nodX && com::Left(nodX->get_Key(), 4) == "Dev_") {
    if (!m_oStatus) com::Raise(com::vbErrObjectNotSet);
    m_oStatus->put_PindleStat("Getting device data...");
  }
  mainForm().Refresh();
  if (!m_oWorkspace) com::Raise(com::vbErrObjectNotSet);
  m_oWorkspace->ShowViewForNode(nodX);
  mainForm().Refresh();
  return {};
}

bool CTreeViewActive::AttachCurrentDevice() {
  // Errors of the node's creation and InitDevice go to the caller, with nothing stored.
  auto node = com::make<LnsNetLink::CPelNetNode>();
  auto device = get_LnsAppDevice();
  auto system = get_LnsSystem();
  float version = get_LnsObjSvrVersion();
  bool fileType2 = get_SupportsFileType2Config();
  auto referenced = get_CPsRefNVsCol();
  node->InitDevice(device, system, version, fileType2, referenced);
  // Before SetCurrentPlugin: the workspace control binds CurrentNetNode while it runs.
  putref_CurrentNetNode(node);
  m_oCurrentPIDev.reset();
  m_oCurrentPIDev = node;

  bool attached = false;
  // Reset before SetCurrentPlugin, so that only a WorkspaceAvailable raised during this attach
  // counts.
  m_bWorkspaceShown = false;
  {
    auto devices = com::make<com::Collection>();
    // The server is read again from the form; if that fails, the one already bound stays.
    com::guard([&] { setPluginServer(mainForm().get_PluginServer()); });
    com::guard([&] {
      if (!m_oPIServer) com::Raise(com::vbErrObjectNotSet);
      com::Variant vDevice{com::Ptr<I709Node>(node)};
      com::Variant vDevices{com::Ptr<com::Object>(devices)};
      attached = m_oPIServer->SetCurrentPlugin(vDevice, vDevices, true, get_IsLNSPI());
    });
  }
  if (!m_bWorkspaceShown) {
    // No device plug-in named a workspace: the error view, never an empty window. Failures
    // are ignored, as those of the workspace inside SetCurrentPlugin are.
    com::guard([&] {
      if (auto workspace = mainForm().get_PindleWorkspace()) workspace->ShowPluginWorkspace(get_CurrentNode(), {});
    });
  }
  // Unlike the guarded calls above, a missing server here raises to the caller, after the error
  // view was tried.
  if (!m_oPIServer) com::Raise(com::vbErrObjectNotSet);
  ui::Node* nodX = nullptr;
  auto features = m_oPIServer->get_Features();
  // A null node with the server's feature list: the device view keeps its control unless that list
  // is empty.
  DevicePluginChanged.raise(nodX, features, false);
  return attached;
}

void CTreeViewActive::RefreshTree() {
  auto* tre = boundTree();
  if (!tre) com::Raise(com::vbErrObjectNotSet);
  tre->Refresh();
  tre->Refresh();
}

void CTreeViewActive::setPluginServer(const com::Ptr<LnsPlugHost::CPluginServer>& server) {
  // The same server keeps its connections, so its events are not handled twice.
  if (com::sameObject(server, m_oPIServer)) return;
  m_oPIServerEvents.clear();
  m_oPIServer = server;
  if (!m_oPIServer) return;
  m_oPIServerEvents.add(m_oPIServer->WorkspaceAvailable,
                        [this](const std::string& id) { m_oPIServer_WorkspaceAvailable(id); });
  m_oPIServerEvents.add(m_oPIServer->RequestUpload, [this] { m_oPIServer_RequestUpload(); });
  m_oPIServerEvents.add(m_oPIServer->RequestDownload, [this] { m_oPIServer_RequestDownload(); });
}

void CTreeViewActive::m_oPIServer_WorkspaceAvailable(std::string WorkspaceActiveXID) {
  // Set first, so AttachCurrentDevice skips its error view even if showing this workspace raises.
  m_bWorkspaceShown = true;
  auto& form = mainForm();
  form.Refresh();
  m_oWorkspace = form.get_PindleWorkspace();
  if (!m_oWorkspace) com::Raise(com::vbErrObjectNotSet);
  m_oWorkspace->ShowPluginWorkspace(get_CurrentNode(), WorkspaceActiveXID);
  form.Refresh();
}

void CTreeViewActive::m_oPIServer_RequestUpload() { RelayPluginRequest(m_oCurrentPIDev, true); }

void CTreeViewActive::m_oPIServer_RequestDownload() { RelayPluginRequest(m_oCurrentPIDev, false); }

// Stores a pointer to a node of the tree control; boundTree clears it once that tree is gone.
void CTreeViewActive::m_tre_NodeClick(ui::Node& node) { m_nodCurrent = &node; }

ui::TreeView* CTreeViewActive::boundTree() {
  if (m_tre && m_treAlive.expired()) {
    // The tree, its current node and its click connection are forgotten together, so later calls
    // return null until Initialization binds a tree again.
    m_tre = nullptr;
    m_nodCurrent = nullptr;
    m_treEvents.reset();
  }
  return m_tre;
}

}  // namespace LNSPindleD5Proxy
