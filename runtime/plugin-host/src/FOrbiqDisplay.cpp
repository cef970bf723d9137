/*
 * Runs a plugin feature in a screen-covering window whose feature menu lets the user switch
 * features, and reports to the server when the user is done. The server sets the caption and
 * devices first, may load a hidden workspace control, and then calls FeatureInit; SwitchFeature
 * later replaces the hosted control when the server answers a ChangeFeature request. m_bLoading is
 * set while a control is being hosted and cleared by the first tick of m_LoadingTimer. Together
 * with m_bStarted it gates CheckEnd, which the visibility timer and every resize run to raise
 * OrbiqPIEnded once the window is hidden. A close by the user or the system also raises it on
 * unload.
 */
#include "lnsplughost/FOrbiqDisplay.h"

#include "WindowSupport.h"
#include "res/res.h"
#include "ui/application.h"
#include "ui/guard.h"
#include "ui/windowlist.h"

namespace LnsPlugHost {

// Each tick of the wrapped timer is forwarded as this object's Timer event for as long as m_tick
// stays connected.
HostTimer::HostTimer() {
  m_tick = com::ScopedConnection(m_timer.Tick, [this] { Timer.raise(); });
}
HostTimer::~HostTimer() = default;
void HostTimer::put_Interval(std::int32_t milliseconds) { m_timer.put_Interval(milliseconds); }
void HostTimer::put_Enabled(bool enabled) { m_timer.put_Enabled(enabled); }
bool HostTimer::get_Enabled() { return m_timer.get_Enabled(); }

namespace {
// The window's icon in the resources.
constexpr int kWindowIcon = 101;
}  // namespace

// As designed the window is maximized; its load sets it to normal before it can ever be seen,
// so it starts normal here (a maximized form could not be placed in Form_Load).
FOrbiqDisplay::FOrbiqDisplay() : ui::Form("FOrbiqDisplay") {
  put_Caption("Pindle - ");
  put_MinButton(false);
  put_MaxButton(false);
  put_WhatsThisButton(true);
  put_ShowInTaskbar(true);
  putref_Icon(res::LoadResPicture(kWindowIcon, res::vbResIcon));
  mnuActions.Load(itemDownload).put_Caption("&Download");
  mnuActions.Load(itemSave).put_Caption("&Save...");
  mnuActions.Load(itemCompare).put_Caption("&Compare...");
  mnuActions.Load(itemSeparator).put_Caption("-");
  // The items from Upload to Compare start hidden; BuildDisplayMenus shows those the display
  // supports.
  for (int i = itemUpload; i <= itemCompare; ++i) mnuActions(i).put_Visible(false);
  // The workspace frame sits 10000 to the left, out of view, and the workspace control is hosted
  // inside it.
  fraHiddenWS.Move(-10000, 150, 1995, 1305);
  put_BorderStyle(ui::vbFixedSingle);
  m_events.add(mnuActions.Click, [this](std::int16_t index) { mnuActions_Click(index); });
  m_events.add(mnuExit.Click, [this] { Hide(); });
  m_events.add(mnuFeature.Click, [this](std::int16_t index) { mnuFeature_Click(index); });
  m_events.add(tmrCheckVisibility.Tick, [this] { tmrCheckVisibility_Timer(); });
  m_events.add(m_LoadingTimer.Tick, [this] { m_LoadingTimer_Timer(); });
}

FOrbiqDisplay::~FOrbiqDisplay() {
  m_events.clear();
  m_ctlEvents.reset();
}

void FOrbiqDisplay::Form_Load() {
  // Starts cleared; only FeatureInit and SwitchFeature set it.
  m_bLoading = false;
  // The frame lies just beyond the screen's edges.
  Move(-30, -30, ui::ScreenWidth() + 60, ui::ScreenHeight() + 60);
  put_WindowState(ui::vbNormal);
  // The visibility check runs from now on, but it reports nothing until FeatureInit has set
  // m_bStarted.
  tmrCheckVisibility.put_Enabled(true);
}

com::Ptr<IHostTimer> FOrbiqDisplay::tmrExit() {
  // Load runs first, so the window's load steps are done before the caller uses the timer.
  Load();
  return m_exitTimer;
}

com::Ptr<IHostTimer> FOrbiqDisplay::tmrStart() {
  Load();
  return m_startTimer;
}

void FOrbiqDisplay::HideFeatureUI() { Hide(); }

void FOrbiqDisplay::SetFeatureCaption(std::string sCaption) {
  Load();
  // A caption marks the tool as host, which hides the action menu in BuildDisplayMenus. The
  // trailing space separates it from the feature text: "Pindle - AHU 1" with menu text "&Trends"
  // gives "Pindle - AHU 1 Trends".
  m_bToolIsPindle = true;
  m_sCaption = sCaption + " ";
  put_Caption(m_sCaption);
}

void FOrbiqDisplay::SetDevices(com::Variant& vDevice, com::Variant& vDevices) {
  // A device that is not a node leaves the previous references in place.
  if (auto node = vDevice.as<I709Node>()) {
    m_oDevice = node;
    m_colDevices = detail::devicesFrom(vDevices);
  }
}

void FOrbiqDisplay::LoadWorkspace(std::string sProgID) {
  // At most one workspace is hosted, and an empty ProgID is ignored.
  if (m_ctlWS || sProgID.empty()) return;
  auto failed = com::guard([&] {
    m_ctlWS = controls().Add(sProgID, kWorkspaceName, fraHiddenWS.container());
    if (auto display = com::query<I709DevicePluginDisplay>(m_ctlWS->get_Object())) {
      m_oWSDisplay = display;
      detail::setActiveDevice(*m_oWSDisplay, m_oDevice, m_colDevices);
    }
  });
  // A failure undoes the whole step, so m_ctlWS is empty again and a later call may try once more.
  if (failed) {
    m_oWSDisplay.reset();
    m_ctlWS.reset();
    controls().Remove(kWorkspaceName);
  }
}

com::Ptr<ui::ControlExtender> FOrbiqDisplay::AddFeatureControl(const std::string& progId) {
  auto ext = controls().Add(progId, kControlName);
  // The window's dispatch boundary: nothing raised here goes back into the control.
  m_ctlEvents = com::ScopedConnection(ext->ObjectEvent, [this](const std::string& name, com::Args&) {
    ui::runHandler([&] { m_ctl_ObjectEvent(name); });
  });
  return ext;
}

void FOrbiqDisplay::FeatureInit(std::string sProgID, std::int16_t iFeatureID, com::Ptr<CPIFeatures> oFeatures,
                                bool bShowHelp) {
  // Any error ends the set-up silently; the steps after it do not run.
  com::guard([&] {
    // Holds CheckEnd back until the loading timer's next tick, so the window being hidden during
    // set-up is not taken as the end.
    m_bLoading = true;
    m_oPIFeatures = oFeatures;
    if (iFeatureID != 0 && !sProgID.empty()) {
      m_ctl = AddFeatureControl(sProgID);
      if (auto display = com::query<I709DevicePluginDisplay>(m_ctl->get_Object())) {
        m_oDisplay = display;
        BuildDisplayMenus(iFeatureID, false);
        detail::setActiveDevice(*m_oDisplay, m_oDevice, m_colDevices);
      }
      m_ctl->put_Visible(true);
      m_ctl->SetFocus();
      ui::Form::Refresh();
      if (m_oDisplay && m_oDisplay->get_SupportsUpload()) m_oDisplay->Upload();
    } else {
      // Menus only. With no control the rest of the set-up still runs, so that the end is
      // reported once the window is hidden.
      BuildDisplayMenus(iFeatureID, false);
    }
    m_LoadingTimer.put_Enabled(true);
    // CheckEnd can report the end only once this is set.
    m_bStarted = true;
    if (!bShowHelp) RemoveHelpButton();
  });
}

void FOrbiqDisplay::BuildDisplayMenus(std::int16_t iFeatureID, bool bBuilt) {
  // mnuAction shows only while SetFeatureCaption has not marked the tool as host.
  mnuAction.put_Visible(!m_bToolIsPindle);
  if (m_oDisplay) {
    if (auto persist = com::query<IHalvorPIDisplay_Persist>(m_oDisplay)) {
      bool host = m_bToolIsPindle;
      persist->put_PindleIsHost(host);
    }
    mnuActions(itemUpload).put_Visible(m_oDisplay->get_SupportsUpload());
    mnuActions(itemDownload).put_Visible(m_oDisplay->get_SupportsDownload());
    mnuActions(itemCompare).put_Visible(m_oDisplay->get_SupportsCompare());
    // Save stays hidden in this window whatever the display supports.
    mnuActions(itemSave).put_Visible(false);
  }
  // With no feature list or a negative ID, the whole feature menu is hidden.
  if (!m_oPIFeatures || iFeatureID < 0) {
    mnuFeatures.put_Visible(false);
  } else {
    mnuFeatures.put_Visible(true);
    if (!bBuilt) {
      // Items are loaded from index 1, because index 0 is the designed item and is hidden below.
      // Each tag holds a feature ID, and the item whose ID matches is checked and supplies the
      // caption.
      int index = 1;
      com::forEach(m_oPIFeatures->get_NewEnum(), [&](const com::Variant& item) {
        auto feature = com::cast<CPIFeature>(item.toObject());
        const std::int16_t id = feature->get_ID();
        const std::string menuText = feature->get_MenuText();
        ui::Menu& m = mnuFeature.Load(index);
        m.put_Caption(menuText);
        m.put_Tag(std::to_string(id));
        m.put_Checked(id == iFeatureID);
        // ReplaceFirst drops only the first '&', so "&Trends" shows as "Trends".
        if (id == iFeatureID) put_Caption(m_sCaption + com::ReplaceFirst(menuText, "&", ""));
        ++index;
      });
    } else {
      // Once the items are built, only the checks move: each tag, read as an integer, is compared
      // with the ID.
      for (int index : mnuFeature.Indices()) {
        if (index == 0) continue;
        ui::Menu& m = mnuFeature(index);
        m.put_Checked(com::Variant(m.get_Tag()).toInteger() == iFeatureID);
      }
    }
    mnuFeature(0).put_Visible(false);
  }
  AdjustFeatureControl();
}

// Where it stands: a little in from the frame, a little larger.
void FOrbiqDisplay::AdjustFeatureControl() {
  if (!m_ctl) return;
  // Each call shifts the control again from where it stands now: a control at 0,0 sized 600 x 200
  // moves to 30,30 and grows to 610 x 210.
  m_ctl->put_Width(m_ctl->get_Width() + 10);
  m_ctl->put_Height(m_ctl->get_Height() + 10);
  m_ctl->put_Left(m_ctl->get_Left() + 30);
  m_ctl->put_Top(m_ctl->get_Top() + 30);
}

void FOrbiqDisplay::SwitchFeature(std::string sCaption, std::string sProgID, std::int16_t iFeatureID) {
  // Set first so that CheckEnd reports nothing while the old control goes and the new one comes.
  m_bLoading = true;
  // Removal errors are ignored; then the event connection, the control and the display are dropped
  // in that order.
  com::guard([&] { controls().Remove(kControlName); });
  m_ctlEvents.reset();
  m_ctl.reset();
  m_oDisplay.reset();
  put_Caption(m_sCaption + sCaption);
  // Unlike in FeatureInit, an error from hosting the new control reaches the caller.
  m_ctl = AddFeatureControl(sProgID);
  if (auto display = com::query<I709DevicePluginDisplay>(m_ctl->get_Object())) {
    m_oDisplay = display;
    // bBuilt is true: the feature items already exist and only their checks follow iFeatureID.
    BuildDisplayMenus(iFeatureID, true);
    AdjustFeatureControl();
    detail::setActiveDevice(*m_oDisplay, m_oDevice, m_colDevices);
    m_ctl->put_Visible(true);
    m_ctl->SetFocus();
    ui::Form::Refresh();
    if (m_oDisplay->get_SupportsUpload()) m_oDisplay->Upload();
  }
  m_LoadingTimer.put_Enabled(true);
}

com::Ptr<com::Object> FOrbiqDisplay::HostedConnectionPoint() { return com::query<I709NodeConnectionPoint>(m_oDisplay); }

void FOrbiqDisplay::RemoveHelpButton() {
  com::guard([&] {
    const ui::HWND hwnd = get_hWnd();
    const std::int32_t style = ui::GetWindowLong(hwnd, ui::GWL_EXSTYLE);
    // Nothing is done when the style cannot be read or lacks the help bit.
    if (style == 0 || !(style & ui::WS_EX_CONTEXTHELP)) return;
    // SWP_FRAMECHANGED has the frame recomputed with the new style while size, position and
    // z-order stay; this step is skipped when SetWindowLong returns 0.
    if (ui::SetWindowLong(hwnd, ui::GWL_EXSTYLE, style & ~ui::WS_EX_CONTEXTHELP) != 0)
      ui::SetWindowPos(hwnd, 0, 0, 0, 0, 0, ui::SWP_NOSIZE | ui::SWP_NOMOVE | ui::SWP_NOZORDER | ui::SWP_FRAMECHANGED);
  });
}

void FOrbiqDisplay::mnuFeature_Click(std::int16_t index) {
  ui::Menu& clicked = mnuFeature(index);
  // Clicking the feature that is already current does nothing.
  if (clicked.get_Checked()) return;
  // oldId stays 0 when no item is checked; otherwise it is the tag of the first checked item.
  std::int16_t oldId = 0;
  for (int i : mnuFeature.Indices()) {
    if (mnuFeature(i).get_Checked()) {
      oldId = com::Variant(mnuFeature(i).get_Tag()).toInteger();
      break;
    }
  }
  std::int16_t newId = com::Variant(clicked.get_Tag()).toInteger();
  // The marks and the caption change only when the server answers with SwitchFeature.
  struct Pointer {
    FOrbiqDisplay& form;
    int saved;
    ~Pointer() { form.put_MousePointer(saved); }
  } pointer{*this, get_MousePointer()};
  put_MousePointer(ui::vbHourglass);
  ChangeFeature.raise(oldId, newId);
}

void FOrbiqDisplay::mnuActions_Click(std::int16_t index) {
  if (!m_oDisplay) return;
  detail::runDisplayItem(index, *m_oDisplay, m_oDevice, {RequestUpload, RequestDownload, RequestNameChange});
}

void FOrbiqDisplay::m_ctl_ObjectEvent(const std::string& eventName) {
  detail::relayControlEvent(eventName, m_oDisplay.get(), {RequestUpload, RequestDownload, RequestNameChange});
}

// Reported again at every check until the window is unloaded; the server makes one end of it.
void FOrbiqDisplay::CheckEnd() {
  // All three must hold: the set-up has finished, the window is hidden and a feature has started.
  if (!m_bLoading && !get_Visible() && m_bStarted) OrbiqPIEnded.raise();
}

void FOrbiqDisplay::tmrCheckVisibility_Timer() { CheckEnd(); }

void FOrbiqDisplay::Form_Resize() { CheckEnd(); }

void FOrbiqDisplay::m_LoadingTimer_Timer() {
  // The first tick after a set-up ends the loading phase and stops the timer; later ticks do
  // nothing until the timer is enabled again.
  if (m_bLoading) {
    m_bLoading = false;
    m_LoadingTimer.put_Enabled(false);
  }
}

void FOrbiqDisplay::Form_QueryUnload(bool&, int unloadMode) {
  // A close through the window menu, by another application or by the task manager ends the
  // feature on unload, while an unload by code does not; other modes keep the previous choice.
  switch (unloadMode) {
    case ui::vbFormControlMenu:
    case ui::vbAppWindows:
    case ui::vbAppTaskManager: m_bEndOnUnload = true; break;
    case ui::vbFormCode: m_bEndOnUnload = false; break;
    default: break;
  }
}

void FOrbiqDisplay::Form_Unload(bool&) {
  // The workspace is removed before the feature control, and each removal is followed by DoEvents,
  // which processes pending events before the next step.
  com::guard([&] { controls().Remove(kWorkspaceName); });
  ui::DoEvents();
  com::guard([&] { controls().Remove(kControlName); });
  ui::DoEvents();
  m_ctlEvents.reset();
  m_ctlWS.reset();
  m_ctl.reset();
  m_oPIFeatures.reset();
  m_oDevice.reset();
  m_colDevices.reset();
  m_oWSDisplay.reset();
  m_oDisplay.reset();
  // The window's own timers and the menu items it loaded go with it.
  tmrCheckVisibility.put_Enabled(false);
  m_LoadingTimer.put_Enabled(false);
  // Index 0 is the designed item and stays; only the loaded feature items are unloaded.
  for (int index : mnuFeature.Indices())
    if (index != 0) mnuFeature.Unload(index);
  // Raised here in addition to CheckEnd's reports, and only when the user or the system closed the
  // window.
  if (m_bEndOnUnload) {
    OrbiqPIEnded.raise();
    ui::DoEvents();
  }
}

}  // namespace LnsPlugHost
