#pragma once
// A benchmark's time beside its baseline's, measured in the same run, so that the gap shows at
// once: counters "baseline_ms" and "ratio" (the benchmark's time over the baseline's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

inline double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median time of one call of f in seconds: `runs` batches of calls, each batch at least
// `batchSeconds` long.
inline double medianSeconds(const std::function<void()>& f, int runs = 5, double batchSeconds = 0.05) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> each;
  for (int r = 0; r < runs; ++r) {
    const auto begin = Clock::now();
    long calls = 0;
    double elapsed = 0;
    do {
      f();
      ++calls;
      elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    } while (elapsed < batchSeconds);
    each.push_back(elapsed / static_cast<double>(calls));
  }
  return medianOf(each);
}

inline void putRatio(benchmark::State& state, double ownSeconds, double baselineSeconds) {
  state.counters["baseline_ms"] = baselineSeconds * 1e3;
  if (baselineSeconds > 0) state.counters["ratio"] = ownSeconds / baselineSeconds;
}

// Runs the benchmark's loop body, timing it, then the baseline, and puts the ratio of the two.
template <class Body>
void loopWithBaseline(benchmark::State& state, Body&& body, const std::function<void()>& baseline) {
  using Clock = std::chrono::steady_clock;
  const auto begin = Clock::now();
  for (auto _ : state) body();
  if (state.iterations() == 0 || state.error_occurred()) return;
  const double own = std::chrono::duration<double>(Clock::now() - begin).count() / static_cast<double>(state.iterations());
  putRatio(state, own, medianSeconds(baseline));
}

}  // namespace bench
