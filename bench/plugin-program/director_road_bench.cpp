// The director's road, from no running server to a service window on the screen: activation of
// LNS_KR220r2_PI, the object's creation, networkName and SendCommand 10000 for the demo
// network's AHU-1, until the window list shows the service window visible; beside a bare Qt
// program's start until its one window is listed visible. Targets: the road's median under
// 300 ms and within 1.5 times the bare window's; the plug-in process's resident memory with its
// window open (rss_MB) under 80 MB. Each gives the median of its runs (median_ms); the road also
// its ratio to the bare program's median and the median of each leg. Runs offscreen on a private
// bus, in temporary folders.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testing_tools/run_program.h"
#include "bench_home.h"
#include "com/classes.h"
#include "com/dispatch.h"
#include "ipc/ipc.h"
#include "lns/demo.h"
#include "ui/windowlist.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Set to the run's own folder once the program runs inside its private bus.
const char* const kInside = "LONPLUG_BENCH_PRIVATE_BUS";
const char* const kProgId = "LNS_KR220r2_PI.LNSPlugInAPI";
const char* const kTitle = "Halvor Sentor KR220r2 (AHU-1)";

using testing_tools::alive;

// The first visible window of that class and caption, polled every millisecond for at most 20 s.
ui::HWND visibleWindow(const char* className, const char* caption) {
  const auto limit = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < limit) {
    const ui::HWND h = ui::FindWindow(className, caption);
    if (h != 0 && ui::IsWindowVisible(h)) return h;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

double residentMB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The bare program's median, which the road's ratio is taken against.
double g_bareMedianMs = 0;

void BM_BareListedWindow(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    std::vector<char*> argv = {const_cast<char*>(LISTED_WINDOW), nullptr};
    const auto begin = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      execve(argv[0], argv.data(), environ);
      _exit(127);
    }
    const bool shown = visibleWindow("Bare", "Bare") != 0;
    const double t = ms(Clock::now() - begin);
    state.SetIterationTime(t / 1000);
    times.push_back(t);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    if (!shown) {
      state.SkipWithError("the bare program listed no visible window");
      return;
    }
  }
  g_bareMedianMs = median(times);
  state.counters["median_ms"] = g_bareMedianMs;
}

void BM_DirectorRoadAHU1(benchmark::State& state) {
  double rss = 0;
  // Each run's whole road and its legs: activation with the creation, networkName, SendCommand,
  // and the wait until the window is listed visible.
  std::vector<double> road, create, network, command, listed;
  for (auto _ : state) {
    const auto begin = Clock::now();
    auto director = ipc::CreateObject(kProgId);
    const auto created = Clock::now();
    com::putProperty(director, "networkName", com::Variant("Demo"));
    const auto opened = Clock::now();
    com::callMethod(director, "SendCommand",
                    {com::Variant(std::int32_t(10000)), com::Variant(std::int16_t(7)), com::Variant("Demo/Building/AHU-1")});
    const auto sent = Clock::now();
    const ui::HWND window = visibleWindow("FMainOrbiq", kTitle);
    const auto shown = Clock::now();
    state.SetIterationTime(ms(shown - begin) / 1000);
    road.push_back(ms(shown - begin));
    create.push_back(ms(created - begin));
    network.push_back(ms(opened - created));
    command.push_back(ms(sent - opened));
    listed.push_back(ms(shown - sent));
    const pid_t server = director->serverPid();
    rss = std::max(rss, residentMB(server));
    // Released first: with no director attached the window's exit ends the process.
    director->release();
    if (window == 0) {
      ::kill(server, SIGTERM);
      state.SkipWithError("no visible service window");
      return;
    }
    ui::PostMessage(window, ui::WM_CLOSE);
    for (int i = 0; i < 2000 && alive(server); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (alive(server)) {
      ::kill(server, SIGKILL);
      state.SkipWithError("the plug-in process did not end with its window");
      return;
    }
  }
  state.counters["rss_MB"] = rss;
  state.counters["median_ms"] = median(road);
  if (g_bareMedianMs > 0) state.counters["ratio_to_bare"] = median(road) / g_bareMedianMs;
  state.counters["create_ms"] = median(create);
  state.counters["networkName_ms"] = median(network);
  state.counters["SendCommand_ms"] = median(command);
  state.counters["listed_ms"] = median(listed);
}

BENCHMARK(BM_BareListedWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_DirectorRoadAHU1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Programs the bus starts get the benchmark's data folder.
void activationEnvironment(const std::string& name, const std::string& value) {
  QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "UpdateActivationEnvironment");
  QDBusArgument a;
  a.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
  a.beginMapEntry();
  a << QString::fromStdString(name) << QString::fromStdString(value);
  a.endMapEntry();
  a.endMap();
  m << QVariant::fromValue(a);
  if (QDBusConnection::sessionBus().call(m).type() != QDBusMessage::ReplyMessage)
    throw std::runtime_error("cannot set the bus's activation environment");
}

}  // namespace

int main(int argc, char** argv) {
  const char* inside = std::getenv(kInside);
  if (!inside) {
    // Never the user's bus, activation files or window list: private ones for the run.
    std::string data = (std::filesystem::temp_directory_path() / "lonplug-bench-road.XXXXXX").string();
    if (!mkdtemp(data.data())) {
      std::cerr << "director_road_bench: cannot make a temporary folder\n";
      return 1;
    }
    const std::string runtime = data + "/runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv(kInside, data.c_str(), 1);
    return bench::rerunInPrivateBus(argc, argv, "director_road_bench", data);
  }
  QCoreApplication app(argc, argv);
  const std::string data = inside;
  return bench::runInTemporaryHome(
      argc, argv, "director_road_bench",
      [] {
        activationEnvironment("LONPLUG_HOME", std::getenv("LONPLUG_HOME"));
        for (const char* library : {LNS_CONTROL, PLUG_HOST, NET_LINK, SERVICE_WINDOW}) com::registerServer(library);
        lns::demo::make();
        auto p = ipc::StartProcess(PLUGIN_PROGRAM, {"/regserver"});
        if (!ipc::WaitProcess(p, 30000) || p->exitCode() != 0) throw std::runtime_error("cannot register the program");
      },
      [data] {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
      });
}
