/*
 * Keeps a grid's cells in a vector of rows, each holding one cell per column, beside a vector of
 * per-column settings, and answers the layout questions a view needs when it scrolls and paints.
 * Every index and value is checked first and a bad one raises a COM error, so a failed call leaves
 * the model as it was. Resizing and inserting are capped at kMaxCells, and each row's cell vector
 * is kept as long as the column count. Each change calls touch, which bumps version_; changes to
 * sizes, counts or hidden rows also bump layoutVersion_. Height and width sums run in 64 bits and
 * are clamped to INT32_MAX.
 */
#include "ui/grid.h"

#include <algorithm>
#include <utility>

#include "com/error.h"
#include "ui/controls.h"

namespace ui {

namespace {
// More cells than this is VB's "Out of memory", not a crash.
constexpr std::int64_t kMaxCells = 50'000'000;

void checkCount(std::int32_t n, const char* what) {
  if (n < 0) com::Raise(errInvalidPropertyValue, std::string("Invalid property value: ") + what + " cannot be negative");
}
void checkSize(std::int32_t twips, const char* what) {
  if (twips < 0) com::Raise(errInvalidPropertyValue, std::string("Invalid property value: ") + what + " cannot be negative");
}
void checkAlignment(int a) {
  if (a < 0 || a > flexAlignGeneral) com::Raise(errInvalidPropertyValue, "Invalid property value: alignment " + std::to_string(a));
}
}  // namespace

// Columns are set before rows so the 50 new rows are made with 10 cells each. The fixed counts are
// stored directly because setRows and setCols only ever lower them.
GridModel::GridModel() {
  setCols(10);
  setRows(50);
  fixedRows_ = 1;
  fixedCols_ = 1;
}

// Pass layout=true only when row heights, column widths, counts or visibility change. Text and
// colour edits pass false, so only version_ moves.
void GridModel::touch(bool layout) {
  ++version_;
  if (layout) ++layoutVersion_;
}

void GridModel::checkRow(std::int32_t row) const {
  if (row < 0 || row >= rows())
    com::Raise(errInvalidArrayIndex, "Invalid row index " + std::to_string(row) + " (the grid has " + std::to_string(rows()) + " rows)");
}
void GridModel::checkCol(std::int32_t col) const {
  if (col < 0 || col >= cols())
    com::Raise(errInvalidArrayIndex, "Invalid column index " + std::to_string(col) + " (the grid has " + std::to_string(cols()) + " columns)");
}

// Both overloads check row and column before indexing, so an index past the end raises
// errInvalidArrayIndex rather than reading outside a vector.
GridModel::Cell& GridModel::at(std::int32_t row, std::int32_t col) {
  checkRow(row);
  checkCol(col);
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}
const GridModel::Cell& GridModel::at(std::int32_t row, std::int32_t col) const {
  checkRow(row);
  checkCol(col);
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

void GridModel::setRows(std::int32_t n) {
  checkCount(n, "Rows");
  // With no columns, each row still counts as one cell, so a huge row count is refused even before
  // any column exists.
  if (static_cast<std::int64_t>(n) * std::max(cols_n_, 1) > kMaxCells) com::Raise(com::vbErrOutOfMemory, "Out of memory");
  const auto old = rows_.size();
  rows_.resize(static_cast<std::size_t>(n));
  // Only the newly added rows need cells. Existing rows already match cols_n_, and rows removed by
  // shrinking take their cells with them.
  for (auto i = old; i < rows_.size(); ++i) rows_[i].cells.resize(static_cast<std::size_t>(cols_n_));
  // Shrinking below FixedRows pulls it down. For example, setRows(0) leaves FixedRows at 0.
  fixedRows_ = std::min(fixedRows_, n);
  touch(true);
}

void GridModel::setCols(std::int32_t n) {
  checkCount(n, "Cols");
  if (static_cast<std::int64_t>(n) * std::max<std::int64_t>(rows(), 1) > kMaxCells) com::Raise(com::vbErrOutOfMemory, "Out of memory");
  cols_n_ = n;
  cols_.resize(static_cast<std::size_t>(n));
  // Every row is resized, so cells beyond the new count are lost, and new cells start with the
  // Cell defaults.
  for (auto& r : rows_) r.cells.resize(static_cast<std::size_t>(n));
  fixedCols_ = std::min(fixedCols_, n);
  touch(true);
}

void GridModel::setFixedRows(std::int32_t n) {
  checkCount(n, "FixedRows");
  if (n > rows()) com::Raise(errInvalidPropertyValue, "Invalid property value: FixedRows " + std::to_string(n) + " exceeds Rows");
  fixedRows_ = n;
  touch(true);
}

void GridModel::setFixedCols(std::int32_t n) {
  checkCount(n, "FixedCols");
  if (n > cols()) com::Raise(errInvalidPropertyValue, "Invalid property value: FixedCols " + std::to_string(n) + " exceeds Cols");
  fixedCols_ = n;
  touch(true);
}

// An index of -1 appends. An index equal to rows() also lands at the end through insert.
void GridModel::addItem(std::string_view item, std::int32_t index) {
  if (index < -1 || index > rows()) com::Raise(errInvalidArrayIndex, "Invalid row index " + std::to_string(index));
  // rows() + 1 is counted before the row exists, so the cap holds for the grid as it will be.
  if (static_cast<std::int64_t>(rows() + 1) * std::max(cols_n_, 1) > kMaxCells) com::Raise(com::vbErrOutOfMemory, "Out of memory");
  Row row;
  row.cells.resize(static_cast<std::size_t>(cols_n_));
  std::size_t col = 0, start = 0;
  // Tab-separated fields fill the cells from column 0. With 2 columns, "a\tb\tc" gives "a" and
  // "b", and "c" is dropped; "a" alone leaves column 1 empty. With no columns the loop never runs
  // and the row is blank.
  while (col < row.cells.size()) {
    std::size_t tab = item.find('\t', start);
    row.cells[col++].text = std::string(item.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (index == -1)
    rows_.push_back(std::move(row));
  else
    rows_.insert(rows_.begin() + index, std::move(row));
  touch(true);
}

const std::string& GridModel::text(std::int32_t row, std::int32_t col) const { return at(row, col).text; }

void GridModel::setText(std::int32_t row, std::int32_t col, std::string text) {
  at(row, col).text = std::move(text);
  touch(false);
}

std::int32_t GridModel::foreColor(std::int32_t row, std::int32_t col) const { return at(row, col).fore; }
std::int32_t GridModel::backColor(std::int32_t row, std::int32_t col) const { return at(row, col).back; }
bool GridModel::bold(std::int32_t row, std::int32_t col) const { return at(row, col).bold != 0; }

// The cell's own alignment wins. A negative value means unset, as clear() stores -1. Fixed rows
// then use the column's fixedAlign if that is set, and every other row uses the column's align.
int GridModel::alignment(std::int32_t row, std::int32_t col) const {
  const Cell& c = at(row, col);
  if (c.align >= 0) return c.align;
  const Col& column = cols_[static_cast<std::size_t>(col)];
  if (row < fixedRows_ && column.fixedAlign >= 0) return column.fixedAlign;
  return column.align;
}

com::Variant GridModel::cellData(std::int32_t row, std::int32_t col) const {
  const Cell& c = at(row, col);
  return c.data ? *c.data : com::Variant();
}

void GridModel::setCell(GridCellProperty what, std::int32_t row1, std::int32_t col1, std::int32_t row2,
                        std::int32_t col2, const com::Variant& value) {
  // A negative second corner means a single cell, so setCell(p, 2, 3) touches only (2, 3).
  if (row2 < 0) row2 = row1;
  if (col2 < 0) col2 = col1;
  checkRow(row1);
  checkRow(row2);
  checkCol(col1);
  checkCol(col2);
  // Corners may be given in any order. After the swap the loops always run from the lower index to
  // the higher one.
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  // Convert once, before any cell changes: a bad value changes nothing.
  std::string text;
  std::int32_t number = 0;
  bool flag = false;
  switch (what) {
    case flexcpText: text = value.toString(); break;
    case flexcpAlignment:
      number = value.toLong();
      checkAlignment(number);
      break;
    case flexcpBackColor:
    case flexcpForeColor: number = value.toLong(); break;
    case flexcpFontBold: flag = value.toBool(); break;
    case flexcpData: break;
    default: com::Raise(errInvalidPropertyValue, "Invalid property value: cell property " + std::to_string(what));
  }
  for (auto r = row1; r <= row2; ++r) {
    for (auto c = col1; c <= col2; ++c) {
      Cell& cell = rows_[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)];
      switch (what) {
        case flexcpText: cell.text = text; break;
        case flexcpAlignment: cell.align = static_cast<std::int8_t>(number); break;
        case flexcpBackColor: cell.back = number; break;
        case flexcpForeColor: cell.fore = number; break;
        case flexcpFontBold: cell.bold = flag ? 1 : 0; break;
        // Each cell gets its own heap copy of the value, so later changes to one cell's data do
        // not reach the others.
        case flexcpData: cell.data = std::make_unique<com::Variant>(value); break;
      }
    }
  }
  touch(false);
}

com::Variant GridModel::cell(GridCellProperty what, std::int32_t row, std::int32_t col) const {
  const Cell& c = at(row, col);
  switch (what) {
    case flexcpText: return com::Variant(c.text);
    case flexcpAlignment: return com::Variant(static_cast<std::int32_t>(alignment(row, col)));
    // A cell with no colour of its own reports the window default, so callers always get a usable
    // colour.
    case flexcpBackColor: return com::Variant(c.back == kGridNoColor ? static_cast<std::int32_t>(vbWindowBackground) : c.back);
    case flexcpForeColor: return com::Variant(c.fore == kGridNoColor ? static_cast<std::int32_t>(vbWindowText) : c.fore);
    case flexcpFontBold: return com::Variant(c.bold != 0);
    case flexcpData: return c.data ? *c.data : com::Variant();
  }
  // Reached only for a value the switch does not list. Every listed case returns.
  com::Raise(errInvalidPropertyValue, "Invalid property value: cell property " + std::to_string(what));
}

// The where argument picks the range: 0 is the whole grid, 1 is the cells outside the fixed rows
// and columns, and 2 is the given range. The what argument picks the content: 0 is everything, 1
// is text, 2 is formatting, and 3 is cell data.
void GridModel::clear(int where, int what, std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2) {
  if (what < 0 || what > 3) com::Raise(errInvalidPropertyValue, "Invalid property value: what to clear " + std::to_string(what));
  switch (where) {
    case 0: row1 = 0, col1 = 0, row2 = rows() - 1, col2 = cols() - 1; break;
    // If every row is fixed, row1 exceeds row2 and the loop does nothing.
    case 1: row1 = fixedRows_, col1 = fixedCols_, row2 = rows() - 1, col2 = cols() - 1; break;
    case 2:
      checkRow(row1), checkRow(row2), checkCol(col1), checkCol(col2);
      if (row1 > row2) std::swap(row1, row2);
      if (col1 > col2) std::swap(col1, col2);
      break;
    default: com::Raise(errInvalidPropertyValue, "Invalid property value: where to clear " + std::to_string(where));
  }
  for (auto r = row1; r <= row2; ++r) {
    for (auto c = col1; c <= col2; ++c) {
      Cell& cell = rows_[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)];
      if (what == 0 || what == 1) cell.text.clear();
      // Formatting goes back to the unset markers: kGridNoColor for colours and -1 for alignment.
      // Getters then fall back to the column or window defaults.
      if (what == 0 || what == 2) cell.fore = cell.back = kGridNoColor, cell.bold = 0, cell.align = -1;
      if (what == 0 || what == 3) cell.data.reset();
    }
  }
  touch(false);
}

std::int32_t GridModel::rowHeight(std::int32_t row) const {
  checkRow(row);
  auto h = rows_[static_cast<std::size_t>(row)].height;
  // A negative stored height means the row follows defaultRowHeight_.
  return h < 0 ? defaultRowHeight_ : h;
}
void GridModel::setRowHeight(std::int32_t row, std::int32_t twips) {
  checkRow(row);
  checkSize(twips, "RowHeight");
  rows_[static_cast<std::size_t>(row)].height = twips;
  touch(true);
}
bool GridModel::rowHidden(std::int32_t row) const {
  checkRow(row);
  return rows_[static_cast<std::size_t>(row)].hidden;
}
void GridModel::setRowHidden(std::int32_t row, bool hidden) {
  checkRow(row);
  rows_[static_cast<std::size_t>(row)].hidden = hidden;
  touch(true);
}
com::Variant GridModel::rowData(std::int32_t row) const {
  checkRow(row);
  return rows_[static_cast<std::size_t>(row)].data;
}
void GridModel::setRowData(std::int32_t row, com::Variant data) {
  checkRow(row);
  rows_[static_cast<std::size_t>(row)].data = std::move(data);
}
std::int32_t GridModel::colWidth(std::int32_t col) const {
  checkCol(col);
  auto w = cols_[static_cast<std::size_t>(col)].width;
  // A negative stored width means kDefaultColWidth.
  return w < 0 ? kDefaultColWidth : w;
}
void GridModel::setColWidth(std::int32_t col, std::int32_t twips) {
  checkCol(col);
  checkSize(twips, "ColWidth");
  cols_[static_cast<std::size_t>(col)].width = twips;
  touch(true);
}
int GridModel::colAlignment(std::int32_t col) const {
  checkCol(col);
  return cols_[static_cast<std::size_t>(col)].align;
}
void GridModel::setColAlignment(std::int32_t col, int alignment) {
  checkCol(col);
  checkAlignment(alignment);
  cols_[static_cast<std::size_t>(col)].align = alignment;
  touch(false);
}
int GridModel::fixedAlignment(std::int32_t col) const {
  checkCol(col);
  return cols_[static_cast<std::size_t>(col)].fixedAlign;
}
void GridModel::setFixedAlignment(std::int32_t col, int alignment) {
  checkCol(col);
  checkAlignment(alignment);
  cols_[static_cast<std::size_t>(col)].fixedAlign = alignment;
  touch(false);
}

std::int32_t GridModel::fixedHeight() const {
  std::int64_t h = 0;
  for (std::int32_t r = 0; r < fixedRows_; ++r) h += shownHeight(r);
  return static_cast<std::int32_t>(std::min<std::int64_t>(h, INT32_MAX));
}
std::int32_t GridModel::fixedWidth() const {
  std::int64_t w = 0;
  for (std::int32_t c = 0; c < fixedCols_; ++c) w += colWidth(c);
  return static_cast<std::int32_t>(std::min<std::int64_t>(w, INT32_MAX));
}
std::int32_t GridModel::totalHeight() const {
  std::int64_t h = 0;
  for (std::int32_t r = 0; r < rows(); ++r) h += shownHeight(r);
  return static_cast<std::int32_t>(std::min<std::int64_t>(h, INT32_MAX));
}
std::int32_t GridModel::totalWidth() const {
  std::int64_t w = 0;
  for (std::int32_t c = 0; c < cols(); ++c) w += colWidth(c);
  return static_cast<std::int32_t>(std::min<std::int64_t>(w, INT32_MAX));
}

// Returns the first row that is at or after the given one, not fixed and not hidden. It returns
// rows() when no such row exists.
std::int32_t GridModel::shownRowFrom(std::int32_t row) const {
  row = std::max(row, fixedRows_);
  while (row < rows() && rows_[static_cast<std::size_t>(row)].hidden) ++row;
  return row;
}

// Walks up from the last row, packing rows into the space below the fixed rows, and returns the
// top row that shows the end of the grid. With 600 twips of room and 240-twip rows, two rows fit
// and the third would need 720, so top is the second-to-last row. The first row taken always fits,
// even if it is taller than the room. Rows with zero height are skipped.
std::int32_t GridModel::maxTopRow(std::int32_t clientHeight) const {
  const std::int64_t room = std::int64_t{clientHeight} - fixedHeight();
  std::int32_t top = rows();
  std::int64_t used = 0;
  for (std::int32_t r = rows() - 1; r >= fixedRows_; --r) {
    const auto h = shownHeight(r);
    if (h == 0) continue;
    if (used + h > room && top != rows()) break;
    used += h;
    top = r;
  }
  // If no row took space, it falls back to the first shown row, which may be rows().
  return top == rows() ? shownRowFrom(fixedRows_) : top;
}

std::int32_t GridModel::maxLeftCol(std::int32_t clientWidth) const {
  const std::int64_t room = std::int64_t{clientWidth} - fixedWidth();
  std::int32_t left = cols();
  std::int64_t used = 0;
  for (std::int32_t c = cols() - 1; c >= fixedCols_; --c) {
    const auto w = colWidth(c);
    // Zero-width columns add nothing to used, so they are included with their neighbours.
    if (used + w > room && left != cols()) break;
    used += w;
    left = c;
  }
  return left == cols() ? fixedCols_ : left;
}

// Adds rows from the first shown row at or after topRow until the running height reaches
// clientHeight. The last row taken may be cut off at the bottom.
std::int32_t GridModel::bottomRow(std::int32_t topRow, std::int32_t clientHeight) const {
  std::int64_t y = fixedHeight();
  std::int32_t last = shownRowFrom(topRow);
  for (std::int32_t r = last; r < rows() && y < clientHeight; ++r) {
    const auto h = shownHeight(r);
    if (h == 0) continue;
    last = r;
    y += h;
  }
  // shownRowFrom can return rows(), so the result is clamped to the last row. It is -1 for an
  // empty grid.
  return std::min(last, rows() - 1);
}

std::int32_t GridModel::rightCol(std::int32_t leftCol, std::int32_t clientWidth) const {
  std::int64_t x = fixedWidth();
  std::int32_t last = std::max(leftCol, fixedCols_);
  for (std::int32_t c = last; c < cols() && x < clientWidth; ++c) {
    last = c;
    x += colWidth(c);
  }
  return std::min(last, cols() - 1);
}

// Counts the shown rows between the fixed rows and row. nthShownRow maps a count back to a row,
// returning rows() when n is past the end.
std::int32_t GridModel::shownRowsBefore(std::int32_t row) const {
  std::int32_t n = 0;
  for (std::int32_t r = fixedRows_; r < std::min(row, rows()); ++r)
    if (!rows_[static_cast<std::size_t>(r)].hidden) ++n;
  return n;
}

std::int32_t GridModel::nthShownRow(std::int32_t n) const {
  for (std::int32_t r = fixedRows_; r < rows(); ++r) {
    if (rows_[static_cast<std::size_t>(r)].hidden) continue;
    if (n-- == 0) return r;
  }
  return rows();
}

}  // namespace ui
