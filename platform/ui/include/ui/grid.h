#pragma once
// The grid's headless model: cells (text, colours, bold, alignment, user data), rows (height,
// hidden, user data) and columns (width, alignment), fixed rows and columns, and the geometry
// that scrolling needs, all in twips. No Qt: the grid control (ui/vsflexgrid.h) puts a view on
// it and raises the events. Unset user data is Empty, which counts as False.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/variant.h"
#include "ui/colors.h"

namespace ui {

constexpr std::int32_t errInvalidArrayIndex = 381;  // "Invalid property array index"

// Cell alignments, as the grid's users pass them: horizontal third times 3 plus vertical third.
enum GridAlignment : int {
  flexAlignLeftTop = 0,
  flexAlignLeftCenter = 1,
  flexAlignLeftBottom = 2,
  flexAlignCenterTop = 3,
  flexAlignCenterCenter = 4,
  flexAlignCenterBottom = 5,
  flexAlignRightTop = 6,
  flexAlignRightCenter = 7,
  flexAlignRightBottom = 8,
  flexAlignGeneral = 9,  // text left, numbers right, both centred vertically
};

// What Cell reads or writes over a range.
enum GridCellProperty : int {
  flexcpText = 0,
  flexcpAlignment = 2,
  flexcpBackColor = 6,
  flexcpForeColor = 7,
  flexcpFontBold = 13,
  flexcpData = 20,
};

// A cell colour not set: the grid's own colour applies.
constexpr std::int32_t kGridNoColor = -1;

class GridModel {
public:
  static constexpr std::int32_t kDefaultColWidth = 960;
  static constexpr std::int32_t kDefaultRowHeight = 255;

  GridModel();

  // Shape. Negative counts are error 380; fixed rows or columns beyond the count are 380; a
  // count below the fixed ones lowers them.
  std::int32_t rows() const { return static_cast<std::int32_t>(rows_.size()); }
  std::int32_t cols() const { return cols_n_; }
  std::int32_t fixedRows() const { return fixedRows_; }
  std::int32_t fixedCols() const { return fixedCols_; }
  void setRows(std::int32_t n);
  void setCols(std::int32_t n);
  void setFixedRows(std::int32_t n);
  void setFixedCols(std::int32_t n);
  // A new row at `index` (-1: at the end) with the tab-separated texts of `item`.
  void addItem(std::string_view item, std::int32_t index = -1);

  // Cells. A row or column outside the grid is error 381.
  const std::string& text(std::int32_t row, std::int32_t col) const;
  void setText(std::int32_t row, std::int32_t col, std::string text);
  std::int32_t foreColor(std::int32_t row, std::int32_t col) const;  // kGridNoColor when unset
  std::int32_t backColor(std::int32_t row, std::int32_t col) const;
  bool bold(std::int32_t row, std::int32_t col) const;
  // The cell's own alignment, else its column's (the fixed alignment in fixed rows).
  int alignment(std::int32_t row, std::int32_t col) const;
  com::Variant cellData(std::int32_t row, std::int32_t col) const;
  // Cell over the range row1..row2, col1..col2 (either order): the value is written to every
  // cell; reading gives the cell at row1, col1.
  void setCell(GridCellProperty what, std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2,
               const com::Variant& value);
  com::Variant cell(GridCellProperty what, std::int32_t row, std::int32_t col) const;
  // Clears text, formatting or data (what: 0 all, 1 text, 2 formatting, 3 data) of every cell
  // (where 0), of the non-fixed cells (where 1) or of the given range (where 2).
  void clear(int where, int what, std::int32_t row1 = 0, std::int32_t col1 = 0, std::int32_t row2 = -1,
             std::int32_t col2 = -1);

  // Rows and columns. Negative sizes are error 380.
  std::int32_t rowHeight(std::int32_t row) const;
  void setRowHeight(std::int32_t row, std::int32_t twips);
  bool rowHidden(std::int32_t row) const;
  void setRowHidden(std::int32_t row, bool hidden);
  com::Variant rowData(std::int32_t row) const;
  void setRowData(std::int32_t row, com::Variant data);
  std::int32_t colWidth(std::int32_t col) const;
  void setColWidth(std::int32_t col, std::int32_t twips);
  int colAlignment(std::int32_t col) const;
  void setColAlignment(std::int32_t col, int alignment);
  int fixedAlignment(std::int32_t col) const;  // -1: as the column
  void setFixedAlignment(std::int32_t col, int alignment);
  void setDefaultRowHeight(std::int32_t twips) { defaultRowHeight_ = twips; }
  std::int32_t defaultRowHeight() const { return defaultRowHeight_; }

  // Geometry of a client area of the given twips. Hidden rows take no room.
  std::int32_t shownHeight(std::int32_t row) const { return rowHidden(row) ? 0 : rowHeight(row); }
  std::int32_t fixedHeight() const;
  std::int32_t fixedWidth() const;
  std::int32_t totalHeight() const;
  std::int32_t totalWidth() const;
  // The first shown non-fixed row at or after `row` (rows() when none).
  std::int32_t shownRowFrom(std::int32_t row) const;
  // The largest top row that still fills the client height (the last row fully in view).
  std::int32_t maxTopRow(std::int32_t clientHeight) const;
  std::int32_t maxLeftCol(std::int32_t clientWidth) const;
  // The last row or column at least partly in view below / right of the fixed ones.
  std::int32_t bottomRow(std::int32_t topRow, std::int32_t clientHeight) const;
  std::int32_t rightCol(std::int32_t leftCol, std::int32_t clientWidth) const;
  // Shown non-fixed rows before `row` (the vertical scroll position of a top row).
  std::int32_t shownRowsBefore(std::int32_t row) const;
  // The non-fixed row that is the n-th shown one (counting from 0).
  std::int32_t nthShownRow(std::int32_t n) const;

  // Counters for the view: any change bumps `version`; a change of shape or sizes bumps
  // `layoutVersion` too.
  std::uint64_t version() const { return version_; }
  std::uint64_t layoutVersion() const { return layoutVersion_; }

  void checkRow(std::int32_t row) const;
  void checkCol(std::int32_t col) const;

private:
  struct Cell {
    std::string text;
    std::int32_t fore = kGridNoColor;
    std::int32_t back = kGridNoColor;
    std::int8_t bold = 0;
    std::int8_t align = -1;
    std::unique_ptr<com::Variant> data;
  };
  struct Row {
    std::vector<Cell> cells;
    std::int32_t height = -1;  // -1: the default height
    bool hidden = false;
    com::Variant data;
  };
  struct Col {
    std::int32_t width = -1;  // -1: the default width
    int align = flexAlignGeneral;
    int fixedAlign = -1;
  };
  Cell& at(std::int32_t row, std::int32_t col);
  const Cell& at(std::int32_t row, std::int32_t col) const;
  void touch(bool layout);

  std::vector<Row> rows_;
  std::vector<Col> cols_;
  std::int32_t cols_n_ = 0;
  std::int32_t fixedRows_ = 0;
  std::int32_t fixedCols_ = 0;
  std::int32_t defaultRowHeight_ = kDefaultRowHeight;
  std::uint64_t version_ = 0;
  std::uint64_t layoutVersion_ = 0;
};

}  // namespace ui
