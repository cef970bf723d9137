/*
 * Serves a grid control whose cells, sizes and fixed rows and columns live in model_, while a
 * GridView widget draws them and is brought up to date by sync(). Each structural setter changes
 * the model and then calls settle(), which keeps the current cell and selection inside the grid,
 * and settle() ends in changed(), which freezes the scroll position and syncs the view only while
 * redraw_ is on. Selection changes pass through setSelection and raise SelChange, and scrolling
 * passes through scrollTo and raises AfterScroll. User resizing and editing raise events whose
 * handlers may cancel them, and dispatchTable maps the late-bound names onto these members.
 */
#include <algorithm>

#include <QFontMetrics>
#include <QScrollBar>

#include "grid_view.h"
#include "internal.h"
#include "ui/vsflexgrid.h"

namespace ui {

namespace {
// Pixel size of a new grid, applied once in the constructor and after that left to the container
// or the caller.
constexpr int kDesignWidthPx = 320, kDesignHeightPx = 160;
}

VSFlexGrid::VSFlexGrid(QWidget* container) : ControlBase(new GridView(container, this), ControlKind::VSFlexGrid) {
  widget()->resize(kDesignWidthPx, kDesignHeightPx);
  // Rows fit the font: a line and a little room.
  const QFontMetrics fm(widget()->font());
  // The default row height is whichever is larger, the model's default or the font's line height
  // plus 4 pixels in twips; a 16-pixel font, for example, gives twipsFromPixels(20).
  model_.setDefaultRowHeight(std::max<std::int32_t>(GridModel::kDefaultRowHeight,
                                                    static_cast<std::int32_t>(twipsFromPixels(fm.height() + 4))));
  // Synced here because the row height was set after the view was made, so the view's ranges must
  // follow it.
  gridView()->sync();
}

VSFlexGrid::~VSFlexGrid() {
  // gridView() can be null, so the view is detached only when it is present.
  if (GridView* v = gridView()) v->detach();
}

GridView* VSFlexGrid::gridView() const { return static_cast<GridView*>(widget()); }
QAbstractScrollArea* VSFlexGrid::view() const { return gridView(); }

// Zero without a view, so the scroll limits treat the grid as having no client room.
std::int32_t VSFlexGrid::clientWidth() const { return gridView() ? gridView()->clientWidthTwips() : 0; }
std::int32_t VSFlexGrid::clientHeight() const { return gridView() ? gridView()->clientHeightTwips() : 0; }

void VSFlexGrid::changed() {
  // The position as limited now is the position: a later change of shape or size must not
  // bring back an old one the user never scrolled to. (At the start there is nothing to limit,
  // and filling a grid row by row stays cheap.)
  if (topRow_ > model_.fixedRows()) topRow_ = get_TopRow();
  if (leftCol_ > model_.fixedCols()) leftCol_ = get_LeftCol();
  // With redraw_ off the model changes pile up unseen until put_Redraw(true) or Refresh syncs the
  // view.
  if (!redraw_) return;
  if (GridView* v = gridView()) v->sync();
}

// With rows 1, fixed rows 1 and row_ 3, lastRow is 0, so row_ and rowSel_ become 0 and are parked;
// a later put_Rows(5) then moves them to row 1, the first scrollable row. In a grid with no rows
// lastRow is -1, and the current row becomes -1.
void VSFlexGrid::settle() {
  const auto lastRow = model_.rows() - 1, lastCol = model_.cols() - 1;
  if (model_.rows() <= model_.fixedRows()) {
    // No row to be current but a fixed one: wait there for the first scrollable row.
    if (row_ > lastRow || rowSel_ > lastRow) {
      row_ = rowSel_ = lastRow;
      rowParked_ = true;
    }
  } else if (rowParked_) {
    row_ = rowSel_ = model_.fixedRows();
    rowParked_ = false;
  }
  // The clamps come after the parking step, so they only ever lower a position that is past the
  // end.
  row_ = std::min(row_, lastRow);
  rowSel_ = std::min(rowSel_, lastRow);
  col_ = std::min(col_, lastCol);
  colSel_ = std::min(colSel_, lastCol);
  changed();
}

// Every structural setter ends in settle(), so the current cell and selection never point past the
// new shape.
void VSFlexGrid::put_Rows(std::int32_t n) {
  model_.setRows(n);
  settle();
}
void VSFlexGrid::put_Cols(std::int32_t n) {
  model_.setCols(n);
  settle();
}
void VSFlexGrid::put_FixedRows(std::int32_t n) {
  model_.setFixedRows(n);
  settle();
}
void VSFlexGrid::put_FixedCols(std::int32_t n) {
  model_.setFixedCols(n);
  settle();
}
void VSFlexGrid::AddItem(std::string_view item, std::int32_t index) {
  model_.addItem(item, index);
  settle();
}

// Only repaints: unlike the structural setters it neither settles nor syncs the view.
void VSFlexGrid::put_TextMatrix(std::int32_t row, std::int32_t col, std::string_view text) {
  model_.setText(row, col, std::string(text));
  if (redraw_ && gridView()) gridView()->viewport()->update();
}
std::string VSFlexGrid::get_Text() const { return model_.text(row_, col_); }
void VSFlexGrid::put_Text(std::string_view text) { put_TextMatrix(row_, col_, text); }

// The second corner is ignored when reading, so only the cell at row1, col1 is read.
com::Variant VSFlexGrid::get_Cell(GridCellProperty what, std::int32_t row1, std::int32_t col1, std::int32_t,
                                  std::int32_t) const {
  return model_.cell(what, row1, col1);
}
void VSFlexGrid::put_Cell(GridCellProperty what, std::int32_t row1, std::int32_t col1, std::int32_t row2,
                          std::int32_t col2, const com::Variant& value) {
  model_.setCell(what, row1, col1, row2, col2, value);
  if (redraw_ && gridView()) gridView()->viewport()->update();
}

void VSFlexGrid::Clear(int where, int what) {
  // Only a clear of the selection passes the current selection's corners on to the model.
  if (where == flexClearSelection)
    model_.clear(where, what, row_, col_, rowSel_, colSel_);
  else
    model_.clear(where, what);
  changed();
}

void VSFlexGrid::put_RowHeight(std::int32_t row, std::int32_t twips) {
  model_.setRowHeight(row, twips);
  changed();
}
void VSFlexGrid::put_ColWidth(std::int32_t col, std::int32_t twips) {
  model_.setColWidth(col, twips);
  changed();
}
void VSFlexGrid::put_RowHidden(std::int32_t row, bool hidden) {
  model_.setRowHidden(row, hidden);
  changed();
}
void VSFlexGrid::put_ColAlignment(std::int32_t col, int alignment) {
  model_.setColAlignment(col, alignment);
  changed();
}
int VSFlexGrid::get_FixedAlignment(std::int32_t col) const {
  const int a = model_.fixedAlignment(col);
  // A negative fixed alignment means none was set, so the column's own alignment is read instead.
  return a < 0 ? model_.colAlignment(col) : a;
}
void VSFlexGrid::put_FixedAlignment(std::int32_t col, int alignment) {
  model_.setFixedAlignment(col, alignment);
  changed();
}

void VSFlexGrid::AutoSize(std::int32_t col1, std::int32_t col2, bool equal, std::int32_t extraSpace) {
  // A negative col2 sizes only col1, and reversed bounds are swapped after both have been checked.
  if (col2 < 0) col2 = col1;
  model_.checkCol(col1);
  model_.checkCol(col2);
  if (col1 > col2) std::swap(col1, col2);
  QFont plain = widget() ? widget()->font() : QFont();
  QFont bold = plain;
  bold.setBold(true);
  const QFontMetrics fmPlain(plain), fmBold(bold);
  std::vector<std::int32_t> widths;
  for (auto c = col1; c <= col2; ++c) {
    int px = 0;
    for (std::int32_t r = 0; r < model_.rows(); ++r) {
      // Hidden rows and empty cells add nothing. Carriage returns are removed so that CRLF text
      // splits into lines the way LF text does, and bold cells are measured in the bold font.
      if (model_.rowHidden(r)) continue;
      const std::string& text = model_.text(r, c);
      if (text.empty()) continue;
      const QFontMetrics& fm = model_.bold(r, c) ? fmBold : fmPlain;
      for (const QString& line : qs(text).remove(QChar('\r')).split(QChar('\n'))) px = std::max(px, fm.horizontalAdvance(line));
    }
    // Computed in 64 bits so that a large extraSpace is capped at INT32_MAX instead of
    // overflowing; a widest line of 52 pixels gives twipsFromPixels(60) plus extraSpace.
    const auto width = static_cast<std::int64_t>(twipsFromPixels(px + 8)) + std::max(0, extraSpace);
    widths.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(width, INT32_MAX)));
  }
  const auto widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  // With equal set, every column in the range gets the widest measured width.
  for (auto c = col1; c <= col2; ++c) model_.setColWidth(c, equal ? widest : widths[static_cast<std::size_t>(c - col1)]);
  changed();
}

void VSFlexGrid::setSelection(std::int32_t row, std::int32_t col, std::int32_t rowSel, std::int32_t colSel) {
  // All four indexes are checked before anything changes, so a bad one leaves the selection as it
  // was.
  model_.checkRow(row);
  model_.checkRow(rowSel);
  model_.checkCol(col);
  model_.checkCol(colSel);
  // Any explicit choice of cell ends parking, even a choice of the cell that is already current.
  rowParked_ = false;
  // SelChange is raised only when the selection actually moves.
  if (row == row_ && col == col_ && rowSel == rowSel_ && colSel == colSel_) return;
  row_ = row;
  col_ = col;
  rowSel_ = rowSel;
  colSel_ = colSel;
  if (redraw_ && gridView()) gridView()->viewport()->update();
  SelChange.raise();
}

// Setting Row or Col collapses the selection on that axis, while RowSel and ColSel extend it from
// the current cell.
void VSFlexGrid::put_Row(std::int32_t row) { setSelection(row, col_, row, col_); }
void VSFlexGrid::put_Col(std::int32_t col) { setSelection(row_, col, row_, col); }
void VSFlexGrid::put_RowSel(std::int32_t row) { setSelection(row_, col_, row, colSel_); }
void VSFlexGrid::put_ColSel(std::int32_t col) { setSelection(row_, col_, rowSel_, col); }
void VSFlexGrid::Select(std::int32_t row, std::int32_t col, std::int32_t rowSel, std::int32_t colSel) {
  // A negative rowSel or colSel selects the single cell row, col.
  setSelection(row, col, rowSel < 0 ? row : rowSel, colSel < 0 ? col : colSel);
}

std::int32_t VSFlexGrid::get_TopRow() const {
  // Within the rows even when all are fixed (0 for a grid without rows).
  const auto top = std::min(model_.shownRowFrom(topRow_), model_.maxTopRow(clientHeight()));
  return std::max(0, std::min(top, model_.rows() - 1));
}
std::int32_t VSFlexGrid::get_BottomRow() const { return model_.bottomRow(get_TopRow(), clientHeight()); }
std::int32_t VSFlexGrid::get_LeftCol() const {
  // The left column is kept between the fixed columns and the furthest column that can scroll into
  // view, then limited to the last column, though never to one below the fixed columns.
  const auto left = std::clamp(leftCol_, model_.fixedCols(), model_.maxLeftCol(clientWidth()));
  return std::min(left, std::max(model_.fixedCols(), model_.cols() - 1));
}
std::int32_t VSFlexGrid::get_RightCol() const { return model_.rightCol(get_LeftCol(), clientWidth()); }

// Sets the request and writes back its limited form, so topRow_ and leftCol_ hold exactly what
// TopRow and LeftCol read.
void VSFlexGrid::scrollTo(std::int32_t top, std::int32_t left) {
  const auto oldTop = get_TopRow(), oldLeft = get_LeftCol();
  topRow_ = top;
  leftCol_ = left;
  const auto newTop = get_TopRow(), newLeft = get_LeftCol();
  topRow_ = newTop;
  leftCol_ = newLeft;
  if (GridView* v = gridView(); v && redraw_) v->sync();
  // Raised even while redraw_ is off, but only when the shown position changed, and it carries
  // both the old and the new position.
  if (newTop != oldTop || newLeft != oldLeft) AfterScroll.raise(oldTop, oldLeft, newTop, newLeft);
}

void VSFlexGrid::put_TopRow(std::int32_t row) {
  // What TopRow reads can always be set, also in a grid without rows.
  if (row != get_TopRow()) model_.checkRow(row);
  scrollTo(row, get_LeftCol());
}
void VSFlexGrid::put_LeftCol(std::int32_t col) {
  model_.checkCol(col);
  scrollTo(get_TopRow(), col);
}

void VSFlexGrid::ShowCell(std::int32_t row, std::int32_t col) {
  model_.checkRow(row);
  model_.checkCol(col);
  auto top = get_TopRow(), left = get_LeftCol();
  // Fixed and hidden rows bring no vertical scroll, and fixed columns bring no horizontal one.
  if (row >= model_.fixedRows() && !model_.rowHidden(row)) {
    if (row < top) {
      top = row;
    } else {
      // The lowest top row that still shows the whole row.
      const std::int64_t room = std::int64_t{clientHeight()} - model_.fixedHeight();
      std::int64_t used = 0;
      auto t = row;
      // Walks up from the target row and adds up the heights of shown rows while they fit below
      // the fixed rows, always counting the target row itself. With room 1000 and rows 400 high,
      // the target and the row above use 800, the next would reach 1200, so t is the row above.
      for (auto r = row; r >= model_.fixedRows(); --r) {
        const auto h = model_.shownHeight(r);
        if (h == 0) continue;
        if (used + h > room && r != row) break;
        used += h;
        t = r;
      }
      // Taking the maximum means a row that is already fully shown never scrolls the grid back.
      top = std::max(top, t);
    }
  }
  if (col >= model_.fixedCols()) {
    if (col < left) {
      left = col;
    } else {
      const std::int64_t room = std::int64_t{clientWidth()} - model_.fixedWidth();
      std::int64_t used = 0;
      auto l = col;
      // The same search for columns, except that zero widths are counted instead of skipped.
      for (auto c = col; c >= model_.fixedCols(); --c) {
        if (used + model_.colWidth(c) > room && c != col) break;
        used += model_.colWidth(c);
        l = c;
      }
      left = std::max(left, l);
    }
  }
  scrollTo(top, left);
}

void VSFlexGrid::put_Redraw(bool on) {
  // Turning drawing back on catches up on every change made meanwhile, through changed().
  redraw_ = on;
  changed();
}
void VSFlexGrid::Refresh() {
  if (GridView* v = gridView()) {
    // Syncs even while redraw_ is off, so Refresh always brings the view up to date.
    v->sync();
    v->viewport()->update();
  }
}
void VSFlexGrid::put_Editable(int mode) {
  if (mode < flexEDNone || mode > flexEDKbdMouse) com::Raise(errInvalidPropertyValue, "Invalid property value: Editable " + std::to_string(mode));
  editable_ = mode;
}
void VSFlexGrid::put_AllowUserResizing(int mode) {
  if (mode < flexResizeNone || mode > flexResizeBoth)
    com::Raise(errInvalidPropertyValue, "Invalid property value: AllowUserResizing " + std::to_string(mode));
  allowResizing_ = mode;
}

bool VSFlexGrid::beginUserResize(std::int32_t row, std::int32_t col) {
  // allowResizing_ is used as bit flags: a row index of 0 or more asks for the rows bit, and -1
  // asks for the columns bit.
  if (!(allowResizing_ & (row >= 0 ? flexResizeRows : flexResizeColumns))) return false;
  bool cancel = false;
  BeforeUserResize.raise(row, col, cancel);
  return !cancel;
}

// A row index of 0 or more resizes that row, and otherwise the column col is resized.
void VSFlexGrid::endUserResize(std::int32_t row, std::int32_t col, std::int32_t twips) {
  if (row >= 0)
    model_.setRowHeight(row, twips);
  else
    model_.setColWidth(col, twips);
  changed();
  AfterUserResize.raise(row, col);
}

bool VSFlexGrid::userResizeRow(std::int32_t row, std::int32_t twips) {
  // The index and the size are checked before any event, so a bad request raises an error without
  // BeforeUserResize.
  model_.checkRow(row);
  if (twips < 0) com::Raise(errInvalidPropertyValue, "Invalid property value: RowHeight cannot be negative");
  if (!beginUserResize(row, -1)) return false;
  endUserResize(row, -1, twips);
  return true;
}

bool VSFlexGrid::userResizeColumn(std::int32_t col, std::int32_t twips) {
  model_.checkCol(col);
  if (twips < 0) com::Raise(errInvalidPropertyValue, "Invalid property value: ColWidth cannot be negative");
  if (!beginUserResize(-1, col)) return false;
  endUserResize(-1, col, twips);
  return true;
}

bool VSFlexGrid::userStartEdit() {
  // Fixed cells are never edited, and neither is any cell while Editable is none.
  if (editable_ == flexEDNone || row_ < model_.fixedRows() || col_ < model_.fixedCols()) return false;
  // Copied, because the event handlers may move the current cell and the editor must open on the
  // cell the events named.
  const auto row = row_, col = col_;
  bool cancel = false;
  BeforeEdit.raise(row, col, cancel);
  if (cancel) return false;
  StartEdit.raise(row, col, cancel);
  if (cancel) return false;
  // Scrolls the whole cell into view before the editor opens over it.
  ShowCell(row, col);
  if (GridView* v = gridView()) v->openEditor(row, col);
  return true;
}

const com::DispatchTable<VSFlexGrid>& VSFlexGrid::dispatchTable() {
  using G = VSFlexGrid;
  using com::argAt;
  using com::Args;
  using com::Variant;
  // Built once and shared by every grid. A property put passes its indexes first and the value
  // last.
  return com::DispatchTable<G>::once([](auto& t) {
    // The members a value argument is passed to after its indexes.
    auto idx = [](Args& a, std::size_t i) { return argAt(a, i).toLong(); };
    // An argument that is absent or missing gives the fallback, so optional trailing arguments can
    // be left out.
    auto opt = [](Args& a, std::size_t i, std::int32_t fallback) {
      return i < a.size() && !a[i].isMissing() ? a[i].toLong() : fallback;
    };
    auto value = [](Args& a) -> Variant& { return argAt(a, a.size() - 1); };
    t.get("Rows", &G::get_Rows).put("Rows", &G::put_Rows);
    t.get("Cols", &G::get_Cols).put("Cols", &G::put_Cols);
    t.get("FixedRows", &G::get_FixedRows).put("FixedRows", &G::put_FixedRows);
    t.get("FixedCols", &G::get_FixedCols).put("FixedCols", &G::put_FixedCols);
    t.get("TextMatrix", &G::get_TextMatrix);
    t.put("TextMatrix", [idx, value](G& g, Args& a) {
      g.put_TextMatrix(idx(a, 0), idx(a, 1), value(a).toString());
      return Variant();
    });
    t.get("Text", &G::get_Text);
    t.put("Text", [value](G& g, Args& a) {
      g.put_Text(value(a).toString());
      return Variant();
    });
    t.get("Cell", [idx](G& g, Args& a) {
      return g.get_Cell(static_cast<GridCellProperty>(idx(a, 0)), idx(a, 1), idx(a, 2));
    });
    t.put("Cell", [idx, opt, value](G& g, Args& a) {
      // Cell(what, row1, col1[, row2[, col2]]) = value
      Args head(a.begin(), a.end() - 1);
      g.put_Cell(static_cast<GridCellProperty>(idx(head, 0)), idx(head, 1), idx(head, 2), opt(head, 3, -1),
                 opt(head, 4, -1), value(a));
      return Variant();
    });
    t.get("RowHeight", &G::get_RowHeight);
    t.put("RowHeight", [idx, value](G& g, Args& a) {
      g.put_RowHeight(idx(a, 0), value(a).toLong());
      return Variant();
    });
    t.get("ColWidth", &G::get_ColWidth);
    t.put("ColWidth", [idx, value](G& g, Args& a) {
      g.put_ColWidth(idx(a, 0), value(a).toLong());
      return Variant();
    });
    t.get("RowHidden", &G::get_RowHidden);
    t.put("RowHidden", [idx, value](G& g, Args& a) {
      g.put_RowHidden(idx(a, 0), value(a).toBool());
      return Variant();
    });
    t.get("RowData", &G::get_RowData);
    t.put("RowData", [idx, value](G& g, Args& a) {
      g.put_RowData(idx(a, 0), value(a));
      return Variant();
    });
    t.get("ColAlignment", [idx](G& g, Args& a) { return Variant(static_cast<std::int32_t>(g.get_ColAlignment(idx(a, 0)))); });
    t.put("ColAlignment", [idx, value](G& g, Args& a) {
      g.put_ColAlignment(idx(a, 0), value(a).toLong());
      return Variant();
    });
    t.get("FixedAlignment", [idx](G& g, Args& a) { return Variant(static_cast<std::int32_t>(g.get_FixedAlignment(idx(a, 0)))); });
    t.put("FixedAlignment", [idx, value](G& g, Args& a) {
      g.put_FixedAlignment(idx(a, 0), value(a).toLong());
      return Variant();
    });
    t.get("Row", &G::get_Row).put("Row", &G::put_Row);
    t.get("Col", &G::get_Col).put("Col", &G::put_Col);
    t.get("RowSel", &G::get_RowSel).put("RowSel", &G::put_RowSel);
    t.get("ColSel", &G::get_ColSel).put("ColSel", &G::put_ColSel);
    t.get("TopRow", &G::get_TopRow).put("TopRow", &G::put_TopRow);
    t.get("BottomRow", &G::get_BottomRow);
    t.get("LeftCol", &G::get_LeftCol).put("LeftCol", &G::put_LeftCol);
    t.get("RightCol", &G::get_RightCol);
    t.get("Redraw", &G::get_Redraw).put("Redraw", &G::put_Redraw);
    t.get("Editable", [](G& g, Args&) { return Variant(static_cast<std::int32_t>(g.get_Editable())); });
    t.put("Editable", [value](G& g, Args& a) {
      g.put_Editable(value(a).toLong());
      return Variant();
    });
    t.get("AllowUserResizing", [](G& g, Args&) { return Variant(static_cast<std::int32_t>(g.get_AllowUserResizing())); });
    t.put("AllowUserResizing", [value](G& g, Args& a) {
      g.put_AllowUserResizing(value(a).toLong());
      return Variant();
    });
    t.method("Select", [idx, opt](G& g, Args& a) {
      g.Select(idx(a, 0), idx(a, 1), opt(a, 2, -1), opt(a, 3, -1));
      return Variant();
    });
    t.method("ShowCell", [idx](G& g, Args& a) {
      g.ShowCell(idx(a, 0), idx(a, 1));
      return Variant();
    });
    t.method("AddItem", [opt](G& g, Args& a) {
      g.AddItem(argAt(a, 0).toString(), opt(a, 1, -1));
      return Variant();
    });
    t.method("Clear", [opt](G& g, Args& a) {
      g.Clear(opt(a, 0, flexClearEverywhere), opt(a, 1, flexClearEverything));
      return Variant();
    });
    t.method("AutoSize", [idx, opt](G& g, Args& a) {
      // Equal widths stay off unless the third argument is present and true.
      const bool equal = a.size() > 2 && !a[2].isMissing() && a[2].toBool();
      g.AutoSize(idx(a, 0), opt(a, 1, -1), equal, opt(a, 3, 0));
      return Variant();
    });
    t.method("PrintGrid", [opt](G& g, Args& a) {
      const std::string doc = !a.empty() && !a[0].isMissing() ? a[0].toString() : std::string();
      const bool dialog = a.size() > 1 && !a[1].isMissing() && a[1].toBool();
      g.PrintGrid(doc, dialog, opt(a, 2, 0), opt(a, 3, 1440), opt(a, 4, 1440));
      return Variant();
    });
    t.method("Refresh", [](G& g, Args&) {
      g.Refresh();
      return Variant();
    });
    // What the grid shares with every control (members of the control base).
    auto num = [&t, value](const char* name, double (ControlBase::*get)() const, void (ControlBase::*put)(double)) {
      t.get(name, [get](G& g, Args&) { return Variant((g.*get)()); });
      t.put(name, [put, value](G& g, Args& a) {
        (g.*put)(value(a).toDouble());
        return Variant();
      });
    };
    num("Left", &ControlBase::get_Left, &ControlBase::put_Left);
    num("Top", &ControlBase::get_Top, &ControlBase::put_Top);
    num("Width", &ControlBase::get_Width, &ControlBase::put_Width);
    num("Height", &ControlBase::get_Height, &ControlBase::put_Height);
    t.get("Visible", [](G& g, Args&) { return Variant(g.get_Visible()); });
    t.put("Visible", [value](G& g, Args& a) {
      g.put_Visible(value(a).toBool());
      return Variant();
    });
    t.get("Enabled", [](G& g, Args&) { return Variant(g.get_Enabled()); });
    t.put("Enabled", [value](G& g, Args& a) {
      g.put_Enabled(value(a).toBool());
      return Variant();
    });
    t.get("Tag", [](G& g, Args&) { return Variant(g.get_Tag()); });
    t.put("Tag", [value](G& g, Args& a) {
      g.put_Tag(value(a).toString());
      return Variant();
    });
    t.get("HelpContextID", [](G& g, Args&) { return Variant(g.get_HelpContextID()); });
    t.put("HelpContextID", [value](G& g, Args& a) {
      g.put_HelpContextID(value(a).toLong());
      return Variant();
    });
    t.get("WhatsThisHelpID", [](G& g, Args&) { return Variant(g.get_WhatsThisHelpID()); });
    t.put("WhatsThisHelpID", [value](G& g, Args& a) {
      g.put_WhatsThisHelpID(value(a).toLong());
      return Variant();
    });
    t.get("ToolTipText", [](G& g, Args&) { return Variant(g.get_ToolTipText()); });
    t.put("ToolTipText", [value](G& g, Args& a) {
      g.put_ToolTipText(value(a).toString());
      return Variant();
    });
  });
}

}  // namespace ui
