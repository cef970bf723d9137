#pragma once
// The service window's one top-level window. IOrbiqServer.StartApp creates it, sets InOrbiq
// and loads it hidden; COrbiqView.OpenPindleDisplay captions and shows it. While it loads it
// creates the plug-in server, the tree, status, workspace and menu objects; it lays out its
// frames on every size change, relays every click to CMenu_Toolbar and carries the status
// timer with its interval rule and reachability poll.
#include <cstdint>
#include <functional>
#include <memory>

#include "IPindleMainForm.h"
#include "IPindleTree.h"
#include "com/com.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"
#include "ui/listview.h"
#include "ui/menu.h"
#include "ui/statusbar.h"
#include "ui/timer.h"

namespace LNSPindleD5Proxy {

class FMainOrbiq : public ui::Form, public virtual IPindleMainForm {
public:
  FMainOrbiq();
  ~FMainOrbiq() override;

  // Shows the window; the first activation's step runs here, inside the show, so that the
  // window system's later activation finds it done. It hides ui::Form::Show, which is not
  // virtual: the window is shown through this class (COrbiqView, its one caller, does so); a
  // show through a ui::Form reference would leave the step to that later activation.
  void Show(int modal = ui::vbModeless);

  // IPindleMainForm
  void put_InWhatsThisMode(bool bVal) override;
  bool inWhatsThisMode() const { return m_bInWhatsThisMode; }
  com::Ptr<CPindleStatus> get_StatusBar() override;
  com::Ptr<CTreeViewActive> get_ActiveTree() override;
  com::Ptr<CPindleWorkspace> get_PindleWorkspace() override;
  com::Ptr<CMenu_Toolbar> get_MenuToolbar() override;
  com::Ptr<LnsPlugHost::CPluginServer> get_PluginServer() override;
  void put_SetStatusTimer(bool bNewValue) override;
  bool get_TimerStatus() override;
  void put_TimerInterval(std::int32_t lNewValue) override;
  void put_InOrbiq(bool bNewValue) override;
  bool get_InOrbiq() override;
  void put_OrbiqPIOnly(bool bNewValue) override;
  bool get_OrbiqPIOnly() override;
  void Refresh() override;
  void Resize() override;
  void ClearWorkspace() override;

  // Events, in this order.
  com::Event<> LostOrbiqServer;
  com::Event<> OnOrbiqFormTerm;

  // While a feature runs, and for the activation that follows it, the window's activation
  // changes leave the status timer alone: the launch restores it.
  void HoldTimerForLaunch(bool launching);

  // Lays the feature buttons out below each other, the help button below the last one.
  void ArrangeFeatureButtons(std::int16_t ButtonCount, bool bShowHelp);

  // The splitter's handlers (x in twips from the handle's left); the handle is hidden from load
  // on, so nothing starts a drag.
  void imgVertSplitter_MouseDown();
  void imgVertSplitter_MouseMove(double x);
  void imgVertSplitter_MouseUp();

  // Controls, in the window's control order (the order LoadFormResStrings walks them).
  ui::Menu mnuPlugin;
  ui::MenuArray mnuPlugins;
  ui::Menu mnuDevice;
  ui::MenuArray mnuDevPI;
  ui::Menu mnuView;
  ui::MenuArray mnuViews;
  ui::Menu mnuTool;
  ui::MenuArray mnuTools;
  ui::Menu mnuHelp;
  ui::MenuArray mnuHelps;
  ui::ImageList imlTreeViews;
  ui::TreeView treActive;
  ui::PictureBox imgVertSplitter;
  ui::PictureBox picVertSplitter;
  ui::ControlArray<ui::Frame> FraWorkspace;
  ui::ListView lvwGroup;
  ui::Label lblGroupDeviceCount;
  ui::ListView lvwDeviceTypes;
  ui::Label lblDeviceTypeCount;
  ui::Frame fraButtons;
  ui::ControlArray<ui::CommandButton> cmdDevice;
  ui::CommandButton cmdBindings;
  ui::CommandButton cmdHelp;
  ui::Label lblViewError;
  ui::StatusBar staStatusBar;
  ui::ProgressBar ProgressBar;
  ui::Timer tmrStatus;
  ui::Timer tmrUtility;
  ui::Timer tmrCleanupLink;

  // Library-internal, for the tests: runs at the end of every new main window's construction,
  // before its load (a test changes a stored caption there).
  static std::function<void(FMainOrbiq&)>& createdHook();

protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Deactivate() override;
  void Form_Resize() override;
  void Form_QueryUnload(bool& cancel, int unloadMode) override;
  void Form_Unload(bool& cancel) override;

private:
  void SetTimerInterval(std::int32_t seconds);
  void tmrStatus_Timer();
  void FirstActivation();
  void m_objMenuTlb_PIButtonsChanged(std::int16_t& ButtonCount);
  void MenuClickDevice(std::int16_t Index);

  com::Ptr<LnsPlugHost::CPluginServer> m_oPIServer;
  com::Ptr<IPindleTree> m_oTree;
  com::Ptr<CPindleStatus> m_oStatus;
  com::Ptr<CPindleWorkspace> m_oWorkspace;
  com::Ptr<CMenu_Toolbar> m_objMenuTlb;
  com::ScopedConnection m_objMenuTlbEvents;
  ui::Timer* m_tmrStatus = nullptr;
  float m_sngMinPaneWidth = 0;
  bool m_bSplitterMoving = false;
  bool m_bFirstActivate = false;
  // The window system's activation that follows a show which already ran the first
  // activation's step: it must change nothing.
  bool m_bShownActivationPending = false;
  bool m_bSavedTimerStatus = false;
  bool m_bLaunching = false;
  bool m_bLaunchActivationPending = false;
  bool m_bTimerStatus = false;
  std::int32_t m_lTimerInterval = 0;
  std::int32_t m_lTimerLongPart = 0;
  std::int32_t m_lTimerShortPart = 0;
  bool m_bTimerShortPhase = false;
  bool m_bInWhatsThisMode = false;
  bool m_bInOrbiq = false;
  bool m_bOrbiqPIOnly = false;
  com::Connections m_clicks;
};

}  // namespace LNSPindleD5Proxy
