/*
 * Draws a grid model inside a Qt scroll area and turns the user's scrolling, mouse, wheel and key
 * input into calls on the VSFlexGrid it points to. Layout is measured in twips. rowSpans and
 * colSpans list the fixed rows and columns first, then the scrolled ones from TopRow and LeftCol,
 * and painting, hit testing, edge resizing and the in-place editor all work from these spans. sync
 * pushes the grid's position into the scroll bars while syncing_ is set, and scrollContentsBy
 * carries user scrolling back to the grid, so the two directions do not feed each other. Calls
 * into the grid go through runHandler, and grid_ is tested again after some of them.
 */
#include "grid_view.h"

#include "ui/controls.h"

#include <algorithm>
#include <utility>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "com/variant.h"
#include "internal.h"
#include "ui/guard.h"
#include "ui/twips.h"
#include "ui/vsflexgrid.h"

namespace ui {

namespace {
// How near an edge the mouse must be to resize, in pixels.
constexpr int kEdgeSlack = 3;
// Space kept between cell text and the cell's left and right edges, in pixels at 96 dpi;
// paintGridCell scales it.
constexpr int kTextPadding = 3;

// Pixels of a twips position, limited so that huge sizes stay within an int.
int px(std::int64_t twips) { return pixelsFromTwips(static_cast<double>(std::clamp<std::int64_t>(twips, -INT32_MAX, INT32_MAX))); }

// Splits an alignment code into a horizontal part (a / 3) and a vertical part (a % 3); e.g. 4
// gives 4 / 3 = 1, centred, and 4 % 3 = 1, vertically centred. flexAlignGeneral is tested first
// and depends on the text: numeric text goes right, other text left, both centred vertically.
Qt::Alignment qtAlignment(int a, const std::string& text) {
  if (a == flexAlignGeneral)
    return (com::Variant(text).isNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  Qt::Alignment h = a / 3 == 0 ? Qt::AlignLeft : a / 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight;
  Qt::Alignment v = a % 3 == 0 ? Qt::AlignTop : a % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
  return h | v;
}
}  // namespace

// The value is cast to OleColor and resolved against the palette by qtColor.
QColor gridColor(std::int32_t vb, const QPalette& pal) { return qtColor(static_cast<OleColor>(vb), pal); }

void paintGridCell(QPainter& p, const QRect& rect, const GridModel& m, std::int32_t row, std::int32_t col,
                   const QPalette& pal, const QFont& font, bool selected) {
  // Fixed header cells always use the button colour as background and ignore the model's back
  // colour, though their fore colour still applies; kGridNoColor selects the palette default.
  const bool fixed = row < m.fixedRows() || col < m.fixedCols();
  const auto back = m.backColor(row, col);
  const auto fore = m.foreColor(row, col);
  QColor bg = fixed ? pal.color(QPalette::Button) : back == kGridNoColor ? pal.color(QPalette::Base) : gridColor(back, pal);
  QColor fg = fore == kGridNoColor ? pal.color(fixed ? QPalette::ButtonText : QPalette::Text) : gridColor(fore, pal);
  // A selected cell takes the highlight colours whatever its own colours are.
  if (selected) {
    bg = pal.color(QPalette::Highlight);
    fg = pal.color(QPalette::HighlightedText);
  }
  p.fillRect(rect, bg);
  const std::string& text = m.text(row, col);
  if (!text.empty()) {
    QFont f = font;
    f.setBold(m.bold(row, col));
    p.setFont(f);
    p.setPen(fg);
    QString s = qs(text);
    // Carriage returns are dropped so that CR LF line ends break the text once, on the line feed
    // alone.
    s.remove(QChar('\r'));
    // Padding grows with the device's logical DPI and never falls below 1 pixel: at 144 dpi, 3 *
    // 144 / 96 = 4 pixels.
    const int pad = std::max(1, kTextPadding * p.device()->logicalDpiX() / 96);
    p.drawText(rect.adjusted(pad, 0, -pad, 0), static_cast<int>(qtAlignment(m.alignment(row, col), text)), s);
  }
}

void paintGridLines(QPainter& p, const std::vector<int>& colEnds, const std::vector<int>& rowEnds, int left, int top,
                    int width, const QColor& color) {
  // With no rows or no columns there is no extent to draw across, so nothing is painted.
  if (colEnds.empty() || rowEnds.empty()) return;
  const int right = colEnds.back(), bottom = rowEnds.back();
  // Each line lies inside its cell, just before the exclusive end, where that cell's own fill
  // would cover it; this is why lines are drawn after every cell.
  for (int x : colEnds) p.fillRect(QRect(x - width, top, width, bottom - top), color);
  for (int y : rowEnds) p.fillRect(QRect(left, y - width, right - left, width), color);
}

GridView::GridView(QWidget* parent, VSFlexGrid* grid) : QAbstractScrollArea(parent), grid_(grid) {
  setFocusPolicy(Qt::StrongFocus);
  // Tracking delivers moves with no button pressed, which the resize cursor in mouseMoveEvent
  // relies on.
  viewport()->setMouseTracking(true);
  // Both bars start hidden; sync turns each one on only when the content overflows.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

GridView::~GridView() = default;

// Finds the viewport size in pixels and which scroll bars are needed; a bar in one direction
// shrinks the other, so the tests depend on each other.
void GridView::clientSize(int& w, int& h, bool& needV, bool& needH) const {
  const int fw = frameWidth();
  const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  w = width() - 2 * fw;
  h = height() - 2 * fw;
  needV = needH = false;
  if (!grid_) return;
  const GridModel& m = grid_->model();
  const int th = pixelsFromTwips(m.totalHeight());
  const int tw = pixelsFromTwips(m.totalWidth());
  needV = th > h;
  // Example: a 200 by 100 widget with a 1-pixel frame and 16-pixel bars leaves 198 by 98; content
  // 250 wide and 90 high needs a horizontal bar (250 > 198), which leaves 82 of height, so 90 > 82
  // then needs a vertical bar too, giving 182 by 82.
  needH = tw > w - (needV ? ext : 0);
  if (needH && !needV) needV = th > h - ext;
  if (needV) w -= ext;
  if (needH) h -= ext;
  // Keeps the size at zero when the frame and bars take more than the widget.
  w = std::max(w, 0);
  h = std::max(h, 0);
}

// Uses the same measurement as sync, so callers get the area the scroll bars actually leave.
std::int32_t GridView::clientWidthTwips() const {
  int w, h;
  bool v, hz;
  clientSize(w, h, v, hz);
  return static_cast<std::int32_t>(twipsFromPixels(w));
}

std::int32_t GridView::clientHeightTwips() const {
  int w, h;
  bool v, hz;
  clientSize(w, h, v, hz);
  return static_cast<std::int32_t>(twipsFromPixels(h));
}

void GridView::sync() {
  if (!grid_) return;
  const GridModel& m = grid_->model();
  int w, h;
  bool needV, needH;
  clientSize(w, h, needV, needH);
  // syncing_ stays set while policies, ranges and values change, so any scrollContentsBy or
  // resizeEvent this triggers does not call back into the grid.
  syncing_ = true;
  setVerticalScrollBarPolicy(needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const auto ch = static_cast<std::int32_t>(twipsFromPixels(h));
  const auto cw = static_cast<std::int32_t>(twipsFromPixels(w));
  const auto top = grid_->get_TopRow();
  const auto left = grid_->get_LeftCol();
  // A page is the rows wholly in view.
  std::int32_t whole = 0;
  // Counting starts below the fixed rows and skips hidden rows; the first row that would pass the
  // bottom ends it. Example: fixed height 300, client height 1000 and rows of 240 give 540, 780,
  // then 1020 > 1000, so the page is 2 rows.
  std::int64_t y = m.fixedHeight();
  for (auto r = top; r < m.rows(); ++r) {
    const auto rh = m.shownHeight(r);
    if (rh == 0) continue;
    if (y + rh > ch) break;
    y += rh;
    ++whole;
  }
  QScrollBar* vb = verticalScrollBar();
  // The vertical bar counts shown rows only, so hidden rows take no scroll position; its maximum
  // is the number of shown rows before the last possible top row.
  vb->setRange(0, m.shownRowsBefore(m.maxTopRow(ch)));
  vb->setPageStep(std::max(1, whole));
  vb->setSingleStep(1);
  vb->setValue(m.shownRowsBefore(top));
  QScrollBar* hb = horizontalScrollBar();
  // The horizontal bar counts from the first scrolled column, so value 0 means LeftCol equals
  // fixedCols.
  hb->setRange(0, std::max(0, m.maxLeftCol(cw) - m.fixedCols()));
  // The page step is the number of columns from LeftCol to rightCol, at least 1.
  hb->setPageStep(std::max(1, m.rightCol(left, cw) - left));
  hb->setValue(std::max(0, left - m.fixedCols()));
  syncing_ = false;
  viewport()->update();
}

void GridView::scrollContentsBy(int, int) {
  if (syncing_ || !grid_) return;
  runHandler([&] {
    const GridModel& m = grid_->model();
    // The pixel deltas are not used; the bar values are turned back into a top row and left
    // column, nthShownRow undoing the shownRowsBefore mapping made in sync.
    grid_->scrollTo(m.nthShownRow(verticalScrollBar()->value()), m.fixedCols() + horizontalScrollBar()->value());
  });
}

void GridView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // A size change outside sync is passed to the grid through changed().
  if (grid_ && !syncing_) runHandler([&] { grid_->changed(); });
}

// Fixed rows come first, starting at 0, then rows from TopRow until the client height is reached;
// the last span may run past the bottom edge. Rows of height 0 get no span.
std::vector<GridView::Span> GridView::rowSpans() const {
  std::vector<Span> spans;
  if (!grid_) return spans;
  const GridModel& m = grid_->model();
  const auto ch = clientHeightTwips();
  std::int64_t y = 0;
  for (std::int32_t r = 0; r < m.fixedRows(); ++r) {
    const auto h = m.shownHeight(r);
    if (h) spans.push_back({r, y, h});
    y += h;
  }
  for (auto r = grid_->get_TopRow(); r < m.rows() && y < ch; ++r) {
    const auto h = m.shownHeight(r);
    if (!h) continue;
    spans.push_back({r, y, h});
    y += h;
  }
  return spans;
}

// Every fixed column is listed first, then columns from LeftCol until the client width is reached.
std::vector<GridView::Span> GridView::colSpans() const {
  std::vector<Span> spans;
  if (!grid_) return spans;
  const GridModel& m = grid_->model();
  const auto cw = clientWidthTwips();
  std::int64_t x = 0;
  for (std::int32_t c = 0; c < m.fixedCols(); ++c) {
    spans.push_back({c, x, m.colWidth(c)});
    x += m.colWidth(c);
  }
  for (auto c = grid_->get_LeftCol(); c < m.cols() && x < cw; ++c) {
    spans.push_back({c, x, m.colWidth(c)});
    x += m.colWidth(c);
  }
  return spans;
}

void GridView::paintEvent(QPaintEvent*) {
  if (!grid_) return;
  QPainter p(viewport());
  const GridModel& m = grid_->model();
  p.fillRect(viewport()->rect(), palette().color(QPalette::Window));
  // The selection is the rectangle between the current cell (Row, Col) and the other end (RowSel,
  // ColSel), ordered so that r1 <= r2 and c1 <= c2.
  const auto r1 = std::min(grid_->get_Row(), grid_->get_RowSel()), r2 = std::max(grid_->get_Row(), grid_->get_RowSel());
  const auto c1 = std::min(grid_->get_Col(), grid_->get_ColSel()), c2 = std::max(grid_->get_Col(), grid_->get_ColSel());
  const bool single = r1 == r2 && c1 == c2;
  const auto rows = rowSpans(), cols = colSpans();
  std::vector<int> rowEnds, colEnds;
  // Edges come from px of each span's end, the same value the next cell uses as its start, so
  // adjacent cells meet with no gap or overlap.
  for (const Span& cs : cols) colEnds.push_back(px(cs.start + cs.size));
  for (const Span& rs : rows) {
    const int y1 = px(rs.start), y2 = px(rs.start + rs.size);
    rowEnds.push_back(y2);
    for (const Span& cs : cols) {
      const int x1 = px(cs.start), x2 = px(cs.start + cs.size);
      const QRect rect(x1, y1, x2 - x1, y2 - y1);
      const bool fixed = rs.index < m.fixedRows() || cs.index < m.fixedCols();
      // The current cell alone shows as focused, not highlighted.
      const bool inSel = !fixed && rs.index >= r1 && rs.index <= r2 && cs.index >= c1 && cs.index <= c2;
      const bool current = rs.index == grid_->get_Row() && cs.index == grid_->get_Col();
      // In a selection of several cells the current cell is highlighted with the rest.
      paintGridCell(p, rect, m, rs.index, cs.index, palette(), font(), inSel && !(single && current));
      if (current && !fixed && hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        p.drawRect(rect.adjusted(1, 1, -2, -2));
      }
    }
  }
  paintGridLines(p, colEnds, rowEnds, 0, 0, 1, palette().color(QPalette::Mid));
}

// Converts the point to twips and finds the span holding it in each direction; a point past the
// last row or column leaves -1 and gives false. Fixed cells count as hits.
bool GridView::cellAt(const QPoint& pos, std::int32_t& row, std::int32_t& col) const {
  row = col = -1;
  const auto ty = static_cast<std::int64_t>(twipsFromPixels(pos.y()));
  const auto tx = static_cast<std::int64_t>(twipsFromPixels(pos.x()));
  for (const Span& s : rowSpans())
    if (ty >= s.start && ty < s.start + s.size) row = s.index;
  for (const Span& s : colSpans())
    if (tx >= s.start && tx < s.start + s.size) col = s.index;
  return row >= 0 && col >= 0;
}

void GridView::mousePressEvent(QMouseEvent* e) {
  if (!grid_ || e->button() != Qt::LeftButton) return;
  // closeEditor disconnects the editor before hiding it, so text typed into it is not committed.
  closeEditor();
  setFocus(Qt::MouseFocusReason);
  // Clears what the previous press left, so no stale drag or click carries over.
  clickPending_ = selecting_ = false;
  dragRow_ = dragCol_ = -1;
  runHandler([&] {
    const GridModel& m = grid_->model();
    const QPoint pos = e->position().toPoint();
    const int fixedH = pixelsFromTwips(m.fixedHeight()), fixedW = pixelsFromTwips(m.fixedWidth());
    // An edge in the fixed rows resizes its column; one in the fixed columns its row. The resize
    // starts with the first move that changes the size: a press and release is none.
    auto grab = [&](std::int32_t row, std::int32_t col, int origin, std::int64_t size) {
      dragRow_ = row;
      dragCol_ = col;
      dragOrigin_ = origin;
      dragStartSize_ = static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX));
      dragState_ = DragState::Pending;
    };
    // Column edges in the fixed rows are tested before row edges in the fixed columns, so in the
    // corner a column edge wins. An edge is grabbed whether or not resizing is allowed;
    // beginUserResize decides on the first move.
    if (pos.y() < fixedH) {
      for (const Span& s : colSpans()) {
        if (std::abs(pos.x() - px(s.start + s.size)) <= kEdgeSlack) {
          grab(-1, s.index, pos.x(), s.size);
          return;
        }
      }
    }
    if (pos.x() < fixedW) {
      for (const Span& s : rowSpans()) {
        if (std::abs(pos.y() - px(s.start + s.size)) <= kEdgeSlack) {
          grab(s.index, -1, pos.y(), s.size);
          return;
        }
      }
    }
    std::int32_t row, col;
    if (!cellAt(pos, row, col)) return;
    // A press on any cell, fixed ones included, arms a Click for the release; only scrollable
    // cells change the selection.
    clickPending_ = true;
    if (row < m.fixedRows() || col < m.fixedCols()) return;
    // Shift keeps the current cell as the anchor and moves the other end to the pressed cell.
    if (e->modifiers() & Qt::ShiftModifier)
      grid_->setSelection(grid_->get_Row(), grid_->get_Col(), row, col);
    else
      grid_->setSelection(row, col, row, col);
    // Dragging on from here extends the selection.
    selecting_ = grid_ != nullptr;
  });
}

void GridView::mouseMoveEvent(QMouseEvent* e) {
  if (!grid_) return;
  const QPoint pos = e->position().toPoint();
  // While an edge is held, moves only drive the resize; after a refusal they are ignored until the
  // release.
  if (dragRow_ >= 0 || dragCol_ >= 0) {
    if (dragState_ == DragState::Refused) return;
    const int delta = (dragRow_ >= 0 ? pos.y() : pos.x()) - dragOrigin_;
    // New size is the start size plus the pointer's travel converted to twips, kept within 0 to
    // INT32_MAX; e.g. a start of 1440 with a travel of -2000 twips gives 0.
    const auto size = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{dragStartSize_} + static_cast<std::int64_t>(twipsFromPixels(delta)), 0, INT32_MAX));
    if (dragState_ == DragState::Pending) {
      // A move that leaves the size unchanged keeps the state Pending, so a press and release on
      // an edge never asks the grid.
      if (size == dragStartSize_) return;
      bool begun = false;
      // beginUserResize is asked once per press and its answer holds until release; grid_ is
      // tested afterwards because the view may have been detached meanwhile.
      runHandler([&] { begun = grid_->beginUserResize(dragRow_, dragCol_); });
      dragState_ = begun ? DragState::Resizing : DragState::Refused;
      if (!begun || !grid_) return;
    }
    // The model is written directly and sync refits the scroll bars and repaints, so the new size
    // shows during the drag.
    runHandler([&] {
      if (dragRow_ >= 0)
        grid_->model_.setRowHeight(dragRow_, size);
      else
        grid_->model_.setColWidth(dragCol_, size);
      sync();
    });
    return;
  }
  if (selecting_ && (e->buttons() & Qt::LeftButton)) {
    const GridModel& m = grid_->model();
    std::int32_t row, col;
    // Moving over fixed cells or off the cells keeps the last selection.
    if (cellAt(pos, row, col) && row >= m.fixedRows() && col >= m.fixedCols())
      runHandler([&] { grid_->setSelection(grid_->get_Row(), grid_->get_Col(), row, col); });
    return;
  }
  // Show where a resize can start.
  const GridModel& m = grid_->model();
  Qt::CursorShape shape = Qt::ArrowCursor;
  // With no drag under way, the cursor shows where a press would start a resize, only for the
  // directions AllowUserResizing allows; in the corner the row test runs last and its cursor wins.
  const bool cols = grid_->get_AllowUserResizing() & flexResizeColumns, rows = grid_->get_AllowUserResizing() & flexResizeRows;
  if (cols && pos.y() < pixelsFromTwips(m.fixedHeight()))
    for (const Span& s : colSpans())
      if (std::abs(pos.x() - px(s.start + s.size)) <= kEdgeSlack) shape = Qt::SplitHCursor;
  if (rows && pos.x() < pixelsFromTwips(m.fixedWidth()))
    for (const Span& s : rowSpans())
      if (std::abs(pos.y() - px(s.start + s.size)) <= kEdgeSlack) shape = Qt::SplitVCursor;
  viewport()->setCursor(shape);
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
  if (!grid_ || e->button() != Qt::LeftButton) return;
  selecting_ = false;
  if (dragRow_ >= 0 || dragCol_ >= 0) {
    const auto row = dragRow_, col = dragCol_;
    const bool resizing = dragState_ == DragState::Resizing;
    // The drag ends here in every state; endUserResize is called only if a resize actually began,
    // with the size now in the model.
    dragRow_ = dragCol_ = -1;
    if (resizing)
      runHandler([&] {
        const GridModel& m = grid_->model();
        grid_->endUserResize(row, col, row >= 0 ? m.rowHeight(row) : m.colWidth(col));
      });
    return;
  }
  std::int32_t row, col;
  // std::exchange clears the flag in every case; Click also needs the release to land on a cell,
  // not necessarily the pressed one.
  if (std::exchange(clickPending_, false) && cellAt(e->position().toPoint(), row, col))
    runHandler([&] { grid_->Click.raise(); });
}

void GridView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!grid_ || e->button() != Qt::LeftButton) return;
  std::int32_t row, col;
  if (!cellAt(e->position().toPoint(), row, col)) return;
  runHandler([&] {
    grid_->DblClick.raise();
    // Editing starts only when Editable is flexEDKbdMouse; grid_ is tested again after DblClick is
    // raised.
    if (grid_ && grid_->get_Editable() == flexEDKbdMouse) grid_->userStartEdit();
  });
}

void GridView::keyPressEvent(QKeyEvent* e) {
  if (!grid_) return;
  runHandler([&] {
    const GridModel& m = grid_->model();
    // Keys move from (RowSel, ColSel), the moving end of the selection, not from the current cell.
    std::int32_t row = grid_->get_RowSel(), col = grid_->get_ColSel();
    const std::int32_t lastRow = m.rows() - 1, lastCol = m.cols() - 1;
    switch (e->key()) {
      case Qt::Key_Up:
        // Up and Down skip hidden rows, stopping at row fixedRows or at the last row.
        while (row > m.fixedRows() && m.rowHidden(--row)) {}
        break;
      case Qt::Key_Down:
        while (row < lastRow && m.rowHidden(++row)) {}
        break;
      case Qt::Key_Left: col = std::max(m.fixedCols(), col - 1); break;
      case Qt::Key_Right: col = std::min(lastCol, col + 1); break;
      case Qt::Key_PageDown:
      case Qt::Key_PageUp: {
        // The page moves and the current row with it.
        sync();
        const bool down = e->key() == Qt::Key_PageDown;
        verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        const int page = verticalScrollBar()->pageStep();
        // Example: with 10 shown rows before the row and a page of 5, PageDown aims at shown row
        // 15, capped at the last row; PageUp stops at shown row 0.
        const auto n = std::max(0, m.shownRowsBefore(row) + (down ? page : -page));
        row = std::min(m.nthShownRow(n), lastRow);
        break;
      }
      case Qt::Key_Home:
        // Home goes to the first scrollable column, and with Ctrl also to the first shown row
        // after the fixed ones; End does the same towards the last row and column.
        if (e->modifiers() & Qt::ControlModifier) row = m.shownRowFrom(m.fixedRows());
        col = m.fixedCols();
        break;
      case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) row = lastRow;
        col = lastCol;
        break;
      case Qt::Key_F2: grid_->userStartEdit(); return;
      default:
        // A printable key on an editable grid starts an edit and puts the typed character in place
        // of the cell's text.
        if (!e->text().isEmpty() && e->text().at(0).isPrint() && grid_->get_Editable() != flexEDNone) {
          if (grid_->userStartEdit() && editor_) editor_->setText(e->text());
          return;
        }
        // Keys the grid does not use go to the base class.
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // The target must be a scrollable cell; e.g. a grid whose rows are all fixed has lastRow <
    // fixedRows and stops here.
    if (row < m.fixedRows() || col < m.fixedCols() || row > lastRow || col > lastCol) return;
    if (e->modifiers() & Qt::ShiftModifier)
      grid_->setSelection(grid_->get_Row(), grid_->get_Col(), row, col);
    else
      grid_->setSelection(row, col, row, col);
    // ShowCell brings the cell just moved to into view.
    grid_->ShowCell(row, col);
  });
}

void GridView::wheelEvent(QWheelEvent* e) {
  if (!grid_) return;
  // One wheel notch is 120 units of angle delta and moves three shown rows; e.g. 240 units move
  // the bar up by 6, while a delta under one notch moves nothing. setValue keeps the value within
  // range and scrolls the grid through scrollContentsBy.
  const int steps = e->angleDelta().y() / 120;
  if (steps) verticalScrollBar()->setValue(verticalScrollBar()->value() - 3 * steps);
  e->accept();
}

// A cell outside the current spans gets no editor; the call then only closes the previous one.
void GridView::openEditor(std::int32_t row, std::int32_t col) {
  closeEditor();
  for (const Span& rs : rowSpans()) {
    if (rs.index != row) continue;
    for (const Span& cs : colSpans()) {
      if (cs.index != col) continue;
      const int x1 = px(cs.start), y1 = px(rs.start);
      // The editor is a child of the viewport, laid exactly over the cell and filled with its
      // text.
      editor_ = new QLineEdit(viewport());
      editRow_ = row;
      editCol_ = col;
      editor_->setGeometry(x1, y1, px(cs.start + cs.size) - x1, px(rs.start + rs.size) - y1);
      editor_->setText(qs(grid_->model().text(row, col)));
      QObject::connect(editor_, &QLineEdit::editingFinished, this, guarded([this] { commitEditor(); }));
      editor_->show();
      editor_->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void GridView::commitEditor() {
  if (!editor_ || !grid_) return;
  const auto text = ss(editor_->text());
  const auto row = editRow_, col = editCol_;
  // Closing and disconnecting comes before the text is stored and focus comes back, so that focus
  // change cannot emit editingFinished into a second commit.
  closeEditor();
  grid_->put_TextMatrix(row, col, text);
  setFocus(Qt::OtherFocusReason);
}

void GridView::closeEditor() {
  if (!editor_) return;
  // editor_ is cleared first so code re-entered from hide sees no editor; deleteLater is used
  // because this can run inside the editor's own editingFinished signal.
  QLineEdit* e = editor_;
  editor_ = nullptr;
  QObject::disconnect(e, nullptr, this, nullptr);
  e->hide();
  e->deleteLater();
}

}  // namespace ui
