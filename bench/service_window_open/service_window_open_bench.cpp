// From a process's start to its window on the screen: open-service-window on the demo
// network's QX-1 (StartApp, RunFullAppView: the status display bound and uploaded) against a
// bare Qt window's process. Each gives the median of its runs (median_ms) and its peak resident
// memory (peak_rss_MB, an upper bound of the memory after the start); the tool also both as
// ratios to the bare window's of the same run (ratio, rss_ratio). Targets: the tool within twice
// the bare window's time and 1.5 times its memory. Both run offscreen; the tool pictures the
// window into a temporary folder and ends.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_home.h"
#include "ratio.h"
#include "scaled_network.h"
#include "com/classes.h"
#include "lns/demo.h"

extern char** environ;

namespace {

struct Started {
  double secondsToLine = -1;  // -1: the line never came
  double peakRssMB = 0;
  int code = -1;
};

// Runs the program (argument vector, no shell), timing its start until it prints a line that
// begins with `line`; waits for its end and takes its peak resident memory.
Started runUntil(const std::vector<std::string>& args, const std::string& line) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  close(fds[1]);
  Started s;
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
    text.append(buf, static_cast<std::size_t>(n));
    if (s.secondsToLine < 0 && (text.rfind(line, 0) == 0 || text.find("\n" + line) != std::string::npos))
      s.secondsToLine = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) s.code = WEXITSTATUS(status);
  s.peakRssMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return s;
}

struct Measured {
  double medianMs = 0, peakRssMB = 0;
};

Measured measure(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  std::vector<double> times;
  for (auto _ : state) {
    const Started s = runUntil(args, "window shown");
    if (s.secondsToLine < 0 || s.code != 0) {
      state.SkipWithError("the program showed no window or failed");
      return {};
    }
    state.SetIterationTime(s.secondsToLine);
    times.push_back(s.secondsToLine * 1e3);
    peak = std::max(peak, s.peakRssMB);
  }
  state.counters["peak_rss_MB"] = peak;
  Measured m{bench::medianOf(times), peak};
  state.counters["median_ms"] = m.medianMs;
  return m;
}

// The bare window's figures of this run, which the tool's ratios are taken against.
Measured g_bare;

void BM_BareQtWindow(benchmark::State& state) { g_bare = measure(state, {BARE_WINDOW}); }

void BM_OpenServiceWindowQX1(benchmark::State& state) {
  const std::string out = (std::filesystem::path(std::getenv("LONPLUG_HOME")) / "out").string();
  const Measured m = measure(state, {OPEN_SERVICE_WINDOW, "Demo", "QX-1", "--lns-flag", "true", "--out", out});
  if (g_bare.medianMs > 0 && m.medianMs > 0) {
    state.counters["ratio"] = m.medianMs / g_bare.medianMs;
    state.counters["rss_ratio"] = m.peakRssMB / g_bare.peakRssMB;
  }
}

// The same start on networks of 3, 300 and 3,000 devices (QX-1 among them): it is not to grow
// with the network (ratio to the bare window as above).
void BM_OpenServiceWindowQX1OnNetworkOf(benchmark::State& state) {
  const std::string out = (std::filesystem::path(std::getenv("LONPLUG_HOME")) / "out").string();
  const std::string network = "Demo " + std::to_string(state.range(0));
  const Measured m = measure(state, {OPEN_SERVICE_WINDOW, network, "QX-1", "--lns-flag", "true", "--out", out});
  if (g_bare.medianMs > 0 && m.medianMs > 0) state.counters["ratio"] = m.medianMs / g_bare.medianMs;
}

BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenServiceWindowQX1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenServiceWindowQX1OnNetworkOf)
    ->Arg(3)->Arg(300)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return bench::runInTemporaryHome(argc, argv, "service_window_open", [] {
    for (const char* library : {SERVICE_WINDOW_LIBRARY, DEVICE_MODULE, CONTROL_LIBRARY, MAKER_CONTROLS})
      com::registerServer(library);
    lns::demo::make();
    for (int devices : {3, 300, 3000}) bench::makeScaledNetwork(devices);
  });
}
