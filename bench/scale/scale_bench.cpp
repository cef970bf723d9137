// The plug-in program's costs on networks of 3, 300 and 3,000 devices: LaunchPlugIn on AHU-1 up
// to the hand-over (with the service window's double), and command 50 (the plug-in's commands
// installed into the network). Neither is to grow with the network: each prints its ratio to
// the same work on the 3-device network of the same run (ratio_to_3).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <map>

#include "KR220r2_Defs.h"
#include "bench_home.h"
#include "com/classes.h"
#include "com/scoped_seam.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "orbiq_double.h"
#include "plugin_program/LNSPlugInAPI.h"
#include "plugin_program/Launch.h"
#include "plugin_program/MMain.h"
#include "plugin_program/fMain.h"
#include "ratio.h"
#include "scaled_network.h"
#include "ui/seams.h"

namespace pp = plugin_program;

namespace {

constexpr int kSizes[] = {3, 300, 3000};
std::map<int, std::string> g_networks;
com::Ptr<pp::LNSPlugInAPI> g_api;

// Answers the exit question after the service window's close with No, silently: the program
// stays, and the next launch finds no window open.
class StayOpen : public ui::Seams {
public:
  int msgBox(const ui::MsgBoxRequest&) override { return ui::vbNo; }
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest&) override { return {}; }
  void sleep(std::uint32_t) override {}
  void showHelp(const ui::HelpRequest&) override {}
};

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
  StayOpen stayOpen;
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
  StayOpen stayOpen;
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
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return bench::runInTemporaryHome(
      argc, argv, "scale_bench",
      [] {
        com::registerServer(LNS_CONTROL);
        com::registerServer(ORBIQ_DOUBLE);
        pp::setProcessEnd([](int) {});
        pp::SetProfile(&KR220r2_Defs::Profile());
        pp::Main("", true);
        for (int size : kSizes) g_networks[size] = bench::makeScaledNetwork(size);
        g_api = com::make<pp::LNSPlugInAPI>();
      },
      [] {
        g_api.reset();
        pp::EndPlugIn();
      });
}
