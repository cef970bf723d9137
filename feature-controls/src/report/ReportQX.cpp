/*
 * Lays out and drives the configuration report control. InitProperties and ReadProperties reach
 * CheckUserMode, which in user mode loads the options and CSV folder from settings and sets
 * captions and help numbers. The host hands over a device through SetActiveDevice or
 * ForceObjectUpload, which replace m_oDeviceCache, and Upload refreshes the captions from the
 * device's location. Print and Save to File run GenerateReport under m_bRunning, which makes
 * Upload skip its refresh and keeps EnableCommands from enabling the buttons until the run ends.
 * Report rows are appended to the hidden grid vsfgReport through AddReportRow.
 */
#include "ReportQX.h"

#include <algorithm>

#include "Layouts.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "qxrevision/Revision.h"
#include "ui/application.h"
#include "ui/controllist.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// What lblLocation holds until the device's location is known.
constexpr const char* kDesignLocation = "Device Location";
constexpr std::int32_t kHelpContextReport = 17;
// What's-This numbers of the buttons Help, Cancel, Print, Save to File.
constexpr std::int32_t kButtonHelp[4] = {0, 755, 754, 0};

void guarded(const std::function<void()>& step) { com::guard(step); }

}  // namespace

// m_options is filled before the body runs, because the option captions below and the help numbers
// later are taken from it.
ReportQX::ReportQX() : ui::UserControl(7125, 3975), m_options(DefaultOptions()) {
  EnsureStarted();

  fraReportOptions.Move(120, 120, 6885, 3240);
  chkReportOption(0).Move(150, 285, 2970, 195);
  // Box 0 stands alone at the top. Boxes 1-7 fill a left column and boxes 8-13 a right one, 315
  // apart: box 8 sits at left 3675, top 915, and box 13 at top 2490.
  for (int i = 1; i < kReportOptions; ++i) {
    auto& box = chkReportOption.Load(i);
    if (i <= 7) {
      box.Move(150, 915 + (i - 1) * 315, 3405, 195);
    } else {
      box.Move(3675, 915 + (i - 8) * 315, 3030, 195);
    }
    box.put_Visible(true);
  }
  for (int i = 0; i < kReportOptions; ++i)
    chkReportOption(i).put_Caption(m_options[static_cast<std::size_t>(i)].caption);
  // lblRepportOptions and lblPrinting stay hidden. Their captions are the templates
  // RefreshReportCaptions fills with the device location for the two frames.
  lblRepportOptions.Move(3675, 285, 3030, 195);
  lblRepportOptions.put_Visible(false);

  static constexpr struct {
    const char* caption;
    double left, width;
  } kButtons[4] = {{"2290:&Help", 5835, 1155},
                   {"2295:&Cancel", 4545, 1155},
                   {"2294:&Print", 3255, 1155},
                   {"2296:&Save to Flie ...", 1920, 1215}};
  // Button 0 already exists and is only moved; buttons 1 to 3 are loaded. Their lefts run right to
  // left, so indices 0-3 are Help, Cancel, Print and Save, the order cmdConfig_Click expects.
  for (int i = 0; i < 4; ++i) {
    auto& button = i == 0 ? cmdConfig(0) : cmdConfig.Load(i);
    button.Move(kButtons[i].left, 3480, kButtons[i].width, 375);
    button.put_Caption(kButtons[i].caption);
    button.put_Visible(true);
  }

  fraPrinting.Move(120, 120, 6885, 3240);
  fraPrinting.put_Visible(false);
  lblStatus.Move(150, 360, 6585, 255);
  pbProgressBar.Move(150, 780, 6585, 300);
  // The report buffer: filled, printed and written, never shown.
  vsfgReport.Move(150, 1200, 6585, 1800);
  vsfgReport.put_Visible(false);
  // The grid has four columns with row 0 as the fixed header, and AddReportRow appends below it.
  vsfgReport.put_Cols(4);
  vsfgReport.put_FixedCols(0);
  vsfgReport.put_Rows(1);
  vsfgReport.put_FixedRows(1);
  const char* header[4] = {"1816:Type", "1817:Sub", "1818:Configuration Label", "1819:Configuration Value"};
  for (int c = 0; c < 4; ++c) vsfgReport.put_TextMatrix(0, c, header[c]);
  lblPrinting.Move(150, 3000, 3000, 195);
  lblPrinting.put_Visible(false);
  lblLocation.Move(3300, 3000, 3000, 195);
  lblLocation.put_Visible(false);

  // A click turns the event loop and waits for boxes and dialogs: the window may unload
  // meanwhile (the program ended from outside) and let the control go. It lives until the
  // click is over.
  m_events.add(cmdConfig.Click, [this](std::int16_t index) {
    auto keep = com::self(this);
    cmdConfig_Click(index);
  });
  m_events.add(chkReportOption.Click, [this](std::int16_t index) { chkReportOption_Click(index); });
}

ReportQX::~ReportQX() = default;

// ---- life cycle --------------------------------------------------------------------------------

void ReportQX::UserControl_Initialize() {
  m_bShown = false;
  m_oDeviceCache = nullptr;
  m_oRevision = nullptr;
}

void ReportQX::UserControl_Show() {
  m_bShown = true;
  EnableCommands(false);
}

void ReportQX::UserControl_Terminate() {
  // The flag is set first, so a click still waiting in DoEvents sees it and skips the help topic.
  m_bTerminated = true;
  m_vlUnits = m_vlYesNo = m_vlControlSource = m_vlExpansion = m_vlCalcInputs = nullptr;
  for (auto& list : m_vlNvKinds) list = nullptr;
  if (m_oDeviceCache) {
    com::guard([&] { m_oDeviceCache->Release(); });
    m_oDeviceCache = nullptr;
  }
  m_oRevision = nullptr;
}

void ReportQX::UserControl_Resize() {
  // Each step by itself: a failing one leaves the next to run.
  guarded([&] {
    auto& b0 = cmdConfig(0);
    auto& last = chkReportOption(7);
    // With the constructor's layout the minimum height is 375 + 480 + (2805 + 195) + 30 = 3885:
    // the bottom of box 7 plus room for the buttons.
    const double minHeight = b0.get_Height() + 480 + last.get_Top() + last.get_Height() + 30;
    if (get_Height() < minHeight) put_Height(minHeight);
  });
  guarded([&] {
    auto& right = chkReportOption(8);
    // The minimum width is the right edge of box 8 plus margins: 3675 + 3030 + 240 + 30 = 6975.
    const double minWidth = right.get_Left() + right.get_Width() + 240 + 30;
    if (get_Width() < minWidth) put_Width(minWidth);
  });
  guarded([&] {
    const double top = get_Height() - (cmdConfig(0).get_Height() + 120);
    // Button 0 goes 120 in from the right edge, and each next button goes 120 to the left of the
    // one before. All four sit on one row, 120 above the bottom.
    cmdConfig(0).Move(get_Width() - (cmdConfig(0).get_Width() + 120), top);
    for (int i = 1; i < 4; ++i) {
      cmdConfig(i).Move(cmdConfig(i - 1).get_Left() - (cmdConfig(i).get_Width() + 120), top);
    }
  });
  guarded([&] {
    // The options frame reaches down to 120 above the buttons. The printing frame then takes
    // exactly the same place, so only the visible one shows.
    fraReportOptions.put_Height(cmdConfig(0).get_Top() - fraReportOptions.get_Top() - 120);
    fraReportOptions.put_Width(get_Width() - 240);
  });
  guarded([&] {
    fraPrinting.Move(fraReportOptions.get_Left(), fraReportOptions.get_Top(), fraReportOptions.get_Width(),
                     fraReportOptions.get_Height());
  });
  guarded([&] { pbProgressBar.put_Width(fraReportOptions.get_Width() - 300); });
}

void ReportQX::CheckUserMode() {
  // When the ambient property cannot be read, user mode is assumed. Only in user mode are
  // settings, captions and help loaded.
  m_bUserMode = com::guardOr(true, [&] { return get_AmbientUserMode(); });
  if (m_bUserMode) InitReportControl();
}

void ReportQX::InitReportControl() {
  guarded([&] {
    com::Ptr<maker::SettingsStore> store;
    bool ok = false;
    // m_oRevision is set only by SetActiveDevice, so the settings are opened with a revision made
    // here.
    com::Ptr<IQXRevision> revision = com::make<qxrevision::Revision>();
    MessageHelper().OpenSettings(store, revision, kSettingsSection, false, ok);
    if (!ok || !store) return;
    LoadReportOptions(store);
    guarded([&] {
      std::int32_t type = 0, result = -1;
      com::Variant value;
      store->GetValue("CSVFolder", type, value, result);
      // Only a found text value replaces the folder. Otherwise it stays as it was, and
      // EnsureReportFolder tries the defaults when that folder's parent is missing.
      if (result == 0 && type == maker::SettingsStore::kText && value.isString()) m_sCsvFolder = value.toString();
    });
    guarded([&] { store->Close(); });
  });
  // The folder check runs even when the settings could not be opened.
  guarded([&] { EnsureReportFolder(); });
  // Each control by itself: a caption whose text is missing keeps its design text.
  for (const auto& entry : controlList().entries()) com::guard([&] { LoadControlResStrings(entry); });
  SetReportHelpIDs();
  EnableCommands(false);
  fraReportOptions.put_Visible(true);
  fraPrinting.put_Visible(false);
}

void ReportQX::SetReportHelpIDs() {
  for (int i = 0; i < 4; ++i) guarded([&] { SetHelpIDs(cmdConfig(i), kHelpContextReport, kButtonHelp[i]); });
  for (int i = 0; i < kReportOptions; ++i) {
    guarded(
        [&] { SetHelpIDs(chkReportOption(i), kHelpContextReport, m_options[static_cast<std::size_t>(i)].whatsThis); });
  }
}

void ReportQX::EnableCommands(bool busy) {
  // A host's call in the middle of a run must not open the buttons.
  busy = busy || m_bRunning;
  guarded([&] {
    cmdConfig(0).put_Enabled(!busy);
    cmdConfig(1).put_Enabled(!busy);
    // Print and Save also need a device model; Help and Cancel only need the control idle.
    cmdConfig(2).put_Enabled(!busy && m_oDeviceCache != nullptr);
    cmdConfig(3).put_Enabled(!busy && m_oDeviceCache != nullptr);
  });
}

void ReportQX::UpdateOptionEnabling() {
  guarded([&] {
    chkReportOption(0).put_Enabled(true);
    // A checked box 0 disables the other boxes; unchecked, it enables them.
    const bool others = chkReportOption(0).get_Value() == ui::vbUnchecked;
    for (int i = 1; i < kReportOptions; ++i) chkReportOption(i).put_Enabled(others);
  });
}

// ---- events ------------------------------------------------------------------------------------

void ReportQX::cmdConfig_Click(std::int16_t index) {
  switch (index) {
    case 0:
      guarded([&] {
        // Pending events run first. The control may end during them, and then no help is shown.
        ui::DoEvents();
        if (m_bTerminated) return;
        // The Help button has the focus when it is clicked: its own topic.
        ShowHtmlHelpTopic(0, cmdConfig(0).get_HelpContextID());
      });
      return;
    case 1: guarded([&] { ParentHide(); }); return;
    case 2:
    case 3: {
      // The buttons are disabled before m_bRunning is set and re-enabled after it is cleared. Each
      // step in between has its own guard, so a failing report still clears the flag and reopens
      // the frame and buttons.
      EnableCommands(true);
      m_bRunning = true;
      guarded([&] { fraReportOptions.put_Enabled(false); });
      guarded([&] { SaveReportOptions(); });
      // Index 3 (Save to File) writes the CSV file; index 2 prints.
      guarded([&] { GenerateReport(index == 3); });
      m_bRunning = false;
      guarded([&] { fraReportOptions.put_Enabled(true); });
      EnableCommands(false);
      return;
    }
    default: return;
  }
}

void ReportQX::chkReportOption_Click(std::int16_t index) {
  if (index == 0) UpdateOptionEnabling();
}

// ---- the display interfaces ----------------------------------------------------------------------

com::Variant ReportQX::get_ActiveDevice() {
  // The answer is an empty Variant without a device or when reading fails, and nothing when the
  // model has no connection.
  if (!m_oDeviceCache) return {};
  return com::guardOr(com::Variant(), [&] {
    auto connection = m_oDeviceCache->get_Connection();
    return connection ? com::Variant(connection->get_ActiveNode()) : com::Variant::nothing();
  });
}

com::Variant ReportQX::get_AllDevices() { return com::Variant::nothing(); }

void ReportQX::SetActiveDevice(com::Variant& vActiveDevice, com::Variant&) {
  guarded([&] {
    // A value that is not a node is ignored, and the current device stays.
    auto node = vActiveDevice.as<I709Node>();
    if (!node) return;
    m_oRevision = com::make<qxrevision::Revision>();
    com::Ptr<qx740lib::DeviceCache> cache;
    bool ok = false;
    com::guard([&] { CacheManager().GetDeviceCache(node, m_oRevision, 0, cache, ok); });
    // The previous device goes in any case: a failed call must not leave its model behind.
    if (m_oDeviceCache) {
      com::guard([&] { m_oDeviceCache->Release(); });
      m_oDeviceCache = nullptr;
    }
    // Only a successful look-up installs the new model. Otherwise the control is left without a
    // device, and Print and Save are disabled.
    if (ok && cache) m_oDeviceCache = cache;
    // The buttons are updated here only while the control is shown; UserControl_Show sets them
    // otherwise.
    if (m_bShown) EnableCommands(false);
  });
}

bool ReportQX::Upload() {
  // The host asks on every activation, also when a dialog of a run closes: a run keeps its model.
  if (m_bRunning) return true;
  return com::guardOr(false, [&] { return RefreshReportCaptions(); });
}

bool ReportQX::ForceObjectUpload(com::Variant& vntDevice) {
  // The answer is true whenever a node is passed, whether or not its model could be loaded.
  if (!vntDevice.as<I709Node>()) return false;
  com::Variant none = com::Variant::nothing();
  SetActiveDevice(vntDevice, none);
  return true;
}

bool ReportQX::RefreshReportCaptions() {
  bool result = false;
  if (m_oDeviceCache) {
    std::string location, second;
    guarded([&] { m_oDeviceCache->GetLocationText(location, second); });
    guarded(
        [&] { fraReportOptions.put_Caption(MessageHelper().FormatText(lblRepportOptions.get_Caption(), location)); });
    guarded([&] { fraPrinting.put_Caption(MessageHelper().FormatText(lblPrinting.get_Caption(), location)); });
    guarded([&] { lblLocation.put_Caption(location); });
    guarded([&] { m_oDeviceCache->Refresh(false); });
    // The result is true as soon as a model exists, even if the caption or refresh steps failed.
    result = true;
  }
  // Buttons are updated with or without a device, so they follow the current model.
  EnableCommands(false);
  return result;
}

std::string ReportQX::ShortenPath() {
  std::string name;
  // The trimmed ZCF file name is shortened to at most 45 characters by the namespace's
  // ShortenPath.
  guarded([&] { name = com::Trim(m_oDeviceCache->get_ZcfFileName()); });
  return LNS_CEA_QX740r03_CTL::ShortenPath(name);
}

std::string ReportQX::LocationText() {
  std::string location, second;
  // A location read from the model is used even when empty. The label's caption serves only when
  // the model is absent or fails, and its design text counts as no location.
  if (m_oDeviceCache && !com::guard([&] { m_oDeviceCache->GetLocationText(location, second); })) return location;
  const std::string shown = lblLocation.get_Caption();
  return shown == kDesignLocation ? std::string() : shown;
}

// ---- rows ----------------------------------------------------------------------------------------

void ReportQX::AddReportRow(const std::string& type, const std::string& sub, const std::string& label,
                            const std::string& value) {
  // The new row's index is the old row count: with only the header present, the first data row is
  // 1.
  const std::int32_t row = vsfgReport.get_Rows();
  vsfgReport.put_Rows(row + 1);
  vsfgReport.put_TextMatrix(row, 0, type);
  vsfgReport.put_TextMatrix(row, 1, sub);
  vsfgReport.put_TextMatrix(row, 2, label);
  vsfgReport.put_TextMatrix(row, 3, value);
}

}  // namespace LNS_CEA_QX740r03_CTL
