// PrintGrid: the grid on paged paper, through the print seam. A PDF is painted in memory and
// written whole (files::WriteAtomically); a printer gets the pages through the print backend.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "files/files.h"
#include "grid_view.h"
#include "internal.h"
#include "print_backend.h"
#include "ui/print.h"
#include "ui/vsflexgrid.h"

namespace ui {

namespace {

// Raised when the PDF's folder is missing or the file cannot be written.
constexpr std::int32_t errPathAccess = 75;
// The gap below the title, in twips (1440 per inch), about a twelfth of an inch.
constexpr double kTitleGapTwips = 120;

// The colours are set so the page is always painted dark on white, whatever the default palette
// holds.
QPalette printPalette() {
  QPalette p;
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::Button, QColor(0xE4, 0xE4, 0xE4));
  p.setColor(QPalette::ButtonText, Qt::black);
  p.setColor(QPalette::Mid, QColor(0x90, 0x90, 0x90));
  p.setColor(QPalette::Highlight, QColor(0xE4, 0xE4, 0xE4));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  return p;
}

// A font set in pixels reports a point size of -1, so pixels are converted at 96 dpi: 16 px
// becomes 12 pt. The result is never below 1 pt.
QFont scaled(QFont f, double factor) {
  double pt = f.pointSizeF();
  if (pt <= 0) pt = f.pixelSize() * 72.0 / 96.0;
  f.setPointSizeF(std::max(1.0, pt * factor));
  return f;
}

// Paints the pages on a device whose painter origin is the paper's corner.
void paintPages(QPagedPaintDevice& dev, const GridModel& m, const QFont& gridFont, const std::string& title,
                std::int32_t marginLR, std::int32_t marginTB) {
  const double dpi = dev.logicalDpiY();
  // Converts twips to device units. At the PDF's 600 dpi, 1440 twips become 600.
  auto dv = [dpi](double twips) { return twips * dpi / 1440.0; };
  // Margins apply to both sides, so each one takes twice its width from the page.
  const QRectF area(dv(marginLR), dv(marginTB), dev.width() - 2 * dv(marginLR), dev.height() - 2 * dv(marginTB));
  if (area.width() <= 0 || area.height() <= 0)
    com::Raise(errInvalidPropertyValue, "Invalid property value: the margins leave no room on the page");

  QFont titleFont = scaled(gridFont, 1.2);
  titleFont.setBold(true);
  const QString titleText = qs(title);
  double titleHeight = 0;
  if (!titleText.isEmpty())
    titleHeight = QFontMetricsF(titleFont, &dev).boundingRect(area, Qt::AlignHCenter | Qt::TextWordWrap, titleText).height() +
                  dv(kTitleGapTwips);

  // The grid shrinks to the page's width, never grows.
  const double gridWidth = dv(m.totalWidth());
  // A grid 14400 twips wide (10 inches) on a 7.5-inch area gives s = 0.75. Fonts, widths and row
  // heights all scale by s.
  const double s = gridWidth > area.width() ? area.width() / gridWidth : 1.0;
  const QFont cellFont = scaled(gridFont, s);
  QFont boldFont = cellFont;
  boldFont.setBold(true);
  const QFontMetricsF fm(cellFont, &dev), fmBold(boldFont, &dev);

  // A row is at least as tall as its lines need.
  auto printedHeight = [&](std::int32_t r) {
    double h = dv(m.rowHeight(r)) * s;
    for (std::int32_t c = 0; c < m.cols(); ++c) {
      const std::string& t = m.text(r, c);
      if (t.empty()) continue;
      const auto lines = 1 + std::count(t.begin(), t.end(), '\n');
      // Each text line takes the line spacing of the cell's font, plus 60 twips of padding for the
      // row.
      h = std::max(h, static_cast<double>(lines) * (m.bold(r, c) ? fmBold : fm).lineSpacing() + dv(60));
    }
    return h;
  };
  // Shown fixed rows repeat at the top of every page, so their height is counted into each page's
  // budget.
  std::vector<std::int32_t> fixedRows;
  double fixedHeight = 0;
  for (std::int32_t r = 0; r < m.fixedRows(); ++r) {
    if (m.rowHidden(r)) continue;
    fixedRows.push_back(r);
    fixedHeight += printedHeight(r);
  }
  const double room = area.height() - titleHeight;
  // Each page holds (row, height) pairs. A row starts a new page only when the current page has
  // rows, so a row taller than the room still prints alone. An empty grid gives one page with the
  // title and fixed rows.
  std::vector<std::vector<std::pair<std::int32_t, double>>> pages(1);
  double used = fixedHeight;
  for (std::int32_t r = m.fixedRows(); r < m.rows(); ++r) {
    if (m.rowHidden(r)) continue;
    const double h = printedHeight(r);
    if (!pages.back().empty() && used + h > room) {
      pages.emplace_back();
      used = fixedHeight;
    }
    pages.back().emplace_back(r, h);
    used += h;
  }

  // Holds cols() + 1 column edges, starting at the left margin.
  std::vector<double> colX{area.left()};
  for (std::int32_t c = 0; c < m.cols(); ++c) colX.push_back(colX.back() + dv(m.colWidth(c)) * s);
  const QPalette pal = printPalette();
  // A hairline a printer shows: a two-hundredth of an inch.
  const int lineWidth = std::max(1, qRound(dpi / 200.0));

  QPainter p;
  if (!p.begin(&dev)) com::Raise(errPrinter, "Printer error: the print could not be started");
  for (std::size_t page = 0; page < pages.size(); ++page) {
    // The first page exists once the painter begins. Each later one must be requested.
    if (page > 0 && !dev.newPage()) com::Raise(errPrinter, "Printer error: a new page could not be started");
    double y = area.top();
    if (!titleText.isEmpty()) {
      p.setFont(titleFont);
      p.setPen(Qt::black);
      p.drawText(QRectF(area.left(), y, area.width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                 titleText);
      y += titleHeight;
    }
    // Cells on whole device pixels, edge to edge; the lines over them once the page's cells
    // are painted, so that no cell covers its neighbour's line.
    std::vector<int> colEnds, rowEnds;
    // Rounding each edge once lets neighbouring cells share a boundary with no gap or overlap.
    for (std::size_t c = 1; c < colX.size(); ++c) colEnds.push_back(qRound(colX[c]));
    const int gridTop = qRound(y);
    auto paintRow = [&](std::int32_t r, double h) {
      const int y1 = qRound(y), y2 = qRound(y + h);
      int x1 = qRound(colX[0]);
      for (std::int32_t c = 0; c < m.cols(); ++c) {
        const int x2 = colEnds[static_cast<std::size_t>(c)];
        // A column that rounds to no width is not painted.
        if (x2 > x1) paintGridCell(p, QRect(x1, y1, x2 - x1, y2 - y1), m, r, c, pal, cellFont, false);
        x1 = x2;
      }
      rowEnds.push_back(y2);
      y += h;
    };
    // Fixed-row heights are recomputed here because only their sum was kept.
    for (auto r : fixedRows) paintRow(r, printedHeight(r));
    for (auto [r, h] : pages[page]) paintRow(r, h);
    // Lines are drawn after all the page's cells, at the rounded edges collected for this page.
    paintGridLines(p, colEnds, rowEnds, qRound(colX[0]), gridTop, lineWidth, pal.color(QPalette::Mid));
  }
  p.end();
}

// A bare file name has no parent path, so it maps to the current directory.
std::string folderOf(const std::string& file) {
  auto folder = std::filesystem::path(file).parent_path().string();
  return folder.empty() ? "." : folder;
}

}  // namespace

void VSFlexGrid::PrintGrid(std::string_view docName, bool showDialog, int orientation, std::int32_t marginLR,
                           std::int32_t marginTB) {
  // Arguments are checked before any dialog opens, so a bad call never shows one.
  if (marginLR < 0 || marginTB < 0) com::Raise(errInvalidPropertyValue, "Invalid property value: margins cannot be negative");
  if (orientation < printDefault || orientation > printLandscape)
    com::Raise(errInvalidPropertyValue, "Invalid property value: orientation " + std::to_string(orientation));
  PrintRequest request{std::string(docName), showDialog, orientation, marginLR, marginTB};
  const PrintDestination d = ChoosePrinter(request);
  // A cancelled dialog prints nothing and raises nothing.
  if (d.kind == PrintDestination::Cancelled) return;
  const QFont font = widget() ? widget()->font() : QFont();

  if (d.kind == PrintDestination::PdfFile) {
    const std::string folder = folderOf(d.pdfFile);
    if (!std::filesystem::is_directory(folder))
      com::Raise(errPathAccess, "Path/File access error: the print folder '" + folder + "' does not exist");
    QByteArray pdf;
    {
      QBuffer buffer(&pdf);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      writer.setTitle(qs(request.documentName));
      writer.setCreator("lonplug");
      // paintPages reads the device's logical dpi, so twips convert at this resolution.
      writer.setResolution(600);
      // Paper as the user's locale has it.
      const auto paper = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
      // The layout has no margins because paintPages applies the caller's margins itself through
      // its print area.
      writer.setPageLayout(QPageLayout(QPageSize(paper), qtOrientation(d.orientation), QMarginsF(0, 0, 0, 0)));
      paintPages(writer, model_, font, request.documentName, marginLR, marginTB);
    }
    // An empty string means success. Any other text is the reason and goes into the error.
    const std::string why = files::WriteAtomically(d.pdfFile, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    if (!why.empty()) com::Raise(errPathAccess, "Path/File access error: cannot print into the folder '" + folder + "': " + why);
    return;
  }

  // The backend supplies the printer device and calls back once to paint it.
  printBackend().printPages(d, request, [&](QPagedPaintDevice& printer) {
    paintPages(printer, model_, font, request.documentName, marginLR, marginTB);
  });
}

}  // namespace ui
