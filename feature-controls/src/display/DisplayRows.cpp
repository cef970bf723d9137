/*
 * Fills the status display's grids from the device model, one routine per kind of row. The read
 * mark kept in each row's user data is the state the routines share: FillVisibleRows and
 * FillCalculationRow skip rows already marked and mark the rows they finish, so a row is fetched
 * from the device again only after its caller clears the mark. FillVisibleRows is the frame for
 * the point grids. It turns redraw off, visits the visible unread rows, lets a per-kind fill
 * (inputs, outputs, variables) write the cells and a RowStyle, and then paints that style. The
 * operator-display and calculation grids are laid out by their Setup routines before their rows
 * are filled, and DisplayOverrideButton derives the override button's state from the current line.
 */
#include "DisplayRows.h"

#include "QX740Ctl.h"
#include "com/format.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/Points.h"
#include "qx740lib/ReportItemType.h"
#include "qx740lib/Status.h"
#include "qx740lib/StatusManager.h"
#include "qx740lib/ValueList.h"
#include "ui/grid.h"
#include "ui/vsflexgrid.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// A member call on Nothing is VB's error 91, never a null dereference.
template <class T>
T& need(T* p) {
  if (!p) com::Raise(com::vbErrObjectNotSet, "Object variable not set");
  return *p;
}
// Lets a com::Ptr be checked the same way as a raw pointer.
template <class T>
T& need(const com::Ptr<T>& p) {
  return need(p.get());
}

// A missing list yields an empty text instead of an error.
std::string listText(const com::Ptr<qx740lib::ValueList>& list, std::int32_t value) {
  return list ? list->Text(value) : std::string();
}

void setText(ui::VSFlexGrid& grid, std::int32_t row, std::int32_t col, std::string_view text) {
  grid.put_TextMatrix(row, col, text);
}

// Remembers the grid's redraw setting, switches it off and puts it back at the end.
class RedrawOff {
public:
  // The old Redraw value is read before redraw is switched off, so the destructor puts back
  // exactly what the grid had.
  explicit RedrawOff(ui::VSFlexGrid& grid) : grid_(grid), was_(grid.get_Redraw()) { grid_.put_Redraw(false); }
  ~RedrawOff() {
    // Guarded because an exception leaving a destructor would terminate the program, above all
    // while an error of fillRow is unwinding.
    com::guard([&] { grid_.put_Redraw(was_); });
  }
  // Copying is barred because each copy would restore the setting on its own.
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;

private:
  ui::VSFlexGrid& grid_;
  bool was_;
};

}  // namespace

bool RowIsRead(const ui::VSFlexGrid& grid, std::int32_t row) { return grid.get_RowData(row).toBool(); }

void MarkRowRead(ui::VSFlexGrid& grid, std::int32_t row, bool read) { grid.put_RowData(row, com::Variant(read)); }

std::int32_t FillVisibleRows(ui::VSFlexGrid& grid, const std::function<void(std::int32_t, RowStyle&)>& fillRow) {
  RedrawOff redraw(grid);
  // The visible range is read once, before any row is written.
  const auto top = grid.get_TopRow(), bottom = grid.get_BottomRow();
  const auto lastCol = grid.get_Cols() - 1;
  std::int32_t written = 0;
  // Starts at the first data row even when the view shows fixed rows, and stops at the last row
  // that exists.
  for (auto row = std::max(top, grid.get_FixedRows()); row <= bottom && row < grid.get_Rows(); ++row) {
    if (RowIsRead(grid, row)) continue;
    RowStyle style;
    fillRow(row, style);
    // A grid with only column 0 gets no style.
    if (lastCol >= 1) {
      grid.put_Cell(ui::flexcpForeColor, row, 1, row, lastCol, com::Variant(static_cast<std::int32_t>(style.colour)));
      grid.put_Cell(ui::flexcpFontBold, row, 1, row, lastCol, com::Variant(style.bold));
    }
    // Reached only when fillRow returns normally, so a row whose fill raised stays unread and is
    // tried again on the next pass.
    MarkRowRead(grid, row, true);
    ++written;
  }
  return written;
}

void ShowExpansionRows(ui::VSFlexGrid& grid, std::int32_t firstRow, std::int32_t lastRow,
                       const std::function<bool(std::int16_t)>& present) {
  for (auto row = firstRow; row <= lastRow && row < grid.get_Rows(); ++row)
    grid.put_RowHidden(row, !present(static_cast<std::int16_t>(row - firstRow)));
}

void FillInputRow(ui::VSFlexGrid& grid, std::int32_t row, std::int16_t r, std::int16_t uis,
                  const com::Ptr<qx740lib::DeviceCache>& cache, const com::Ptr<qx740lib::StatusObject>& inputs,
                  const com::Ptr<qx740lib::StatusObject>& pressure, const RowTexts& texts, RowStyle& style) {
  std::string value = "Data Err", raw;
  // With uis = 8, rows r = 1 to 8 are universal inputs and r = 9 is the pressure input.
  const bool isPressure = r > uis;
  com::Ptr<qx740lib::PointItem> point;  // the pressure input is its own point
  com::Ptr<qx740lib::StatusObject> status = isPressure ? pressure : inputs;
  // The pressure input has no universal-input point, so point stays null for it and the status
  // calls below receive a null point.
  if (!isPressure) com::guard([&] { point = need(need(cache).get_UniversalInputs()).Item(r); });
  auto psi = com::query<qx740lib::PressureInputStatus>(pressure);
  // A universal input needs its point, and the pressure input needs the pressure status to be a
  // PressureInputStatus.
  if (!status || (isPressure ? !psi : !point)) {
    com::guard([&] { setText(grid, row, 1, "???"); });
    com::guard([&] { setText(grid, row, 2, "Data Err"); });
    style.colour = kRowRed;
    style.bold = true;
  } else {
    com::guard([&] { setText(grid, row, 1, isPressure ? psi->get_Name() : point->get_Name()); });
    std::int16_t type = 0;
    // typeRead is true only when the guarded read raised nothing.
    bool typeRead = !com::guard([&] {
      type = isPressure ? psi->get_InputType() : need(com::query<qx740lib::InputPoint>(point)).get_InputType();
    });
    if (typeRead) com::guard([&] { setText(grid, row, 2, listText(texts.inputTypes, type)); });
    // Grey marks an unreadable type or type 0; a fail flag below overrides it with red.
    if (!typeRead || type == 0) style.colour = ui::vbGrayText;
    com::guard([&] { value = status->ValueText(point, texts.units); });
    com::guard([&] { raw = status->RawText(point, texts.units, texts.binState); });
    com::guard([&] {
      if (status->FailFlag(r)) {
        value += texts.failText;
        style.colour = kRowRed;
        style.bold = true;
      }
    });
    // On wins over Cancel, and either is appended after any fail text, as in "12.3 (Fail) (On)".
    com::guard([&] {
      if (status->OnFlag(r))
        value += texts.onText;
      else if (status->CancelFlag(r))
        value += texts.cancelText;
    });
  }
  com::guard([&] { setText(grid, row, 3, value); });
  com::guard([&] { setText(grid, row, 4, raw); });
}

std::string ControlSourceText(qx740lib::StatusObject& status, std::int16_t r, const qx740lib::ValueList* sources,
                              std::int16_t& code) {
  code = status.Source(r);
  std::string text = sources ? sources->Text(code) : std::string();
  // Code 3 appends the priority: code 3 with priority 5 gives "<source text> (5)".
  if (code == 3) text += " (" + std::to_string(status.Priority(r)) + ")";
  return text;
}

void FillBinaryOutputRow(ui::VSFlexGrid& grid, std::int32_t row, std::int16_t r, qx740lib::DeviceCache& cache,
                         qx740lib::StatusObject& status, const RowTexts& texts, RowStyle& style) {
  auto item = need(cache.get_BinaryOutputs()).Item(r);
  setText(grid, row, 1, need(item).get_Name());
  setText(grid, row, 2, status.ValueText(item));
  std::int16_t code = 0;
  setText(grid, row, 3, ControlSourceText(status, r, texts.overrideSources.get(), code));
  // Code 2 paints the row blue bold; every other code keeps the default style.
  if (code == 2) {
    style.colour = kRowBlue;
    style.bold = true;
  }
}

void FillAnalogOutputRow(ui::VSFlexGrid& grid, std::int32_t row, std::int16_t r, qx740lib::DeviceCache& cache,
                         qx740lib::StatusObject& status, const RowTexts& texts, RowStyle& style) {
  auto item = need(cache.get_AnalogOutputs()).Item(r);
  // The item must be an AnalogOutputItem; otherwise need raises and the row stays unread.
  auto& output = need(com::query<qx740lib::AnalogOutputItem>(item));
  setText(grid, row, 1, output.get_Name());
  setText(grid, row, 2, listText(texts.inputTypes, output.get_OutputType()));
  setText(grid, row, 3, status.ValueText(item, texts.units));
  setText(grid, row, 4, status.RawText(item, texts.units));
  std::int16_t code = 0;
  setText(grid, row, 5, ControlSourceText(status, r, texts.overrideSources.get(), code));
  if (code == 2) {
    style.colour = kRowBlue;
    style.bold = true;
  }
}

// Variable rows set no style, so they keep the window-text colour, not bold.
void FillVariableRow(ui::VSFlexGrid& grid, std::int32_t row, std::int16_t r, qx740lib::PointList& points,
                     qx740lib::StatusObject& status, const com::Ptr<qx740lib::ValueList>& units,
                     const RowTexts& texts) {
  auto item = points.Item(r);
  setText(grid, row, 1, need(item).get_Name());
  setText(grid, row, 2, status.ValueText(item, units));
  std::int16_t code = 0;
  setText(grid, row, 3, ControlSourceText(status, r, texts.overrideSources.get(), code));
}

// ---- operator displays -------------------------------------------------------------------------

void SetupDisplayRows(ui::VSFlexGrid& grid, const qx740lib::CustomDisplay& display) {
  const auto fixed = grid.get_FixedRows();
  grid.put_Rows(fixed + display.get_LineCount());
  // The height comes from the first data row, or is 0 when the display has no lines.
  const auto height = grid.get_Rows() > fixed ? grid.get_RowHeight(fixed) : 0;
  for (auto row = fixed; row < grid.get_Rows(); ++row) {
    setText(grid, row, 0, std::to_string(row - fixed + 1));
    grid.put_Cell(ui::flexcpAlignment, row, 1, row, 1, com::Variant(std::int32_t(ui::flexAlignLeftCenter)));
    grid.put_Cell(ui::flexcpAlignment, row, 2, row, 2, com::Variant(std::int32_t(ui::flexAlignCenterCenter)));
    grid.put_Cell(ui::flexcpAlignment, row, 3, row, 3, com::Variant(std::int32_t(ui::flexAlignLeftCenter)));
    // The first data row already has that height.
    if (row > fixed) grid.put_RowHeight(row, height);
  }
}

void FillDisplayRow(ui::VSFlexGrid& grid, qx740lib::StatusManager& manager, const com::Ptr<qx740lib::DisplayLine>& line,
                    std::int32_t row) {
  com::guard([&] { setText(grid, row, 1, manager.LineName(line)); });
  com::guard([&] { grid.put_Cell(ui::flexcpData, row, 1, row, 1, com::Variant(need(line).get_PointNumber())); });
  com::Variant raw;
  com::guard([&] { setText(grid, row, 2, manager.LineValueText(line, raw)); });
  com::guard([&] {
    const auto kind = need(line).get_Kind();
    // Only lines whose kind lies between ritNviQX and ritNvoDAC in the enum's order keep their raw
    // value as data.
    if (kind >= qx740lib::ritNviQX && kind <= qx740lib::ritNvoDAC) grid.put_Cell(ui::flexcpData, row, 2, row, 2, raw);
  });
  // These defaults stand if LineSourceText raises before setting them.
  std::uint32_t colour = ui::vbWindowText;
  bool bold = false;
  com::guard([&] { setText(grid, row, 3, manager.LineSourceText(line, colour, bold)); });
  com::guard(
      [&] { grid.put_Cell(ui::flexcpForeColor, row, 1, row, 3, com::Variant(static_cast<std::int32_t>(colour))); });
  com::guard([&] { grid.put_Cell(ui::flexcpFontBold, row, 1, row, 3, com::Variant(bold)); });
}

bool DisplayButtonChanges(const com::Ptr<qx740lib::DisplayLine>& line, bool several) {
  using namespace qx740lib;
  if (!line || several) return false;
  const auto kind = line->get_Kind();
  // Universal input, analog output, binary output and pressure input lines answer false.
  return !(kind == ritUIValue || kind == ritAOValue || kind == ritBOValue || kind == ritPSIInput);
}

DisplayButton DisplayOverrideButton(std::int32_t displayIndex, const com::Ptr<qx740lib::DisplayLine>& line,
                                    bool several, qx740lib::DeviceCache* cache) {
  using namespace qx740lib;
  DisplayButton button;
  if (!line || several) return button;
  const auto kind = line->get_Kind();
  // Change is decided before the switch, where need(cache) or the list lookups can raise.
  button.change = DisplayButtonChanges(line, several);
  // On the home display the button stays disabled whatever the line.
  if (displayIndex == 0) return button;
  switch (kind) {
    case ritNone:
    case ritAVSentor:
    case ritBVSentor:
    case ritUIValue:
    case ritPSIInput: button.enabled = false; break;
    case ritAVLocal:
    case ritBVLocal: {
      // A local variable line without a point stays disabled.
      if (!line->get_HasPoint()) break;
      auto& c = need(cache);
      auto list = kind == ritAVLocal ? c.get_LocalAnalogVariables() : c.get_LocalBinaryVariables();
      const auto usage = need(need(list).ItemAs<LocalVariable>(line->get_PointNumber())).get_UsageType();
      button.enabled = usage == 2 || usage == 3;
      break;
    }
    // Every other kind is enabled exactly when its line has a point.
    default: button.enabled = line->get_HasPoint(); break;
  }
  return button;
}

// ---- calculations ------------------------------------------------------------------------------

std::string RunHoursCellText(std::string_view templ, float value, std::int32_t count) {
  auto& helper = MessageHelper();
  // The first FormatText puts in the hours, the second the count, so 12.5 hours and 3 starts give
  // "12.50" and "3".
  auto text = helper.FormatText(templ, com::Format(com::Variant(value), "0.00"));
  return helper.FormatText(text, com::Format(com::Variant(count), "0"));
}

// 1.5 gives "1.5000".
std::string TotalCellText(float value) { return com::Format(com::Variant(value), "0.0000"); }

bool SetupCalculationRows(ui::VSFlexGrid& grid, std::int32_t calcs) {
  const auto fixed = grid.get_FixedRows();
  // When the row count already fits, the grid is left as it is and false is returned.
  if (grid.get_Rows() == fixed + calcs + 1) return false;
  // With 1 fixed row and 10 calculations there are 12 rows, numbered 0 to 10 from the first data
  // row, and that first row is hidden.
  grid.put_Rows(fixed + calcs + 1);
  const auto height = grid.get_RowHeight(fixed);
  for (auto row = fixed; row < grid.get_Rows(); ++row) {
    grid.put_RowHeight(row, height);
    setText(grid, row, 0, std::to_string(row - fixed));
  }
  grid.put_RowHidden(fixed, true);
  grid.put_ColAlignment(1, ui::flexAlignLeftCenter);
  // Columns 2 to 7 are centred, as far as the grid has them.
  for (std::int32_t col = 2; col <= 7 && col < grid.get_Cols(); ++col)
    grid.put_ColAlignment(col, ui::flexAlignCenterCenter);
  return true;
}

void FillCalculationRow(ui::VSFlexGrid& grid, std::int32_t row, qx740lib::PointList* calculations,
                        qx740lib::CalculationStatus* status, const RowTexts& texts, std::string_view templ) {
  const auto fixed = grid.get_FixedRows();
  const auto k = static_cast<std::int16_t>(row - fixed);
  com::Ptr<qx740lib::CalculationItem> item;
  com::guard([&] { item = calculations ? calculations->ItemAs<qx740lib::CalculationItem>(k) : nullptr; });
  if (!item) {
    // The missing row is not marked read, so the next pass looks for the calculation again.
    for (std::int32_t col = 1; col <= 7; ++col) com::guard([&] { setText(grid, row, col, "???"); });
    return;
  }
  // A type that cannot be read counts as none: the name and the row height still follow.
  std::int16_t type = 0;
  com::guard([&] { type = item->get_CalcType(); });
  com::guard([&] {
    const auto height = grid.get_RowHeight(fixed);
    // The height is set even on rows already read, doubling for type 2.
    grid.put_RowHeight(row, type == 2 ? 2 * height : height);
  });
  if (RowIsRead(grid, row)) return;
  com::guard([&] { setText(grid, row, 1, item->get_Name()); });
  com::guard([&] { setText(grid, row, 2, listText(texts.calcTypes, type)); });
  using Period = float (qx740lib::CalculationStatus::*)(std::int16_t);
  using Count = std::int32_t (qx740lib::CalculationStatus::*)(std::int16_t);
  // Both tables are ordered today, current period, yesterday, last period, and entry p fills
  // column 4 + p.
  static constexpr Period kValues[] = {
      &qx740lib::CalculationStatus::TodayValue, &qx740lib::CalculationStatus::CurrentPeriodValue,
      &qx740lib::CalculationStatus::YesterdayValue, &qx740lib::CalculationStatus::LastPeriodValue};
  static constexpr Count kCounts[] = {
      &qx740lib::CalculationStatus::TodayCount, &qx740lib::CalculationStatus::CurrentPeriodCount,
      &qx740lib::CalculationStatus::YesterdayCount, &qx740lib::CalculationStatus::LastPeriodCount};
  if (type == 2) {
    com::guard([&] {
      auto& helper = MessageHelper();
      // The template receives the units and then a blank for its second placeholder.
      setText(grid, row, 3,
              helper.FormatText(helper.FormatText(templ, listText(texts.units, item->get_UnitsCode())), " "));
    });
    for (int p = 0; p < 4; ++p) {
      const Period value = kValues[p];
      const Count count = kCounts[p];
      const std::int32_t col = 4 + p;
      com::guard([&] {
        // A null status raises here inside the guard, leaving that cell as it was.
        auto& s = need(status);
        setText(grid, row, col, RunHoursCellText(templ, (s.*value)(k), (s.*count)(k)));
      });
    }
  } else if (type == 1) {
    com::guard([&] { setText(grid, row, 3, listText(texts.units, item->get_UnitsCode())); });
    for (int p = 0; p < 4; ++p) {
      const Period value = kValues[p];
      const std::int32_t col = 4 + p;
      com::guard([&] {
        auto& s = need(status);
        setText(grid, row, col, TotalCellText((s.*value)(k)));
      });
    }
  } else {
    for (std::int32_t col = 3; col <= 7; ++col) com::guard([&] { setText(grid, row, col, " "); });
  }
  // The row is marked read even when single cells failed, since each cell is guarded by itself.
  MarkRowRead(grid, row, true);
}

bool CalculationHasValues(std::int16_t calcType, qx740lib::CalculationStatus& s, std::int16_t k) {
  // Type 1 looks at the four values only; type 2 also counts the starts; any other type answers
  // false.
  if (calcType == 1)
    return s.TodayValue(k) != 0 || s.CurrentPeriodValue(k) != 0 || s.YesterdayValue(k) != 0 ||
           s.LastPeriodValue(k) != 0;
  if (calcType == 2)
    return s.TodayValue(k) != 0 || s.CurrentPeriodValue(k) != 0 || s.YesterdayValue(k) != 0 ||
           s.LastPeriodValue(k) != 0 || s.TodayCount(k) != 0 || s.CurrentPeriodCount(k) != 0 ||
           s.YesterdayCount(k) != 0 || s.LastPeriodCount(k) != 0;
  return false;
}

}  // namespace LNS_CEA_QX740r03_CTL
