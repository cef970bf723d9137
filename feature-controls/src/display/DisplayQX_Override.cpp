// The Override buttons of the status display: the point list of the tab, the override dialog
// and the answers to its events.
#include "DisplayQX.h"
#include "QX740Ctl.h"
#include "cfrmOverride.h"
#include "qx740lib/Config.h"
#include "qx740lib/ReportItemType.h"
#include "ui/grid.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// Access numbers of the plug-in security: custom displays 1 to 6 are 0 to 5.
constexpr std::int16_t kStandardOverrideAccess = 7;

// Symmetric bounds that frmOverride_NewSelection gives to every point of the AOs tab.
constexpr float kAnalogOutputMin = -163.84f;
constexpr float kAnalogOutputMax = 163.84f;

// The input kind of the unit's occupancy command by its source (the controller, SCC, DAC).
std::int32_t occupancyKind(std::uint8_t source) {
  // Maps the unit's occupancy source to the point kind used in the Unit tab's selection word. Any
  // source other than 0, 1 or 2 gives ritNone.
  switch (source) {
    case 0: return qx740lib::ritNviQX;
    case 1: return qx740lib::ritNviSCC;
    case 2: return qx740lib::ritNviDAC;
    default: return qx740lib::ritNone;
  }
}

// The point identifier handed to the dialog for the same sources; an unknown source gives 0.
std::int16_t occupancyIdentifier(std::uint8_t source) {
  switch (source) {
    case 0: return 4306;
    case 1: return 6;
    case 2: return 2;
    default: return 0;
  }
}

// Copies the active and inactive texts, the units and the precision from the item's description
// into the dialog's point.
void describe(const com::Ptr<qx740lib::PointItem>& item, OverridePoint& point) {
  // The item may make its description on the spot: hold it while reading.
  const com::Ptr<qx740lib::PointDescription> held = Need(item).get_PointDescription();
  auto& description = Need(held);
  point.sBinaryOnDescr = description.get_ActiveText();
  point.sBinaryOffDescr = description.get_InactiveText();
  point.iDisplayUnits = description.get_Units();
  point.bytPrecision = description.get_Precision();
}

}  // namespace

void DisplayQX::OverrideCommand(std::int16_t Index) {
  // Every index but 1 checks the standard access number. The Displays tab checks the current
  // display's number instead; for example, display 3 checks access 2.
  std::int16_t access = kStandardOverrideAccess;
  if (Index == 1) {
    // The home display has no override.
    if (CurrentDisplayIndex <= 0) return;
    access = static_cast<std::int16_t>(CurrentDisplayIndex - 1);
  }
  // An access check that raises refuses: no dialog opens unchecked.
  const bool granted = com::guardOr(false, [&] {
    bool ok = false;
    Need(m_oUser).HasAccess(Need(m_oCache).get_SecurityUsers(), access, ok);
    return ok;
  });
  if (!granted) return;
  // Only tabs 0, 1, 3 and 4 have an override. Any other index returns after the access check
  // without opening a dialog.
  if (Index != 0 && Index != 1 && Index != 3 && Index != 4) return;

  // The dialog is created on first use and taken into a local, which the rest of the method uses
  // even after the member is cleared below.
  if (!m_frmOverride) putref_frmOverride(com::make<cfrmOverride>());
  auto dialog = m_frmOverride;
  try {
    auto& list = dialog->SelectionBox();
    list.Clear();
    std::int32_t preselection = -1;
    // Each entry shows its text and carries a selection word that SelectionWord builds from the
    // point kind and grid row. frmOverride_NewSelection reads the row and kind back through
    // SelectionRow and SelectionKind.
    auto add = [&](const std::string& text, std::int32_t word) {
      list.AddItem(text);
      list.put_ItemData(list.get_NewIndex(), word);
    };
    switch (Index) {
      case 0: {
        // The Unit tab has a single entry, the manual occupancy command, with row 0 and the kind
        // of the configured occupancy source.
        const auto kind = occupancyKind(Need(Need(m_oCache).get_UnitConfig()).get_OccupancySource());
        preselection = SelectionWord(kind, 0);
        add("nviOccManCmd", preselection);
        break;
      }
      case 1: {
        auto& display = Need(Need(Need(m_oCache).get_StatusManager()).CustomDisplay(CurrentDisplayIndex));
        auto& grid = *vsfgDisplay;
        for (std::int16_t i = 1; i <= display.get_LineCount(); ++i) {
          auto& line = Need(display.Line(i));
          if (!line.get_HasPoint()) continue;
          const std::int32_t kind = line.get_Kind();
          if (kind == qx740lib::ritNone || kind == qx740lib::ritAVSentor || kind == qx740lib::ritBVSentor ||
              kind == qx740lib::ritUIValue || kind == qx740lib::ritPSIInput)
            continue;
          if (kind == qx740lib::ritAVLocal || kind == qx740lib::ritBVLocal) {
            // Only variables the operator display or service tool may control.
            auto points = kind == qx740lib::ritAVLocal ? Need(m_oCache).get_LocalAnalogVariables()
                                                       : Need(m_oCache).get_LocalBinaryVariables();
            auto& variable = Need(Need(points).ItemAs<qx740lib::ValueItem>(line.get_PointNumber()));
            if (variable.get_UsageType() != 2 && variable.get_UsageType() != 3) continue;
          }
          const std::int32_t row = grid.get_FixedRows() + i - 1;
          const std::int32_t word = SelectionWord(kind, row);
          add(grid.get_TextMatrix(row, 1), word);
          // The entry matching the grid's current row becomes the preselection; if none matches,
          // it stays -1.
          if (grid.get_Row() == row) preselection = word;
        }
        break;
      }
      case 3:
      case 4: {
        const bool binary = Index == 3;
        const std::int32_t kind = binary ? qx740lib::ritBOValue : qx740lib::ritAOValue;
        auto& grid = binary ? *vsfgBOs : *vsfgAOs;
        auto& cache = Need(m_oCache);
        auto& points = Need(binary ? cache.get_BinaryOutputs() : cache.get_AnalogOutputs());
        // The preselection is the grid's current row, taken before the loop.
        preselection = SelectionWord(kind, grid.get_Row());
        for (std::int32_t n = 1; n <= points.get_Count(); ++n) {
          const std::int32_t row = grid.get_FixedRows() + n - 1;
          // Hidden rows are left out. Points past the grid's last row are added without a hidden
          // check.
          if (row < grid.get_Rows() && grid.get_RowHidden(row)) continue;
          add(Need(points.Item(n)).get_Name(), SelectionWord(kind, row));
        }
        break;
      }
    }
    // The dialog gets the units list and the preselection, plus two flags: opened from the
    // Displays tab, and opened from the Unit tab.
    dialog->putref_UnitCol(m_vlUnits);
    dialog->SelectedPoint(m_oCache, preselection, Index == 1, Index == 0);
  } catch (...) {
    // A dialog that was never shown takes no status from later refreshes.
    putref_frmOverride(nullptr);
    throw;
  }
  (void)com::guard([&] { dialog->ShowModal(); });
  // Whether ShowModal succeeded or raised, the member is cleared and activity is noted.
  putref_frmOverride(nullptr);
  if (m_oUser) (void)com::guard([&] { m_oUser->NoteActivity(); });
}

// Answers the dialog's selection by filling point with the chosen point's identifier, value,
// range, priority and texts. On a grid tab it also moves the grid's selection to the chosen row.
void DisplayQX::frmOverride_NewSelection(std::int32_t lSelection, OverridePoint& point) {
  // low is the grid row taken back out of the selection word.
  const std::int32_t low = SelectionRow(lSelection);
  const std::int32_t kind = SelectionKind(lSelection);
  const int tab = SSTabDisplay->get_Tab();
  std::int16_t n = 0;
  if (tab != 0) {
    if (!m_vsfgGrid) com::Raise(com::vbErrObjectNotSet, "The tab has no grid");
    auto& grid = *m_vsfgGrid;
    // The row is selected only when the grid has it. n, the point number, is the row less
    // FixedRows plus 1 (with one fixed row, row 4 gives point 4), and it stays 0 on the Unit tab.
    if (low < grid.get_Rows()) {
      grid.Select(low, 1);
      grid.put_Row(low);
    }
    n = static_cast<std::int16_t>(low - grid.get_FixedRows() + 1);
  }

  com::Ptr<qx740lib::PointItem> item;
  auto& cache = Need(m_oCache);
  switch (tab) {
    case 0: {
      const auto source = Need(cache.get_UnitConfig()).get_OccupancySource();
      // The Unit tab fills every field itself and sets no item, so these texts survive the
      // describe call at the end.
      point.sBinaryOnDescr = point.sBinaryOffDescr = "n/a";
      point.iDisplayUnits = -1;
      point.bytPrecision = 0;
      point.iSNVTtype = 109;
      point.bytPriority = 0;
      point.vValue = com::Variant(m_bytOccManCmd);
      point.sValue = lblOpStatusText->get_Caption();
      point.iIdentifier = occupancyIdentifier(source);
      break;
    }
    case 1: {
      auto& display = Need(Need(cache.get_StatusManager()).CustomDisplay(CurrentDisplayIndex));
      auto& line = Need(display.Line(n));
      point.iIdentifier = line.get_PointNumber();
      // The Displays tab reads the shown value from column 2 and the range from the display line.
      point.sValue = vsfgDisplay->get_TextMatrix(low, 2);
      point.sngMinValue = line.get_MinValue();
      point.sngMaxValue = line.get_MaxValue();
      const std::int16_t id = point.iIdentifier;
      switch (kind) {
        case qx740lib::ritAVLocal:
          item = Need(cache.get_LocalAnalogVariables()).Item(id);
          point.vValue = com::Variant(Need(cache.get_LocalAnalogStatus()).Value(id).toSingle());
          point.bytPriority = 0;
          break;
        case qx740lib::ritBVLocal:
          item = Need(cache.get_LocalBinaryVariables()).Item(id);
          point.vValue = com::Variant(Need(cache.get_LocalBinaryStatus()).Value(id).toByte());
          point.bytPriority = 0;
          break;
        case qx740lib::ritAOValue:
          item = Need(cache.get_AnalogOutputs()).Item(id);
          point.vValue = com::Variant(Need(m_oStatusAOs).Value(id).toSingle());
          point.bytPriority = static_cast<std::uint8_t>(m_oStatusAOs->Source(id));
          break;
        case qx740lib::ritBOValue:
          item = Need(cache.get_BinaryOutputs()).Item(id);
          point.vValue = com::Variant(Need(m_oStatusBOs).Value(id).toByte());
          point.bytPriority = static_cast<std::uint8_t>(m_oStatusBOs->Source(id));
          break;
        case qx740lib::ritNviQX:
        case qx740lib::ritNvoQX:
        case qx740lib::ritNviSCC:
        case qx740lib::ritNvoSCC:
        case qx740lib::ritNviDAC:
        case qx740lib::ritNvoDAC: {
          // Network variable kinds take their raw value from the data of the cell in column 2, and
          // their units, precision and type from the status manager. They set no item, so describe
          // leaves these texts in place.
          point.vValue = vsfgDisplay->get_Cell(ui::flexcpData, low, 2);
          point.bytPriority = 0;
          // The on and off texts load once and are cached in members. "On" and "Off" are used when
          // LoadString returns no value.
          if (m_sNvOnText.empty()) {
            m_sNvOnText = LoadString(1406).value_or("On");
            m_sNvOffText = LoadString(1405).value_or("Off");
          }
          point.sBinaryOnDescr = m_sNvOnText;
          point.sBinaryOffDescr = m_sNvOffText;
          auto& manager = Need(cache.get_StatusManager());
          point.iDisplayUnits = manager.PointUnits(kind, id);
          point.bytPrecision = manager.PointPrecision(kind, id);
          point.iSNVTtype = manager.PointSnvtType(kind, id);
          break;
        }
        // Any other kind sets only the identifier, the value text and the range above.
        default: break;
      }
      break;
    }
    case 3:
      // Binary outputs are bounded 0 to 1 and show their value text from column 2; the analog
      // outputs below use column 3.
      point.iIdentifier = n;
      item = Need(cache.get_BinaryOutputs()).Item(n);
      point.sngMinValue = 0;
      point.sngMaxValue = 1;
      point.vValue = com::Variant(Need(m_oStatusBOs).Value(n).toByte());
      point.sValue = vsfgBOs->get_TextMatrix(low, 2);
      point.bytPriority = static_cast<std::uint8_t>(m_oStatusBOs->Source(n));
      break;
    case 4:
      point.iIdentifier = n;
      item = Need(cache.get_AnalogOutputs()).Item(n);
      // Whatever the output's configuration: the override request takes any percentage.
      point.sngMinValue = kAnalogOutputMin;
      point.sngMaxValue = kAnalogOutputMax;
      point.vValue = com::Variant(Need(m_oStatusAOs).Value(n).toSingle());
      point.sValue = vsfgAOs->get_TextMatrix(low, 3);
      point.bytPriority = static_cast<std::uint8_t>(m_oStatusAOs->Source(n));
      break;
    default: break;
  }
  // When an item was found above, describe overwrites the on and off texts, units and precision
  // with those of its description.
  if (item) describe(item, point);
}

// Clears the row marks of m_vsfgGrid, refreshes the status behind the updated point, then
// refreshes the tab being shown.
void DisplayQX::frmOverride_Updated(std::int32_t lType, std::int32_t lIOPoint) {
  ResetRowMarks(m_vsfgGrid);
  auto& cache = Need(m_oCache);
  const auto n = static_cast<std::int16_t>(lIOPoint);
  switch (lType) {
    // Local variables refresh only point n; the output status objects refresh as a whole.
    case qx740lib::ritAVLocal: Need(cache.get_LocalAnalogStatus()).RefreshPoint(n); break;
    case qx740lib::ritBVLocal: Need(cache.get_LocalBinaryStatus()).RefreshPoint(n); break;
    case qx740lib::ritAOValue: Need(m_oStatusAOs).Refresh(); break;
    case qx740lib::ritBOValue: Need(m_oStatusBOs).Refresh(); break;
    default: break;
  }
  // Only tabs 0, 1, 3 and 4 are redrawn, and the output tabs with a forced show.
  switch (SSTabDisplay->get_Tab()) {
    case 0: RefreshUnitTab(); break;
    case 1: RefreshDisplaysTab(); break;
    case 3: ShowBinaryOutputsTab(true); break;
    case 4: ShowAnalogOutputsTab(true); break;
    default: break;
  }
}

}  // namespace LNS_CEA_QX740r03_CTL
