// LaunchPlugIn on the demo air-handler up to the hand-over, and the floor beneath it: the same
// 209 descriptions written straight through the Object Server stand-in.
#include <benchmark/benchmark.h>

#include "com/scoped_seam.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "orbiq_double.h"
#include "plugin_bench.h"
#include "plugin_program/Launch.h"

namespace pp = plugin_program;

namespace {

// Handed to runWithPluginProgram in main. BM_LaunchUpToHandOver dereferences it, so it must be set
// before that benchmark runs.
com::Ptr<pp::LNSPlugInAPI> g_api;

void BM_LaunchUpToHandOver(benchmark::State& state) {
  g_api->put_networkName(lns::demo::kNetwork);
  com::Ptr<com::Object> device = lns::demo::open(lns::demo::kAirHandler).device;
  // Clearing the start list means the count checked after the loop holds only this run's launches.
  orbiq_double::starts().clear();
  bench::StayOpen stayOpen;
  // For the benchmark's scope, the UI seams point at stayOpen and are restored when seams goes out
  // of scope.
  com::ScopedSeam<ui::Seams*> seams(ui::setSeams, &stayOpen);
  for (auto _ : state) {
    std::int16_t index = 0;
    pp::LaunchPlugIn(index, device);
    // The error check and the window close are not timed. Closing the window lets each launch
    // begin with none open.
    state.PauseTiming();
    if (pp::TakePendingError()) state.SkipWithError("the air-handler was not launchable");
    orbiq_double::closeWindow();
    state.ResumeTiming();
  }
  // Each iteration must have recorded exactly one start; otherwise the run is marked skipped.
  if (orbiq_double::starts().size() != static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("not every launch reached the hand-over");
}
BENCHMARK(BM_LaunchUpToHandOver)->Unit(benchmark::kMillisecond);

void BM_DirectDescriptions(benchmark::State& state) {
  auto nvs = lns::demo::open(lns::demo::kAirHandler).device->get_Interface()->get_NetworkVariables()->all();
  std::vector<std::string> texts;
  // The descriptions are read once, before the loop, so the loop times only the 209 writes back.
  for (const auto& nv : nvs) texts.push_back(nv->get_SelfDocumentation());
  for (auto _ : state)
    for (std::size_t i = 0; i < nvs.size(); ++i) nvs[i]->put_Description(texts[i]);
}
BENCHMARK(BM_DirectDescriptions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithPluginProgram(argc, argv, "launch_bench", [] { lns::demo::make(); }, g_api);
}
