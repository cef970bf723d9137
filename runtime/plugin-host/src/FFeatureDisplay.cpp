/*
 * Hosts one plugin display control, chosen by ProgID, in a sizable window shown modally over the
 * tool's window, and connects its menu and events to that control. The server calls
 * InitFeatureWindow, then ShowFeature, then ShowModal. InitFeatureWindow loads the window and
 * stores the tool flag that ConfigureFeatureMenu reads later. ShowFeature hosts the control, sizes
 * the window around it and writes the device references back through the caller's Variants.
 * Control events and menu clicks both go through the detail helpers to the display and to the
 * RequestUpload, RequestDownload and RequestNameChange events, and Form_Unload removes the control
 * and drops every reference.
 */
#include "lnsplughost/FFeatureDisplay.h"

#include "WindowSupport.h"
#include "ui/guard.h"
#include "ui/windowlist.h"

namespace LnsPlugHost {

namespace {
// Smallest width and height that Form_Resize lets the window take; the tests measure it as 1000
// twips.
constexpr double kMinimumSize = 1000;
}  // namespace

FFeatureDisplay::FFeatureDisplay() : ui::Form("FFeatureDisplay") {
  put_Caption("Pindle - ");
  put_BorderStyle(ui::vbSizable);
  put_MinButton(false);
  put_MaxButton(false);
  put_WhatsThisButton(true);
  put_ShowInTaskbar(false);
  mnuFeatures.Load(itemDownload).put_Caption("&Download");
  mnuFeatures.Load(itemSave).put_Caption("&Save...");
  mnuFeatures.Load(itemCompare).put_Caption("&Compare...");
  mnuFeatures.Load(itemSeparator).put_Caption("-");
  m_menuEvents.add(mnuFeatures.Click, [this](std::int16_t index) { mnuFeatures_Click(index); });
  m_menuEvents.add(mnuExit.Click, [this] { mnuExit_Click(); });
}

FFeatureDisplay::~FFeatureDisplay() {
  m_menuEvents.clear();
  m_ctlEvents.reset();
}

// The first Form_Resize after load applies only the minimum and leaves the control's size alone;
// every later resize stretches the control to the client area.
void FFeatureDisplay::Form_Load() { m_bSkipResize = true; }

void FFeatureDisplay::InitFeatureWindow(bool& bToolIsPindle, std::string& sCaption, com::Ptr<com::Object>& oIcon) {
  m_bToolIsPindle = bToolIsPindle;
  Load();
  put_Caption(sCaption);
  putref_Icon(oIcon);
}

void FFeatureDisplay::ShowFeature(std::string& sProgID, com::Variant& vDevice, com::Variant& vDevices, bool& bShowHelp) {
  // Anything but a node in vDevice hosts nothing: the menu keeps its designed state, clicks find
  // no display, and only the help-button step below runs.
  if (auto node = vDevice.as<I709Node>()) {
    m_oDevice = node;
    m_colDevices = detail::devicesFrom(vDevices);
    // An unregistered ProgID raises here, which leaves the window loaded and hidden with no
    // control.
    m_ctl = controls().Add(sProgID, kControlName);
    // The window's dispatch boundary: an error of the control or of the server's handler ends
    // in one message box, never in the control that raised the event.
    m_ctlEvents = com::ScopedConnection(m_ctl->ObjectEvent, [this](const std::string& name, com::Args&) {
      ui::runHandler([&] { m_ctl_ObjectEvent(name); });
    });
    // A control that is not a display stays hosted but gets no menu set-up, and SetActiveDevice
    // below then raises vbErrObjectNotSet.
    if (auto display = com::query<I709DevicePluginDisplay>(m_ctl->get_Object())) {
      m_oDisplay = display;
      ConfigureFeatureMenu();
    }
    m_ctl->put_Visible(true);
    // Both sizes first: the resize after the width change already stretches the control.
    const double width = m_ctl->get_Width(), height = m_ctl->get_Height();
    // Width gains 120 and height 720 over the control: a 3000 x 2000 control gives 3120 x 2720,
    // and a 600 x 200 one gives 720 x 920, which Form_Resize raises to 1000 x 1000.
    put_Width(width + 120);
    put_Height(height + 120 + 600);
    ui::Form::Refresh();
    SetActiveDevice();
    // What the control left is the caller's device from now on.
    vDevice = com::Variant(m_oDevice);
    vDevices = com::Variant(m_colDevices);
  }
  if (!bShowHelp) RemoveHelpButton();
}

void FFeatureDisplay::SetActiveDevice() {
  if (!m_oDisplay) com::Raise(com::vbErrObjectNotSet);
  detail::setActiveDevice(*m_oDisplay, m_oDevice, m_colDevices);
}

void FFeatureDisplay::ConfigureFeatureMenu() {
  mnuFeature.put_Visible(!m_bToolIsPindle);
  if (auto persist = com::query<IHalvorPIDisplay_Persist>(m_ctl->get_Object())) {
    bool host = m_bToolIsPindle;
    persist->put_PindleIsHost(host);
  }
  mnuFeatures(itemUpload).put_Visible(m_oDisplay->get_SupportsUpload());
  mnuFeatures(itemDownload).put_Visible(m_oDisplay->get_SupportsDownload());
  mnuFeatures(itemSave).put_Visible(m_oDisplay->get_SupportsPersistence());
  mnuFeatures(itemCompare).put_Visible(m_oDisplay->get_SupportsCompare());
}

void FFeatureDisplay::RemoveHelpButton() {
  com::guard([&] {
    const ui::HWND hwnd = get_hWnd();
    const std::int32_t style = ui::GetWindowLong(hwnd, ui::GWL_EXSTYLE);
    if (style != 0 && (style & ui::WS_EX_CONTEXTHELP))
      ui::SetWindowLong(hwnd, ui::GWL_EXSTYLE, style & ~ui::WS_EX_CONTEXTHELP);
  });
}

// The tool's window is the owner: the window manager places the feature over it.
void FFeatureDisplay::ShowModal(std::int32_t hWndOwner) { Show(ui::vbModal, ui::windowFromHandle(hWndOwner)); }

void FFeatureDisplay::Unload() { ui::Form::Unload(ui::vbFormCode); }

com::Ptr<com::Object> FFeatureDisplay::HostedConnectionPoint() {
  return com::query<I709NodeConnectionPoint>(m_oDisplay);
}

void FFeatureDisplay::Form_Resize() {
  // The minimum is applied before the skip check, so it also holds on the skipped first resize.
  if (get_Width() < kMinimumSize) put_Width(kMinimumSize);
  if (get_Height() < kMinimumSize) put_Height(kMinimumSize);
  if (m_bSkipResize) {
    m_bSkipResize = false;
    return;
  }
  if (m_ctl) {
    m_ctl->put_Width(get_ScaleWidth());
    m_ctl->put_Height(get_ScaleHeight());
  }
}

// Every activation, not only the first: the report is fresh whenever the user comes back.
void FFeatureDisplay::Form_Activate() {
  if (m_oDisplay && m_oDisplay->get_SupportsUpload()) {
    ui::Form::Refresh();
    m_oDisplay->Upload();
  }
}

void FFeatureDisplay::m_ctl_ObjectEvent(const std::string& eventName) {
  detail::relayControlEvent(eventName, m_oDisplay.get(), {RequestUpload, RequestDownload, RequestNameChange});
}

void FFeatureDisplay::mnuFeatures_Click(std::int16_t index) {
  // With no display, either because no node was given or because the control is not a display,
  // menu clicks do nothing.
  if (!m_oDisplay) return;
  detail::runDisplayItem(index, *m_oDisplay, m_oDevice, {RequestUpload, RequestDownload, RequestNameChange});
}

void FFeatureDisplay::mnuExit_Click() { Hide(); }

void FFeatureDisplay::Form_Unload(bool&) {
  // Errors from the removal are swallowed, and the event connection is dropped before the control
  // reference it listens to.
  com::guard([&] { controls().Remove(kControlName); });
  m_ctlEvents.reset();
  m_ctl.reset();
  m_oDevice.reset();
  m_colDevices.reset();
  m_oDisplay.reset();
}

}  // namespace LnsPlugHost
