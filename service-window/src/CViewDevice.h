#pragma once
// The device view: hosts the device plug-in's workspace control in frame 2 of the main window,
// binds it to the device, has it read the device and refreshes it when the status poll asks.
#include <cstdint>
#include <string>

#include "IPindleWorkspaceView.h"
#include "com/com.h"

class I709DevicePluginDisplay;
namespace ui {
class ControlExtender;
class Frame;
}  // namespace ui
namespace LnsPlugHost {
class CPIFeatures;
}

namespace LNSPindleD5Proxy {

class CPindleStatus;
class CTreeViewActive;

class CViewDevice : public virtual IPindleWorkspaceView {
public:
  // Reads g_oMainForm: create it while the main window loads.
  CViewDevice();
  ~CViewDevice() override;

  void SizeControls();
  // Empty selects the fallback workspace.
  void put_PluginWorkspaceControl(const std::string& sCOMProgID);

  // IPindleWorkspaceView
  void saveColWidthsToReg() override {}
  void readColWidthsFromReg() override {}
  void Initialization(const com::Ptr<IPindleTree>& objTre) override;
  void ShowViewForNode(ui::Node* nodX) override;
  void RefreshView() override;
  bool get_Visible() override { return m_bVisible; }
  void put_Visible(bool bNewValue) override;

  // Stands ready for an outside source of explicit messages.
  void RelayExplicitMessage(std::string& sDeviceNID, std::string& MsgCode, std::string& MsgData, std::int32_t& MsgLength);

  // Library-internal: the hosted control (Nothing when none) and the ProgID it was made from.
  com::Ptr<ui::ControlExtender> workspaceControl() const { return m_ctlWorkspace; }
  const std::string& loadProgID() const { return m_sLoadProgID; }

  static constexpr const char* kFallbackWorkspace = "CEAPindleUnknownWS.Workspace";
  static constexpr const char* kControlName = "ctlWorkspace";

private:
  bool LoadWorkspaceControl();
  bool UploadWorkspace();
  void ApplyVisibility();
  void RemoveWorkspaceControl();
  void m_objActiveTree_DevicePluginChanged(ui::Node* nodX, const com::Ptr<LnsPlugHost::CPIFeatures>& oFeatureList);
  void m_objActiveTree_PluginEngUnitsChanged(com::Ptr<com::Object>& oQtyUnits);

  bool m_bVisible = false;
  ui::Frame* m_fraDevice = nullptr;
  com::Ptr<ui::ControlExtender> m_ctlWorkspace;
  ui::Frame* m_fraButtons = nullptr;
  com::Ptr<CPindleStatus> m_oStatusBar;
  ui::Node* m_nodCurrent = nullptr;
  com::Ptr<I709DevicePluginDisplay> m_oDisplay;
  std::string m_sRequestedProgID;
  std::string m_sLoadProgID;
  std::int32_t m_lFrameIndex = 2;
  com::Connections m_objActiveTree;
};

}  // namespace LNSPindleD5Proxy
