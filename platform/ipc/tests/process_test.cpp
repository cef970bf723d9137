/*
 * Tests ipc::StartProcess and ipc::WaitProcess against real child programs. The children are
 * ARGS_CHILD, /bin/sleep and paths that cannot start, and files are written under the LONPLUG_HOME
 * folder. Start failures come back as com::Error with an expected number. A wait must keep running
 * the Qt event loop and must honour its limit, also after QCoreApplication::quit. A process whose
 * handle is dropped while it still runs must still be reaped once it ends.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ipc/ipc.h"

namespace {

std::string home() { return std::getenv("LONPLUG_HOME"); }

// The state line of a process entry, for a failure message.
std::string stateOf(const std::string& entry) {
  // Reads the status file of a /proc entry. The result is "" when there is no State line, for
  // instance when the entry is already gone.
  std::ifstream in(entry + "/status");
  for (std::string l; std::getline(in, l);)
    if (l.rfind("State:", 0) == 0) return l;
  return "";
}

std::vector<std::string> recordsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes, so NUL separators and non-ASCII text pass through
  // unchanged.
  std::string all((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> out;
  std::string cur;
  for (char c : all) {
    // Each NUL ends one record, so an empty argument still yields an empty record. Text after the
    // last NUL is dropped: "a\0\0b" gives {"a", ""}.
    if (c == '\0') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

TEST(StartProcess, ArgumentsReachTheChildUnchanged) {
  const std::string out = home() + "/args";
  // Quotes, shell metacharacters, padding blanks, an empty string and non-ASCII text all have to
  // arrive byte for byte. The test expects the child to write its arguments after the first into
  // the file that the first names.
  const std::vector<std::string> args = {"a \"quoted\" b", "x; rm -rf /", "$(touch pwned)", "  blanks  ", "", "`id`",
                                         "Größe*?"};
  std::vector<std::string> all = {out};
  all.insert(all.end(), args.begin(), args.end());
  // The third argument is expected back unchanged from windowStyle().
  auto p = ipc::StartProcess(ARGS_CHILD, all, 6);
  EXPECT_EQ(p->windowStyle(), 6);
  ASSERT_TRUE(ipc::WaitProcess(p, 10000));
  EXPECT_EQ(p->exitCode(), 0);
  EXPECT_EQ(recordsOf(out), args);
}

TEST(StartProcess, RefusesWhatItCannotStart) {
  struct Case {
    std::string path;
    std::int32_t number;
  };
  const Case cases[] = {
      {"ipc_args_child", 5},          // a relative name is never searched for
      {"./ipc_args_child", 5},
      {"", 5},
      {home() + "/missing", 53},
      {home(), 75},                   // a folder
  };
  for (const auto& c : cases) {
    try {
      // Each case must throw a com::Error carrying the listed number and a non-empty description.
      ipc::StartProcess(c.path, {});
      ADD_FAILURE() << c.path << " started";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.number(), c.number) << c.path;
      EXPECT_FALSE(e.description().empty());
    }
  }
}

TEST(StartProcess, AProgramStillRunningWhenItsHandleGoesIsReapedWhenItEnds) {
  pid_t pid = 0;
  {
    // The handle leaves scope while the child still runs.
    auto p = ipc::StartProcess("/bin/sleep", {"1000"});
    pid = p->pid();
  }
  ::kill(pid, SIGKILL);
  // Unreaped, it would stay behind as a zombie and keep its entry.
  const std::string entry = "/proc/" + std::to_string(pid);
  bool reaped = false;
  // Polls up to 1000 times at 10 ms, about 10 s, for the /proc entry to disappear.
  for (int i = 0; i < 1000 && !reaped; ++i) {
    reaped = !std::filesystem::exists(entry);
    if (!reaped) QThread::msleep(10);
  }
  EXPECT_TRUE(reaped) << stateOf(entry);
}

TEST(WaitProcess, RunsTheEventLoopAndKeepsItsLimit) {
  bool ticked = false;
  // This zero-delay timer can only fire if the wait below runs the event loop.
  QTimer::singleShot(0, [&] { ticked = true; });
  auto p = ipc::StartProcess("/bin/sleep", {"5"});
  EXPECT_FALSE(ipc::WaitProcess(p, 100));
  EXPECT_TRUE(ticked);
  EXPECT_FALSE(p->ended());
  ::kill(p->pid(), SIGKILL);
  // With -1 the wait returns true once the killed child ends. A child ended by a signal is
  // expected to report exit code -1.
  EXPECT_TRUE(ipc::WaitProcess(p, -1));
  EXPECT_EQ(p->exitCode(), -1);
}

// Once the application is told to quit, an inner event loop returns at once; the wait goes on
// without it until the child ends or the limit comes.
TEST(WaitProcess, WaitsForTheChildWhileTheApplicationQuits) {
  bool ended = false;
  int code = 1;
  QTimer::singleShot(0, [&] {
    // Calls quit before starting the child, so each inner event loop inside WaitProcess returns at
    // once. The 0.3 s sleep must still be waited out in full.
    QCoreApplication::quit();
    auto p = ipc::StartProcess("/bin/sleep", {"0.3"});
    ended = ipc::WaitProcess(p, 20000);
    code = p->exitCode();
    auto running = ipc::StartProcess("/bin/sleep", {"5"});
    // Even while quitting, the 100 ms limit must still give false for a child that is still
    // running.
    EXPECT_FALSE(ipc::WaitProcess(running, 100));
    ::kill(running->pid(), SIGKILL);
    EXPECT_TRUE(ipc::WaitProcess(running, -1));
  });
  QCoreApplication::exec();
  EXPECT_TRUE(ended);
  EXPECT_EQ(code, 0);
}

}  // namespace
