#pragma once
// The main window's workspace: owns the views, chooses the current one and shows the error
// view when no workspace control can be shown for the device.
#include <string>

#include "com/com.h"

namespace ui {
class Node;
}
namespace LnsPlugHost {
class CPluginServer;
}

namespace LNSPindleD5Proxy {

class IPindleWorkspaceView;

class CPindleWorkspace : public virtual com::Object {
public:
  // Reads g_oMainForm's active tree and plug-in server: create it while the main window loads.
  CPindleWorkspace();
  ~CPindleWorkspace() override;

  void ShowPluginWorkspace(ui::Node* nodX, std::string WorkspaceActiveXID);
  // The view for a tree node by its key's prefix; nothing in the service window calls it yet.
  void ShowViewForNode(ui::Node* nodX);
  void RefreshWorkspace();
  com::Ptr<IPindleWorkspaceView> CurrentView();
  void put_IsDirty(bool bNewValue);
  bool get_IsDirty() const { return m_bIsDirty; }

  // Library-internal: the ProgID of the last failed load.
  const std::string& workspaceProgID() const { return m_sWorkspaceProgID; }

private:
  com::Ptr<IPindleWorkspaceView> m_oCurrentView;
  com::Ptr<LnsPlugHost::CPluginServer> m_oPIServer;
  std::string m_sWorkspaceProgID;
  com::Ptr<IPindleWorkspaceView> m_oGroupView;
  com::Ptr<IPindleWorkspaceView> m_oDeviceTypeView;
  com::Ptr<IPindleWorkspaceView> m_oDeviceView;
  bool m_bIsDirty = false;
};

}  // namespace LNSPindleD5Proxy
