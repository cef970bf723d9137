// LaunchPlugIn on the demo air-handler up to the hand-over, and the floor beneath it: the same
// 209 descriptions written straight through the Object Server stand-in.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "KR220r2_Defs.h"
#include "bench_home.h"
#include "com/classes.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "orbiq_double.h"
#include "plugin_program/LNSPlugInAPI.h"
#include "plugin_program/Launch.h"
#include "plugin_program/MMain.h"
#include "plugin_program/fMain.h"

namespace pp = plugin_program;

namespace {

com::Ptr<pp::LNSPlugInAPI> g_api;

void BM_LaunchUpToHandOver(benchmark::State& state) {
  com::Ptr<com::Object> device = lns::demo::open(lns::demo::kAirHandler).device;
  orbiq_double::script().calls.clear();
  for (auto _ : state) {
    std::int16_t index = 0;
    pp::LaunchPlugIn(index, device);
    if (pp::TakePendingError()) state.SkipWithError("the air-handler was not launchable");
  }
  if (orbiq_double::script().calls.size() != static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("not every launch reached the hand-over");
}
BENCHMARK(BM_LaunchUpToHandOver)->Unit(benchmark::kMillisecond);

void BM_DirectDescriptions(benchmark::State& state) {
  auto nvs = lns::demo::open(lns::demo::kAirHandler).device->get_Interface()->get_NetworkVariables()->all();
  std::vector<std::string> texts;
  for (const auto& nv : nvs) texts.push_back(nv->get_SelfDocumentation());
  for (auto _ : state)
    for (std::size_t i = 0; i < nvs.size(); ++i) nvs[i]->put_Description(texts[i]);
}
BENCHMARK(BM_DirectDescriptions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return bench::runInTemporaryHome(
      argc, argv, "launch_bench",
      [] {
        com::registerServer(LNS_CONTROL);
        com::registerServer(ORBIQ_DOUBLE);
        pp::setProcessEnd([](int) {});
        pp::SetProfile(&KR220r2_Defs::Profile());
        pp::Main("", true);
        lns::demo::make();
        // Each launch reaches the hand-over: no service window stays open between them.
        orbiq_double::script().answer = false;
        g_api = com::make<pp::LNSPlugInAPI>();
        g_api->put_networkName(lns::demo::kNetwork);
      },
      [] {
        g_api.reset();
        pp::EndPlugIn();
        pp::ReleaseMainForm();
      });
}
