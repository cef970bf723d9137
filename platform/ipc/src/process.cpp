// Starting programs: an argument vector, no shell, no search of PATH.
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "ipc/ipc.h"

extern char** environ;

namespace ipc {

Process::~Process() {
  // A program still running goes on by itself; a waiter of its own reaps it when it ends, so
  // that it never stays behind as a zombie.
  if (ended_ || poll()) return;
  const pid_t pid = pid_;
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the program is left to the end of this process.
  }
}

bool Process::poll() {
  if (ended_) return true;
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    ended_ = true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else if (r < 0 && errno == ECHILD) {
    ended_ = true;
  }
  return ended_;
}

std::shared_ptr<Process> StartProcess(const std::string& path, const std::vector<std::string>& args, int windowStyle) {
  if (path.empty() || path[0] != '/') {
    com::Raise(com::vbErrInvalidCall, "\"" + path + "\" is not an absolute path: programs are not searched for");
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    com::Raise(errno == ENOENT || errno == ENOTDIR ? 53 : 75, path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) com::Raise(75, path + ": not a program file");
  if (::access(path.c_str(), X_OK) != 0) com::Raise(75, path + ": " + std::strerror(errno));

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn, not posix_spawnp: the path is used as it is.
  int rc = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) com::Raise(75, path + ": cannot start: " + std::strerror(rc));
  return std::make_shared<Process>(pid, windowStyle);
}

bool WaitProcess(const std::shared_ptr<Process>& process, std::int64_t limitMs) {
  if (!process) com::Raise(com::vbErrObjectNotSet);
  if (process->poll()) return true;
  // Woken by the end itself: a process descriptor turns readable when the program ends.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, process->pid(), 0));
  if (fd < 0) {
    // A kernel without process descriptors: looked at every few milliseconds.
    QElapsedTimer t;
    t.start();
    while (!process->poll()) {
      if (limitMs >= 0 && t.elapsed() >= limitMs) return false;
      if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    return true;
  }
  QElapsedTimer waited;
  waited.start();
  bool woken = false;  // by the end or the limit, not by an application that quits
  if (QCoreApplication::instance()) {
    // The event loop runs meanwhile, as a modal wait of the original would let it.
    QEventLoop loop;
    auto wake = [&] {
      woken = true;
      loop.quit();
    };
    QSocketNotifier ended(fd, QSocketNotifier::Read);
    QObject::connect(&ended, &QSocketNotifier::activated, &loop, wake);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, wake);
    if (limitMs >= 0) limit.start(static_cast<int>(std::min<std::int64_t>(limitMs, INT_MAX)));
    // Once the application is told to quit, an inner loop returns at once (or as it is told):
    // the rest of the wait goes without one.
    loop.exec();
  }
  if (!woken) {
    pollfd p{fd, POLLIN, 0};
    auto remaining = [&] {
      return limitMs < 0 ? -1 : static_cast<int>(std::clamp<std::int64_t>(limitMs - waited.elapsed(), 0, INT_MAX));
    };
    while (::poll(&p, 1, remaining()) < 0 && errno == EINTR) {
    }
  }
  ::close(fd);
  // An ended program is reaped here; one still running when the limit came is not.
  return process->poll();
}

}  // namespace ipc
