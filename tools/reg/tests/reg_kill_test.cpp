// reg import killed at random instants: each time the registry holds the whole file or
// nothing of it.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "registry/registry.h"
#include "testing_tools/run_program.h"

namespace {

namespace fs = std::filesystem;

// 3000 keys with 4 values each give 12,000 values, all written by one import.
constexpr int kKeys = 3000;
#ifdef LONPLUG_SANITIZED
// Builds that define LONPLUG_SANITIZED kill the import 8 times instead of 40.
constexpr int kRuns = 8;
#else
constexpr int kRuns = 40;
#endif
constexpr int kValuesPerKey = 4;

// Each text names its key and value and ends in 64 dots, so inspect can tell every value from all
// the others.
std::string valueText(int key, int value) { return "value " + std::to_string(value) + " of key " + std::to_string(key) + std::string(64, '.'); }

// The file holds the header line, then for each key a blank line, a key line and four quoted
// string values, in the form ParseImport reads.
void writeImportFile(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "Lonplug Registry Export 1\n";
  for (int k = 0; k < kKeys; ++k) {
    out << "\n[HKEY_CURRENT_USER\\KillTest\\Key" << k << "]\n";
    for (int v = 0; v < kValuesPerKey; ++v) out << "\"v" << v << "\"=\"" << valueText(k, v) << "\"\n";
  }
}

// Starts reg import with its own data folder.
testing_tools::Started startImport(const fs::path& home, const fs::path& file) {
  testing_tools::How how;
  how.home = home.string();
  return testing_tools::start({REG_PROGRAM, "import", file.string()}, how);
}

enum class Found { Nothing, Whole, Part };

// What the import left in the registry of home.
Found inspect(const fs::path& home) {
  ::setenv("LONPLUG_HOME", home.c_str(), 1);
  // The database is closed after LONPLUG_HOME changes, so the reads below look at the folder of
  // this run.
  reg::CloseDatabase();
  // A missing top key means nothing was written; after that, the first value that is missing or
  // different means a partial import.
  if (!reg::KeyExists("HKCU\\KillTest")) return Found::Nothing;
  for (int k = 0; k < kKeys; ++k) {
    const std::string key = "HKCU\\KillTest\\Key" + std::to_string(k);
    for (int v = 0; v < kValuesPerKey; ++v) {
      if (reg::ReadString(key, "v" + std::to_string(v)) != valueText(k, v)) return Found::Part;
    }
  }
  return Found::Whole;
}

TEST(RegKill, ImportKilledAtAnyInstantLeavesTheWholeFileOrNothing) {
  const fs::path base = std::getenv("LONPLUG_HOME");
  const fs::path file = base / "big.txt";
  writeImportFile(file);

  // One run to the end gives the time span the kills are spread over.
  const auto start = std::chrono::steady_clock::now();
  const auto full = testing_tools::finish(startImport(base / "full", file));
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_EQ(full.code, 0) << full.err;
  ASSERT_EQ(inspect(base / "full"), Found::Whole);

  // The seed appears in the failure message, so a failing run can be repeated with the same
  // delays.
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  // Delays run from 0 to 1.5 times the full import time. With a span of 200000 us, a kill comes
  // after up to 300000 us, so some runs end before the kill and count as whole.
  std::uniform_int_distribution<long> delay(0, span.count() * 3 / 2);
  int nothing = 0, whole = 0;
  for (int run = 0; run < kRuns; ++run) {
    const fs::path home = base / ("kill-" + std::to_string(run));
    fs::create_directories(home);
    const long wait = delay(rng);
    auto running = startImport(home, file);
    ASSERT_GT(running.pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    testing_tools::kill(running);
    Found found = inspect(home);
    // Only a partial registry fails the test; both nothing and the whole file are accepted and
    // counted.
    ASSERT_NE(found, Found::Part) << "run " << run << ", killed after " << wait << " us (seed " << seed << ")";
    (found == Found::Whole ? whole : nothing)++;
    fs::remove_all(home);
  }
  ::setenv("LONPLUG_HOME", base.c_str(), 1);
  // LONPLUG_HOME goes back to base and the database is closed again before the counts are printed.
  reg::CloseDatabase();
  std::cout << "full import " << span.count() << " us; after the kills: " << nothing << " times nothing, " << whole
            << " times the whole file\n";
}

}  // namespace
