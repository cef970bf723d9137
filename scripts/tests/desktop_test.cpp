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
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Ended with the test, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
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

// Ends the test's process groups, and every process with the run's mark, when the test process
// ends any other way than in order (a crash, an exit from a library, SIGKILL): a process of its
// own, told each group through a pipe, that acts once the test's end closes the pipe. The
// processes a job starts are in its group, or carry its mark.
class Reaper {
public:
  explicit Reaper(std::string mark) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[1]);
      watch(fds[0], mark);
    }
    close(fds[0]);
    fd_ = fds[1];
  }
  ~Reaper() {
    if (fd_ < 0) return;
    say("end\n");
    close(fd_);
    waitpid(pid_, nullptr, 0);
  }
  Reaper(const Reaper&) = delete;
  Reaper& operator=(const Reaper&) = delete;
  void group(pid_t leader) { say(std::to_string(leader) + "\n"); }

private:
  void say(const std::string& line) { (void)!write(fd_, line.data(), line.size()); }
  [[noreturn]] static void watch(int fd, const std::string& mark) {
    std::string told;
    char buf[256];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;)
      if (n > 0) told.append(buf, static_cast<std::size_t>(n));
    if (told.size() >= 4 && told.compare(told.size() - 4, 4, "end\n") == 0) _exit(0);
    for (std::size_t at = 0, end; (end = told.find('\n', at)) != std::string::npos; at = end + 1)
      if (const int leader = std::atoi(told.c_str() + at); leader > 0) kill(-leader, SIGKILL);
    for (pid_t left : marked(mark)) kill(left, SIGKILL);
    _exit(0);
  }
  pid_t pid_ = -1;
  int fd_ = -1;
};

// A window may go between two requests about it (the job closes its windows too): the request
// fails and the window counts as gone. Xlib's own handler would end the process instead, leaving
// everything the test started. Any other error is kept for the test to report.
int goneWindows = 0;
std::vector<std::string> xErrors;
int onXError(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) {
    ++goneWindows;
    return 0;
  }
  char text[256] = {};
  XGetErrorText(d, e->error_code, text, sizeof text);
  xErrors.push_back(std::string(text) + " (request " + std::to_string(e->request_code) + ")");
  return 0;
}

// An X server of the test's own; its display name, empty when it did not start.
std::string startX(pid_t& xvfb, const fs::path& log, Reaper& reaper) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                "-noreset"},
               environment({}, {}), log, fds[1]);
  close(fds[1]);
  if (xvfb > 0) reaper.group(xvfb);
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
  return number.empty() ? std::string() : ":" + number;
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

  // Running and done with its start: it names itself first, and sets the work area once it has
  // taken over the windows there are (a window mapped in between may be left unmanaged).
  // The window manager has announced itself and takes the screen's map requests: a window
  // mapped before it redirects them would never be managed.
  bool managerReady() {
    XWindowAttributes a{};
    return !cardinals(root_, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty() &&
           !cardinals(root_, "_NET_WORKAREA", XA_CARDINAL).empty() && XGetWindowAttributes(d_, root_, &a) &&
           (a.all_event_masks & SubstructureRedirectMask);
  }
  std::vector<unsigned long> clients() { return cardinals(root_, "_NET_CLIENT_LIST", XA_WINDOW); }
  // The same windows as the window manager stacks them, the bottom one first.
  std::vector<unsigned long> stacking() { return cardinals(root_, "_NET_CLIENT_LIST_STACKING", XA_WINDOW); }

  // Shown as a modal window (as Qt marks one): it blocks the other windows of its program.
  bool modal(Window w) {
    const auto states = cardinals(w, "_NET_WM_STATE", XA_ATOM);
    return std::find(states.begin(), states.end(), atom("_NET_WM_STATE_MODAL")) != states.end();
  }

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
  QImage picture(Window frameWindow) { return picture(geometry(frameWindow)); }

  // What it shows of the client's own area, inside the window manager's frame.
  QImage clientPicture(Window w) {
    QRect r = geometry(w);
    int x = 0, y = 0;
    Window child;
    if (r.isEmpty() || !XTranslateCoordinates(d_, w, root_, 0, 0, &x, &y, &child)) return {};
    r.moveTo(x, y);
    return picture(r);
  }

  QImage picture(QRect r) {
    r = r.intersected(screen());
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

  // Still shown: listed, viewable and of that process (a new client may get a gone window's id).
  bool present(Window w, pid_t pid) {
    for (auto c : clients())
      if (c == w) return viewable(w) && pidOf(w) == pid;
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

// The windows seen, each from its first sighting. X gives a new client's window the id of one
// that went: an id seen for another process, or again after it left the window manager's list,
// is a new window.
class Sightings {
public:
  // Forgets the windows that are no longer listed.
  void listed(const std::vector<unsigned long>& clients) {
    std::erase_if(seen_, [&](const auto& e) { return std::find(clients.begin(), clients.end(), e.first) == clients.end(); });
  }
  Seen& sight(unsigned long id, pid_t pid, Clock::time_point now) {
    auto it = seen_.find(id);
    if (it == seen_.end() || it->second.pid != pid) it = seen_.insert_or_assign(id, Seen{now, {}, pid, false}).first;
    return it->second;
  }
  Seen& at(unsigned long id) { return seen_.at(id); }

private:
  std::map<unsigned long, Seen> seen_;
};

// A shown window of the current step, as the window manager stacks it.
struct Candidate {
  unsigned long id = 0;
  bool modal = false;
  bool held = false;  // the job still works in it
  Clock::time_point since;
};

// The window a person closes next among the step's windows (bottom one first): the one in front,
// the topmost modal window before any other, since it blocks the others of its program. Closed
// once it has been looked at; meanwhile, or while the job still works in it, none is.
std::optional<unsigned long> nextToClose(const std::vector<Candidate>& stacked, Clock::time_point now) {
  const Candidate* front = nullptr;
  for (const auto& c : stacked)
    if (!front || c.modal || !front->modal) front = &c;
  if (!front || front->held || now - front->since < kLookAt) return std::nullopt;
  return front->id;
}

// The window in front waits for its look; an older window behind it never goes first.
TEST(DesktopHarness, TheWindowInFrontIsClosedFirst) {
  const auto t0 = Clock::now();
  const unsigned long owner = 0x600006, dialog = 0x600010, other = 0x600020;
  const auto plain = [&](unsigned long id, auto after) { return Candidate{id, false, false, t0 + after}; };
  const auto modal = [&](unsigned long id, auto after) { return Candidate{id, true, false, t0 + after}; };
  auto heldDialog = modal(dialog, 0ms);
  heldDialog.held = true;
  struct Case {
    const char* what;
    std::vector<Candidate> stacked;  // the bottom one first
    Clock::time_point now;
    std::optional<unsigned long> next;
  };
  const Case cases[] = {
      {"a modal dialog over its owner, not yet looked at long enough",
       {plain(owner, 0ms), modal(dialog, 200ms)}, t0 + 1600ms, std::nullopt},
      {"the dialog once looked at", {plain(owner, 0ms), modal(dialog, 200ms)}, t0 + 1800ms, dialog},
      {"a modal dialog below a newer window", {modal(dialog, 0ms), plain(other, 100ms)}, t0 + 2s, dialog},
      {"the topmost of two modal dialogs", {modal(owner, 0ms), modal(dialog, 100ms)}, t0 + 2s, dialog},
      {"the topmost, not the newest", {plain(other, 100ms), plain(owner, 0ms)}, t0 + 2s, owner},
      {"the window in front is held", {plain(other, 0ms), heldDialog}, t0 + 2s, std::nullopt},
      {"none shown", {}, t0 + 2s, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(nextToClose(c.stacked, c.now), c.next) << c.what;
}

// A window seen again under its id is the same window only while it stays listed and belongs
// to the same process.
TEST(DesktopHarness, AReusedWindowIdIsANewWindow) {
  Sightings seen;
  const auto t0 = Clock::now(), t1 = t0 + 5s, t2 = t1 + 5s;
  seen.listed({0x200006});
  auto& first = seen.sight(0x200006, 100, t0);
  first.closing = true;
  EXPECT_EQ(seen.sight(0x200006, 100, t1).since, t0);  // the same window
  EXPECT_TRUE(seen.at(0x200006).closing);

  // The next program's window under the same id, while the first is still listed.
  auto& next = seen.sight(0x200006, 200, t1);
  EXPECT_EQ(next.since, t1);
  EXPECT_FALSE(next.closing);

  // Gone from the list, then back, even from the same process: a new window.
  seen.sight(0x200006, 200, t1).closing = true;
  seen.listed({});
  auto& again = seen.sight(0x200006, 200, t2);
  EXPECT_EQ(again.since, t2);
  EXPECT_FALSE(again.closing);
}

class DesktopHelpers : public ::testing::Test {
protected:
  void SetUp() override {
    XSetErrorHandler(onXError);
    folder = fs::path(std::getenv("LONPLUG_HOME")) / "helpers";
    fs::create_directories(folder);
  }
  fs::path folder;
  const std::string mark = "LONPLUG_DESKTOP_RUN=helpers-" + std::to_string(getpid());
};

// A request about a window that went answers "gone" and the test goes on (Xlib's own handler
// would end the process); the client area is told apart from the window manager's frame.
TEST_F(DesktopHelpers, AWindowThatWentIsGoneAndTheFrameIsNotTheWindow) {
  Reaper reaper(mark);
  pid_t xvfb = -1, openbox = -1;
  const std::string name = startX(xvfb, folder / "x.log", reaper);
  ASSERT_FALSE(name.empty()) << slurp(folder / "x.log");
  Display* d = XOpenDisplay(name.c_str());
  Display* other = XOpenDisplay(name.c_str());
  struct End {
    Display *d, *other;
    pid_t &openbox, &xvfb;
    ~End() {
      if (other) XCloseDisplay(other);
      if (d) XCloseDisplay(d);
      stop(openbox);
      stop(xvfb);
    }
  } end{d, other, openbox, xvfb};
  ASSERT_TRUE(d && other);
  Desktop desk(d);
  openbox = spawn({"openbox", "--sm-disable"}, environment({"WAYLAND_DISPLAY"}, {{"DISPLAY", name}}), folder / "x.log");
  reaper.group(openbox);
  // Each wait is a guard against a hang with a time of its own: a loaded machine may spend long
  // on any one step.
  const auto within = [](auto done) {
    const auto from = Clock::now();
    while (!done() && Clock::now() - from < 60s) std::this_thread::sleep_for(50ms);
    return done();
  };
  within([&] { return desk.managerReady(); });
  ASSERT_TRUE(desk.managerReady()) << slurp(folder / "x.log");

  // A window of one colour, framed by the window manager.
  const Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 100, 100, 300, 200, 0, 0, 0xFFFFFF);
  XMapWindow(other, w);
  XSync(other, False);
  const auto listed = [&] {
    const auto c = desk.clients();
    return std::find(c.begin(), c.end(), w) != c.end() && desk.viewable(w) && desk.frame(w) != w;
  };
  // A map request that reaches the window manager while it starts up may go unanswered: the
  // window is mapped again now and then until it is managed.
  auto asked = Clock::now();
  within([&] {
    if (listed()) return true;
    if (Clock::now() - asked > 2s) {
      XUnmapWindow(other, w);
      XMapWindow(other, w);
      XSync(other, False);
      asked = Clock::now();
    }
    return false;
  });
  ASSERT_TRUE(listed()) << desk.clients().size() << " listed, viewable " << desk.viewable(w) << ", frame " << desk.frame(w)
                        << " of " << w;
  // Its title bar, once the window manager has drawn it.
  within([&] { return drawn(desk.picture(desk.frame(w))); });
  EXPECT_TRUE(drawn(desk.picture(desk.frame(w))));
  EXPECT_FALSE(drawn(desk.clientPicture(w)));       // its own area shows nothing

  XDestroyWindow(other, w);
  XSync(other, False);
  const int before = goneWindows;
  EXPECT_EQ(desk.title(w), "");
  EXPECT_EQ(desk.pidOf(w), 0);
  EXPECT_FALSE(desk.viewable(w));
  EXPECT_EQ(desk.frame(w), w);
  EXPECT_TRUE(desk.geometry(w).isNull());
  EXPECT_TRUE(desk.clientPicture(w).isNull());
  EXPECT_FALSE(desk.present(w, 0));
  desk.close(w);
  XSync(d, False);
  EXPECT_GT(goneWindows, before);
  EXPECT_TRUE(xErrors.empty()) << testing::PrintToString(xErrors);
}

// Killed outright (as a timeout kills it), the test leaves none of its processes: its X server,
// and the job's group with what the job started.
TEST_F(DesktopHelpers, NothingStaysWhenTheTestIsKilled) {
  int told[2];
  ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
  const pid_t harness = fork();
  if (harness == 0) {
    Reaper reaper(mark);
    pid_t xvfb = -1;
    const std::string name = startX(xvfb, folder / "x.log", reaper);
    // As the job starts its programs: a child that is no direct child of the test.
    const pid_t job = spawn({"/bin/sh", "-c", "sleep 300 & wait"},
                            environment({}, {{mark.substr(0, mark.find('=')), mark.substr(mark.find('=') + 1)}}),
                            folder / "job.log");
    reaper.group(job);
    const std::string pids = std::to_string(xvfb) + " " + std::to_string(job) + "\n";
    (void)!write(told[1], pids.data(), pids.size());
    pause();
    _exit(0);
  }
  close(told[1]);
  char buf[64] = {};
  const ssize_t n = read(told[0], buf, sizeof buf - 1);
  close(told[0]);
  ASSERT_GT(n, 0);
  pid_t xvfb = 0, job = 0;
  ASSERT_EQ(std::sscanf(buf, "%d %d", &xvfb, &job), 2);
  // The job's own child is up: "sleep" itself, not the shell's copy on its way to it (whose
  // environment cannot be read for a moment while it execs).
  const auto up = [&] {
    const auto found = marked(mark);
    return found.size() == 2 && std::any_of(found.begin(), found.end(), [](pid_t p) { return comm(p) == "sleep"; });
  };
  const auto start = Clock::now();
  while (!up() && Clock::now() - start < 60s) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(up()) << marked(mark).size() << " marked";

  kill(harness, SIGKILL);
  waitpid(harness, nullptr, 0);
  const auto ended = [](pid_t pid) {
    const std::string stat = slurp(fs::path("/proc") / std::to_string(pid) / "stat");
    const auto close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
  };
  const auto killed = Clock::now();
  while ((!ended(xvfb) || !marked(mark).empty()) && Clock::now() - killed < 60s) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(ended(xvfb)) << "the X server " << xvfb << " stayed";
  const auto left = marked(mark);
  EXPECT_TRUE(left.empty()) << left.size() << " processes of the job stayed";
  for (pid_t pid : left) kill(pid, SIGKILL);
  if (!ended(xvfb)) kill(xvfb, SIGKILL);
}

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

  XSetErrorHandler(onXError);
  Reaper reaper(mark);
  pid_t xvfb = -1, openbox = -1, job = -1;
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
  const std::string name = startX(xvfb, xlog, reaper);
  ASSERT_FALSE(name.empty()) << "Xvfb named no display: " << slurp(xlog);
  display = XOpenDisplay(name.c_str());
  ASSERT_TRUE(display) << "cannot open the display " << name << ": " << slurp(xlog);
  Desktop desk(display);

  openbox = spawn({"openbox", "--sm-disable"}, environment({"WAYLAND_DISPLAY"}, {{"DISPLAY", name}}), xlog);
  reaper.group(openbox);
  while (!desk.managerReady() && Clock::now() - start < 60s) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(desk.managerReady()) << "openbox did not start: " << slurp(xlog);

  // The job as a person starts it on this desktop, against this build.
  job = spawn({"/bin/bash", DEMO_SCRIPT, "--no-build"},
              environment({"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "LONPLUG_PICTURES"},
                          {{"DISPLAY", name},
                           {"LONPLUG_BUILD_DIR", BUILD_DIR},
                           {"LONPLUG_DEMO_OUT", (out / "job").string()},
                           {"LONPLUG_CAPTION_FAULTS", faults.string()},
                           {mark.substr(0, mark.find('=')), mark.substr(mark.find('=') + 1)}}),
              jobLog);
  reaper.group(job);

  Sightings seen;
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

    // The step's windows as they are stacked; the one in front is closed next.
    std::vector<Candidate> stacked;
    const auto clients = desk.stacking();
    seen.listed(clients);
    for (unsigned long w : clients) {
      if (!desk.viewable(w)) continue;
      const pid_t pid = desk.pidOf(w);
      auto& s = seen.sight(w, pid, Clock::now());
      s.title = desk.title(w);  // a window may be captioned after it shows
      const bool ofStep = (step == 6 && pid == stepPid) || (step == 7 && comm(pid) == "open-service-wi");
      if (!ofStep || s.closing) continue;
      // QX-1's windows stay until the report is made (a box on the way is answered first).
      const bool held = step == 7 && !reportMade && (s.title == "QX-1 Reports" || s.title == "Service Window (QX-1)");
      stacked.push_back({w, desk.modal(w), held, s.since});
    }
    if (const auto pick = nextToClose(stacked, Clock::now())) {
      const Window w = *pick;
      auto& s = seen.at(w);
      const Window frame = desk.frame(w);
      const QRect where = desk.geometry(frame);
      EXPECT_TRUE(desk.screen().contains(where)) << "\"" << s.title << "\" lies at " << where.x() << "," << where.y()
                                                 << " " << where.width() << "x" << where.height() << ", off the screen";
      // The window's own area, not the title bar the window manager draws.
      EXPECT_TRUE(drawn(desk.clientPicture(w))) << "\"" << s.title << "\" shows nothing";
      const QImage image = desk.picture(frame);
      const std::string file = (pictures / (std::to_string(closed.size() + 1) + ".png")).string();
      image.save(QString::fromStdString(file), "PNG");
      s.closing = true;
      desk.close(w);
      const auto asked = Clock::now();
      while (desk.present(w, s.pid) && Clock::now() - asked < kCloseWithin) std::this_thread::sleep_for(50ms);
      ASSERT_FALSE(desk.present(w, s.pid)) << "\"" << s.title << "\" did not close\n" << slurp(jobLog);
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
  const std::vector<std::string> order{"Halvor Sentor KR220r2 (AHU-1)", "QX-1 Reports", "Service Window (QX-1)"};
  EXPECT_EQ(closed, order) << log;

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
  EXPECT_TRUE(xErrors.empty()) << testing::PrintToString(xErrors);
  std::printf("%d requests met a window that had gone\n", goneWindows);
  std::printf("the road on the desktop took %lld s\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()));
}

}  // namespace
