#include <benchmark/benchmark.h>

#include "bench_home.h"
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "com/classes.h"
#include "registry/registry.h"

namespace {

// Creation of a class whose library is already loaded: two registry look-ups and the factory.
void BM_CreateObjectLoaded(benchmark::State& state) {
  com::CreateObject("LonplugBench.Thing");  // loads the library
  for (auto _ : state) benchmark::DoNotOptimize(com::CreateObject("LonplugBench.Thing"));
}
BENCHMARK(BM_CreateObjectLoaded);

// A ProgID that is not registered: one look-up and the error.
void BM_CreateObjectMiss(benchmark::State& state) {
  for (auto _ : state) {
    try {
      com::CreateObject("LonplugBench.Missing");
    } catch (const com::Error& e) {
      benchmark::DoNotOptimize(e.number());
    }
  }
}
BENCHMARK(BM_CreateObjectMiss);

// One value of a key path, opened and closed each time.
void BM_ReadStringByPath(benchmark::State& state) {
  reg::WriteString("HKCU\\Software\\Bench", "Name", "value of some length");
  for (auto _ : state) benchmark::DoNotOptimize(reg::ReadString("HKCU\\Software\\Bench", "Name"));
}
BENCHMARK(BM_ReadStringByPath);

void BM_WriteStringByPath(benchmark::State& state) {
  for (auto _ : state) reg::WriteString("HKCU\\Software\\Bench", "Name", "value of some length");
}
BENCHMARK(BM_WriteStringByPath);

// The key functions on a key that stays open.
void BM_QueryValueOpenKey(benchmark::State& state) {
  reg::WriteDword("HKCU\\Software\\Bench", "Count", 7);
  reg::HKEY key = nullptr;
  reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "Software\\Bench", 0, reg::KEY_READ, &key);
  for (auto _ : state) {
    reg::DWORD v = 0, size = 4, type = 0;
    reg::RegQueryValueEx(key, "Count", nullptr, &type, reinterpret_cast<reg::BYTE*>(&v), &size);
    benchmark::DoNotOptimize(v);
  }
  reg::RegCloseKey(key);
}
BENCHMARK(BM_QueryValueOpenKey);

void BM_SetValueOpenKey(benchmark::State& state) {
  reg::HKEY key = nullptr;
  reg::RegCreateKeyEx(reg::HKEY_CURRENT_USER, "Software\\Bench", 0, nullptr, 0, reg::KEY_ALL_ACCESS, nullptr, &key,
                      nullptr);
  reg::DWORD v = 0;
  for (auto _ : state) {
    ++v;
    reg::RegSetValueEx(key, "Count", 0, reg::REG_DWORD, reinterpret_cast<const reg::BYTE*>(&v), 4);
  }
  reg::RegCloseKey(key);
}
BENCHMARK(BM_SetValueOpenKey);

}  // namespace

int main(int argc, char** argv) {
  return bench::runInTemporaryHome(
      argc, argv, "registry_bench", [] { com::registerServer(BENCH_COMPONENT); }, [] { reg::CloseDatabase(); });
}
