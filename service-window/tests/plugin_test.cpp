// IsPlugInExist against the plug-in server's test plug-ins, and the "Done when" run: the library
// registered by regsvr, the service window opened for AHU-1 and QX-1 through its ProgID, ended by
// Exit and by the close box.
#include <gtest/gtest.h>

#include "com/classes.h"
#include "lns/store.h"
#include "lnsplughost/CPluginServer.h"
#include "plugins.h"
#include "swcore_fixture.h"
#include "testing_tools/run_program.h"
#include "ui/testing/recorder.h"

namespace swcore_test {
namespace {

using namespace LNSPindleD5Proxy;

// Builds a command list of n test commands, numbered 1 to n and named "cmd1" to "cmdn"; with n of
// 0 the list is empty.
com::Ptr<I709PluginCommands> commandsOf(int n) {
  std::vector<com::Ptr<plughost_test::Command>> list;
  for (int i = 1; i <= n; ++i) list.push_back(com::make<plughost_test::Command>(i, "cmd" + std::to_string(i), ""));
  return com::make<plughost_test::Commands>(list);
}

// The cases show that only a plug-in whose command source yields two or more commands counts, and
// that a command source that raises gives false rather than an error.
TEST(EntryObject, IsPlugInExistWantsAPlugInWithAtLeastTwoCommands) {
  com::registerServer(PLUGHOST_TEST_PLUGINS);
  struct Case {
    const char* name;
    const char* programId;
    std::function<com::Ptr<I709PluginCommands>()> commands;
    bool expected;
  } cases[] = {
      {"two commands", "PLAINPLUGIN", [] { return commandsOf(2); }, true},
      {"one command", "PLAINPLUGIN", [] { return commandsOf(1); }, false},
      {"no command list", "PLAINPLUGIN", nullptr, false},
      {"no plug-in", "0000000000000000", [] { return commandsOf(2); }, false},
      {"commands fail", "PLAINPLUGIN", []() -> com::Ptr<I709PluginCommands> { com::Raise(5); }, false},
  };
  // One entry object answers every case; resetting the scenario before each case clears the
  // previous case's command source.
  auto server = com::make<IOrbiqServer>();
  for (const auto& c : cases) {
    plughost_test::resetScenario();
    plughost_test::scenario().commands = c.commands;
    std::string id = c.programId;
    EXPECT_EQ(server->IsPlugInExist(id), c.expected) << c.name;
  }
  // Cleared again so that later tests do not meet the last case's raising command source.
  plughost_test::resetScenario();
}

class DoneWhen : public DemoRun {};

TEST_F(DoneWhen, RegisteredLibraryOpensAhu1AndQx1AndEndsWithOneOnAppExit) {
  // CreateObject below finds the entry object by its ProgID only after this registration succeeds;
  // on a nonzero code the error output is shown.
  auto r = testing_tools::run({REGSVR_PROGRAM, SERVICE_WINDOW_LIBRARY});
  ASSERT_EQ(r.code, 0) << r.err;
  com::registerServer(DEVICE_MODULE);

  // The air handler is ended by the Exit menu, attaches as 0 and announces no workspace; the
  // programmable device with the flag set is ended by the close box, attaches as -1 and announces
  // its QX workspace.
  struct Case {
    const char* device;
    bool lnsFlag;
    std::int32_t attached;
    bool byCloseBox;
  } cases[] = {{lns::demo::kAirHandler, false, 0, false}, {lns::demo::kProgrammable, true, -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    auto server = com::cast<IOrbiqServer>(com::CreateObject(IOrbiqServer::kProgID));
    ASSERT_TRUE(server);
    int exits = 0;
    server->OnAppExit.connect([&] { ++exits; });
    auto v = valuesFor(lns::demo::open(c.device), c.lnsFlag);
    v.description = std::string("Plug-in (") + c.device + ")";
    ASSERT_TRUE(startApp(*server, v));

    std::vector<std::string> workspaces;
    // The connection lasts only for this iteration.
    com::ScopedConnection heard(g_oMainForm->get_PluginServer()->WorkspaceAvailable,
                                [&](const std::string& id) { workspaces.push_back(id); });
    EXPECT_EQ(server->RunFullAppView(), c.attached);
    auto& w = window();
    EXPECT_TRUE(w.get_Visible());
    EXPECT_EQ(w.get_Caption(), v.description);
    if (c.lnsFlag) EXPECT_EQ(workspaces, std::vector<std::string>{"LNS_CEA_QX740r03_CTL.DisplayQX"});
    else EXPECT_TRUE(workspaces.empty());

    if (c.byCloseBox) {
      w.window()->close();
    } else {
      w.mnuPlugins(0).action()->trigger();
    }
    // Either ending fires OnAppExit once and unloads every form, so the next case starts with no
    // window.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(g_oMainForm);
    EXPECT_TRUE(ui::LoadedForms().empty());
  }
}

}  // namespace
}  // namespace swcore_test
