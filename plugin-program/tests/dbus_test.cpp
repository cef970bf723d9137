// The program as directors reach it: registered with /regserver, started by the test's private
// bus, driven by the director tool and by clients of this process; the windows it opens are
// found, and closed, through the window list.
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <signal.h>
#include <sqlite3.h>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <thread>

#include "com/com.h"
#include "ipc/ipc.h"
#include "lns/demo.h"
#include "registry/registry.h"
#include "testing_tools/held_output.h"
#include "testing_tools/run_program.h"
#include "ui/windowlist.h"

namespace {

using com::Variant;

const char* const kProgId = "LNS_KR220r2_PI.LNSPlugInAPI";
const char* const kTitle = "Halvor Sentor KR220r2";
const char* const kAhuTitle = "Halvor Sentor KR220r2 (AHU-1)";

// Waits (with the event loop running) until `done`, for at most 20 s.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return done();
}

using testing_tools::alive;

// Stays alive for a while: what "the process lives on" can be checked by.
bool staysAlive(pid_t pid) {
  for (int i = 0; i < 50; ++i) {
    if (!alive(pid)) return false;
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return true;
}

testing_tools::Outcome run(std::vector<std::string> args) { return testing_tools::run(std::move(args)); }

// A window of another process, by class and caption, once it is there.
ui::HWND windowOf(const char* className, const char* caption) {
  ui::HWND h = 0;
  eventually([&] { return (h = ui::FindWindow(className, caption)) != 0; });
  return h;
}

class Served : public ::testing::Test {
protected:
  void SetUp() override {
    auto r = run({PROGRAM, "/regserver"});
    ASSERT_EQ(r.code, 0) << r.err;
    registerLibrary(LNS_CONTROL_LIB);
    lns::demo::make();
  }
  static void registerLibrary(const char* path) {
    auto r = run({REGSVR, "-s", path});
    ASSERT_EQ(r.code, 0) << path << ": " << r.err;
  }
};

// A director sets the network, reads the identity and launches AHU-1: its service window opens
// (the error view: the demo has no device plug-in for it) and outlives the director; closing the
// window ends the process.
TEST_F(Served, ALaunchOpensTheServiceWindowWhoseCloseEndsTheProgram) {
  for (const char* lib : {PLUGIN_HOST_LIB, NODE_ADAPTER_LIB, SERVICE_WINDOW_LIB}) registerLibrary(lib);
  auto r = run({DIRECTOR,
                kProgId,
                "set",
                "networkName",
                "Demo",
                "get",
                "name",
                "get",
                "ManufacturerName",
                "get",
                "ManufacturerID",
                "get",
                "LcaVersion",
                "get",
                "Version",
                "get",
                "networkName",
                "call",
                "SendCommand",
                "10000",
                "7",
                "Demo/Building/AHU-1",
                "pid",
                "release"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  for (const char* line :
       {"get name = \"Halvor Sentor KR220r2\"", "get ManufacturerName = \"Halvor\"", "get ManufacturerID = \"0\"",
        "get LcaVersion = \"3.0\"", "get Version = \"1.0.0\"", "get networkName = \"Demo\""}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("pid ([0-9]+)"))) << r.out;
  const pid_t server = std::stoi(m[1]);

  const ui::HWND window = windowOf("FMainOrbiq", kAhuTitle);
  ASSERT_NE(window, 0);
  EXPECT_TRUE(eventually([&] { return ui::IsWindowVisible(window); }));
  // The program's own title window carries the same caption, hidden.
  const ui::HWND title = windowOf("lonplugAppWindow", kAhuTitle);
  ASSERT_NE(title, 0);
  EXPECT_FALSE(ui::IsWindowVisible(title));

  // The director has gone; the launch left the main window enabled.
  EXPECT_TRUE(staysAlive(server));
  ASSERT_TRUE(ui::PostMessage(window, ui::WM_CLOSE));
  EXPECT_TRUE(eventually([&] { return !alive(server); }));
  EXPECT_FALSE(ui::IsWindow(window));
}

// A command that ends by disabling the main window, sent while the service window is open, leaves
// it enabled: the director's release keeps the user's window, whose close ends the program.
TEST_F(Served, ACommandWhileTheServiceWindowIsOpenLeavesTheEndToTheWindow) {
  for (const char* lib : {PLUGIN_HOST_LIB, NODE_ADAPTER_LIB, SERVICE_WINDOW_LIB}) registerLibrary(lib);
  auto r = run({DIRECTOR, kProgId, "set", "networkName", "Demo", "call", "SendCommand", "10000", "7",
                "Demo/Building/AHU-1", "call", "SendCommand", "51", "7", "x", "pid", "release"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("pid ([0-9]+)"))) << r.out;
  const pid_t server = std::stoi(m[1]);
  const ui::HWND window = windowOf("FMainOrbiq", kAhuTitle);
  ASSERT_NE(window, 0);
  EXPECT_TRUE(staysAlive(server));
  EXPECT_TRUE(ui::IsWindow(window));
  ASSERT_TRUE(ui::PostMessage(window, ui::WM_CLOSE));
  EXPECT_TRUE(eventually([&] { return !alive(server); }));
}

// A close posted to the hidden main window while a director holds the program only hides it;
// once the director has gone, no object and no window is left, and the program ends.
TEST_F(Served, AClosePostedToTheMainWindowHidesItUntilTheDirectorHasGone) {
  auto d = ipc::CreateObject(kProgId);
  const pid_t server = d->serverPid();
  com::putProperty(d, "networkName", Variant("Demo"));
  const ui::HWND main = windowOf("fMain", kTitle);
  ASSERT_NE(main, 0);
  ASSERT_TRUE(ui::PostMessage(main, ui::WM_CLOSE));
  EXPECT_TRUE(staysAlive(server));
  EXPECT_EQ(com::getProperty(d, "networkName").toString(), "Demo");
  d->release();
  EXPECT_TRUE(eventually([&] { return !alive(server); }));
}

// A director that leaves after a failed step, or releases without a command, leaves no process
// behind: a program started by the bus with no object and no window shown ends.
TEST_F(Served, NoProcessOutlivesItsDirectorsWithoutAWindow) {
  const std::vector<std::vector<std::string>> runs = {
      {"set", "networkName", "Nope"},
      {"set", "networkName", "Demo", "release"},
      {"get", "Version"},
  };
  for (const auto& steps : runs) {
    std::vector<std::string> args = {DIRECTOR, kProgId};
    args.insert(args.end(), steps.begin(), steps.end());
    auto r = run(args);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("server pid ([0-9]+)"))) << r.out << r.err;
    const pid_t server = std::stoi(m[1]);
    EXPECT_TRUE(eventually([&] { return !alive(server); })) << steps[1] << "\n" << r.out << r.err;
  }
}

TEST_F(Served, TheLastReleaseEndsTheProgramOnlyAfterACommandDisabledItsWindow) {
  auto first = ipc::CreateObject(kProgId);
  auto second = ipc::CreateObject(kProgId, "second");
  const pid_t server = first->serverPid();
  EXPECT_EQ(second->serverPid(), server);
  com::putProperty(first, "networkName", Variant("Demo"));
  first->release();
  EXPECT_TRUE(staysAlive(server));
  // The first director's release changed nothing for the second; its 51 disables the window.
  EXPECT_EQ(com::getProperty(second, "networkName").toString(), "Demo");
  com::callMethod(second, "SendCommand", {Variant(51), Variant(0), Variant("")});
  second->release();
  EXPECT_TRUE(eventually([&] { return !alive(server); }));
}

TEST_F(Served, AFailedRegistrationReachesTheDirectorAndTheReleaseEnds) {
  // A network without the device's template, and no XIF for it: the commands cannot be registered.
  auto os = com::make<lns::ObjectServer>();
  os->Open();
  os->get_Networks()->Add("Plain");
  os->Close();
  auto d = ipc::CreateObject(kProgId);
  const pid_t server = d->serverPid();
  com::putProperty(d, "networkName", Variant("Plain"));
  try {
    com::callMethod(d, "SendCommand", {Variant(50), Variant(0), Variant("")});
    ADD_FAILURE() << "command 50 succeeded";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 20000);
    EXPECT_EQ(e.hresult(), static_cast<com::HRESULT>(0x800A4E20u));
    EXPECT_EQ(e.source(), kTitle);
    EXPECT_EQ(e.description(), "Unable to register Supported Commands");
  }
  try {
    com::putProperty(d, "Version", Variant("2.0"));
    ADD_FAILURE() << "Version was written";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 20002);
  }
  d->release();
  EXPECT_TRUE(eventually([&] { return !alive(server); }));
}

TEST_F(Served, ADirectorThatDiesIsReleased) {
  auto director = testing_tools::start(
      {DIRECTOR, kProgId, "set", "networkName", "Demo", "call", "SendCommand", "51", "7", "x", "pid", "wait-exit"});
  pid_t server = 0;
  ASSERT_TRUE(eventually([&] {
    const std::string out = testing_tools::slurp("/proc/self/fd/" + std::to_string(director.out));
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("pid ([0-9]+)"))) return false;
    server = std::stoi(m[1]);
    return true;
  }));
  EXPECT_TRUE(staysAlive(server));
  testing_tools::kill(director);
  EXPECT_TRUE(eventually([&] { return !alive(server); }));
}

// Each plug-in program ended by SIGTERM at a moment of a director's work, reached for certain:
// before the launch (the director held in the write of its line for the network), inside the
// launch or the installation (the program waits for the network database, which the test holds),
// and with the service window up (the director held after the command). Whatever the moment, the
// program takes no further step, ends in order with 128 + 15, and a director whose command it
// stopped hears that it ended.
TEST_F(Served, EndedBySigtermAtAnyMomentEndsInOrder) {
  for (const char* lib : {PLUGIN_HOST_LIB, NODE_ADAPTER_LIB, SERVICE_WINDOW_LIB}) registerLibrary(lib);
  ASSERT_EQ(run({ZONE_PROGRAM, "/regserver"}).code, 0);
  const std::string home = std::getenv("LONPLUG_HOME");
  struct Program {
    const char* path;
    std::string progId, title, device;
  };
  const Program air{PROGRAM, kProgId, kTitle, "AHU-1"}, zone{ZONE_PROGRAM, "LNS_VT903r3_PI.LNSPlugInAPI",
                                                             "Halvor Sentor VT903r3", "Zone-1"};
  enum Moment { BeforeTheLaunch, InsideTheCommand, WindowUp };
  const struct {
    const Program& program;
    const char* command;
    Moment moment;
  } cases[] = {
      {air, "10000", BeforeTheLaunch}, {air, "10000", InsideTheCommand}, {air, "10000", WindowUp},
      {air, "50", InsideTheCommand},   {zone, "10000", BeforeTheLaunch}, {zone, "10000", InsideTheCommand},
      {zone, "10000", WindowUp},
  };
  for (const auto& c : cases) {
    const Program& p = c.program;
    SCOPED_TRACE(p.title + ", command " + c.command + ", moment " + std::to_string(c.moment));
    // Started as the bus starts it, and up once its title window is listed.
    auto program = testing_tools::start({p.path, "-Embedding", "-DataFolder", home});
    ASSERT_NE(windowOf("lonplugAppWindow", p.title.c_str()), 0);
    const bool launch = std::string(c.command) == "10000";
    const std::vector<std::string> args = {DIRECTOR, "--timeout", "120", p.progId, "set", "networkName", "Demo",
                                           "call", "SendCommand", c.command, launch ? "7" : "0",
                                           launch ? "Demo/Building/" + p.device : "", "pid", "release"};
    // The director's lines before the one it is held in.
    std::string before = "create " + p.progId + ": server pid " + std::to_string(program.pid) + "\n";
    if (c.moment == WindowUp) before += "set networkName = Demo\n";
    testing_tools::HeldOutput held(before);
    testing_tools::Started director;
    ASSERT_TRUE(held.start(args, {}, director)) << "the director never waited in a write";
    std::string said;
    std::thread reader;
    sqlite3* db = nullptr;
    if (c.moment == InsideTheCommand) {
      // The network's writes wait for the test, from the network's opening on: the command waits
      // in its first one.
      ASSERT_EQ(sqlite3_open((home + "/lns/net-1.db").c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
      reader = std::thread([&] { said = held.drain(); });
      EXPECT_TRUE(testing_tools::awaitSleep(program.pid)) << "the program never waited for the database";
    }
    EXPECT_EQ(::kill(program.pid, SIGTERM), 0);
    if (db) {
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    }
    if (reader.joinable()) reader.join();
    else said = held.drain();
    auto d = testing_tools::finish(director);
    auto r = testing_tools::finish(program);
    EXPECT_EQ(r.code, 128 + SIGTERM) << r.err;
    EXPECT_NE(r.err.find(p.title + ": ended by signal 15 (Terminated)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ERROR: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    // Nobody was asked or told anything: with no display a box or a file dialog is logged as a
    // line "[title] text".
    EXPECT_EQ(r.err.rfind('[', 0), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\n["), std::string::npos) << r.err;
    if (c.moment == InsideTheCommand) {
      EXPECT_EQ(d.code, 3) << said << d.err;
      EXPECT_NE(d.err.find(p.title + " was ended by signal 15 (Terminated) before the command was done"),
                std::string::npos)
          << d.err;
    } else if (c.moment == BeforeTheLaunch) {
      EXPECT_EQ(d.code, 3) << said << d.err;
      EXPECT_EQ(said.find("call SendCommand"), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.rfind(before + "call SendCommand = (nothing)\n", 0), 0u) << said << d.err;
    }
  }
}

// The bus going while the service window is up ends the program in order too: the window is
// unloaded before the application object goes, not left to the exit handlers.
TEST_F(Served, TheBusGoingWithTheWindowUpEndsTheProgramInOrder) {
  for (const char* lib : {PLUGIN_HOST_LIB, NODE_ADAPTER_LIB, SERVICE_WINDOW_LIB}) registerLibrary(lib);
  // A bus of the test's own, which it can end; a failed step leaves neither it nor the program.
  auto daemon = testing_tools::start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address"});
  testing_tools::Started program;
  struct Left {
    std::vector<testing_tools::Started*> running;
    ~Left() {
      for (auto* s : running)
        if (s->pid > 0) testing_tools::kill(*s);
    }
  } left{{&daemon, &program}};
  std::string address;
  ASSERT_TRUE(eventually([&] {
    address = testing_tools::slurp("/proc/self/fd/" + std::to_string(daemon.out));
    return address.find('\n') != std::string::npos;
  }));
  address.resize(address.find('\n'));
  testing_tools::How how;
  how.environment = {"DBUS_SESSION_BUS_ADDRESS=" + address};
  program = testing_tools::start({PROGRAM, "-Embedding", "-DataFolder", std::getenv("LONPLUG_HOME")}, how);
  ASSERT_NE(windowOf("lonplugAppWindow", kTitle), 0);
  auto d = testing_tools::run({DIRECTOR, kProgId, "set", "networkName", "Demo", "call", "SendCommand", "10000", "7",
                               "Demo/Building/AHU-1", "release"},
                              how);
  ASSERT_EQ(d.code, 0) << d.out << d.err;
  ASSERT_NE(windowOf("FMainOrbiq", kAhuTitle), 0);
  ASSERT_EQ(::kill(daemon.pid, SIGTERM), 0);
  testing_tools::finish(daemon);
  auto r = testing_tools::finish(program);
  left.running.clear();
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("ERROR: "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
}

// This plug-in's component applications in the demo network's air-handler template.
int demoApps() {
  auto os = com::make<lns::ObjectServer>();
  os->Open();
  auto network = os->get_Networks()->Item(Variant("Demo"));
  network->Open();
  auto system = network->get_Systems()->Item(Variant(1));
  system->Open();
  int n = 0;
  auto tmpl = system->get_TemplateLibrary()->get_DeviceTemplates()->ItemByProgramId("80009C560A030403");
  for (const auto& app : tmpl->get_ComponentApps()->all()) n += app->get_ProgId() == kProgId;
  system->Close();
  network->Close();
  os->Close();
  return n;
}

const char* const kPlugInKey = "HKLM\\SOFTWARE\\LonWorks\\LCA\\Plug-Ins\\Halvor Sentor KR220r2";
const char* const kClassKey = "HKCR\\LNS_KR220r2_PI.LNSPlugInAPI\\CLSID";

TEST(HandStart, SwitchRunsRegisterAndRemoveThePlugInWithTheirStatusAndNoWindow) {
  ASSERT_EQ(run({REGSVR, "-s", LNS_CONTROL_LIB}).code, 0);
  lns::demo::make();
  auto r = run({PROGRAM, "/regplugin"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(reg::KeyExists(kClassKey));
  EXPECT_EQ(reg::ReadString(kPlugInKey, ""), kProgId);

  // A director installs both commands into the demo network, and takes them out again.
  for (const auto& [command, apps] : {std::pair{"50", 2}, std::pair{"51", 0}, std::pair{"50", 2}}) {
    r = run({DIRECTOR, kProgId, "set", "networkName", "Demo", "call", "SendCommand", command, "0", ""});
    EXPECT_EQ(r.code, 0) << command << ": " << r.out << r.err;
    EXPECT_EQ(demoApps(), apps) << command;
  }

  r = run({PROGRAM, "/deregplugin", "/deregmode:1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(reg::KeyExists(kClassKey));
  EXPECT_FALSE(reg::KeyExists(kPlugInKey));
  EXPECT_EQ(demoApps(), 0);
  EXPECT_EQ(ui::FindWindow("fRegisterPlugIn", kTitle), 0);
}

TEST(HandStart, ARegistrationWhoseClassCannotBeRegisteredEndsWithStatusOneAndNoKey) {
  ASSERT_EQ(run({REGSVR, "-s", LNS_CONTROL_LIB}).code, 0);
  // The class's activation file cannot be written: the "/regserver" copy fails.
  const std::string blocked = std::string(std::getenv("LONPLUG_HOME")) + "/blocked";
  std::ofstream(blocked) << "a file, not a folder";
  const std::string before = std::getenv("XDG_DATA_HOME");
  setenv("XDG_DATA_HOME", (blocked + "/data").c_str(), 1);
  auto r = run({PROGRAM, "/regplugin"});
  setenv("XDG_DATA_HOME", before.c_str(), 1);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("register LNS_KR220r2_PI.LNSPlugInAPI"), std::string::npos) << r.err;
  EXPECT_FALSE(reg::KeyExists(kPlugInKey));
  EXPECT_EQ(ui::FindWindow("fRegisterPlugIn", kTitle), 0);
}

// A session bus that only counts the processes that connect to it, and sends them away.
class CountingBus {
public:
  CountingBus() {
    char folder[] = "/tmp/lonplug-bus-XXXXXX";
    if (!::mkdtemp(folder)) return;
    folder_ = folder;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = folder_ + "/bus";
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0) return;
    address_ = "unix:path=" + path;
    thread_ = std::thread([this] {
      while (!stop_) {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) {
          ::usleep(2000);
          continue;
        }
        ++connections;
        ::close(c);
      }
    });
  }
  ~CountingBus() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    if (!folder_.empty()) {
      ::unlink((folder_ + "/bus").c_str());
      ::rmdir(folder_.c_str());
    }
  }
  const std::string& address() const { return address_; }
  std::atomic<int> connections{0};

private:
  std::string folder_, address_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A hand start serves nobody: its switch runs and its usage errors leave the bus alone, so
// nothing of the bus layer is left behind at their quick end.
TEST(HandStart, SwitchRunsMakeNoBusConnection) {
  CountingBus bus;
  ASSERT_FALSE(bus.address().empty());
  const std::string kept = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  // The bus is chosen before the command line is looked at: a light switch shows it for all.
  auto typo = testing_tools::start({PROGRAM, "/regplugn"});
  auto removed = run({PROGRAM, "/deregplugin", "/deregmode:-1"});
  auto usage = testing_tools::finish(typo);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
  EXPECT_EQ(removed.code, 0) << removed.err;
  EXPECT_EQ(usage.code, 2) << usage.err;
  EXPECT_EQ(bus.connections, 0);
}

// With no display nobody could close the registration window: a line that is no switch, a near
// miss or a bare word, ends at once with status 2 and names the switches, instead of waiting for ever.
TEST(HandStart, WithNoDisplayALineThatIsNoSwitchEndsWithAUsageError) {
  const std::vector<std::vector<std::string>> lines = {
      {"/regplugn"},          {"/regplugin", "/silent"}, {"/deregplugin", "/deregmode:5"}, {"-" + std::string(100000, 'x')},
      {"/\xff\xfe"},          {"regplugin"},             {"setup.log"},                   {std::string(100000, 'x')},
      {"\xff\xfe"},           {"deregplugin", "deregmode:2"}, {"-reverse"},                   {"regplugin", "-style", "fusion"}};
  // All at once: each ends by itself or is ended after the wait.
  std::vector<testing_tools::Started> programs;
  for (const auto& line : lines) {
    std::vector<std::string> args{PROGRAM};
    args.insert(args.end(), line.begin(), line.end());
    programs.push_back(testing_tools::start(args));
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    // A generous bound: a loaded machine slows the start, a window would wait for ever.
    bool ended = false;
    for (int k = 0; k < 900 && !(ended = !alive(programs[i].pid)); ++k) ::usleep(100000);
    EXPECT_TRUE(ended) << line[0].substr(0, 20) << " still runs";
    auto r = testing_tools::kill(programs[i]);
    EXPECT_EQ(r.code, 2) << line[0].substr(0, 20);
    EXPECT_NE(r.err.find("is no switch of this program"), std::string::npos) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("/regplugin | /deregplugin [/deregmode:-1|0|1]"), std::string::npos) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 600u);
  }
  EXPECT_EQ(ui::FindWindow("fRegisterPlugIn", kTitle), 0);
}

TEST(HandStart, AStartWithNoSwitchOpensTheRegistrationWindowWhoseCloseEnds) {
  // With no display only an empty line opens it: a person's start.
  auto program = testing_tools::start({PROGRAM});
  const ui::HWND window = windowOf("fRegisterPlugIn", kTitle);
  ASSERT_NE(window, 0);
  EXPECT_TRUE(eventually([&] { return ui::IsWindowVisible(window); }));
  ASSERT_TRUE(ui::PostMessage(window, ui::WM_CLOSE));
  int status = -1;
  ASSERT_TRUE(eventually([&] { return ::waitpid(program.pid, &status, WNOHANG) == program.pid; }));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
