// DeviceCache.Refresh(True) and a walk of every point list, the unit objects, the displays and
// the seven status objects of the demo controller QX-1; beside it the floor: the same network
// variables read raw through the node (I709NetworkVariable.Value), nothing decoded. The model
// is to stay within twice the floor.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_home.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lnsnetlink/CPelNetNode.h"
#include "demo_node.h"
#include "qx740/layout/table.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/UserLogin.h"
#include "qxrevision/Revision.h"

namespace {

using namespace qx740lib;

using Open = bench::DemoNode;

// The variables the model reads for a refresh and a walk: the configuration, the device name
// and the status variables the seven status objects and the local variables read.
std::vector<std::string> modelVariables() {
  // Starts from the layout's configuration names, then appends the location and the twelve status
  // variables.
  std::vector<std::string> names = qx740::layout::configurationNames();
  for (const char* s : {"nciLocation", "nvoUIStatus01_12", "nvoUIStatus13_24", "nvoUIStatus25_36", "nvoQXCStatus",
                        "nvoBOStatus", "nvoAOStatus01_15", "nvoAOStatus16_30", "nvoBVTStatus", "nvoAVTStatus",
                        "nvoCalcStatus", "nvoLocalBVStatus", "nvoLocalAVStatus"})
    names.emplace_back(s);
  return names;
}

// Makes a status object whose GetConnection handler returns the shared connection. The lambda
// keeps its own copy of the pointer.
template <class S>
com::Ptr<S> status(const com::Ptr<DeviceConnection>& conn) {
  auto s = com::make<S>();
  s->GetConnection.connect([conn](com::Ptr<DeviceConnection>& c) { c = conn; });
  return s;
}

// Walks each of the eight point lists by 1-based index up to Count, skipping empty items. It also
// reads calibrations 1 to 36, the unit config, a schedule time, the display names and the users,
// then refreshes every status object. seen sums the name lengths; zero means nothing carried a
// name.
void walk(benchmark::State& state, DeviceCache& cache, const std::vector<com::Ptr<StatusObject>>& statuses) {
  std::size_t seen = 0;
  for (auto list : {cache.get_UniversalInputs(), cache.get_BinaryOutputs(), cache.get_AnalogOutputs(),
                    cache.get_LocalBinaryVariables(), cache.get_LocalAnalogVariables(), cache.get_BasBinaryVariables(),
                    cache.get_BasAnalogVariables(), cache.get_Calculations()}) {
    for (std::int32_t n = 1; n <= list->get_Count(); ++n) {
      auto item = list->Item(n);
      if (!item) continue;
      seen += item->get_Name().size();
      benchmark::DoNotOptimize(item->get_PointDescription());
    }
  }
  for (std::int16_t i = 1; i <= 36; ++i) benchmark::DoNotOptimize(cache.InputCalibrations(i));
  benchmark::DoNotOptimize(cache.get_UnitConfig()->get_TimeFormat24());
  benchmark::DoNotOptimize(cache.get_Schedules()->DailyEventTime(1, 0));
  auto sm = cache.get_StatusManager();
  for (std::int16_t d = 0; d < sm->get_DisplayCount(); ++d) seen += sm->DisplayName(d).size();
  auto users = cache.get_SecurityUsers();
  for (std::int16_t u = 1; u <= users->get_Count(); ++u) seen += users->get_UserName(u).size();
  for (const auto& s : statuses) s->Refresh();
  if (seen == 0) state.SkipWithError("the demo controller has no names");
}

void BM_RefreshAndWalk(benchmark::State& state) {
  Open open;
  CacheManager manager;
  com::Ptr<DeviceCache> cache;
  bool ok = false;
  // ok comes back false when no device model exists for the node, and the run is then skipped.
  manager.GetDeviceCache(open.node, com::make<qxrevision::Revision>(), 0, cache, ok);
  if (!ok) {
    state.SkipWithError("no device model for QX-1");
    return;
  }
  auto conn = cache->get_Connection();
  // All seven status objects share the one connection from the cache and are built once, outside
  // the timed loop.
  std::vector<com::Ptr<StatusObject>> statuses = {status<InputStatus>(conn),       status<PressureInputStatus>(conn),
                                                  status<BinaryOutputStatus>(conn), status<AnalogOutputStatus>(conn),
                                                  status<BasBinaryStatus>(conn),    status<BasAnalogStatus>(conn),
                                                  status<CalculationStatus>(conn)};
  for (auto _ : state) {
    // A com::Error skips the run with its description and ends the loop.
    try {
      cache->Refresh(true);
      walk(state, *cache, statuses);
    } catch (const com::Error& e) {
      state.SkipWithError(e.description().c_str());
      break;
    }
  }
  cache->Release();
}
BENCHMARK(BM_RefreshAndWalk)->Unit(benchmark::kMillisecond);

void BM_RawNodeReads(benchmark::State& state) {
  Open open;
  const auto names = modelVariables();
  auto nvs = open.node->get_NetworkVariables();
  std::vector<com::Ptr<I709NetworkVariable>> found;
  // Matches the node's variables, indexed from 1, against the model's names once, before timing.
  for (std::int32_t k = 1; k <= nvs->get_Count(); ++k) {
    auto nv = nvs->Item(com::Variant(k));
    for (const auto& n : names)
      if (nv->get_Name() == n) found.push_back(nv);
  }
  // Skipped when fewer variables are found than there are names.
  if (found.size() < names.size()) {
    state.SkipWithError("QX-1 lacks some of the model's variables");
    return;
  }
  // Only the raw values are read here, with no decoding, which forms the floor for the refresh and
  // walk.
  for (auto _ : state) {
    for (const auto& nv : found) benchmark::DoNotOptimize(nv->get_Value());
  }
}
BENCHMARK(BM_RawNodeReads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runInTemporaryHome(argc, argv, "qx740lib_bench", [] { lns::demo::make(); });
}
