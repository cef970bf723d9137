// The plug-in program's costs on networks of 3, 300 and 3,000 devices: LaunchPlugIn on AHU-1 up
// to the hand-over (with the service window's double), and command 50 (the plug-in's commands
// installed into the network). Neither is to grow with the network: each prints its ratio to
// the same work on the 3-device network of the same run (ratio_to_3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include "com/scoped_seam.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "orbiq_double.h"
#include "plugin_bench.h"
#include "plugin_program/Launch.h"
#include "ratio.h"
#include "scaled_network.h"

namespace pp = plugin_program;

namespace {

constexpr int kSizes[] = {3, 300, 3000};
std::map<int, std::string> g_networks;
com::Ptr<pp::LNSPlugInAPI> g_api;

// Seconds per iteration of each benchmark by network size, for the ratios.
std::map<std::string, std::map<int, double>> g_seconds;

template <class Body>
void timed(benchmark::State& state, const char* what, Body&& body) {
  const int size = static_cast<int>(state.range(0));
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  if (state.iterations() == 0 || state.error_occurred()) return;
  const double each =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / static_cast<double>(state.iterations());
  g_seconds[what][size] = each;
  state.counters["devices"] = size;
  if (auto small = g_seconds[what].find(3); small != g_seconds[what].end() && small->second > 0)
    state.counters["ratio_to_3"] = each / small->second;
}

void BM_LaunchAHU1(benchmark::State& state) {
  const std::string& network = g_networks.at(static_cast<int>(state.range(0)));
  g_api->put_networkName(network);
  com::Ptr<com::Object> device = lns::demo::open(lns::demo::kAirHandler, network).device;
  orbiq_double::starts().clear();
  bench::StayOpen stayOpen;
  com::ScopedSeam<ui::Seams*> seams(ui::setSeams, &stayOpen);
  timed(state, "launch", [&] {
    std::int16_t index = 0;
    pp::LaunchPlugIn(index, device);
    if (pp::TakePendingError()) state.SkipWithError("the air-handler was not launchable");
    orbiq_double::closeWindow();
  });
}
BENCHMARK(BM_LaunchAHU1)->Arg(3)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_Command50(benchmark::State& state) {
  const std::string& network = g_networks.at(static_cast<int>(state.range(0)));
  g_api->put_networkName(network);
  bench::StayOpen stayOpen;
  com::ScopedSeam<ui::Seams*> seams(ui::setSeams, &stayOpen);
  timed(state, "command50", [&] {
    try {
      g_api->SendCommand(50, 0, "");
    } catch (const com::Error& e) {
      state.SkipWithError(e.description().c_str());
    }
  });
}
BENCHMARK(BM_Command50)->Arg(3)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithPluginProgram(
      argc, argv, "scale_bench", [] {
        for (int size : kSizes) g_networks[size] = bench::makeScaledNetwork(size);
      }, g_api);
}
