#pragma once
// The service window's menu and toolbar controller: the main window relays every menu and
// button click here; it keeps the Device menu and the feature buttons in step with the device
// plug-in and ends the run on Exit.
#include <array>
#include <cstdint>
#include <string>

#include "com/com.h"

class QWidget;

class I709NetworkVariable;
namespace ui {
class Node;
}
namespace LnsPlugHost {
class CPIFeatures;
}

namespace LNSPindleD5Proxy {

class CPindleStatus;
class CTreeViewActive;
class CTreeDevice;
class FMainOrbiq;

class CMenu_Toolbar : public virtual com::Object {
public:
  // Reads g_oMainForm's tree and status bar: create it while the main window loads.
  CMenu_Toolbar();
  ~CMenu_Toolbar() override;

  void Initialization(const com::Ptr<com::Object>& frmMain);
  void UpdateMenuStates(bool bCommunicating, bool bCheckSupportsDeviceRename = false);
  void MenuClickPlugin(std::int16_t Index);
  void MenuClickDevice(std::int16_t Index);
  void MenuClickPluginFeature(std::int16_t Index);
  void MenuClickView(std::int16_t Index);
  void MenuClickTools(std::int16_t Index);
  void MenuClickHelp(std::int16_t Index);
  void RunButtonFunction(std::int16_t Index);
  void RunHelpButton();
  void ExitPindle();
  void RefreshDeviceView();
  com::Variant get_ShowStatusBar();
  // Nothing calls these two; they stand ready.
  void MenuStatusText(const std::string& sMenuCaption);
  void DisableAllTS();
  void SetMenuToolMode(std::int32_t lMode, const com::Variant& unused = {});

  com::Event<std::int16_t&> PIButtonsChanged;
  com::Event<std::int32_t&> UserChangedMode;

  // The device-rename chain: no menu item or button starts it; it stands ready for a caller.
  // SetPhysicalDeviceName answers 0 done (or possible), -1 not supported, -2 failed.
  void RunDeviceRename();
  com::Ptr<I709NetworkVariable> FindDeviceNV(const std::string& sName);
  std::string GetPhysicalDeviceName();
  std::int16_t SetPhysicalDeviceName(const std::string& sNewName, bool bCheckOnly);

  // Library-internal: the tool mode (-99 after Exit).
  std::int32_t toolMode() const { return m_lToolMode; }

private:
  void BuildFeatureMenus(const com::Ptr<LnsPlugHost::CPIFeatures>& oFeatures);
  void ClearFeatureMenus();
  void ShowPluginHelp();
  QWidget* mainWindowWidget();
  std::string WorkspaceHelpFile();
  void LoadMenuPrompts();
  void m_objActiveTreeEvents_DevicePluginChanged(ui::Node*& nodX, com::Ptr<LnsPlugHost::CPIFeatures>& oFeatureList,
                                                 bool DevCommunicating);
  void m_objActiveTreeEvents_DeviceChanged(const com::Ptr<CTreeDevice>& oTreeDevice, bool bPIUploadRequired);

  // The main window holds this object: a weak reference back.
  com::Weak<FMainOrbiq> m_frmMain;
  bool m_bHaveMainForm = false;
  com::Ptr<CPindleStatus> m_oStatusBar;
  ui::Node* m_nodCurrent = nullptr;
  bool m_bShowStatusBar = false;
  std::int32_t m_lToolMode = 0;
  std::int16_t m_iFeatureCount = 0;
  std::array<std::array<std::string, 2>, 100> m_asMenuPrompts;
  com::Weak<CTreeViewActive> m_objActiveTree;
  com::Connections m_objActiveTreeEvents;
};

}  // namespace LNSPindleD5Proxy
