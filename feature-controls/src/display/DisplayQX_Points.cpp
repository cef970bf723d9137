// The point grids: Inputs, BOs, AOs, BVs and AVs.
#include "DisplayQX.h"
#include "DisplayRows.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// Raises vbErrObjectNotSet for a null pointer, so the fills below stop on a missing cache, status
// object or point list instead of dereferencing null.
template <class T>
T& need(const com::Ptr<T>& p) {
  if (!p) com::Raise(com::vbErrObjectNotSet, "Object variable not set");
  return *p;
}

// The grid's redraw setting, off while a show procedure works and back whatever happens.
class RedrawPaused {
public:
  // The setting read at construction is put back by the destructor. The guard keeps a failing put
  // from throwing out of the destructor.
  explicit RedrawPaused(ui::VSFlexGrid& grid) : grid_(grid), was_(grid.get_Redraw()) { grid_.put_Redraw(false); }
  ~RedrawPaused() {
    (void)com::guard([&] { grid_.put_Redraw(was_); });
  }
  RedrawPaused(const RedrawPaused&) = delete;
  RedrawPaused& operator=(const RedrawPaused&) = delete;

private:
  ui::VSFlexGrid& grid_;
  bool was_;
};

// The busy pointer of a fill, put back when it ends (also by an error).
class BusyPointer {
public:
  // SetBusyCursor's return is kept and handed back to RestoreCursor on destruction, under a guard
  // for the same reason.
  explicit BusyPointer(DisplayQX& display) : display_(display), saved_(display.SetBusyCursor()) {}
  ~BusyPointer() {
    (void)com::guard([&] { display_.RestoreCursor(saved_); });
  }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

private:
  DisplayQX& display_;
  std::int16_t saved_;
};

// Point number of a grid row (column 0 numbers the data rows from 1).
std::int16_t pointOf(const ui::VSFlexGrid& grid, std::int32_t row) {
  // For example, with one fixed row, row 1 is point 1 and row 5 is point 5.
  return static_cast<std::int16_t>(row - grid.get_FixedRows() + 1);
}

}  // namespace

// ---- Inputs, BOs and AOs ----

void DisplayQX::ShowInputsTab(bool bForce) {
  auto& grid = *vsfgInputs;
  {
    // The redraw pause covers only the set-up inside this block and ends before the fill below.
    RedrawPaused redraw(grid);
    const auto uis = Counts().get_UIs();
    // The grid has one row more than there are inputs. When SetupGrid reshaped it, the last row is
    // labelled "*" and given the first data row's height.
    if (SetupGrid(&grid, bForce, static_cast<std::int16_t>(uis + 1), "C,L,C,C,C")) {
      const auto last = grid.get_Rows() - 1;
      grid.put_TextMatrix(last, 0, "*");
      grid.put_RowHeight(last, grid.get_RowHeight(grid.get_FixedRows()));
    }
    // need raises when the cache gives no io configuration, before the lambda below captures it.
    auto io = need(m_oCache).get_IoConfig();
    need(io);
    // Rows from the thirteenth input to the last go through ShowExpansionRows with the io
    // configuration's InputPresent test.
    const auto first = grid.get_FixedRows() + 12;
    ShowExpansionRows(grid, first, grid.get_FixedRows() + uis - 1, [&](std::int16_t k) { return io->InputPresent(k); });
  }
  FillInputsGrid();
}

void DisplayQX::ShowBinaryOutputsTab(bool bForce) {
  auto& grid = *vsfgBOs;
  {
    RedrawPaused redraw(grid);
    const auto bos = Counts().get_BOs();
    SetupGrid(&grid, bForce, bos, "C,L,C,L");
    auto io = need(m_oCache).get_IoConfig();
    need(io);
    // Rows from the seventh output on go through ShowExpansionRows with BinaryOutputPresent.
    ShowExpansionRows(grid, grid.get_FixedRows() + 6, grid.get_FixedRows() + bos - 1,
                      [&](std::int16_t k) { return io->BinaryOutputPresent(k); });
  }
  FillBinaryOutputsGrid();
  // Override is enabled only while the cache's connection reports connected, and the button's
  // state also gates the grid's double click.
  cmdOverride(3).put_Enabled(need(need(m_oCache).get_Connection()).get_IsConnected());
}

void DisplayQX::ShowAnalogOutputsTab(bool bForce) {
  auto& grid = *vsfgAOs;
  {
    RedrawPaused redraw(grid);
    const auto aos = Counts().get_AOs();
    SetupGrid(&grid, bForce, aos, "C,L,L,C,C,L");
    auto io = need(m_oCache).get_IoConfig();
    need(io);
    ShowExpansionRows(grid, grid.get_FixedRows() + 6, grid.get_FixedRows() + aos - 1,
                      [&](std::int16_t k) { return io->AnalogOutputPresent(k); });
  }
  FillAnalogOutputsGrid();
  cmdOverride(4).put_Enabled(need(need(m_oCache).get_Connection()).get_IsConnected());
}

void DisplayQX::FillInputsGrid() {
  BusyPointer busy(*this);
  auto& grid = *vsfgInputs;
  // The row texts are read once and shared by every row filled.
  const auto texts = rowTexts();
  const auto uis = Counts().get_UIs();
  FillVisibleRows(grid, [&](std::int32_t row, RowStyle& style) {
    FillInputRow(grid, row, pointOf(grid, row), uis, m_oCache, m_oStatusInputs, m_oStatusPSI, texts, style);
  });
}

void DisplayQX::FillBinaryOutputsGrid() {
  BusyPointer busy(*this);
  auto& grid = *vsfgBOs;
  const auto texts = rowTexts();
  FillVisibleRows(grid, [&](std::int32_t row, RowStyle& style) {
    FillBinaryOutputRow(grid, row, pointOf(grid, row), need(m_oCache), need(m_oStatusBOs), texts, style);
  });
  // After the binary outputs are filled, an open override dialog is told through StatusUpdate.
  if (m_frmOverride) m_frmOverride->StatusUpdate();
}

void DisplayQX::FillAnalogOutputsGrid() {
  BusyPointer busy(*this);
  auto& grid = *vsfgAOs;
  const auto texts = rowTexts();
  FillVisibleRows(grid, [&](std::int32_t row, RowStyle& style) {
    FillAnalogOutputRow(grid, row, pointOf(grid, row), need(m_oCache), need(m_oStatusAOs), texts, style);
  });
}

// ---- BVs and AVs ----

void DisplayQX::FillBinaryVariablesGrid() {
  BusyPointer busy(*this);
  auto& grid = *vsfgBVs;
  const auto texts = rowTexts();
  // The first option picks the BAS variables with their own status object; otherwise the local
  // variables use the cache's local status.
  const bool bas = optBVGroup(0).get_Value();
  auto& cache = need(m_oCache);
  auto points = bas ? cache.get_BasBinaryVariables() : cache.get_LocalBinaryVariables();
  com::Ptr<qx740lib::StatusObject> status = bas ? com::Ptr<qx740lib::StatusObject>(m_oStatusBVTs)
                                                : com::Ptr<qx740lib::StatusObject>(cache.get_LocalBinaryStatus());
  FillVisibleRows(grid, [&](std::int32_t row, RowStyle&) {
    FillVariableRow(grid, row, pointOf(grid, row), need(points), need(status), nullptr, texts);
  });
}

void DisplayQX::FillAnalogVariablesGrid() {
  BusyPointer busy(*this);
  auto& grid = *vsfgAVs;
  const auto texts = rowTexts();
  const bool bas = optAVGroup(0).get_Value();
  auto& cache = need(m_oCache);
  auto points = bas ? cache.get_BasAnalogVariables() : cache.get_LocalAnalogVariables();
  com::Ptr<qx740lib::StatusObject> status = bas ? com::Ptr<qx740lib::StatusObject>(m_oStatusAVTs)
                                                : com::Ptr<qx740lib::StatusObject>(cache.get_LocalAnalogStatus());
  FillVisibleRows(grid, [&](std::int32_t row, RowStyle&) {
    // The analog rows get the units list, where the binary rows pass nullptr.
    FillVariableRow(grid, row, pointOf(grid, row), need(points), need(status), m_vlUnits, texts);
  });
}

// A forced show re-reads: the binary variables fill first and then clear the marks (the rows
// just read are read again at the next fill), the analog ones clear first.
void DisplayQX::ShowBinaryVariablesTab(bool bForce) {
  if (bForce) {
    FillBinaryVariablesGrid();
    ResetRowMarks(vsfgBVs.get());
  } else if (!optBVGroup(0).get_Value() && !optBVGroup(1).get_Value()) {
    optBVGroup(0).put_Value(true);  // its click lays out and fills the grid
  } else {
    FillBinaryVariablesGrid();
  }
}

void DisplayQX::ShowAnalogVariablesTab(bool bForce) {
  if (bForce) {
    ResetRowMarks(vsfgAVs.get());
    FillAnalogVariablesGrid();
  } else if (!optAVGroup(0).get_Value() && !optAVGroup(1).get_Value()) {
    optAVGroup(0).put_Value(true);
  } else {
    FillAnalogVariablesGrid();
  }
}

void DisplayQX::optBVGroup_Click(std::int16_t) {
  // The row count follows the chosen group. SetupGrid resets the marks only when the row count
  // changed, and the cursor then goes to the first data row, column 1.
  const auto rows = optBVGroup(0).get_Value() ? Counts().get_BVTs() : Counts().get_BVs();
  SetupGrid(vsfgBVs.get(), false, rows, "C,L,C,L");
  vsfgBVs->put_Row(vsfgBVs->get_FixedRows());
  vsfgBVs->put_Col(1);
  FillBinaryVariablesGrid();
  if (m_oUser) m_oUser->NoteActivity();
}

void DisplayQX::optAVGroup_Click(std::int16_t) {
  const auto rows = optAVGroup(0).get_Value() ? Counts().get_AVTs() : Counts().get_AVs();
  SetupGrid(vsfgAVs.get(), false, rows, "C,L,C,L");
  vsfgAVs->put_Row(vsfgAVs->get_FixedRows());
  vsfgAVs->put_Col(1);
  FillAnalogVariablesGrid();
  if (m_oUser) m_oUser->NoteActivity();
}

// ---- The grids' own events ----

void DisplayQX::vsfgInputs_SelChange() {
  if (m_oUser) m_oUser->NoteActivity();
}
void DisplayQX::vsfgBOs_SelChange() {
  if (m_oUser) m_oUser->NoteActivity();
}
// A double click overrides only while the Override button is enabled.
void DisplayQX::vsfgBOs_DblClick() {
  if (cmdOverride(3).get_Enabled()) cmdOverride_Click(3);
}
void DisplayQX::vsfgAOs_DblClick() {
  if (cmdOverride(4).get_Enabled()) cmdOverride_Click(4);
}
void DisplayQX::vsfgAOs_Click() {
  if (m_oUser) m_oUser->NoteActivity();
}
void DisplayQX::vsfgBVs_Click() {
  if (m_oUser) m_oUser->NoteActivity();
}
void DisplayQX::vsfgAVs_Click() {
  if (m_oUser) m_oUser->NoteActivity();
}

}  // namespace LNS_CEA_QX740r03_CTL
