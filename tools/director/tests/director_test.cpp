// The director drives the probe class on the test's private bus, as an LNS director would.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing_tools/run_program.h"

namespace {

using testing_tools::run;

class Director : public ::testing::Test {
protected:
  void SetUp() override {
    auto r = run({PROBE_SERVER, "/regserver"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  static testing_tools::Outcome director(std::vector<std::string> steps) {
    steps.insert(steps.begin(), DIRECTOR);
    return run(steps);
  }
};

TEST_F(Director, DrivesAnObjectFromActivationToTheServersEnd) {
  auto r = director({"LonplugTest.Probe", "pid", "call", "Echo16", "-32768", "set", "Text", "Größe x", "get", "Text",
                     "create", "get", "Constructions", "release", "set", "EndOnRelease", "True", "release",
                     "wait-exit"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = {
      "pid ", "call Echo16 = -32768\n", "set Text = Größe x\n", "get Text = \"Größe x\"\n",
      "get Constructions = 2\n", "release\n", "set EndOnRelease = True\n", "release\n",
      "wait-exit: the server has left the bus\n",
  };
  std::size_t at = 0;
  for (const auto& l : lines) {
    at = r.out.find(l, at);
    ASSERT_NE(at, std::string::npos) << "missing \"" << l << "\" in order in:\n" << r.out;
  }
}

TEST_F(Director, ExitStatusTellsWhatFailed) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // part of standard error
  };
  const Case cases[] = {
      {{}, 2, "usage"},
      {{"LonplugTest.Probe", "jump"}, 2, "unknown step"},
      {{"LonplugTest.Probe", "set", "Text"}, 2, "set needs 2"},
      {{"LonplugTest.Probe", "call", "Echo16"}, 2, "Echo16 takes 1"},
      {{"LonplugTest.Probe", "call", "Missing"}, 2, "no method"},
      {{"LonplugTest.Nothing", "pid"}, 3, "Class not registered"},
      {{"LonplugTest.Probe", "call", "Fail", "20002", "Probe source", "Probe text"}, 1,
       "error 0x800A4E22 (source: Probe source): Probe text"},
      {{"LonplugTest.Probe", "call", "Echo16", "ten"}, 1, "Type mismatch"},
      {{"LonplugTest.Probe", "release", "get", "Text"}, 3, "0x80010108"},
      {{"LonplugTest.Probe", "release", "release"}, 3, "error 0x80010108 (source: LonplugTest.Probe): The object has been released"},
      {{"--timeout"}, 2, "--timeout needs SECONDS"},
      {{"--timeout", "0", "LonplugTest.Probe", "pid"}, 2, "--timeout takes whole seconds"},
      {{"--timeout=1.5", "LonplugTest.Probe", "pid"}, 2, "--timeout takes whole seconds"},
      {{"--verbose", "LonplugTest.Probe", "pid"}, 2, "unknown option \"--verbose\""},
  };
  for (const auto& c : cases) {
    auto r = director(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.code, c.code) << shown << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << "\n" << r.err;
  }
}

// The caller's text in an error is shown cut short and with its control bytes as \xNN: a long or
// hostile word cannot flood the error stream or drive the terminal.
TEST_F(Director, ErrorsShowTheCallersTextCutAndEscaped) {
  const std::string hostile = "x\x1b[2J\x07y" + std::string(100000, 'A');
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {{hostile, "pid"}, 3, "error 0x80040154 (source: x\\x1B[2J\\x07yAAA"},
      {{"LonplugTest.Probe", hostile}, 2, "unknown step \"x\\x1B[2J\\x07yAAA"},
      {{"LonplugTest.Probe", "pid", "call", hostile}, 2, "no method \"x\\x1B[2J\\x07yAAA"},
      {{"-" + hostile, "LonplugTest.Probe", "pid"}, 2, "unknown option \"-x\\x1B[2J\\x07yAAA"},
      {{"--timeout", hostile, "LonplugTest.Probe", "pid"}, 2, "not \"x\\x1B[2J\\x07yAAA"},
      {{"--timeout=" + hostile, "LonplugTest.Probe", "pid"}, 2, "not \"x\\x1B[2J\\x07yAAA"},
  };
  for (const auto& c : cases) {
    auto r = director(c.args);
    SCOPED_TRACE(c.err);
    EXPECT_EQ(r.code, c.code) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("AAA..."), std::string::npos) << r.err.substr(0, 300);
    EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 1500u);
  }
}

TEST_F(Director, HelpGivesUsage) {
  for (const char* asked : {"--help", "-h"}) {
    auto r = director({asked});
    EXPECT_EQ(r.code, 0) << asked << "\n" << r.err;
    EXPECT_EQ(r.out.rfind("usage: director [--timeout SECONDS] PROGID STEP...\n", 0), 0u) << asked << "\n" << r.out;
    EXPECT_NE(r.out.find("4 no answer within the time limit"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << asked;
  }
}

TEST_F(Director, AStepWithoutAnAnswerEndsAtTheTimeLimit) {
  // A window keeps the server between the directors.
  auto r = director({"LonplugTest.Probe", "set", "WindowShown", "True"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The server waits in a loop of its own and never answers, as with a box no one closes.
  r = director({"--timeout=3", "LonplugTest.Probe", "call", "WaitNested"});
  EXPECT_EQ(r.code, 4) << r.out << r.err;
  EXPECT_NE(r.err.find("error 0x8001011F (source: LonplugTest.Probe): WaitNested: no answer from the server (process "),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(") within 3 s"), std::string::npos) << r.err;
  // The server still serves the next director, which wakes the waiting call; wait-exit keeps
  // the limit too, while the window holds the server.
  r = director({"--timeout", "2", "LonplugTest.Probe", "get", "Waiting", "call", "Wake", "x", "release", "wait-exit"});
  EXPECT_EQ(r.code, 4) << r.out << r.err;
  EXPECT_NE(r.out.find("get Waiting = True"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("did not leave the bus within 2 s"), std::string::npos) << r.err;
  r = director({"LonplugTest.Probe", "set", "WindowShown", "False", "release", "wait-exit"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

TEST_F(Director, StepsTakeExactlyTheirWords) {
  // An argument is an argument wherever it stands, even when it reads like a step.
  auto r = director({"LonplugTest.Probe", "call", "EchoText", "get", "set", "Text", "release", "get", "Text"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("call EchoText = \"get\"\nset Text = release\nget Text = \"release\"\n"), std::string::npos)
      << r.out;

  // A word where a step belongs that is no step is a usage error, before any step runs.
  struct Case {
    std::vector<std::string> steps;
    std::string err;
  };
  const Case cases[] = {
      {{"pid", "call", "Echo16", "5", "jump"}, "unknown step \"jump\""},
      {{"pid", "call", "Echo16", "1", "2"}, "unknown step \"2\""},
      {{"pid", "call", "Wake"}, "Wake takes 1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"LonplugTest.Probe"};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    r = director(args);
    EXPECT_EQ(r.code, 2) << c.err << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("\npid "), std::string::npos) << r.out;
  }
}

TEST_F(Director, WaitExitEndsAtOnceWhenTheBusGoes) {
  // A bus of its own, which the test takes away while the director waits on it.
  const std::string socket = std::string(std::getenv("LONPLUG_HOME")) + "/bus";
  auto daemon = testing_tools::start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=unix:path=" + socket});
  for (int i = 0; i < 1000 && !std::filesystem::exists(socket); ++i) ::usleep(10000);
  ASSERT_TRUE(std::filesystem::exists(socket)) << testing_tools::kill(daemon).err;
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string kept = before ? before : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
  auto d = testing_tools::start({DIRECTOR, "LonplugTest.Probe", "wait-exit"});
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);

  // Once it has its object, it waits for the server; then the bus goes.
  const std::string out = "/proc/self/fd/" + std::to_string(d.out);
  for (int i = 0; i < 3000 && testing_tools::slurp(out).find("create ") == std::string::npos; ++i) ::usleep(10000);
  testing_tools::kill(daemon);
  // The server the bus started goes too, and with it anything of the bus's that it kept open.
  const std::string shown = testing_tools::slurp(out);
  if (auto at = shown.find("server pid "); at != std::string::npos) {
    if (const int server = std::atoi(shown.c_str() + at + 11); server > 0) ::kill(server, SIGKILL);
  }
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {
    ended = ::waitpid(d.pid, &status, WNOHANG) == d.pid;
    if (!ended) ::usleep(10000);
  }
  auto r = ended ? testing_tools::Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_tools::readAll(d.out),
                                          testing_tools::readAll(d.err)}
                 : testing_tools::kill(d);
  ASSERT_TRUE(ended) << "the director still waits: " << r.out << r.err;
  EXPECT_EQ(r.code, 3) << r.out << r.err;
  EXPECT_NE(r.out.find("create "), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("the session bus has gone"), std::string::npos) << r.err;
}

}  // namespace
