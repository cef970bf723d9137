// LaunchPlugIn on the demo air-handler up to the hand-over, and the floor beneath it: the same
// 209 descriptions written straight through the Object Server stand-in.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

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
#include "ui/seams.h"

namespace pp = plugin_program;

namespace {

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

void BM_LaunchUpToHandOver(benchmark::State& state) {
  com::Ptr<com::Object> device = lns::demo::open(lns::demo::kAirHandler).device;
  orbiq_double::starts().clear();
  StayOpen stayOpen;
  com::ScopedSeam<ui::Seams*> seams(ui::setSeams, &stayOpen);
  for (auto _ : state) {
    std::int16_t index = 0;
    pp::LaunchPlugIn(index, device);
    state.PauseTiming();
    if (pp::TakePendingError()) state.SkipWithError("the air-handler was not launchable");
    orbiq_double::closeWindow();
    state.ResumeTiming();
  }
  if (orbiq_double::starts().size() != static_cast<std::size_t>(state.iterations()))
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
        g_api = com::make<pp::LNSPlugInAPI>();
        g_api->put_networkName(lns::demo::kNetwork);
      },
      [] {
        g_api.reset();
        pp::EndPlugIn();
      });
}
