// The caller tool as its own process, offscreen, in the test's data folder with the components
// registered and the demo network made: its answers to bad input, QX-1 with the report feature
// and AHU-1 without a device plug-in.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "com/classes.h"
#include "files/files.h"
#include "lns/demo.h"
#include "testing_tools/held_output.h"
#include "testing_tools/run_program.h"

namespace {

namespace fs = std::filesystem;

class OpenServiceWindow : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* library : {SERVICE_WINDOW_LIBRARY, DEVICE_MODULE, CONTROL_LIBRARY, MAKER_CONTROLS})
      com::registerServer(library);
    lns::demo::make();
    out = fs::path(std::getenv("LONPLUG_HOME")) / "out";
  }

  testing_tools::Outcome tool(std::vector<std::string> args) {
    args.insert(args.begin(), OPEN_SERVICE_WINDOW);
    return testing_tools::run(args);
  }

  static int count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }

  fs::path out;
};

TEST_F(OpenServiceWindow, BadArgumentsAndNames) {
  struct Case {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{}, "usage"},
      {{"Demo"}, "usage"},
      {{"Demo", "QX-1", "--lns-flag", "maybe"}, "true or false"},
      {{"Demo", "QX-1", "--feature"}, "needs a value"},
      {{"Demo", "QX-1", "--csv", ""}, "--csv needs a file"},
      {{"Demo", "QX-1", "--colour", "red"}, "unknown option"},
      {{"Nowhere", "QX-1"}, "no network \"Nowhere\""},
      {{"Demo", "QX-9"}, "no device \"QX-9\""},
  };
  for (const auto& c : cases) {
    auto r = tool(c.args);
    EXPECT_EQ(r.code, 1) << c.said << "\n" << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("OnAppExit"), std::string::npos);
  }
}

// The windows pictured as they unload into the output folder; the report into the files named,
// or into the output folder.
TEST_F(OpenServiceWindow, QX1WithTheReportFeature) {
  const fs::path reports = out / "reports" / "new";
  auto r = tool({"Demo", "QX-1", "--lns-flag", "true", "--feature", "&Reports", "--out", out.string(), "--csv",
                 (reports / "QX-1.csv").string(), "--pdf", (reports / "QX-1.pdf").string()});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("window shown: device and plug-in attached"), std::string::npos) << r.out;
  EXPECT_EQ(count(r.out, "OnAppExit"), 1);
  for (const char* file : {"open-service-window-FMainOrbiq.png", "open-service-window-FFeatureDisplay.png"})
    EXPECT_GT(fs::file_size(out / file), 0u) << file;
  EXPECT_NE(testing_tools::slurp((reports / "QX-1.csv").string()).find("QX-1"), std::string::npos);
  EXPECT_EQ(testing_tools::slurp((reports / "QX-1.pdf").string()).rfind("%PDF", 0), 0u);
  EXPECT_FALSE(fs::exists(out / "report.csv"));

  // A second run: the default report files, the pictures numbered beside the first ones.
  r = tool({"Demo", "QX-1", "--lns-flag", "true", "--feature", "&Reports", "--out", out.string()});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  for (const char* file : {"open-service-window-FMainOrbiq-2.png", "report.csv", "report.pdf"})
    EXPECT_GT(fs::file_size(out / file), 0u) << file;
}

// --pictures: each tab of the status display, and each dialog once, pictured as it unloads.
TEST_F(OpenServiceWindow, PicturesEachTabAndEachDialogOnce) {
  auto r = tool({"Demo", "QX-1", "--lns-flag", "true", "--feature", "&Reports", "--out", out.string(), "--pictures"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("pictured 9 tabs of the status display"), std::string::npos) << r.out;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().extension() == ".png") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  int tabs = 0;
  for (const auto& f : files) tabs += f.rfind("QX-1-status-", 0) == 0;
  EXPECT_EQ(tabs, 9) << testing::PrintToString(files);
  for (const char* dialog : {"cfrmOverride", "frmSetDateTime", "frmSecurity", "frmCopySched"}) {
    std::vector<std::string> of;
    for (const auto& f : files)
      if (f.find(dialog) != std::string::npos) of.push_back(f);
    EXPECT_EQ(of, std::vector<std::string>{"open-service-window-" + std::string(dialog) + ".png"});
  }
}

// A device's name from the network goes into the pictures' names made safe as the tab's caption
// is: every picture lands in the output folder, whatever the name holds or however long it is
// (the network database edited by hand, or made before names were checked). A name too long for
// the device (over 30 characters) fails the controller's dialogs after the tabs are pictured:
// the run says so and still closes its window in order.
TEST_F(OpenServiceWindow, PicturesOfADeviceWithAHostileNameLandInTheOutputFolder) {
  const fs::path home = std::getenv("LONPLUG_HOME"), outside = home / "outside", folder = home / "pictures" / "out";
  struct Case {
    std::string name, part;
    int code;
  } cases[] = {
      {"../../outside/pwn", "outsidepwn", 0},
      {std::string(300, 'x'), std::string(64, 'x'), 2},
  };
  std::string current = "QX-1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    fs::remove_all(folder);
    fs::create_directories(outside);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((home / "lns" / "net-1.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE devices SET name = ? WHERE name = ?", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_text(st, 1, c.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, current.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    current = c.name;

    auto r = tool({"Demo", c.name, "--lns-flag", "true", "--out", folder.string(), "--pictures"});
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    EXPECT_NE(r.out.find("pictured 9 tabs of the status display"), std::string::npos) << r.out;
    EXPECT_EQ(count(r.out, "OnAppExit"), 1) << r.out;
    int tabs = 0;
    for (const auto& e : fs::directory_iterator(folder))
      tabs += e.path().filename().string().rfind(c.part + "-status-", 0) == 0;
    EXPECT_EQ(tabs, 9);
    EXPECT_TRUE(fs::is_empty(outside));
  }
}

// A report counts as made only when a regular file was written by this run: a folder named as
// the CSV file makes the write fail (its box says so), and the run fails without a report line.
TEST_F(OpenServiceWindow, ACsvTargetThatIsAFolderIsNoReport) {
  fs::create_directories(out / "folder");
  auto r = tool({"Demo", "QX-1", "--lns-flag", "true", "--feature", "&Reports", "--out", out.string(), "--csv",
                 (out / "folder").string()});
  EXPECT_EQ(r.code, 2) << r.out << r.err;
  EXPECT_EQ(r.out.find("report:"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("the report " + files::Echo((out / "folder").string()) + " was not written"), std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::is_directory(out / "folder"));
}

// Ended by SIGTERM (as a task manager ends it) at each moment of the run while its windows are
// up: they still close in order, no step follows the end, and the exit status says that a signal
// ended the run, never a success. The tool's output goes to a pipe that the test keeps full but
// for the room of the lines before the moment, so that the tool waits in the write of the line
// that ends that step until the signal has come. The end is then taken in the next step's event
// loop: before the steps, in the Override, Set Date/Time and controller dialogs, or in the
// feature window.
TEST_F(OpenServiceWindow, EndedBySigtermItsStatusSaysSo) {
  const std::vector<std::string> args = {OPEN_SERVICE_WINDOW, "Demo", "QX-1", "--lns-flag", "true",
                                         "--feature", "&Reports", "--out", out.string(), "--pictures"};
  // The lines of a whole run, each the end of a step.
  std::vector<std::string> lines;
  {
    auto whole = testing_tools::run(args);
    ASSERT_EQ(whole.code, 0) << whole.out << whole.err;
    std::istringstream in(whole.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    ASSERT_GE(lines.size(), 6u) << whole.out;
    ASSERT_EQ(lines[0].rfind("window shown", 0), 0u) << whole.out;
  }
  // "window shown", the tabs, the two dialogs, the controller dialogs, and the feature window.
  for (std::size_t moment = 1; moment <= 5; ++moment) {
    SCOPED_TRACE("after \"" + lines[moment - 1].substr(0, lines[moment - 1].size() - 1) + "\"");
    fs::remove_all(out);
    std::string before;
    for (std::size_t i = 0; i + 1 < moment; ++i) before += lines[i];
    // Until it waits in the write of the line that ends the step.
    testing_tools::HeldOutput held(before);
    testing_tools::Started running;
    ASSERT_TRUE(held.start(args, {}, running)) << "the tool never waited in a write";
    ASSERT_EQ(::kill(running.pid, SIGTERM), 0);
    const std::string said = held.drain();
    auto r = testing_tools::finish(running);
    r.out = said;
    EXPECT_EQ(r.code, 128 + SIGTERM) << r.out << r.err;
    EXPECT_NE(r.err.find("ended by signal 15"), std::string::npos) << r.err;
    // The lines up to the moment, its own line, then only the end.
    EXPECT_EQ(r.out, before + lines[moment - 1] + "OnAppExit\n") << r.err;
    EXPECT_GT(fs::file_size(out / "open-service-window-FMainOrbiq.png"), 0u);  // pictured as it unloaded
  }
}

// A feature the window does not offer is a bad name; the run still ends with its one OnAppExit.
TEST_F(OpenServiceWindow, UnknownFeature) {
  auto r = tool({"Demo", "QX-1", "--lns-flag", "true", "--feature", "&Nothing", "--out", out.string()});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("offers no feature \"&Nothing\""), std::string::npos);
  EXPECT_EQ(count(r.out, "OnAppExit"), 1);
}

TEST_F(OpenServiceWindow, AHU1WithoutADevicePlugin) {
  auto r = tool({"Demo", "AHU-1", "--out", out.string()});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("window shown: no plug-in attached"), std::string::npos) << r.out;
  EXPECT_EQ(count(r.out, "OnAppExit"), 1);
  EXPECT_GT(fs::file_size(out / "open-service-window-FMainOrbiq.png"), 0u);
  EXPECT_FALSE(fs::exists(out / "report.csv"));
}

}  // namespace
