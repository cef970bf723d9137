// The main job headless, against this build, into an output folder of the test: the whole road
// on a bus of its own, leaving the pictures of the windows and the report files.
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "testing_tools/run_program.h"

namespace {

namespace fs = std::filesystem;

// The job as a user starts it with no display, told to leave the build as it is.
testing_tools::Outcome job(const fs::path& out, const std::string& build = BUILD_DIR) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("LONPLUG_BUILD_DIR", build.c_str(), 1);
  setenv("LONPLUG_DEMO_OUT", out.c_str(), 1);
  return testing_tools::run({"/bin/bash", DEMO_SCRIPT, "--no-build"});
}

// A picture that shows something: a PNG of more than one colour.
bool drawn(const fs::path& png) {
  QImage image(QString::fromStdString(png.string()));
  if (image.isNull()) return false;
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

TEST(DemoJob, TheWholeRoadHeadless) {
  const fs::path out = fs::path(std::getenv("LONPLUG_HOME")) / "demo-out";
  const auto r = job(out);
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  for (const char* step : {"== Step 1:", "== Step 2:", "== Step 3:", "== Step 4:", "== Step 5:", "== Step 6:",
                           "== Step 7:", "== Step 8:"})
    EXPECT_NE(r.out.find(step), std::string::npos) << step << "\n" << r.out;

  // AHU-1's service window from the plug-in process, QX-1's and its report window from the
  // caller tool.
  // Besides, QX-1's dialogs over the demo controller and the report's first printed page.
  for (const char* picture :
       {"LNS_KR220r2_PI-FMainOrbiq.png", "open-service-window-FMainOrbiq.png", "open-service-window-FFeatureDisplay.png",
        "open-service-window-cfrmOverride.png", "open-service-window-frmSetDateTime.png",
        "open-service-window-frmSecurity.png", "open-service-window-frmCopySched.png", "QX-1-report-page-1.png"})
    EXPECT_TRUE(drawn(out / "pictures" / picture)) << picture << "\n" << r.out << r.err;
  // Each dialog once: no second picture of it under another name.
  for (const auto& e : fs::directory_iterator(out / "pictures")) {
    const std::string name = e.path().filename().string();
    for (const char* dialog : {"cfrmOverride", "frmSetDateTime", "frmSecurity", "frmCopySched"}) {
      if (name.find(dialog) != std::string::npos) {
        EXPECT_EQ(name, "open-service-window-" + std::string(dialog) + ".png");
      }
    }
  }
  // Each of the status display's nine tabs.
  int tabs = 0;
  for (const auto& e : fs::directory_iterator(out / "pictures"))
    if (e.path().filename().string().rfind("QX-1-status-", 0) == 0 && drawn(e.path())) ++tabs;
  EXPECT_EQ(tabs, 9) << r.out;

  const auto csv = lines(out / "QX-1-report.csv");
  ASSERT_GT(csv.size(), 10u) << r.out;
  EXPECT_EQ(csv[0], "Point Type,Sub,Configuration Label,Configuration Value,\r");
  EXPECT_EQ(csv[1], ",,,,\r");
  EXPECT_EQ(csv[2], "Device Name,,,\"QX-1\",\r");
  EXPECT_EQ(csv[3].rfind("Report Date,,,", 0), 0u) << csv[3];
  std::ifstream pdf(out / "QX-1-report.pdf", std::ios::binary);
  char head[5] = {};
  pdf.read(head, 4);
  EXPECT_EQ(std::string(head), "%PDF");

  // The data folder is the user's alone, although the job puts a folder into it first.
  EXPECT_EQ(fs::status(out / "home").permissions(), fs::perms::owner_all);

  // The summary shows AHU-1's self-documentation as the network holds it.
  EXPECT_NE(r.out.find("documentation  &3.3@0,8508,8610;Sentor KR220"), std::string::npos) << r.out;
}

// The job stops at the first failure with a clear word, and never deletes what is not its own.
TEST(DemoJob, StopsClearlyAndKeepsWhatIsNotItsOwn) {
  const fs::path home = std::getenv("LONPLUG_HOME");
  const fs::path foreign = home / "papers", empty = home / "empty-build";
  fs::create_directories(foreign / "home");
  std::ofstream(foreign / "home" / "letter.txt") << "mine";
  fs::create_directories(empty / "bin");
  fs::create_directories(empty / "lib");

  auto r = job(foreign);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("step 1 (install, build, a fresh data folder) failed: the output folder"), std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::exists(foreign / "home" / "letter.txt"));

  r = job(home / "out", empty.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("step 3 (register every component) failed: the library"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("== Step 4"), std::string::npos) << r.out;
}

// A window process that a signal ends fails its step, and the job says which signal: here the
// caller tool of step 7 is ended by SIGTERM, in a build of stand-ins that only play their part.
TEST(DemoJob, AWindowProcessEndedByASignalFailsItsStep) {
  const fs::path build = fs::path(std::getenv("LONPLUG_HOME")) / "stand-in-build";
  fs::create_directories(build / "bin");
  fs::create_directories(build / "lib");
  for (const char* library : {"lp_lns_control", "lp_maker_controls", "LnsNetLink", "LnsPlugHost",
                              "LNS_CEA_QX740r03_PI", "LNS_CEA_QX740r03_CTL", "LNSPindleD5Proxy"})
    std::ofstream(build / "lib" / ("lib" + std::string(library) + ".so"));
  const std::vector<std::pair<std::string, std::string>> programs = {
      {"regsvr", ""}, {"XIF32BIN", ""}, {"LNS_KR220r2_PI", ""}, {"LNS_VT903r3_PI", ""}, {"netdb", ""},
      {"reg", "echo \"    LonWorks Path    REG_SZ    $LONPLUG_HOME/LonWorks\""},
      // Step 6 asks for the plug-in process: one that ends when the job ends it.
      {"director", "case \"$*\" in *pid*) sh -c 'trap \"exit 0\" TERM; while :; do sleep 0.1; done' >/dev/null 2>&1 &\n"
                   "  echo \"pid $!\";; esac"},
      {"open-service-window", "kill -TERM $$"},
  };
  for (const auto& [name, body] : programs) {
    std::ofstream(build / "bin" / name) << "#!/bin/sh\n" << body << "\nexit 0\n";
    fs::permissions(build / "bin" / name, fs::perms::owner_all);
  }

  const auto r = job(fs::path(std::getenv("LONPLUG_HOME")) / "out", build.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("the plug-in process"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.err.find("step 7 (QX-1's service window with its report, through the caller tool) failed: "
                       "open-service-window was ended by SIGTERM (status 143)"),
            std::string::npos)
      << r.out << r.err;
  EXPECT_EQ(r.out.find("== Step 8"), std::string::npos) << r.out;
}

}  // namespace

// The job's own build makes what it runs and leaves the tests and benchmarks to the test command.
TEST(DemoJob, ItsBuildMakesWhatItRunsAndNoTest) {
#ifndef NINJA_PROGRAM
  GTEST_SKIP() << "this build is not made by Ninja";
#else
  const auto r = testing_tools::run({NINJA_PROGRAM, "-C", BUILD_DIR, "-t", "commands", "main-job"});
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* made : {"bin/LNS_KR220r2_PI", "bin/LNS_VT903r3_PI", "bin/director", "bin/netdb", "bin/regsvr",
                           "bin/reg", "bin/XIF32BIN", "bin/open-service-window", "lib/liblp_lns_control.so",
                           "lib/liblp_maker_controls.so", "lib/libLnsNetLink.so", "lib/libLnsPlugHost.so",
                           "lib/libLNS_CEA_QX740r03_PI.so", "lib/libLNS_CEA_QX740r03_CTL.so",
                           "lib/libLNSPindleD5Proxy.so", "lib/liblp_ui_print.so"})
    EXPECT_NE(r.out.find(std::string("-o ") + made + " "), std::string::npos) << made;
  std::istringstream commands(r.out);
  for (std::string line; std::getline(commands, line);)
    for (const char* foreign : {"/tests/", "/testing/", "/bench/", "gtest", "benchmark"})
      EXPECT_EQ(line.find(foreign), std::string::npos) << foreign << " in: " << line.substr(0, 300);
#endif
}
