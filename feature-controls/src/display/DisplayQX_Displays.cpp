// The Displays tab: the controller's home and custom displays, one at a time.
#include "DisplayQX.h"
#include "DisplayRows.h"
#include "qxrevision/Revision.h"
#include "ui/application.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// Returns the object behind p, or raises "Object variable not set" when p is null.
template <class T>
T& need(const com::Ptr<T>& p) {
  if (!p) com::Raise(com::vbErrObjectNotSet, "Object variable not set");
  return *p;
}

}  // namespace

// Bundles the lookup lists and fixed texts that the row fillers use to turn values into text.
RowTexts DisplayQX::rowTexts() const {
  RowTexts t;
  t.units = m_vlUnits;
  t.inputTypes = m_vlInputTypes;
  t.overrideSources = m_vlOverrideSources;
  t.calcTypes = m_vlCalcTypes;
  t.binState = m_sBinState;
  t.failText = m_sFailText;
  t.onText = m_sOnText;
  t.cancelText = m_sCancelText;
  return t;
}

// Prefers m_oRevision; otherwise a default Revision is made on first use and reused after that.
IQXRevision& DisplayQX::Counts() {
  if (m_oRevision) return *m_oRevision;
  if (!m_oCounts) m_oCounts = com::make<qxrevision::Revision>();
  return *m_oCounts;
}

// Takes the display names from the status manager. When the list already holds count entries they
// are renamed in place; otherwise each name is appended with its number as ItemData. The list
// count is compared again on each pass.
void DisplayQX::RefreshDisplaysTab() {
  const auto pointer = SetBusyCursor();
  auto index = cboDisplay->get_ListIndex();
  auto manager = need(m_oCache).get_StatusManager();
  need(manager);
  const std::int32_t count = Counts().get_CDs();
  for (std::int32_t i = 0; i < count; ++i) {
    const auto name = manager->DisplayName(static_cast<std::int16_t>(i));
    if (cboDisplay->get_ListCount() == count) {
      cboDisplay->put_List(i, name);
    } else {
      cboDisplay->AddItem(name);
      cboDisplay->put_ItemData(cboDisplay->get_NewIndex(), i);
    }
  }
  // With nothing selected the first display is chosen. An unchanged index is loaded here directly;
  // a changed one is set as ListIndex, and cboDisplay_Click then loads it.
  if (index == -1) index = 0;
  if (index == cboDisplay->get_ListIndex())
    LoadCustomDisplay(static_cast<std::int16_t>(index));
  else
    cboDisplay->put_ListIndex(index);
  RestoreCursor(pointer);
}

void DisplayQX::cboDisplay_Click() {
  // Setting the current cell from here can come back as a click: that one only notes activity.
  if (!m_bInDisplayClick) {
    m_bInDisplayClick = true;
    (void)com::guard([&] {
      const auto index = cboDisplay->get_ListIndex();
      // After a load the current cell moves to the first data row, column 1.
      if (index >= 0 && LoadCustomDisplay(static_cast<std::int16_t>(index))) {
        vsfgDisplay->put_Row(vsfgDisplay->get_FixedRows());
        vsfgDisplay->put_Col(1);
      }
    });
    (void)com::guard([&] { CurrentDisplayIndex = static_cast<std::int16_t>(cboDisplay->get_ListIndex()); });
    (void)com::guard([&] { UpdateDisplayOverrideButton(); });
    m_bInDisplayClick = false;
  }
  if (m_oUser) (void)com::guard([&] { m_oUser->NoteActivity(); });
}

// Returns false only when the display cannot be fetched; failures in setting up or filling the
// rows are swallowed and it still returns true.
bool DisplayQX::LoadCustomDisplay(std::int16_t index) {
  com::Ptr<qx740lib::CustomDisplay> display;
  (void)com::guard([&] { display = need(need(m_oCache).get_StatusManager()).Display(index); });
  if (!display) return false;
  (void)com::guard([&] { SetupDisplayRows(display); });
  (void)com::guard([&] { FillDisplayRows(display); });
  return true;
}

void DisplayQX::SetupDisplayRows(const com::Ptr<qx740lib::CustomDisplay>& display) {
  LNS_CEA_QX740r03_CTL::SetupDisplayRows(*vsfgDisplay, need(display));
}

void DisplayQX::FillDisplayRows(const com::Ptr<qx740lib::CustomDisplay>& display) {
  const auto pointer = ui::ScreenMousePointer();
  ui::SetScreenMousePointer(11);
  vsfgDisplay->put_Redraw(false);
  (void)com::guard([&] {
    const auto first = vsfgDisplay->get_FixedRows();
    for (std::int16_t i = 1; i <= need(display).get_LineCount(); ++i)
      (void)com::guard([&] { FillDisplayRow(display->Line(i), first + i - 1); });
  });
  vsfgDisplay->put_Redraw(true);
  ui::SetScreenMousePointer(pointer);
}

void DisplayQX::FillDisplayRow(const com::Ptr<qx740lib::DisplayLine>& line, std::int32_t row) {
  com::Ptr<qx740lib::StatusManager> manager;
  (void)com::guard([&] { manager = need(m_oCache).get_StatusManager(); });
  // The row is left untouched when the status manager cannot be fetched.
  if (manager) LNS_CEA_QX740r03_CTL::FillDisplayRow(*vsfgDisplay, *manager, line, row);
}

void DisplayQX::UpdateDisplayOverrideButton() {
  const auto index = cboDisplay->get_ListIndex();
  auto display = need(need(m_oCache).get_StatusManager()).CustomDisplay(static_cast<std::int16_t>(index));
  auto& grid = *vsfgDisplay;
  const auto firstSel = std::min(grid.get_Row(), grid.get_RowSel());
  const auto lastSel = std::max(grid.get_Row(), grid.get_RowSel());
  const auto current = grid.get_Row();
  const bool several = firstSel != lastSel;
  com::Ptr<qx740lib::DisplayLine> line;
  if (current >= grid.get_FixedRows() && current < grid.get_Rows() && !several)
    line = need(display).Line(static_cast<std::int16_t>(firstSel - grid.get_FixedRows() + 1));
  // The caption first: a usage check that fails leaves it right for the line.
  auto& cmd = cmdOverride(1);
  cmd.put_Caption(DisplayButtonChanges(line, several) ? lblDspChange->get_Caption() : lblDspOverride->get_Caption());
  cmd.put_Enabled(DisplayOverrideButton(index, line, several, m_oCache.get()).enabled);
}

void DisplayQX::vsfgDisplay_DblClick() {
  // A double click acts only when the Override button (index 1) is enabled.
  if (cmdOverride(1).get_Enabled()) cmdOverride_Click(1);
}

void DisplayQX::vsfgDisplay_SelChange() {
  (void)com::guard([&] { UpdateDisplayOverrideButton(); });
  // Outside the guard, so a raise from NoteActivity is not swallowed here.
  if (m_oUser) m_oUser->NoteActivity();
}

// The cells are never edited.
void DisplayQX::vsfgDisplay_BeforeEdit(std::int32_t, std::int32_t, bool& Cancel) { Cancel = true; }
void DisplayQX::vsfgDisplay_StartEdit(std::int32_t, std::int32_t, bool& Cancel) { Cancel = true; }

}  // namespace LNS_CEA_QX740r03_CTL
