// Qt programs run under the user's LC_NUMERIC (the application object calls setlocale), yet the
// core's conversions are fixed on the C locale's '.' point. These tests switch LC_NUMERIC to a
// comma locale for their duration and check that nothing follows it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "com/com.h"

extern char** environ;

using namespace com;

namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Builds the comma locale into a private LOCPATH when the machine lacks it.
class CommaLocale : public ::testing::Test {
 protected:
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

TEST_F(CommaLocale, NumbersToTextKeepThePoint) {
  EXPECT_EQ(CStr(2.5), "2.5");
  EXPECT_EQ(CStr(-1234.5678), "-1234.5678");
  EXPECT_EQ(CStr(0.125f), "0.125");
  EXPECT_EQ(CStr(1.5e20), "1.5E+20");
  EXPECT_EQ(CStr(2.5e-30), "2.5E-30");
  EXPECT_EQ(CStr(0.5), "0.5");  // a tie on the last digit takes the exact expansion's path
  EXPECT_EQ(Format(2.5, "0.00"), "2.50");
  EXPECT_EQ(Format(-1234.567, "0.0"), "-1234.6");
}

TEST_F(CommaLocale, TextToNumbersReadsThePoint) {
  EXPECT_DOUBLE_EQ(CDbl(Variant(std::string("3.20"))), 3.2);
  EXPECT_FLOAT_EQ(CSng(Variant(std::string("-0.75"))), -0.75f);
  EXPECT_DOUBLE_EQ(CDbl(Variant(std::string("1,234.5"))), 1234.5);  // the comma stays a grouping mark
  EXPECT_DOUBLE_EQ(CDbl(Variant(std::string("3,20"))), 320);
  EXPECT_DOUBLE_EQ(CDbl(Variant(std::string("2.5E-3"))), 0.0025);
  EXPECT_THROW(CDbl(Variant(std::string("1e999"))), Error);  // overflow still seen
}

TEST_F(CommaLocale, NumbersSurviveARoundTripThroughText) {
  for (double d : {2.5, 0.1, -3.2, 1234.125, 6.02e23, -7.5e-9}) {
    const Variant text(CStr(d));
    EXPECT_DOUBLE_EQ(CDbl(text), d) << text.toString();
    EXPECT_EQ(CStr(CDbl(text)), text.toString());
  }
}

}  // namespace
