// The status display's layout: every tab laid out when the control is resized, and the grids'
// stored column widths and row heights.
#include "DisplayQX.h"
#include "DisplayQXDesign.h"
#include <algorithm>
#include "Layouts.h"
#include "com/classes.h"
#include "com/dispatch.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "frmSetDateTime.h"
#include "lns_cea_qx740r03_pi/ModClass.h"
#include "maker/SettingsStore.h"
#include "maker/controls/PIShowDateTime.h"
#include "qxrevision/Revision.h"
#include "ui/application.h"
#include "ui/grid.h"

namespace LNS_CEA_QX740r03_CTL {

using namespace design;

// ---- Grid layouts ----

std::string DisplayQX::GridLayoutKey(std::int16_t tab) {
  // Maps a tab index to the settings key of its grid's stored layout. Only tabs 1 to 7 have keys;
  // any other index gives an empty key, which RestoreGridLayouts and SaveGridLayouts skip.
  switch (tab) {
    case 1: return "CustomDisplayCols";
    case 2: return "UniversalInputCols";
    case 3: return "BinaryOutputCols";
    case 4: return "AnalogOutputCols";
    case 5: return "BinaryVariableCols";
    case 6: return "AnalogVariableCols";
    case 7: return "CalculationCols";
    default: return "";
  }
}

// With every flag cleared, SaveGridLayouts writes no layout until a grid's flag is set true again.
void DisplayQX::ClearColsChanged() { m_bColsChanged.fill(false); }

void DisplayQX::RestoreGridLayouts() {
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  (void)com::guard([&] {
    // ok starts false, so an open that raises before setting it restores nothing. The control
    // strings, help IDs and tab state below are still applied either way.
    MessageHelper().OpenSettings(store, com::make<qxrevision::Revision>(), "DisplayQX", false, ok);
  });
  if (ok && store) {
    // Indexes 0, 8 and 9 get empty keys and are skipped. Each grid restores under its own guard,
    // so one bad stored layout does not stop the others.
    for (std::int16_t t = 0; t <= 9; ++t) {
      const std::string key = GridLayoutKey(t);
      if (key.empty()) continue;
      (void)com::guard([&] { RestoreGridLayout(GridOfTab(t), store.get(), key, -1, -1); });
    }
    (void)com::guard([&] { store->Close(); });
  }
  // Iterates over a copy of the control list's entries, and each entry loads under its own guard.
  for (const auto& entry : std::vector<ui::ControlEntry>(controlList().entries()))
    (void)com::guard([&] { LoadControlResStrings(entry); });
  // The caption is cached only after the resource strings have been loaded into the label.
  m_sExceptionCaption = lblSchedException->get_Caption();
  AssignHelpIDs();
  SSTabDisplay->put_Enabled(m_bTabsEnabled);
}

void DisplayQX::SaveGridLayouts() {
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  (void)com::guard([&] {
    // Opened as in RestoreGridLayouts but with true in place of false. A failed open returns at
    // once, writing nothing and keeping the changed flags.
    MessageHelper().OpenSettings(store, com::make<qxrevision::Revision>(), "DisplayQX", true, ok);
  });
  if (!ok || !store) return;
  for (std::int16_t t = 0; t <= 9; ++t) {
    const std::string key = GridLayoutKey(t);
    // Only grids flagged in m_bColsChanged that also have a key are written.
    if (!m_bColsChanged[t] || key.empty()) continue;
    if (!com::guard([&] { SaveGridLayout(GridOfTab(t), store.get(), key); })) m_bColsChanged[t] = false;
  }
  (void)com::guard([&] { store->Close(); });
}

// ---- Layout ----

void DisplayQX::UserControl_Resize() {
  // The tab control fills the control's scale area. Each tab frame then gets the tab's width less
  // 60, and its height less the tab strip and 60, clamped at zero; for example, 9000 by 6000 with
  // a 400 strip gives 8940 by 5540.
  SSTabDisplay->put_Width(get_ScaleWidth());
  SSTabDisplay->put_Height(get_ScaleHeight());
  const double w = SSTabDisplay->get_Width() - 60;
  const double h = SSTabDisplay->get_Height() - SSTabDisplay->get_TabHeight() - 60;
  for (int t = 0; t <= 8; ++t) {
    fraBase(t).put_Width(std::max(0.0, w));
    fraBase(t).put_Height(std::max(0.0, h));
  }
  // Each tab lays out from the base frames sized above, so these calls must follow the loop.
  LayoutUnitTab();
  LayoutDisplaysTab();
  ResizeInputsTab();
  LayoutBOsTab();
  LayoutAOsTab();
  LayoutBVsTab();
  LayoutAVsTab();
  LayoutApplicationTab();
  LayoutGeneralTab();
}

void DisplayQX::LayoutGridTab(std::int16_t tab, ui::VSFlexGrid& grid) {
  ui::Frame& base = fraBase(tab);
  ui::Frame& inner = fraInner(tab);
  const double oldH = grid.get_Height(), oldW = grid.get_Width();
  // The grid's floor height holds the fixed rows, one more row and a horizontal scroll bar, plus
  // 75. The extra row is the first data row, or row 0 when there are no data rows; for example,
  // one fixed row of 240, a data row of 240 and a 255 bar give 810.
  const double minGridH = grid.get_FixedRows() * grid.get_RowHeight(0) +
                          grid.get_RowHeight(grid.get_FixedRows() < grid.get_Rows() ? grid.get_FixedRows() : 0) +
                          WindowHelper().ScrollBarHeight() + 75;
  const double minGridW = grid.get_ColWidth(0) + WindowHelper().ScrollBarWidth() + 60;
  // The inner frame fills the base frame less 120, but never shrinks below what the grid's floor
  // size needs. The grid then fills the frame less its offset and 150 on each axis.
  const double minFrameH = grid.get_Top() + minGridH + 120 + 30;
  const double minFrameW = grid.get_Left() + minGridW + 120 + 30;
  inner.put_Height(std::max(base.get_Height() - inner.get_Top() - 120, minFrameH));
  grid.put_Height(inner.get_Height() - grid.get_Top() - 150);
  inner.put_Width(std::max(base.get_Width() - inner.get_Left() - 120, minFrameW));
  grid.put_Width(inner.get_Width() - grid.get_Left() - 150);
  // Only a grid that grew is refreshed, and only on the tab being shown while tabs are enabled.
  // The refresh is guarded so a failure does not stop the layout of the later tabs.
  if (m_bTabsEnabled && (grid.get_Height() > oldH || grid.get_Width() > oldW) && SSTabDisplay->get_Tab() == tab)
    (void)com::guard([&] { RefreshCurrentTab(tab); });
}

void DisplayQX::LayoutUnitTab() {
  auto& date = *pisdtTime;
  // The name frame fills the tab, but never gets narrower than the Set Date/Time button plus the
  // date control with its left offset and 270. For example, a 1200 button and a 2000 control at
  // 300 give at least 3770.
  const double w = std::max(fraBase(0).get_Width() - fraName->get_Left() - 120,
                            cmdSetDateTime->get_Width() + date.get_Width() + date.get_Left() + 120 + 120 + 30);
  fraName->put_Width(w);
  fraInner(0).put_Width(w);
  // The button is right-aligned inside the frame, and the Unit tab's Override button shares its
  // left edge.
  cmdSetDateTime->put_Left(w - cmdSetDateTime->get_Width() - 120 - 30);
  cmdOverride(0).put_Left(cmdSetDateTime->get_Left());
  // The status text runs up to 120 short of the Override button, clamped at zero.
  lblOpStatusText->put_Width(std::max(0.0, cmdOverride(0).get_Left() - lblOpStatusText->get_Left() - 120));
  lblAlarmMsgText->put_Width(std::max(0.0, w - lblAlarmMsgText->get_Left() - 120 - 30));
  // All four module status labels take the width measured from the first label's left edge.
  const double statusW = std::max(0.0, fraInner(0).get_Width() - lblModuleStatus(0).get_Left() - 120 - 30);
  for (int i = 0; i < 4; ++i) lblModuleStatus(i).put_Width(statusW);
  fraInner(0).put_Height(std::max(fraBase(0).get_Height() - fraInner(0).get_Top() - 120,
                                  lblModuleHdr(0).get_Height() + lblModuleHdr(0).get_Top() + 120 + 30));
}

void DisplayQX::LayoutDisplaysTab() {
  LayoutGridTab(1, *vsfgDisplay);
  auto& b = cmdOverride(1);
  // The Displays Override button lines up its right edge with the grid's, but never starts less
  // than 120 past the display combo's right edge.
  b.put_Left(std::max(vsfgDisplay->get_Left() + vsfgDisplay->get_Width() - b.get_Width(),
                      cboDisplay->get_Left() + cboDisplay->get_Width() + 120));
}

void DisplayQX::LayoutBOsTab() {
  LayoutGridTab(3, *vsfgBOs);
  auto& b = cmdOverride(3);
  // Right-aligned in the inner frame, but never left of the grid's left edge.
  b.put_Left(std::max(fraInner(3).get_Width() - b.get_Width() - 120 - 30, vsfgBOs->get_Left()));
}

void DisplayQX::LayoutAOsTab() {
  LayoutGridTab(4, *vsfgAOs);
  auto& b = cmdOverride(4);
  b.put_Left(std::max(fraInner(4).get_Width() - b.get_Width() - 120 - 30, vsfgAOs->get_Left()));
}

void DisplayQX::LayoutBVsTab() {
  LayoutGridTab(5, *vsfgBVs);
  // The option buttons' group frame fills the grid frame's width, and both options take the same
  // width.
  fraInner(15).put_Width(std::max(0.0, fraInner(5).get_Width() - fraInner(15).get_Left() - 120 - 30));
  optBVGroup(0).put_Width(std::max(0.0, fraInner(15).get_Width() - optBVGroup(0).get_Left() - 120 - 30));
  optBVGroup(1).put_Width(optBVGroup(0).get_Width());
}

void DisplayQX::LayoutAVsTab() {
  LayoutGridTab(6, *vsfgAVs);
  fraInner(16).put_Width(std::max(0.0, fraInner(6).get_Width() - fraInner(16).get_Left() - 120 - 30));
  optAVGroup(0).put_Width(std::max(0.0, fraInner(16).get_Width() - optAVGroup(0).get_Left() - 120 - 30));
  optAVGroup(1).put_Width(optAVGroup(0).get_Width());
}

void DisplayQX::LayoutApplicationTab() {
  LayoutGridTab(7, *vsfgCalculations);
  // The upper frame copies the calculation frame's width, and Clear lines up with the grid's right
  // edge.
  fraInner(17).put_Width(fraInner(7).get_Width());
  cmdClearCalc->put_Left(vsfgCalculations->get_Left() + vsfgCalculations->get_Width() - cmdClearCalc->get_Width());
  // The exception label is right-aligned in the frame but kept clear of the right end of the
  // schedule state label.
  double left = fraInner(17).get_Width() - lblSchedException->get_Width() - 120 - 30;
  left = std::max(left, lblSchedState->get_Left() + lblSchedState->get_Width());
  lblSchedException->put_Left(left);
}

void DisplayQX::LayoutGeneralTab() {
  auto& f = fraInner(8);
  f.put_Height(std::max(fraBase(8).get_Height() - f.get_Top() - 120,
                        lblSelfDocText->get_Height() + lblSelfDocText->get_Top() + 120 + 30));
  // The width is measured from the name frame's left edge and kept wide enough for the
  // self-documentation caption.
  f.put_Width(std::max(fraBase(8).get_Width() - fraName->get_Left() - 120,
                       lblSelfDoc->get_Width() + lblSelfDoc->get_Left() + 120 + 30));
  lblSelfDocText->put_Width(std::max(0.0, f.get_Width() - lblSelfDocText->get_Left() - 120 - 30));
  // All five value labels share the width measured from the name value's left edge.
  const double w = std::max(0.0, f.get_Width() - lblNameText->get_Left() - 120 - 30);
  for (auto* l : {lblNameText.get(), lblNIDText.get(), lblStateText.get(), lblMfgIDText.get(), lblFirmwareText.get()})
    l->put_Width(w);
}

}  // namespace LNS_CEA_QX740r03_CTL
