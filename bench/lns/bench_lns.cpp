// Object Server stand-in: opening a network and enumerating the air-handler's 209 network
// variables with their values; one network variable read and write through a data point.
#include <benchmark/benchmark.h>

#include "bench_home.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lns/demo.h"
#include "lns/lns.h"

namespace {

// Opens the demo network and its system 1 on the given server, then returns the named application
// device from the demo subsystem. Every call opens both again.
lns::Ptr<lns::AppDevice> openDevice(const lns::Ptr<lns::ObjectServer>& server, const char* name) {
  auto net = server->get_Networks()->Item(com::Variant(lns::demo::kNetwork));
  net->Open();
  auto sys = net->get_Systems()->Item(com::Variant(1));
  sys->Open();
  return sys->get_Subsystems()->Item(com::Variant(lns::demo::kSubsystem))->get_AppDevices()->Item(com::Variant(name));
}

// Each iteration makes and opens a new Object Server, so the time covers opening the network as
// well as reading the first data point of every network variable. The summed byte count keeps
// those reads from being optimised away.
void BM_OpenAndEnumerateAirHandler(benchmark::State& state) {
  for (auto _ : state) {
    auto server = com::make<lns::ObjectServer>();
    server->Open();
    auto ahu = openDevice(server, lns::demo::kAirHandler);
    auto nvs = ahu->get_Interface()->get_NetworkVariables();
    std::size_t bytes = 0;
    for (auto& nv : nvs->all()) bytes += nv->GetDataPoint(0)->get_Value().toArray().size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_OpenAndEnumerateAirHandler)->Unit(benchmark::kMillisecond);

// The server, the device and the data point are set up once, before the loop, so only get_Value is
// timed.
void BM_DataPointRead(benchmark::State& state) {
  auto server = com::make<lns::ObjectServer>();
  server->Open();
  auto nv = openDevice(server, lns::demo::kAirHandler)->get_Interface()->get_NetworkVariables()->Item(
      com::Variant("nvoSpaceTemp"));
  auto point = nv->GetDataPoint(0);
  for (auto _ : state) benchmark::DoNotOptimize(point->get_Value());
}
BENCHMARK(BM_DataPointRead)->Unit(benchmark::kMicrosecond);

void BM_DataPointWrite(benchmark::State& state) {
  auto server = com::make<lns::ObjectServer>();
  server->Open();
  auto nv = openDevice(server, lns::demo::kAirHandler)->get_Interface()->get_NetworkVariables()->Item(
      com::Variant("nviSpaceTemp"));
  auto point = nv->GetDataPoint(0);
  // The same two-byte value is written on every iteration.
  com::Variant value(com::Array::bytes({0x08, 0x66}));
  for (auto _ : state) point->put_Value(value);
}
BENCHMARK(BM_DataPointWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runInTemporaryHome(argc, argv, "bench_lns", [] { lns::demo::make(); });
}
