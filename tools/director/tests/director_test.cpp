// The director drives the probe class on the test's private bus, as an LNS director would.
#include <gtest/gtest.h>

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
  };
  for (const auto& c : cases) {
    auto r = director(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.code, c.code) << shown << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << "\n" << r.err;
  }
}

}  // namespace
