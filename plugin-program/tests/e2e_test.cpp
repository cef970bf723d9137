// Both plug-in programs on the test's private bus, driven by the director tool along the whole
// road in order: registration, installation into the demo network, a failing check, launches of
// both side by side, the end of one process, a second launch refused, removal of one and then
// of the other.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "registry/registry.h"
#include "testing_tools/run_program.h"
#include "ui/windowlist.h"

namespace {

using testing_tools::run;

struct Build {
  const char* program;
  std::string progId, name, device;
  std::string key() const { return "HKLM\\SOFTWARE\\LonWorks\\LCA\\Plug-Ins\\" + name; }
  std::string title() const { return name + " (" + device + ")"; }
};

const Build kAir{AIR_PROGRAM, "LNS_KR220r2_PI.LNSPlugInAPI", "Halvor Sentor KR220r2", "AHU-1"};
const Build kZone{ZONE_PROGRAM, "LNS_VT903r3_PI.LNSPlugInAPI", "Halvor Sentor VT903r3", "Zone-1"};

// A director on the demo network: one command, then its release.
testing_tools::Outcome command(const Build& b, const std::string& id, const std::string& classId,
                               const std::string& object) {
  return run({DIRECTOR, b.progId, "pid", "set", "networkName", "Demo", "call", "SendCommand", id, classId, object,
              "release"});
}
testing_tools::Outcome launch(const Build& b) { return command(b, "10000", "7", "Demo/Building/" + b.device); }

pid_t serverPid(const std::string& out) {
  const auto at = out.find("pid ");
  return at == std::string::npos ? 0 : static_cast<pid_t>(std::stol(out.substr(at + 4)));
}

// Waits until `done`, for at most 20 s.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 2000 && !done(); ++i) ::usleep(10000);
  return done();
}

using testing_tools::alive;
bool ends(pid_t pid) {
  return eventually([&] { return !alive(pid); });
}

int windowsCaptioned(const std::string& caption, bool visibleOnly) {
  int n = 0;
  for (ui::HWND h : ui::EnumWindows())
    if (ui::GetWindowText(h) == caption && (!visibleOnly || ui::IsWindowVisible(h))) ++n;
  return n;
}

// The component applications of this build's ProgID in the demo network.
int componentApps(const Build& b) {
  const std::string out = run({NETDB, "templates", "Demo"}).out, needle = "ProgID " + b.progId + " ";
  int n = 0;
  for (auto at = out.find(needle); at != std::string::npos; at = out.find(needle, at + 1)) ++n;
  return n;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(TheRoad, BothProgramsFromRegistrationThroughLaunchesToRemoval) {
  for (const char* lib : {LNS_CONTROL, PLUG_HOST, NET_LINK, SERVICE_WINDOW}) {
    auto r = run({REGSVR, "-s", lib});
    ASSERT_EQ(r.code, 0) << lib << ": " << r.err;
  }
  ASSERT_EQ(run({NETDB, "demo"}).code, 0);
  // The programs the bus starts log their boxes.
  const std::string seamsLog = std::string(std::getenv("LONPLUG_HOME")) + "/seams.log";
  auto env = run({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                  "/org/freedesktop/DBus", "org.freedesktop.DBus.UpdateActivationEnvironment",
                  "dict:string:string:LONPLUG_SEAMS_LOG," + seamsLog});
  ASSERT_EQ(env.code, 0) << env.err;

  // Registered side by side, each under its own key; each installs its own two commands.
  for (const Build* b : {&kAir, &kZone}) {
    auto r = run({b->program, "/regplugin"});
    ASSERT_EQ(r.code, 0) << b->name << ": " << r.err;
    EXPECT_EQ(reg::ReadString(b->key(), ""), b->progId);
  }
  for (const Build* b : {&kAir, &kZone}) {
    auto r = command(*b, "50", "0", "");
    ASSERT_EQ(r.code, 0) << b->name << ": " << r.out << r.err;
    EXPECT_TRUE(ends(serverPid(r.out))) << b->name << ": a registration command's release ends the process";
  }
  EXPECT_EQ(componentApps(kAir), 2);
  EXPECT_EQ(componentApps(kZone), 2);

  // Unreachable: the box on the server's side, 20059 to the director, nothing written.
  ASSERT_EQ(run({NETDB, "reach", "Demo", "AHU-1", "no"}).code, 0);
  auto failed = launch(kAir);
  EXPECT_EQ(failed.code, 1) << failed.out << failed.err;
  EXPECT_TRUE(contains(failed.err, "error 0x800A4E5B (source: Halvor Sentor KR220r2): Plugin not launchable"))
      << failed.err;
  EXPECT_FALSE(contains(run({NETDB, "list", "Demo", "AHU-1"}).out, "documentation"));
  EXPECT_TRUE(ends(serverPid(failed.out)));
  ASSERT_EQ(run({NETDB, "reach", "Demo", "AHU-1", "yes"}).code, 0);

  // Both launched: two processes, each with its service window shown beside its hidden title
  // window, each device documented.
  pid_t server[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const Build& b = i == 0 ? kAir : kZone;
    auto r = launch(b);
    ASSERT_EQ(r.code, 0) << b.name << ": " << r.out << r.err;
    server[i] = serverPid(r.out);
    ASSERT_GT(server[i], 0);
    EXPECT_TRUE(eventually([&] { return windowsCaptioned(b.title(), true) == 1; })) << b.title();
    EXPECT_EQ(windowsCaptioned(b.title(), false), 2) << b.title();
  }
  EXPECT_NE(server[0], server[1]);
  EXPECT_TRUE(alive(server[0]) && alive(server[1]));
  const std::string air = run({NETDB, "list", "Demo", "AHU-1"}).out;
  EXPECT_TRUE(contains(air, "    documentation  &3.3@0,8508,8610;Sentor KR220 s/w part# 7315-2864-09 Rev# 2\n")) << air;
  EXPECT_TRUE(contains(air, R"(description ~1,1,4\x88,3;nciApplication)"));
  const std::string zone = run({NETDB, "list", "Demo", "Zone-1"}).out;
  EXPECT_TRUE(contains(zone, "    documentation  &3.3@0,8500;Sentor VT903\n")) << zone;
  EXPECT_TRUE(contains(zone, "description @1|1;nviSpaceTemp")) << zone;

  // The task manager ends the zone process; the air-handler's stays.
  ASSERT_EQ(::kill(server[1], SIGTERM), 0);
  EXPECT_TRUE(ends(server[1]));
  EXPECT_TRUE(eventually([&] { return windowsCaptioned(kZone.title(), false) == 0; }));
  EXPECT_EQ(windowsCaptioned(kAir.title(), true), 1);

  // A second director for AHU-1 reaches the running process: a second instance.
  auto second = launch(kAir);
  EXPECT_EQ(second.code, 1) << second.out << second.err;
  EXPECT_TRUE(contains(second.err, "Plugin not launchable")) << second.err;
  EXPECT_EQ(serverPid(second.out), server[0]);
  std::ifstream in(seamsLog);
  const std::string boxes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(contains(boxes,
                       "Halvor Sentor KR220r2\t16\tCannot launch Halvor Sentor KR220r2 (AHU-1) - multiple instances "
                       "are not allowed\\r\\n\tok\tdefault\n"))
      << boxes;
  // The refusal leaves the open window alone: after the release the process and the window stay
  // until the window's exit.
  for (int i = 0; i < 50 && alive(server[0]); ++i) ::usleep(10000);
  EXPECT_TRUE(alive(server[0]));
  const ui::HWND window = ui::FindWindow("FMainOrbiq", kAir.title());
  EXPECT_TRUE(ui::IsWindowVisible(window));
  EXPECT_TRUE(ui::PostMessage(window, ui::WM_CLOSE));
  EXPECT_TRUE(ends(server[0]));
  EXPECT_EQ(windowsCaptioned(kAir.title(), false), 0);

  // Removal of the zone build leaves the air-handler's key and commands; then that goes too.
  for (const Build* b : {&kZone, &kAir}) {
    auto r = command(*b, "51", "0", "");
    EXPECT_EQ(r.code, 0) << b->name << ": " << r.out << r.err;
    EXPECT_TRUE(ends(serverPid(r.out)));
    EXPECT_EQ(componentApps(*b), 0) << b->name;
    r = run({b->program, "/deregplugin", "/deregmode:1"});
    EXPECT_EQ(r.code, 0) << b->name << ": " << r.err;
    EXPECT_FALSE(reg::KeyExists(b->key())) << b->name;
    EXPECT_FALSE(reg::KeyExists("HKCR\\" + b->progId + "\\CLSID")) << b->name;
    if (b == &kZone) {
      EXPECT_EQ(reg::ReadString(kAir.key(), ""), kAir.progId);
      EXPECT_EQ(componentApps(kAir), 2);
    }
  }
}

}  // namespace
