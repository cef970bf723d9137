#pragma once
// What the group view and the device-type view share: a list of devices in one frame of the main
// window with its count label, driven by the tree's device events, and the list's mouse, key and
// column handling. The two views differ in their frame caption and in how they take devices.
#include <cstdint>
#include <memory>
#include <string>

#include "IPindleWorkspaceView.h"
#include "com/com.h"

namespace ui {
class Frame;
class Label;
class ListView;
class ColumnHeader;
}  // namespace ui

namespace LNSPindleD5Proxy {

class CTreeDevice;
class CTreeViewActive;

class CViewDeviceList : public virtual IPindleWorkspaceView {
public:
  ~CViewDeviceList() override;

  // IPindleWorkspaceView
  void saveColWidthsToReg() override {}
  void readColWidthsFromReg() override;
  void Initialization(const com::Ptr<IPindleTree>& objTre) override;
  void ShowViewForNode(ui::Node* nodX) override;
  void RefreshView() override;
  bool get_Visible() override { return m_bVisible; }
  void put_Visible(bool bVis) override;

  // Library-internal: the device count and the node the view shows.
  std::int16_t deviceCount() const { return m_iDeviceCount; }
  ui::Node* currentNode() const { return m_nodCurrent; }

protected:
  struct Layout {
    int frameIndex;
    bool groupList;  // lvwGroup and its label, else lvwDeviceTypes and its label
    const char* defaultWidths;
    int statusColumn;   // the Status column's position (from 1)
    std::int32_t countPrefix;  // string resource of the count label's prefix
  };
  explicit CViewDeviceList(const Layout& layout);
  // The main window's frame, list and count label, bound only when it serves the entry object
  // (InOrbiq); unbound, the view keeps its flags and touches no control.
  void BindControls();

  virtual void SetFrameCaption(ui::Node* nodX) = 0;
  virtual void AfterShowing() {}
  virtual void m_objTree_DeviceAdded(const com::Ptr<CTreeDevice>& oTreeDevice) = 0;
  virtual void m_objTree_TreeRepopulating() = 0;
  void m_objTree_DeviceChanged(const com::Ptr<CTreeDevice>& oTreeDevice);
  void m_objTree_DeviceRemoved(const std::string& sDevID);

  void UpdateCountLabel();
  void StatusColumnTakesNameWidth();

  // The bound controls; null when unbound or when the main window has gone (the workspace may
  // outlive it while a caller holds the tree).
  ui::Frame* fraView();
  ui::ListView* lvw();
  ui::Label* lblCount();

  // The tree holds the workspace that holds this view: a weak reference back.
  com::Weak<CTreeViewActive> m_objTree;
  ui::Node* m_nodCurrent = nullptr;
  std::int16_t m_iDeviceCount = 0;
  std::string m_sCountPrefix;
  bool m_bVisible = false;
  bool m_bResetColWidths = false;
  Layout m_layout;

private:
  void ApplyVisibility();
  void m_lvw_MouseDown(std::int16_t Button, double x, double y);
  void m_lvw_Click();
  void m_lvw_DblClick();
  void m_lvw_ColumnClick(ui::ColumnHeader& ColumnHeader);

  ui::Frame* m_fraView = nullptr;
  ui::ListView* m_lvw = nullptr;
  ui::Label* m_lblCount = nullptr;
  std::weak_ptr<const void> m_controlsAlive;  // expires with the list's events
  float m_sngMouseX = 0;
  float m_sngMouseY = 0;
  com::Connections m_lvwEvents;
  com::Connections m_treeEvents;
};

}  // namespace LNSPindleD5Proxy
