// The report driver: one run over the chosen options, its progress and status line, and the
// printed report.
#include <ctime>
#include <memory>

#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "ReportQX.h"
#include "ui/application.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// Message style passed to ShowMessage for both error messages.
constexpr std::int32_t kStyleCritical = 16;
constexpr std::int16_t kNotConnected = 5047;
constexpr std::int16_t kNoOption = 5048;
constexpr std::int16_t kTitle = 1820;
constexpr std::int16_t kSpooling = 1853;
constexpr std::int16_t kWritingFile = 1893;
constexpr std::int16_t kSectionIncomplete = 1955;

// Builds the current local time as a serial date: the whole days from dateSerial plus the fraction
// of the day. Example: 18:00:00 adds 64800/86400 = 0.75.
double systemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return com::dateSerial(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) +
         (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) / 86400.0;
}

// An empty clock means system time is used. The clock is a function-local static, so it exists
// from its first use.
ReportClock& clock() {
  static ReportClock c;
  return c;
}

void showMessage(std::int16_t id) {
  MessageHelper().ShowMessage(com::Variant(static_cast<std::int32_t>(id)), kStyleCritical, 0,
                              com::Variant(std::int32_t(-1)));
}

// Unlike LoadResStringSafe, a missing string raises kErrResourceNotFound, which makes ReportTitle
// fall back to its fixed title.
std::string requiredText(int id) {
  auto text = LoadString(id);
  if (!text) com::Raise(kErrResourceNotFound, "Resource with identifier '" + std::to_string(id) + "' not found");
  return *text;
}

// Puts the grid's redraw back on every way out of a run.
class RedrawRestorer {
public:
  // Holds the redraw state to put back. The destructor restores it on every return, and a failing
  // put_Redraw is swallowed there.
  RedrawRestorer(ui::VSFlexGrid& grid, bool redraw) : grid_(grid), redraw_(redraw) {}
  ~RedrawRestorer() {
    com::guard([&] { grid_.put_Redraw(redraw_); });
  }
  RedrawRestorer(const RedrawRestorer&) = delete;
  RedrawRestorer& operator=(const RedrawRestorer&) = delete;

private:
  ui::VSFlexGrid& grid_;
  bool redraw_;
};

// Step counter for sections that always count as one step.
std::int32_t one(IQXRevision&) { return 1; }

// A title stays on one line: each run of CR and LF becomes one blank.
std::string oneLine(const std::string& text) {
  std::string out;
  // Example: "A\r\nB\nC" becomes "A B C". A trailing break leaves a trailing blank.
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += ' ';
      while (i < text.size() && (text[i] == '\r' || text[i] == '\n')) ++i;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

std::string ReportDateText() {
  // Uses the set clock when there is one, otherwise systemNow. A failure gives an empty date.
  return com::guardOr(std::string(), [] { return com::formatDate(clock() ? clock()() : systemNow()); });
}

ReportClock setReportClock(ReportClock c) {
  // Installs the new clock and returns the one it replaced, so a caller can put that one back.
  std::swap(clock(), c);
  return c;
}

// Each entry holds a caption text, a number, a step counter and the writers run for the option.
// Entry 0 has no counter and no writers; GenerateReport uses it only to turn every other option
// on.
const std::array<ReportOption, kReportOptions>& ReportQX::DefaultOptions() {
  // Steps count the items a section visits (points, days, exceptions, ...), whether or not they
  // give rows.
  static const std::array<ReportOption, kReportOptions> options{{
      {"1801:All Configuration Data", 721, nullptr, {}},
      {"1802:QX740 Configuration", 722, one, {&ReportQX::ReportUnitConfig}},
      {"1803:Universal Input Configuration",
       744,
       [](IQXRevision& r) -> std::int32_t { return r.get_UIs(); },
       {&ReportQX::ReportUniversalInputs}},
      {"1804:Output Configuration",
       745,
       [](IQXRevision& r) -> std::int32_t { return r.get_AOs() + r.get_BOs(); },
       {&ReportQX::ReportAnalogOutputs, &ReportQX::ReportBinaryOutputs}},
      {"1805:Analog Variables [Orbiq] Configuration",
       749,
       [](IQXRevision& r) -> std::int32_t { return r.get_AVTs(); },
       {&ReportQX::ReportBasAnalogVariables}},
      {"1806:Analog Variables [Local] Configuration",
       747,
       [](IQXRevision& r) -> std::int32_t { return r.get_AVs(); },
       {&ReportQX::ReportLocalAnalogVariables}},
      {"1807:Binary Variables [Orbiq] Configuration",
       748,
       [](IQXRevision& r) -> std::int32_t { return r.get_BVTs(); },
       {&ReportQX::ReportBasBinaryVariables}},
      {"1808:Binary Variables [Local] Configuration",
       756,
       [](IQXRevision& r) -> std::int32_t { return r.get_BVs(); },
       {&ReportQX::ReportLocalBinaryVariables}},
      {"1809:Daily Schedule Configuration",
       746,
       [](IQXRevision&) -> std::int32_t { return 7; },
       {&ReportQX::ReportDailySchedule}},
      {"1810:Exception Schedule Configuration",
       743,
       [](IQXRevision&) -> std::int32_t { return 20; },
       {&ReportQX::ReportExceptionSchedules}},
      {"1811:Calculations Configuration",
       750,
       [](IQXRevision& r) -> std::int32_t { return r.get_Calcs(); },
       {&ReportQX::ReportCalculations}},
      {"1812:Active Profile Configuration", 751, one, {&ReportQX::ReportActiveProfile}},
      {"1813:Custom Display Configuration",
       752,
       [](IQXRevision& r) -> std::int32_t { return r.get_CDs(); },
       {&ReportQX::ReportCustomDisplays}},
      {"1814:Security Configuration",
       753,
       [](IQXRevision& r) -> std::int32_t { return r.get_Users(); },
       {&ReportQX::ReportSecurity}},
  }};
  return options;
}

void ReportQX::GenerateReport(bool bToFile) {
  // Every early return goes through this lambda, which shows the options frame again and hides the
  // printing frame.
  auto backToOptions = [&] {
    com::guard([&] { fraReportOptions.put_Visible(true); });
    com::guard([&] { fraPrinting.put_Visible(false); });
  };
  auto cache = m_oDeviceCache;
  if (!cache) return backToOptions();

  // The check and the refresh read one state of the device.
  std::shared_ptr<void> refreshScope;
  // If ReadScope fails, the scope stays empty and the run goes on without one.
  com::guard([&] { refreshScope = cache->ReadScope(); });
  // A check that cannot be made counts as not connected.
  const bool connected = com::guardOr(false, [&] { return cache->get_Connection()->get_IsConnected(); });
  if (!connected) {
    refreshScope.reset();  // not across the message box
    com::guard([&] { showMessage(kNotConnected); });
    return backToOptions();
  }

  com::guard([&] { fraReportOptions.put_Visible(false); });
  com::guard([&] { fraPrinting.put_Visible(true); });
  // The refresh runs in the same scope as the connection check, and that scope ends before
  // DoEvents.
  com::guard([&] { cache->Refresh(true); });
  refreshScope.reset();
  com::guard([] { ui::DoEvents(); });
  // The window may have unloaded in the event loop or the Save dialog (the program ended from
  // outside): an ended control has let its model go and makes no report.
  if (m_bTerminated) return;

  std::int32_t steps = 0;
  com::guard([&] {
    // Option 0 forces every other option on. Steps are added only for chosen options that have a
    // counter, and only when a revision is present. A counter that fails loses just that option's
    // steps.
    m_bOptions[0] = chkReportOption(0).get_Value() == ui::vbChecked;
    for (int i = 1; i < kReportOptions; ++i) {
      com::guard([&] {
        const auto index = static_cast<std::size_t>(i);
        m_bOptions[index] = chkReportOption(i).get_Value() == ui::vbChecked || m_bOptions[0];
        if (m_bOptions[index] && m_options[index].steps && m_oRevision) steps += m_options[index].steps(*m_oRevision);
      });
    }
  });
  // The sum is clamped to the 16-bit range. A result of zero or less, for example with no option
  // chosen or no revision, gives the no-option message.
  m_iRowCount = static_cast<std::int16_t>(std::clamp<std::int32_t>(steps, -32768, 32767));
  if (m_iRowCount < 1) {
    com::guard([&] { showMessage(kNoOption); });
    return backToOptions();
  }

  com::guard([&] { vsfgReport.put_Width(10800); });
  com::guard([&] { vsfgReport.put_ColWidth(0, 2880); });
  com::guard([&] { vsfgReport.put_ColWidth(1, 1080); });
  com::guard([&] { vsfgReport.put_ColWidth(2, 2700); });
  for (int c = 0; c < 4; ++c) {
    com::guard([&] { vsfgReport.put_ColAlignment(c, 1); });
    com::guard([&] { vsfgReport.put_FixedAlignment(c, 4); });
  }
  com::guard([&] { vsfgReport.put_Rows(1); });
  const bool redraw = com::guardOr(true, [&] { return vsfgReport.get_Redraw(); });
  // From here on, every return restores the redraw state read just above, while the run itself
  // draws with redraw off.
  RedrawRestorer restoreRedraw(vsfgReport, redraw);
  com::guard([&] { vsfgReport.put_Redraw(false); });

  if (bToFile) {
    // A cancelled or failed file dialog, or an unload during it, returns before any section runs.
    // SaveReportFolder runs only after a name is chosen.
    if (!com::guardOr(false, [&] { return AskCsvFileName(); }) || m_bTerminated) return backToOptions();
    com::guard([&] { SaveReportFolder(); });
  }

  m_iProgress = 0;
  com::guard([&] { pbProgressBar.put_Min(0); });
  // The progress bar runs from 0 to the step count worked out above.
  com::guard([&] { pbProgressBar.put_Max(m_iRowCount); });
  SetProgress(0);

  const int pointer = com::guardOr(0, [] { return ui::ScreenMousePointer(); });
  com::guard([] { ui::SetScreenMousePointer(ui::vbHourglass); });

  // The sections read one state of the device too (not held across a message box or dialog).
  std::shared_ptr<void> sectionScope;
  com::guard([&] { sectionScope = cache->ReadScope(); });
  // Sections run in option order, and option 0 is skipped.
  for (int i = 1; i < kReportOptions; ++i) {
    if (m_bOptions[static_cast<std::size_t>(i)]) RunWriters(i);
  }
  sectionScope.reset();

  if (bToFile) {
    SetPrintStatus(com::Variant(kWritingFile), com::Variant(std::int16_t(-1)), com::Variant(std::int16_t(-1)));
    com::guard([&] { WriteCsvFile(); });
  } else {
    SetPrintStatus(com::Variant(kSpooling), com::Variant(std::int16_t(-1)), com::Variant(std::int16_t(-1)));
    const std::string title = ReportTitle();
    // When printing, redraw is turned back on before AutoSize and PrintGrid, and the grid is cut
    // back to its header row afterwards.
    com::guard([&] { vsfgReport.put_Redraw(redraw); });
    com::guard([&] { vsfgReport.AutoSize(0, 3); });
    com::guard([&] { vsfgReport.PrintGrid(title, true, 2, 720, 720); });
    com::guard([&] { vsfgReport.put_Rows(1); });
  }

  com::guard([&] { ui::SetScreenMousePointer(pointer); });
  backToOptions();
}

// Empty writers are skipped. A writer that fails adds one row naming the section and the error,
// and the remaining writers still run.
void ReportQX::RunWriters(int option) {
  const auto& writers = m_options[static_cast<std::size_t>(option)].writers;
  for (const auto& writer : writers) {
    if (!writer) continue;
    auto error = com::guard([&] { writer(*this); });
    if (!error) continue;
    // A section that stopped says so where it stopped; the run goes on with the next one.
    com::guard([&] {
      AddReportRow(chkReportOption(option).get_Caption(), {}, LoadResStringSafe(kSectionIncomplete),
                   error->description());
    });
  }
}

void ReportQX::SetProgress(std::int16_t iSteps) {
  // The running total is clamped to the 16-bit range and shown at once through Refresh.
  m_iProgress = static_cast<std::int16_t>(std::clamp<std::int32_t>(m_iProgress + iSteps, -32768, 32767));
  com::guard([&] {
    pbProgressBar.put_Value(m_iProgress);
    pbProgressBar.Refresh();
  });
}

// vText is a string or a resource id, with 0 meaning no text. Each argument is a string, a
// resource id, or -1 for none. The second argument goes through FormatText and a numeric third
// through FormatArg. Example: (1853, -1, -1) shows that resource's text unchanged.
void ReportQX::SetPrintStatus(const com::Variant& vText, const com::Variant& vArg1, const com::Variant& vArg2) {
  // A failing step leaves the steps after it undone.
  com::guard([&] {
    std::string text;
    if (vText.isString()) {
      text = vText.toString();
    } else if (vText.toLong() != 0) {
      text = LoadResStringSafe(vText.toInteger());
    }
    if (vArg1.isString()) {
      text = MessageHelper().FormatText(text, vArg1);
    } else if (vArg1.toLong() != -1) {
      text = MessageHelper().FormatText(text, LoadResStringSafe(vArg1.toInteger()));
    }
    if (vArg2.isString()) {
      text = MessageHelper().FormatText(text, vArg2);
    } else if (vArg2.toLong() != -1) {
      text = MessageHelper().FormatArg(text, vArg2);
    }
    lblStatus.put_Caption(text);
    lblStatus.Refresh();
  });
}

// Online titles use LocationText and offline titles ShortenPath. Any failure, such as a missing
// title resource, gives the fixed fallback with location and date. Either result is flattened to
// one line.
std::string ReportQX::ReportTitle() {
  const std::string now = ReportDateText();
  std::string title;
  auto failed = com::guard([&] {
    const bool online = m_oDeviceCache->get_IsOnline();
    const std::string location = online ? LocationText() : ShortenPath();
    title = FillTwo(requiredText(kTitle), location, now);
  });
  if (failed) title = "QX740 Report - " + com::guardOr(std::string(), [&] { return LocationText(); }) + "   " + now;
  return oneLine(title);
}

}  // namespace LNS_CEA_QX740r03_CTL
