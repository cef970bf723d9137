/*
 * Tests CPluginServer against the plug-ins of the test component library and fake host windows.
 * The fixture registers that library, resets the process-wide scenario and window log, and offers
 * three commands: a workspace display, a report control feature and a command with no control. It
 * also installs a HostWindowFactory seam whose windows are kept so tests can drive them. Each test
 * attaches a device through SetCurrentPlugin and then checks what the server exposes, which
 * windows it opened in what order, and which events it relayed.
 */
#include <gtest/gtest.h>

#include "com/scoped_seam.h"
#include "com/classes.h"
#include "fakes.h"
#include "lnsplughost/CPluginServer.h"
#include "plugins.h"

using namespace LnsPlugHost;
using namespace plughost_test;

namespace {

const char* const kModuleId = "80009C5200030403";

class Server : public ::testing::Test {
protected:
  void SetUp() override {
    // Registering first lets the plug-in and control ProgIDs resolve; resetScenario keeps the live
    // counts of objects that may outlive a test.
    com::registerServer(PLUGHOST_TEST_PLUGINS);
    resetScenario();
    windowLog().clear();
    // Command 1 names the workspace display, command 6 hosts the report control, and command 3 has
    // an empty ProgID, so it runs Execute instead of opening a window.
    scenario().commands = [] {
      return com::make<Commands>(std::vector<com::Ptr<Command>>{
          com::make<Command>(1, "Pindle Workspace Display", "LNS_CEA_QX740r03_CTL.DisplayQX", "&Status"),
          com::make<Command>(6, "Report Generator", "LNS_CEA_QX740r03_CTL.ReportQX", "&Reports"),
          com::make<Command>(3, "Program Editor", "", "&Program Editor")});
    };
    HostWindowFactory f;
    // configure lets one test adjust each new feature window before the server uses it;
    // lastFeatureWindow keeps the latest one.
    f.newFeatureWindow = [this] {
      lastFeatureWindow = com::make<FakeFeatureWindow>();
      if (configure) configure(*lastFeatureWindow);
      return lastFeatureWindow;
    };
    f.newOrbiqWindow = [this] {
      auto w = com::make<FakeOrbiqWindow>();
      orbiqWindows.push_back(w);
      return w;
    };
    f.doEvents = [] { windowLog().push_back("DoEvents"); };
    // The seam is optional so TearDown can end it after the server is released, while the fake
    // factory is still installed.
    windows.emplace(setHostWindowFactory, f);
    server = com::make<CPluginServer>();
    server->WorkspaceAvailable.connect([this](const std::string& id) { workspaces.push_back(id); });
  }
  void TearDown() override {
    server.reset();
    windows.reset();
  }

  // tool and lns default to true; the device list is always an empty collection.
  bool attach(const com::Ptr<I709Node>& which, bool tool = true, bool lns = true) {
    com::Variant device(which), devices(com::make<com::Collection>());
    return server->SetCurrentPlugin(device, devices, tool, lns);
  }

  std::optional<com::ScopedSeam<HostWindowFactory>> windows;
  com::Ptr<CPluginServer> server;
  com::Ptr<FakeNode> node = com::make<FakeNode>(kModuleId);
  std::vector<std::string> workspaces;
  com::Ptr<FakeFeatureWindow> lastFeatureWindow;
  std::function<void(FakeFeatureWindow&)> configure;
  std::vector<com::Ptr<FakeOrbiqWindow>> orbiqWindows;
};

// IDs come in enumeration order, e.g. {6, 3} once the workspace display has been taken out of the
// features.
std::vector<std::int16_t> featureIds(CPluginServer& s) {
  std::vector<std::int16_t> out;
  com::forEach(s.get_Features()->get_NewEnum(), [&](const com::Variant& v) { out.push_back(v.as<CPIFeature>()->get_ID()); });
  return out;
}

TEST_F(Server, AttachAnnouncesTheWorkspaceBeforeReturning) {
  bool announcedDuringCall = false;
  // This handler runs inside SetCurrentPlugin, so seeing a std plug-in here proves it is set
  // before the event fires.
  server->WorkspaceAvailable.connect([&](const std::string&) { announcedDuringCall = server->get_CurrentStdPI() != nullptr; });
  EXPECT_TRUE(attach(node));
  EXPECT_TRUE(announcedDuringCall);
  EXPECT_EQ(workspaces, std::vector<std::string>{"LNS_CEA_QX740r03_CTL.DisplayQX"});
  EXPECT_EQ(featureIds(*server), (std::vector<std::int16_t>{6, 3}));
  EXPECT_NE(server->get_CurrentHalvorPI(), nullptr);
  EXPECT_EQ(server->get_CurrentDevice(), node);
  // The program ID is "PID:" plus the ProgID the plug-in was registered under, as
  // Plugin::get_ProgramID builds it.
  EXPECT_EQ(server->get_CurrentProgramID(), "PID:LNSPelMod_80009C5200030403_Def.Mod");
  EXPECT_EQ(server->get_CurrentNeuronID(), "0100AB");
}

// With tool false, no workspace is announced and command 1 stays in the feature list.
TEST_F(Server, OutsideTheServiceToolTheWorkspaceIsAFeature) {
  EXPECT_TRUE(attach(node, false));
  EXPECT_TRUE(workspaces.empty());
  EXPECT_EQ(featureIds(*server), (std::vector<std::int16_t>{1, 6, 3}));
}

TEST_F(Server, DeviceTexts) {
  com::Variant devices;
  com::Variant text("pindleunknownpi-device");
  // The lowercase text still finds the entry registered as
  // CEAPelMod_PindleUnknownPI-Device_Def.Mod, and the program ID carries the registered spelling.
  EXPECT_TRUE(server->SetCurrentPlugin(text, devices, true, false));
  EXPECT_EQ(server->get_CurrentDevice(), nullptr);
  EXPECT_EQ(server->get_CurrentProgramID(), "PID:CEAPelMod_PindleUnknownPI-Device_Def.Mod");
  // A plug-in is current but no device is held.
  EXPECT_EQ(com::guard([&] { server->get_CurrentNeuronID(); })->number(), com::vbErrObjectNotSet);

  com::Variant other("80009C5200030403");
  // A failing SetCurrentPlugin here returns false without clearing the current plug-in, unlike the
  // failing node in ADeviceWithoutPluginDropsTheOldFeatures.
  EXPECT_FALSE(server->SetCurrentPlugin(other, devices, false, true));
  EXPECT_NE(server->get_CurrentStdPI(), nullptr);  // nothing changed

  com::Variant object(com::make<com::Object>());
  // A Variant holding an object that is no node raises an error instead of returning.
  EXPECT_TRUE(com::guard([&] { server->SetCurrentPlugin(object, devices, true, true); }).has_value());
}

TEST_F(Server, ADeviceWithoutPluginDropsTheOldFeatures) {
  ASSERT_TRUE(attach(node));
  EXPECT_FALSE(attach(com::make<FakeNode>("70000000")));
  EXPECT_EQ(server->get_CurrentStdPI(), nullptr);
  EXPECT_EQ(server->get_CurrentHalvorPI(), nullptr);
  EXPECT_EQ(server->get_Features(), nullptr);
}

TEST_F(Server, APluginWithoutTheExtensionHasNoHalvorPI) {
  ASSERT_TRUE(attach(node));
  // With lns false, "PLAINPLUGIN" resolves to CEAPelMod_PLAINPLUGIN_Def.Mod, a Plugin without
  // IHalvorPI, which replaces the earlier Halvor plug-in.
  ASSERT_TRUE(attach(com::make<FakeNode>("PLAINPLUGIN"), true, false));
  EXPECT_EQ(server->get_CurrentHalvorPI(), nullptr);
  EXPECT_NE(server->get_CurrentStdPI(), nullptr);
}

TEST_F(Server, CommandFeatureRunsExecuteAndTakesTheDeviceBack) {
  ASSERT_TRUE(attach(node));
  auto replacement = com::make<FakeNode>(kModuleId, "OTHER");
  scenario().onExecute = [&](com::Variant& device) {
    EXPECT_EQ(device.as<I709Node>(), node);
    device = com::Variant(replacement);
  };
  // Command 3 has no control, so RunFeature passes 777 to Execute as the parent handle. The device
  // Variant that Execute returns becomes the current device.
  server->RunFeature(3, 777);
  EXPECT_EQ(scenario().executedWith, std::vector<std::int32_t>{777});
  EXPECT_EQ(server->get_CurrentDevice(), replacement);
  EXPECT_TRUE(windowLog().empty());

  scenario().onExecute = [](com::Variant& device) { device = com::Variant("not a node"); };
  // A device Variant that is not a node raises a type mismatch, and an unknown feature ID raises
  // invalid call.
  EXPECT_EQ(com::guard([&] { server->RunFeature(3, 1); })->number(), com::vbErrTypeMismatch);
  EXPECT_EQ(com::guard([&] { server->RunFeature(99, 1); })->number(), com::vbErrInvalidCall);
}

// One row per help-file answer, paired with the flag that ShowFeature is expected to receive.
struct HelpCase {
  const char* helpFile;
  bool fails;
  const char* expected;
};

TEST_F(Server, ControlFeatureOpensTheModalWindowWithTheHelpFlag) {
  // Only the .chm path yields "nohelp"; an .hlp path, an empty name and a raised error all yield
  // "help".
  const HelpCase cases[] = {{"/help/LNS Plug-ins/lns-qx740.chm", false, "nohelp"},
                            {"/help/x.hlp", false, "help"},
                            {"", false, "help"},
                            {"", true, "help"}};  // a help file that cannot be read counts as none
  ASSERT_TRUE(attach(node));
  // The caption given here reappears as "Init tool <caption>" at each run. Each RunFeature then
  // shows the window modally with the given handle and unloads it.
  server->InitFeatureUI("Reports - Dev", nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.helpFile);
    windowLog().clear();
    scenario().helpFile = c.helpFile;
    scenario().helpFileFails = c.fails;
    server->RunFeature(6, 55);
    EXPECT_EQ(windowLog(), (std::vector<std::string>{"Init tool Reports - Dev",
                                                     std::string("ShowFeature LNS_CEA_QX740r03_CTL.ReportQX ") + c.expected,
                                                     "ShowModal 55", "Unload"}));
  }
}

TEST_F(Server, RequestsOfTheHostedControlAreRelayedWhileModal) {
  ASSERT_TRUE(attach(node));
  std::vector<std::string> events;
  server->RequestUpload.connect([&] { events.push_back("upload"); });
  server->RequestDownload.connect([&] { events.push_back("download"); });
  server->RequestNameChange.connect([&] { events.push_back("name"); });
  configure = [](FakeFeatureWindow& w) {
    // whileModal runs inside ShowModal, so the window raises these while the server is in its
    // modal call; they come out as server events in the same order.
    w.whileModal = [](FakeFeatureWindow& self) {
      self.RequestUpload.raise();
      self.RequestDownload.raise();
      self.RequestNameChange.raise();
    };
  };
  server->RunFeature(6, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"upload", "download", "name"}));
}

// The error the fake window raises from ShowFeature comes out of RunFeature with its number. The
// window is still unloaded, and ShowModal is never reached.
TEST_F(Server, AFailedShowFeatureReachesTheCallerAndTheWindowGoes) {
  ASSERT_TRUE(attach(node));
  configure = [](FakeFeatureWindow& w) { w.failShow = true; };
  auto err = com::guard([&] { server->RunFeature(6, 1); });
  ASSERT_TRUE(err);
  EXPECT_EQ(err->number(), 429);
  EXPECT_EQ(windowLog().back(), "Unload");
  EXPECT_EQ(std::count(windowLog().begin(), windowLog().end(), "ShowModal 1"), 0);
}

class HostedControl : public I709NodeConnectionPoint {
public:
  void OnServicePin() override {}
  void OnExplicitMessage(std::string code, std::string data, std::int32_t length) override {
    // Records each message as "code:data:length".
    seen.push_back(code + ":" + data + ":" + std::to_string(length));
  }
  std::vector<std::string> seen;
};

TEST_F(Server, ExplicitMessagesReachTheHostedControlAndThePlugin) {
  ASSERT_TRUE(attach(node, true, false));  // found as CEAPelMfr_0009C_Gen3.Mfr
  auto hosted = com::make<HostedControl>();
  // The first message carries the current device's neuron ID and module ID and reaches both the
  // hosted control and the plug-in. The second, with a lowercase neuron ID and program "71",
  // reaches only a plug-in. The Def entry for 71 creates a NotAPlugin, so it lands on
  // CEAPelMod_71_Tech.Mod.
  std::string nid = "0100AB", otherCase = "0100ab", program = "71", code = "6D", data = "4142", pid = kModuleId;
  std::int32_t length = 2;
  configure = [&](FakeFeatureWindow& w) {
    w.hosted = hosted;
    w.whileModal = [&](FakeFeatureWindow&) {
      server->ManagePluginMessage(nid, pid, code, data, length);
      server->ManagePluginMessage(otherCase, program, code, data, length);
    };
  };
  server->RunFeature(6, 1);
  EXPECT_EQ(hosted->seen, std::vector<std::string>{"6D:4142:2"});
  // The second program ID was looked up, created and cached for the message.
  EXPECT_EQ(scenario().explicitMessages,
            (std::vector<std::string>{"CEAPelMfr_0009C_Gen3.Mfr:6D:4142:2", "CEAPelMod_71_Tech.Mod:6D:4142:2"}));
  // With the creation log cleared and switched on, an empty log after get_TemporaryPlugin proves
  // the cached plug-in was returned without creating an object.
  com::clearCreationLog();
  com::ScopedSeam logOn(com::setCreationLogEnabled, true);
  EXPECT_NE(server->get_TemporaryPlugin("71"), nullptr);
  EXPECT_TRUE(com::creationLog().empty());
}

// After ClearCurrentPI the string getters return empty strings, while get_CurrentNeuronID raised
// when no device was held in DeviceTexts.
TEST_F(Server, ClearCurrentPI) {
  ASSERT_TRUE(attach(node));
  server->ClearCurrentPI();
  EXPECT_EQ(server->get_Features(), nullptr);
  EXPECT_EQ(server->get_CurrentProgramID(), "");
  EXPECT_EQ(server->get_CurrentNeuronID(), "");
  EXPECT_EQ(server->get_CurrentDevice(), nullptr);
  EXPECT_EQ(server->get_CurrentHalvorPI(), nullptr);
}

TEST_F(Server, ModelessModeEndsOnceAfterTheExitTimer) {
  // Once the launcher is prepared, attach announces no workspace and RunFeature shows nothing.
  // RunOrbiqPI then shows the modeless window and loads the workspace and the first control
  // feature.
  EXPECT_EQ(server->PrepareOrbiqPILauncher("Caption"), 4242);
  ASSERT_TRUE(attach(node));
  EXPECT_TRUE(workspaces.empty());
  windowLog().clear();
  server->RunFeature(6, 1);
  EXPECT_TRUE(windowLog().empty());

  EXPECT_TRUE(server->RunOrbiqPI());
  EXPECT_EQ(windowLog(), (std::vector<std::string>{"ShowModeless", "Refresh", "DoEvents", "SetFeatureCaption Caption",
                                                   "SetDevices", "LoadWorkspace LNS_CEA_QX740r03_CTL.DisplayQX",
                                                   "FeatureInit LNS_CEA_QX740r03_CTL.ReportQX 6"}));
  int ended = 0;
  server->OrbiqPIEnded.connect([&] {
    ++ended;
    EXPECT_EQ(windowLog().back(), "DoEvents");
    EXPECT_EQ(windowLog()[windowLog().size() - 2], "Unload orbiq");
  });
  auto window = orbiqWindows.front();
  // Raises from the window do not end the mode by themselves. The exit timer of the second window
  // instance must elapse, and two elapses still give one OrbiqPIEnded, after which the timer is
  // disabled.
  window->OrbiqPIEnded.raise();
  window->OrbiqPIEnded.raise();  // the window reports at every check tick until it is unloaded
  auto timer = orbiqWindows.back()->exitTimer;  // the shared default instance's timer
  ASSERT_NE(orbiqWindows.back(), window);
  EXPECT_EQ(timer->interval, 200);
  EXPECT_EQ(ended, 0);
  timer->elapse();
  timer->elapse();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(timer->enabled);
}

TEST_F(Server, RunOrbiqPIWithoutAControlFeatureOrWithoutAPlugin) {
  server->PrepareOrbiqPILauncher("C");
  // No plug-in yet, then one that is not found: nothing to run is no success.
  windowLog().clear();
  // Before any plug-in and after a failed attach, RunOrbiqPI returns false and touches no window.
  EXPECT_FALSE(server->RunOrbiqPI());
  EXPECT_FALSE(attach(com::make<FakeNode>("70000000")));
  EXPECT_FALSE(server->RunOrbiqPI());
  EXPECT_TRUE(windowLog().empty());

  // Only commands that run by themselves: menus only, and the window is not shown.
  scenario().commands = [] {
    return com::make<Commands>(std::vector<com::Ptr<Command>>{com::make<Command>(3, "Program Editor", "")});
  };
  ASSERT_TRUE(attach(node));
  windowLog().clear();
  EXPECT_TRUE(server->RunOrbiqPI());
  // With only command features, FeatureInit gets an empty ProgID and ID 0, and the window is not
  // shown.
  EXPECT_EQ(windowLog(), std::vector<std::string>{"FeatureInit  0"});
}

TEST_F(Server, ChangeFeatureSwitchesOrExecutes) {
  server->PrepareOrbiqPILauncher("C");
  ASSERT_TRUE(attach(node));
  windowLog().clear();
  std::int16_t from = 6, to = 6;
  // Changing to control feature 6 switches the window to it; changing to command 3 calls Execute
  // with handle 4242; an unknown ID raises invalid call.
  orbiqWindows.front()->ChangeFeature.raise(from, to);
  EXPECT_EQ(windowLog(), std::vector<std::string>{"SwitchFeature Reports LNS_CEA_QX740r03_CTL.ReportQX 6"});
  to = 3;
  orbiqWindows.front()->ChangeFeature.raise(from, to);
  EXPECT_EQ(scenario().executedWith, std::vector<std::int32_t>{4242});
  to = 42;
  EXPECT_EQ(com::guard([&] { orbiqWindows.front()->ChangeFeature.raise(from, to); })->number(), com::vbErrInvalidCall);
}

}  // namespace
