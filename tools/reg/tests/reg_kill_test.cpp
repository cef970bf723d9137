// reg import killed at random instants: each time the registry holds the whole file or
// nothing of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "registry/registry.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 3000;
#ifdef LONPLUG_SANITIZED
constexpr int kRuns = 8;
#else
constexpr int kRuns = 40;
#endif
constexpr int kValuesPerKey = 4;

std::string valueText(int key, int value) { return "value " + std::to_string(value) + " of key " + std::to_string(key) + std::string(64, '.'); }

void writeImportFile(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "Lonplug Registry Export 1\n";
  for (int k = 0; k < kKeys; ++k) {
    out << "\n[HKEY_CURRENT_USER\\KillTest\\Key" << k << "]\n";
    for (int v = 0; v < kValuesPerKey; ++v) out << "\"v" << v << "\"=\"" << valueText(k, v) << "\"\n";
  }
}

// Starts reg import with its own data folder, output to /dev/null.
pid_t startImport(const fs::path& home, const fs::path& file) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("LONPLUG_HOME=", 0) != 0) env.emplace_back(*e);
  }
  env.push_back("LONPLUG_HOME=" + home.string());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = REG_PROGRAM, command = "import", path = file.string();
  char* argv[] = {program.data(), command.data(), path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

enum class Found { Nothing, Whole, Part };

// What the import left in the registry of home.
Found inspect(const fs::path& home) {
  ::setenv("LONPLUG_HOME", home.c_str(), 1);
  reg::CloseDatabase();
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
  pid_t pid = startImport(base / "full", file);
  ASSERT_GT(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(inspect(base / "full"), Found::Whole);

  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> delay(0, span.count() * 3 / 2);
  int nothing = 0, whole = 0;
  for (int run = 0; run < kRuns; ++run) {
    const fs::path home = base / ("kill-" + std::to_string(run));
    fs::create_directories(home);
    const long wait = delay(rng);
    pid = startImport(home, file);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    ::kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    Found found = inspect(home);
    ASSERT_NE(found, Found::Part) << "run " << run << ", killed after " << wait << " us (seed " << seed << ")";
    (found == Found::Whole ? whole : nothing)++;
    fs::remove_all(home);
  }
  ::setenv("LONPLUG_HOME", base.c_str(), 1);
  reg::CloseDatabase();
  std::cout << "full import " << span.count() << " us; after the kills: " << nothing << " times nothing, " << whole
            << " times the whole file\n";
}

}  // namespace
