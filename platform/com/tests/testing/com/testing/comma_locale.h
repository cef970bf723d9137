// A test fixture that switches LC_NUMERIC to a comma locale for each test, as a Qt program's
// start does under a user's German settings. It builds the locale into a private LOCPATH when
// the machine lacks it and skips the test with a message when it cannot.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

class CommaLocale : public ::testing::Test {
 protected:
  static constexpr const char* kCommaLocale = "de_DE.UTF-8";

  static void SetUpTestSuite() {
    if (std::setlocale(LC_NUMERIC, kCommaLocale)) {
      std::setlocale(LC_NUMERIC, "C");
      return;
    }
    char dir[] = "/tmp/lonplug-locale-XXXXXX";
    if (!::mkdtemp(dir)) return;
    folder_ = dir;
    const std::string out = folder_ + "/" + kCommaLocale;
    char* argv[] = {const_cast<char*>("localedef"), const_cast<char*>("-i"), const_cast<char*>("de_DE"),
                    const_cast<char*>("-f"), const_cast<char*>("UTF-8"), const_cast<char*>(out.c_str()), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "localedef", &quiet, nullptr, argv, environ) == 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      ::setenv("LOCPATH", folder_.c_str(), 1);  // localedef warns with a non-zero status yet writes
    } else {
      why_ = "localedef is missing";
    }
    posix_spawn_file_actions_destroy(&quiet);
  }

  static void TearDownTestSuite() {
    if (folder_.empty()) return;
    ::unsetenv("LOCPATH");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void SetUp() override {
    if (!std::setlocale(LC_NUMERIC, kCommaLocale))
      GTEST_SKIP() << "no " << kCommaLocale << " locale: " << (why_.empty() ? "localedef could not build it" : why_);
    switched_ = true;
    // The fixture shows the fault only if the C library now writes a comma.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 2.5);
    ASSERT_STREQ(probe, "2,5");
  }

  void TearDown() override {
    if (switched_) std::setlocale(LC_NUMERIC, "C");
  }

 private:
  static inline std::string folder_;
  static inline std::string why_;
  bool switched_ = false;
};
