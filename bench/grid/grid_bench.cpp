// The report's grid: filling 2,000 rows of four cells with redraw off, as the report fills it,
// and one PrintGrid of a whole report (446 rows) to a PDF, landscape with 720-twip margins.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "bench_home.h"
#include "ui/testing/print_capture.h"
#include "ui/vsflexgrid.h"

namespace {

// Parent widget for every grid here; the setup callback in main creates it once QApplication
// exists, and the teardown callback resets it.
std::unique_ptr<QWidget> g_host;

// Sets the grid back to four columns and a single header row, so a fill that follows starts at row
// 1 again rather than adding to the rows of an earlier iteration.
void header(ui::VSFlexGrid& g) {
  g.put_Cols(4);
  g.put_Rows(1);
  const char* headers[] = {"Point Type", "Sub", "Configuration Label", "Configuration Value"};
  for (int c = 0; c < 4; ++c) g.put_TextMatrix(0, c, headers[c]);
}

// Appends one row per item and writes its four cells, with redraw off so the grid does not repaint
// after each change. After header, Rows is 1, so item 1 goes to row 1 and fill(g, 446) ends with
// 447 rows.
void fill(ui::VSFlexGrid& g, int rows) {
  g.put_Redraw(false);
  for (int i = 1; i <= rows; ++i) {
    const auto r = g.get_Rows();
    g.put_Rows(r + 1);
    g.put_TextMatrix(r, 0, "Universal Input " + std::to_string(i));
    g.put_TextMatrix(r, 1, "");
    g.put_TextMatrix(r, 2, "Input Type");
    g.put_TextMatrix(r, 3, "Thermistor " + std::to_string(i));
  }
  g.put_Redraw(true);
}

void BM_FillFourColumns2000Rows(benchmark::State& state) {
  ui::VSFlexGrid g(g_host.get());
  g.Move(0, 0, 10800, 6000);
  g.put_Visible(true);
  for (auto _ : state) {
    header(g);
    fill(g, 2000);
    benchmark::DoNotOptimize(g.get_Rows());
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FillFourColumns2000Rows)->Unit(benchmark::kMillisecond);

void BM_PrintGrid446RowsToPdf(benchmark::State& state) {
  // The PDFs go into a bench-prints folder under LONPLUG_HOME, which is made if it is not there
  // yet.
  const std::string folder = std::string(std::getenv("LONPLUG_HOME")) + "/bench-prints";
  std::filesystem::create_directories(folder);
  ui::testing::PrintCapture capture(folder);
  ui::VSFlexGrid g(g_host.get());
  header(g);
  fill(g, 446);
  // Column widths are fitted once, before the loop, so only PrintGrid is timed.
  g.AutoSize(0, 3);
  for (auto _ : state) {
    g.PrintGrid("QX740/741 Report For - Bench      12/14/2026 10:00", true, 2, 720, 720);
    // The newest captured PDF is deleted with timing paused, so the delete is not counted and the
    // files do not pile up over the iterations.
    state.PauseTiming();
    std::filesystem::remove(capture.files().back());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PrintGrid446RowsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return bench::runInTemporaryHome(
      argc, argv, "grid_bench", [] { g_host = std::make_unique<QWidget>(); }, [] { g_host.reset(); });
}
