/*
 * Finds and makes the data folder, replaces files through a temporary file in the same folder, and
 * escapes outside text for messages. WriteAtomically checks the target with lstat, removes the
 * temporary files that stopped writers of the same target left (RemoveLeftovers with tempWriter as
 * the name parser), creates its own file with O_EXCL, writes, flushes, checks the target again and
 * renames over it. Temporary names and the leftover parser share tempPrefix and kLetters, so the
 * two change together. Each message that names a path passes it through Echo. The thread helpers
 * read the kernel's thread names under /proc/self/task.
 */
#include "files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace files {

namespace fs = std::filesystem;

namespace {

std::string reason(int err) { return std::strerror(err); }

// Makes every missing level of folder with mode 0700; true when the last level was made here.
bool makeFolders(const fs::path& folder) {
  // Walks the path one level at a time; for an absolute path the first mkdir is on "/" and fails
  // with EEXIST. Each existing level resets made, so for /a/b/c it is true only when c itself was
  // created here.
  fs::path at;
  bool made = false;
  for (const auto& part : folder) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) == 0) {
      made = true;
    } else if (errno == EEXIST) {
      made = false;
    } else {
      // The folder is the environment's text.
      throw Error("cannot create the data folder " + Echo(folder.string()) + ": " + Echo(at.string()) + ": " + reason(errno));
    }
  }
  return made;
}

// A name no other writer guesses: the target's own name (cut short), the writer's process id
// (so that a leftover can be told from a file being written) and random letters.
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 12;

// Shared by tempName and tempWriter; for the target "unit.zcf" it is ".unit.zcf.".
std::string tempPrefix(const std::string& target) { return "." + target.substr(0, 100) + "."; }

std::string tempName(const std::string& target) {
  // One generator per thread, seeded once; the process id in the upper bits keeps processes that
  // draw the same device value apart.
  thread_local std::mt19937_64 rng{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  std::string name = tempPrefix(target) + std::to_string(::getpid()) + ".";
  // sizeof counts the terminating NUL, so the modulus is 62 and the NUL is never picked.
  for (std::size_t i = 0; i < kRandomLetters; ++i) name += kLetters[rng() % (sizeof kLetters - 1)];
  return name + ".tmp";
}

// The writer of a temporary file of target, by its name exactly as tempName makes it; 0 for
// any other name.
long tempWriter(std::string_view name, const std::string& prefix) {
  // After the prefix there must be the pid, a dot, exactly 12 letters and ".tmp":
  // ".unit.zcf.1234.abcdefghijkl.tmp" leaves ".abcdefghijkl.tmp", 17 bytes, and answers 1234.
  if (name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  const long pid = TakeProcessId(name);
  if (pid == 0 || name.size() != 1 + kRandomLetters + 4 || name[0] != '.' || name.substr(1 + kRandomLetters) != ".tmp")
    return 0;
  // A dot or any byte outside kLetters in the random part makes it another pattern.
  for (char c : name.substr(1, kRandomLetters))
    if (std::string_view(kLetters).find(c) == std::string_view::npos) return 0;
  return pid;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // A short write continues with the rest; EINTR retries; any other failure leaves errno for the
    // caller.
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The reason a target cannot be replaced, or empty; mode receives its permission bits when it
// exists (and stays as it is otherwise).
std::string checkTarget(const std::string& path, mode_t& mode) {
  struct stat st{};
  // lstat, so a link is judged as itself, not by what it points at; a missing target (ENOENT) is
  // allowed and leaves mode as it was.
  if (::lstat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? std::string() : "cannot write " + Echo(path) + ": " + reason(errno);
  }
  if (!S_ISREG(st.st_mode)) {
    return "cannot write " + Echo(path) + ": it exists and is not a regular file (" +
           (S_ISLNK(st.st_mode) ? "a symbolic link" : S_ISDIR(st.st_mode) ? "a folder" : "a special file") +
           "); it was left as it is";
  }
  // Keeps the setuid, setgid and sticky bits too, not only rwx.
  mode = st.st_mode & 07777;
  return {};
}

}  // namespace

std::string DataFolder() {
  fs::path folder;
  // An empty variable counts as unset and falls through to the next.
  if (const char* home = std::getenv("LONPLUG_HOME"); home && *home) {
    folder = home;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    folder = fs::path(xdg) / "lonplug";
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    folder = fs::path(user) / ".local" / "share" / "lonplug";
  } else {
    throw Error("no data folder: neither LONPLUG_HOME, XDG_DATA_HOME nor HOME is set");
  }
  std::error_code ec;
  folder = fs::absolute(folder, ec).lexically_normal();
  if (ec) throw Error("data folder " + Echo(folder.string()) + ": " + ec.message());
  // A trailing slash leaves "/x/trailing/" with an empty filename after normalising; its parent is
  // "/x/trailing". The root alone has no relative path and stays.
  if (folder.has_relative_path() && !folder.has_filename()) folder = folder.parent_path();
  if (makeFolders(folder)) ::chmod(folder.c_str(), 0700);  // exactly 0700, whatever the umask
  struct stat st{};
  // stat follows links, so a folder reached through a link passes; a regular file at the path
  // (mkdir answered EEXIST) is refused here.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw Error("the data folder " + Echo(folder.string()) + " is not a folder");
  }
  return folder.string();
}

std::string WriteAtomically(const std::string& path, std::string_view data, unsigned mode, Flush flush) {
  const fs::path target(path);
  // The target is usually the caller's text: named in a reason as outside input is.
  if (path.empty() || !target.has_filename()) return "cannot write \"" + Echo(path) + "\": not a file name";
  // -1 marks a new target: no fchmod, so the file gets mode less the umask.
  mode_t keep = static_cast<mode_t>(-1);
  if (std::string why = checkTarget(path, keep); !why.empty()) return why;

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = tempPrefix(target.filename().string());
  // Only names built on this target's prefix are parsed as leftovers; other targets' files in the
  // folder stay.
  RemoveLeftovers(folder.string(), [&](std::string_view name) { return tempWriter(name, prefix); });
  std::string temp;
  int fd = -1;
  // Retries only when the name exists; O_EXCL with O_NOFOLLOW means the file opened is one this
  // call created, never a link or an older file.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = (folder / tempName(target.filename().string())).string();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode & 07777));
    if (fd < 0 && errno != EEXIST) return "cannot write " + Echo(path) + ": " + reason(errno);
  }
  if (fd < 0) return "cannot write " + Echo(path) + ": no free temporary name in " + Echo(folder.string());

  // Gets errno as its argument, taken before close and unlink can change it, and removes the
  // temporary file so that a failure leaves none.
  auto fail = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return "cannot write " + Echo(path) + ": " + reason(err);
  };
  // fchmod is not cut by the umask, so a replaced 0600 file stays 0600 rather than 0666 less the
  // umask.
  if (keep != static_cast<mode_t>(-1) && ::fchmod(fd, keep) != 0) return fail(errno);
  if (!writeAll(fd, data) || (flush == Flush::ToDisk && ::fsync(fd) != 0)) return fail(errno);
  int closed = ::close(fd);
  fd = -1;
  // A failed close can still carry a write error, so it counts as a failure; fd is cleared first
  // so fail does not close it twice.
  if (closed != 0) return fail(errno);
  // Looked at again just before the rename: what stands there now is what gets replaced.
  mode_t again = 0;
  // A link or folder put in the target's place during the write is still refused, and the finished
  // temporary file is removed.
  if (std::string why = checkTarget(path, again); !why.empty()) {
    ::unlink(temp.c_str());
    return why;
  }
  // The temporary file lies in the target's folder, so rename replaces the target in one step on
  // the same file system.
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  if (flush == Flush::Cache) return {};
  // The rename itself reaches the disk with the folder.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure to flush the folder is not reported: the new file is already in place.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

// Example: "1234.ab" gives 1234 and leaves ".ab"; "0123", "" and values past INT_MAX give 0 and
// leave text as it was.
long TakeProcessId(std::string_view& text) {
  std::size_t n = 0;
  long pid = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
    if (n == 0 && text[n] == '0') return 0;
    pid = pid * 10 + (text[n] - '0');
    if (pid > INT_MAX) return 0;
    ++n;
  }
  if (n == 0) return 0;
  text.remove_prefix(n);
  return pid;
}

void RemoveLeftovers(const std::string& folder, const std::function<long(std::string_view name)>& writerOf) {
  // An empty folder means the current folder; a folder that cannot be opened or listed is skipped
  // silently.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* listing = ::fdopendir(dir);
  if (!listing) {
    ::close(dir);
    return;
  }
  std::vector<std::string> stale;
  // Names are collected first and removed only after the listing has been read.
  while (const dirent* entry = ::readdir(listing)) {
    const long pid = writerOf(entry->d_name);
    // Skips other names and this process's own files, which another of its threads may be writing.
    if (pid <= 0 || pid == ::getpid()) continue;
    // A process that runs, or one of another user (EPERM): its file may be in the making.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(entry->d_name);
  }
  for (const auto& name : stale) {
    struct stat st{};
    // Checked relative to the open folder without following links, so only regular files owned by
    // the effective user are removed.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlinkat(dir, name.c_str(), 0);
  }
  ::closedir(listing);  // closes dir too
}

std::string ResolveFolderLinks(const std::string& path) {
  const fs::path given(path);
  if (!given.has_filename()) return path;
  std::error_code ec;
  // Resolves only the parent (or "." for a bare name) and appends the filename as given:
  // "/d/link/reg.db" with link pointing at /real becomes "/real/reg.db".
  const fs::path folder = fs::canonical(given.has_parent_path() ? given.parent_path() : fs::path("."), ec);
  return ec ? path : (folder / given.filename()).string();
}

bool ControlCharacterAt(std::string_view text, std::size_t k) {
  const auto c = static_cast<unsigned char>(text[k]);
  if (c < 0x20 || c == 0x7F) return true;
  // At the end of text next is 0, so a lone 0xC2 is not a control character.
  const auto next = k + 1 < text.size() ? static_cast<unsigned char>(text[k + 1]) : 0;
  return c == 0xC2 && next >= 0x80 && next < 0xA0;
}

std::string Echo(std::string_view text) {
  // Counts characters, not bytes: an escaped byte or an escaped C1 pair counts as one, so the
  // result can be far longer than 80 bytes.
  constexpr int kMaxChars = 80;
  std::string r;
  int chars = 0;
  std::size_t k = 0;
  auto escape = [&](unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    r += buf;
  };
  while (k < text.size()) {
    // Checked before each next character, so exactly 80 characters end without "...", which
    // appears only when more text remains.
    if (chars == kMaxChars) return r + "...";
    auto c = static_cast<unsigned char>(text[k]);
    // The length of a well-formed UTF-8 sequence starting here, 0 when there is none.
    std::size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (len > 1) {
      // A sequence cut off by the end of text, or with a following byte not of the form 10xxxxxx,
      // is invalid.
      if (k + len > text.size()) len = 0;
      for (std::size_t j = 1; len && j < len; ++j)
        if ((static_cast<unsigned char>(text[k + j]) & 0xC0) != 0x80) len = 0;
      // E0 followed by less than A0 is an overlong form; ED followed by A0 or more encodes a
      // surrogate.
      if (len == 3 && ((c == 0xE0 && static_cast<unsigned char>(text[k + 1]) < 0xA0) ||
                       (c == 0xED && static_cast<unsigned char>(text[k + 1]) >= 0xA0)))
        len = 0;
      // F0 followed by less than 90 is overlong; F4 followed by 90 or more lies past U+10FFFF.
      if (len == 4 && ((c == 0xF0 && static_cast<unsigned char>(text[k + 1]) < 0x90) ||
                       (c == 0xF4 && static_cast<unsigned char>(text[k + 1]) >= 0x90)))
        len = 0;
    }
    const bool control = len != 0 && ControlCharacterAt(text, k);
    if (len == 0 || control) {
      // An invalid sequence escapes only its first byte and resumes at the next, so a stray 0xFF
      // and a final 0xC3 become two escapes; a C1 control escapes both of its bytes.
      for (std::size_t j = 0; j < std::max<std::size_t>(len, 1); ++j) escape(static_cast<unsigned char>(text[k + j]));
      k += std::max<std::size_t>(len, 1);
    } else {
      r.append(text.substr(k, len));
      k += len;
    }
    ++chars;
  }
  return r;
}

bool ThreadRunning(std::string_view prefix) {
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return false;
  bool found = false;
  while (const dirent* e = ::readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    char name[32] = {};
    const int fd = ::open((std::string("/proc/self/task/") + e->d_name + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // comm ends with a newline, which starts_with passes over unless prefix holds one; a thread
    // that ended after the listing fails to open and is skipped.
    const ssize_t n = ::read(fd, name, sizeof name - 1);
    ::close(fd);
    if (n > 0 && std::string_view(name, static_cast<size_t>(n)).starts_with(prefix)) {
      found = true;
      break;
    }
  }
  ::closedir(tasks);
  return found;
}

void AwaitThreadEnd(std::string_view prefix) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (ThreadRunning(prefix) && std::chrono::steady_clock::now() < deadline) ::usleep(1000);
}

}  // namespace files
