#pragma once
// The main window's active tree: attaches the device of the run to the plug-in server, hears
// the server's workspace, upload and download events, and carries a device tree that nothing
// fills in this system.
#include <cstdint>
#include <memory>
#include <string>

#include "IPindleTree.h"
#include "com/com.h"

namespace LnsPlugHost {
class CPluginServer;
class CPIFeatures;
}  // namespace LnsPlugHost
namespace LnsNetLink {
class CPelNetNode;
}

namespace LNSPindleD5Proxy {

class CPindleStatus;
class CPindleWorkspace;
class CTreeDevice;

// A hosted control's upload (or download) request on the node: one box when the node has none,
// fails or answers False.
void RelayPluginRequest(const com::Ptr<LnsNetLink::CPelNetNode>& node, bool bUpload);

class CTreeViewActive : public virtual IPindleTree {
public:
  // Modes of SetToolMode; -99 only after PrepareForShutdown.
  static constexpr std::int32_t kShutDown = -99;

  CTreeViewActive();
  ~CTreeViewActive() override;

  void SelectNodeInTree(const std::string& sDeviceID);
  void PrepareForShutdown();
  ui::Node* get_CurrentNode() override;
  void UpdateWorkspaceUnits(com::Ptr<com::Object>& oQtyUnits);
  void ClearWorkspace();

  // IPindleTree
  void Initialization(ui::TreeView* tre) override;
  // Virtual for the tool mode's tests, which record the calls.
  virtual void SetToolMode(std::int32_t lMode);
  void RemoveNode(const std::string& sNodeKey) override;
  void FindNode(const std::string& sCriteria) override;
  std::string GetNodeIcon(const std::string& sNodeKey) override;
  ui::Node* PopulateTree() override;
  com::Variant ShowWorkspace(ui::Node* nodX) override;

  // Attaches the device that StartApp kept: True when the plug-in server found its plug-in.
  bool AttachCurrentDevice();
  void RefreshTree();

  // Library-internal: the tool mode and the attached node.
  std::int32_t toolMode() const { return m_lToolMode; }
  com::Ptr<LnsNetLink::CPelNetNode> currentDevice() const { return m_oCurrentPIDev; }

  com::Event<bool&> TreeRepopulating;
  com::Event<const com::Ptr<CTreeDevice>&, bool> DeviceAdded;
  com::Event<const std::string&> DeviceRemoved;
  com::Event<const com::Ptr<CTreeDevice>&, bool> DeviceChanged;
  com::Event<com::Ptr<com::Object>&> PluginEngUnitsChanged;
  com::Event<ui::Node*&, com::Ptr<LnsPlugHost::CPIFeatures>&, bool> DevicePluginChanged;

private:
  void setPluginServer(const com::Ptr<LnsPlugHost::CPluginServer>& server);
  void m_oPIServer_WorkspaceAvailable(std::string WorkspaceActiveXID);
  void m_oPIServer_RequestUpload();
  void m_oPIServer_RequestDownload();
  void m_tre_NodeClick(ui::Node& node);
  // The bound tree control while it still exists; a tree that has gone (its window unloaded)
  // is forgotten together with the current node, which was one of its nodes.
  ui::TreeView* boundTree();

  ui::Node* m_nodCurrent = nullptr;
  com::Ptr<CPindleStatus> m_oStatus;
  com::Ptr<CPindleWorkspace> m_oWorkspace;
  std::int32_t m_lToolMode = -1;
  com::Ptr<LnsNetLink::CPelNetNode> m_oCurrentPIDev;
  com::Ptr<LnsPlugHost::CPluginServer> m_oPIServer;
  com::Connections m_oPIServerEvents;
  bool m_bWorkspaceShown = false;  // a WorkspaceAvailable came during the attach
  ui::TreeView* m_tre = nullptr;
  com::ScopedConnection m_treEvents;
  // Expires when the tree's NodeClick event ends, that is when the tree control is destroyed.
  std::weak_ptr<const void> m_treAlive;
};

}  // namespace LNSPindleD5Proxy
