#pragma once
// Reaching a moment of another program's run for certain, with no timing: the program is held
// in a system call until the test has done what it does at that moment (sent a signal, say).
// HeldOutput holds it in the write of one of its lines; waitingIn tells what it waits in.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testing_tools/run_program.h"

namespace testing_tools {

// The system call the process's main thread waits in, with its first argument; call -1 while it
// runs or once it has gone.
struct Waiting {
  long call = -1;
  unsigned long long first = 0;
};

inline Waiting waitingIn(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, first;
  in >> number >> first;
  Waiting w;
  if (number.empty() || number == "running" || number[0] == '-') return w;
  try {
    w.call = std::stol(number);
    if (!first.empty()) w.first = std::stoull(first, nullptr, 16);
  } catch (...) {
    w.call = -1;
  }
  return w;
}

// Until `now` answers true, at most two minutes (for a sanitizer build on a loaded machine).
inline bool awaitWhile(pid_t pid, const std::function<bool(const Waiting&)>& now) {
  for (int waited = 0; waited < 120000; waited += 5) {
    if (now(waitingIn(pid))) return true;
    if (::kill(pid, 0) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The process waits in a write to its standard output.
inline bool awaitWriteOnStdout(pid_t pid) {
  return awaitWhile(pid, [](const Waiting& w) { return w.call == SYS_write && w.first == 1; });
}

// The process sleeps, as in a database's wait for a lock that another holds.
inline bool awaitSleep(pid_t pid) {
  return awaitWhile(pid, [](const Waiting& w) { return w.call == SYS_nanosleep || w.call == SYS_clock_nanosleep; });
}

// A program's standard output held up at one of its lines: a pipe whose pages are full but the
// last, which keeps room for the text the program writes before that line only. A write that
// does not fit whole waits, so the program waits in the write of the line until drain() reads.
// Lines are written one write each (flushed), and `before` is shorter than a page.
class HeldOutput {
public:
  explicit HeldOutput(const std::string& before) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    from_ = ends[0];
    to_ = ends[1];
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const int size = ::fcntl(to_, F_GETPIPE_SZ);
    if (before.size() >= page || size <= 0) return;
    const auto pages = static_cast<std::size_t>(size) / page;
    if (pages < 2) return;
    const std::string filler(page, '.');
    for (std::size_t i = 0; i < pages; ++i) {
      const std::size_t n = i + 1 < pages ? page : page - before.size();
      if (::write(to_, filler.data(), n) != static_cast<ssize_t>(n)) return;
      filled_ += n;
    }
    ready_ = true;
  }
  ~HeldOutput() {
    for (int fd : {from_, to_})
      if (fd >= 0) ::close(fd);
  }
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  // Starts the program with its standard output here and waits until it waits in the write of
  // the held line: false when it never did (it ended first, or the pipe could not be made).
  bool start(const std::vector<std::string>& args, How how, Started& started) {
    if (!ready_) return false;
    how.output = to_;
    started = testing_tools::start(args, how);
    ::close(to_);
    to_ = -1;
    return started.pid > 0 && awaitWriteOnStdout(started.pid);
  }
  // Everything the program wrote, read until every writer has closed the pipe.
  std::string drain() {
    std::string all;
    char buf[65536];
    for (ssize_t n; (n = ::read(from_, buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
    return all.size() >= filled_ ? all.substr(filled_) : std::string();
  }

private:
  int from_ = -1, to_ = -1;
  std::size_t filled_ = 0;
  bool ready_ = false;
};

}  // namespace testing_tools
