// DisplayQX.Upload with the AVs tab current, the local group chosen and all 120 rows in view, on
// the demo controller QX-1: the device model's refresh, the seven status objects and the forced
// fill of every row; beside it (ratio) the floor, a raw SQLite read of the same variables from
// the network's file. Targets: under 1.5 ms, and within 10 times the raw read.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#include "DisplayQX.h"
#include "DisplayRows.h"
#include "bench_home.h"
#include "lns/demo.h"
#include "lnsnetlink/CPelNetNode.h"
#include "demo_node.h"
#include "raw_values.h"
#include "ratio.h"

namespace {

using LNS_CEA_QX740r03_CTL::DisplayQX;

using Open = bench::DemoNode;

// The display placed on the AVs tab, local group, with all 120 rows in view; Nothing when the
// rows do not fit.
com::Ptr<DisplayQX> placeOnLocalAnalogVariables(Open& open, benchmark::State& state) {
  auto display = com::make<DisplayQX>();
  display->ControlWidget();
  display->InitNew();
  // Tall enough for the header, 120 rows and the frames around the grid.
  display->put_Width(9600);
  display->put_Height(36000);
  com::Variant device{com::Ptr<I709Node>(open.node)}, all;
  display->SetActiveDevice(device, all);
  display->Upload();
  display->SSTabDisplay->put_Tab(6);
  display->optAVGroup(1).put_Value(true);
  auto& grid = *display->vsfgAVs;
  if (grid.get_Rows() != 121 || grid.get_TopRow() != 1 || grid.get_BottomRow() != 120) {
    state.SkipWithError("the 120 local analog variables are not all in view");
    display->Terminate();
    return nullptr;
  }
  return display;
}

void BM_UploadLocalAnalogVariables(benchmark::State& state) {
  Open open;
  auto display = placeOnLocalAnalogVariables(open, state);
  if (!display) return;
  auto& grid = *display->vsfgAVs;
  bench::RawValues raw(lns::demo::kNetwork, lns::demo::kProgrammable, bench::modelVariables());
  bench::loopWithBaseline(
      state,
      [&] {
        display->Upload();
        if (!LNS_CEA_QX740r03_CTL::RowIsRead(grid, 120)) state.SkipWithError("the upload did not read the last row");
      },
      [&] { benchmark::DoNotOptimize(raw.read()); });
  state.counters["raw_variables"] = static_cast<double>(raw.found());
  display->Terminate();
}
BENCHMARK(BM_UploadLocalAnalogVariables)->Unit(benchmark::kMillisecond);

// The display's own share of that upload: the forced show of the tab (the 120 rows written from
// the model as last read), without the device model's refresh.
void BM_ForcedShowLocalAnalogVariables(benchmark::State& state) {
  Open open;
  auto display = placeOnLocalAnalogVariables(open, state);
  if (!display) return;
  for (auto _ : state) display->ShowAnalogVariablesTab(true);
  if (!LNS_CEA_QX740r03_CTL::RowIsRead(*display->vsfgAVs, 120))
    state.SkipWithError("the show did not read the last row");
  display->Terminate();
}
BENCHMARK(BM_ForcedShowLocalAnalogVariables)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return bench::runInTemporaryHome(argc, argv, "display_bench", [] { lns::demo::make(); });
}
