#pragma once
// Runs a program with an argument vector (never a shell), as a user would: its own process,
// optionally its own data folder, standard input and an unprivileged user; collects its exit
// code and output. start() leaves it running, for tests that kill it.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace testing_tools {

struct Outcome {
  int code = -1;  // -1: it did not exit by itself
  std::string out;
  std::string err;
};

struct How {
  std::string home;        // LONPLUG_HOME of the program; empty: the caller's
  std::string input;       // its standard input
  bool asNobody = false;   // as an unprivileged user, where the tests run as root
  int output = -1;         // its standard output to this descriptor (a pipe the caller reads), not a file
  std::vector<std::string> environment = {};  // "NAME=value" entries set in its environment besides
};

// A program that runs; its output goes to unnamed temporary files (out is -1 when the caller
// took its standard output).
struct Started {
  pid_t pid = -1;
  int out = -1, err = -1;
};

// The whole content of a file ("" when it cannot be read).
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline int unnamedFile() {
  char name[] = "/tmp/lonplug-run.XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) unlink(name);
  return fd;
}

inline std::string readAll(int fd) {
  std::string s;
  if (fd < 0) return s;
  lseek(fd, 0, SEEK_SET);
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return s;
}

inline Started start(const std::vector<std::string>& args, const How& how = {}) {
  // Everything the child needs is made before the fork: after it only exec-safe calls.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (how.home.empty() || std::strncmp(*e, "LONPLUG_HOME=", 13) != 0) env.emplace_back(*e);
  if (!how.home.empty()) env.push_back("LONPLUG_HOME=" + how.home);
  for (const auto& e : how.environment) {
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& have) { return have.compare(0, name.size(), name) == 0; });
    env.push_back(e);
  }
  std::vector<char*> envp, argv;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Started s;
  int in[2];
  if (args.empty() || pipe(in) != 0) return s;
  s.out = how.output >= 0 ? -1 : unnamedFile();
  s.err = unnamedFile();
  const bool dropRoot = how.asNobody && geteuid() == 0;
  s.pid = fork();
  if (s.pid == 0) {
    dup2(in[0], 0);
    dup2(how.output >= 0 ? how.output : s.out, 1);
    dup2(s.err, 2);
    close(in[1]);
    if (dropRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  if (s.pid > 0 && !how.input.empty() && write(in[1], how.input.data(), how.input.size()) < 0) {
    // The program did not read its input; what it did instead shows in its outcome.
  }
  close(in[1]);
  return s;
}

// Waits for the program's end.
inline Outcome finish(const Started& s) {
  Outcome r;
  int status = 0;
  if (s.pid > 0 && waitpid(s.pid, &status, 0) == s.pid) r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readAll(s.out);
  r.err = readAll(s.err);
  return r;
}

// Ends the program at once, as a crash or a power cut would.
inline Outcome kill(const Started& s) {
  if (s.pid > 0) ::kill(s.pid, SIGKILL);
  return finish(s);
}

inline Outcome run(const std::vector<std::string>& args, const How& how = {}) { return finish(start(args, how)); }

// A process that has not ended: one that has exited but is not yet reaped (a zombie) has.
inline bool alive(pid_t pid) {
  if (pid <= 0 || ::kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  return close == std::string::npos || line.size() < close + 3 || line[close + 2] != 'Z';
}

}  // namespace testing_tools
