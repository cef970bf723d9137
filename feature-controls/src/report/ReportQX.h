#pragma once
// The configuration report control: fourteen report options, and a driver that fills the
// report grid section by section, then prints it or writes it as a CSV file. Hosts reach it only
// through I709DevicePluginDisplay and IHalvorPIDisplay_Persist; it raises no events.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "com/com.h"
#include "interfaces/halvor.h"
#include "interfaces/i709.h"
#include "interfaces/qxrevision.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/ValueList.h"
#include "ui/commondialog.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/statusbar.h"
#include "ui/usercontrol.h"
#include "ui/vsflexgrid.h"

namespace maker {
class SettingsStore;
}

namespace LNS_CEA_QX740r03_CTL {

class ReportQX;

// A section writer: appends the rows of one report section through the control's row routines
// and advances the progress by one step per item it visits. The section writers are members of
// ReportQX (a member function pointer converts to this type).
using ReportWriter = std::function<void(ReportQX&)>;

// One report option: its check box's design caption ("number:default text") and What's-This
// number, the progress steps it adds to a run and the writers it runs, in order.
struct ReportOption {
  const char* caption;
  std::int32_t whatsThis;
  std::int32_t (*steps)(IQXRevision& revision);
  std::vector<ReportWriter> writers;
};

inline constexpr int kReportOptions = 14;

// The current date and time as a date serial (a test puts a fixed clock in place); answers the
// previous clock. Empty: the system clock again.
using ReportClock = std::function<double()>;
ReportClock setReportClock(ReportClock clock);
// The report clock's date and time as text ("12/14/2026 5:48:00 PM").
std::string ReportDateText();

class ReportQX : public ui::UserControl, public I709DevicePluginDisplay, public IHalvorPIDisplay_Persist {
public:
  static constexpr const char* kProgID = "LNS_CEA_QX740r03_CTL.ReportQX";
  static constexpr const char* kCLSID = "{3F6C2E91-58A4-4D0B-B7E2-9C41D05A86F3}";
  // The settings section below the revision's base key.
  static constexpr const char* kSettingsSection = "ReportQX";

  ReportQX();
  ~ReportQX() override;

  // I709DevicePluginDisplay
  com::Variant get_ActiveDevice() override;
  com::Variant get_AllDevices() override;
  bool get_SupportsUpload() override { return true; }
  bool get_SupportsDownload() override { return false; }
  bool get_SupportsCompare() override { return false; }
  bool get_SupportsPersistence() override { return false; }
  void SetActiveDevice(com::Variant& vActiveDevice, com::Variant& vAllDevices) override;
  bool Upload() override;
  bool Download() override { return false; }
  void Compare(com::Variant&) override {}

  // IHalvorPIDisplay_Persist
  void put_PindleIsHost(bool&) override {}
  bool DownloadToDevice(com::Variant&) override { return false; }
  bool ForceObjectUpload(com::Variant& vntDevice) override;
  bool IsEqual(com::Ptr<com::Object>) override { return false; }
  bool ImportZCFFile(std::string) override { return false; }
  bool get_SupportsZCFDownload() override { return false; }
  // The persistence interface's Terminate does nothing; the control's own end is
  // ui::UserControl::Terminate.
  void Terminate() override {}

  // The controls of the window, in design order.
  ui::Frame fraReportOptions{container(), "Report Options For - "};
  ui::ControlArray<ui::CheckBox> chkReportOption{fraReportOptions.container()};
  ui::Label lblRepportOptions{fraReportOptions.container(), "1800:Report Options For - "};
  ui::ControlArray<ui::CommandButton> cmdConfig{container()};
  ui::Frame fraPrinting{container(), "Printing Report For - "};
  ui::Label lblStatus{fraPrinting.container(), "Print Status ..."};
  ui::ProgressBar pbProgressBar{fraPrinting.container()};
  ui::VSFlexGrid vsfgReport{fraPrinting.container()};
  ui::Label lblPrinting{fraPrinting.container(), "1815:Printing Report For - "};
  ui::Label lblLocation{fraPrinting.container(), "Device Location"};
  ui::CommonDialog dlgSaveFile;

protected:
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override { CheckUserMode(); }
  void UserControl_ReadProperties() override { CheckUserMode(); }
  void UserControl_Resize() override;
  void UserControl_Show() override;
  void UserControl_Hide() override { m_bShown = false; }
  void UserControl_Terminate() override;

private:
  friend struct ReportQXProbe;

  // The options and their writers, in the order a run visits them.
  static const std::array<ReportOption, kReportOptions>& DefaultOptions();

  void cmdConfig_Click(std::int16_t index);
  void chkReportOption_Click(std::int16_t index);

  void CheckUserMode();
  void InitReportControl();
  void SetReportHelpIDs();
  void EnableCommands(bool busy);
  void UpdateOptionEnabling();
  std::string ShortenPath();
  bool RefreshReportCaptions();

  // The driver.
  void GenerateReport(bool bToFile);
  void RunWriters(int option);
  void SetProgress(std::int16_t iSteps);
  void SetPrintStatus(const com::Variant& vText, const com::Variant& vArg1, const com::Variant& vArg2);
  std::string ReportTitle();

  // Rows (ReportRows.cpp). Labels given as a Variant: a string as it is, a resource number
  // loaded and stripped of its colons, 0 none.
  void AddReportRow(const std::string& type, const std::string& sub, const std::string& label,
                    const std::string& value);
  void AddBlankRow();
  void AddNameRow(const com::Variant& typeLabel, std::int16_t number, const std::string& value,
                  const std::string& label, const std::string& sub);
  void AddTextRow(const com::Variant& label, const std::string& value, const std::string& sub = {});
  void AddAnalogRow(const com::Variant& label, const com::Variant& value, std::int16_t units,
                    std::uint8_t decimals, const com::Variant& typeLabel = com::Variant(std::int16_t(0)),
                    const com::Variant& subLabel = com::Variant(std::int16_t(0)));
  void AddYesNoRow(const com::Variant& label, bool value, const std::string& type = {});
  void AddTypeRow(std::int16_t value, const com::Ptr<qx740lib::ValueList>& list);
  void AddUnitsRow(std::int16_t units);
  void AddControlSourceRow(std::int16_t value);
  void AddDateRow(std::int16_t labelId, std::int32_t date);
  void AddTimeRow(const std::string& label, std::int32_t time);
  void AddInputNameRow(std::int16_t input, std::int16_t labelId, std::int16_t missingId);
  void AddPointNameRow(const com::Variant& label, std::int32_t kind, std::int16_t number,
                       const std::string& sub = {});
  void AddDefaultSetpointRows(const std::string& profile, const std::array<float, 6>& setpoints);
  void AddDisplayLineRows(bool shortForm, const com::Ptr<qx740lib::DisplayLine>& line, const std::string& pointLabel,
                          std::int16_t k, const com::Ptr<qx740lib::ValueList>& kinds);

  // Look-ups of the rows.
  std::string LabelText(const com::Variant& label);
  std::string ValueText(com::Ptr<qx740lib::ValueList>& list, std::int32_t id, std::int32_t value);
  std::string UnitsText(std::int16_t units);
  std::string PointName(std::int32_t kind, std::int16_t number);
  void GetPointFormat(std::int32_t kind, std::int16_t number, std::int16_t& units, std::uint8_t& decimals,
                      bool& analog);
  // A cached list, made and loaded on first use; a list the resources lack stays empty.
  com::Ptr<qx740lib::ValueList>& CachedList(com::Ptr<qx740lib::ValueList>& list, std::int32_t id);

  // The section writers (ReportSections*.cpp), one per report section, in option order.
  void ReportUnitConfig();
  void ReportUniversalInputs();
  void ReportAnalogOutputs();
  void ReportBinaryOutputs();
  void ReportBasAnalogVariables();
  void ReportLocalAnalogVariables();
  void ReportBasBinaryVariables();
  void ReportLocalBinaryVariables();
  void ReportDailySchedule();
  void ReportExceptionSchedules();
  void ReportCalculations();
  void ReportActiveProfile();
  void ReportCustomDisplays();
  void ReportSecurity();
  // The location row of an expansion point (point > board) or of a main-board one.
  void AddLocationRow(std::int16_t number, std::int16_t board, std::int16_t expansionText,
                      void (qx740lib::IoConfig::*locate)(std::int16_t, std::int16_t&, std::int16_t&) const);

  // Settings and the CSV file.
  void LoadReportOptions(const com::Ptr<maker::SettingsStore>& store);
  void SaveReportOptions();
  void EnsureReportFolder();
  bool AskCsvFileName();
  void SaveReportFolder();
  void WriteCsvFile();

  // The device's location now (the caption of lblLocation only when the model cannot say).
  std::string LocationText();

  com::Ptr<qx740lib::DeviceCache> m_oDeviceCache;
  com::Ptr<IQXRevision> m_oRevision;
  bool m_bUserMode = true;
  bool m_bShown = false;
  // A report is running: the host's Upload must not re-read the model under it.
  bool m_bRunning = false;
  // Ended, possibly while a click waits (its window unloaded meanwhile): no report, no help.
  bool m_bTerminated = false;
  std::int16_t m_iRowCount = 0;
  std::int16_t m_iProgress = 0;
  std::array<bool, kReportOptions> m_bOptions{};
  std::string m_sCsvFolder, m_sCsvFile, m_sFilter;
  std::array<ReportOption, kReportOptions> m_options;

  // Value lists of the row routines, loaded on first use, released at Terminate.
  com::Ptr<qx740lib::ValueList> m_vlUnits, m_vlYesNo, m_vlControlSource, m_vlExpansion, m_vlCalcInputs;
  std::array<com::Ptr<qx740lib::ValueList>, 6> m_vlNvKinds;
  // "Name" (2041 without its colon), loaded once.
  std::string m_sNameLabel;
  bool m_bNameLabel = false;

  com::Connections m_events;
};

// Helpers of the report with no state of their own.

// A path shortened to at most 45 characters for a printed title: the head, "\...\" (or
// "/.../") and as many trailing parts as fit; a name alone over 45 characters keeps its first
// and last 21 characters around "...".
std::string ShortenPath(const std::string& path);
// The default report folder below a base folder: base, separator (unless it ends in one),
// "LNS Plug-ins", separator, "Reports".
std::string ReportFolderBelow(const std::string& base);
// One CSV cell: quoted when it holds a comma, quote, CR or LF, inner quotes doubled.
std::string CsvCell(const std::string& text);
// The template with its first two "%s" filled in one pass: a first value holding "%s" keeps it.
std::string FillTwo(const std::string& text, const std::string& first, const std::string& second);
// The text with every ":" removed and outer blanks trimmed ("Units:" gives "Units").
std::string StripColon(std::string_view text);
// The folder of this library's file (the component's application path).
std::string ComponentFolder();

}  // namespace LNS_CEA_QX740r03_CTL
