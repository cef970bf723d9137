// A director on the test's private bus launches the air-handler: a failing check first, then the
// launch that documents the device and opens its service window, then a second launch.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "testing_tools/run_program.h"
#include "ui/windowlist.h"

namespace {

using testing_tools::run;

const std::string kTitle = "Halvor Sentor KR220r2 (AHU-1)";
const std::string kProgId = "LNS_KR220r2_PI.LNSPlugInAPI";

testing_tools::Outcome director(const std::string& device) {
  return run({DIRECTOR, kProgId, "pid", "set", "networkName", "Demo", "call", "SendCommand", "10000", "7",
              "Demo/Building/" + device});
}

int windowsCaptioned(const std::string& caption, bool visibleOnly) {
  int n = 0;
  for (ui::HWND h : ui::EnumWindows())
    if (ui::GetWindowText(h) == caption && (!visibleOnly || ui::IsWindowVisible(h))) ++n;
  return n;
}

pid_t serverPid(const std::string& out) {
  const auto at = out.find("pid ");
  return at == std::string::npos ? 0 : static_cast<pid_t>(std::stol(out.substr(at + 4)));
}

TEST(LaunchOnTheBus, ChecksThenSelfDocumentationThenServiceWindow) {
  for (const char* lib : {LNS_CONTROL, PLUG_HOST, NET_LINK, SERVICE_WINDOW}) {
    auto r = run({REGSVR, "-s", lib});
    ASSERT_EQ(r.code, 0) << lib << ": " << r.err;
  }
  ASSERT_EQ(run({PLUGIN_PROGRAM, "/regserver"}).code, 0);
  ASSERT_EQ(run({NETDB, "demo"}).code, 0);

  // Unreachable: the box on the server's side, 20059 to the director; the process ends with it.
  ASSERT_EQ(run({NETDB, "reach", "Demo", "AHU-1", "no"}).code, 0);
  auto failed = director("AHU-1");
  EXPECT_EQ(failed.code, 1) << failed.out << failed.err;
  EXPECT_NE(failed.err.find("error 0x800A4E5B (source: Halvor Sentor KR220r2): Plugin not launchable"),
            std::string::npos)
      << failed.err;
  auto listed = run({NETDB, "list", "Demo", "AHU-1"});
  EXPECT_EQ(listed.out.find("documentation"), std::string::npos) << "nothing written before the checks pass";

  ASSERT_EQ(run({NETDB, "reach", "Demo", "AHU-1", "yes"}).code, 0);
  auto launched = director("AHU-1");
  const pid_t server = serverPid(launched.out);
  ASSERT_EQ(launched.code, 0) << launched.out << launched.err;
  ASSERT_GT(server, 0);

  listed = run({NETDB, "list", "Demo", "AHU-1"});
  EXPECT_NE(listed.out.find("    documentation  &3.3@0,8508,8610;Sentor KR220 s/w part# 7315-2864-09 Rev# 2\n"),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find(R"(description ~1,1,4\x88,3;nciApplication)"), std::string::npos);
  // The program's hidden title window and the service window's main window, which is shown.
  EXPECT_EQ(windowsCaptioned(kTitle, false), 2);
  EXPECT_EQ(windowsCaptioned(kTitle, true), 1);

  // The process shows one service window: a launch for another device is a second instance.
  auto second = director("Zone-1");
  EXPECT_EQ(second.code, 1);
  EXPECT_NE(second.err.find("Plugin not launchable"), std::string::npos) << second.err;
  EXPECT_EQ(serverPid(second.out), server);

  kill(server, SIGTERM);
}

}  // namespace
