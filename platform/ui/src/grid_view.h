#pragma once
// The grid's Qt view: paints the model, maps scroll bars, keys, the wheel and the mouse onto
// the grid control, and edits a cell in place. Holds a plain pointer to its grid, cleared when
// the grid goes first.
#include <cstdint>
#include <vector>

#include <QAbstractScrollArea>
#include <QFont>
#include <QPalette>

class QLineEdit;
class QPainter;

namespace ui {

class GridModel;
class VSFlexGrid;

// A VB colour (0x00BBGGRR or a system colour 0x800000nn) in a palette.
QColor gridColor(std::int32_t vbColor, const QPalette& palette);

// Paints cell (row, col) of the model into rect: background and text (multi-line).
void paintGridCell(QPainter& p, const QRect& rect, const GridModel& model, std::int32_t row, std::int32_t col,
                   const QPalette& palette, const QFont& font, bool selected);
// Paints the lines between cells once every cell is painted, so that no fill covers one: a line
// `width` pixels wide inside the right edge of each column and the bottom edge of each row
// (ends are exclusive pixel positions), across the cells from left/top to the last ends.
void paintGridLines(QPainter& p, const std::vector<int>& colEnds, const std::vector<int>& rowEnds, int left, int top,
                    int width, const QColor& color);

class GridView : public QAbstractScrollArea {
public:
  GridView(QWidget* parent, VSFlexGrid* grid);
  ~GridView() override;
  void detach() { grid_ = nullptr; }

  // Client area in twips (without frame and scroll bars) for the control's current size.
  std::int32_t clientWidthTwips() const;
  std::int32_t clientHeightTwips() const;
  // Scroll bar ranges and values from the grid; repaints.
  void sync();
  void openEditor(std::int32_t row, std::int32_t col);

protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

private:
  struct Span {
    std::int32_t index;
    std::int64_t start;  // twips from the client area's edge; sums of sizes may pass 32 bits
    std::int64_t size;
  };
  void clientSize(int& widthPx, int& heightPx, bool& needV, bool& needH) const;
  std::vector<Span> rowSpans() const;
  std::vector<Span> colSpans() const;
  bool cellAt(const QPoint& pos, std::int32_t& row, std::int32_t& col) const;
  void commitEditor();
  void closeEditor();

  VSFlexGrid* grid_;
  bool syncing_ = false;
  // A press on an edge: which row or column (the other is -1), and its first size. It becomes
  // a resize once a move changes the size and the grid allows it.
  enum class DragState { Pending, Resizing, Refused };
  std::int32_t dragRow_ = -1, dragCol_ = -1;
  int dragOrigin_ = 0;
  std::int32_t dragStartSize_ = 0;
  DragState dragState_ = DragState::Pending;
  // A press on a cell, not on an edge: its release is a Click.
  bool clickPending_ = false;
  // A press on a scrollable cell: moving with the button down extends the selection.
  bool selecting_ = false;
  QLineEdit* editor_ = nullptr;
  std::int32_t editRow_ = -1, editCol_ = -1;
};

}  // namespace ui
