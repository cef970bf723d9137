// Rows of the status display's grids over a simulated controller: the point rows and their
// colours, lazy reading, the operator-display lines and their button and the calculation cells.
#include <QWidget>
#include <gtest/gtest.h>

#include "DisplayRows.h"
#include "QX740Ctl.h"
#include "qx740/testing/ControllerBuilder.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/Status.h"
#include "qx740lib/StatusManager.h"
#include "qx740lib/ValueList.h"
#include "qxrevision/Revision.h"
#include "ui/colors.h"
#include "ui/vsflexgrid.h"

using namespace LNS_CEA_QX740r03_CTL;

namespace {

com::Ptr<qx740lib::ValueList> list(int id) {
  auto l = NewValueList();
  l->Load(id);
  return l;
}

// A controller from the default image, changed by a description, with the status objects the
// display holds (bound to the model's connection) and the texts of the library.
class GridRows : public ::testing::Test {
protected:
  void build(std::string_view description = {}) {
    qx740::testing::ControllerBuilder builder;
    builder.describe(description);
    node = builder.build();
    bool ok = false;
    CacheManager().GetDeviceCache(node, com::make<qxrevision::Revision>(), 0, cache, ok);
    ASSERT_TRUE(ok);
    for (auto& s :
         std::initializer_list<com::Ptr<qx740lib::StatusObject>>{inputs, pressure, bos, aos, bvts, avts, calc}) {
      s->GetConnection.connect([this](com::Ptr<qx740lib::DeviceConnection>& c) { c = cache->get_Connection(); });
      s->Refresh();
    }
    cache->get_StatusManager()->RegisterStatusObjects(inputs, bos, aos, cache->get_LocalBinaryStatus(), bvts,
                                                      cache->get_LocalAnalogStatus(), avts, pressure);
    cache->get_StatusManager()->SetOverrideSourceList(texts.overrideSources);
  }
  void TearDown() override {
    if (cache) cache->Release();
  }
  // A grid of `cols` columns, one header row and `rows` data rows, about ten rows in view.
  void shape(std::int32_t cols, std::int32_t rows) {
    grid.put_Cols(cols);
    grid.put_Rows(rows + 1);
    grid.put_FixedRows(1);
    grid.Move(0, 0, 9000, 3000);
  }
  std::string cell(std::int32_t row, std::int32_t col) const { return grid.get_TextMatrix(row, col); }
  std::int32_t colour(std::int32_t row, std::int32_t col) const {
    return grid.get_Cell(ui::flexcpForeColor, row, col).toLong();
  }
  bool bold(std::int32_t row, std::int32_t col) const { return grid.get_Cell(ui::flexcpFontBold, row, col).toBool(); }

  RowTexts texts{list(1205), list(1222), list(1402), list(1504)};
  com::Ptr<LnsNetLink::CPelNetNode> node;
  com::Ptr<qx740lib::DeviceCache> cache;
  com::Ptr<qx740lib::StatusObject> inputs = com::make<qx740lib::InputStatus>();
  com::Ptr<qx740lib::StatusObject> pressure = com::make<qx740lib::PressureInputStatus>();
  com::Ptr<qx740lib::StatusObject> bos = com::make<qx740lib::BinaryOutputStatus>();
  com::Ptr<qx740lib::StatusObject> aos = com::make<qx740lib::AnalogOutputStatus>();
  com::Ptr<qx740lib::StatusObject> bvts = com::make<qx740lib::BasBinaryStatus>();
  com::Ptr<qx740lib::StatusObject> avts = com::make<qx740lib::BasAnalogStatus>();
  com::Ptr<qx740lib::CalculationStatus> calc = com::make<qx740lib::CalculationStatus>();
  QWidget form;
  ui::VSFlexGrid grid{&form};
};

constexpr auto kText = static_cast<std::int32_t>(ui::vbWindowText);
constexpr auto kGrey = static_cast<std::int32_t>(ui::vbGrayText);
constexpr auto kRed = static_cast<std::int32_t>(kRowRed);
constexpr auto kBlue = static_cast<std::int32_t>(kRowBlue);

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST_F(GridRows, InputRowsShowSuffixesColoursAndPlaceholders) {
  build(
      "nvoUIStatus01_12.input[0].on = 1\n"
      "nvoUIStatus01_12.input[0].cancel = 1\n"
      "nvoUIStatus13_24.input[8].fail = 1\n");
  shape(5, 37);
  struct Case {
    std::int16_t r;
    std::string name, type, suffix;
    std::int32_t colour;
    bool bold;
  } cases[] = {
      {1, "Supply Air Temp", "Thermistor", " (On)", kText, false},          // on wins over cancel
      {3, "Outdoor Air Temp", "Platinum", " (Fail) (Cancel)", kRed, true},  // the image's failed input
      {12, "Spare Input 12", "Not Used", "", kGrey, false},                 // not used: grey
      {21, "Input 21", "Not Used", " (Fail)", kRed, true},                  // failed beats grey
      {37, "Pressure Input", "Pressure", "", kText, false},                 // the pressure input's own row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    RowStyle style;
    FillInputRow(grid, c.r, c.r, 36, cache, inputs, pressure, texts, style);
    EXPECT_EQ(cell(c.r, 1), c.name);
    EXPECT_EQ(cell(c.r, 2), c.type);
    EXPECT_NE(cell(c.r, 3), "Data Err");
    EXPECT_TRUE(endsWith(cell(c.r, 3), c.suffix)) << cell(c.r, 3);
    if (c.suffix.empty()) {
      EXPECT_EQ(cell(c.r, 3).find(" ("), std::string::npos) << cell(c.r, 3);
    }
    EXPECT_FALSE(cell(c.r, 4).empty());
    EXPECT_EQ(static_cast<std::int32_t>(style.colour), c.colour);
    EXPECT_EQ(style.bold, c.bold);
  }
  // No point or no status: placeholders in red bold, whatever the row held.
  for (auto [model, status] :
       {std::pair{com::Ptr<qx740lib::DeviceCache>(), inputs}, std::pair{cache, com::Ptr<qx740lib::StatusObject>()}}) {
    grid.put_TextMatrix(5, 4, "old");
    RowStyle style;
    FillInputRow(grid, 5, 5, 36, model, status, pressure, texts, style);
    EXPECT_EQ(cell(5, 1), "???");
    EXPECT_EQ(cell(5, 2), "Data Err");
    EXPECT_EQ(cell(5, 3), "Data Err");
    EXPECT_EQ(cell(5, 4), "");
    EXPECT_EQ(static_cast<std::int32_t>(style.colour), kRed);
    EXPECT_TRUE(style.bold);
  }
}

TEST_F(GridRows, OutputAndVariableRowsShowTheirControlSource) {
  build(
      "nvoBOStatus.output[2].priority = 3\n"
      "nvoBVTStatus.point[0].source = 2\n");
  shape(6, 30);
  struct Case {
    const char* grid;
    std::int16_t r;
    std::int32_t sourceCol;
    std::string source;
    std::int32_t colour;
    bool bold;
  } cases[] = {
      {"BO", 1, 3, "Operator Display / Service Tool", kBlue, true},
      {"BO", 2, 3, "Minimum On/Off", kText, false},
      {"BO", 3, 3, "Program (3)", kText, false},
      {"AO", 1, 5, "Program (8)", kText, false},
      {"AO", 2, 5, "Operator Display / Service Tool", kBlue, true},
      {"BV", 1, 3, "Operator Display / Service Tool", kText, false},  // variables are never coloured
      {"AV", 1, 3, "Sentor Orbiq", kText, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(c.r));
    RowStyle style;
    const std::string g = c.grid;
    if (g == "BO")
      FillBinaryOutputRow(grid, c.r, c.r, *cache, *bos, texts, style);
    else if (g == "AO")
      FillAnalogOutputRow(grid, c.r, c.r, *cache, *aos, texts, style);
    else if (g == "BV")
      FillVariableRow(grid, c.r, c.r, *cache->get_BasBinaryVariables(), *bvts, nullptr, texts);
    else
      FillVariableRow(grid, c.r, c.r, *cache->get_BasAnalogVariables(), *avts, texts.units, texts);
    EXPECT_EQ(cell(c.r, c.sourceCol), c.source);
    EXPECT_FALSE(cell(c.r, 1).empty());
    EXPECT_EQ(static_cast<std::int32_t>(style.colour), c.colour);
    EXPECT_EQ(style.bold, c.bold);
  }
  // A point the model does not give is an error for the caller: the row stays unread.
  RowStyle style;
  EXPECT_THROW(FillBinaryOutputRow(grid, 1, 31, *cache, *bos, texts, style), com::Error);
}

TEST_F(GridRows, OnlyRowsInViewAreReadAndEachOnceUntilReset) {
  build();
  shape(5, 37);
  auto fill = [&] {
    return FillVisibleRows(grid, [&](std::int32_t row, RowStyle& style) {
      FillInputRow(grid, row, static_cast<std::int16_t>(row), 36, cache, inputs, pressure, texts, style);
    });
  };
  const auto bottom = grid.get_BottomRow();
  ASSERT_GT(bottom, 3);
  ASSERT_LT(bottom, 30);
  EXPECT_EQ(fill(), bottom);
  for (std::int32_t row = 1; row <= 37; ++row) EXPECT_EQ(RowIsRead(grid, row), row <= bottom) << row;
  EXPECT_EQ(colour(3, 4), kRed);  // the row style reaches the last column
  EXPECT_TRUE(bold(3, 1));

  // One page down reads only the rows that came into view.
  grid.put_TextMatrix(2, 1, "kept");
  grid.put_TopRow(bottom + 1);
  const auto newBottom = grid.get_BottomRow();
  EXPECT_EQ(fill(), newBottom - bottom);
  EXPECT_FALSE(RowIsRead(grid, std::min(newBottom + 1, 37)));
  // Back up: nothing is read again until the marks are reset.
  grid.put_TopRow(1);
  EXPECT_EQ(fill(), 0);
  EXPECT_EQ(cell(2, 1), "kept");
  for (std::int32_t row = 1; row <= 37; ++row) MarkRowRead(grid, row, false);
  EXPECT_EQ(fill(), bottom);
  EXPECT_EQ(cell(2, 1), "Return Air Temp");

  // A failing row ends the fill there, unread; the error reaches the caller and redraw is back on.
  for (std::int32_t row = 1; row <= 37; ++row) MarkRowRead(grid, row, false);
  EXPECT_THROW(FillVisibleRows(grid,
                               [&](std::int32_t row, RowStyle&) {
                                 if (row == 3) com::Raise(5, "unreadable");
                               }),
               com::Error);
  EXPECT_TRUE(RowIsRead(grid, 2));
  EXPECT_FALSE(RowIsRead(grid, 3));
  EXPECT_TRUE(grid.get_Redraw());
}

TEST_F(GridRows, ExpansionRowsFollowTheModules) {
  build(
      "nciRemoteIOCnfg.moduleType[0] = 0\nnciRemoteIOCnfg.moduleType[1] = 0\n"
      "nciRemoteIOCnfg.moduleType[2] = 0\nnciRemoteIOCnfg.moduleType[3] = 0\n");
  shape(5, 37);
  grid.put_RowHidden(20, true);
  grid.put_RowHidden(2, true);
  auto io = cache->get_IoConfig();
  ShowExpansionRows(grid, 13, 36, [&](std::int16_t k) { return io->InputPresent(k); });
  // Only the expansion rows change: row 2 stays as it was.
  for (std::int32_t row = 1; row <= 37; ++row)
    EXPECT_EQ(grid.get_RowHidden(row), row == 2 || (row >= 13 && row <= 36)) << row;
  // Shown again once the test says so.
  ShowExpansionRows(grid, 13, 36, [](std::int16_t k) { return k == 0; });
  EXPECT_FALSE(grid.get_RowHidden(13));
  EXPECT_TRUE(grid.get_RowHidden(14));
}

TEST_F(GridRows, DisplayButtonFollowsDisplayKindUsageAndSelection) {
  build();  // local variable n (1-10) has usage (n - 1) % 3 + 1; 11 and above 0
  struct Case {
    std::int32_t display;
    std::int32_t kind;
    std::int16_t point;
    bool several, change, enabled;
  } cases[] = {
      {0, 7, 1, false, false, false},  // the home display is never overridden
      {0, 8, 4005, false, true, false},
      {1, 7, 1, false, false, true},   // binary output
      {1, 6, 1, false, false, true},   // analog output
      {1, 7, 0, false, false, false},  // no point
      {1, 5, 1, false, false, false},  // inputs and the pressure input: never
      {1, 14, 1, false, false, false},
      {1, 0, 1, false, true, false},  // the building automation system's variables: never
      {1, 2, 1, false, true, false},
      {1, 4, 1, false, true, false},
      {1, 8, 4005, false, true, true},  // network variables
      {1, 13, 1, false, true, true},
      {1, 256, 1, false, true, true},
      {1, 1, 1, false, true, false},   // local AV, program only
      {1, 1, 2, false, true, true},    // operator display
      {1, 1, 3, false, true, true},    // both
      {1, 1, 11, false, true, false},  // none
      {1, 3, 1, false, true, false},   // local BV, the same rule
      {2, 3, 2, false, true, true},
      {1, 7, 1, true, false, false},  // two rows selected
      {1, 8, 4005, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.display) + "/" + std::to_string(c.kind) + "/" + std::to_string(c.point));
    auto line = com::make<qx740lib::DisplayLine>();
    line->kind = c.kind;
    line->pointNumber = c.point;
    const auto b = DisplayOverrideButton(c.display, line, c.several, cache.get());
    EXPECT_EQ(b.change, c.change);
    EXPECT_EQ(b.enabled, c.enabled);
  }
  // The current row outside the data rows.
  const auto none = DisplayOverrideButton(1, nullptr, false, cache.get());
  EXPECT_FALSE(none.change);
  EXPECT_FALSE(none.enabled);
}

TEST_F(GridRows, DisplayLinesFillNameValueSourceAndData) {
  build();
  shape(4, 1);
  auto manager = cache->get_StatusManager();
  auto display = manager->Display(2);  // Outputs: AO 1, BO 1, local BV 1, Orbiq BV 2
  ASSERT_TRUE(display);
  grid.put_RowHeight(1, 300);
  SetupDisplayRows(grid, *display);
  ASSERT_GE(display->get_LineCount(), 4);
  ASSERT_EQ(grid.get_Rows(), 1 + display->get_LineCount());
  for (std::int32_t k = 1; k <= display->get_LineCount(); ++k)
    FillDisplayRow(grid, *manager, display->Line(static_cast<std::int16_t>(k)), k);
  for (std::int32_t row = 1; row <= 4; ++row) {
    EXPECT_EQ(cell(row, 0), std::to_string(row));
    EXPECT_EQ(grid.get_RowHeight(row), 300);
    EXPECT_FALSE(cell(row, 1).empty()) << row;
    EXPECT_FALSE(cell(row, 2).empty()) << row;
    EXPECT_TRUE(grid.get_Cell(ui::flexcpData, row, 2).isEmpty()) << row;  // no network variable here
  }
  EXPECT_EQ(grid.get_Cell(ui::flexcpData, 4, 1).toLong(), 2);
  EXPECT_EQ(grid.get_Cell(ui::flexcpAlignment, 1, 2).toLong(), ui::flexAlignCenterCenter);
  EXPECT_EQ(grid.get_Cell(ui::flexcpAlignment, 1, 3).toLong(), ui::flexAlignLeftCenter);
  // Binary output 1 runs under the operator display: its line is blue and bold.
  EXPECT_EQ(cell(2, 3), "Operator Display / Service Tool");
  EXPECT_EQ(colour(2, 1), kBlue);
  EXPECT_TRUE(bold(2, 3));
  EXPECT_EQ(colour(3, 1), kText);

  // A network-variable line keeps its raw value as column 2's data.
  auto temperatures = manager->Display(1);
  SetupDisplayRows(grid, *temperatures);
  FillDisplayRow(grid, *manager, temperatures->Line(4), 4);
  EXPECT_FALSE(grid.get_Cell(ui::flexcpData, 4, 2).isEmpty());
}

TEST_F(GridRows, CalculationRowsShowCellsByType) {
  build(
      "nciCalcCfg.calc[2].calcType = 0\n"
      "nvoCalcStatus.calc[0].today = 1234.5\n");
  shape(8, 1);
  grid.put_RowHeight(1, 240);
  ASSERT_TRUE(SetupCalculationRows(grid, 6));
  EXPECT_FALSE(SetupCalculationRows(grid, 6));
  ASSERT_EQ(grid.get_Rows(), 8);
  EXPECT_TRUE(grid.get_RowHidden(1));
  for (std::int32_t row = 1; row < 8; ++row) EXPECT_EQ(cell(row, 0), std::to_string(row - 1));
  auto calcs = cache->get_Calculations();
  for (std::int32_t row = 2; row < 8; ++row) FillCalculationRow(grid, row, calcs.get(), calc.get(), texts, "%s\n%s");

  struct Case {
    std::int32_t row;
    std::vector<std::string> cells;  // columns 1 to 7
    std::int32_t height;
  } cases[] = {
      {2, {"Energy Total", "Totalization", "kWh", "1234.5000", "340.0000", "15.2500", "410.0000"}, 240},
      {3, {"Fan Run Hours", "Run Hours\nStarts", "h\n ", "25.00\n3", "680.00\n42", "30.50\n4", "820.00\n97"}, 480},
      {4, {"Heat Total", "Not Used", " ", " ", " ", " ", " "}, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    for (std::int32_t col = 1; col <= 7; ++col) EXPECT_EQ(cell(c.row, col), c.cells[col - 1]) << col;
    EXPECT_EQ(grid.get_RowHeight(c.row), c.height);
    EXPECT_TRUE(RowIsRead(grid, c.row));
  }
  // A read row keeps its texts, but its height follows the first row's.
  grid.put_TextMatrix(2, 4, "kept");
  grid.put_RowHeight(1, 300);
  FillCalculationRow(grid, 3, calcs.get(), calc.get(), texts, "%s\n%s");
  FillCalculationRow(grid, 2, calcs.get(), calc.get(), texts, "%s\n%s");
  EXPECT_EQ(cell(2, 4), "kept");
  EXPECT_EQ(grid.get_RowHeight(3), 600);
  // No calculation: "???" everywhere, and the row stays unread.
  MarkRowRead(grid, 5, false);
  FillCalculationRow(grid, 5, nullptr, calc.get(), texts, "%s\n%s");
  for (std::int32_t col = 1; col <= 7; ++col) EXPECT_EQ(cell(5, col), "???");
  EXPECT_FALSE(RowIsRead(grid, 5));
}

TEST_F(GridRows, ClearableCalculationsNeedANonZeroValue) {
  build(
      "nvoCalcStatus.calc[0].today = 0\nnvoCalcStatus.calc[0].period = 0\n"
      "nvoCalcStatus.calc[0].yesterday = 0\nnvoCalcStatus.calc[0].lastPeriod = 0\n"
      "nvoCalcStatus.calc[1].today = 0\nnvoCalcStatus.calc[1].period = 0\n"
      "nvoCalcStatus.calc[1].yesterday = 0\nnvoCalcStatus.calc[1].lastPeriod = 0\n"
      "nvoCalcStatus.calc[1].startsToday = 0\nnvoCalcStatus.calc[1].startsPeriod = 0\n"
      "nvoCalcStatus.calc[1].startsYesterday = 0\n");  // calc 2 keeps 97 starts last period
  struct Case {
    std::int16_t type, k;
    bool clearable;
  } cases[] = {{1, 1, false}, {2, 2, true}, {1, 3, true}, {2, 1, false}, {0, 3, false}, {3, 3, false}};
  for (const auto& c : cases) EXPECT_EQ(CalculationHasValues(c.type, *calc, c.k), c.clearable) << c.type << "/" << c.k;
}

TEST(CellTexts, CalculationCells) {
  EXPECT_EQ(RunHoursCellText("%s\n%s", 2.5f, 42), "2.50\n42");
  EXPECT_EQ(RunHoursCellText("%s\n%s", 0.0f, 0), "0.00\n0");
  EXPECT_EQ(RunHoursCellText("%s\n%s", 1234.567f, 1000000), "1234.57\n1000000");
  EXPECT_EQ(TotalCellText(0.0f), "0.0000");
  EXPECT_EQ(TotalCellText(-3.25f), "-3.2500");
  EXPECT_EQ(TotalCellText(1234.56789f), "1234.5679");
}
