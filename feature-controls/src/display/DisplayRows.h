#pragma once
// The rows of the status display's grids as the device model words them: the point grids
// (inputs, outputs, variables) read lazily, only the rows in view and each once between two
// resets of its read mark; the operator-display lines and their override button; the
// calculation cells.
//
// The routines work on a grid and the model objects they are given; the status display owns
// the objects and decides when to call them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "com/com.h"
#include "ui/colors.h"

namespace qx740lib {
class CalculationStatus;
class CustomDisplay;
class DeviceCache;
class DisplayLine;
class PointList;
class StatusManager;
class StatusObject;
class ValueList;
}  // namespace qx740lib
namespace ui {
class VSFlexGrid;
}

namespace LNS_CEA_QX740r03_CTL {

inline constexpr ui::OleColor kRowRed = ui::RGB(255, 0, 0);
inline constexpr ui::OleColor kRowBlue = ui::RGB(0, 0, 255);

// The lists and texts the fills show values with.
struct RowTexts {
  com::Ptr<qx740lib::ValueList> units;            // 1205
  com::Ptr<qx740lib::ValueList> inputTypes;       // 1222
  com::Ptr<qx740lib::ValueList> overrideSources;  // 1402
  com::Ptr<qx740lib::ValueList> calcTypes;        // 1504
  std::array<std::string, 2> binState{"Open", "Closed"};
  std::string failText = " (Fail)", onText = " (On)", cancelText = " (Cancel)";
};

// The look of one row: every row starts in the window-text colour, not bold.
struct RowStyle {
  ui::OleColor colour = ui::vbWindowText;
  bool bold = false;
};

// Read marks (the row's user data; never set counts as unread).
bool RowIsRead(const ui::VSFlexGrid& grid, std::int32_t row);
void MarkRowRead(ui::VSFlexGrid& grid, std::int32_t row, bool read);

// The frame of every point fill: redraw off, then each row from the top to the bottom row in
// view that is not read yet is written by fillRow, takes the row style from column 1 to the last
// column and is marked read. An error of fillRow ends the fill at that row (it stays unread) and
// passes to the caller; redraw is restored either way. Answers the number of rows written.
std::int32_t FillVisibleRows(ui::VSFlexGrid& grid, const std::function<void(std::int32_t row, RowStyle&)>& fillRow);

// Hides each row from firstRow to lastRow whose presence test (k = row - firstRow) is false;
// shows it when true. A failing test ends the loop with its error.
void ShowExpansionRows(ui::VSFlexGrid& grid, std::int32_t firstRow, std::int32_t lastRow,
                       const std::function<bool(std::int16_t k)>& present);

// Inputs row `row` for point r: items 1 to uis are universal inputs of the model with the inputs
// status; a row above uis is the pressure input, which is its own point and status. Every step
// ignores its errors; a missing point or status shows "???", "Data Err" in red bold.
void FillInputRow(ui::VSFlexGrid& grid, std::int32_t row, std::int16_t r, std::int16_t uis,
                  const com::Ptr<qx740lib::DeviceCache>& cache, const com::Ptr<qx740lib::StatusObject>& inputs,
                  const com::Ptr<qx740lib::StatusObject>& pressure, const RowTexts& texts, RowStyle& style);

// The control source of point r: the source list's text, "Program" with the priority in
// parentheses. code receives the source. Errors pass.
std::string ControlSourceText(qx740lib::StatusObject& status, std::int16_t r, const qx740lib::ValueList* sources,
                              std::int16_t& code);

// Output and variable rows; errors of the model pass to the caller (the row stays unread).
void FillBinaryOutputRow(ui::VSFlexGrid& grid, std::int32_t row, std::int16_t r, qx740lib::DeviceCache& cache,
                         qx740lib::StatusObject& status, const RowTexts& texts, RowStyle& style);
void FillAnalogOutputRow(ui::VSFlexGrid& grid, std::int32_t row, std::int16_t r, qx740lib::DeviceCache& cache,
                         qx740lib::StatusObject& status, const RowTexts& texts, RowStyle& style);
// units: Nothing for binary variables.
void FillVariableRow(ui::VSFlexGrid& grid, std::int32_t row, std::int16_t r, qx740lib::PointList& points,
                     qx740lib::StatusObject& status, const com::Ptr<qx740lib::ValueList>& units, const RowTexts& texts);

// The operator-display grid: one row per line of the display, line number in column 0.
void SetupDisplayRows(ui::VSFlexGrid& grid, const qx740lib::CustomDisplay& display);
// One line: name (point number as column 1's data), value (raw value as column 2's data for the
// network-variable kinds), control source and its colour; each statement ignores its errors.
void FillDisplayRow(ui::VSFlexGrid& grid, qx740lib::StatusManager& manager, const com::Ptr<qx740lib::DisplayLine>& line,
                    std::int32_t row);

// The override button under the display grid.
struct DisplayButton {
  bool change = false;  // "&Change ..." in place of "&Override ..."
  bool enabled = false;
};
// "&Change ..." for one line that is no hardware point; settled before any check that can fail.
bool DisplayButtonChanges(const com::Ptr<qx740lib::DisplayLine>& line, bool several);
// displayIndex: the chosen display (0 the home display); line: the line of the current row, or
// Nothing when the current row is outside the data rows; several: more than one row selected.
// The usage of a local variable decides for its lines (2 or 3 allow the operator). Errors pass.
DisplayButton DisplayOverrideButton(std::int32_t displayIndex, const com::Ptr<qx740lib::DisplayLine>& line,
                                    bool several, qx740lib::DeviceCache* cache);

// Calculation cells: the hours with two decimals above the starts ("%s\n%s" as the template),
// and a total with four.
std::string RunHoursCellText(std::string_view templ, float value, std::int32_t count);
std::string TotalCellText(float value);
// Lays out the calculation grid for calcs calculations (calculation 0 is a hidden first row);
// True when it changed the row count.
bool SetupCalculationRows(ui::VSFlexGrid& grid, std::int32_t calcs);
// Grid row `row` holds calculation row - fixed rows. Sets the row height on every pass (double
// for run hours/starts); fills the unread row and marks it read. Each statement ignores its
// errors; a missing calculation shows "???" and stays unread.
void FillCalculationRow(ui::VSFlexGrid& grid, std::int32_t row, qx740lib::PointList* calculations,
                        qx740lib::CalculationStatus* status, const RowTexts& texts, std::string_view templ);
// Whether calculation k (type 1 or 2) has anything to clear. Errors pass.
bool CalculationHasValues(std::int16_t calcType, qx740lib::CalculationStatus& status, std::int16_t k);

}  // namespace LNS_CEA_QX740r03_CTL
