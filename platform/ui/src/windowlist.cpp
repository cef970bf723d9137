#include "ui/windowlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "files/files.h"
#include "internal.h"

namespace ui {

namespace {

struct Local {
  QPointer<QWidget> widget;
  std::string className;
  QMetaObject::Connection destroyed;
};
std::map<HWND, Local>& locals() {
  static std::map<HWND, Local> m;
  return m;
}

const char* kExStyle = "lonplugExStyle";

bool makePrivateDir(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // Never follow a link or use a folder someone else owns.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  return true;
}

// Start time of a process in clock ticks since boot: with the pid it names one process, also
// after its pid has been reused.
std::string processStart(long pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return {};
  auto close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  // Fields after the name start at field 3 (state); the start time is field 22.
  for (int i = 3; i <= 22 && (rest >> field); ++i) {
    if (i == 22) return field;
  }
  return {};
}

const std::string& selfStart() {
  static const std::string s = processStart(::getpid());
  return s;
}

struct Entry {
  long pid = 0;
  std::string start;
  bool visible = false;
  std::string className;
  std::string caption;
};

std::string entryPath(HWND h) { return windowListFolder() + "/" + std::to_string(h); }

// Entry layout: "pid start visible\n" "class\n" then the caption to the end of the file.
bool readEntry(HWND h, Entry& e) {
  std::ifstream f(entryPath(h), std::ios::binary);
  if (!f) return false;
  std::string head;
  if (!std::getline(f, head)) return false;
  std::istringstream hs(head);
  int vis = 0;
  if (!(hs >> e.pid >> e.start >> vis)) return false;
  e.visible = vis != 0;
  if (!std::getline(f, e.className)) return false;
  std::ostringstream rest;
  rest << f.rdbuf();
  e.caption = rest.str();
  return true;
}

bool alive(const Entry& e) {
  if (e.pid <= 0) return false;
  if (::kill(static_cast<pid_t>(e.pid), 0) != 0 && errno != EPERM) return false;
  return processStart(e.pid) == e.start;
}

bool liveEntry(HWND h, Entry& e) { return readEntry(h, e) && alive(e); }

void writeEntry(HWND h, const Local& l) {
  if (!l.widget) return;
  std::string dir = windowListFolder();
  if (dir.empty()) return;
  std::string data = std::to_string(::getpid()) + " " + selfStart() + " " + (l.widget->isVisible() ? "1" : "0") +
                     "\n" + l.className + "\n" + ss(l.widget->windowTitle());
  // Readers see the old entry or the new one, never half of one. An entry names a running
  // process, so it is never waited for to reach the disk.
  files::WriteAtomically(entryPath(h), data, 0600, files::Flush::Cache);
}

// A handle no live or ended process of the user has: claimed by creating its entry exclusively.
// Entries of ended processes are left alone, so that no two processes ever claim one handle.
HWND claimHandle() {
  static std::mt19937 rng{std::random_device{}() ^ static_cast<unsigned>(::getpid())};
  std::uniform_int_distribution<std::int32_t> dist(0x10000, 0x7FFFFFFF);
  std::string dir = windowListFolder();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    HWND h = dist(rng);
    if (locals().count(h)) continue;
    if (dir.empty()) return h;  // no folder: handles stay local
    int fd = ::open((dir + "/" + std::to_string(h)).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return h;
    }
    if (errno != EEXIST) return h;
  }
  return dist(rng);
}

std::vector<HWND> listHandles() {
  std::vector<HWND> r;
  std::string dir = windowListFolder();
  if (dir.empty()) return r;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return r;
  while (dirent* ent = ::readdir(d)) {
    std::string n = ent->d_name;
    if (n.empty() || n.size() > 10 || n.find_first_not_of("0123456789") != std::string::npos) continue;
    long long v = std::atoll(n.c_str());
    if (v > 0 && v <= 0x7FFFFFFF) r.push_back(static_cast<HWND>(v));
  }
  ::closedir(d);
  return r;
}

// A close request for a window of another process: a file beside the entries, which the owner
// watches for (listHandles passes over it: its name is no number).
std::string closeRequestPath(HWND h) { return windowListFolder() + "/close." + std::to_string(h); }

void cleanupAtExit() {
  for (auto& [h, l] : locals()) {
    ::unlink(entryPath(h).c_str());
    ::unlink(closeRequestPath(h).c_str());
  }
}

// Closes a window from the event loop, as its close box would.
void closeLater(QWidget* widget) {
  QPointer<QWidget> w = widget;
  auto closeIt = [w] {
    if (w) w->close();
  };
  QMetaObject::invokeMethod(widget, closeIt, Qt::QueuedConnection);
}

// Each close request for a window of this process closes it as its close box would, from the
// event loop.
void takeCloseRequests() {
  for (auto& [h, l] : locals()) {
    if (::unlink(closeRequestPath(h).c_str()) == 0 && l.widget) closeLater(l.widget);
  }
}

void watchCloseRequests() {
  static QPointer<QFileSystemWatcher> watcher;
  auto* app = QCoreApplication::instance();
  if (watcher || !app || windowListFolder().empty()) return;
  watcher = new QFileSystemWatcher(QStringList{QString::fromStdString(windowListFolder())}, app);
  QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, app, [] { takeCloseRequests(); });
}

Qt::WindowFlags flagsForExStyle(Qt::WindowFlags f, std::int32_t ex) {
  f.setFlag(Qt::WindowContextHelpButtonHint, (ex & WS_EX_CONTEXTHELP) != 0);
  // A dialog of its owner stays one: it is off the task bar as it is.
  if ((f & Qt::WindowType_Mask) == Qt::Dialog) return f;
  if (ex & WS_EX_TOOLWINDOW) {
    f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
  } else if ((f & Qt::WindowType_Mask) == Qt::Tool) {
    f = (f & ~Qt::WindowType_Mask) | Qt::Window;
  }
  return f;
}

void applyExStyle(QWidget* w, std::int32_t ex) {
  bool visible = w->isVisible();
  Qt::WindowFlags f = flagsForExStyle(w->windowFlags(), ex);
  if (f == w->windowFlags()) return;
  w->setWindowFlags(f);  // hides a shown window
  if (visible) w->show();
}

}  // namespace

std::string windowListFolder() {
  static std::string folder;
  if (!folder.empty()) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) return folder;
  }
  std::string base;
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) {
    base = x;
  } else {
    base = "/tmp/lonplug-" + std::to_string(::getuid());
    if (!makePrivateDir(base)) return {};
  }
  std::string lp = base + "/lonplug";
  std::string w = lp + "/windows";
  if (!makePrivateDir(lp) || !makePrivateDir(w)) return {};
  folder = w;
  return folder;
}

HWND trackWindow(QWidget* window, std::string_view className) {
  // The map and the folder's name first, so that they outlive the exit handler that reads them.
  static bool registered = (locals(), windowListFolder(), std::atexit(cleanupAtExit), true);
  (void)registered;
  HWND h = claimHandle();
  Local& l = locals()[h];
  l.widget = window;
  l.className = std::string(className);
  std::int32_t ex = WS_EX_APPWINDOW;
  if (window->windowFlags().testFlag(Qt::WindowContextHelpButtonHint)) ex |= WS_EX_CONTEXTHELP;
  window->setProperty(kExStyle, ex);
  l.destroyed = QObject::connect(window, &QObject::destroyed, [h] { untrackWindow(h); });
  writeEntry(h, l);
  watchCloseRequests();
  return h;
}

void untrackWindow(HWND h) {
  auto it = locals().find(h);
  if (it == locals().end()) return;
  QObject::disconnect(it->second.destroyed);
  locals().erase(it);
  ::unlink(entryPath(h).c_str());
}

void republishWindow(HWND h) {
  auto it = locals().find(h);
  if (it != locals().end()) writeEntry(h, it->second);
}

QWidget* windowFromHandle(HWND h) {
  auto it = locals().find(h);
  return it == locals().end() ? nullptr : it->second.widget.data();
}

bool EnumWindows(const std::function<bool(HWND)>& callback) {
  for (HWND h : listHandles()) {
    Entry e;
    if (!liveEntry(h, e)) continue;
    if (!callback(h)) return false;
  }
  return true;
}

std::vector<HWND> EnumWindows() {
  std::vector<HWND> r;
  EnumWindows([&](HWND h) {
    r.push_back(h);
    return true;
  });
  return r;
}

std::string GetWindowText(HWND h) {
  Entry e;
  return liveEntry(h, e) ? e.caption : std::string();
}

HWND FindWindow(std::string_view className, std::string_view caption) {
  HWND found = 0;
  for (HWND h : listHandles()) {
    Entry e;
    if (!liveEntry(h, e)) continue;
    if (!className.empty() && e.className != className) continue;
    if (e.caption == caption) {
      found = h;
      break;
    }
  }
  return found;
}

bool PostMessage(HWND h, std::uint32_t message) {
  Entry e;
  if (message != WM_CLOSE || h == 0 || !liveEntry(h, e)) return false;
  if (QWidget* w = windowFromHandle(h)) {
    closeLater(w);
    return true;
  }
  return files::WriteAtomically(closeRequestPath(h), "", 0600, files::Flush::Cache).empty();
}

bool IsWindow(HWND h) {
  Entry e;
  return h != 0 && liveEntry(h, e);
}

bool IsWindowVisible(HWND h) {
  Entry e;
  return h != 0 && liveEntry(h, e) && e.visible;
}

std::int32_t GetWindowLong(HWND h, int index) {
  QWidget* w = windowFromHandle(h);
  if (!w || index != GWL_EXSTYLE) return 0;
  return w->property(kExStyle).toInt();
}

std::int32_t SetWindowLong(HWND h, int index, std::int32_t value) {
  QWidget* w = windowFromHandle(h);
  if (!w || index != GWL_EXSTYLE) return 0;
  std::int32_t old = w->property(kExStyle).toInt();
  w->setProperty(kExStyle, value);
  // A hidden window takes the new frame now; a shown one when SetWindowPos says the frame
  // changed, as on Windows.
  if (!w->isVisible()) applyExStyle(w, value);
  return old;
}

bool SetWindowPos(HWND h, HWND, int x, int y, int cx, int cy, std::uint32_t flags) {
  QWidget* w = windowFromHandle(h);
  if (!w) return false;
  if (flags & SWP_FRAMECHANGED) applyExStyle(w, w->property(kExStyle).toInt());
  if (!(flags & SWP_NOMOVE)) w->move(x, y);
  if (!(flags & SWP_NOSIZE)) w->resize(cx, cy);
  if (!(flags & SWP_NOZORDER)) w->raise();
  return true;
}

}  // namespace ui
