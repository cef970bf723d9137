#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench_home.h"
#include "com/dispatch.h"
#include "ipc/ipc.h"

namespace {

const char* const kProgId = "LonplugTest.Probe";
// Set to the run's own XDG_DATA_HOME once the program runs inside its private bus.
const char* const kInside = "LONPLUG_BENCH_PRIVATE_BUS";

com::Ptr<ipc::RemoteObject> g_object;

// One call there and back: a 32-bit value out, the same back.
void BM_CallRoundTrip(benchmark::State& state) {
  com::Args args{com::Variant(std::int32_t(42))};
  for (auto _ : state) {
    com::Args a = args;
    benchmark::DoNotOptimize(g_object->Invoke("Echo32", com::DispKind::Method, a));
  }
}
BENCHMARK(BM_CallRoundTrip);

// A new object on the running server, its contract read, then released.
void BM_CreateAndRelease(benchmark::State& state) {
  for (auto _ : state) {
    auto o = ipc::CreateObject(kProgId);
    o->release();
  }
}
BENCHMARK(BM_CreateAndRelease);

}  // namespace

int main(int argc, char** argv) {
  const char* inside = std::getenv(kInside);
  if (!inside) {
    // Never the user's bus or activation files: a private bus and data folder for the run.
    std::string data = (std::filesystem::temp_directory_path() / "lonplug-bench-xdg.XXXXXX").string();
    if (!mkdtemp(data.data())) {
      std::cerr << "ipc_bench: cannot make a temporary folder\n";
      return 1;
    }
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv(kInside, data.c_str(), 1);
    return bench::rerunInPrivateBus(argc, argv, "ipc_bench", data);
  }
  QCoreApplication app(argc, argv);
  const std::string data = inside;
  return bench::runInTemporaryHome(
      argc, argv, "ipc_bench",
      [] {
        auto p = ipc::StartProcess(PROBE_SERVER, {"/regserver"});
        if (!ipc::WaitProcess(p, 30000) || p->exitCode() != 0) throw std::runtime_error("cannot register the probe");
        g_object = ipc::CreateObject(kProgId);
      },
      [data] {
        if (g_object) {
          com::guard([] { com::putProperty(g_object, "EndOnRelease", com::Variant(true)); });
          g_object.reset();
        }
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
      });
}
