// The status display's Displays tab, point grids and Application tab, hosted offscreen over a
// simulated controller.
#include <gtest/gtest.h>

#include "com/scoped_seam.h"
#include "qx740lib/UserLogin.h"
#include "DisplayQX.h"
#include "hosted_display.h"
#include "DisplayRows.h"
#include "lns/store.h"
#include "qx740/testing/ControllerBuilder.h"
#include "ui/colors.h"
#include "ui/testing/recorder.h"

using namespace LNS_CEA_QX740r03_CTL;

namespace {

class Hosted : public HostedDisplay {
protected:
  // Walks the data rows below the fixed header and keeps those RowIsRead reports as read, in
  // ascending order; an empty result means no data row has been read.
  std::vector<std::int32_t> readRows(ui::VSFlexGrid& grid) {
    std::vector<std::int32_t> rows;
    for (std::int32_t r = grid.get_FixedRows(); r < grid.get_Rows(); ++r)
      if (RowIsRead(grid, r)) rows.push_back(r);
    return rows;
  }
  // Builds the inclusive run from..to, so span(1, 3) gives {1, 2, 3} and a from above to gives an
  // empty list; it is compared with readRows to pin down exactly which rows were read.
  static std::vector<std::int32_t> span(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> v;
    for (auto r = from; r <= to; ++r) v.push_back(r);
    return v;
  }
};

}  // namespace

TEST_F(Hosted, DisplaysTabListsTheDisplaysAndTheButtonFollowsTheLine) {
  build();
  auto d = place();
  tab(*d, 1);
  auto& grid = *d->vsfgDisplay;
  auto& button = d->cmdOverride(1);
  // Seven displays are listed. Entry 6 carries item data 6, and the first entry starts chosen, so
  // CurrentDisplayIndex starts at 0.
  ASSERT_EQ(d->cboDisplay->get_ListCount(), 7);
  EXPECT_EQ(d->cboDisplay->get_List(1), "Temperatures");
  EXPECT_EQ(d->cboDisplay->get_ItemData(6), 6);
  EXPECT_EQ(d->cboDisplay->get_ListIndex(), 0);
  EXPECT_EQ(d->CurrentDisplayIndex, 0);
  EXPECT_FALSE(grid.get_TextMatrix(1, 1).empty());
  grid.put_Row(3);  // the home display's binary output line: never overridden here
  EXPECT_FALSE(button.get_Enabled());

  // "Outputs": analog output 1, binary output 1, local BV 1 (program only), Orbiq BV 2.
  d->cboDisplay->put_ListIndex(2);
  EXPECT_EQ(d->CurrentDisplayIndex, 2);
  EXPECT_EQ(grid.get_Row(), 1);
  // Each case selects rows row..rowSel in column 1. Rows 1 and 2 are outputs that can be
  // overridden. Rows 3 and 4 are variables, which turn the caption to Change and disable the
  // button. A two-row selection disables it even on output lines.
  struct Case {
    std::int32_t row, rowSel;
    const char* caption;
    bool enabled;
  } cases[] = {
      {1, 1, "&Override ...", true}, {2, 2, "&Override ...", true},  {3, 3, "&Change ...", false},
      {4, 4, "&Change ...", false},  {1, 2, "&Override ...", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "-" + std::to_string(c.rowSel));
    grid.Select(c.row, 1, c.rowSel, 1);
    EXPECT_EQ(button.get_Caption(), c.caption);
    EXPECT_EQ(button.get_Enabled(), c.enabled);
  }
  // A local variable the usage check cannot find: the caption follows the line all the same.
  auto line = d->m_oCache->get_StatusManager()->Display(2)->Line(3);
  ASSERT_TRUE(line);
  line->pointNumber = 999;
  // Selecting row 1 first makes the move to row 3 a real row change, so the selection handler runs
  // again.
  grid.Select(1, 1);
  grid.Select(3, 1);
  EXPECT_EQ(button.get_Caption(), "&Change ...");
  // Restores the point number so that nothing later in the test sees 999.
  line->pointNumber = 1;
  // The cells are never edited.
  grid.put_Row(1);
  EXPECT_FALSE(grid.userStartEdit());

  // A refresh keeps the chosen display and reloads it.
  grid.put_TextMatrix(1, 1, "stale");
  // Upload must replace the "stale" marker in cell (1,1) while the list keeps its seven entries
  // and index 2.
  d->Upload();
  EXPECT_EQ(d->cboDisplay->get_ListIndex(), 2);
  EXPECT_EQ(d->cboDisplay->get_ListCount(), 7);
  EXPECT_NE(grid.get_TextMatrix(1, 1), "stale");
}

TEST_F(Hosted, EachDisplayKeepsItsOwnChosenDisplay) {
  build();
  // Two displays share one controller; each must hold its own chosen display index.
  auto first = place(), second = place();
  tab(*first, 1);
  tab(*second, 1);
  first->cboDisplay->put_ListIndex(2);
  second->cboDisplay->put_ListIndex(3);
  EXPECT_EQ(first->CurrentDisplayIndex, 2);
  EXPECT_EQ(second->CurrentDisplayIndex, 3);
}

TEST_F(Hosted, PointGridsShowSourcesColoursAndExpansionRows) {
  // Sets output 2's priority to 3 before the controller is built; the grid shows it on row 3 with
  // the source "Program (3)".
  build("nvoBOStatus.output[2].priority = 3\n");
  auto d = place();
  tab(*d, 3);
  auto& bos = *d->vsfgBOs;
  // Thirty-one rows: the single fixed header plus thirty outputs.
  EXPECT_EQ(bos.get_Rows(), 31);
  EXPECT_EQ(bos.get_TextMatrix(1, 3), "Operator Display / Service Tool");
  for (std::int32_t col = 1; col <= 3; ++col) {
    EXPECT_EQ(bos.get_Cell(ui::flexcpForeColor, 1, col).toLong(), static_cast<std::int32_t>(kRowBlue));
    EXPECT_TRUE(bos.get_Cell(ui::flexcpFontBold, 1, col).toBool());
  }
  EXPECT_EQ(bos.get_TextMatrix(3, 3), "Program (3)");
  EXPECT_FALSE(bos.get_Cell(ui::flexcpFontBold, 3, 1).toBool());
  EXPECT_TRUE(d->cmdOverride(3).get_Enabled());

  tab(*d, 2);
  auto& inputs = *d->vsfgInputs;
  // Thirty-eight rows: the header, 36 input rows and a last row marked "*" that stays visible.
  ASSERT_EQ(inputs.get_Rows(), 38);
  EXPECT_EQ(inputs.get_TextMatrix(37, 0), "*");
  EXPECT_FALSE(inputs.get_RowHidden(37));
  auto io = d->m_oCache->get_IoConfig();
  // Rows 1 to 12 are always shown. From row 13 on, row r maps to expansion input r-13 and is
  // hidden when IoConfig reports it absent; for example, row 13 checks input 0.
  for (std::int32_t row = 1; row <= 36; ++row)
    EXPECT_EQ(inputs.get_RowHidden(row), row >= 13 && !io->InputPresent(static_cast<std::int16_t>(row - 13))) << row;
}

TEST_F(Hosted, ScrollingReadsOnlyTheRowsThatComeIntoView) {
  build(
      "nciRemoteIOCnfg.moduleType[0] = 3\nnciRemoteIOCnfg.moduleType[1] = 3\n"
      "nciRemoteIOCnfg.moduleType[2] = 3\nnciRemoteIOCnfg.moduleType[3] = 3\n");
  auto d = place();
  tab(*d, 6);
  // Option 1 switches the analog variables to the larger group, so the grid runs past one page.
  d->optAVGroup(1).put_Value(true);
  auto& grid = *d->vsfgAVs;
  const auto bottom = grid.get_BottomRow();
  // Keeping the first page above row 100 means a one-page scroll still lands inside the grid.
  ASSERT_LT(bottom, 100);
  EXPECT_EQ(readRows(grid), span(1, bottom));
  // "kept" marks row 1, so scrolling back proves that rows already read are not read again.
  grid.put_TextMatrix(1, 1, "kept");
  grid.put_TopRow(bottom + 1);  // one page down: the scroll event fills the new rows
  const auto newBottom = grid.get_BottomRow();
  EXPECT_EQ(readRows(grid), span(1, newBottom));
  grid.put_TopRow(1);
  EXPECT_EQ(grid.get_TextMatrix(1, 1), "kept");
  // The next upload reads what is in view again.
  d->Upload();
  // Upload rereads the rows in view and overwrites "kept" with the variable's name.
  EXPECT_EQ(grid.get_TextMatrix(1, 1), "Local AV 1");
}

TEST_F(Hosted, VariableGroupsSwitchBetweenThirtyAndOneHundredTwenty) {
  build();
  auto d = place();
  struct Case {
    int tab;
    ui::VSFlexGrid* grid;
    ControlSet<ui::OptionButton>* options;
  } cases[] = {{5, d->vsfgBVs.get(), &d->optBVGroup}, {6, d->vsfgAVs.get(), &d->optAVGroup}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    tab(*d, c.tab);
    EXPECT_TRUE((*c.options)(0).get_Value());
    EXPECT_EQ(c.grid->get_Rows(), 31);
    // Scrolling to row 20 before the switch checks that switching returns the current row to 1 and
    // reads just the page now in view.
    c.grid->put_TopRow(20);
    (*c.options)(1).put_Value(true);
    EXPECT_EQ(c.grid->get_Rows(), 121);
    EXPECT_EQ(c.grid->get_Row(), 1);
    const auto read = readRows(*c.grid);
    ASSERT_FALSE(read.empty());
    // Fewer than 60 rows read shows that the 120 rows were not all read at once.
    EXPECT_LT(read.size(), 60u);
    EXPECT_EQ(read, span(c.grid->get_TopRow(), c.grid->get_BottomRow()));
    (*c.options)(0).put_Value(true);
    EXPECT_EQ(c.grid->get_Rows(), 31);
  }
}

// The forced show of an upload: binary variables fill and then clear their marks, analog
// variables clear and then fill.
TEST_F(Hosted, AnUploadReadsTheVariableGridsInTheirOwnOrder) {
  build();
  auto d = place();
  tab(*d, 5);
  d->Upload();
  EXPECT_TRUE(readRows(*d->vsfgBVs).empty());
  tab(*d, 6);
  d->Upload();
  // The analog order leaves rows 1 to BottomRow marked, the same span a scroll would read.
  EXPECT_EQ(readRows(*d->vsfgAVs), span(1, d->vsfgAVs->get_BottomRow()));
}

TEST_F(Hosted, ApplicationTabShowsTheCalculations) {
  build();
  auto d = place();
  tab(*d, 7);
  auto& grid = *d->vsfgCalculations;
  // Eight rows: the header plus calculations 0 to 6, with calculation 0 on the hidden row 1.
  ASSERT_EQ(grid.get_Rows(), 8);
  EXPECT_TRUE(grid.get_RowHidden(1));
  EXPECT_EQ(grid.get_TextMatrix(2, 1), "Energy Total");
  EXPECT_EQ(grid.get_TextMatrix(2, 4), "12.5000");
  // Row 3 holds two lines in column 4, a value and a count, so it is twice the height of the
  // single-line row 2.
  EXPECT_EQ(grid.get_TextMatrix(3, 4), "25.00\n3");
  EXPECT_EQ(grid.get_RowHeight(3), 2 * grid.get_RowHeight(2));
  EXPECT_EQ(d->lblSchedStateText->get_Caption().empty(), false);

  // The clear button is enabled only for a one-row selection; rows 2 to 3 together disable it.
  struct Case {
    std::int32_t row, rowSel;
    bool enabled;
  } cases[] = {{2, 2, true}, {3, 3, true}, {2, 3, false}};
  for (const auto& c : cases) {
    grid.Select(c.row, 1, c.rowSel, 1);
    EXPECT_EQ(d->cmdClearCalc->get_Enabled(), c.enabled) << c.row << "-" << c.rowSel;
  }
}

TEST_F(Hosted, ClearCalculationAsksWritesAndTellsWhatStoppedIt) {
  build();
  auto d = place();
  tab(*d, 7);
  auto& grid = *d->vsfgCalculations;
  struct Case {
    const char* what;
    std::int32_t row;
    int answer;
    bool fault;
    std::vector<std::string> boxes;  // parts of the boxes shown, in order
    const char* today;               // column 4 afterwards
    bool enabledAfter;
  } cases[] = {
      // clang-format off
      {"no", 2, 7, false, {"Energy Total"}, "12.5000", true},
      {"write fails", 2, 6, true, {"Energy Total", "The calculation could not be cleared.\nbus jammed"}, "12.5000", true},
      // clang-format on
      {"yes", 2, 6, false, {"Energy Total"}, "0.0000", false},
      {"run hours", 3, 6, false, {"Fan Run Hours"}, "0.00\n0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The injected fault makes the write to nviCalcDataClear fail with "bus jammed", and that text
    // appears in the second box.
    if (c.fault) lns::sim::injectFault(builder.network(), builder.name(), "nv:nviCalcDataClear", "bus jammed");
    // The answer 7 is No and 6 is Yes, the standard message box return codes.
    recorder.expectBox("Are you sure you want to clear all of the values", c.answer);
    // A second expected box, answered 1 (OK), appears only when the write fails.
    if (c.boxes.size() > 1) recorder.expectBox(c.boxes[1], 1);
    const auto before = recorder.boxes().size();
    // Only a Yes triggers the upload that turns row 4 back into "Heat Total"; after a No it stays
    // "stale".
    grid.put_TextMatrix(4, 1, "stale");  // the upload after a Yes reads it again
    grid.Select(c.row, 1);
    d->cmdClearCalc->Click.raise();
    recorder.verify();
    const auto boxes = recorder.boxes();
    // Counts only the boxes raised by this click, because the recorder keeps the boxes of earlier
    // cases.
    ASSERT_EQ(boxes.size() - before, c.boxes.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i)
      EXPECT_NE(boxes[before + i].find(c.boxes[i]), std::string::npos) << boxes[before + i];
    EXPECT_EQ(grid.get_TextMatrix(c.row, 4), c.today);
    EXPECT_EQ(grid.get_TextMatrix(4, 1), c.answer == 6 ? "Heat Total" : "stale");
    // A successful clear turns the button off; after a No or a failed write it stays on.
    EXPECT_EQ(d->cmdClearCalc->get_Enabled(), c.enabledAfter);
    // Removing the fault keeps the next case's write from failing.
    if (c.fault) lns::sim::clearFaults(builder.network(), builder.name());
  }
  // The hidden row of calculation 0 asks nothing.
  grid.Select(1, 1);
  const auto before = recorder.boxes().size();
  // Calls the handler directly with the hidden row 1 selected; no box may appear.
  d->cmdClearCalc_Click();
  EXPECT_EQ(recorder.boxes().size(), before);
}

TEST_F(Hosted, ClearCalculationOnAControllerWithoutTheClearVariableNamesIt) {
  // Renames object 1's nviCalcDataClear in the image before the build, so the controller has no
  // variable of that name.
  builder.image().find("nviCalcDataClear", 1)->name = "nviCalcDataClearX";
  build();
  auto d = place();
  tab(*d, 7);
  auto& grid = *d->vsfgCalculations;
  recorder.expectBox("Are you sure you want to clear all of the values", 6);
  recorder.expectBox("The calculation could not be cleared.\n"
                     "The network variable \"nviCalcDataClear\" was not found on the controller.",
                     1);
  grid.put_TextMatrix(4, 1, "stale");
  grid.Select(2, 1);
  d->cmdClearCalc->Click.raise();
  recorder.verify();
  // The value stays 12.5000 because no write reached the controller.
  EXPECT_EQ(grid.get_TextMatrix(2, 4), "12.5000");
  EXPECT_EQ(grid.get_TextMatrix(4, 1), "Heat Total");  // the refresh still runs
}

TEST_F(Hosted, ClearCalculationWithoutTheRightAsksNothing) {
  // The security is active and nobody logs in (the login is cancelled).
  struct Cancelling : qx740lib::LoginPrompt {
    // Returning false is a cancelled login.
    bool Ask(const qx740lib::LoginRequest&, std::string&, std::string&) override { return false; }
  } cancelling;
  com::ScopedSeam<qx740lib::LoginPrompt*> prompt(qx740lib::setLoginPrompt, &cancelling);
  // The supervisor flag on user 0 turns security on, so the click needs a login that the prompt
  // refuses.
  build("nciUserNames.user[0].supervisor = 1\n");
  auto d = place();
  tab(*d, 7);
  d->vsfgCalculations->Select(2, 1);
  d->cmdClearCalc_Click();
  // No box appears at all: the refused login stops the click before the question is asked.
  EXPECT_TRUE(recorder.boxes().empty());
  EXPECT_EQ(d->vsfgCalculations->get_TextMatrix(2, 4), "12.5000");
}

// Without a device model the grids' events and the group options find nothing to read: nothing
// escapes, no box.
TEST_F(Hosted, GridEventsWithoutADeviceDropTheModelsErrors) {
  build();
  auto d = place(false);
  // Each of tabs 1 to 7 has a grid that GridOfTab must return.
  for (int t : {1, 2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(t);
    EXPECT_NO_THROW(tab(*d, t));
    auto* grid = d->GridOfTab(t);
    ASSERT_TRUE(grid);
    // Resizing the last row or a column, scrolling to the bottom and double-clicking would each
    // reach the missing model; none may throw.
    EXPECT_NO_THROW(grid->userResizeRow(grid->get_Rows() - 1, 600));
    EXPECT_NO_THROW(grid->userResizeColumn(1, 200));
    EXPECT_NO_THROW(grid->put_TopRow(grid->get_Rows() - 1));
    EXPECT_NO_THROW(grid->DblClick.raise());
  }
  // Switching either variable group with no model must not throw or show a box.
  EXPECT_NO_THROW(d->optBVGroup(1).put_Value(true));
  EXPECT_NO_THROW(d->optAVGroup(1).put_Value(true));
  EXPECT_TRUE(recorder.boxes().empty());
}
