// The Application tab: the occupancy schedule and the calculations.
#include <optional>

#include "DisplayQX.h"
#include "DisplayRows.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "StatusTexts.h"
#include "maker/controls/PIShowDateTime.h"
#include "qx740/Dax.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// Returns the object behind p, or raises "Object variable not set" when p is null, so a chain of
// getters fails as one error that the enclosing com::guard catches.
template <class T>
T& need(const com::Ptr<T>& p) {
  if (!p) com::Raise(com::vbErrObjectNotSet, "Object variable not set");
  return *p;
}

// A variable of one of the controller's LonMark objects; Nothing when it has none.
com::Ptr<qx740::DaxNetworkVariable> variable(const com::Ptr<qx740lib::DeviceCache>& cache, std::int16_t object,
                                             const std::string& name) {
  // Every link of the chain is checked with need and raises if null; only a missing LonMark object
  // gives nullptr instead of an error.
  auto lm = need(need(need(cache).get_Connection()).get_DaxNode()).LonMarkObject(object);
  return lm ? lm->NetworkVariable(name) : nullptr;
}

}  // namespace

// SetupCalculationRows returning true forces the row marks to be reset even when the caller did
// not ask for it.
void DisplayQX::ShowApplicationTab(bool bForce) {
  if (SetupCalculationRows(*vsfgCalculations, Counts().get_Calcs())) bForce = true;
  if (bForce) ResetRowMarks(vsfgCalculations.get());
  RefreshScheduleState();
}

// Does nothing until the cache is OK. Each part runs in its own guard, so a failed schedule read
// still lets the exception state, the clock and the grid refresh, and the busy cursor is always
// restored.
void DisplayQX::RefreshScheduleState() {
  if (!m_bCacheOK) return;
  const auto pointer = SetBusyCursor();
  (void)com::guard([&] {
    if (auto nv = variable(m_oCache, 1, "nvoOccSchedule")) {
      nv->Read();
      // The byte in the current_state field of object 1's schedule variable is turned into text
      // through m_vlOccupancy.
      const auto state = need(nv->get_Fields()).Item("current_state")->get_Value().toByte();
      lblSchedStateText->put_Caption(need(m_vlOccupancy).Text(state));
    }
  });
  (void)com::guard([&] { ShowExceptionState(m_oCache->get_Connection(), *lblSchedException, m_sExceptionCaption); });
  (void)com::guard([&] {
    if (auto nv = variable(m_oCache, 0, "nvoTimeSet")) {
      nv->Read();
      auto* clock = DateTimeDisplay(pisdtDayTime);
      if (!clock) return;
      (void)com::guard([&] {
        // The inner guard lets the clock show the value even when the time format cannot be read;
        // only the low byte is kept, so 0x0102 gives 2.
        clock->put_TimeFormatValue(static_cast<std::uint8_t>(need(m_oCache->get_UnitConfig()).get_TimeFormat() & 0xFF));
      });
      clock->ShowNetworkVariable(nv);
    }
  });
  (void)com::guard([&] { FillCalculationsGrid(); });
  RestoreCursor(pointer);
}

// Fills only the rows on screen, with drawing off, and puts Redraw back to what it was. If the
// calculations cannot be fetched they are passed as null.
void DisplayQX::FillCalculationsGrid() {
  auto& grid = *vsfgCalculations;
  const auto templ = LoadResStringSafe(2253);
  const bool redraw = grid.get_Redraw();
  grid.put_Redraw(false);
  com::Ptr<qx740lib::PointList> calculations;
  (void)com::guard([&] { calculations = need(m_oCache).get_Calculations(); });
  const auto texts = rowTexts();
  // With TopRow 0 and one fixed row the loop starts at row 1, so the header is never overwritten.
  const auto top = std::max(grid.get_TopRow(), grid.get_FixedRows());
  const auto bottom = grid.get_BottomRow();
  for (auto row = top; row <= bottom && row < grid.get_Rows(); ++row)
    (void)com::guard([&] { FillCalculationRow(grid, row, calculations.get(), m_oStatusCalc.get(), texts, templ); });
  (void)com::guard([&] { UpdateClearCalcButton(); });
  grid.put_Redraw(redraw);
}

// Enabled only when exactly one row is selected and its calculation number k (Row minus FixedRows)
// is from 1 to the count, and that calculation has values; any raise leaves it disabled. For
// example, with one fixed row, Row 3 gives k 2.
void DisplayQX::UpdateClearCalcButton() {
  bool enabled = false;
  (void)com::guard([&] {
    auto& grid = *vsfgCalculations;
    if (grid.get_Row() != grid.get_RowSel()) return;
    const auto k = static_cast<std::int16_t>(grid.get_Row() - grid.get_FixedRows());
    if (k < 1 || k > Counts().get_Calcs()) return;
    auto item = need(need(m_oCache).get_Calculations()).ItemAs<qx740lib::CalculationItem>(k);
    if (item) enabled = CalculationHasValues(item->get_CalcType(), need(m_oStatusCalc), k);
  });
  cmdClearCalc->put_Enabled(enabled);
  if (m_oUser) (void)com::guard([&] { m_oUser->NoteActivity(); });
}

void DisplayQX::cmdClearCalc_Click() {
  // An access check that raises refuses.
  const bool granted = com::guardOr(false, [&] {
    bool ok = false;
    need(m_oUser).HasAccess(need(m_oCache).get_SecurityUsers(), 9, ok);
    return ok;
  });
  if (!granted) return;
  const auto k = static_cast<std::int16_t>(vsfgCalculations->get_Row() - vsfgCalculations->get_FixedRows());
  if (k < 1 || k > Counts().get_Calcs()) return;
  com::Ptr<qx740lib::CalculationItem> item;
  (void)com::guard([&] { item = need(m_oCache->get_Calculations()).ItemAs<qx740lib::CalculationItem>(k); });
  if (!item) return;
  // The button stays off while the question is open and is turned on again only when the answer is
  // not 6.
  cmdClearCalc->put_Enabled(false);
  std::int32_t answer = 0;
  (void)com::guard([&] {
    const auto text = MessageHelper().FormatText(LoadResStringSafe(5102), item->get_Name());
    answer = MessageHelper().ShowMessage(text, 32, 260, com::Variant(std::int32_t(-1)));
  });
  // Ended while the box was up: no write to the controller after the end.
  if (m_bTerminated) return;
  if (answer != 6) {
    cmdClearCalc->put_Enabled(true);
    return;
  }
  // Whatever stops the write is told (message 5051); the refresh runs either way.
  const std::string name = "nviCalcDataClear";
  // reason keeps the one failure met. A raising lookup gives its description, and a missing
  // variable gives text 5063 with the name, or the bare name if formatting raises. A raising write
  // or send gives its description.
  std::optional<std::string> reason;
  com::Ptr<qx740::DaxNetworkVariable> nv;
  if (auto lookupFailure = com::guard([&] { nv = variable(m_oCache, 1, name); })) {
    reason = lookupFailure->description();
  } else if (!nv) {
    reason = com::guardOr(name, [&] { return MessageHelper().FormatText(LoadResStringSafe(5063), name); });
  } else if (auto writeFailure = com::guard([&] {
               // The value written is the calculation number k.
               nv->put_Value(com::Variant(static_cast<std::int32_t>(k)));
               nv->Send(127, true);
             })) {
    reason = writeFailure->description();
  }
  if (reason && !m_bTerminated)
    (void)com::guard([&] {
      MessageHelper().ShowMessage(MessageHelper().FormatText(LoadResStringSafe(5051), *reason), 48, 0,
                                  com::Variant(std::int32_t(-1)));
    });
  if (!m_bTerminated) Upload();
}

}  // namespace LNS_CEA_QX740r03_CTL
