// ParseObjectPath on long paths: its time grows with the path's length, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "plugin_program/ObjectPath.h"

namespace {

void BM_ParseObjectPath(benchmark::State& state) {
  const std::string element(99, 'x');
  std::string path;
  for (std::int64_t i = 0; i < state.range(0); ++i) path += element + "/";
  for (auto _ : state) benchmark::DoNotOptimize(plugin_program::ParseObjectPath(path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(path.size()));
}
BENCHMARK(BM_ParseObjectPath)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace
