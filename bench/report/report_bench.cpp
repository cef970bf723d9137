// The configuration report of the demo controller QX-1 with every option, saved to a CSV file
// (the device model's full refresh, the thirteen sections, the file) beside the same bytes
// written as a file alone, and printed to a PDF beside Qt's PDF writer drawing the same rows;
// and a loop that refreshes the same model and reads the members the sections read, without
// formatting. Each prints its ratio to its floor. Targets: the CSV under 3 ms, the PDF within
// 1.5 times Qt's writer.
#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

#include "QX740Ctl.h"
#include "ReportQX.h"
#include "bench_home.h"
#include "lns/demo.h"
#include "lnsnetlink/CPelNetNode.h"
#include "demo_node.h"
#include "files/files.h"
#include "ratio.h"
#include "ui/testing/print_capture.h"
#include <fstream>
#include <sstream>
#include "qxrevision/Revision.h"
#include "ui/testing/recorder.h"

namespace {

using LNS_CEA_QX740r03_CTL::ReportQX;
using namespace qx740lib;

using Open = bench::DemoNode;

// Builds the report control bound to the opened node: user mode, its widget, InitNew, then the
// active device, with the second Variant passed empty. Of the kReportOptions check boxes only
// index 0 is set checked; every other one is put unchecked.
com::Ptr<ReportQX> reportOn(Open& open) {
  auto report = com::make<ReportQX>();
  report->put_AmbientUserMode(true);
  report->ControlWidget();
  report->InitNew();
  com::Variant device{com::Ptr<I709Node>(open.node)}, all;
  report->SetActiveDevice(device, all);
  for (int i = 0; i < LNS_CEA_QX740r03_CTL::kReportOptions; ++i)
    report->chkReportOption(i).put_Value(i == 0 ? ui::vbChecked : ui::vbUnchecked);
  return report;
}

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, which the
// CSV benchmark later reports as an error.
std::string contentsOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Each pass arms a Recorder that lives only for that pass with `file` as the expected file answer,
// then presses command button 3, which writes the CSV that is read back below.
void BM_ReportAllOptionsToCsv(benchmark::State& state) {
  Open open;
  auto report = reportOn(open);
  // LONPLUG_HOME is the temporary folder that runInTemporaryHome sets before any benchmark runs.
  const std::string file = std::string(std::getenv("LONPLUG_HOME")) + "/QX-1-report.csv";
  auto once = [&] {
    ui::testing::Recorder answers;
    answers.expectFile(file);
    report->cmdConfig(3).put_Value(true);
  };
  // One untimed pass first, so the file exists and its bytes can serve as the baseline's payload.
  once();
  const std::string bytes = contentsOf(file);
  const std::string copy = std::string(std::getenv("LONPLUG_HOME")) + "/same-bytes.csv";
  // The baseline writes those same bytes with WriteAtomically and mode 0644, so the ratio isolates
  // the report's own work from the file write.
  bench::loopWithBaseline(state, once, [&] { files::WriteAtomically(copy, bytes, 0644); });
  // Checked after timing: fewer than 1000 grid rows or an empty file marks the result as an error.
  if (report->vsfgReport.get_Rows() < 1000 || bytes.empty()) state.SkipWithError("the report did not hold every section");
  state.counters["bytes"] = static_cast<double>(bytes.size());
  // Terminate is called through the ui::UserControl base explicitly.
  report->ui::UserControl::Terminate();
}
BENCHMARK(BM_ReportAllOptionsToCsv)->Unit(benchmark::kMillisecond);

// The floor of a printed report: Qt's PDF writer drawing the grid's rows as lines of text on
// landscape letter pages with 720-twip (half-inch) margins, written as a file.
void drawRowsToPdf(const std::vector<std::string>& rows, const std::string& file) {
  // The PDF is built in memory and written with one WriteAtomically call, the same way the
  // report's file is written.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // 12.7 mm is half an inch, that is 720 twips. The inner block ends the painter and the writer,
    // which completes the PDF in the buffer before the buffer is read below.
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(12.7, 12.7, 12.7, 12.7),
                                  QPageLayout::Millimeter));
    QPainter painter(&pdf);
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height();
    const int bottom = painter.viewport().height();
    int y = line;
    for (const auto& row : rows) {
      if (y > bottom) {
        pdf.newPage();
        y = line;
      }
      painter.drawText(0, y, QString::fromStdString(row));
      y += line;
    }
  }
  files::WriteAtomically(file, std::string_view(buffer.data().constData(), static_cast<std::size_t>(buffer.size())), 0644);
}

// PrintCapture collects the prints in `folder`. Each pass presses command button 2 and deletes the
// newest captured file from disk, so prints do not pile up.
void BM_ReportAllOptionsToPdf(benchmark::State& state) {
  Open open;
  auto report = reportOn(open);
  const std::string folder = std::string(std::getenv("LONPLUG_HOME")) + "/bench-prints";
  std::filesystem::create_directories(folder);
  ui::testing::PrintCapture capture(folder);
  auto once = [&] {
    report->cmdConfig(2).put_Value(true);
    if (!capture.files().empty()) std::filesystem::remove(capture.files().back());
  };
  {
    // The rows as a saved report leaves them in the grid (a print ends with the grid cleared).
    ui::testing::Recorder answers;
    answers.expectFile(std::string(std::getenv("LONPLUG_HOME")) + "/rows.csv");
    report->cmdConfig(3).put_Value(true);
  }
  // Every grid row from 0 becomes one line, its cells joined by four spaces; these are the rows
  // the baseline draws.
  std::vector<std::string> rows;
  auto& grid = report->vsfgReport;
  for (std::int32_t r = 0; r < grid.get_Rows(); ++r) {
    std::string text;
    for (std::int32_t c = 0; c < grid.get_Cols(); ++c) text += grid.get_TextMatrix(r, c) + "    ";
    rows.push_back(text);
  }
  // An untimed print before the loop, as in the CSV benchmark.
  once();
  const std::string copy = folder + "/same-rows.pdf";
  bench::loopWithBaseline(state, once, [&] { drawRowsToPdf(rows, copy); });
  // An error when nothing was captured or fewer than 1000 rows were found; the message gives both
  // counts.
  if (capture.files().empty() || rows.size() < 1000)
    state.SkipWithError(("the report was not printed whole: " + std::to_string(capture.files().size()) + " prints, " +
                         std::to_string(rows.size()) + " rows")
                            .c_str());
  state.counters["rows"] = static_cast<double>(rows.size());
  report->ui::UserControl::Terminate();
}
BENCHMARK(BM_ReportAllOptionsToPdf)->Unit(benchmark::kMillisecond);

// The same refresh and the same members, read and dropped.
void BM_ReadModelMembers(benchmark::State& state) {
  // The report is opened as in the other benchmarks. The device cache is then taken from
  // CacheManager with a new Revision and passed back through `cache` and `ok`.
  Open open;
  auto report = reportOn(open);
  com::Ptr<DeviceCache> cache;
  bool ok = false;
  LNS_CEA_QX740r03_CTL::CacheManager().GetDeviceCache(open.node, com::make<qxrevision::Revision>(), 0, cache, ok);
  std::size_t sink = 0;
  // Each pass refreshes the model and folds every member read into sink, which DoNotOptimize keeps
  // live so the reads cannot be dropped.
  auto read = [&](DeviceCache& c) {
    c.Refresh(true);
    const auto unit = c.get_UnitConfig();
    sink += unit->get_ProfileType() + unit->get_TimeFormat24() + unit->get_DateFormat();
    const auto io = c.get_IoConfig();
    for (std::int16_t m = 0; m < IoConfig::kModules; ++m) sink += static_cast<std::size_t>(io->ModuleType(m));
    for (const auto& list : {c.get_UniversalInputs(), c.get_AnalogOutputs(), c.get_BinaryOutputs(),
                             c.get_BasAnalogVariables(), c.get_LocalAnalogVariables(), c.get_BasBinaryVariables(),
                             c.get_LocalBinaryVariables(), c.get_Calculations()}) {
      // These lists count from 1 to get_Count inclusive. Empty items are skipped.
      for (std::int32_t n = 1; n <= list->get_Count(); ++n) {
        const auto item = list->Item(n);
        if (!item) continue;
        sink += item->get_Name().size();
        // com::query gives null when the item lacks that interface. One item can add both input
        // and value members.
        if (auto in = com::query<InputPoint>(item))
          sink += static_cast<std::size_t>(in->get_InputType() + in->get_UnitsCode());
        if (auto v = com::query<ValueItem>(item))
          sink += static_cast<std::size_t>(v->get_ControlSource()) + v->get_ZeroDescriptor().size();
      }
    }
    for (std::int16_t i = 1; i <= 36; ++i) sink += c.InputCalibrations(i) ? 1 : 0;
    for (std::int16_t i = 1; i <= 30; ++i) sink += c.OutputCalibrations(i) ? 1 : 0;
    const auto schedules = c.get_Schedules();
    // Schedule 1, days 0 to 6.
    for (std::int16_t d = 0; d < 7; ++d) sink += static_cast<std::size_t>(schedules->DailyEventTime(1, d));
    for (std::int16_t x = 0; x < Schedules::kExceptions; ++x) sink += schedules->ExceptionActive(x);
    sink += static_cast<std::size_t>(c.get_SccProfile()->DefaultSetpoint(1) + c.get_DacProfile()->DefaultSetpoint(1));
    const auto manager = c.get_StatusManager();
    // Displays count from 0, unlike the lists and users, which count from 1.
    for (std::int16_t d = 0; d < manager->get_DisplayCount(); ++d) {
      if (const auto display = manager->Display(d)) sink += static_cast<std::size_t>(display->get_LineCount());
    }
    const auto users = c.get_SecurityUsers();
    for (std::int16_t u = 1; u <= users->get_Count(); ++u) sink += users->get_SecurityEnabled(u);
  };
  // Without a device model the benchmark is marked as errored and no iteration runs.
  if (!ok || !cache) {
    state.SkipWithError("no device model");
    return;
  }
  for (auto _ : state) {
    read(*cache);
    benchmark::DoNotOptimize(sink);
  }
  report->ui::UserControl::Terminate();
}
BENCHMARK(BM_ReadModelMembers)->Unit(benchmark::kMillisecond);

}  // namespace

// The platform defaults to offscreen only when the caller set none. The QApplication is made
// before runInTemporaryHome, so it outlives setup and every benchmark. The demo network is made in
// setup, after LONPLUG_HOME exists.
int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return bench::runInTemporaryHome(argc, argv, "report_full", [] { lns::demo::make(); });
}
