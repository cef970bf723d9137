// The configuration report control: its window and states, the display interfaces, the driver
// over its option table, the printed and CSV reports and its settings.
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <sqlite3.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "QX740Ctl.h"
#include "ReportQX.h"
#include "com/classes.h"
#include "com/scoped_seam.h"
#include "interfaces/testing/fake_node.h"
#include "lns/store.h"
#include "lnsplughost/FFeatureDisplay.h"
#include "maker/SettingsStore.h"
#include "qx740/layout/image.h"
#include "qx740/layout/table.h"
#include "qx740/testing/ControllerBuilder.h"
#include "qx740lib/CallLog.h"
#include "qxrevision/Revision.h"
#include "res/res.h"
#include "ui/form.h"
#include "ui/print.h"
#include "ui/testing/print_capture.h"
#include "ui/testing/recorder.h"

namespace fs = std::filesystem;

namespace LNS_CEA_QX740r03_CTL {

// The control's private parts, for the tests.
struct ReportQXProbe {
  static auto& options(ReportQX& r) { return r.m_options; }
  static void click(ReportQX& r, std::int16_t index) { r.cmdConfig_Click(index); }
  static void enableCommands(ReportQX& r, bool busy) { r.EnableCommands(busy); }
  static void setRunning(ReportQX& r, bool on) { r.m_bRunning = on; }
  static void addRow(ReportQX& r, std::string a, std::string b, std::string c, std::string d) {
    r.AddReportRow(a, b, c, d);
  }
  static void printStatus(ReportQX& r, com::Variant t, com::Variant a, com::Variant b) { r.SetPrintStatus(t, a, b); }
  static std::string title(ReportQX& r) { return r.ReportTitle(); }
  static std::int16_t rowCount(ReportQX& r) { return r.m_iRowCount; }
  static std::string& csvFolder(ReportQX& r) { return r.m_sCsvFolder; }
  static std::string& csvFile(ReportQX& r) { return r.m_sCsvFile; }
  static void saveFolder(ReportQX& r) { r.SaveReportFolder(); }
  // Puts a model on the control as an offline ZCF source would, without SetActiveDevice, so no
  // node is bound; a fresh Revision goes with it because the report reads both.
  static void useModel(ReportQX& r, com::Ptr<qx740lib::DeviceCache> cache) {
    r.m_oDeviceCache = std::move(cache);
    r.m_oRevision = com::make<qxrevision::Revision>();
  }
};

}  // namespace LNS_CEA_QX740r03_CTL

using namespace LNS_CEA_QX740r03_CTL;

namespace {

using Probe = ReportQXProbe;

// The library's texts, plus a point-type text of the section writers to come.
std::optional<std::string> testText(int id) {
  if (id == 2302) return std::string("Universal Input %00");
  return res::LoadResString(id);
}

// A day serial plus the fraction of the day: 17*3600 + 48*60 = 64080 seconds, and 64080 / 86400 is
// about 0.7417, which is 5:48 PM, the time kNowText shows.
double fixedNow() { return com::dateSerial(2026, 12, 14) + (17 * 3600 + 48 * 60) / 86400.0; }
constexpr const char* kNowText = "12/14/2026 5:48:00 PM";

// The tests' working folder, taken from LONPLUG_HOME; output files, the report folder and captured
// prints go below it.
std::string home() { return std::getenv("LONPLUG_HOME"); }

// Reads the whole file as bytes, so CRLF line ends and UTF-8 text compare exactly; a file that
// cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The database file of a network, by the catalog's row.
std::string networkFile(const std::string& network) {
  // Looks the network up in catalog.db by name and joins the stored file name to the same folder;
  // when no row matches, the result is empty and a non-fatal failure names the network.
  const std::string folder = lns::dataFolder() + "/lns/";
  std::string file;
  sqlite3* catalog = nullptr;
  sqlite3_open_v2((folder + "catalog.db").c_str(), &catalog, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(catalog, "SELECT file FROM networks WHERE name = ?1", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, network.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) file = folder + reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(catalog);
  EXPECT_FALSE(file.empty()) << network;
  return file;
}

// Converts a captured PDF to text with pdftotext; "-layout" keeps columns on their lines and "-"
// sends the text to standard output. It waits at most 30 seconds.
std::string pdfText(const std::string& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}

// Builds ZCF contents from a controller image, taking configuration variables in the order of
// configurationNames rather than the image's order; a name the image lacks is skipped.
maker::ZcfContents zcfOf(const qx740::layout::ControllerImage& image) {
  maker::ZcfContents c;
  c.programId = qx740::layout::kProgramId;
  for (const auto& name : qx740::layout::configurationNames()) {
    for (const auto& v : image.variables()) {
      if (v.config && v.name == name) c.values.emplace_back(v.name, v.bytes);
    }
  }
  return c;
}

class Report : public ::testing::Test {
protected:
  // Keeps the previous resource lookups so TearDown can put them back; until then every text
  // lookup goes through testText.
  void SetUp() override { previousTexts = setResourceLookups(qx740lib::ResourceLookups{{}, testText}); }
  // Ends every control the test made before restoring the texts, so termination still sees the
  // lookups it was created with.
  void TearDown() override {
    for (auto& r : made) r->ui::UserControl::Terminate();
    setResourceLookups(previousTexts);
  }

  // A control as a host places it (user mode unless asked otherwise).
  com::Ptr<ReportQX> control(bool userMode = true) {
    // ControlWidget is called before InitNew, as a host builds the window before initialising the
    // control; the fixture keeps each control so TearDown can terminate it.
    auto r = com::make<ReportQX>();
    r->put_AmbientUserMode(userMode);
    r->ControlWidget();
    r->InitNew();
    made.push_back(r);
    return r;
  }
  // Binds with an empty Variant as the second, all-devices argument; get_AllDevices then reports
  // nothing.
  static void bind(ReportQX& r, const com::Ptr<I709Node>& node) {
    com::Variant device(node), none;
    r.SetActiveDevice(device, none);
  }
  // A controller whose name (its location text) is the given one.
  com::Ptr<LnsNetLink::CPelNetNode> build(std::string_view location = "Room 12") {
    // Replaces the fixture's builder on each call, so builder.network() and builder.name() refer
    // to the controller built last.
    builder = qx740::testing::ControllerBuilder(std::string(location));
    return builder.reachable(reachable).build();
  }
  // The same with a name that no device may be given now (line breaks), written into the
  // network's database as an older build or a hand edit left it.
  com::Ptr<LnsNetLink::CPelNetNode> buildNamedInDatabase(const std::string& location) {
    // Builds under a placeholder name, then renames that one row in the network's database, where
    // the rename checks do not apply; exactly one changed row is expected.
    auto node = build("Unnamed");
    sqlite3* db = nullptr;
    sqlite3_open_v2(networkFile(builder.network()).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE devices SET name = ?1 WHERE name = ?2", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, location.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, builder.name().c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return node;
  }
  // Checks exactly the given options (0 to 13).
  static void choose(ReportQX& r, std::initializer_list<int> on) {
    // Unchecks every option before checking the given ones, so options left over from saved
    // settings or an earlier case never stay on.
    for (int i = 0; i < kReportOptions; ++i) r.chkReportOption(i).put_Value(ui::vbUnchecked);
    for (int i : on) r.chkReportOption(i).put_Value(ui::vbChecked);
  }
  // Row 0 holds the column headers, so only rows from 1 on are returned, four cells each.
  static std::vector<std::vector<std::string>> rows(ReportQX& r) {
    std::vector<std::vector<std::string>> out;
    for (int row = 1; row < r.vsfgReport.get_Rows(); ++row) {
      std::vector<std::string> cells;
      for (int c = 0; c < 4; ++c) cells.push_back(r.vsfgReport.get_TextMatrix(row, c));
      out.push_back(cells);
    }
    return out;
  }
  static bool enabled(ReportQX& r, int button) { return r.cmdConfig(button).get_Enabled(); }

  // Relies on the installed seams being the Recorder; every box, file dialog, help call and modal
  // window goes through it.
  ui::testing::Recorder& recorder() { return *static_cast<ui::testing::Recorder*>(&ui::seams()); }

  StringTable previousTexts;
  // For each test the report clock returns fixedNow, so every title and CSV date equals kNowText.
  com::ScopedSeam<ReportClock> clock{setReportClock, fixedNow};
  qx740::testing::ControllerBuilder builder;
  // Read by build(); set it to false before building to get a controller that is offline.
  bool reachable = true;
  std::vector<com::Ptr<ReportQX>> made;
};

// ---- the window --------------------------------------------------------------------------------

TEST_F(Report, LayoutKeepsItsMinimumAndRightAlignsTheButtons) {
  // A size below the minimum grows to 6975 x 3885; a larger one stays as set. The buttons sit 1275
  // apart from the right edge, with 1335 before the leftmost, so at 6975 they start at 5700, 4425,
  // 3150 and 1815.
  const struct {
    double width, height, expectW, expectH;
  } cases[] = {{5000, 3000, 6975, 3885}, {9000, 6000, 9000, 6000}};
  for (const auto& c : cases) {
    auto r = control();
    r->put_Width(c.width);
    r->put_Height(c.height);
    const double W = r->get_Width(), H = r->get_Height();
    EXPECT_EQ(W, c.expectW);
    EXPECT_EQ(H, c.expectH);
    const double lefts[4] = {W - 1275, W - 2550, W - 3825, W - 5160};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(r->cmdConfig(i).get_Left(), lefts[i]) << c.width << " button " << i;
      EXPECT_EQ(r->cmdConfig(i).get_Top(), H - 495) << c.width << " button " << i;
    }
    // Both frames fill the same area, 240 narrower and 735 shorter than the control, e.g. 6735 x
    // 3150 at the minimum size.
    for (ui::Frame* frame : {&r->fraReportOptions, &r->fraPrinting}) {
      EXPECT_EQ(frame->get_Width(), W - 240) << c.width;
      EXPECT_EQ(frame->get_Height(), H - 735) << c.width;
    }
    EXPECT_EQ(r->pbProgressBar.get_Width(), W - 540) << c.width;
  }
}

TEST_F(Report, LocalisesItsCaptionsAndHelpNumbersInUserModeOnly) {
  auto r = control();
  EXPECT_EQ(r->chkReportOption(0).get_Caption(), "All Configuration Data");
  EXPECT_EQ(r->chkReportOption(13).get_Caption(), "Security Configuration");
  EXPECT_EQ(r->cmdConfig(3).get_Caption(), "&Save to File ...");
  EXPECT_EQ(r->lblRepportOptions.get_Caption(), "Report Options For - %s");
  EXPECT_EQ(r->vsfgReport.get_TextMatrix(0, 0), "Point Type");
  EXPECT_EQ(r->vsfgReport.get_TextMatrix(0, 3), "Configuration Value");
  EXPECT_EQ(r->chkReportOption(4).get_WhatsThisHelpID(), 749);
  EXPECT_EQ(r->cmdConfig(1).get_WhatsThisHelpID(), 755);
  EXPECT_EQ(r->cmdConfig(0).get_HelpContextID(), 17);
  EXPECT_TRUE(r->fraReportOptions.get_Visible());
  EXPECT_FALSE(r->fraPrinting.get_Visible());

  // In design mode the captions keep their raw resource keys, text as stored, and no help ids are
  // set.
  auto design = control(false);
  EXPECT_EQ(design->cmdConfig(3).get_Caption(), "2296:&Save to Flie ...");
  EXPECT_EQ(design->chkReportOption(4).get_WhatsThisHelpID(), 0);

  // Help opens topic 17 of the library's help file; Cancel hides the host window.
  r->cmdConfig(0).put_Value(true);
  ASSERT_FALSE(recorder().calls().empty());
  const auto& help = recorder().calls().back();
  EXPECT_EQ(help.kind, ui::testing::RecordedCall::Help);
  EXPECT_EQ(help.value, 17);
  EXPECT_NE(help.text.find("LNS-QX740.chm"), std::string::npos);
}

TEST_F(Report, CommandsFollowDeviceAndRunAndOptionZeroGovernsTheOthers) {
  auto none = control();
  auto bound = control();
  bind(*bound, build());
  const struct {
    ReportQX* r;
    bool busy, print, help;
  } cases[] = {{none.get(), false, false, true},
               {none.get(), true, false, false},
               {bound.get(), false, true, true},
               {bound.get(), true, false, false}};
  // Help and Cancel depend only on whether a run is busy; Print and Save also need a bound device.
  for (const auto& c : cases) {
    Probe::enableCommands(*c.r, c.busy);
    EXPECT_EQ(enabled(*c.r, 0), c.help) << c.busy;
    EXPECT_EQ(enabled(*c.r, 1), c.help) << c.busy;
    EXPECT_EQ(enabled(*c.r, 2), c.print) << c.busy;
    EXPECT_EQ(enabled(*c.r, 3), c.print) << c.busy;
  }

  // Checking option 0 disables every other option but keeps its value; unchecking option 0 enables
  // them again.
  choose(*bound, {2, 5});
  bound->chkReportOption(0).put_Value(ui::vbChecked);
  for (int i = 1; i < kReportOptions; ++i) EXPECT_FALSE(bound->chkReportOption(i).get_Enabled()) << i;
  EXPECT_EQ(bound->chkReportOption(2).get_Value(), ui::vbChecked);  // kept
  EXPECT_EQ(bound->chkReportOption(3).get_Value(), ui::vbUnchecked);
  bound->chkReportOption(0).put_Value(ui::vbUnchecked);
  for (int i = 1; i < kReportOptions; ++i) EXPECT_TRUE(bound->chkReportOption(i).get_Enabled()) << i;
}

// The plug-in server's feature window creates it by its ProgID, binds the device and asks it
// to upload when it becomes active; Cancel hides the window.
TEST_F(Report, RunsInTheFeatureWindowByItsProgID) {
  // The feature window finds the control only through registration, so the library must be
  // registered before ShowFeature.
  com::registerServer(CONTROL_LIBRARY);
  auto w = com::make<LnsPlugHost::FFeatureDisplay>();
  bool tool = true, help = true;
  std::string caption = "Room 12 Reports", progId = ReportQX::kProgID;
  com::Ptr<com::Object> icon;
  w->InitFeatureWindow(tool, caption, icon);
  com::Variant device{com::Ptr<I709Node>(build("Room 12"))}, devices{com::make<com::Collection>()};
  w->ShowFeature(progId, device, devices, help);
  auto report = com::query<ReportQX>(w->hostedControl()->get_Object());
  ASSERT_TRUE(report);

  const std::string picture = home() + "/feature-window.png";
  // Runs once the feature window is modal: it checks the device's caption, saves a picture of the
  // window and clicks Cancel, which ends ShowModal.
  recorder().onModal([&](ui::Form& form) {
    QApplication::processEvents();
    EXPECT_EQ(report->fraReportOptions.get_Caption(), "Report Options For - Room 12");
    EXPECT_TRUE(enabled(*report, 2));
    EXPECT_TRUE(report->fraReportOptions.get_Visible());
    std::string why;
    EXPECT_TRUE(ui::SavePicturePng(form.window(), picture, &why)) << why;
    report->cmdConfig(1).put_Value(true);
  });
  w->ShowModal(0);
  EXPECT_FALSE(w->get_Visible());
  QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull());
  // The picture's width is checked against the control's minimum width of 6975.
  EXPECT_GE(image.width() * 15, 6975);  // the whole control, at least its minimum width
  w->Unload();
}

// ---- the display interfaces ----------------------------------------------------------------------

TEST_F(Report, SetActiveDeviceTakesNodesOnlyAndLetsThePreviousModelGo) {
  auto r = control();
  QWidget* window = r->ControlWidget();
  // The window is shown because binding while visible enables Print and Save at once.
  window->show();  // Show: a bound device opens Print and Save at once
  auto first = build();

  // An empty Variant, a text and a collection are not nodes: each leaves no device and Print
  // disabled.
  com::Variant values[] = {com::Variant(), com::Variant("Room 12"), com::Variant(com::make<com::Collection>())};
  for (auto& v : values) {
    com::Variant none;
    r->SetActiveDevice(v, none);
    EXPECT_TRUE(r->get_ActiveDevice().isEmpty());
    EXPECT_FALSE(enabled(*r, 2));
  }

  bind(*r, first);
  EXPECT_EQ(r->get_ActiveDevice().as<I709Node>(), first);
  EXPECT_TRUE(enabled(*r, 2));
  EXPECT_TRUE(r->get_AllDevices().isNothing());
  // Binding takes one model from the cache manager.
  EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 1);

  // Not a node: nothing changes.
  com::Variant text("x"), none;
  r->SetActiveDevice(text, none);
  EXPECT_EQ(r->get_ActiveDevice().as<I709Node>(), first);

  // Rebinding to a second node releases the first model, so the count stays at 1 rather than 2.
  qx740::testing::ControllerBuilder other("QX-U");
  auto second = other.build();
  ASSERT_NE(second->get_UniqueNodeNum(), "");
  bind(*r, second);
  EXPECT_EQ(r->get_ActiveDevice().as<I709Node>(), second);
  EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 1);  // the first model was let go

  // A node the model refuses (another program): no device, nothing left held.
  bind(*r, com::make<lonplug_testing::FakeNode>("8000000000000001"));
  EXPECT_TRUE(r->get_ActiveDevice().isEmpty());
  EXPECT_FALSE(enabled(*r, 2));
  EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 0);

  // The persistence interface's upload binds as well; other values are refused.
  com::Variant device{com::Ptr<I709Node>(second)}, word("QX-U");
  // ForceObjectUpload binds a node like SetActiveDevice and returns true; a text is refused with
  // false.
  EXPECT_TRUE(r->ForceObjectUpload(device));
  EXPECT_EQ(r->get_ActiveDevice().as<I709Node>(), second);
  EXPECT_FALSE(r->ForceObjectUpload(word));
  window->hide();
}

TEST_F(Report, UploadRefreshesTheCaptionsButNotDuringARun) {
  // With no device Upload fails, and the caption is filled with an empty name.
  auto r = control();
  EXPECT_FALSE(r->Upload());
  EXPECT_EQ(r->fraReportOptions.get_Caption(), "Report Options For - ");

  bind(*r, build("Room 12"));
  qx740lib::CallLog log;
  {
    com::ScopedSeam<qx740lib::CallLog*> logging(qx740lib::setCallLog, &log);
    // One Upload reads the model once without forcing a refresh, logged as "Refresh(False)", and
    // fills the three captions with the device's location.
    EXPECT_TRUE(r->Upload());
  }
  EXPECT_EQ(r->fraReportOptions.get_Caption(), "Report Options For - Room 12");
  EXPECT_EQ(r->fraPrinting.get_Caption(), "Printing Report For - Room 12");
  EXPECT_EQ(r->lblLocation.get_Caption(), "Room 12");
  EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "Refresh(False)"), 1);
  EXPECT_TRUE(enabled(*r, 2));

  // In a run the host's activation must neither re-read the model nor open the buttons.
  log.calls.clear();
  // Simulates a run in progress: buttons disabled and the running flag set, so Upload must touch
  // neither the model nor the buttons.
  Probe::enableCommands(*r, true);
  Probe::setRunning(*r, true);
  {
    com::ScopedSeam<qx740lib::CallLog*> logging(qx740lib::setCallLog, &log);
    EXPECT_TRUE(r->Upload());
  }
  Probe::setRunning(*r, false);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_FALSE(enabled(*r, 2));
}

TEST_F(Report, TerminateReleasesItsHoldOnceAndLeavesOtherHoldersTheirModel) {
  auto node = build();
  auto r = control();
  bind(*r, node);
  com::Ptr<qx740lib::DeviceCache> other;
  bool ok = false;
  // A second holder of the same node's model; the control and this holder share one cache entry.
  CacheManager().GetDeviceCache(node, com::make<qxrevision::Revision>(), 0, other, ok);
  ASSERT_TRUE(ok);
  // The persistence interface's Terminate is not the control's end.
  com::query<IHalvorPIDisplay_Persist>(r)->Terminate();
  EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 1);
  r->ui::UserControl::Terminate();
  EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 1);
  EXPECT_FALSE(com::guard([&] { other->Refresh(true); }));
  // Releasing the last holder empties the cache manager.
  EXPECT_TRUE(other->Release());
  EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 0);
}

// ---- ShortenPath ---------------------------------------------------------------------------------

TEST(ReportShortenPath, KeepsHeadAndTailWithinFortyFiveCharacters) {
  // Every result must be at most 45 characters; the cases keep the head and the tail of the path.
  const std::string name60(60, 'n');
  const struct {
    std::string path, expected;
  } cases[] = {
      {std::string(41, 'a') + ".zcf", std::string(41, 'a') + ".zcf"},  // 45
      {std::string(42, 'a') + ".zcf", std::string(21, 'a') + "..." + std::string(17, 'a') + ".zcf"},  // 46
      {"/" + std::string(20, 'a') + "/" + std::string(20, 'b') + ".zcf", "/.../" + std::string(20, 'b') + ".zcf"},
      {"/" + std::string(20, 'a') + "/" + std::string(14, 'b') + "/unit1.zcf",
       "/.../" + std::string(14, 'b') + "/unit1.zcf"},
      {"C:\\Data\\Projects\\Building 7\\Air Handlers\\Unit 1\\AHU-1.zcf", "C:\\...\\Air Handlers\\Unit 1\\AHU-1.zcf"},
      {"\\\\server\\share\\projects\\site\\building\\unit1\\config.zcf",
       "\\\\server\\...\\site\\building\\unit1\\config.zcf"},
      {"/home/Data/Projects/Building 7/Air Handlers/Unit 1/AHU-1.zcf", "/.../Building 7/Air Handlers/Unit 1/AHU-1.zcf"},
      {"//server/share/projects/site/building/unit1/config.zcf", "//server/.../site/building/unit1/config.zcf"},
      {name60, std::string(21, 'n') + "..." + std::string(21, 'n')},
      {"/data/" + name60, std::string(21, 'n') + "..." + std::string(21, 'n')},
      {"/" + std::string(40, 'd') + "/short.zcf", "/.../short.zcf"},
      {"/" + std::string(40, 'd') + "/" + std::string(40, 'e') + ".zcf", std::string(40, 'e') + ".zcf"},
      {"/r/" + std::string(20, 'x') + "/" + std::string(20, 'y') + "/°.zcf", "/.../" + std::string(20, 'y') + "/°.zcf"},
  };
  for (const auto& c : cases) {
    const std::string got = ShortenPath(c.path);
    EXPECT_EQ(got, c.expected) << c.path;
    EXPECT_LE(com::Len(got), 45) << c.path;
  }
}

// The report folder is "LNS Plug-ins/Reports" below the given base, with or without a trailing
// separator.
TEST(ReportHelpers, FolderCellsAndTitleFill) {
  for (const char* base : {"/data/", "/data"}) EXPECT_EQ(ReportFolderBelow(base), "/data/LNS Plug-ins/Reports") << base;
  // A cell is quoted when it holds a comma, quote, CR or LF, and inner quotes are doubled; other
  // text, non-Latin text and the empty string pass unchanged.
  const std::pair<std::string, std::string> cells[] = {{"plain", "plain"},
                                                       {"a,b", "\"a,b\""},
                                                       {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                                       {"a\rb", "\"a\rb\""},
                                                       {"a\nb", "\"a\nb\""},
                                                       {"Зал °", "Зал °"},
                                                       {"", ""}};
  for (const auto& [in, out] : cells) EXPECT_EQ(CsvCell(in), out) << in;
  // Each placeholder is filled once in order: the "%s" inside the first value is not filled again
  // by the second.
  EXPECT_EQ(FillTwo("For - %s      %s", "50%s", "now"), "For - 50%s      now");
  EXPECT_EQ(FillTwo("For - %s", "x", "now"), "For - x");
}

// ---- the driver ----------------------------------------------------------------------------------

TEST_F(Report, RunsCountTheStepsOfTheChosenOptionsOrTellWhyNot) {
  auto r = control();
  bind(*r, build());
  ui::testing::PrintCapture prints(home());

  // A run's step count is both the row counter and the progress maximum. Option 0 counts all 446
  // steps whatever else is checked; the other sets count only their own sections.
  const struct {
    std::initializer_list<int> options;
    int steps;
  } cases[] = {{{0}, 446}, {{0, 3, 9}, 446}, {{3}, 60}, {{2, 13}, 44}, {{1, 8, 9, 11}, 29}};
  for (const auto& c : cases) {
    choose(*r, c.options);
    r->cmdConfig(2).put_Value(true);
    EXPECT_EQ(Probe::rowCount(*r), c.steps);
    EXPECT_EQ(r->pbProgressBar.get_Max(), c.steps);
  }
  // Each of the five Print clicks makes exactly one print request.
  EXPECT_EQ(prints.requests().size(), 5u);

  // No option: the model is re-read first, then the message.
  choose(*r, {});
  qx740lib::CallLog log;
  // Save with nothing checked still re-reads the model with a forced refresh before the message
  // box; the control stays on its options with Save enabled.
  recorder().expectBox("You must select at least one report option", ui::vbOK);
  {
    com::ScopedSeam<qx740lib::CallLog*> logging(qx740lib::setCallLog, &log);
    r->cmdConfig(3).put_Value(true);
  }
  EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "Refresh(True)"), log.calls.end());
  EXPECT_TRUE(r->fraReportOptions.get_Visible());
  EXPECT_FALSE(r->fraPrinting.get_Visible());
  EXPECT_TRUE(enabled(*r, 3));
}

// Whether a read transaction is open on a network's file: another connection writes (as
// another process may while a box waits for the user) and folds the whole log into the file,
// which a reader's snapshot holds back.
class NetworkReaders {
public:
  // Resolves the network's database file once, so every held() call checks the same file.
  explicit NetworkReaders(const std::string& network) : file_(networkFile(network)) {}
  // An empty text when nothing holds the log back, else what did.
  std::string held() const {
    // Opens a connection of its own, as another process would, and writes a row that keeps the
    // meta value it finds (or 'off'), so the log gets new frames to fold.
    sqlite3* db = nullptr;
    std::string why;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      why = std::string("cannot open: ") + sqlite3_errmsg(db);
    } else if (sqlite3_exec(db,
                            "INSERT OR REPLACE INTO meta(key, value) SELECT 'traffic_log', "
                            "coalesce((SELECT value FROM meta WHERE key = 'traffic_log'), 'off')",
                            nullptr, nullptr, nullptr) != SQLITE_OK) {
      why = std::string("cannot write: ") + sqlite3_errmsg(db);
    } else {
      sqlite3_stmt* st = nullptr;
      // A TRUNCATE checkpoint returns busy, log frames and copied frames; a nonzero busy, or fewer
      // frames copied than logged, means an open read transaction kept the log back.
      sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr);
      if (sqlite3_step(st) != SQLITE_ROW) {
        why = std::string("no checkpoint: ") + sqlite3_errmsg(db);
      } else if (sqlite3_column_int(st, 0) != 0 || sqlite3_column_int(st, 1) != sqlite3_column_int(st, 2)) {
        why = "a reader holds the log (busy " + std::to_string(sqlite3_column_int(st, 0)) + ", frames " +
              std::to_string(sqlite3_column_int(st, 1)) + ", copied " + std::to_string(sqlite3_column_int(st, 2)) + ")";
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return why;
  }

private:
  std::string file_;
};

// Notes, at every box, file dialog and print dialog, what held the network's log, then lets the
// test's recorder and print capture answer.
class StopsOfARun : public ui::Seams, public ui::testing::PrintCapture {
public:
  // Installs itself as the UI seams for its lifetime; PrintCapture writes captured prints into the
  // given folder.
  StopsOfARun(ui::testing::Recorder& recorder, const NetworkReaders& readers, const std::string& folder)
      : PrintCapture(folder), recorder_(recorder), readers_(readers), installed_(ui::setSeams, this) {}
  // Each waiting stop notes the state of the log first and then lets the recorder or print capture
  // answer, so the check happens while the control is waiting.
  int msgBox(const ui::MsgBoxRequest& r) override {
    note("box");
    return recorder_.msgBox(r);
  }
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest& r) override {
    note("file dialog");
    return recorder_.fileDialog(r);
  }
  void sleep(std::uint32_t ms) override { recorder_.sleep(ms); }
  void showHelp(const ui::HelpRequest& r) override { recorder_.showHelp(r); }
  void modalShown(ui::Form& form, const std::string& name) override { recorder_.modalShown(form, name); }
  ui::PrintDestination choosePrinter(const ui::PrintRequest& r) override {
    note("print dialog");
    return PrintCapture::choosePrinter(r);
  }
  // What each stop met since the last call: "box: " and what held the log, if anything.
  std::vector<std::string> take() { return std::exchange(stops_, {}); }

private:
  // An entry reads "<stop>: " followed by held()'s text, so "box: " means nothing held the log at
  // that box.
  void note(const char* stop) { stops_.push_back(std::string(stop) + ": " + readers_.held()); }
  ui::testing::Recorder& recorder_;
  const NetworkReaders& readers_;
  std::vector<std::string> stops_;
  com::ScopedSeam<ui::Seams*> installed_;
};

// The report reads the device in snapshots, and lets go of them before anything waits for the
// user or the disk: another process writing meanwhile is never kept from folding its log.
TEST_F(Report, NoReadIsHeldOpenWhileABoxOrDialogWaits) {
  auto r = control();
  bind(*r, build());
  auto& rec = recorder();
  NetworkReaders readers(builder.network());
  // The freshly built network must start with no reader, or each stop would report a hold left by
  // the setup.
  ASSERT_EQ(readers.held(), "");
  StopsOfARun stops(rec, readers, home());

  const std::string unwritable = home() + "/missing/site.csv";
  const struct {
    const char* what;
    bool reachable;
    std::initializer_list<int> options;
    std::int16_t button;
    const char* file;  // the Save dialog's answer (empty: cancelled)
    const char* box;
    std::vector<std::string> expected;
  } cases[] = {
      {"not connected", false, {1}, 2, nullptr, "Device must be Online", {"box: "}},
      {"no option", true, {}, 3, nullptr, "You must select at least one report option", {"box: "}},
      {"Save cancelled", true, {1}, 3, "", nullptr, {"file dialog: "}},
      {"write failed", true, {1}, 3, unwritable.c_str(), "An Error has occurred in writing CSV", {"file dialog: ", "box: "}},
      {"printed", true, {1}, 2, nullptr, nullptr, {"print dialog: "}},
  };
  for (const auto& c : cases) {
    // Reachability is set per case on the network simulator, so one bound control covers the
    // offline and online cases.
    lns::sim::setReachable(builder.network(), builder.name(), c.reachable);
    choose(*r, c.options);
    if (c.file) rec.expectFile(c.file);
    if (c.box) rec.expectBox(c.box, ui::vbOK);
    r->cmdConfig(c.button).put_Value(true);
    EXPECT_EQ(stops.take(), c.expected) << c.what;
    EXPECT_TRUE(r->fraReportOptions.get_Visible()) << c.what;
  }
}

// The program ended from outside (every form unloaded, as SIGTERM does) at one stop of a click:
// inside the event loop that the click turns, or inside the event loop of a box or dialog that
// the click waits for; then the test's recorder and print capture answer.
class EndsAtAStop : public ui::Seams, public ui::testing::PrintCapture {
public:
  enum Stop { Events, Box, FileDialog, PrintDialog };
  EndsAtAStop(ui::testing::Recorder& recorder, Stop stop)
      : PrintCapture(home()), recorder_(recorder), stop_(stop), installed_(ui::setSeams, this) {
    // For the Events stop, the end is queued at once and runs in the next event loop the click
    // turns, before any box or dialog.
    if (stop == Events) QMetaObject::invokeMethod(qApp, [] { end(); }, Qt::QueuedConnection);
  }
  int msgBox(const ui::MsgBoxRequest& r) override {
    waitAt(Box);
    return recorder_.msgBox(r);
  }
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest& r) override {
    waitAt(FileDialog);
    return recorder_.fileDialog(r);
  }
  ui::PrintDestination choosePrinter(const ui::PrintRequest& r) override {
    waitAt(PrintDialog);
    return PrintCapture::choosePrinter(r);
  }
  void sleep(std::uint32_t ms) override { recorder_.sleep(ms); }
  void showHelp(const ui::HelpRequest& r) override { recorder_.showHelp(r); }
  void modalShown(ui::Form& form, const std::string& name) override { recorder_.modalShown(form, name); }

private:
  // Unloads every form as the task manager would, which closes the feature window and lets go of
  // the control it hosts.
  static void end() { ui::UnloadAllForms(ui::vbAppTaskManager); }
  // Only the chosen stop ends the program: a nested event loop runs a queued end and then quits,
  // so the end happens inside that box's or dialog's wait, before the answer is returned.
  void waitAt(Stop stop) {
    if (stop != stop_) return;
    QEventLoop loop;
    QMetaObject::invokeMethod(&loop, [&loop] {
      end();
      loop.quit();
    }, Qt::QueuedConnection);
    loop.exec();
  }
  ui::testing::Recorder& recorder_;
  Stop stop_;
  com::ScopedSeam<ui::Seams*> installed_;
};

// Ended from outside during a click in the feature window: the window unloads and lets the
// report go while the click runs. The click uses nothing that went with it; after the end it
// writes no file, asks for no printer and shows no help (a print the printer took goes on), and
// the model is let go.
TEST_F(Report, EndedFromOutsideDuringAClickTheClickStopsCleanly) {
  using Stop = EndsAtAStop::Stop;
  const std::string csv = home() + "/ended.csv";
  const struct {
    const char* what;
    std::int16_t button;
    std::initializer_list<int> options;
    Stop stop;
  } cases[] = {
      {"Help, in its event loop", 0, {1}, Stop::Events},
      {"Print, in the event loop after the device's refresh", 2, {1}, Stop::Events},
      {"Save, in the event loop after the device's refresh", 3, {1}, Stop::Events},
      {"Print with no option, at the box", 2, {}, Stop::Box},
      {"Save, at the file dialog", 3, {1}, Stop::FileDialog},
      {"Print, at the print dialog", 2, {1}, Stop::PrintDialog},
  };
  com::registerServer(CONTROL_LIBRARY);
  auto node = build("Room 12");
  auto& rec = recorder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = com::make<LnsPlugHost::FFeatureDisplay>();
    bool tool = true, help = true;
    std::string caption = "Room 12 Reports", progId = ReportQX::kProgID;
    com::Ptr<com::Object> icon;
    w->InitFeatureWindow(tool, caption, icon);
    com::Variant device{com::Ptr<I709Node>(node)}, devices{com::make<com::Collection>()};
    w->ShowFeature(progId, device, devices, help);
    // Only a weak reference is kept, so the window alone keeps the report alive and its unloading
    // can be seen as expiry.
    std::weak_ptr<ReportQX> held = com::query<ReportQX>(w->hostedControl()->get_Object());
    ASSERT_FALSE(held.expired());

    if (c.stop == Stop::Box) rec.expectBox("You must select at least one report option", ui::vbOK);
    if (c.stop == Stop::FileDialog) rec.expectFile(csv);
    std::optional<EndsAtAStop> ends;
    rec.onModal([&](ui::Form&) {
      QApplication::processEvents();
      // The strong reference lives only in this block; the button pointer outlives it, and the
      // click runs with nothing but the window holding the report.
      QPushButton* button = nullptr;
      {
        // Only the window holds the report while the click runs, as when a person clicks.
        auto report = held.lock();
        choose(*report, c.options);
        button = report->cmdConfig(c.button).button();
      }
      // EndsAtAStop is created just before the click, so its queued end for the Events stop lands
      // in the click's own event loop.
      ends.emplace(rec, c.stop);
      button->click();
    });
    w->ShowModal(0);
    rec.onModal(nullptr);
    EXPECT_FALSE(w->get_Visible());
    // After the end the report is gone, no model is cached and no CSV exists, whichever stop it
    // ended at.
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 0);
    EXPECT_FALSE(fs::exists(csv));
    // Only at the print dialog may a request exist, since the printer was asked before the end.
    if (c.stop != Stop::PrintDialog) {
      EXPECT_TRUE(ends->requests().empty());
    }
    rec.verify();
    for (const auto& call : rec.calls()) EXPECT_NE(call.kind, ui::testing::RecordedCall::Help);
  }
}

TEST_F(Report, AnUnreachableDeviceStopsPrintAndSaveAlike) {
  // The controller is built offline, so Print and Save both stop at the online check before any
  // row or progress.
  reachable = false;
  auto r = control();
  bind(*r, build());
  choose(*r, {0});
  for (std::int16_t button : {2, 3}) {
    recorder().expectBox("Device must be Online to Print a Report.", ui::vbOK);
    r->cmdConfig(button).put_Value(true);
    EXPECT_TRUE(r->fraReportOptions.get_Visible());
    EXPECT_EQ(r->vsfgReport.get_Rows(), 1);
    EXPECT_EQ(r->pbProgressBar.get_Value(), 0);
  }
  // The last recorded call is the second box, and its buttons carry the critical icon.
  const auto& box = recorder().calls().back();
  EXPECT_EQ(box.buttons, ui::vbCritical);
}

TEST_F(Report, PrintEmptiesTheGridCsvKeepsItAndAFailingSectionIsMarked) {
  auto r = control();
  bind(*r, build());
  ASSERT_TRUE(r->Upload());
  auto& options = Probe::options(*r);
  int laterRan = 0;
  // Replaces the section writers: option 2 adds two rows and then raises an error, and option 3
  // must still run once.
  options[2].writers = {[](ReportQX& q) {
    Probe::addRow(q, "Universal Input 01", "", "Name", "Supply Air");
    Probe::addRow(q, "Universal Input 02", "", "Name", "Return Air");
    com::Raise(9, "Subscript out of range");
  }};
  options[3].writers = {[&](ReportQX& q) {
    ++laterRan;
    Probe::addRow(q, "Analog Output 01", "", "Name", "Valve");
  }};
  choose(*r, {2, 3});
  r->vsfgReport.put_Redraw(true);

  const std::string csv = home() + "/site.csv";
  recorder().expectFile(csv);
  r->cmdConfig(3).put_Value(true);
  // A failing section keeps its rows and adds one row with the section's name, "Section
  // incomplete" and the error's description; later sections still run.
  const std::vector<std::vector<std::string>> expected = {
      {"Universal Input 01", "", "Name", "Supply Air"},
      {"Universal Input 02", "", "Name", "Return Air"},
      {"Universal Input Configuration", "", "Section incomplete", "Subscript out of range"},
      {"Analog Output 01", "", "Name", "Valve"}};
  EXPECT_EQ(rows(*r), expected);
  EXPECT_EQ(laterRan, 1);
  // Redraw was on before the run and is on again after it.
  EXPECT_TRUE(r->vsfgReport.get_Redraw());
  EXPECT_NE(readFile(csv).find("Section incomplete,Subscript out of range,"), std::string::npos);

  // Print: the title on the page, landscape, the grid emptied afterwards.
  ui::testing::PrintCapture prints(home());
  r->cmdConfig(2).put_Value(true);
  ASSERT_EQ(prints.requests().size(), 1u);
  EXPECT_EQ(prints.requests()[0].documentName, std::string("QX740/741 Report For - Room 12      ") + kNowText);
  EXPECT_EQ(prints.requests()[0].orientation, ui::printLandscape);
  EXPECT_EQ(prints.requests()[0].marginLeftRight, 720);
  EXPECT_TRUE(prints.requests()[0].showDialog);
  EXPECT_EQ(r->vsfgReport.get_Rows(), 1);
  EXPECT_TRUE(r->vsfgReport.get_Redraw());
  const std::string text = pdfText(prints.files().back());
  EXPECT_NE(text.find("QX740/741 Report For - Room 12"), std::string::npos) << text;
  EXPECT_NE(text.find("Supply Air"), std::string::npos) << text;
  EXPECT_NE(text.find("Label"), std::string::npos) << text;

  // A cancelled Save dialog: the grid back to its header, no file, no box.
  recorder().expectFile("");
  const auto before = std::distance(fs::directory_iterator(home()), fs::directory_iterator());
  r->cmdConfig(3).put_Value(true);
  EXPECT_EQ(r->vsfgReport.get_Rows(), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(home()), fs::directory_iterator()), before);
  EXPECT_TRUE(r->fraReportOptions.get_Visible());
}

TEST_F(Report, StatusLineAndTitleFillTheirPlaceholdersOnce) {
  auto r = control();
  // Id 1822 is filled with the text of id 2302 and then the number 7, which becomes "07" through
  // "%00".
  Probe::printStatus(*r, com::Variant(std::int16_t(1822)), com::Variant(std::int16_t(2302)),
                     com::Variant(std::int16_t(7)));
  EXPECT_EQ(r->lblStatus.get_Caption(), "Printing Universal Input 07 ...");
  // Texts may be given directly: "%s" takes the first value and "%0" the second, each filled once.
  Probe::printStatus(*r, com::Variant("Step %s of %0"), com::Variant("two"), com::Variant(std::int16_t(3)));
  EXPECT_EQ(r->lblStatus.get_Caption(), "Step two of 3");
  // A value of -1 fills nothing, so 1823 is shown as it stands.
  Probe::printStatus(*r, com::Variant(std::int16_t(1823)), com::Variant(std::int16_t(-1)),
                     com::Variant(std::int16_t(-1)));
  EXPECT_EQ(r->lblStatus.get_Caption(), "Printing Daily Schedule ...");

  // Online: the location now, also when the host never called Upload; a "%s" in it stays, and
  // line breaks (in a name from an older or edited network) give one blank each run.
  const std::pair<std::string, std::string> locations[] = {
      {"50%s", "50%s"}, {"Room\r\n12", "Room 12"}, {"A\n\n\rB\r", "A B "}, {"\nWing", " Wing"}};
  for (const auto& [location, shown] : locations) {
    // Each bind replaces the previous device, and the title is built from the new one without
    // Upload being called.
    bind(*r, buildNamedInDatabase(location));
    EXPECT_EQ(Probe::title(*r), "QX740/741 Report For - " + shown + "      " + kNowText) << location;
  }

  // Data of a ZCF file: its name shortened.
  qx740::layout::ControllerImage image;
  com::Ptr<qx740lib::DeviceCache> zcf;
  bool ok = false;
  const std::string file = "/data/projects/site/building 7/air handlers/unit 1/AHU-1.zcf";
  CacheManager().GetZcfCache(zcfOf(image), file, com::make<qxrevision::Revision>(), zcf, ok);
  ASSERT_TRUE(ok);
  // A control with a ZCF model and no device titles its report with the shortened file name.
  auto offline = control();
  Probe::useModel(*offline, zcf);
  EXPECT_EQ(Probe::title(*offline), "QX740/741 Report For - " + ShortenPath(file) + "      " + kNowText);
  EXPECT_EQ(ShortenPath(file), "/.../building 7/air handlers/unit 1/AHU-1.zcf");
}

// Records the text of a label each time it is painted.
class PaintedTexts : public QObject {
public:
  // Watches the label through an event filter and records its text at each paint.
  explicit PaintedTexts(QLabel* label) : label_(label) { label_->installEventFilter(this); }
  bool eventFilter(QObject* target, QEvent* event) override {
    if (target == label_ && event->type() == QEvent::Paint) texts.push_back(label_->text().toStdString());
    // Returns false so the label still paints; the filter only observes.
    return false;
  }
  bool saw(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
  std::vector<std::string> texts;

private:
  QLabel* label_;
};

TEST_F(Report, TheStatusLineIsPaintedAtOnceDuringARun) {
  auto r = control();
  bind(*r, build());
  QWidget* window = r->ControlWidget();
  window->resize(800, 600);
  window->show();
  PaintedTexts painted(r->lblStatus.label());
  // No event loop runs between a section's status and its next step.
  std::vector<bool> seen;
  Probe::options(*r)[1].writers = {[&](ReportQX& q) {
    for (const char* text : {"Printing QX Configuration ...", "Printing Daily Schedule ..."}) {
      Probe::printStatus(q, com::Variant(text), com::Variant(std::int16_t(-1)), com::Variant(std::int16_t(-1)));
      seen.push_back(painted.saw(text));
    }
  }};
  choose(*r, {1});
  recorder().expectFile(home() + "/status.csv");
  r->cmdConfig(3).put_Value(true);
  EXPECT_EQ(seen, std::vector<bool>({true, true}));
  // The status shown while the CSV is written must also have been painted.
  EXPECT_TRUE(painted.saw("Writing Report File, Please Wait ...")) << ::testing::PrintToString(painted.texts);
  window->hide();
}

// ---- the CSV file --------------------------------------------------------------------------------

// The rows a section writer leaves: texts that need quoting and letters beyond Latin.
void awkwardRows(ReportQX& q) {
  Probe::addRow(q, "Type,1", "Sub \"q\"", "Line\r\nBreak", "Зал 5 °C");
  Probe::addRow(q, "", "", "Plain", "");
}

TEST_F(Report, CsvFilesKeepTheLayoutAndQuoteWhatNeedsIt) {
  // Every CSV line ends with a comma and CRLF; the header line is followed by a row of empty
  // cells.
  const std::string header = "Point Type,Sub,Configuration Label,Configuration Value,\r\n,,,,\r\n";
  const std::string body = std::string("Report Date,,,") + kNowText +
                           ",\r\n\"Type,1\",\"Sub \"\"q\"\"\",\"Line\r\nBreak\",Зал 5 °C,\r\n,,Plain,,\r\n";

  // Online, the host never called Upload: the device's name, not the design placeholder.
  auto r = control();
  // The name is quoted in the file because it holds both quotes and a comma.
  bind(*r, build("Lab \"A\", 5"));
  Probe::options(*r)[1].writers = {awkwardRows};
  choose(*r, {1});
  const std::string online = home() + "/online.csv";
  recorder().expectFile(online);
  r->cmdConfig(3).put_Value(true);
  EXPECT_EQ(readFile(online), header + "Device Name,,,\"Lab \"\"A\"\", 5\",\r\n" + body);

  // Data of a ZCF file: its full name.
  qx740::layout::ControllerImage image;
  com::Ptr<qx740lib::DeviceCache> zcf;
  bool ok = false;
  // Offline the CSV names the full ZCF path, quoted by the same rules, where the title shortens
  // it.
  const std::string file = "/data/site \"7\"/unit,1.zcf";
  CacheManager().GetZcfCache(zcfOf(image), file, com::make<qxrevision::Revision>(), zcf, ok);
  ASSERT_TRUE(ok);
  auto offline = control();
  Probe::useModel(*offline, zcf);
  Probe::options(*offline)[1].writers = {awkwardRows};
  choose(*offline, {1});
  const std::string written = home() + "/zcf.csv";
  recorder().expectFile(written);
  offline->cmdConfig(3).put_Value(true);
  EXPECT_EQ(readFile(written), header + "ZCF Filename,,,\"/data/site \"\"7\"\"/unit,1.zcf\",\r\n" + body);
}

// Runs a block without root's power over file permissions (a no-op for other users).
class Unprivileged {
public:
  // Only when running as root the effective user is switched, so the folder's permissions apply;
  // the destructor switches back to root.
  Unprivileged() : root_(::geteuid() == 0) {
    if (root_) {
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }
  ~Unprivileged() {
    if (root_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }

private:
  bool root_;
};

TEST_F(Report, AFailedWriteTellsWhyAndLeavesTheOldReport) {
  auto r = control();
  bind(*r, build());
  choose(*r, {1});
  const fs::path folder = fs::path(home()) / "locked";
  fs::create_directories(folder);
  const fs::path old = folder / "site.csv";
  std::ofstream(old) << "old report";
  // The folder is left readable and searchable but not writable, so the old report can be read but
  // no file can be made there.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

  recorder().expectFile(old.string());
  // The box shows error 75 with its description after the fixed message.
  recorder().expectBox(
      "An Error has occurred in writing CSV Report File.  The write operation will be aborted!\nError: 75\nDescr: "
      "cannot write",
      ui::vbOK);
  {
    Unprivileged user;
    r->cmdConfig(3).put_Value(true);
  }
  fs::permissions(folder, fs::perms::owner_all);
  // The failed write leaves the old report's text and leaves no other file in the folder.
  EXPECT_EQ(readFile(old.string()), "old report");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// ---- settings ------------------------------------------------------------------------------------

void storeValue(const std::string& name, std::int32_t type, const com::Variant& value) {
  // Opens the control's "ReportQX" settings with true, where storedValue passes false, and writes
  // one typed value; a nonzero result fails the test.
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  MessageHelper().OpenSettings(store, com::make<qxrevision::Revision>(), "ReportQX", true, ok);
  ASSERT_TRUE(ok);
  std::int32_t result = -1;
  store->SetValue(name, type, value, result);
  ASSERT_EQ(result, 0);
  store->Close();
}

// Reads one value back; an empty Variant is returned when the settings cannot be opened.
com::Variant storedValue(const std::string& name) {
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  MessageHelper().OpenSettings(store, com::make<qxrevision::Revision>(), "ReportQX", false, ok);
  if (!ok) return {};
  std::int32_t type = 0, result = -1;
  com::Variant value;
  store->GetValue(name, type, value, result);
  store->Close();
  return value;
}

TEST_F(Report, OptionsAndFolderCarryToTheNextInstance) {
  auto first = control();
  bind(*first, build());
  choose(*first, {2, 5});
  const std::string folder = home() + "/r";
  fs::create_directories(folder);
  recorder().expectFile(folder + "/a.csv");
  first->cmdConfig(3).put_Value(true);
  // A successful Save stores the folder of the chosen file as CSVFolder.
  EXPECT_EQ(storedValue("CSVFolder").toString(), folder);

  auto second = control();
  // A new control loads the saved options and folder in InitNew: only options 2 and 5 are checked.
  for (int i = 0; i < kReportOptions; ++i)
    EXPECT_EQ(second->chkReportOption(i).get_Value(), i == 2 || i == 5 ? ui::vbChecked : ui::vbUnchecked) << i;
  EXPECT_EQ(Probe::csvFolder(*second), folder);

  // A file in the root keeps the root; a name without a folder changes nothing.
  const struct {
    std::string file, folder;
  } saves[] = {{"/a.csv", "/"}, {"a.csv", "/"}, {folder + "/b.csv", folder}, {"a.csv", folder}};
  for (const auto& c : saves) {
    Probe::csvFile(*first) = c.file;
    Probe::saveFolder(*first);
    EXPECT_EQ(Probe::csvFolder(*first), c.folder) << c.file;
    EXPECT_EQ(storedValue("CSVFolder").toString(), c.folder) << c.file;
  }
}

TEST_F(Report, StoredOptionsOfTheWrongTypeAreIgnored) {
  // Option 0 stored as number 1 is checked; option 2 stored as text is ignored and stays
  // unchecked; option 3 stored as 7 counts as checked.
  storeValue("chkReportOption0", maker::SettingsStore::kNumber, com::Variant(std::int32_t(1)));
  storeValue("chkReportOption2", maker::SettingsStore::kText, com::Variant("1"));
  storeValue("chkReportOption3", maker::SettingsStore::kNumber, com::Variant(std::int32_t(7)));
  auto r = control();
  EXPECT_EQ(r->chkReportOption(0).get_Value(), ui::vbChecked);
  EXPECT_EQ(r->chkReportOption(2).get_Value(), ui::vbUnchecked);
  EXPECT_EQ(r->chkReportOption(3).get_Value(), ui::vbChecked);
  // A checked option 0 loaded from settings disables the other options as a click would.
  for (int i = 1; i < kReportOptions; ++i) EXPECT_FALSE(r->chkReportOption(i).get_Enabled()) << i;
}

TEST_F(Report, TheReportFolderComesFromTheFirstSourceThatCanHoldIt) {
  const std::string data = home();
  fs::create_directories(data + "/mine");
  std::ofstream(data + "/a-file") << "x";
  // The last fallback is the reports folder below the library's own folder; it is expected never
  // to be created.
  const std::string library = ReportFolderBelow(ComponentFolder());
  ASSERT_TRUE(fs::exists(fs::path(ComponentFolder()) / "libLNS_CEA_QX740r03_CTL.so"));
  const struct {
    std::string stored;
    bool plugins;  // the data folder has "LNS Plug-ins"
    std::string expected;
    bool made;
  } cases[] = {
      {data + "/mine", false, data + "/mine", true},
      {data + "/mine/", false, data + "/mine/", true},
      {data + "/new", false, data + "/new", true},
      {data + "/newer/", false, data + "/newer/", true},
      {data + "/missing/deeper", true, data + "/LNS Plug-ins/Reports", true},
      {data + "/missing/deeper/", true, data + "/LNS Plug-ins/Reports", true},
      {"", true, data + "/LNS Plug-ins/Reports", true},
      {data + "/a-file/sub", false, library, false},
      {data + "/a-file", false, data + "/a-file", false},  // made by no one, but no missing path
  };
  for (const auto& c : cases) {
    // Each case starts with "LNS Plug-ins" absent, then creates it only when the case needs that
    // fallback.
    fs::remove_all(data + "/LNS Plug-ins");
    if (c.plugins) fs::create_directories(data + "/LNS Plug-ins");
    storeValue("CSVFolder", maker::SettingsStore::kText, com::Variant(c.stored));
    auto r = control();
    EXPECT_EQ(Probe::csvFolder(*r), c.expected) << c.stored;
    if (c.made) {
      EXPECT_TRUE(fs::is_directory(c.expected)) << c.stored;
    }
  }
  EXPECT_FALSE(fs::exists(library));
}

}  // namespace
