// Plug-in lookup: a warm cache hit, and a full miss that tries every candidate ProgID.
#include <benchmark/benchmark.h>

#include "CPelCache.h"
#include "bench_home.h"
#include "com/classes.h"

namespace {

void BM_CacheHit(benchmark::State& state) {
  LnsPlugHost::CPelCache cache;
  cache.put_UseLnsPrefix(true);
  if (!cache.GetPlugin("80BENCH")) state.SkipWithError("the bench plug-in was not found");
  for (auto _ : state) benchmark::DoNotOptimize(cache.GetPlugin("80bench"));
}
BENCHMARK(BM_CacheHit);

// A program ID with format digit 8 and nothing registered: 32 creations by ProgID, all misses.
void BM_FullMiss(benchmark::State& state) {
  LnsPlugHost::CPelCache cache;
  for (auto _ : state) benchmark::DoNotOptimize(cache.GetPlugin("8FFFFF5200030404"));
}
BENCHMARK(BM_FullMiss);

}  // namespace

int main(int argc, char** argv) {
  return bench::runInTemporaryHome(argc, argv, "plughost_bench", [] { com::registerServer(BENCH_PLUGIN); });
}
