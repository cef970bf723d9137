// The main job on a real desktop: an X server of its own (Xvfb) with a window manager (openbox),
// the windows closed as a person closes them (the window manager's close, which sends
// WM_DELETE_WINDOW), each pictured from the X server first. Checks that every window closes and
// the job goes on to its end, that each window's frame lies on the screen, that the captions fit
// with the fonts the X server draws, and that no process of the job is left.
// Qt before Xlib: Xlib's macros (Status, CursorShape, ...) would break Qt's headers.
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The whole run, the job's own steps included. On a quiet machine it takes under a minute, on
// one loaded five times over about two and a half; the deadline leaves room beyond that.
constexpr auto kDeadline = 240s;
// A window is looked at for a moment before it is closed, as a person would.
constexpr auto kLookAt = 1500ms;
constexpr auto kCloseWithin = 20s;

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts a program (never through a shell) with this environment; its output goes to log.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& log,
            int keepFd = -1) {
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    if (null >= 0) dup2(null, 0);
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    execvpe(a[0], a.data(), e.data());
    _exit(127);
  }
  return pid;
}

// The environment of this process with some variables dropped and others set.
std::vector<std::string> environment(const std::vector<std::string>& drop, const std::map<std::string, std::string>& set) {
  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) {
    const std::string entry = *p;
    const std::string name = entry.substr(0, entry.find('='));
    if (std::find(drop.begin(), drop.end(), name) != drop.end() || set.count(name)) continue;
    env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

// The processes whose environment carries the run's mark: every process of the job, however it
// was started (the bus starts the plug-in programs).
std::vector<pid_t> marked(const std::string& mark) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* d = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(d->d_name, &end, 10);
    if (!end || *end || pid <= 0 || pid == getpid()) continue;
    const std::string env = slurp(fs::path("/proc") / d->d_name / "environ");
    if (env.find(mark) == std::string::npos) continue;
    // A zombie waiting for its parent has no environment left to read; this one is ended.
    const std::string stat = slurp(fs::path("/proc") / d->d_name / "stat");
    const auto close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') continue;
    found.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return found;
}

std::string comm(pid_t pid) {
  std::string c = slurp(fs::path("/proc") / std::to_string(pid) / "comm");
  while (!c.empty() && c.back() == '\n') c.pop_back();
  return c;
}

class Desktop {
public:
  explicit Desktop(Display* d) : d_(d), root_(DefaultRootWindow(d)) {}

  Atom atom(const char* name) { return XInternAtom(d_, name, False); }

  std::vector<unsigned long> cardinals(Window w, const char* name, Atom type) {
    std::vector<unsigned long> values;
    Atom actual;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d_, w, atom(name), 0, 4096, False, type, &actual, &format, &n, &after, &data) == Success &&
        data && format == 32) {
      auto* longs = reinterpret_cast<unsigned long*>(data);
      values.assign(longs, longs + n);
    }
    if (data) XFree(data);
    return values;
  }

  bool managerReady() { return !cardinals(root_, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }
  std::vector<unsigned long> clients() { return cardinals(root_, "_NET_CLIENT_LIST", XA_WINDOW); }

  pid_t pidOf(Window w) {
    auto v = cardinals(w, "_NET_WM_PID", XA_CARDINAL);
    return v.empty() ? 0 : static_cast<pid_t>(v[0]);
  }

  std::string title(Window w) {
    Atom actual;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string t;
    if (XGetWindowProperty(d_, w, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &actual, &format, &n,
                           &after, &data) == Success &&
        data)
      t.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return t;
  }

  bool viewable(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
  }

  // The window manager's frame around a client: its ancestor just below the root.
  Window frame(Window w) {
    for (;;) {
      Window root, parent, *children = nullptr;
      unsigned int n = 0;
      if (!XQueryTree(d_, w, &root, &parent, &children, &n)) return w;
      if (children) XFree(children);
      if (parent == root || parent == 0) return w;
      w = parent;
    }
  }

  QRect geometry(Window w) {
    Window root;
    int x, y;
    unsigned int width, height, border, depth;
    if (!XGetGeometry(d_, w, &root, &x, &y, &width, &height, &border, &depth)) return {};
    return QRect(x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border));
  }

  QRect screen() {
    return QRect(0, 0, DisplayWidth(d_, DefaultScreen(d_)), DisplayHeight(d_, DefaultScreen(d_)));
  }

  // What the X server shows of the frame, as a picture.
  QImage picture(Window frameWindow) {
    const QRect r = geometry(frameWindow).intersected(screen());
    if (r.isEmpty()) return {};
    XImage* x = XGetImage(d_, root_, r.x(), r.y(), static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()),
                          AllPlanes, ZPixmap);
    if (!x) return {};
    QImage image(r.width(), r.height(), QImage::Format_RGB32);
    for (int yy = 0; yy < r.height(); ++yy)
      for (int xx = 0; xx < r.width(); ++xx) image.setPixel(xx, yy, static_cast<QRgb>(XGetPixel(x, xx, yy)) | 0xFF000000u);
    XDestroyImage(x);
    return image;
  }

  // As the close button of the title bar does: asks the window manager, which sends the window
  // WM_DELETE_WINDOW.
  void close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom("_NET_CLOSE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;  // from a user's tool
    XSendEvent(d_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d_);
  }

  bool present(Window w) {
    for (auto c : clients())
      if (c == w) return viewable(w);
    return false;
  }

private:
  Display* d_;
  Window root_;
};

bool drawn(const QImage& image) {
  if (image.isNull()) return false;
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(100ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct Seen {
  Clock::time_point since;
  std::string title;
  pid_t pid = 0;
  bool closing = false;
};

TEST(Desktop, TheRoadOnARealDesktop) {
  const auto start = Clock::now();
  const fs::path out = fs::path(std::getenv("LONPLUG_HOME")) / "desktop-out";
  // The pictures stay where LONPLUG_DESKTOP_PICTURES names, else in the test's data folder.
  const char* keep = std::getenv("LONPLUG_DESKTOP_PICTURES");
  const fs::path pictures = keep && *keep ? fs::path(keep) : out / "desktop-pictures";
  fs::create_directories(out);
  fs::create_directories(pictures);
  const fs::path xlog = out / "x.log", jobLog = out / "job.log", faults = out / "caption-faults.txt";
  const std::string mark = "LONPLUG_DESKTOP_RUN=" + std::to_string(getpid()) + "-" +
                           std::to_string(std::chrono::system_clock::now().time_since_epoch().count());

  // The X server tells its display number through a pipe once it listens.
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  pid_t xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                            "tcp", "-noreset"},
                           environment({}, {}), xlog, fds[1]);
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  pid_t openbox = -1, job = -1;
  Display* display = nullptr;
  struct Cleanup {
    pid_t& xvfb;
    pid_t& openbox;
    pid_t& job;
    Display*& display;
    std::string mark;
    ~Cleanup() {
      if (job > 0) {
        kill(-job, SIGTERM);
        stop(job);
      }
      for (pid_t left : marked(mark)) kill(left, SIGKILL);
      if (display) XCloseDisplay(display);
      stop(openbox);
      stop(xvfb);
    }
  } cleanup{xvfb, openbox, job, display, mark};
  ASSERT_FALSE(number.empty()) << "Xvfb named no display: " << slurp(xlog);
  const std::string name = ":" + number;
  display = XOpenDisplay(name.c_str());
  ASSERT_TRUE(display) << "cannot open the display " << name << ": " << slurp(xlog);
  Desktop desk(display);

  openbox = spawn({"openbox", "--sm-disable"}, environment({"WAYLAND_DISPLAY"}, {{"DISPLAY", name}}), xlog);
  while (!desk.managerReady() && Clock::now() - start < 15s) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(desk.managerReady()) << "openbox did not start: " << slurp(xlog);

  // The job as a person starts it on this desktop, against this build.
  const char* asan = std::getenv("ASAN_OPTIONS");
  job = spawn({"/bin/bash", DEMO_SCRIPT, "--no-build"},
              environment({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "LONPLUG_PICTURES"},
                          {{"DISPLAY", name},
                           {"LONPLUG_BUILD_DIR", BUILD_DIR},
                           {"LONPLUG_DEMO_OUT", (out / "job").string()},
                           {"LONPLUG_CAPTION_FAULTS", faults.string()},
                           {mark.substr(0, mark.find('=')), mark.substr(mark.find('=') + 1)},
                           // As the headless job's test: the job's outcome here, the programs'
                           // leaks in their own suites.
                           {"ASAN_OPTIONS", std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0"}}),
              jobLog);

  std::map<unsigned long, Seen> seen;
  std::vector<std::string> closed;
  int status = -1;
  bool ended = false;
  const std::regex pidLine("\\bpid ([0-9]+)\\b");
  int lastStep = -1;
  while (!ended) {
    if (Clock::now() - start > kDeadline) {
      std::string windows;
      for (unsigned long w : desk.clients())
        windows += "  \"" + desk.title(w) + "\" pid " + std::to_string(desk.pidOf(w)) + " " + comm(desk.pidOf(w)) +
                   (desk.viewable(w) ? " shown" : " not shown") + "\n";
      FAIL() << "the run did not end within the deadline; windows:\n" << windows << slurp(jobLog);
    }
    if (waitpid(job, &status, WNOHANG) == job) {
      ended = true;
      job = -1;
      break;
    }
    const std::string log = slurp(jobLog);
    const auto stepAt = log.rfind("== Step ");
    const int step = stepAt == std::string::npos ? 0 : std::atoi(log.c_str() + stepAt + 8);
    // The process whose windows are the current step's: AHU-1's plug-in program, which the
    // director names, or the caller tool that opens QX-1.
    pid_t stepPid = 0;
    std::smatch m;
    const std::string since = stepAt == std::string::npos ? std::string() : log.substr(stepAt);
    if (step == 6 && std::regex_search(since, m, pidLine)) stepPid = std::atoi(m[1].str().c_str());
    if (step != lastStep) {
      std::printf("step %d after %lld s\n", step,
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()));
      std::fflush(stdout);
      lastStep = step;
    }
    const bool reportMade = since.find("report: ") != std::string::npos &&
                            since.find("QX-1-report.pdf") != std::string::npos;

    // The newest window of the step that has been looked at long enough.
    std::optional<unsigned long> pick;
    for (unsigned long w : desk.clients()) {
      if (!desk.viewable(w)) continue;
      const pid_t pid = desk.pidOf(w);
      auto& s = seen[w];
      if (s.since == Clock::time_point{}) {
        s.since = Clock::now();
        s.pid = pid;
      }
      s.title = desk.title(w);  // a window may be captioned after it shows
      const bool ofStep = (step == 6 && pid == stepPid) || (step == 7 && comm(pid) == "open-service-wi");
      if (!ofStep || s.closing) continue;
      if (Clock::now() - s.since < kLookAt) continue;
      // QX-1's windows stay until the report is made (a box on the way is answered first).
      if (step == 7 && !reportMade && (s.title == "QX-1 Reports" || s.title == "Service Window (QX-1)")) continue;
      if (!pick || seen[*pick].since < s.since) pick = w;
    }
    if (pick) {
      const Window w = *pick;
      auto& s = seen[w];
      const Window frame = desk.frame(w);
      const QRect where = desk.geometry(frame);
      EXPECT_TRUE(desk.screen().contains(where)) << "\"" << s.title << "\" lies at " << where.x() << "," << where.y()
                                                 << " " << where.width() << "x" << where.height() << ", off the screen";
      const QImage image = desk.picture(frame);
      EXPECT_TRUE(drawn(image)) << "\"" << s.title << "\" shows nothing";
      const std::string file = (pictures / (std::to_string(closed.size() + 1) + ".png")).string();
      image.save(QString::fromStdString(file), "PNG");
      s.closing = true;
      desk.close(w);
      const auto asked = Clock::now();
      while (desk.present(w) && Clock::now() - asked < kCloseWithin) std::this_thread::sleep_for(50ms);
      ASSERT_FALSE(desk.present(w)) << "\"" << s.title << "\" did not close\n" << slurp(jobLog);
      closed.push_back(s.title);
      std::printf("closed \"%s\" after %lld s\n", s.title.c_str(),
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()));
    }
    std::this_thread::sleep_for(100ms);
  }
  const std::string log = slurp(jobLog);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << log;
  EXPECT_NE(log.find("== Step 8:"), std::string::npos) << log;

  // AHU-1's window, then QX-1's report window and its service window.
  EXPECT_EQ(closed.size(), 3u) << testing::PrintToString(closed) << "\n" << log;
  for (const char* title : {"QX-1 Reports"})
    EXPECT_NE(std::find(closed.begin(), closed.end(), title), closed.end()) << testing::PrintToString(closed);

  // Nothing of the job stays behind.
  const auto after = Clock::now();
  std::vector<pid_t> left = marked(mark);
  while (!left.empty() && Clock::now() - after < 10s) {
    std::this_thread::sleep_for(100ms);
    left = marked(mark);
  }
  std::string names;
  for (pid_t pid : left) names += std::to_string(pid) + " " + comm(pid) + "\n";
  EXPECT_TRUE(left.empty()) << "processes of the job left:\n" << names;

  // Every window checked its captions with the X server's fonts as it closed.
  const std::string checked = slurp(faults);
  EXPECT_EQ(checked.find("fault: "), std::string::npos) << checked;
  for (const char* form : {"checked FMainOrbiq", "checked FFeatureDisplay"})
    EXPECT_NE(checked.find(form), std::string::npos) << form << "\n" << checked;
  std::printf("the road on the desktop took %lld s\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()));
}

}  // namespace
