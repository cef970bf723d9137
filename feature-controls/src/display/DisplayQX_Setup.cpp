// The status display's status objects, value lists, grid set-up and help topics.
#include "DisplayQX.h"
#include "DisplayQXDesign.h"
#include "Layouts.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "maker/controls/PIShowDateTime.h"
#include "qxrevision/Revision.h"
#include "ui/grid.h"

namespace LNS_CEA_QX740r03_CTL {

using namespace design;

// ---- Status objects, value lists, grids and help ----

void DisplayQX::CreateValueLists() {
  // Each list is made by NewValueList and loaded from its resource number, and Load's result is
  // discarded.
  const std::pair<com::Ptr<qx740lib::ValueList>*, std::int32_t> lists[] = {
      {&m_vlUnits, 1205},     {&m_vlInputTypes, 1222}, {&m_vlOverrideSources, 1402},
      {&m_vlOccupancy, 1501}, {&m_vlCalcTypes, 1504},  {&m_vlModuleStatus, 1509},
  };
  for (auto& [member, id] : lists) {
    *member = NewValueList();
    (void)(*member)->Load(id);
  }
}

void DisplayQX::CreateStatusObjects() {
  m_oStatusInputs = com::make<qx740lib::InputStatus>();
  m_oStatusPSI = com::make<qx740lib::PressureInputStatus>();
  m_oStatusBOs = com::make<qx740lib::BinaryOutputStatus>();
  m_oStatusAOs = com::make<qx740lib::AnalogOutputStatus>();
  m_oStatusBVTs = com::make<qx740lib::BasBinaryStatus>();
  m_oStatusAVTs = com::make<qx740lib::BasAnalogStatus>();
  m_oStatusCalc = com::make<qx740lib::CalculationStatus>();
  // All seven objects are handled alike: each GetConnection event is answered by AnswerConnection.
  // The connection object kept in objectLinks_ holds the subscription.
  const com::Ptr<qx740lib::StatusObject> all[] = {m_oStatusInputs, m_oStatusPSI,  m_oStatusBOs, m_oStatusAOs,
                                                   m_oStatusBVTs,   m_oStatusAVTs, m_oStatusCalc};
  for (const auto& status : all)
    objectLinks_.push_back(com::ScopedConnection(
        status->GetConnection,
        com::Event<com::Ptr<qx740lib::DeviceConnection>&>::Handler(
            [this](com::Ptr<qx740lib::DeviceConnection>& c) { AnswerConnection(c); })));
  // Point counts come from a Revision; the pressure input status gets none here.
  qxrevision::Revision revision;
  m_oStatusInputs->put_PointCount(revision.get_UIs());
  m_oStatusBOs->put_PointCount(revision.get_BOs());
  m_oStatusAOs->put_PointCount(revision.get_AOs());
  m_oStatusBVTs->put_PointCount(revision.get_BVTs());
  m_oStatusAVTs->put_PointCount(revision.get_AVTs());
  m_oStatusCalc->put_PointCount(revision.get_Calcs());
  // The objects are added to m_colStatus in the order of the array.
  for (const auto& status : all) m_colStatus->Add(com::Variant(status));
}

// Reshapes the grid only when its row count differs from rows plus the fixed rows, and returns
// true only then. A reshape also forces the row marks to reset, and a null grid returns false.
bool DisplayQX::SetupGrid(ui::VSFlexGrid* grid, bool bReset, std::int16_t rows, const std::string& columns) {
  bool result = false;
  if (!grid) return false;
  const bool redraw = grid->get_Redraw();
  grid->put_Redraw(false);
  const std::int32_t fixed = grid->get_FixedRows();
  if (grid->get_Rows() != rows + fixed) {
    // Clearing the scrollable text leaves no old values in the reshaped grid. Each data row gets
    // the first data row's height (row 0's when there is none) and its 1-based number in column 0.
    grid->Clear(ui::flexClearScrollable, ui::flexClearText);
    grid->put_Rows(rows + fixed);
    const std::int32_t height = grid->get_RowHeight(fixed < grid->get_Rows() ? fixed : 0);
    for (std::int32_t r = fixed; r < grid->get_Rows(); ++r) {
      grid->put_RowHeight(r, height);
      grid->put_TextMatrix(r, 0, std::to_string(r - fixed + 1));
    }
    std::int32_t k = 0;
    std::size_t start = 0;
    // columns holds one letter per column, comma-separated and case-insensitive: "C,L,C,L" centres
    // columns 0 and 2 and left-aligns 1 and 3. Other letters leave the alignment alone, and
    // entries past the last column are skipped.
    while (start <= columns.size()) {
      std::size_t comma = columns.find(',', start);
      std::string entry = columns.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (k < grid->get_Cols()) {
        std::string upper = com::UCase(entry);
        if (upper == "C") grid->put_ColAlignment(k, ui::flexAlignCenterCenter);
        else if (upper == "L") grid->put_ColAlignment(k, ui::flexAlignLeftCenter);
        else if (upper == "R") grid->put_ColAlignment(k, ui::flexAlignRightCenter);
      }
      ++k;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    result = true;
    bReset = true;
  }
  // Redraw goes back to its earlier setting before the marks are reset.
  grid->put_Redraw(redraw);
  if (bReset) ResetRowMarks(grid);
  return result;
}

void DisplayQX::ResetRowMarks(ui::VSFlexGrid* grid) {
  if (!grid) return;
  // Every data row's mark becomes false; the fixed rows are untouched.
  for (std::int32_t r = grid->get_FixedRows(); r < grid->get_Rows(); ++r) grid->put_RowData(r, com::Variant(false));
}

void DisplayQX::AssignHelpIDs() {
  // Each help assignment runs under its own guard, so one failing control does not stop the rest.
  auto ids = [](ui::ControlBase& c, std::int32_t context, std::int32_t topic) {
    (void)com::guard([&] { SetHelpIDs(c, context, topic); });
  };
  // Controls reached through an extender are queried for QXCControl. The help file is passed only
  // when file is true, and an empty string otherwise.
  auto maker = [&](const com::Ptr<ui::ControlExtender>& ext, std::int32_t context, std::int32_t topic, bool file) {
    (void)com::guard([&] {
      auto control = com::query<maker::QXCControl>(ext->get_Object());
      SetControlHelp(control, context, topic, -1, -1, file ? HelpFile() : std::string());
    });
  };
  // Unit
  ids(fraBase(0), 2, 0);
  ids(*fraName, 2, 645);
  ids(*lblOpStatus, 2, 646);
  ids(*lblOpStatusText, 2, 646);
  ids(*lblAlarmMsg, 2, 650);
  ids(*lblAlarmMsgText, 2, 650);
  maker(pisdtDate, 2, 647, true);
  maker(pisdtTime, 2, 648, false);
  ids(*cmdSetDateTime, 2, 651);
  ids(cmdOverride(0), 2, 649);
  ids(fraInner(0), 2, 776);
  for (int i = 0; i < 4; ++i) {
    // Module header i and module status i share topic 772 + i.
    ids(lblModuleHdr(i), 2, 772 + i);
    ids(lblModuleStatus(i), 2, 772 + i);
  }
  // Displays
  ids(fraBase(1), 3, 0);
  ids(fraInner(1), 3, 658);
  ids(*lblDisplay, 3, 659);
  ids(*cboDisplay, 3, 659);
  ids(cmdOverride(1), 3, 660);
  ids(*vsfgDisplay, 3, 661);
  // Inputs, BOs, AOs
  ids(fraBase(2), 4, 0);
  ids(fraInner(2), 4, 662);
  ids(*vsfgInputs, 4, 663);
  // Each tab's base frame takes its tab's context with topic 0.
  ids(fraBase(3), 5, 0);
  ids(fraInner(3), 5, 664);
  ids(cmdOverride(3), 5, 665);
  ids(*vsfgBOs, 5, 666);
  ids(fraBase(4), 6, 0);
  ids(fraInner(4), 6, 667);
  ids(cmdOverride(4), 6, 668);
  ids(*vsfgAOs, 6, 669);
  // BVs, AVs
  ids(fraBase(5), 7, 0);
  ids(fraInner(5), 7, 670);
  ids(fraInner(15), 7, 671);
  ids(optBVGroup(0), 7, 672);
  ids(optBVGroup(1), 7, 673);
  ids(*vsfgBVs, 7, 674);
  ids(fraBase(6), 8, 0);
  ids(fraInner(6), 8, 675);
  ids(fraInner(16), 8, 676);
  ids(optAVGroup(0), 8, 672);
  ids(optAVGroup(1), 8, 673);
  ids(*vsfgAVs, 8, 677);
  // Application
  ids(fraBase(7), 9, 0);
  ids(fraInner(17), 9, 698);
  ids(*lblSchedState, 9, 708);
  ids(*lblSchedStateText, 9, 708);
  maker(pisdtDayTime, 9, 709, false);
  ids(fraInner(7), 9, 728);
  ids(*cmdClearCalc, 9, 729);
  ids(*vsfgCalculations, 9, 728);
  // General (its controls use the Unit tab's context)
  ids(fraInner(8), 2, 652);
  // The General tab's controls use the Unit tab's context 2, and each caption label shares a topic
  // with its value label.
  for (auto [caption, value, topic] : {std::tuple{lblName.get(), lblNameText.get(), 653},
                                        std::tuple{lblNID.get(), lblNIDText.get(), 654},
                                        std::tuple{lblState.get(), lblStateText.get(), 655},
                                        std::tuple{lblMfgID.get(), lblMfgIDText.get(), 656},
                                        std::tuple{lblFirmware.get(), lblFirmwareText.get(), 757},
                                        std::tuple{lblSelfDoc.get(), lblSelfDocText.get(), 657}}) {
    ids(*caption, 2, topic);
    ids(*value, 2, topic);
  }
}

}  // namespace LNS_CEA_QX740r03_CTL
