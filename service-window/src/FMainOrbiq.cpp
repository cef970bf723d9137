/*
 * The main plugin window. The constructor builds the menus, the device tree, the splitter, four
 * workspace frames (group list, device-type list, feature buttons, error label) and the status
 * bar, and sends clicks to the CMenu_Toolbar object. Form_Load creates the plugin server, tree,
 * status, workspace and menu objects in that order, and Form_Unload releases them and clears the
 * globals when they name this window. Form_Resize lays everything out around a minimum pane width.
 * A two-phase status timer checks on each working tick whether the device communicates and updates
 * the menus or the status text.
 */
#include "FMainOrbiq.h"

#include <algorithm>
#include <cmath>

#include "CMenu_Toolbar.h"
#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "CTreeViewActive.h"
#include "CViewDevice.h"
#include "IPindleWorkspaceView.h"
#include "MCommon.h"
#include "MMain.h"
#include "lnsplughost/CPluginServer.h"
#include "res/res.h"
#include "ui/application.h"
#include "ui/seams.h"

namespace LNSPindleD5Proxy {

namespace {

// Frame i of the array, loaded with its stored caption; its client area holds its controls.
QWidget* loadFrame(ui::ControlArray<ui::Frame>& frames, int index, std::string_view caption) {
  // An index that already exists is reused, and any other is loaded, so each frame exists before
  // the control placed in its container.
  auto& frame = frames.Exists(index) ? frames(index) : frames.Load(index);
  frame.put_Caption(caption);
  return frame.container();
}

constexpr double kMinWindow = 2400;  // twips
constexpr double kMinFrame = 2000;
constexpr double kButtonWidth = 1485;
constexpr double kButtonHeight = 375;
// Each feature button sits 520 below the previous one: its 375 height plus a 145 gap.
constexpr double kButtonStep = 520;
constexpr double kFirstButtonTop = 450;

}  // namespace

FMainOrbiq::FMainOrbiq()
    : ui::Form("FMainOrbiq"),
      mnuPlugin(*this, "300:Plugin"),
      mnuPlugins(mnuPlugin, "307:Exit"),
      mnuDevice(*this, "320:Device"),
      mnuDevPI(mnuDevice, "PI Features"),
      mnuView(*this, "360:View"),
      mnuViews(mnuView, "363:Refresh"),
      mnuTool(*this, "370:Tools"),
      mnuTools(mnuTool, "372:Engineering Units"),
      mnuHelp(*this, "152:Help"),
      mnuHelps(mnuHelp, "391:Contents and Index"),
      treActive(client()),
      imgVertSplitter(client()),
      picVertSplitter(client()),
      FraWorkspace(client(), "Group View"),
      lvwGroup(loadFrame(FraWorkspace, 0, "Group View")),
      lblGroupDeviceCount(FraWorkspace(0).container(), "1330:Total number of devices"),
      lvwDeviceTypes(loadFrame(FraWorkspace, 1, "1100:Device Type View:")),
      lblDeviceTypeCount(FraWorkspace(1).container(), "1110:number of devices"),
      fraButtons(loadFrame(FraWorkspace, 2, "Device View"), "buttons"),
      cmdDevice(fraButtons.container(), "PIButtons"),
      cmdBindings(fraButtons.container(), "&Bindings"),
      cmdHelp(fraButtons.container(), "&Help"),
      lblViewError(loadFrame(FraWorkspace, 3, "Device View Error"),
                   "1401: Unable to display information about this device. The required file "
                   "'PindleUnknown.ocx'  is unavailable."),
      staStatusBar(client()),
      ProgressBar(client()),
      tmrStatus(10000, false),
      tmrUtility(0, false),
      tmrCleanupLink(0, false) {
  put_Caption("Pindle");
  Move(0, 0, 12075, 9270);

  mnuViews(0).put_Shortcut("F5");
  mnuHelps.Load(1).put_Caption("395:What's This?");

  for (const char* key : {"groupnormal", "groupopen", "typenormal", "typeselect", "devonline", "devsoftoffline",
                          "devofflink", "devquestion"}) {
    // Every key gets the same icon resource.
    imlTreeViews.Add(0, key, res::LoadResPicture(101, res::vbResIcon));
  }
  treActive.Move(0, 0, 1185, 1635);
  treActive.put_ImageList(&imlTreeViews);
  imgVertSplitter.Move(200, -30, 90, 3240);
  imgVertSplitter.put_BorderStyle(0);
  picVertSplitter.Move(90, 570, 90, 3060);
  picVertSplitter.put_BorderStyle(0);
  picVertSplitter.put_BackColor(0x808080);
  // The picture splitter only shows where a drag would drop, so it stays hidden until a press on
  // imgVertSplitter.
  picVertSplitter.put_Visible(false);

  // The four frames fill the workspace area; the views show the one they need.
  for (int i = 0; i <= 3; ++i) {
    FraWorkspace(i).Move(1275, 0, 9000, 6000);
    FraWorkspace(i).put_Visible(false);
  }
  lblGroupDeviceCount.Move(120, 300, 6000, 255);
  lvwGroup.Move(120, 640, 8760, 5000);
  lblDeviceTypeCount.Move(120, 300, 6000, 255);
  lvwDeviceTypes.Move(120, 640, 8760, 5000);
  struct Column {
    const char* key;
    const char* caption;
  };
  for (const Column& c : {Column{"DeviceName", "1305:Device Name"}, Column{"DeviceType", "1310:Device Type"},
                          Column{"ProgramID", "1315:Program ID"}, Column{"NeuronID", "1320:Neuron ID"},
                          Column{"Status", "1325:Status"}, Column{"DSN0", "1335:DSN (A)"},
                          Column{"DSN1", "1340:DSN (B)"}}) {
    lvwGroup.AddColumn(c.key, c.caption);
    // The device-type list gets every column except DeviceType, giving it six columns with Status
    // at 4, while the group list has seven with Status at 5: the statusColumn values of the two
    // views' Layouts.
    if (std::string_view(c.key) != "DeviceType") lvwDeviceTypes.AddColumn(c.key, c.caption);
  }
  // The list views show a device by the tree's image key.
  for (ui::ListView* lvw : {&lvwGroup, &lvwDeviceTypes}) {
    lvw->put_Icons(&imlTreeViews);
    lvw->put_SmallIcons(&imlTreeViews);
  }
  fraButtons.Move(120, 240, kButtonWidth, 4000);
  cmdDevice(0).Move(0, kFirstButtonTop, kButtonWidth, kButtonHeight);
  // Element 0 of the button array is kept hidden; ArrangeFeatureButtons lays out only indexes 1
  // and up.
  cmdDevice(0).put_Visible(false);
  cmdBindings.Move(0, 970, kButtonWidth, kButtonHeight);
  cmdBindings.put_Visible(false);
  cmdBindings.put_Enabled(false);
  cmdHelp.Move(0, 1490, kButtonWidth, kButtonHeight);
  lblViewError.Move(2000, 2000, 4815, 855);
  lblViewError.put_WordWrap(true);
  lblViewError.put_Alignment(2);
  ProgressBar.put_Visible(false);

  // Every click goes to the menu object, with the clicked element's index. A click's run may
  // unload this window (Exit, or the program ended from outside while a feature's window is
  // open): the window and its menu object stay alive until the click's handler returns.
  auto relay = [this](void (CMenu_Toolbar::*op)(std::int16_t)) {
    return [this, op](std::int16_t index) {
      auto keep = com::self(this);
      // After Form_Unload has reset m_objMenuTlb, a click reaches nothing.
      if (auto menu = m_objMenuTlb) ((*menu).*op)(index);
    };
  };
  m_clicks.add(mnuPlugins.Click, relay(&CMenu_Toolbar::MenuClickPlugin));
  m_clicks.add(mnuDevPI.Click, relay(&CMenu_Toolbar::MenuClickPluginFeature));
  m_clicks.add(mnuViews.Click, relay(&CMenu_Toolbar::MenuClickView));
  m_clicks.add(mnuTools.Click, relay(&CMenu_Toolbar::MenuClickTools));
  m_clicks.add(mnuHelps.Click, relay(&CMenu_Toolbar::MenuClickHelp));
  m_clicks.add(cmdDevice.Click, [this](std::int16_t index) {
    // The button's Tag holds the feature ID.
    auto id = static_cast<std::int16_t>(com::Variant(com::Trim(cmdDevice(index).get_Tag())).toInteger());
    auto keep = com::self(this);
    if (auto menu = m_objMenuTlb) menu->RunButtonFunction(id);
  });
  m_clicks.add(cmdHelp.Click, [this] {
    auto keep = com::self(this);
    if (auto menu = m_objMenuTlb) menu->RunHelpButton();
  });
  m_clicks.add(tmrStatus.Tick, [this] { tmrStatus_Timer(); });
  m_clicks.add(imgVertSplitter.MouseDown, [this](std::int16_t, std::int16_t, double, double) { imgVertSplitter_MouseDown(); });
  m_clicks.add(imgVertSplitter.MouseMove, [this](std::int16_t, std::int16_t, double x, double) { imgVertSplitter_MouseMove(x); });
  m_clicks.add(imgVertSplitter.MouseUp, [this](std::int16_t, std::int16_t, double, double) { imgVertSplitter_MouseUp(); });
  // The hook is empty unless someone sets it; when set, it sees each window once its controls and
  // handlers exist.
  if (createdHook()) createdHook()(*this);
}

std::function<void(FMainOrbiq&)>& FMainOrbiq::createdHook() {
  // A function-local static: one hook shared by every window, created on first use.
  static std::function<void(FMainOrbiq&)> hook;
  return hook;
}

FMainOrbiq::~FMainOrbiq() = default;

void FMainOrbiq::MenuClickDevice(std::int16_t Index) {
  if (m_objMenuTlb) m_objMenuTlb->MenuClickDevice(Index);
}

// ---- IPindleMainForm ---------------------------------------------------------------------------

void FMainOrbiq::put_InWhatsThisMode(bool bVal) { m_bInWhatsThisMode = bVal; }
com::Ptr<CPindleStatus> FMainOrbiq::get_StatusBar() { return m_oStatus; }
com::Ptr<CTreeViewActive> FMainOrbiq::get_ActiveTree() { return com::cast<CTreeViewActive>(m_oTree); }
com::Ptr<CPindleWorkspace> FMainOrbiq::get_PindleWorkspace() { return m_oWorkspace; }
com::Ptr<CMenu_Toolbar> FMainOrbiq::get_MenuToolbar() { return m_objMenuTlb; }
com::Ptr<LnsPlugHost::CPluginServer> FMainOrbiq::get_PluginServer() { return m_oPIServer; }
bool FMainOrbiq::get_TimerStatus() { return m_bTimerStatus; }
void FMainOrbiq::put_TimerInterval(std::int32_t lNewValue) {
  // The value is in seconds (SetTimerInterval multiplies it by 1000), and only negative values are
  // refused.
  if (lNewValue < 0) com::Raise(ui::errInvalidPropertyValue, "Invalid property value");
  SetTimerInterval(lNewValue);
}
void FMainOrbiq::put_InOrbiq(bool bNewValue) { m_bInOrbiq = bNewValue; }
bool FMainOrbiq::get_InOrbiq() { return m_bInOrbiq; }
void FMainOrbiq::put_OrbiqPIOnly(bool bNewValue) { m_bOrbiqPIOnly = bNewValue; }
bool FMainOrbiq::get_OrbiqPIOnly() { return m_bOrbiqPIOnly; }
void FMainOrbiq::Refresh() { ui::Form::Refresh(); }
void FMainOrbiq::Resize() { Form_Resize(); }

void FMainOrbiq::ClearWorkspace() {
  lvwGroup.ClearItems();
  lvwDeviceTypes.ClearItems();
}

// ---- Load, show, activation, unload ------------------------------------------------------------

void FMainOrbiq::Form_Load() {
  // Set before put_TimerInterval below, so SetTimerInterval can pass the interval to the timer.
  m_tmrStatus = &tmrStatus;
  LoadFormResStrings(*this, false);
  m_oPIServer = com::make<LnsPlugHost::CPluginServer>();
  m_oTree = com::make<CTreeViewActive>();
  m_oStatus = com::make<CPindleStatus>();
  m_oStatus->Initialization(&staStatusBar);
  m_oWorkspace = com::make<CPindleWorkspace>();
  // The menu object reads g_oMainForm.ActiveTree while it is made: the tree comes first.
  m_objMenuTlb = com::make<CMenu_Toolbar>();
  m_objMenuTlbEvents =
      com::ScopedConnection(m_objMenuTlb->PIButtonsChanged, [this](std::int16_t& count) { m_objMenuTlb_PIButtonsChanged(count); });
  m_objMenuTlb->Initialization(com::self(this));
  // Ten seconds, under 60: a single 10000 ms phase with no long part.
  put_TimerInterval(10);

  // The start geometry: height, width and window state; the window opens centred.
  com::guard([&] {
    // Fields 2 to 4 are height 9270, width 12075 and state 0; fields 0 and 1 are not read. On a
    // 15360 by 11520 screen the window is placed at (1642.5, 1125).
    auto fields = com::Split("4000,4000,9270,12075,0", ",");
    double height = std::min(com::Variant(com::Trim(fields.at(2))).toDouble(), ui::ScreenHeight());
    double width = std::min(com::Variant(com::Trim(fields.at(3))).toDouble(), ui::ScreenWidth());
    int state = com::Variant(com::Trim(fields.at(4))).toInteger();
    Move((ui::ScreenWidth() - width) / 2, (ui::ScreenHeight() - height) / 2, width, height);
    // A minimized state is never applied, so the window never opens minimized.
    if (state != ui::vbMinimized) put_WindowState(state);
  });
  com::guard([&] { picVertSplitter.put_Left(90); });

  m_bFirstActivate = true;
  // With the constructor's geometry (tree left 0, splitter width 90), the minimum pane width is
  // 90.
  m_sngMinPaneWidth = static_cast<float>(std::max(treActive.get_Left(), imgVertSplitter.get_Width()));
  treActive.put_Visible(false);
  imgVertSplitter.put_Visible(false);
}

void FMainOrbiq::Show(int modal) {
  if (modal != ui::vbModeless) {
    ui::Form::Show(modal);
    return;
  }
  ui::Form::Show(modal);
  // Qt delivers the activation after the show returns, after the attach has started the poll:
  // its first-activation step runs now, and the activation that follows finds it done.
  if (m_bFirstActivate && !m_bOrbiqPIOnly && get_Visible()) {
    // The pending flag makes the next Form_Activate return without doing anything, since the
    // first-activation step has already run.
    m_bShownActivationPending = true;
    FirstActivation();
  }
}

// Clearing m_bFirstActivate first means later activations take the ordinary path, and the status
// timer starts out stopped.
void FMainOrbiq::FirstActivation() {
  m_bFirstActivate = false;
  m_tmrStatus = &tmrStatus;
  put_SetStatusTimer(false);
}

void FMainOrbiq::HoldTimerForLaunch(bool launching) {
  m_bLaunching = launching;
  // While a launch runs, activations and deactivations are ignored; when it ends, the next
  // activation is swallowed unless a deactivation comes first.
  m_bLaunchActivationPending = !launching;
}

// The checks run in a fixed order: PI-only, launching, after a launch, first activation, after a
// show. Only an activation that passes all of them restores the timer state saved by the last
// deactivation.
void FMainOrbiq::Form_Activate() {
  if (m_bOrbiqPIOnly) return;
  if (m_bLaunching) return;
  if (m_bLaunchActivationPending) {
    m_bLaunchActivationPending = false;
    return;
  }
  if (m_bFirstActivate) {
    FirstActivation();
    return;
  }
  if (m_bShownActivationPending) {
    m_bShownActivationPending = false;
    return;
  }
  com::guard([&] { put_SetStatusTimer(m_bSavedTimerStatus); });
}

void FMainOrbiq::Form_Deactivate() {
  if (m_bLaunching) return;
  // No activation came after the launch: this deactivation is the user's own.
  m_bLaunchActivationPending = false;
  m_bShownActivationPending = false;
  bool status = false;
  if (!com::guard([&] { status = get_TimerStatus(); })) {
    // This stored value is what a later ordinary Form_Activate passes back to put_SetStatusTimer.
    m_bSavedTimerStatus = status;
    com::guard([&] { put_SetStatusTimer(false); });
  }
}

void FMainOrbiq::Form_QueryUnload(bool&, int) {
  // An activation during shutdown therefore never runs the first-activation step.
  m_bFirstActivate = false;
  if (m_oTree) com::cast<CTreeViewActive>(m_oTree)->PrepareForShutdown();
  if (get_WindowState() == ui::vbMinimized) {
    put_WindowState(ui::vbNormal);
    // A minimized window is restored, and its events are handled before the unload goes on.
    ui::DoEvents();
  }
}

void FMainOrbiq::Form_Unload(bool&) {
  if (m_tmrStatus) {
    put_SetStatusTimer(false);
    // Clearing the pointer stops any later timer switch from touching the timer.
    m_tmrStatus = nullptr;
  }
  if (m_oWorkspace) {
    if (auto view = m_oWorkspace->CurrentView()) view->saveColWidthsToReg();
  }
  // The event connection goes before the menu object, so no PIButtonsChanged reaches this window
  // after that point.
  m_objMenuTlbEvents.reset();
  m_objMenuTlb.reset();
  m_oWorkspace.reset();
  m_oTree.reset();
  m_oPIServer.reset();
  m_oStatus.reset();
  // Listeners hear of the end only after every owned object has been released.
  OnOrbiqFormTerm.raise();
  // When the entry object that made this window is gone, nobody answered the event: the
  // process-wide references must not go on naming an ended window (a later StartApp would be
  // refused for it).
  if (g_frmMain.get() == this) {
    g_frmMain.reset();
    g_oMainForm.reset();
    put_LnsObjSvrVersion(-1.0f);
  }
}

// ---- Layout ------------------------------------------------------------------------------------

void FMainOrbiq::Form_Resize() {
  // A minimized window keeps its layout; otherwise each side is held at 2400 or more.
  if (get_WindowState() == ui::vbMinimized) return;
  if (get_Width() < kMinWindow) put_Width(kMinWindow);
  if (get_Height() < kMinWindow) put_Height(kMinWindow);
  // Only a loaded window with its objects has a layout to make.
  if (!m_objMenuTlb) return;
  staStatusBar.put_Visible(m_objMenuTlb->get_ShowStatusBar().toBool());

  const double W = std::round(get_ScaleWidth());
  double H = get_ScaleHeight();
  // H is the client height minus the status bar when the bar is shown.
  if (staStatusBar.get_Visible()) H -= staStatusBar.get_Height();

  // The pane boundary is clamped between the minimum width and W minus it: with W 12000 and a
  // minimum of 90, a left of 11950 becomes 11910.
  double P = picVertSplitter.get_Left();
  if (P < m_sngMinPaneWidth)
    P = m_sngMinPaneWidth;
  else if (P > W - m_sngMinPaneWidth)
    P = W - m_sngMinPaneWidth;

  imgVertSplitter.put_Top(0);
  imgVertSplitter.put_Left(P);
  imgVertSplitter.put_Height(H);
  treActive.put_Width(P - treActive.get_Left());
  treActive.put_Height(H - treActive.get_Top());

  for (int i = 0; i <= 3; ++i) {
    auto& frame = FraWorkspace(i);
    frame.put_Left(imgVertSplitter.get_Left());
    frame.put_Top(treActive.get_Top());
    // Each frame fills the area right of the splitter, but is never less than 2000: with W 12000,
    // a tree at 0 that is 1200 wide and a 90 splitter, it is 10710.
    frame.put_Width(std::max(kMinFrame, W - treActive.get_Width() - treActive.get_Left() - imgVertSplitter.get_Width()));
    frame.put_Height(std::max(kMinFrame, H - 2 * treActive.get_Top()));
  }
  auto& errorFrame = FraWorkspace(3);
  // The error label is centred in frame 3: in a 9000-wide frame, the 4815-wide label goes to left
  // 2092.5.
  lblViewError.put_Left(errorFrame.get_Width() / 2 - lblViewError.get_Width() / 2);
  lblViewError.put_Top(errorFrame.get_Height() / 2 - lblViewError.get_Height() / 2);

  if (m_oWorkspace) {
    // Only a device view has its own controls to size.
    if (auto device = com::query<CViewDevice>(m_oWorkspace->CurrentView())) device->SizeControls();
  }

  ArrangeFeatureButtons(0, true);

  auto& groupFrame = FraWorkspace(0);
  // Both lists take the frame width minus a left margin on each side: 9000 − 2 × 120 = 8760, the
  // width given in the constructor.
  if (groupFrame.get_Width() - 2 * lvwGroup.get_Left() > 0) {
    lvwGroup.put_Width(groupFrame.get_Width() - 2 * lvwGroup.get_Left());
    lvwDeviceTypes.put_Width(lvwGroup.get_Width());
  }
  if (groupFrame.get_Height() - lvwGroup.get_Top() - lblGroupDeviceCount.get_Top() > 0) {
    if (m_oWorkspace) {
      // With a 255-high label, the lists start at 637.5; then 6000 − 637.5 − 300 + 200 makes the
      // group list 5262.5 high.
      lvwGroup.put_Top(2.5 * lblGroupDeviceCount.get_Height());
      lvwDeviceTypes.put_Top(lvwGroup.get_Top());
      lvwGroup.put_Height(groupFrame.get_Height() - lvwGroup.get_Top() - lblGroupDeviceCount.get_Top() + 200);
    }
    lvwDeviceTypes.put_Height(lvwGroup.get_Height());
  }
}

// The first argument is not used. Feature buttons from index 1 stack down from 450 in steps of
// 520, then Bindings takes the next slot. Because Bindings stays hidden, Help moves up into that
// slot: with two features, the buttons sit at 450 and 970, and Help at 1490.
void FMainOrbiq::ArrangeFeatureButtons(std::int16_t, bool bShowHelp) {
  fraButtons.put_BorderStyle(0);
  fraButtons.put_Width(kButtonWidth);
  cmdDevice(0).put_Visible(false);
  cmdBindings.put_Visible(false);
  cmdHelp.put_Visible(false);
  double T = kFirstButtonTop;
  for (int i : cmdDevice.Indices()) {
    if (i < 1) continue;
    cmdDevice(i).Move(0, T, kButtonWidth, kButtonHeight);
    T += kButtonStep;
  }
  cmdBindings.Move(0, T, kButtonWidth, kButtonHeight);
  T += kButtonStep;
  cmdHelp.Move(0, T, kButtonWidth, kButtonHeight);
  for (int i : cmdDevice.Indices()) {
    if (i < 1) continue;
    cmdDevice(i).put_Visible(true);
    cmdDevice(i).put_Enabled(true);
  }
  cmdBindings.put_Visible(false);
  cmdBindings.put_Enabled(false);
  cmdHelp.put_Top(cmdBindings.get_Top());
  cmdHelp.put_Visible(bShowHelp);
}

void FMainOrbiq::m_objMenuTlb_PIButtonsChanged(std::int16_t& ButtonCount) { ArrangeFeatureButtons(ButtonCount, true); }

void FMainOrbiq::imgVertSplitter_MouseDown() {
  // The indicator starts exactly over the splitter at the press.
  picVertSplitter.Move(imgVertSplitter.get_Left(), imgVertSplitter.get_Top(), imgVertSplitter.get_Width(),
                       imgVertSplitter.get_Height());
  m_bSplitterMoving = true;
  picVertSplitter.put_Visible(true);
}

void FMainOrbiq::imgVertSplitter_MouseMove(double x) {
  if (!m_bSplitterMoving) return;
  // x is relative to the splitter; the drop point is clamped the same way as in Form_Resize.
  const double pos = imgVertSplitter.get_Left() + x;
  const double W = get_ScaleWidth();
  if (pos < m_sngMinPaneWidth)
    picVertSplitter.put_Left(m_sngMinPaneWidth);
  else if (pos <= W - m_sngMinPaneWidth)
    picVertSplitter.put_Left(pos);
  else
    picVertSplitter.put_Left(W - m_sngMinPaneWidth);
}

void FMainOrbiq::imgVertSplitter_MouseUp() {
  // Form_Resize reads picVertSplitter's left edge, so it must run while that edge still marks the
  // drop; the indicator is hidden only afterwards.
  Form_Resize();
  m_bSplitterMoving = false;
  picVertSplitter.put_Visible(false);
}

// ---- Status timer ------------------------------------------------------------------------------

void FMainOrbiq::SetTimerInterval(std::int32_t seconds) {
  // The timer takes at most 65535 ms: a remainder above that is cut there.
  constexpr std::int64_t kMaxInterval = 65535;
  // Under 60 seconds there is one phase: 10 gives a 10000 ms short part and no long part. From 60
  // up, a 60000 ms long part comes first and the remainder follows: 90 gives 30000, and 200 gives
  // 140000, cut to 65535.
  if (seconds < 60) {
    m_lTimerLongPart = 0;
    m_lTimerShortPart = seconds * 1000;
    m_bTimerShortPhase = true;
    m_lTimerInterval = seconds * 1000;
  } else {
    m_lTimerLongPart = 60000;
    m_lTimerShortPart = static_cast<std::int32_t>(std::min<std::int64_t>((std::int64_t{seconds} - 60) * 1000, kMaxInterval));
    m_bTimerShortPhase = false;
    m_lTimerInterval = 60000;
  }
  if (m_tmrStatus) m_tmrStatus->put_Interval(m_lTimerInterval);
}

void FMainOrbiq::put_SetStatusTimer(bool bNewValue) {
  // The window may be closed inside the event loop turned here: it lives until the switch is
  // over, and an unloaded window has no timer to switch.
  auto keep = com::self(this);
  // Pending events are handled before the switch; the window may close during them.
  ui::DoEvents();
  if (bNewValue) {
    // Starts the rule over from its first phase.
    SetTimerInterval(static_cast<std::int32_t>(std::nearbyint((m_lTimerShortPart + m_lTimerLongPart) / 1000.0)));
    if (m_tmrStatus) m_tmrStatus->put_Interval(m_lTimerInterval);
  }
  m_bTimerStatus = bNewValue;
  if (m_tmrStatus) m_tmrStatus->put_Enabled(bNewValue);
}

// One check takes the whole configured time. With 90 seconds, the 60000 ms tick only moves to the
// 30000 ms phase; the tick that ends that phase runs the check and goes back to 60000. With under
// 60 seconds, every tick checks.
void FMainOrbiq::tmrStatus_Timer() {
  bool works = true;
  if (m_bTimerShortPhase) {
    if (m_lTimerLongPart != 0) {
      m_bTimerShortPhase = false;
      if (m_tmrStatus) m_tmrStatus->put_Interval(m_lTimerLongPart);
    }
  } else {
    m_bTimerShortPhase = true;
    if (m_lTimerShortPart != 0) {
      works = false;
      if (m_tmrStatus) m_tmrStatus->put_Interval(m_lTimerShortPart);
    }
  }
  if (!works) return;

  // If the device answers, the menus are updated and, unless the window is minimized, the device
  // view is refreshed; otherwise a second status message replaces the first after one second.
  const bool reachable = IsDeviceCommunicating(get_LnsAppDevice());
  if (!m_objMenuTlb) com::Raise(com::vbErrObjectNotSet);
  m_objMenuTlb->UpdateMenuStates(reachable, false);
  if (reachable) {
    if (get_WindowState() != ui::vbMinimized) m_objMenuTlb->RefreshDeviceView();
  } else {
    if (!m_oStatus) com::Raise(com::vbErrObjectNotSet);
    m_oStatus->put_PindleStat("Refreshing device data...");
    ui::Sleep(1000);
    m_oStatus->put_PindleStat("Cannot communicate with device - please check connections");
  }
}

}  // namespace LNSPindleD5Proxy
