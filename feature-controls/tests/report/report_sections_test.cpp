// The configuration report's row routines and its section writers, over device models made from
// the test controller's image (ZCF data, so that each case has a model of its own).
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "QX740Ctl.h"
#include "ReportQX.h"
#include "com/scoped_seam.h"
#include "maker/ZcfWriter.h"
#include "qx740/layout/image.h"
#include "qx740/layout/table.h"
#include "qxrevision/Revision.h"
#include "ui/testing/recorder.h"

namespace LNS_CEA_QX740r03_CTL {

using Rows = std::vector<std::vector<std::string>>;

// Gives the tests reach into ReportQX's members, row routines and section writers, so that a case
// can drive one routine or one section against its own model instead of producing the whole
// report.
struct ReportQXProbe {
  using Writer = void (ReportQX::*)();
  // Points the report at the test's cache and gives it a fresh Revision, so every writer
  // afterwards reads from that model.
  static void useModel(ReportQX& r, com::Ptr<qx740lib::DeviceCache> cache) {
    r.m_oDeviceCache = std::move(cache);
    r.m_oRevision = com::make<qxrevision::Revision>();
  }
  // Cuts the grid back to its single header row and zeroes the progress count, so the rows and
  // progress seen next come from one writer alone.
  static void clear(ReportQX& r) {
    r.vsfgReport.put_Rows(1);
    r.m_iProgress = 0;
  }
  static std::int16_t progress(ReportQX& r) { return r.m_iProgress; }
  static void addName(ReportQX& r, com::Variant type, std::int16_t n, std::string v, std::string l, std::string s) {
    r.AddNameRow(type, n, v, l, s);
  }
  static void addAnalog(ReportQX& r, com::Variant label, com::Variant value, std::int16_t units, std::uint8_t dp) {
    r.AddAnalogRow(label, value, units, dp);
  }
  // Passes an empty list pointer, so the text comes from what ValueText does with the id by
  // itself; the cases in ValueTextsAndPointNames give the expected results.
  static std::string valueText(ReportQX& r, std::int32_t id, std::int32_t value) {
    com::Ptr<qx740lib::ValueList> list;
    return r.ValueText(list, id, value);
  }
  static std::string pointName(ReportQX& r, std::int32_t kind, std::int16_t n) { return r.PointName(kind, n); }
  static void addPointName(ReportQX& r, com::Variant label, std::int32_t kind, std::int16_t n, std::string sub) {
    r.AddPointNameRow(label, kind, n, sub);
  }
  // Seeds units and places with -5 and 99, values that no case expects, so a case fails if
  // GetPointFormat leaves either output unwritten.
  static std::tuple<std::int16_t, int, bool> format(ReportQX& r, std::int32_t kind, std::int16_t n) {
    std::int16_t units = -5;
    std::uint8_t places = 99;
    bool analog = true;
    r.GetPointFormat(kind, n, units, places, analog);
    return {units, places, analog};
  }
  // Calls the chosen section writer on r through the member pointer.
  static void run(ReportQX& r, Writer w) { (r.*w)(); }

  // Writers held as member-function pointers, so tests can pass a section around as a value and
  // compare it, as ExpansionPointsNeedTheirModules does with w == Probe::inputs.
  static constexpr Writer unit = &ReportQX::ReportUnitConfig;
  static constexpr Writer inputs = &ReportQX::ReportUniversalInputs;
  static constexpr Writer analogOutputs = &ReportQX::ReportAnalogOutputs;
  static constexpr Writer binaryOutputs = &ReportQX::ReportBinaryOutputs;
  static constexpr Writer basAnalog = &ReportQX::ReportBasAnalogVariables;
  static constexpr Writer localAnalog = &ReportQX::ReportLocalAnalogVariables;
  static constexpr Writer basBinary = &ReportQX::ReportBasBinaryVariables;
  static constexpr Writer localBinary = &ReportQX::ReportLocalBinaryVariables;
  static constexpr Writer daily = &ReportQX::ReportDailySchedule;
  static constexpr Writer exceptions = &ReportQX::ReportExceptionSchedules;
  static constexpr Writer calculations = &ReportQX::ReportCalculations;
  static constexpr Writer profile = &ReportQX::ReportActiveProfile;
  static constexpr Writer displays = &ReportQX::ReportCustomDisplays;
  static constexpr Writer security = &ReportQX::ReportSecurity;
};

}  // namespace LNS_CEA_QX740r03_CTL

using namespace LNS_CEA_QX740r03_CTL;
using namespace qx740lib;

namespace {

using Probe = ReportQXProbe;
using Row = std::vector<std::string>;

// A fixed instant, a date serial plus 17:48 as a fraction of a day (64080 s / 86400 ≈ 0.7417), so
// any clock-dependent text in the report comes out the same on every run.
double fixedNow() { return com::dateSerial(2026, 12, 14) + (17 * 3600 + 48 * 60) / 86400.0; }

// Builds ZCF contents from the program id and the image's configuration variables. The outer loop
// follows configurationNames(), so values appear in that order rather than in the image's order.
// Variables without the config flag are skipped, and each matching variable is added, so a name
// matched twice adds two values.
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

// Reads the whole file as raw bytes; if the file cannot be opened, nothing is streamed and the
// result is an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReportSections : public ::testing::Test {
protected:
  // Terminates every control made during the test, in the order they were created.
  void TearDown() override {
    for (auto& r : made) r->ui::UserControl::Terminate();
  }

  // A control over a model of the test controller; each call a model of its own.
  com::Ptr<ReportQX> control(const qx740::layout::ControllerImage& image = qx740::layout::ControllerImage()) {
    // Builds the control in a fixed order: user mode, widget, then InitNew, before any model is
    // attached.
    auto r = com::make<ReportQX>();
    r->put_AmbientUserMode(true);
    r->ControlWidget();
    r->InitNew();
    made.push_back(r);
    bool ok = false;
    // The file name carries the count of controls made so far, so each call builds a model under a
    // name of its own. A failed load only marks the case failed through EXPECT_TRUE, and the
    // control is still returned.
    LNS_CEA_QX740r03_CTL::CacheManager().GetZcfCache(zcfOf(image), "case-" + std::to_string(made.size()) + ".zcf",
                                                     com::make<qxrevision::Revision>(), cache, ok);
    EXPECT_TRUE(ok);
    // The fixture's cache member is overwritten by each call, so it always holds the model of the
    // most recent control.
    Probe::useModel(*r, cache);
    return r;
  }
  // The rows a writer adds to an empty grid.
  static Rows run(ReportQX& r, Probe::Writer w) {
    // Clearing first means the rows returned are exactly those this writer added.
    Probe::clear(r);
    Probe::run(r, w);
    return rows(r);
  }
  // Reads from row 1 on, since row 0 is the header row that clear keeps. The four columns hold
  // heading, sub-label, label and value, as in {"Universal Input 03", "", "Name", "Fan Status"}.
  static Rows rows(ReportQX& r) {
    Rows out;
    for (int row = 1; row < r.vsfgReport.get_Rows(); ++row) {
      Row cells;
      for (int c = 0; c < 4; ++c) cells.push_back(r.vsfgReport.get_TextMatrix(row, c));
      out.push_back(cells);
    }
    return out;
  }
  // The rows from the one whose first cell is `type` up to the next blank row.
  static Rows block(const Rows& all, const std::string& type) {
    // Blank rows before the heading are skipped. The block ends at the first blank row after the
    // heading. Only the first row whose first cell equals type exactly starts a block, and if no
    // row matches the result is empty.
    Rows out;
    bool in = false;
    for (const auto& row : all) {
      if (row == Row{"", "", "", ""}) {
        if (in) break;
        continue;
      }
      if (row[0] == type) in = true;
      if (in) out.push_back(row);
    }
    return out;
  }
  // Labels (third cells) of rows.
  static std::vector<std::string> labels(const Rows& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row[2]);
    return out;
  }
  // Returns a pointer into rows, or nullptr when no label matches. Dereferencing find(block(...),
  // ...) in the same expression works only because the temporary lasts to the end of that full
  // expression.
  static const Row* find(const Rows& rows, const std::string& label) {
    for (const auto& row : rows) {
      if (row[2] == label) return &row;
    }
    return nullptr;
  }

  // Installs fixedNow as the report clock through setReportClock for each test.
  com::ScopedSeam<ReportClock> clock{setReportClock, fixedNow};
  com::Ptr<DeviceCache> cache;
  // Every control this test created, kept so that TearDown can terminate each one.
  std::vector<com::Ptr<ReportQX>> made;
};

// The empty row the section writers put ahead of each block; it is also where block() stops.
const Row kBlank{"", "", "", ""};

// ---- row routines ------------------------------------------------------------------------------

TEST(ReportRowTexts, StripColonRemovesEveryColonAndTrims) {
  // "a:b:" → "ab" shows that inner colons go too, not just a trailing one; " Units: " → "Units"
  // shows trimming on both sides; ":" and "" both give the empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"Occupied Bypass Timer:", "Occupied Bypass Timer"}, {" Units: ", "Units"}, {"a:b:", "ab"}, {":", ""}, {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(StripColon(in), out) << in;
}

TEST_F(ReportSections, RowRoutinesFillTheirCells) {
  auto r = control();
  // Rows are not cleared between these three calls, so they land in order as rows 0 to 2. Type
  // 2302 with number 3 gives the heading "Universal Input 03", and number -1 gives the heading the
  // second row expects.
  Probe::addName(*r, com::Variant(std::int16_t(2302)), 3, "Fan Status", "", "");
  Probe::addName(*r, com::Variant(std::int16_t(2302)), -1, "Fan Status", "", "");
  // With type 0 there is no heading: sub-label, label and value fill columns 1 to 3, and the value
  // goes last.
  Probe::addName(*r, com::Variant(std::int16_t(0)), 5, "v", "Label", "Sub");
  const Rows named = rows(*r);
  EXPECT_EQ(named[0], (Row{"Universal Input 03", "", "Name", "Fan Status"}));
  EXPECT_EQ(named[1], (Row{"Universal Input %00", "", "Name", "Fan Status"}));
  EXPECT_EQ(named[2], (Row{"", "Sub", "Label", "v"}));

  // Analog values: pattern of the places, half away from zero, units text after one blank.
  const struct {
    com::Variant value;
    std::int16_t units;
    std::uint8_t places;
    const char* text;
  } analog[] = {
      {com::Variant(72.0), 64, 1, "72.0 °F"}, {com::Variant(72.0), 119, 1, "72.0"},
      {com::Variant(2.6), 119, 0, "3"},       {com::Variant(2.25), 119, 1, "2.3"},
      {com::Variant(-2.25f), 119, 1, "-2.3"}, {com::Variant(2.675f), 119, 2, "2.68"},
      {com::Variant(5.0f), 62, 2, "5.00 °C"}, {com::Variant(std::int16_t(7)), 119, 0, "7"},
  };
  // Units 64 print "°F" and 62 print "°C", while 119 adds no units text. Rounding goes half away
  // from zero: 2.25 → 2.3 and -2.25f → -2.3. The 2.675f case expects 2.68 even though that float
  // is stored just below 2.675. The numeric label 2009 comes out as "Occupied Bypass Timer".
  for (const auto& c : analog) {
    Probe::clear(*r);
    Probe::addAnalog(*r, com::Variant(std::int16_t(2009)), c.value, c.units, c.places);
    EXPECT_EQ(rows(*r).at(0), (Row{"", "", "Occupied Bypass Timer", c.text})) << c.text;
  }
}

TEST_F(ReportSections, ValueTextsAndPointNames) {
  auto r = control();
  // Entry 0 and negative values give nothing through ValueText; a value not listed neither.
  EXPECT_EQ(Probe::valueText(*r, 1224, 0), "");
  EXPECT_EQ(Probe::valueText(*r, 1224, -1), "");
  EXPECT_EQ(Probe::valueText(*r, 1224, 3), "Thermistor");
  EXPECT_EQ(Probe::valueText(*r, 1224, 99), "");
  EXPECT_EQ(Probe::valueText(*r, 9999, 1), "");

  // Analog output 30 exists and 31 does not, which is why the ritAOValue 31 case expects an empty
  // name.
  const auto ao = cache->get_AnalogOutputs()->Item(30);
  const auto ui = cache->get_UniversalInputs()->Item(2);
  const auto bvt = cache->get_BasBinaryVariables()->Item(4);
  ASSERT_TRUE(ao && ui && bvt);
  auto nvi = NewValueList();
  ASSERT_TRUE(nvi->Load(1210));
  auto calcInputs = NewValueList();
  ASSERT_TRUE(calcInputs->Load(1216));
  // Keys come from each list's first entry, so the cases do not depend on fixed list contents.
  const std::int16_t nviKey = nvi->Entries().at(0).value, calcKey = calcInputs->Entries().at(0).value;
  const struct {
    std::int32_t kind;
    std::int16_t n;
    std::string name;
  } cases[] = {
      {ritAOValue, 30, ao->get_Name()},
      {ritAOValue, 31, ""},
      {ritAOValue, 0, ""},
      {ritUIValue, 2, ui->get_Name()},
      {ritBVSentor, 4, bvt->get_Name()},
      {ritNviQX, nviKey, nvi->Text(nviKey)},
      {ritNviCalcInput, calcKey, calcInputs->Text(calcKey)},
      {ritPSIInput, 1, "Pressure Input"},
      {ritNone, 1, ""},
      {99, 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Probe::pointName(*r, c.kind, c.n), c.name) << c.kind << " #" << c.n;
  // Guards against the network-variable case passing vacuously by comparing empty to empty.
  EXPECT_FALSE(nvi->Text(nviKey).empty());
}

TEST_F(ReportSections, PointNameRowsNameThePointOfEachKind) {
  auto r = control();
  struct Case {
    std::int32_t kind;
    std::int16_t n;
    std::string name;
  };
  std::vector<Case> cases = {
      {ritAOValue, 31, ""},  // past the last output: the row stays, its value empty
      {ritPSIInput, 1, "Pressure Input"},
  };
  // Network-variable kinds 8 to 13 (lists 1210 to 1215) and calculation inputs (1216): the first
  // entry of each list, and a key no list holds.
  for (std::int32_t kind : {8, 9, 10, 11, 12, 13, 256}) {
    auto list = NewValueList();
    ASSERT_TRUE(list->Load(kind == ritNviCalcInput ? 1216 : 1202 + kind)) << kind;
    const std::int16_t key = list->Entries().at(0).value;
    // A non-empty text keeps the found-key case distinct from the 30000 case, which must give "".
    ASSERT_FALSE(list->Text(key).empty()) << kind;
    cases.push_back({kind, key, list->Text(key)});
    // Key 30000 is assumed absent from every list, so the row stays with an empty value.
    cases.push_back({kind, 30000, ""});
  }
  for (const auto& c : cases) {
    Probe::clear(*r);
    Probe::addPointName(*r, com::Variant(std::string("Point")), c.kind, c.n, "Line 1");
    EXPECT_EQ(rows(*r), (Rows{{"", "Line 1", "Point", c.name}})) << c.kind << " #" << c.n;
  }
}

TEST_F(ReportSections, PointFormats) {
  auto r = control();
  auto input = [&](std::int16_t n) { return cache->get_UniversalInputs()->ItemAs<InputPoint>(n); };
  // Input types 7 and 0 report {119, 0, false} in the cases below, even though units 62 and 2
  // places are set on them. Type 3 reports its own units and places.
  input(1)->inputType = 7;
  input(2)->inputType = 0;
  input(3)->inputType = 3;
  input(3)->unitsCode = 62;
  input(3)->decimalPlaces = 1;
  for (int n : {1, 2}) {
    input(static_cast<std::int16_t>(n))->unitsCode = 62;
    input(static_cast<std::int16_t>(n))->decimalPlaces = 2;
  }
  // Network-variable entries by the bits of their format word.
  auto nvi = NewValueList();
  ASSERT_TRUE(nvi->Load(1210));
  std::int16_t analogKey = -1, plainKey = -1, noUnitsKey = -1;
  // Picks the first entry of each format-word pattern. In the cases below, both top bits set
  // (0xC000) means analog with the low byte as places, so 0xC002 gives 2 places. 0x8000 alone is
  // not analog, and units of -1 report as 119.
  for (const auto& e : nvi->Entries()) {
    if (e.flags == 0xC002 && analogKey < 0) analogKey = e.value;
    if (e.flags == 0x8000 && plainKey < 0) plainKey = e.value;
    if (e.units == -1 && (e.flags & 0xC000) == 0xC000 && noUnitsKey < 0) noUnitsKey = e.value;
  }
  // Asserts that list 1210 holds all three patterns, so none of the cases below runs with a key of
  // -1.
  ASSERT_TRUE(analogKey >= 0 && plainKey >= 0 && noUnitsKey >= 0);
  ASSERT_EQ(nvi->ItemUnits(plainKey), -1);
  const struct {
    std::int32_t kind;
    std::int16_t n;
    std::tuple<std::int16_t, int, bool> format;
  } cases[] = {
      {ritUIValue, 1, {119, 0, false}},
      {ritUIValue, 2, {119, 0, false}},
      {ritUIValue, 3, {62, 1, true}},
      {ritNviQX, analogKey, {nvi->ItemUnits(analogKey), 2, true}},
      {ritNviQX, plainKey, {std::int16_t(119), 0, false}},
      {ritNviQX, noUnitsKey, {119, nvi->ItemFlags(noUnitsKey) & 0xFF, true}},
      {ritNviQX, 30000, {119, 0, false}},  // no such entry
      {ritPSIInput, 0, {58, 2, true}},
      {ritBVLocal, 1, {119, 0, false}},
      {ritUIValue, 99, {119, 0, false}},
  };
  // The last cases cover defaults: a missing network entry, a binary local variable and an
  // out-of-range input number all give {119, 0, false}, and ritPSIInput reports {58, 2, true}
  // whatever its number.
  for (const auto& c : cases) EXPECT_EQ(Probe::format(*r, c.kind, c.n), c.format) << c.kind << " #" << c.n;
}

// ---- unit and points ---------------------------------------------------------------------------

TEST_F(ReportSections, UnitConfigurationFollowsTheProfile) {
  auto r = control();
  auto unit = cache->get_UnitConfig();
  unit->timeFormat = 1;
  unit->dstEnabled = true;
  unit->dateFormat = 1;
  // Input 0 and input 99 both print "(None)" in the expected rows.
  unit->timedOverrideInput = 0;
  unit->occupancySensorInput = 99;
  unit->occupiedBypassTime = 90;
  unit->powerUpControlWait = 15;
  unit->minimumSendTime = 2.5f;
  unit->sendHeartbeatTime = 60;
  auto io = cache->get_IoConfig();
  // Module types map to the texts expected below: 1 → 2-UI/4-BO/0-AO, 2 → 6-UI/4-BO/4-AO, 3 →
  // 12-UI, and 0 → an empty value.
  io->moduleTypes = {2, 0, 3, 1};

  unit->profileType = 0;
  const Rows qxc = run(*r, Probe::unit);
  const Rows expected = {
      kBlank,
      {"QX740 Configuration", "", "Time Format", "24 Hour"},
      {"", "", "Daylight Saving Time Enable", "Yes"},
      {"", "", "Date Format", "dd-mmm-yyyy"},
      {"", "", "Active Profile", "QXC"},
      {"", "", "Expansion Module 1 Type", "6-UI / 4-BO / 4-AO"},
      {"", "", "Expansion Module 2 Type", ""},
      {"", "", "Expansion Module 3 Type", "12-UI / 0-BO / 0-AO"},
      {"", "", "Expansion Module 4 Type", "2-UI / 4-BO / 0-AO"},
      {"", "", "Timed Override Input", "(None)"},
      {"", "", "Occupancy Sensor Input", "(None)"},
      {"", "", "Occupied Bypass Timer", "90 min"},
      {"", "", "Power-up Control Wait", "15 s"},
      {"", "", "Minimum Send Time", "2.5 s"},
      {"", "", "Send Heartbeat Time", "60.0 s"},
  };
  EXPECT_EQ(qxc, expected);
  // The unit section advances progress by exactly one step.
  EXPECT_EQ(Probe::progress(*r), 1);

  unit->profileType = 1;
  // The SCC and DAC profiles keep the Occupied Bypass Timer row but replace its value with a
  // pointer to their profile, so the row count matches QXC.
  const Rows scc = run(*r, Probe::unit);
  ASSERT_TRUE(find(scc, "Occupied Bypass Timer"));
  EXPECT_EQ((*find(scc, "Occupied Bypass Timer"))[3], "See SCC profile");
  EXPECT_EQ((*find(scc, "Active Profile"))[3], "SCC");

  unit->profileType = 2;
  const Rows dac = run(*r, Probe::unit);
  ASSERT_TRUE(find(dac, "Occupied Bypass Timer"));
  EXPECT_EQ((*find(dac, "Occupied Bypass Timer"))[3], "See DAC profile");
  EXPECT_EQ((*find(dac, "Active Profile"))[3], "DAC");
  EXPECT_EQ(dac.size(), qxc.size());

  unit->profileType = 7;
  unit->timeFormat = 0;
  // An unknown profile (7) drops the Active Profile and Occupied Bypass Timer rows, so there are
  // two rows fewer than QXC. Time format 0 shows as "12 Hour" at row 1, after the blank row.
  const Rows other = run(*r, Probe::unit);
  EXPECT_FALSE(find(other, "Active Profile"));
  EXPECT_FALSE(find(other, "Occupied Bypass Timer"));
  EXPECT_EQ(other.at(1)[3], "12 Hour");
  EXPECT_EQ(other.size(), qxc.size() - 2);
}

TEST_F(ReportSections, InputsShowTheRowsOfTheirType) {
  auto r = control();
  auto input = [&](std::int16_t n) { return cache->get_UniversalInputs()->ItemAs<InputPoint>(n); };
  ASSERT_TRUE(cache->InputCalibrations(2) && cache->InputCalibrations(3));
  input(1)->inputType = 7;
  input(1)->name = "Fan Status";
  input(1)->openDescriptor = "Off";
  input(1)->closedDescriptor = "On";
  input(2)->inputType = 5;
  input(2)->unitsCode = 98;
  input(2)->decimalPlaces = 1;
  cache->InputCalibrations(2)->outputLow = 2;
  cache->InputCalibrations(2)->valueHigh = 100;
  input(3)->inputType = 3;
  input(4)->inputType = 8;
  input(4)->rangeValue = 0.125f;
  input(5)->inputType = 0;
  // With moduleTypes {0, 2, 0, 0}, inputs 1–12 are on the main board, module 1 adds none, and
  // module 2 (six inputs) adds 13–18. Input 17 is therefore 17 − 12 = UI-5.
  cache->get_IoConfig()->moduleTypes = {0, 2, 0, 0};  // inputs 13 to 18 on module 2

  const Rows all = run(*r, Probe::inputs);
  // Progress counts all 36 input slots, including 19 to 36, which get no rows.
  EXPECT_EQ(Probe::progress(*r), 36);
  EXPECT_EQ(block(all, "Universal Input 01"), (Rows{{"Universal Input 01", "", "Name", "Fan Status"},
                                                    {"", "", "Type", "Binary"},
                                                    {"", "", "Location", "Main Board"},
                                                    {"", "", "Open Descriptor", "Off"},
                                                    {"", "", "Closed Descriptor", "On"}}));
  EXPECT_EQ(labels(block(all, "Universal Input 02")),
            (std::vector<std::string>{"Name", "Type", "Location", "Units", "Decimal Places", "Sensor Output Low",
                                      "Sensor Output High", "Sensor Value Low", "Sensor Value High", "Range", "Offset",
                                      "Calibration Factor", "Fail at End of Range"}));
  // Sensor rows appear for type 5 and use its units and one decimal place: calibration outputLow 2
  // → "2.0 V" and valueHigh 100 with units 98 → "100.0 %".
  EXPECT_EQ((*find(block(all, "Universal Input 02"), "Sensor Output Low"))[3], "2.0 V");
  EXPECT_EQ((*find(block(all, "Universal Input 02"), "Sensor Value High"))[3], "100.0 %");
  EXPECT_EQ(labels(block(all, "Universal Input 03")),
            (std::vector<std::string>{"Name", "Type", "Location", "Units", "Decimal Places", "Range", "Offset",
                                      "Calibration Factor", "Fail at End of Range"}));
  // A type-8 input shows its pulse weight to four places, so 0.125 → "0.1250". A type-0 input
  // keeps only Name, Type and Location.
  EXPECT_EQ(block(all, "Universal Input 04").at(4), (Row{"", "", "Pulse Weight", "0.1250"}));
  EXPECT_EQ(block(all, "Universal Input 05").size(), 3u);
  // Inputs 13 to 18 on the second module; 19 to 36 absent.
  ASSERT_EQ(block(all, "Universal Input 17").size() >= 3, true);
  EXPECT_EQ(block(all, "Universal Input 17").at(2), (Row{"", "", "Location", "Expansion Module 2.  UI-5"}));
  EXPECT_TRUE(block(all, "Universal Input 19").empty());
  EXPECT_TRUE(block(all, "Universal Input 36").empty());
}

TEST_F(ReportSections, ExpansionPointsNeedTheirModules) {
  auto r = control();
  cache->get_IoConfig()->moduleTypes = {0, 0, 0, 0};
  for (auto w : {Probe::inputs, Probe::analogOutputs, Probe::binaryOutputs}) {
    const Rows all = run(*r, w);
    for (const auto& row : all) {
      if (row[0].empty()) continue;
      // Takes the number after the last space of the heading, so "Universal Input 14" → 14. With
      // no modules, no input may pass 12 and no output may pass 6.
      const int n = std::stoi(row[0].substr(row[0].rfind(' ') + 1));
      EXPECT_LE(n, w == Probe::inputs ? 12 : 6) << row[0];
    }
  }
  Probe::clear(*r);
  for (auto w : {Probe::inputs, Probe::analogOutputs, Probe::binaryOutputs}) Probe::run(*r, w);
  // Progress sums over the three writers without clearing in between: each writer counts every
  // slot, whether reported or not, which gives 36 + 60.
  EXPECT_EQ(Probe::progress(*r), 36 + 60);

  // Two inputs on the first module, none on the second, twelve on the third: input 17 is the
  // third module's terminal 3.
  cache->get_IoConfig()->moduleTypes = {1, 0, 3, 0};
  const Rows all = run(*r, Probe::inputs);
  EXPECT_EQ(block(all, "Universal Input 17").at(2), (Row{"", "", "Location", "Expansion Module 3.  UI-3"}));
}

TEST_F(ReportSections, OutputsAndTheirSecondaryControl) {
  auto r = control();
  cache->get_IoConfig()->moduleTypes = {2, 0, 0, 0};
  auto ao = [&](std::int16_t n) { return cache->get_AnalogOutputs()->ItemAs<AnalogOutputItem>(n); };
  for (std::int16_t n : {1, 2, 3}) {
    auto cal = cache->OutputCalibrations(n);
    ASSERT_TRUE(cal);
    // All four secondary values are zeroed, so output 1 shows no secondary rows. Setting one value
    // on output 2 (limitOpen 3) brings in all four rows.
    cal->limitClose = cal->limitOpen = cal->secondaryOutputClose = cal->secondaryOutputOpen = 0;
    ao(n)->outputType = 6;
    ao(n)->decimalPlaces = 1;
  }
  cache->OutputCalibrations(2)->limitOpen = 3;
  const Rows all = run(*r, Probe::analogOutputs);
  EXPECT_FALSE(find(block(all, "Analog Output 01"), "Secondary Control Limit Close"));
  const Rows second = block(all, "Analog Output 02");
  const std::vector<std::string> secondary = {"Secondary Control Limit Close", "Secondary Control Limit Open",
                                              "Secondary Control Output Close", "Secondary Control Output Open"};
  for (const auto& label : secondary) {
    ASSERT_TRUE(find(second, label)) << label;
    // Output type 6 shows the secondary values in psi, and Output Close in mA.
    EXPECT_EQ((*find(second, label))[3].substr((*find(second, label))[3].size() - 4), " psi") << label;
  }
  EXPECT_EQ((*find(second, "Secondary Control Limit Open"))[3], "3.0 psi");
  EXPECT_EQ((*find(second, "Output Close"))[3].substr((*find(second, "Output Close"))[3].size() - 3), " mA");
  // Module 1 of type 2 adds four analog outputs after the main board's six, so output 7 is AO-1
  // and output 11 does not exist.
  EXPECT_EQ(block(all, "Analog Output 07").at(2), (Row{"", "", "Location", "Expansion Module 1.  AO-1"}));
  EXPECT_TRUE(block(all, "Analog Output 11").empty());

  // The same module adds binary outputs 7–10, so output 8 is BO-2. In the expected rows, a minimum
  // off time of 2.4 prints as "2 min".
  auto bo = cache->get_BinaryOutputs()->ItemAs<BinaryOutputItem>(8);
  bo->name = "Pump";
  bo->openDescriptor = "Stop";
  bo->closedDescriptor = "Run";
  bo->minimumOnTime = 5;
  bo->minimumOffTime = 2.4f;
  EXPECT_EQ(block(run(*r, Probe::binaryOutputs), "Binary Output 08"),
            (Rows{{"Binary Output 08", "", "Name", "Pump"},
                  {"", "", "Location", "Expansion Module 1.  BO-2"},
                  {"", "", "Open Descriptor", "Stop"},
                  {"", "", "Closed Descriptor", "Run"},
                  {"", "", "Minimum On Time", "5 min"},
                  {"", "", "Minimum Off Time", "2 min"}}));
}

// ---- variables ---------------------------------------------------------------------------------

TEST_F(ReportSections, VariablesReportTheirValues) {
  auto r = control();
  auto item = [&](const com::Ptr<PointList>& list, std::int16_t n) { return list->ItemAs<ValueItem>(n); };
  auto local = item(cache->get_LocalAnalogVariables(), 7);
  local->name = "Mixed Air";
  local->controlSource = 2;
  local->unitsCode = 64;
  local->decimalPlaces = 1;
  local->currentValue = 55.25f;
  // A control source of 0 leaves out the whole block of that local variable, as shown for 008 and,
  // for binary, 013.
  item(cache->get_LocalAnalogVariables(), 8)->controlSource = 0;
  auto bas = item(cache->get_BasAnalogVariables(), 7);
  bas->name = "Setpoint";
  bas->unitsCode = 62;
  bas->decimalPlaces = 2;
  bas->commLossValue = 5;
  auto bv = item(cache->get_BasBinaryVariables(), 3);
  bv->name = "Enable";
  bv->zeroDescriptor = "Off";
  bv->nonZeroDescriptor = "On";
  bv->commLossValue = 1;
  auto lbv = item(cache->get_LocalBinaryVariables(), 12);
  lbv->name = "Alarm";
  lbv->controlSource = 3;
  lbv->zeroDescriptor = "Normal";
  lbv->nonZeroDescriptor = "Alarm";
  lbv->currentValue = 0;
  item(cache->get_LocalBinaryVariables(), 13)->controlSource = 0;

  const Rows localRows = run(*r, Probe::localAnalog);
  // Local analog progress counts 120 slots and BAS analog counts 30. Local headings use three
  // digits and BAS headings two.
  EXPECT_EQ(Probe::progress(*r), 120);
  EXPECT_EQ(block(localRows, "Analog Variable 007 (Local)"),
            (Rows{{"Analog Variable 007 (Local)", "", "Name", "Mixed Air"},
                  {"", "", "Units", "°F"},
                  {"", "", "Decimal Places", "1"},
                  {"", "", "Control Source", "Operator Display / Service Tool"},
                  {"", "", "Value", "55.3 °F"}}));
  EXPECT_TRUE(block(localRows, "Analog Variable 008 (Local)").empty());

  const Rows basRows = run(*r, Probe::basAnalog);
  EXPECT_EQ(Probe::progress(*r), 30);
  EXPECT_EQ(block(basRows, "Analog Variable 07 (Orbiq)"), (Rows{{"Analog Variable 07 (Orbiq)", "", "Name", "Setpoint"},
                                                                {"", "", "Units", "°C"},
                                                                {"", "", "Decimal Places", "2"},
                                                                {"", "", "Communications Loss Value", "5.00 °C"}}));
  // Every variable of the building automation system is reported.
  EXPECT_EQ(std::count(basRows.begin(), basRows.end(), kBlank), 30);

  EXPECT_EQ(block(run(*r, Probe::basBinary), "Binary Variable 03 (Orbiq)"),
            (Rows{{"Binary Variable 03 (Orbiq)", "", "Name", "Enable"},
                  {"", "", "Open Descriptor", "Off"},
                  {"", "", "Closed Descriptor", "On"},
                  {"", "", "Communications Loss Value", "On"}}));
  const Rows localBinary = run(*r, Probe::localBinary);
  EXPECT_EQ(block(localBinary, "Binary Variable 012 (Local)"),
            (Rows{{"Binary Variable 012 (Local)", "", "Name", "Alarm"},
                  {"", "", "Open Descriptor", "Normal"},
                  {"", "", "Closed Descriptor", "Alarm"},
                  {"", "", "Control Source", "Both"},
                  {"", "", "Value", "Normal"}}));
  EXPECT_TRUE(block(localBinary, "Binary Variable 013 (Local)").empty());
}

// ---- schedules and calculations ----------------------------------------------------------------

TEST_F(ReportSections, DailySchedulesAndExceptions) {
  auto r = control();
  auto schedules = cache->get_Schedules();
  schedules->dailySecondEvents = false;
  schedules->sevenDayDisplay = true;
  // The expected Monday block shows [0][1] as Monday's Start, 27000 s → "7:30 AM" with time format
  // 0. It shows [1][1], a full day of 86400 s, as an empty Stop.
  schedules->daily[0][1] = 7 * 3600 + 30 * 60;
  schedules->daily[1][1] = 86400;
  cache->get_UnitConfig()->timeFormat = 0;
  const Rows daily = run(*r, Probe::daily);
  EXPECT_EQ(Probe::progress(*r), 7);
  // Seven days of five rows each (blank, Second Events, Start, Stop, display) make 35 rows. Sunday
  // is rows 0–4 and Monday rows 5–9.
  ASSERT_EQ(daily.size(), 35u);
  EXPECT_EQ(Rows(daily.begin() + 5, daily.begin() + 10), (Rows{kBlank,
                                                               {"Daily Schedule: Monday", "", "Second Events", "No"},
                                                               {"", "", "Start", "7:30 AM"},
                                                               {"", "", "Stop", ""},
                                                               {"", "", "3 Column/7 Day Display", "7 Day"}}));

  schedules->dailySecondEvents = true;
  const Rows twoPairs = run(*r, Probe::daily);
  // With second events, each day has two start/stop pairs, making seven rows per day and 49 rows
  // in all.
  EXPECT_EQ(twoPairs.size(), 49u);
  EXPECT_EQ(
      labels(Rows(twoPairs.begin() + 1, twoPairs.begin() + 7)),
      (std::vector<std::string>{"Second Events", "Start 1", "Stop 1", "Start 2", "Stop 2", "3 Column/7 Day Display"}));

  for (auto& x : schedules->exceptions) x.active = false;
  const Rows none = run(*r, Probe::exceptions);
  // With no active exception, a single row with a bare heading stands in for the section. Progress
  // still counts all 20 slots.
  EXPECT_EQ(none, (Rows{kBlank, {"Exception Schedule ", "", "", "No Active Exceptions"}}));
  EXPECT_EQ(Probe::progress(*r), 20);

  schedules->exceptionSecondEvents = true;
  auto& x = schedules->exceptions[2];
  x.active = true;
  x.name = "Holiday";
  x.times = {8 * 3600, 12 * 3600, 13 * 3600, 86400};
  // Exception index 2 gets the heading "03". Its nine rows are: blank, Name, Second Events, two
  // dates and two start/stop pairs. times[0] = 8 h shows "8:00 AM" at row 5, and times[3] = 86400
  // shows as an empty Stop 2.
  const Rows active = run(*r, Probe::exceptions);
  ASSERT_EQ(active.size(), 9u);
  EXPECT_EQ(active[1], (Row{"Exception Schedule 03", "", "Name", "Holiday"}));
  EXPECT_EQ(active[2], (Row{"", "", "Second Events", "Yes"}));
  EXPECT_EQ(labels(Rows(active.begin() + 3, active.end())),
            (std::vector<std::string>{"Start Date", "Stop Date", "Start 1", "Stop 1", "Start 2", "Stop 2"}));
  EXPECT_EQ(active[5][3], "8:00 AM");
  EXPECT_EQ(active[8][3], "");

  // A date beyond 32 bits is an overflow, never a wrong date.
  x.startDate = 0xF0000000u;
  EXPECT_THROW(run(*r, Probe::exceptions), com::Error);
}

TEST_F(ReportSections, CalculationsAndTheirResets) {
  auto r = control();
  auto calc = [&](std::int16_t n) { return cache->get_Calculations()->ItemAs<CalculationItem>(n); };
  // Input type 0 marks the calculation "Not Used" with only its heading, even though a name is
  // set.
  calc(1)->inputType = 0;
  calc(1)->name = "Unused";
  auto bas = cache->get_BasBinaryVariables()->Item(2);
  const struct {
    bool enabled;
    std::int16_t type;
    std::vector<std::string> values;  // Reset Type, Day of Month, Reset Binary Name, Reset Binary Type
  } resets[] = {
      {true, 0, {"Last Day of Month", "Not Used", "Not Used", "Not Used"}},
      {true, 1, {"Day of Month", "15", "Not Used", "Not Used"}},
      {true, 3, {"Binary Input/Variable", "Not Used", bas->get_Name(), "Binary Variable (Orbiq)"}},
      {false, 3, {"Not Used", "Not Used", "Not Used", "Not Used"}},
  };
  // Each pass reconfigures calculation 2 and reruns the writer on a cleared grid. A disabled reset
  // shows every reset row as "Not Used", even with type 3. Type 3 names the BAS binary variable
  // picked by resetInput 2.
  for (const auto& c : resets) {
    auto second = calc(2);
    second->inputType = 2;
    second->resetEnabled = c.enabled;
    second->resetType = c.type;
    second->resetDay = 15;
    second->resetInput = 2;
    const Rows all = run(*r, Probe::calculations);
    EXPECT_EQ(Probe::progress(*r), 6);
    EXPECT_EQ(Rows(all.begin(), all.begin() + 3), (Rows{kBlank, {"Calculation 01", "", "Name", "Not Used"}, kBlank}));
    const Rows rows = block(all, "Calculation 02");
    std::vector<std::string> values;
    for (const char* label : {"Reset Type", "Day of Month", "Reset Binary Name", "Reset Binary Type"}) {
      ASSERT_TRUE(find(rows, label)) << label;
      values.push_back((*find(rows, label))[3]);
    }
    EXPECT_EQ(values, c.values) << c.enabled << " " << c.type;
    EXPECT_EQ((*find(rows, "Input Type"))[3], "Binary Input");
  }
}

// ---- profile, displays, security ---------------------------------------------------------------

TEST_F(ReportSections, ActiveProfileRowsAndUnits) {
  auto r = control();
  auto unit = cache->get_UnitConfig();
  unit->profileType = 0;
  // QXC has no setpoint rows: one row puts the profile name in column 1 and a single blank in the
  // label.
  EXPECT_EQ(run(*r, Probe::profile), (Rows{kBlank, {"Active Profile", "QXC", " ", ""}}));

  unit->profileType = 1;
  cache->get_UnitsSetting()->inchPound = true;
  cache->get_SccProfile()->setpoints[0] = 78;
  // The DAC setpoint set here is still in place when the DAC case runs below.
  cache->get_DacProfile()->setpoints[0] = 21.5f;
  Rows scc = run(*r, Probe::profile);
  ASSERT_EQ(scc.size(), 11u);
  // SCC with inch-pound units gives 11 rows. The first setpoint shares the Active Profile row, so
  // 78 → "78.0 °F" and later rows carry no heading.
  EXPECT_EQ(scc[1], (Row{"Active Profile", "SCC", "Default Setpoints: Unoccupied Cooling", "78.0 °F"}));
  EXPECT_EQ(scc[2][0], "");
  EXPECT_EQ(scc[7][2], "CO2 Limit");

  unit->profileType = 2;
  cache->get_UnitsSetting()->inchPound = false;
  cache->get_DacProfile()->ductStaticSetpoint = 250;
  // DAC with metric units gives 15 rows; 250 Pa prints with one place.
  Rows dac = run(*r, Probe::profile);
  ASSERT_EQ(dac.size(), 15u);
  EXPECT_EQ(dac[1][1], "DAC");
  EXPECT_EQ(dac[1][3], "21.5 °C");
  EXPECT_EQ(*find(dac, "Duct Static Pressure Setpoint"), (Row{"", "", "Duct Static Pressure Setpoint", "250.0 Pa"}));

  unit->profileType = 9;
  // An unknown profile writes only the blank row but still counts one progress step.
  EXPECT_EQ(run(*r, Probe::profile), Rows{kBlank});
  EXPECT_EQ(Probe::progress(*r), 1);
}

TEST_F(ReportSections, DisplaysListTheirLines) {
  auto r = control();
  auto manager = cache->get_StatusManager();
  auto line = [](std::int32_t kind, std::int16_t n, bool adjustable, float lo, float hi) {
    auto l = com::make<DisplayLine>();
    l->kind = kind;
    l->pointNumber = n;
    l->adjustable = adjustable;
    l->minValue = lo;
    l->maxValue = hi;
    return l;
  };
  auto display = [](std::string name, std::vector<com::Ptr<DisplayLine>> lines) {
    auto d = com::make<CustomDisplay>();
    d->name = std::move(name);
    d->lines = std::move(lines);
    return d;
  };
  auto av = cache->get_LocalAnalogVariables()->ItemAs<ValueItem>(4);
  av->unitsCode = 64;
  av->decimalPlaces = 1;
  // "Main" is the home display and the others are custom displays numbered from 1. A display whose
  // lines are all ritNone shows as "Not Used".
  manager->setDisplays({display("Main", {line(ritAVLocal, 4, true, 55, 85)}),
                        display("Empty", {line(ritNone, 0, false, 0, 0), line(ritNone, 0, false, 0, 0)}),
                        display("Plant", {line(ritNone, 0, false, 0, 0), line(ritAVLocal, 4, true, 55, 85),
                                          line(ritBVLocal, 1, true, 0, 1)})});
  cache->get_UnitConfig()->profileType = 9;  // no list of its own: the controller's list

  const Rows all = run(*r, Probe::displays);
  EXPECT_EQ(Probe::progress(*r), 3);
  // The home display's line is adjustable, yet its expected block has no Adjustable or limit rows.
  EXPECT_EQ(block(all, "Home Display"), (Rows{{"Home Display", "", "Name", "Main"},
                                              {"", "Point 1", "Display Item Name", av->get_Name()},
                                              {"", "", "Type", "AV (Local)"}}));
  EXPECT_EQ(block(all, "Custom Display 1"), (Rows{{"Custom Display 1", "", "Name", "Not Used"}}));
  // Point numbers follow line position, so the skipped ritNone line leaves Plant's points as 2 and
  // 3. Limits use AV 4's °F and one place. The binary line shows Adjustable but no limits.
  EXPECT_EQ(block(all, "Custom Display 2"),
            (Rows{{"Custom Display 2", "", "Name", "Plant"},
                  {"", "Point 2", "Display Item Name", av->get_Name()},
                  {"", "", "Type", "AV (Local)"},
                  {"", "", "Adjustable", "Yes"},
                  {"", "", "Low Limit", "55.0 °F"},
                  {"", "", "High Limit", "85.0 °F"},
                  {"", "Point 3", "Display Item Name", cache->get_LocalBinaryVariables()->Item(1)->get_Name()},
                  {"", "", "Type", "BV (Local)"},
                  {"", "", "Adjustable", "Yes"}}));
}

TEST_F(ReportSections, SecurityUsersWithoutTheirPasswords) {
  auto r = control();
  auto users = cache->get_SecurityUsers();
  // Works on a copy of the committed user table and writes it back with Load, so the writer sees
  // the changed users.
  std::vector<SecurityUser> table(users->Committed());
  ASSERT_GE(table.size(), 2u);
  table[0].enabled = false;
  table[1].enabled = true;
  table[1].name = "Operator";
  table[1].password = "secret12";
  table[1].supervisor = true;
  table[1].display = {true, false, true, false, false, false};
  table[1].shortLogout = true;
  users->Load(table);

  const Rows all = run(*r, Probe::security);
  EXPECT_EQ(Probe::progress(*r), users->get_Count());
  // A disabled user shows only its heading row with "Not Used".
  EXPECT_EQ(block(all, "User 1"), (Rows{{"User 1", "", "User Name", "Not Used"}}));
  const Rows second = block(all, "User 2");
  ASSERT_EQ(second.size(), 18u);
  EXPECT_EQ(second[0], (Row{"User 2", "", "User Name", "Operator"}));
  EXPECT_EQ(second[1], (Row{"", "", "Security Supervisor", "Yes"}));
  // The eight-character password appears as eight asterisks.
  EXPECT_EQ(second[2], (Row{"", "", "User Password", "********"}));
  EXPECT_EQ(second[3], (Row{"", "", "Enable security access for this user", "Yes"}));
  // The access rows start at row 4 and follow the display flags in order: the first flag true →
  // "Yes", the second false → "No". Each row is named by the status manager's display name.
  EXPECT_EQ(second[4][2], "Access: " + cache->get_StatusManager()->DisplayName(1));
  EXPECT_EQ(second[4][3], "Yes");
  EXPECT_EQ(second[5][3], "No");
  EXPECT_EQ(second[17], (Row{"", "", "Logout Time", "3 minutes"}));
  // Checks that the password text appears in no cell of the section.
  for (const auto& row : all) {
    for (const auto& cell : row) EXPECT_EQ(cell.find("secret12"), std::string::npos);
  }
}

// ---- the whole report ------------------------------------------------------------------------------

// Every option over the test controller's configuration (the demo network's QX-1), saved as a
// CSV file with the clock fixed: the file must match the reviewed one byte for byte. The file
// written is kept beside the tests' build for review when it differs.
TEST_F(ReportSections, TheWholeReportOfTheDemoController) {
  auto r = control();
  // Checks the first report option box and clears every other one before the report runs.
  for (int i = 0; i < kReportOptions; ++i) r->chkReportOption(i).put_Value(i == 0 ? ui::vbChecked : ui::vbUnchecked);
  const std::string written = std::string(std::getenv("LONPLUG_HOME")) + "/QX-1-report.csv";
  // Registers the expected output path with the test recorder before the command runs.
  static_cast<ui::testing::Recorder*>(&ui::seams())->expectFile(written);
  r->cmdConfig(3).put_Value(true);
  const std::string actual = readFile(written);
  // Saves the actual output before comparing, so it remains available when the comparison fails.
  std::ofstream(REPORT_ACTUAL, std::ios::binary) << actual;
  const std::string golden = readFile(REPORT_GOLDEN);
  // readFile returns "" for a missing file, so this stops a missing reference file from being
  // compared as empty.
  ASSERT_FALSE(golden.empty()) << REPORT_GOLDEN;
  EXPECT_TRUE(actual == golden) << "differs from " << REPORT_GOLDEN << "; written: " << REPORT_ACTUAL;
  // Every section is in it.
  for (const char* type : {"QX740 Configuration", "Universal Input 01", "Analog Output 01", "Binary Output 01",
                           "Analog Variable 01 (Orbiq)", "Binary Variable 01 (Orbiq)", "Daily Schedule: Sunday",
                           "Exception Schedule ", "Calculation 01", "Active Profile", "Home Display", "User 1"}) {
    // Each heading is searched right after a newline, so it must open a line (the first cell of a
    // row), not just appear somewhere in the file.
    EXPECT_NE(actual.find(std::string("\n") + type), std::string::npos) << type;
  }
}

}  // namespace
