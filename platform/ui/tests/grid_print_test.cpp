// PrintGrid through the print seam: the PDF's pages, orientation and text (read back with
// poppler's pdfinfo and pdftotext), a cancelled dialog, the default PDF folder of a run with no
// display, and folders that cannot take the file.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/testing/print_capture.h"
#include "ui/vsflexgrid.h"

namespace {

using ui::VSFlexGrid;

std::string run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return p.readAllStandardOutput().toStdString();
}

std::string pdfInfo(const std::string& file) { return run("pdfinfo", {QString::fromStdString(file)}); }
std::string pageText(const std::string& file, int page) {
  const QString n = QString::number(page);
  return run("pdftotext", {"-layout", "-f", n, "-l", n, QString::fromStdString(file), "-"});
}
int field(const std::string& info, const char* name, int which = 1) {
  auto m = QRegularExpression(QString(name) + R"(:\s+([\d.]+)(?: x ([\d.]+))?)").match(QString::fromStdString(info));
  return m.hasMatch() ? static_cast<int>(m.captured(which).toDouble()) : -1;
}

// The report's grid: a header row and `rows` rows of four cells.
com::Ptr<VSFlexGrid> reportGrid(QWidget& host, int rows) {
  auto g = com::make<VSFlexGrid>(&host);
  g->put_Cols(4);
  g->put_Rows(1);
  const char* headers[] = {"Point Type", "Sub", "Configuration Label", "Configuration Value"};
  for (int c = 0; c < 4; ++c) g->put_TextMatrix(0, c, headers[c]);
  g->put_Redraw(false);
  for (int i = 1; i <= rows; ++i)
    g->AddItem("Universal Input " + std::to_string(i) + "\t\tName\tRow " + std::to_string(i) + " value");
  g->put_Redraw(true);
  g->AutoSize(0, 3);
  return g;
}

TEST(GridPrint, TwoHundredRowsGiveALandscapePdfWithTitleAndHeaderOnEveryPage) {
  QWidget host;
  QTemporaryDir dir;
  ui::testing::PrintCapture capture(dir.path().toStdString());
  auto g = reportGrid(host, 200);
  g->put_TextMatrix(7, 3, "Run Hours\nStarts");
  g->put_RowHidden(9, true);
  const std::string title = "QX740/741 Report For - Room 12      12/14/2026";

  g->PrintGrid(title, true, 2, 720, 720);

  ASSERT_EQ(capture.requests().size(), 1u);
  const auto& r = capture.requests()[0];
  EXPECT_EQ(r.documentName, title);
  EXPECT_TRUE(r.showDialog);
  EXPECT_EQ(r.orientation, 2);
  EXPECT_EQ(r.marginLeftRight, 720);
  EXPECT_EQ(r.marginTopBottom, 720);
  const std::string pdf = capture.files().at(0);
  const std::string info = pdfInfo(pdf);
  const int pages = field(info, "Pages");
  EXPECT_GE(pages, 3) << info;
  EXPECT_GT(field(info, "Page size", 1), field(info, "Page size", 2)) << "landscape\n" << info;
  EXPECT_NE(info.find(title), std::string::npos) << info;

  std::string all;
  for (int p = 1; p <= pages; ++p) {
    const std::string text = pageText(pdf, p);
    // (pdftotext spaces the words as laid out, and gives "fi" as one ligature)
    EXPECT_NE(text.find("QX740/741 Report For - Room 12"), std::string::npos) << "page " << p;
    EXPECT_NE(text.find("Point Type"), std::string::npos) << "page " << p;
    all += text;
  }
  // Every shown row once, in order; the hidden one not at all; both lines of a two-line cell.
  EXPECT_NE(all.find("Row 1 value"), std::string::npos);
  EXPECT_NE(all.find("Row 200 value"), std::string::npos);
  EXPECT_LT(all.find("Row 199 value"), all.find("Row 200 value"));
  EXPECT_EQ(all.find("Row 9 value"), std::string::npos);
  EXPECT_NE(all.find("Run Hours"), std::string::npos);
  EXPECT_NE(all.find("Starts"), std::string::npos);
  // Printing leaves the grid as it was.
  EXPECT_EQ(g->get_Rows(), 201);
}

// Dark lines across a page image: runs of rows (or columns) where dark pixels reach nearly as
// far in one stretch as the longest such stretch on the page.
int linesAcross(const QImage& img, bool horizontal) {
  const int outer = horizontal ? img.height() : img.width(), inner = horizontal ? img.width() : img.height();
  std::vector<int> longest(static_cast<std::size_t>(outer));
  for (int i = 0; i < outer; ++i) {
    int run = 0, best = 0;
    for (int j = 0; j < inner; ++j) {
      const bool dark = qGray(horizontal ? img.pixel(j, i) : img.pixel(i, j)) < 190;
      run = dark ? run + 1 : 0;
      best = std::max(best, run);
    }
    longest[static_cast<std::size_t>(i)] = best;
  }
  const int most = *std::max_element(longest.begin(), longest.end());
  int lines = 0;
  bool inLine = false;
  for (int len : longest) {
    const bool line = most > 0 && len >= most * 95 / 100;
    if (line && !inLine) ++lines;
    inLine = line;
  }
  return lines;
}

TEST(GridPrint, EveryRowAndColumnLineShowsOnPaperAndOnScreen) {
  QWidget host;
  QTemporaryDir dir;
  ui::testing::PrintCapture capture(dir.path().toStdString());
  auto g = reportGrid(host, 30);
  // Sizes that fall between device pixels.
  for (std::int32_t r = 1; r <= 30; ++r) g->put_RowHeight(r, 250 + 7 * (r % 5));
  g->PrintGrid("Lines", false, 1, 720, 720);
  ASSERT_EQ(field(pdfInfo(capture.files().at(0)), "Pages"), 1);
  const QString png = dir.path() + "/page";
  run("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", QString::fromStdString(capture.files().at(0)), png});
  const QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(linesAcross(page, true), 31);  // under the header and every row
  EXPECT_EQ(linesAcross(page, false), 4);  // right of every column

  // On screen: a grid that fits its control, with dark lines to find.
  g->put_Rows(9);
  g->put_Width(g->model().totalWidth() + 600);
  g->put_Height(g->model().totalHeight() + 600);
  QPalette pal = g->view()->palette();
  pal.setColor(QPalette::Mid, Qt::black);
  g->view()->setPalette(pal);
  const QImage screen = g->view()->viewport()->grab().toImage();
  EXPECT_EQ(linesAcross(screen, true), 9);
  EXPECT_EQ(linesAcross(screen, false), 4);
}

TEST(GridPrint, ACancelledDialogPrintsNothing) {
  QWidget host;
  QTemporaryDir dir;
  ui::testing::PrintCapture capture(dir.path().toStdString());
  capture.cancelNext();
  reportGrid(host, 3)->PrintGrid("t", true, 2, 720, 720);
  EXPECT_EQ(capture.requests().size(), 1u);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(GridPrint, WithNoDisplayThePdfGoesToThePrintsFolder) {
  QWidget host;
  reportGrid(host, 3)->PrintGrid("Portrait", false, 1, 720, 720);
  const std::filesystem::path prints = std::filesystem::path(std::getenv("LONPLUG_HOME")) / "prints";
  ASSERT_TRUE(std::filesystem::is_directory(prints));
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(prints)) {
    ++n;
    EXPECT_EQ(e.path().extension(), ".pdf");
    const std::string info = pdfInfo(e.path().string());
    EXPECT_EQ(field(info, "Pages"), 1);
    EXPECT_LT(field(info, "Page size", 1), field(info, "Page size", 2)) << "portrait\n" << info;
  }
  EXPECT_EQ(n, 1);
}

TEST(GridPrint, AFolderThatCannotTakeThePdfIsAnErrorNamingIt) {
  QWidget host;
  QTemporaryDir dir;
  auto g = reportGrid(host, 3);
  const std::string file = dir.path().toStdString() + "/a-file";
  ASSERT_TRUE(QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly));
  for (const std::string& folder : {dir.path().toStdString() + "/missing", file}) {
    ui::testing::PrintCapture capture(folder);
    auto e = com::guard([&] { g->PrintGrid("t", false, 2, 720, 720); });
    ASSERT_TRUE(e) << folder;
    EXPECT_EQ(e->number(), 75);
    EXPECT_NE(e->description().find("'" + folder + "'"), std::string::npos) << e->description();
  }
  // Margins that leave no room on the page.
  ui::testing::PrintCapture capture(dir.path().toStdString());
  auto e = com::guard([&] { g->PrintGrid("t", false, 2, 9000, 720); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), 380);
}

bool mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(library) != std::string::npos) return true;
  return false;
}

// Qt's print support is mapped at the first print to a printer, not before: a PDF needs none.
// A printer that is not there is a printer error (482).
TEST(GridPrint, PrintSupportLoadsAtTheFirstPrintToAPrinter) {
  QWidget host;
  QTemporaryDir dir;
  auto g = reportGrid(host, 3);
  {
    ui::testing::PrintCapture capture(dir.path().toStdString());
    g->PrintGrid("t", false, 2, 720, 720);
    ASSERT_EQ(capture.files().size(), 1u);
  }
  EXPECT_FALSE(mapped("libQt6PrintSupport"));

  struct ToPrinter : ui::PrintSeam {
    ui::PrintDestination choosePrinter(const ui::PrintRequest&) override {
      ui::PrintDestination d;
      d.kind = ui::PrintDestination::Printer;
      d.printer = "no-such-printer";
      return d;
    }
  } toPrinter;
  com::ScopedSeam<ui::PrintSeam*> seam(ui::setPrintSeam, &toPrinter);
  auto e = com::guard([&] { g->PrintGrid("t", false, 2, 720, 720); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), 482);
  EXPECT_TRUE(mapped("libQt6PrintSupport"));
}

}  // namespace
