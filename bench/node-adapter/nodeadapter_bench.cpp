// InitDevice and every collection of the demo air-handler (209 network variables); one
// network-variable read and write by each value path (data point, explicit messages, "RAW" text).
#include <benchmark/benchmark.h>

#include "bench_home.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lnsnetlink/CPelNetNode.h"

namespace {

constexpr const char* kBenchDevice = R"(
device Bench pid=80009C560A030403 subsystem=Building
nv nvoShort len=2 value=0866
nv nciLong len=40 value=text:long
)";

struct Open {
  com::Ptr<lns::ObjectServer> server = com::make<lns::ObjectServer>();
  com::Ptr<lns::System> system;
  Open() {
    server->Open();
    auto net = server->get_Networks()->Item(com::Variant(lns::demo::kNetwork));
    net->Open();
    system = net->get_Systems()->Item(com::Variant(1));
    system->Open();
  }
  com::Ptr<lns::AppDevice> device(const char* name) {
    return system->get_Subsystems()->Item(com::Variant(lns::demo::kSubsystem))->get_AppDevices()->Item(com::Variant(name));
  }
  com::Ptr<LnsNetLink::CPelNetNode> attach(com::Ptr<lns::AppDevice> device, float version) {
    auto node = com::make<LnsNetLink::CPelNetNode>();
    bool fileType2 = false;
    com::Ptr<com::Collection> refs = com::make<com::Collection>();
    node->InitDevice(device, system, version, fileType2, refs);
    return node;
  }
};

void BM_InitDeviceAndCollections(benchmark::State& state) {
  Open open;
  auto ahu = open.device(lns::demo::kAirHandler);
  for (auto _ : state) {
    auto node = open.attach(ahu, 3.2f);
    auto cps = node->get_ConfigurationProperties();
    auto nvs = node->get_NetworkVariables();
    if (nvs->get_Count() != 209) state.SkipWithError("the air-handler has 209 network variables");
    benchmark::DoNotOptimize(cps->get_Count());
  }
}
BENCHMARK(BM_InitDeviceAndCollections)->Unit(benchmark::kMillisecond);

// Argument: 0 data point (3.2, 2 bytes), 1 explicit messages (3.2, 40 bytes), 2 "RAW" text (3.0).
struct Path {
  float version;
  const char* nv;
  int length;
};
constexpr Path kPaths[] = {{3.2f, "0", 2}, {3.2f, "1", 40}, {3.0f, "0", 2}};

void BM_NvRead(benchmark::State& state) {
  Open open;
  const Path& p = kPaths[state.range(0)];
  auto node = open.attach(open.device("Bench"), p.version);
  auto nv = node->get_NetworkVariables()->Item(com::Variant(p.nv));
  for (auto _ : state) benchmark::DoNotOptimize(nv->get_Value());
}
BENCHMARK(BM_NvRead)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_NvWrite(benchmark::State& state) {
  Open open;
  const Path& p = kPaths[state.range(0)];
  auto node = open.attach(open.device("Bench"), p.version);
  auto nv = node->get_NetworkVariables()->Item(com::Variant(p.nv));
  com::Variant value(com::Array::bytes(std::vector<std::uint8_t>(static_cast<std::size_t>(p.length), 7)));
  for (auto _ : state) nv->put_Value(value);
}
BENCHMARK(BM_NvWrite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runInTemporaryHome(argc, argv, "nodeadapter_bench", [] {
    lns::demo::make();
    lns::addDevice(lns::demo::kNetwork, lns::parseDevice(kBenchDevice));
  });
}
