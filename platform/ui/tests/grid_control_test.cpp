// The grid control: its model's errors and data, range formatting, user resizing and
// scrolling with their events, edit notifications, and late binding by name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include "com/dispatch.h"
#include "ui/vsflexgrid.h"

namespace {

using ui::VSFlexGrid;

// Runs f through com::guard and returns the number of the error it reports, or 0 when the call
// succeeded.
std::int32_t errorOf(const std::function<void()>& f) {
  auto e = com::guard(f);
  return e ? e->number() : 0;
}

// A grid of `rows` rows (one fixed), `cols` columns, every row `height` twips high.
com::Ptr<VSFlexGrid> makeGrid(QWidget& host, std::int32_t rows, std::int32_t cols = 4, std::int32_t height = 300) {
  // Columns are set before rows. Each row then gets the given height, and the control is placed at
  // 4800 × 3000 twips.
  auto g = com::make<VSFlexGrid>(&host);
  g->put_Cols(cols);
  g->put_Rows(rows);
  for (std::int32_t r = 0; r < rows; ++r) g->put_RowHeight(r, height);
  g->Move(0, 0, 4800, 3000);
  return g;
}

// Each case expects 381 for an index or range outside the grid and 380 for an invalid size or
// value. The checks that follow show the refused calls left Rows, FixedRows and the default
// ForeColor untouched.
TEST(GridModel, BadIndexesAndSizesAreErrors381And380) {
  QWidget host;
  auto g = makeGrid(host, 10, 4);
  struct Case {
    const char* what;
    std::function<void()> call;
    std::int32_t error;
  };
  const std::vector<Case> cases = {
      {"row -1", [&] { g->get_TextMatrix(-1, 0); }, 381},
      {"row = Rows", [&] { g->put_TextMatrix(10, 0, "x"); }, 381},
      {"col = Cols", [&] { g->get_TextMatrix(0, 4); }, 381},
      {"ColWidth of a missing column", [&] { g->put_ColWidth(4, 100); }, 381},
      {"RowData of a missing row", [&] { g->get_RowData(10); }, 381},
      {"a range reaching past the grid", [&] { g->put_Cell(ui::flexcpForeColor, 1, 0, 1, 9, 255); }, 381},
      {"TopRow past the rows", [&] { g->put_TopRow(10); }, 381},
      {"negative ColWidth", [&] { g->put_ColWidth(1, -1); }, 380},
      {"negative RowHeight", [&] { g->put_RowHeight(1, -15); }, 380},
      {"negative Rows", [&] { g->put_Rows(-1); }, 380},
      {"FixedRows beyond Rows", [&] { g->put_FixedRows(11); }, 380},
      {"alignment 10", [&] { g->put_ColAlignment(1, 10); }, 380},
      {"negative print margin", [&] { g->PrintGrid("t", false, 2, -1, 720); }, 380},
  };
  // c.what names the failing case in the message.
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
  // Nothing was changed by the refused calls.
  EXPECT_EQ(g->get_Rows(), 10);
  EXPECT_EQ(g->get_FixedRows(), 1);
  // An unformatted cell reads vbWindowText as its ForeColor.
  EXPECT_EQ(g->get_Cell(ui::flexcpForeColor, 1, 1).toLong(), static_cast<std::int32_t>(ui::vbWindowText));
}

// Unset RowData and cell data read as empty and convert to false. The Clear of text and the growth
// to 8 rows must both keep the data.
TEST(GridModel, RowAndCellDataUnsetCountAsFalse) {
  QWidget host;
  auto g = makeGrid(host, 5);
  EXPECT_TRUE(g->get_RowData(2).isEmpty());
  EXPECT_FALSE(g->get_RowData(2).toBool());
  g->put_RowData(2, true);
  g->put_Cell(ui::flexcpData, 3, 1, 3, 1, std::int16_t{42});
  EXPECT_TRUE(g->get_RowData(2).toBool());
  EXPECT_FALSE(g->get_RowData(3).toBool());
  EXPECT_EQ(g->get_Cell(ui::flexcpData, 3, 1).toLong(), 42);
  EXPECT_TRUE(g->get_Cell(ui::flexcpData, 3, 2).isEmpty());
  // Clearing the text keeps the data; growing the grid keeps both.
  g->Clear(ui::flexClearScrollable, ui::flexClearText);
  g->put_Rows(8);
  EXPECT_TRUE(g->get_RowData(2).toBool());
  EXPECT_EQ(g->get_Cell(ui::flexcpData, 3, 1).toLong(), 42);
}

// Each corner order must format the same inclusive rectangle.
TEST(GridModel, ColourAndBoldOverARange) {
  QWidget host;
  auto g = makeGrid(host, 6, 5);
  const std::int32_t red = 0x0000FF, blue = 0xFF0000;
  struct Case {
    std::int32_t r1, c1, r2, c2;
  };
  // Any corner order names the same range.
  for (const Case& c : std::vector<Case>{{2, 1, 2, 4}, {2, 4, 2, 1}, {3, 1, 4, 2}, {4, 2, 3, 1}}) {
    // Formatting is cleared everywhere before each case so the previous rectangle cannot leak into
    // the checks.
    g->Clear(ui::flexClearEverywhere, ui::flexClearFormatting);
    g->put_Cell(ui::flexcpForeColor, c.r1, c.c1, c.r2, c.c2, red);
    g->put_Cell(ui::flexcpFontBold, c.r1, c.c1, c.r2, c.c2, true);
    for (std::int32_t r = 0; r < 6; ++r) {
      for (std::int32_t col = 0; col < 5; ++col) {
        // The expected box is inclusive between the smaller and larger corner. Example: {4,2,3,1}
        // covers rows 3–4 and columns 1–2.
        const bool in = r >= std::min(c.r1, c.r2) && r <= std::max(c.r1, c.r2) && col >= std::min(c.c1, c.c2) &&
                        col <= std::max(c.c1, c.c2);
        EXPECT_EQ(g->get_Cell(ui::flexcpForeColor, r, col).toLong(), in ? red : static_cast<std::int32_t>(ui::vbWindowText)) << r << "," << col;
        EXPECT_EQ(g->get_Cell(ui::flexcpFontBold, r, col).toBool(), in) << r << "," << col;
      }
    }
  }
  // A later range overrides part of an earlier one; a bad value changes nothing.
  g->put_Cell(ui::flexcpForeColor, 3, 2, 3, 2, blue);
  EXPECT_EQ(g->get_Cell(ui::flexcpForeColor, 3, 2).toLong(), blue);
  EXPECT_EQ(g->get_Cell(ui::flexcpForeColor, 4, 2).toLong(), red);
  // A string given as a colour is error 13, and the range keeps red.
  EXPECT_EQ(errorOf([&] { g->put_Cell(ui::flexcpForeColor, 3, 1, 4, 2, "not a colour"); }), 13);
  EXPECT_EQ(g->get_Cell(ui::flexcpForeColor, 4, 2).toLong(), red);
}

// AddItem splits at tabs into columns and keeps newlines inside a cell. The index 1 inserts
// "first" at row 1 and pushes the two earlier rows down to 2 and 3. Row 3 column 2 is empty
// because "x" went to column 1.
TEST(GridModel, AddItemSplitsAtTabsAndAutoSizeFitsTheWidestLine) {
  QWidget host;
  auto g = makeGrid(host, 1, 4);
  g->AddItem("Input\t7\tName\tFan Status");
  g->AddItem("Run Hours\nStarts\tx");
  g->AddItem("first", 1);
  ASSERT_EQ(g->get_Rows(), 4);
  EXPECT_EQ(g->get_TextMatrix(1, 0), "first");
  EXPECT_EQ(g->get_TextMatrix(2, 3), "Fan Status");
  EXPECT_EQ(g->get_TextMatrix(3, 0), "Run Hours\nStarts");
  EXPECT_EQ(g->get_TextMatrix(3, 2), "");
  // The two-line cell is as wide as "Run Hours", not as both lines side by side.
  g->put_TextMatrix(0, 1, "Run Hours");
  g->put_TextMatrix(0, 2, "Run Hours Starts");
  // Columns 0–2 are fitted. The two-line cell in column 0 measures like "Run Hours" in column 1,
  // while column 2's longer single line is wider.
  g->AutoSize(0, 2);
  EXPECT_EQ(g->get_ColWidth(0), g->get_ColWidth(1));
  EXPECT_LT(g->get_ColWidth(0), g->get_ColWidth(2));
}

// Widths and position sums must stop at INT32_MAX instead of wrapping. ShowCell must still reach
// row 6 and column 5 past rows of that height, and two fixed rows of that height leave exactly one
// data row in view.
TEST(GridModel, HugeSizesAreClampedNotOverflowed) {
  QWidget host;
  auto g = makeGrid(host, 10, 10);
  const std::int32_t huge = INT32_MAX;
  // Every width would pass 32 bits with the text and the extra space.
  g->put_TextMatrix(1, 3, "some text");
  EXPECT_EQ(errorOf([&] { g->AutoSize(0, 9, true, huge); }), 0);
  for (std::int32_t c = 0; c < 10; ++c) EXPECT_EQ(g->get_ColWidth(c), huge) << c;
  // Bringing a cell into view sums the sizes before it.
  g->put_ColWidth(0, 960);
  for (std::int32_t r = 1; r < 10; ++r) g->put_RowHeight(r, huge);
  g->ShowCell(6, 5);
  EXPECT_EQ(g->get_TopRow(), 6);
  EXPECT_EQ(g->get_LeftCol(), 5);
  // Headers taller than any screen leave room for one row, and still paint.
  g->put_FixedRows(2);
  for (std::int32_t r = 0; r < 10; ++r) g->put_RowHeight(r, r < 2 ? huge : 300);
  g->put_TopRow(2);
  EXPECT_EQ(g->get_BottomRow(), g->get_TopRow());
  EXPECT_FALSE(g->view()->viewport()->grab().isNull());
}

// The status display's rule: header rows keep their size, data rows and columns may change.
struct ResizeLog {
  std::vector<std::string> events;
  explicit ResizeLog(VSFlexGrid& g) {
    g.BeforeUserResize.connect([&g, this](std::int32_t row, std::int32_t col, bool& cancel) {
      events.push_back("before " + std::to_string(row) + "," + std::to_string(col));
      if (row >= 0 && row < g.get_FixedRows()) cancel = true;
    });
    g.AfterUserResize.connect([this](std::int32_t row, std::int32_t col) {
      events.push_back("after " + std::to_string(row) + "," + std::to_string(col));
    });
  }
};

// userResizeRow and userResizeColumn return whether the size was applied. A cancelled resize logs
// only "before", and the size stays as read beforehand.
TEST(GridEvents, UserResizeOfAHeaderIsCancelledAndOthersReport) {
  QWidget host;
  auto g = makeGrid(host, 20);
  ResizeLog log(*g);
  struct Case {
    const char* what;
    bool row;
    std::int32_t index, size;
    bool applied;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"header row", true, 0, 600, false, {"before 0,-1"}},
      {"data row", true, 3, 450, true, {"before 3,-1", "after 3,-1"}},
      {"column (row -1)", false, 2, 2000, true, {"before -1,2", "after -1,2"}},
  };
  for (const auto& c : cases) {
    log.events.clear();
    const auto before = c.row ? g->get_RowHeight(c.index) : g->get_ColWidth(c.index);
    const bool done = c.row ? g->userResizeRow(c.index, c.size) : g->userResizeColumn(c.index, c.size);
    EXPECT_EQ(done, c.applied) << c.what;
    EXPECT_EQ(c.row ? g->get_RowHeight(c.index) : g->get_ColWidth(c.index), c.applied ? c.size : before) << c.what;
    EXPECT_EQ(log.events, c.events) << c.what;
  }
  // Resizing switched off: no event at all.
  log.events.clear();
  // With only column resizing allowed, a row resize is refused before any event is raised.
  g->put_AllowUserResizing(ui::flexResizeColumns);
  EXPECT_FALSE(g->userResizeRow(3, 900));
  EXPECT_TRUE(log.events.empty());
}

TEST(GridEvents, ACancelFromAByNameListenerReachesTheGrid) {
  // A host that only sees the control's events by name (ObjectEvent) cancels through the
  // by-reference argument.
  QWidget host;
  auto g = makeGrid(host, 10);
  com::ScopedConnection byName(g->ObjectEvents(), [](const std::string& name, com::Args& args) {
    // The third argument is the cancel flag after row and column; setting it here must cancel the
    // resize in the grid.
    if (name == "BeforeUserResize") args[2] = true;
  });
  EXPECT_FALSE(g->userResizeColumn(1, 3000));
  EXPECT_NE(g->get_ColWidth(1), 3000);
}

// One drag at a column edge in the header, one refused drag at a fixed row's edge, and one click.
// Coordinates are pixels from twips: y px(150) lies in the 300-twip header row, and the 10-pixel
// drag adds 150 twips. The click point px(900) + 10 lies in row 3.
TEST(GridEvents, MouseDragOnAHeaderEdgeAndAClickGoThroughTheSameEvents) {
  QWidget host;
  host.resize(800, 600);
  host.show();
  auto g = makeGrid(host, 20, 4, 300);
  g->put_Visible(true);
  ResizeLog log(*g);
  int clicks = 0;
  g->Click.connect([&] { ++clicks; });
  QWidget* vp = g->view()->viewport();
  auto mouse = [&](QEvent::Type type, QPoint at) {
    // The left button is held for a press or move and released for a release.
    QMouseEvent e(type, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &e);
  };
  auto px = [](std::int32_t twips) { return ui::pixelsFromTwips(twips); };
  // Column 1's right edge in the header row, dragged 10 pixels to the right.
  const int edge = px(g->get_ColWidth(0) + g->get_ColWidth(1));
  const auto width = g->get_ColWidth(1);
  mouse(QEvent::MouseButtonPress, {edge, px(150)});
  mouse(QEvent::MouseMove, {edge + 10, px(150)});
  mouse(QEvent::MouseButtonRelease, {edge + 10, px(150)});
  EXPECT_EQ(g->get_ColWidth(1), width + 150);
  EXPECT_EQ(log.events, (std::vector<std::string>{"before -1,1", "after -1,1"}));
  // Row 0's lower edge in the fixed column: refused, so a drag changes nothing.
  log.events.clear();
  mouse(QEvent::MouseButtonPress, {px(150), px(300)});
  mouse(QEvent::MouseMove, {px(150), px(300) + 10});
  mouse(QEvent::MouseButtonRelease, {px(150), px(300) + 10});
  EXPECT_EQ(g->get_RowHeight(0), 300);
  EXPECT_EQ(log.events, (std::vector<std::string>{"before 0,-1"}));
  // A click on row 3, column 2 selects it and raises Click.
  const QPoint cell(px(g->get_ColWidth(0) + g->get_ColWidth(1)) + 20, px(3 * 300) + 10);
  mouse(QEvent::MouseButtonPress, cell);
  mouse(QEvent::MouseButtonRelease, cell);
  EXPECT_EQ(g->get_Row(), 3);
  EXPECT_EQ(g->get_Col(), 2);
  EXPECT_EQ(clicks, 1);
}

// Mouse events as the viewport gets them; a move carries the button while one is down.
void sendMouse(VSFlexGrid& g, QEvent::Type type, QPoint at, bool buttonDown = true) {
  QWidget* vp = g.view()->viewport();
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), vp->mapToGlobal(QPointF(at)), button,
                buttonDown && type != QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vp, &e);
}

// Pressing and releasing in place, or moving 3 pixels along the edge, changes no size, so it
// raises neither resize events nor Click. Of the two moves that change the width, only the first
// starts the resize, so one before/after pair results and the width grows by 8 × 15 = 120 twips.
TEST(GridEvents, APressOnAHeaderEdgeIsAResizeOnlyOnceTheSizeChanges) {
  QWidget host;
  host.resize(800, 600);
  host.show();
  auto g = makeGrid(host, 20, 4, 300);
  g->put_Visible(true);
  ResizeLog log(*g);
  int clicks = 0;
  g->Click.connect([&] { ++clicks; });
  auto px = [](std::int32_t twips) { return ui::pixelsFromTwips(twips); };
  const QPoint edge(px(g->get_ColWidth(0) + g->get_ColWidth(1)), px(150));
  const auto width = g->get_ColWidth(1);
  // Pressed and released in place, or with a move that leaves the size: nothing happened.
  sendMouse(*g, QEvent::MouseButtonPress, edge);
  sendMouse(*g, QEvent::MouseButtonRelease, edge);
  sendMouse(*g, QEvent::MouseButtonPress, edge);
  sendMouse(*g, QEvent::MouseMove, edge + QPoint(0, 3));
  sendMouse(*g, QEvent::MouseButtonRelease, edge + QPoint(0, 3));
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(g->get_ColWidth(1), width);
  EXPECT_EQ(clicks, 0);
  // The first move that changes the size starts it; the release ends it, once.
  sendMouse(*g, QEvent::MouseButtonPress, edge);
  sendMouse(*g, QEvent::MouseMove, edge + QPoint(4, 0));
  sendMouse(*g, QEvent::MouseMove, edge + QPoint(8, 0));
  sendMouse(*g, QEvent::MouseButtonRelease, edge + QPoint(8, 0));
  EXPECT_EQ(g->get_ColWidth(1), width + 8 * 15);
  EXPECT_EQ(log.events, (std::vector<std::string>{"before -1,1", "after -1,1"}));
}

// The press on row 3 raises one SelChange; dragging to row 6 extends RowSel and raises one more.
// The release counts as a single Click.
TEST(GridEvents, DraggingOverRowsSelectsThemAsShiftClickDoes) {
  QWidget host;
  host.resize(800, 600);
  host.show();
  auto g = makeGrid(host, 20, 4, 300);
  g->put_Visible(true);
  int changes = 0, clicks = 0;
  g->SelChange.connect([&] { ++changes; });
  g->Click.connect([&] { ++clicks; });
  auto at = [&](std::int32_t row) {
    return QPoint(ui::pixelsFromTwips(g->get_ColWidth(0) + g->get_ColWidth(1)) + 20, ui::pixelsFromTwips(row * 300) + 10);
  };
  sendMouse(*g, QEvent::MouseButtonPress, at(3));
  EXPECT_EQ(changes, 1);
  sendMouse(*g, QEvent::MouseMove, at(6));
  sendMouse(*g, QEvent::MouseMove, at(6));  // no new cell, no event
  sendMouse(*g, QEvent::MouseButtonRelease, at(6));
  EXPECT_EQ(g->get_Row(), 3);
  EXPECT_EQ(g->get_RowSel(), 6);
  EXPECT_EQ(g->get_Col(), 2);
  EXPECT_EQ(g->get_ColSel(), 2);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(clicks, 1);
  // Moving with the button up selects nothing.
  sendMouse(*g, QEvent::MouseMove, at(9), false);
  EXPECT_EQ(g->get_RowSel(), 6);
  EXPECT_EQ(changes, 2);
}

// Each entry holds the old top row, old left column, new top row and new left column.
struct ScrollLog {
  std::vector<std::vector<std::int32_t>> calls;
  explicit ScrollLog(VSFlexGrid& g) {
    g.AfterScroll.connect([this](std::int32_t ot, std::int32_t ol, std::int32_t nt, std::int32_t nl) {
      calls.push_back({ot, ol, nt, nl});
    });
  }
};

// room is the height below the fixed row; whole counts the rows that fit, and a partial row also
// counts toward BottomRow. Example: room 2850 twips gives whole 9 and a partial row, so BottomRow
// is 10; one page makes TopRow 10 and BottomRow 19. Both ways of paging must raise AfterScroll
// exactly once.
TEST(GridEvents, PageScrollMovesTopAndBottomRowByTheRowsInView) {
  QWidget host;
  const std::int32_t h = 300;
  struct Case {
    const char* how;
    std::function<void(VSFlexGrid&)> page;
  };
  const std::vector<Case> cases = {
      {"scroll bar page step",
       [](VSFlexGrid& g) { g.view()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
      {"PageDown key",
       [](VSFlexGrid& g) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
         QCoreApplication::sendEvent(g.view(), &key);
       }},
  };
  host.resize(800, 600);
  host.show();
  for (const auto& c : cases) {
    auto g = makeGrid(host, 101, 4, h);
    g->put_Visible(true);  // a user scrolls a grid in view
    ScrollLog log(*g);
    const auto room = g->clientHeight() - h;  // below the fixed row
    const auto whole = room / h;
    const bool partial = room % h != 0;
    ASSERT_GT(whole, 2) << c.how;
    EXPECT_EQ(g->get_TopRow(), 1);
    EXPECT_EQ(g->get_BottomRow(), whole + (partial ? 1 : 0)) << c.how;

    c.page(*g);
    const auto top = 1 + whole;
    EXPECT_EQ(g->get_TopRow(), top) << c.how;
    EXPECT_EQ(g->get_BottomRow(), top + whole - 1 + (partial ? 1 : 0)) << c.how;
    ASSERT_EQ(log.calls.size(), 1u) << c.how;
    EXPECT_EQ(log.calls[0], (std::vector<std::int32_t>{1, 1, top, 1})) << c.how;
  }
}

// The calls to put_TopRow with 40, then 100, then 1 each raise AfterScroll, while the repeated 100
// does not. put_TopRow(100) is clamped so row 100 is the last whole row. Hiding two rows moves
// BottomRow down by 2 without an event. 1500 more twips of height fit 5 more 300-twip rows, also
// without scrolling.
TEST(GridEvents, TopRowFromCodeScrollsWithinTheRowsAndReportsOnlyChanges) {
  QWidget host;
  auto g = makeGrid(host, 101, 4, 300);
  ScrollLog log(*g);
  const auto whole = (g->clientHeight() - 300) / 300;
  g->put_TopRow(40);
  EXPECT_EQ(g->get_TopRow(), 40);
  // Past the end the last row stays wholly in view at the bottom.
  g->put_TopRow(100);
  EXPECT_EQ(g->get_BottomRow(), 100);
  EXPECT_EQ(g->get_TopRow(), 100 - whole + 1);
  g->put_TopRow(100);  // no move, no event
  // Hidden rows take no room: hiding rows in view brings later rows up.
  g->put_TopRow(1);
  const auto bottom = g->get_BottomRow();
  g->put_RowHidden(2, true);
  g->put_RowHidden(3, true);
  EXPECT_EQ(g->get_BottomRow(), bottom + 2);
  ASSERT_EQ(log.calls.size(), 3u);
  EXPECT_EQ(log.calls[0], (std::vector<std::int32_t>{1, 1, 40, 1}));
  EXPECT_EQ(log.calls[2][2], 1);
  // A taller control shows more rows without scrolling.
  const auto shown = g->get_BottomRow() - g->get_TopRow();
  g->put_Height(g->get_Height() + 1500);
  EXPECT_EQ(g->get_BottomRow() - g->get_TopRow(), shown + 5);
  EXPECT_EQ(log.calls.size(), 3u);
}

// Each change forces TopRow below 110 without an AfterScroll event. Undoing the change must not
// move TopRow back to 110.
TEST(GridEvents, ATopRowLimitedByShapeOrSizeStaysLimited) {
  QWidget host;
  host.resize(800, 600);
  host.show();
  struct Case {
    const char* what;
    std::function<void(VSFlexGrid&)> limit, undo;
  };
  double height = 0;
  const std::vector<Case> cases = {
      {"fewer rows", [](VSFlexGrid& g) { g.put_Rows(31); }, [](VSFlexGrid& g) { g.put_Rows(121); }},
      {"hidden rows",
       [](VSFlexGrid& g) {
         for (std::int32_t r = 31; r < 121; ++r) g.put_RowHidden(r, true);
       },
       [](VSFlexGrid& g) {
         for (std::int32_t r = 31; r < 121; ++r) g.put_RowHidden(r, false);
       }},
      {"a taller control",
       [&](VSFlexGrid& g) {
         height = g.get_Height();
         g.put_Height(height + 6000);
       },
       [&](VSFlexGrid& g) { g.put_Height(height); }},
  };
  for (const auto& c : cases) {
    auto g = makeGrid(host, 121, 4, 300);
    g->put_Visible(true);
    g->put_TopRow(110);
    ASSERT_EQ(g->get_TopRow(), 110) << c.what;
    ScrollLog log(*g);
    c.limit(*g);
    const auto limited = g->get_TopRow();
    EXPECT_LT(limited, 110) << c.what;
    c.undo(*g);
    EXPECT_EQ(g->get_TopRow(), limited) << c.what;
    EXPECT_TRUE(log.calls.empty()) << c.what;
  }
}

// With only the header row, Row and TopRow read 0, and writing TopRow back must not fail. The
// first added row becomes Row, RowSel and TopRow, but a header row chosen by code stays chosen.
// With no rows, TopRow 0 is accepted and 1 is error 381.
TEST(GridEvents, AGridOfFixedRowsOnlyKeepsRowAndTopRowInRange) {
  QWidget host;
  auto g = makeGrid(host, 10);
  g->put_Row(5);
  // Only the header left: TopRow reads a row there is, and takes back what it reads.
  g->put_Rows(1);
  EXPECT_EQ(g->get_Row(), 0);
  EXPECT_EQ(g->get_TopRow(), 0);
  EXPECT_EQ(errorOf([&] { g->put_TopRow(g->get_TopRow()); }), 0);
  // The first row added becomes current and the top.
  g->AddItem("a");
  g->AddItem("b");
  EXPECT_EQ(g->get_Row(), 1);
  EXPECT_EQ(g->get_RowSel(), 1);
  EXPECT_EQ(g->get_TopRow(), 1);
  EXPECT_EQ(errorOf([&] { g->put_TopRow(g->get_TopRow()); }), 0);
  // A header row chosen by code stays chosen.
  g->put_Row(0);
  g->AddItem("c");
  EXPECT_EQ(g->get_Row(), 0);
  // No rows at all.
  g->put_Rows(0);
  EXPECT_EQ(g->get_TopRow(), 0);
  EXPECT_EQ(errorOf([&] { g->put_TopRow(0); }), 0);
  EXPECT_EQ(errorOf([&] { g->put_TopRow(1); }), 381);
}

// A repeated put_Row raises nothing. Select counts as one change. put_Row collapses the selection
// to one cell at column 1, and shrinking to 4 rows moves Row to 3 without an event.
TEST(GridEvents, SelectionFromCodeRaisesSelChangeOnce) {
  QWidget host;
  auto g = makeGrid(host, 10);
  int changes = 0;
  g->SelChange.connect([&] { ++changes; });
  g->put_Row(4);
  g->put_Row(4);
  EXPECT_EQ(changes, 1);
  g->Select(2, 1, 5, 3);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(g->get_Row(), 2);
  EXPECT_EQ(g->get_RowSel(), 5);
  g->put_Row(6);  // one cell again
  EXPECT_EQ(g->get_RowSel(), 6);
  EXPECT_EQ(g->get_ColSel(), 1);
  EXPECT_EQ(changes, 3);
  // Shrinking the grid pulls the selection in, silently.
  g->put_Rows(4);
  EXPECT_EQ(g->get_Row(), 3);
  EXPECT_EQ(changes, 3);
}

// BeforeEdit runs first, and cancelling it skips StartEdit. Cancelling StartEdit opens no editor.
// Only when neither cancels does a QLineEdit appear in the viewport, for the current cell 2,1.
TEST(GridEvents, EditNotificationsCanRefuseTheEditor) {
  QWidget host;
  auto g = makeGrid(host, 10);
  g->put_Row(2);
  std::vector<std::string> seen;
  bool cancelBefore = false, cancelStart = false;
  g->BeforeEdit.connect([&](std::int32_t r, std::int32_t c, bool& cancel) {
    seen.push_back("before " + std::to_string(r) + "," + std::to_string(c));
    cancel = cancelBefore;
  });
  g->StartEdit.connect([&](std::int32_t, std::int32_t, bool& cancel) {
    seen.push_back("start");
    cancel = cancelStart;
  });
  auto editor = [&] { return g->view()->viewport()->findChild<QLineEdit*>(); };
  // Not editable: no notification.
  EXPECT_FALSE(g->userStartEdit());
  EXPECT_TRUE(seen.empty());
  g->put_Editable(ui::flexEDKbdMouse);
  struct Case {
    bool before, start, opens;
    std::vector<std::string> seen;
  };
  for (const Case& c : std::vector<Case>{{true, false, false, {"before 2,1"}},
                                         {false, true, false, {"before 2,1", "start"}},
                                         {false, false, true, {"before 2,1", "start"}}}) {
    seen.clear();
    cancelBefore = c.before;
    cancelStart = c.start;
    EXPECT_EQ(g->userStartEdit(), c.opens);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(editor() != nullptr, c.opens);
  }
  // The editor's text goes into the cell when editing ends.
  ASSERT_TRUE(editor());
  editor()->setText("typed");
  Q_EMIT editor()->editingFinished();
  EXPECT_EQ(g->get_TextMatrix(2, 1), "typed");
}

// The lowercase name "rows" still reaches Rows. For a put by name, the indexes come first and the
// value last. Cell covers 4,1 to 4,3. Select(3,2) makes Text read cell 3,2.
TEST(GridDispatch, MembersByNameWithIndexesAndOptionalArguments) {
  QWidget host;
  auto g = makeGrid(host, 5, 4);
  com::Ptr<com::Object> o = g;
  com::putProperty(o, "rows", std::int32_t{12});
  com::Args put{std::int32_t{3}, std::int32_t{2}, "late"};
  com::callByName(o, "TextMatrix", com::DispKind::PropertyPut, put);
  com::Args width{std::int32_t{1}, std::int32_t{2500}};
  com::callByName(o, "ColWidth", com::DispKind::PropertyPut, width);
  com::Args cell{std::int32_t{ui::flexcpFontBold}, std::int32_t{4}, std::int32_t{1}, std::int32_t{4}, std::int32_t{3}, true};
  com::callByName(o, "Cell", com::DispKind::PropertyPut, cell);
  com::callMethod(o, "Select", {std::int32_t{3}, std::int32_t{2}});

  EXPECT_EQ(g->get_Rows(), 12);
  EXPECT_EQ(com::getProperty(o, "TextMatrix", {std::int32_t{3}, std::int32_t{2}}).toString(), "late");
  EXPECT_EQ(com::getProperty(o, "ColWidth", {std::int32_t{1}}).toLong(), 2500);
  EXPECT_TRUE(g->get_Cell(ui::flexcpFontBold, 4, 3).toBool());
  EXPECT_FALSE(g->get_Cell(ui::flexcpFontBold, 5, 3).toBool());
  EXPECT_EQ(com::getProperty(o, "Text").toString(), "late");
  EXPECT_EQ(com::getProperty(o, "FixedRows").toLong(), 1);
  com::putProperty(o, "Tag", "7");
  EXPECT_EQ(g->get_Tag(), "7");
  // Errors keep their numbers across late binding.
  EXPECT_EQ(errorOf([&] { com::getProperty(o, "RowHeight", {std::int32_t{12}}); }), 381);
  EXPECT_EQ(errorOf([&] { com::getProperty(o, "NoSuchMember"); }), 438);
}

}  // namespace
