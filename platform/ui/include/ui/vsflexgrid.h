#pragma once
// The grid control, stand-in of "VSFlex7LCtl.VSFlexGrid": the headless model of ui/grid.h
// under a Qt view, with the members and events the system uses, also late bound by name.
//
// Place it like any control (VSFlexGrid grid(container)); make it with com::make where it is
// passed on as an Object (late-bound callers). Sizes are twips. Events are raised to typed
// listeners and by name (hosting's ObjectEvent). Setting the selection or the top row from code
// raises SelChange or AfterScroll before the setter returns; a top row that only moves because
// rows or the control's size changed moves silently.
//
// Tests drive the user without a mouse: userResizeRow/userResizeColumn run a user's resize
// (BeforeUserResize, then the size and AfterUserResize unless cancelled), and the view's scroll
// bars and keys scroll as a user does.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "com/dispatch.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/hosting.h"

class QAbstractScrollArea;

namespace ui {

class GridView;

constexpr const char* kVSFlexGridProgID = "VSFlex7LCtl.VSFlexGrid";

enum GridAllowUserResizing : int { flexResizeNone = 0, flexResizeColumns = 1, flexResizeRows = 2, flexResizeBoth = 3 };
enum GridEditable : int { flexEDNone = 0, flexEDKbd = 1, flexEDKbdMouse = 2 };
enum GridClearWhere : int { flexClearEverywhere = 0, flexClearScrollable = 1, flexClearSelection = 2 };
enum GridClearWhat : int { flexClearEverything = 0, flexClearText = 1, flexClearFormatting = 2, flexClearData = 3 };

class VSFlexGrid : public ControlBase, public virtual IControl, public com::Dispatchable<VSFlexGrid> {
public:
  explicit VSFlexGrid(QWidget* container = nullptr);
  ~VSFlexGrid() override;

  GridModel& model() { return model_; }
  const GridModel& model() const { return model_; }
  QAbstractScrollArea* view() const;

  // Shape.
  std::int32_t get_Rows() const { return model_.rows(); }
  void put_Rows(std::int32_t n);
  std::int32_t get_Cols() const { return model_.cols(); }
  void put_Cols(std::int32_t n);
  std::int32_t get_FixedRows() const { return model_.fixedRows(); }
  void put_FixedRows(std::int32_t n);
  std::int32_t get_FixedCols() const { return model_.fixedCols(); }
  void put_FixedCols(std::int32_t n);
  void AddItem(std::string_view item, std::int32_t index = -1);

  // Cells.
  std::string get_TextMatrix(std::int32_t row, std::int32_t col) const { return model_.text(row, col); }
  void put_TextMatrix(std::int32_t row, std::int32_t col, std::string_view text);
  // The current cell's text.
  std::string get_Text() const;
  void put_Text(std::string_view text);
  com::Variant get_Cell(GridCellProperty what, std::int32_t row1, std::int32_t col1, std::int32_t row2 = -1,
                        std::int32_t col2 = -1) const;
  void put_Cell(GridCellProperty what, std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2,
                const com::Variant& value);
  void Clear(int where = flexClearEverywhere, int what = flexClearEverything);

  // Rows and columns.
  std::int32_t get_RowHeight(std::int32_t row) const { return model_.rowHeight(row); }
  void put_RowHeight(std::int32_t row, std::int32_t twips);
  std::int32_t get_ColWidth(std::int32_t col) const { return model_.colWidth(col); }
  void put_ColWidth(std::int32_t col, std::int32_t twips);
  bool get_RowHidden(std::int32_t row) const { return model_.rowHidden(row); }
  void put_RowHidden(std::int32_t row, bool hidden);
  com::Variant get_RowData(std::int32_t row) const { return model_.rowData(row); }
  void put_RowData(std::int32_t row, const com::Variant& data) { model_.setRowData(row, data); }
  int get_ColAlignment(std::int32_t col) const { return model_.colAlignment(col); }
  void put_ColAlignment(std::int32_t col, int alignment);
  int get_FixedAlignment(std::int32_t col) const;
  void put_FixedAlignment(std::int32_t col, int alignment);
  // Widens columns col1..col2 to their widest text (Equal: all to the widest of them), plus
  // extraSpace twips.
  void AutoSize(std::int32_t col1, std::int32_t col2 = -1, bool equal = false, std::int32_t extraSpace = 0);

  // Current cell and selection (Row..RowSel, Col..ColSel). Setting Row or Col makes the
  // selection that one cell.
  std::int32_t get_Row() const { return row_; }
  void put_Row(std::int32_t row);
  std::int32_t get_Col() const { return col_; }
  void put_Col(std::int32_t col);
  std::int32_t get_RowSel() const { return rowSel_; }
  void put_RowSel(std::int32_t row);
  std::int32_t get_ColSel() const { return colSel_; }
  void put_ColSel(std::int32_t col);
  void Select(std::int32_t row, std::int32_t col, std::int32_t rowSel = -1, std::int32_t colSel = -1);
  // Scrolls until the cell is in view.
  void ShowCell(std::int32_t row, std::int32_t col);

  // Scrolling: the first non-fixed row and column in view, and the last ones (partly) in view.
  std::int32_t get_TopRow() const;
  void put_TopRow(std::int32_t row);
  std::int32_t get_BottomRow() const;
  std::int32_t get_LeftCol() const;
  void put_LeftCol(std::int32_t col);
  std::int32_t get_RightCol() const;

  // Drawing: while Redraw is False the view does not repaint; setting it True repaints once.
  bool get_Redraw() const { return redraw_; }
  void put_Redraw(bool on);
  void Refresh();
  int get_Editable() const { return editable_; }
  void put_Editable(int mode);
  int get_AllowUserResizing() const { return allowResizing_; }
  void put_AllowUserResizing(int mode);

  // Prints every shown row: the document name as the title on each page, the fixed rows
  // repeated on each page, orientation 1 portrait or 2 landscape, margins in twips. Where the
  // print goes is the print seam's answer (ui/print.h); a cancelled dialog prints nothing.
  // Errors: 380 for negative margins or margins that leave no room; 75 naming the folder when
  // the PDF cannot be written there.
  void PrintGrid(std::string_view docName = {}, bool showDialog = false, int orientation = 0,
                 std::int32_t marginLR = 1440, std::int32_t marginTB = 1440);

  // The user resizing a row (its lower edge) or a column (its right edge) to `twips`: events
  // as the mouse gives them. Answers False when a handler cancelled or resizing is not allowed.
  bool userResizeRow(std::int32_t row, std::int32_t twips);
  bool userResizeColumn(std::int32_t col, std::int32_t twips);
  // The user asking to edit the current cell (double click, F2 or a typed key): the two
  // cancellable notifications, then the editor. Answers whether the editor opened.
  bool userStartEdit();

  // The client area in twips, without frame and scroll bars.
  std::int32_t clientWidth() const;
  std::int32_t clientHeight() const;

  // Events.
  ControlEvent<std::int32_t, std::int32_t, std::int32_t, std::int32_t> AfterScroll{this, "AfterScroll"};
  ControlEvent<std::int32_t, std::int32_t, bool&> BeforeUserResize{this, "BeforeUserResize"};
  ControlEvent<std::int32_t, std::int32_t> AfterUserResize{this, "AfterUserResize"};
  ControlEvent<> Click{this, "Click"};
  ControlEvent<> DblClick{this, "DblClick"};
  ControlEvent<> SelChange{this, "SelChange"};
  ControlEvent<std::int32_t, std::int32_t, bool&> BeforeEdit{this, "BeforeEdit"};
  ControlEvent<std::int32_t, std::int32_t, bool&> StartEdit{this, "StartEdit"};

  // Hosting by ProgID.
  QWidget* ControlWidget() override { return widget(); }
  NamedEvent& ObjectEvents() override { return byName_; }
  std::pair<double, double> DesignSize() override { return {get_Width(), get_Height()}; }

  static const com::DispatchTable<VSFlexGrid>& dispatchTable();

private:
  friend class GridView;
  GridView* gridView() const;
  void changed();
  // Clamps the scroll position and the selection after a change of shape.
  void settle();
  void setSelection(std::int32_t row, std::int32_t col, std::int32_t rowSel, std::int32_t colSel);
  void scrollTo(std::int32_t top, std::int32_t left);
  // A user's resize in two steps, as the mouse makes it: BeforeUserResize when it starts,
  // the size and AfterUserResize when it ends (row or col is -1 for the other kind).
  bool beginUserResize(std::int32_t row, std::int32_t col);
  void endUserResize(std::int32_t row, std::int32_t col, std::int32_t twips);

  NamedEvent byName_;
  GridModel model_;
  std::int32_t row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
  std::int32_t topRow_ = 1, leftCol_ = 1;
  // The current row was pulled onto a fixed row for want of a scrollable one.
  bool rowParked_ = false;
  bool redraw_ = true;
  int editable_ = flexEDNone;
  int allowResizing_ = flexResizeBoth;
};

}  // namespace ui
