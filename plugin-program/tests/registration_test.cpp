// The plug-in's registration in the registry, and its removal from the registry and from every
// network of the local Object Server.
#include "plugin_program/Registration.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include "lns/store.h"
#include "lns_fixture.h"
#include "plugin_program/Install.h"
#include "plugin_program/MMain.h"
#include "plugin_program/fRegisterPlugIn.h"
#include "ui/application.h"
#include "ui/form.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

constexpr const char* kKey = "HKLM\\SOFTWARE\\LonWorks\\LCA\\Plug-Ins\\Halvor Sentor KR220r2";
constexpr const char* kProgId = "LNS_KR220r2_PI.LNSPlugInAPI";
constexpr const char* kClassKey = "HKCR\\LNS_KR220r2_PI.LNSPlugInAPI\\CLSID";
// The mark of a registration or removal under way: the writing process's id.
constexpr const char* kMarkKey = "HKLM\\SOFTWARE\\LonWorks\\LCA";
constexpr const char* kMarkName = "Registering Halvor Sentor KR220r2";

void deleteMark() {
  reg::HKEY opened{};
  if (reg::RegOpenKeyEx(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\LonWorks\\LCA", 0, reg::KEY_SET_VALUE, &opened) !=
      reg::ERROR_SUCCESS)
    return;
  reg::RegDeleteValue(opened, kMarkName);
  reg::RegCloseKey(opened);
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The values of a key in their order, as name=text.
std::vector<std::string> valuesOf(const std::string& keyPath) {
  std::vector<std::string> r;
  reg::HKEY hive{};
  std::string sub;
  reg::ParseKeyPath(keyPath, hive, sub);
  reg::HKEY key{};
  if (reg::RegOpenKeyEx(hive, sub.c_str(), 0, reg::KEY_READ, &key) != reg::ERROR_SUCCESS) return r;
  for (reg::DWORD i = 0;; ++i) {
    char name[256];
    reg::BYTE data[512];
    reg::DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
    if (reg::RegEnumValue(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != reg::ERROR_SUCCESS) break;
    r.push_back(std::string(name, nameSize) + "=" + reinterpret_cast<const char*>(data));
  }
  reg::RegCloseKey(key);
  return r;
}

class Registration : public LnsFixture {
protected:
  void SetUp() override {
    LnsFixture::SetUp();
    reg::DeleteKeyTree(kKey);
    // The program's own copy: records how it was started and ends with the status asked for.
    const fs::path folder = fs::path(lns::dataFolder()) / "own program";
    fs::create_directories(folder);
    program = folder / "LNS_KR220r2_PI";
    log = folder / "started";
    fs::remove(log);
    setCopyStatus(0);
    writeFile(program, "#!/bin/sh\necho \"$0 $*\" >> '" + log.string() + "'\nexit $(cat '" +
                           (folder / "status").string() + "')\n");
    fs::permissions(program, fs::perms::owner_all);
    pp::SetCommandLine("");
  }
  // The registry refuses to store a new value of that name (lower case), as a full disk would.
  static void refuseValue(const std::string& fold) {
    reg::CloseDatabase();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(reg::DatabasePath().c_str(), &db), SQLITE_OK);
    const std::string sql = "CREATE TRIGGER refuse_" + fold + " BEFORE INSERT ON vals WHEN NEW.fold = '" + fold +
                            "' BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  void setCopyStatus(int status) {
    writeFile(fs::path(lns::dataFolder()) / "own program" / "status", std::to_string(status));
  }

  fs::path program, log;
  std::vector<bool> inProcess;  // unregister flags of the in-process registrations
  com::ScopedSeam<std::string> ownPath{
      pp::setOwnProgramPath, (fs::path(std::getenv("LONPLUG_HOME")) / "own program" / "LNS_KR220r2_PI").string()};
  com::ScopedSeam<pp::InProcessRegistration> classes{pp::setInProcessRegistration, [this](bool unregister) {
                                                       inProcess.push_back(unregister);
                                                       return 0;
                                                     }};
};

TEST_F(Registration, WritesTheValuesInOrderAndRegistersTheClassInProcessFromTheWindow) {
  rec.expectBox("Plug-in registered as LNS_KR220r2_PI.LNSPlugInAPI", ui::vbOK);
  EXPECT_TRUE(pp::RegisterPlugIn(true));
  EXPECT_THAT(valuesOf(kKey),
              ElementsAre("=LNS_KR220r2_PI.LNSPlugInAPI", "Name=Halvor Sentor KR220r2",
                          "Description=Halvor Sentor KR220r2", "Scope=2", "ManufacturerName=Halvor", "Version=1.0.0",
                          "LcaVersion=3.0", "Prelaunch=-1", "MultiObject=-1", "SingleInstance=-1"));
  EXPECT_EQ(rec.calls().back().buttons, ui::vbOKOnly | ui::vbInformation);
  EXPECT_EQ(rec.calls().back().title, "Halvor Sentor KR220r2");
  EXPECT_THAT(inProcess, ElementsAre(false));
  EXPECT_FALSE(fs::exists(log)) << "no copy started";
}

TEST_F(Registration, ASwitchRunRegistersTheClassThroughItsOwnCopyAndWaits) {
  pp::SetCommandLine("/regplugin");
  EXPECT_TRUE(pp::RegisterPlugIn(false));
  EXPECT_EQ(slurp(log), program.string() + " /regserver\n");
  EXPECT_TRUE(inProcess.empty());
  EXPECT_TRUE(reg::KeyExists(kKey));
  EXPECT_TRUE(rec.boxes().empty());
}

TEST_F(Registration, AFailedClassRegistrationLeavesNoKey) {
  pp::SetCommandLine("/regplugin");
  setCopyStatus(1);
  EXPECT_FALSE(pp::RegisterPlugIn(false));
  EXPECT_FALSE(reg::KeyExists(kKey));
  EXPECT_TRUE(rec.boxes().empty());

  rec.expectBox("Plug-in LNS_KR220r2_PI.LNSPlugInAPI registration as COM server failed", ui::vbOK);
  EXPECT_FALSE(pp::RegisterPlugIn(true));
  EXPECT_EQ(rec.calls().back().buttons, ui::vbOKOnly | ui::vbCritical);
  EXPECT_EQ(rec.calls().back().title, ui::AppTitle());
  EXPECT_FALSE(reg::KeyExists(kKey));

  // A copy that never ends is given up.
  com::ScopedSeam<std::int64_t> limit{pp::setComServerLimit, 300};
  writeFile(program, "#!/bin/sh\nexec sleep 60\n");
  EXPECT_FALSE(pp::RegisterPlugIn(false));
  EXPECT_FALSE(reg::KeyExists(kKey));
}

TEST_F(Registration, AValueThatCannotBeWrittenTakesTheKeyAway) {
  refuseValue("scope");
  EXPECT_FALSE(pp::RegisterPlugIn(false));
  EXPECT_FALSE(reg::KeyExists(kKey));

  rec.expectBox("", ui::vbOK);
  EXPECT_FALSE(pp::RegisterPlugIn(true));
  EXPECT_THAT(rec.calls().back().text, HasSubstr("disk full"));
  EXPECT_EQ(rec.calls().back().buttons, ui::vbOKOnly | ui::vbCritical);
}

TEST_F(Registration, AFailedUpdateKeepsTheWorkingRegistration) {
  reg::WriteString(kKey, "", "Old.Class");
  reg::WriteString(kKey, "Name", "Old name");
  reg::WriteString(kKey, "Version", "0.9");
  refuseValue("lcaversion");
  EXPECT_FALSE(pp::RegisterPlugIn(false));
  EXPECT_THAT(valuesOf(kKey), UnorderedElementsAre("=Old.Class", "Name=Old name", "Version=0.9"));
  EXPECT_THAT(pp::RegistrationFailure(), HasSubstr("disk full"));
}

TEST_F(Registration, AFailedSwitchRunSaysWhyOnOneLine) {
  struct Case {
    std::function<void()> arrange;
    std::string line;
  } cases[] = {
      {[] { lns::setServerVersion("2.99"); },
       "Cannot register Halvor Sentor KR220r2 - minimum required LNS version is 3.0"},
      {[] { lns::sim::injectServerFault("Open", "no server"); },
       "Cannot register Halvor Sentor KR220r2 - Error opening LNS Server: cannot determine minimum required LNS "
       "version: no server"},
      {[] {
         reg::WriteString(kKey, "", kProgId);
         reg::WriteString(kKey, "Version", "2.0");
       },
       "A newer version of this plug-in is already registered"},
      {[this] { setCopyStatus(1); }, "Plug-in LNS_KR220r2_PI.LNSPlugInAPI registration as COM server failed"},
  };
  for (const auto& c : cases) {
    lns::setServerVersion("3.20");
    lns::sim::clearServerFaults();
    reg::DeleteKeyTree(kKey);
    setCopyStatus(0);
    c.arrange();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pp::Main("/regplugin", false), 1) << c.line;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Halvor Sentor KR220r2: " + c.line + "\n");
  }
}

TEST_F(Registration, ARegisteredVersionDecidesBetweenUpdateAndRefusal) {
  struct Case {
    std::string registered;  // "Version"; empty default value when "-"
    std::string box;
    bool written;
  } cases[] = {
      {"1.0.5", "Updated version of plug-in registered as LNS_KR220r2_PI.LNSPlugInAPI", true},
      {"0.9", "Updated version of plug-in registered as LNS_KR220r2_PI.LNSPlugInAPI", true},
      {"1.1", "A newer version of this plug-in is already registered", false},
      {"2.0", "A newer version of this plug-in is already registered", false},
      {"-", "Plug-in registered as LNS_KR220r2_PI.LNSPlugInAPI", true},
  };
  for (const auto& c : cases) {
    reg::DeleteKeyTree(kKey);
    reg::WriteString(kKey, "", c.registered == "-" ? "" : "Old.Class");
    reg::WriteString(kKey, "Version", c.registered);
    rec.expectBox(c.box, ui::vbOK);
    EXPECT_EQ(pp::RegisterPlugIn(true), c.written) << c.registered;
    EXPECT_EQ(reg::ReadString(kKey, "Version"), c.written ? "1.0.0" : c.registered) << c.registered;
  }
}

TEST_F(Registration, AVersionBeyondSixteenBitsReachesMainWhichEndsWithoutWindow) {
  reg::WriteString(kKey, "", kProgId);
  reg::WriteString(kKey, "Version", "70000.1");
  EXPECT_EQ(com::guard([] { pp::RegisterPlugIn(false); })->number(), com::vbErrOverflow);
  EXPECT_EQ(pp::Main("/regplugin", false), 1);
  EXPECT_FALSE(pp::RegisterWindow() && pp::RegisterWindow()->loaded());
}

// A killed registration or removal leaves the class without the plug-in key, or the key without
// the class, and its in-progress mark naming a process that is gone; the next switch run takes
// away the lone half this program wrote, says so, and then does its work. A lone half without
// such a mark (the class of a "/regserver" alone, a key naming another class) is no half of ours.
TEST_F(Registration, ASwitchRunRepairsOnlyARegistrationCutShortAndSaysSo) {
  const std::string classAlone =
      "Halvor Sentor KR220r2: the class LNS_KR220r2_PI.LNSPlugInAPI was registered without the plug-in key (an "
      "earlier run was cut short): its registration is removed\n";
  const std::string keyAlone =
      "Halvor Sentor KR220r2: the plug-in key was there without the class LNS_KR220r2_PI.LNSPlugInAPI (an earlier "
      "run was cut short): the key is removed\n";
  const std::string newer = "Halvor Sentor KR220r2: A newer version of this plug-in is already registered\n";
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // Another process's run, still going.
  const pid_t alive = ::fork();
  if (alive == 0) {
    ::pause();
    ::_exit(0);
  }
  enum Mark { none, killed, running };
  struct Case {
    Mark mark;
    bool classThere;
    const char* keyNames;  // the key's default value; no key when null
    const char* version;
    const char* line;
    int status;
    std::string said;
    bool repairedClass;
    bool keyAfter;
  } cases[] = {
      {killed, true, nullptr, "", "/regplugin", 0, classAlone, true, true},
      {killed, true, nullptr, "", "/deregplugin", 0, classAlone, true, false},
      {killed, false, kProgId, "1.0.0", "/regplugin", 0, keyAlone, false, true},
      {killed, false, kProgId, "1.0.0", "/deregplugin /deregmode:-1", 0, keyAlone, false, false},
      {killed, true, kProgId, "1.0.0", "/regplugin", 0, "", false, true},
      {none, false, nullptr, "", "/deregplugin", 0, "", false, false},
      // The class of "/regserver" alone, then the switches.
      {none, true, nullptr, "", "/regplugin", 0, "", false, true},
      {none, true, nullptr, "", "/deregplugin", 0, "", false, false},
      // A run still going is no run cut short.
      {running, true, nullptr, "", "/deregplugin", 0, "", false, false},
      {running, false, kProgId, "1.0.0", "/regplugin", 0, "", false, true},
      // A newer version, or a key naming another class, is refused, never repaired away.
      {none, false, kProgId, "2.0", "/regplugin", 1, newer, false, true},
      {killed, false, "Other.Class", "2.0", "/regplugin", 1, newer, false, true},
      {none, false, "Other.Class", "0.9", "/regplugin", 0, "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " mark " + std::to_string(c.mark) + (c.classThere ? " class" : "") +
                 (c.keyNames ? std::string(" key ") + c.keyNames + " " + c.version : std::string()));
    reg::DeleteKeyTree(kKey);
    reg::DeleteKeyTree("HKCR\\LNS_KR220r2_PI.LNSPlugInAPI");
    inProcess.clear();
    deleteMark();
    if (c.mark != none) reg::WriteString(kMarkKey, kMarkName, std::to_string(c.mark == killed ? gone : alive));
    if (c.classThere) reg::WriteString(kClassKey, "", "{registered}");
    if (c.keyNames) {
      reg::WriteString(kKey, "", c.keyNames);
      reg::WriteString(kKey, "Version", c.version);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pp::Main(c.line, false), c.status);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    // The class's removal runs in the process, before the switch's own copy starts.
    EXPECT_EQ(inProcess, c.repairedClass ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(reg::KeyExists(kKey), c.keyAfter);
    // The run's own mark is gone when it ends, as is one whose writer was killed.
    EXPECT_FALSE(reg::ReadString(kMarkKey, kMarkName).has_value());
  }
  ::kill(alive, SIGKILL);
  ::waitpid(alive, nullptr, 0);
}

TEST_F(Registration, AnObjectServerTooOldOrUnopenableStopsRegistration) {
  lns::setServerVersion("2.99");
  rec.expectBox("Cannot register Halvor Sentor KR220r2 - minimum required LNS version is 3.0", ui::vbOK);
  EXPECT_FALSE(pp::RegisterPlugIn(true));
  lns::setServerVersion("3.20");
  lns::sim::injectServerFault("Open", "no server");
  rec.expectBox(
      "Cannot register Halvor Sentor KR220r2 - Error opening LNS Server: cannot determine minimum required "
      "LNS version",
      ui::vbOK);
  EXPECT_FALSE(pp::RegisterPlugIn(true));
  EXPECT_EQ(rec.calls().back().title, "Halvor Sentor KR220r2");
  EXPECT_FALSE(reg::KeyExists(kKey));
  EXPECT_TRUE(inProcess.empty());
}

TEST_F(Registration, WithoutNetworksRemovalTakesOnlyTheClassAndTheKey) {
  ASSERT_TRUE(pp::RegisterPlugIn(false));
  EXPECT_TRUE(pp::DeregisterPlugIn(0, false));
  EXPECT_FALSE(reg::KeyExists(kKey));
  EXPECT_EQ(slurp(log), program.string() + " /unregserver\n");
  EXPECT_TRUE(lns::networkNames().empty());
}

class Deregistration : public Registration {
protected:
  void SetUp() override {
    Registration::SetUp();
    lns::demo::make();
    lns::demo::make("Second");
    for (const char* network : {"Demo", "Second"}) {
      open(network);
      ASSERT_TRUE(pp::RegisterCommands());
    }
    close();
    pp::SetCommandLine("/regplugin");
    ASSERT_TRUE(pp::RegisterPlugIn(false));
    fs::remove(log);
  }
  // This plug-in's component applications in the network's device template.
  int appsIn(const std::string& network) {
    open(network);
    int n = 0;
    for (const auto& a : templates()->ItemByProgramId("80009C560A030403")->get_ComponentApps()->all())
      n += a->get_ProgId() == kProgId;
    close();
    return n;
  }
  // The network's database refuses to delete component applications, as one whose files the
  // user cannot write does (root writes those anyway).
  static void refuseRemovalsIn(const std::string& network) {
    const std::string folder = lns::dataFolder() + "/lns/";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "catalog.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT file FROM networks WHERE name = ?", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_text(st, 1, network.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const std::string file = folder + reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse_removal BEFORE DELETE ON component_apps BEGIN "
                           "SELECT RAISE(ABORT, 'read-only for this test'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  std::string interfaceOf(const std::string& network) {
    open(network);
    auto ni = pp::g_System->get_NetworkServiceDevice()->get_NetworkInterface();
    close();
    return ni ? ni->get_Name() : "(none)";
  }
};

TEST_F(Deregistration, ModesDecideWhichDatabasesAreCleaned) {
  struct Case {
    std::int32_t mode;
    int appsLeft;
  } cases[] = {{-1, 2}, {2, 2}, {-2, 2}, {0, 0}};
  for (const auto& c : cases) {
    if (!reg::KeyExists(kKey)) {
      ASSERT_TRUE(pp::RegisterPlugIn(false));
    }
    fs::remove(log);
    EXPECT_TRUE(pp::DeregisterPlugIn(c.mode, false)) << c.mode;
    EXPECT_EQ(appsIn("Demo"), c.appsLeft) << c.mode;
    EXPECT_EQ(appsIn("Second"), c.appsLeft) << c.mode;
    EXPECT_FALSE(reg::KeyExists(kKey)) << c.mode;
    EXPECT_EQ(slurp(log), program.string() + " /unregserver\n") << c.mode;
  }
  EXPECT_EQ(interfaceOf("Demo"), "LON1") << "the engineered open gave the interface back";
  EXPECT_FALSE(pp::g_ObjectServer);
  EXPECT_FALSE(pp::g_Network);
  EXPECT_FALSE(pp::g_System);
}

TEST_F(Deregistration, ANetworkThatCannotBeOpenedIsSkippedAndTheSystemFallsBackToItsInterface) {
  lns::sim::injectNetworkFault("Demo", "Open", "locked");
  lns::sim::injectNetworkFault("Second", "System.OpenEngineered", "engineered mode refused");
  // The commands stay in the network that could not be opened: the removal says so.
  EXPECT_FALSE(pp::DeregisterPlugIn(0, false));
  EXPECT_EQ(pp::RegistrationFailure(),
            "Cannot remove the commands of Halvor Sentor KR220r2 from every network: the network Demo: it cannot be "
            "opened: locked");
  EXPECT_FALSE(reg::KeyExists(kKey));
  lns::sim::clearFaults("Demo");
  EXPECT_EQ(appsIn("Demo"), 2);
  EXPECT_EQ(appsIn("Second"), 0);
  EXPECT_EQ(interfaceOf("Second"), "LON1");
}

TEST_F(Deregistration, WithThreeNetworksOnlyTheFirstIsTheFirstNetwork) {
  lns::demo::make("Third");
  std::vector<std::string> runs;  // network, then the flags UnregisterCommands was given
  com::ScopedSeam<pp::CommandRemoval> removal{pp::setCommandRemoval, [&](bool exhaustive, bool first) {
                                                runs.push_back(pp::g_Network->get_Name() + (first ? " first" : "") +
                                                               (exhaustive ? " exhaustive" : ""));
                                                pp::UnregisterCommands(exhaustive, first);
                                              }};
  EXPECT_TRUE(pp::DeregisterPlugIn(1, false));
  EXPECT_THAT(runs, ElementsAre("Demo first exhaustive", "Second exhaustive", "Third exhaustive"));

  // The first network is the first position, opened or not.
  runs.clear();
  ASSERT_TRUE(pp::RegisterPlugIn(false));
  lns::sim::injectNetworkFault("Demo", "Open", "locked");
  EXPECT_FALSE(pp::DeregisterPlugIn(0, false));
  EXPECT_THAT(runs, ElementsAre("Second", "Third"));
}

TEST_F(Deregistration, TheFallBackToTheInterfaceIsShownInTheProgressWindow) {
  open("Second");
  const std::string systemName = pp::g_System->get_Name();
  close();
  // Both opens of the last network fail: the fall-back's text is the last one shown.
  lns::sim::injectNetworkFault("Second", "System.Open", "refused", 2);
  auto progress = com::self<pp::fProgress>(&pp::Progress());
  rec.expectBox("Plug-in Halvor Sentor KR220r2 deregistered", ui::vbOK);
  rec.expectBox("Cannot remove the commands of Halvor Sentor KR220r2 from every network: the network Second: it "
                "cannot be opened: refused",
                ui::vbOK);
  EXPECT_FALSE(pp::DeregisterPlugIn(0, true));
  EXPECT_EQ(rec.calls().back().buttons, ui::vbOKOnly | ui::vbCritical);
  EXPECT_EQ(progress->Status.get_Caption(), "Opening " + systemName + "...\r\nNetwork Interface 'LON1'");
  EXPECT_FALSE(pp::ProgressLoaded());
}

TEST_F(Deregistration, AnInterfaceThatCouldNotBeGivenBackIsGivenBackAtTheClose) {
  lns::sim::injectNetworkFault("Second", "System.OpenEngineered", "engineered mode refused");
  lns::sim::injectNetworkFault("Second", "System.NetworkInterface", "busy", 1);
  EXPECT_FALSE(pp::DeregisterPlugIn(0, false));
  lns::sim::clearFaults("Second");
  EXPECT_EQ(interfaceOf("Second"), "LON1");
  EXPECT_EQ(appsIn("Second"), 2) << "neither open succeeded";
}

TEST_F(Deregistration, ExhaustiveWithMessagesAsksForAnUnusedTemplateAndReportsTheKey) {
  makePlainNetwork("Plain");
  open("Plain");
  writeFile(fs::path(pp::g_System->get_Folder()) / "Halvor" / "unit.xif", xifOf("80:00:9C:56:0A:03:04:03"));
  ASSERT_TRUE(pp::RegisterCommands());
  close();
  rec.expectBox("The device template 'unit' is no longer referenced", ui::vbYes);
  rec.expectBox("Plug-in Halvor Sentor KR220r2 deregistered", ui::vbOK);
  EXPECT_TRUE(pp::DeregisterPlugIn(1, true));
  open("Plain");
  EXPECT_EQ(templates()->get_Count(), 0);
  close();
  EXPECT_FALSE(pp::ProgressLoaded());

  // Twice: the key has gone already.
  rec.expectBox("Plug-in Halvor Sentor KR220r2 does not exisit in the Windows registery", ui::vbOK);
  EXPECT_TRUE(pp::DeregisterPlugIn(-1, true));
  EXPECT_EQ(rec.calls().back().buttons, ui::vbOKOnly | ui::vbInformation);
}

// A network whose database refuses the removal (its files read-only for the user): the switch
// run still removes the commands elsewhere, the class and the key, and ends with status 1 and
// the reason, as a failed registration does.
TEST_F(Deregistration, ACleanUpThatFailsIsReportedAndWhatCanGoStillGoes) {
  refuseRemovalsIn("Demo");
  reg::WriteString(kClassKey, "", "{registered}");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(pp::Main("/deregplugin /deregmode:1", false), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, ::testing::StartsWith("Halvor Sentor KR220r2: Cannot remove the commands of Halvor Sentor KR220r2 "
                                         "from every network: the network Demo: command 10000 stays: "));
  EXPECT_THAT(err, HasSubstr("read-only for this test"));
  EXPECT_EQ(err.find("Second"), std::string::npos) << err;
  // Both records meet the same refusal: it is said once.
  EXPECT_EQ(err.find("command 10000 stays"), err.rfind("command 10000 stays")) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(appsIn("Demo"), 2);
  EXPECT_EQ(appsIn("Second"), 0);
  EXPECT_FALSE(reg::KeyExists(kKey));
  EXPECT_EQ(slurp(log), program.string() + " /unregserver\n");

  // From the registration window: the same text in a box after the removal's own.
  ASSERT_TRUE(pp::RegisterPlugIn(false));
  rec.expectBox("Plug-in Halvor Sentor KR220r2 deregistered", ui::vbOK);
  rec.expectBox("Cannot remove the commands of Halvor Sentor KR220r2 from every network: the network Demo: command "
                "10000 stays: ",
                ui::vbOK);
  EXPECT_FALSE(pp::DeregisterPlugIn(0, true));
  EXPECT_EQ(rec.calls().back().buttons, ui::vbOKOnly | ui::vbCritical);
  EXPECT_EQ(rec.calls().back().title, "Halvor Sentor KR220r2");
}

// A removal outside a deregistration (command 51 of a served process) keeps no failures: nobody
// reads them there, and the list would grow for the process's life.
TEST_F(Deregistration, RemovalFailuresAreKeptOnlyWhileADeregistrationCollectsThem) {
  refuseRemovalsIn("Demo");
  struct Case {
    bool collecting;
    std::size_t kept;
  } cases[] = {{false, 0}, {true, 4}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collecting);
    std::optional<pp::RemovalFailures> during;
    if (c.collecting) during.emplace();
    open("Demo");
    pp::UnregisterCommands(false, true);
    close();
    pp::RemovalFailures after;  // what a later deregistration would find
    EXPECT_TRUE(after.take().empty());
    if (during) {
      EXPECT_EQ(during->take().size(), c.kept);
    }
  }
  EXPECT_EQ(appsIn("Demo"), 2);
}

TEST_F(Deregistration, AFailedClassRemovalKeepsTheKey) {
  setCopyStatus(3);
  EXPECT_FALSE(pp::DeregisterPlugIn(-1, false));
  EXPECT_TRUE(reg::KeyExists(kKey));
  rec.expectBox(
      "Plug-in LNS_KR220r2_PI.LNSPlugInAPI deregistration as COM server failed\rVerify that there are not "
      "instances running\rThe program ended with exit status 3.",
      ui::vbOK);
  EXPECT_FALSE(pp::DeregisterPlugIn(-1, true));
  EXPECT_EQ(rec.calls().back().title, ui::AppTitle());
  EXPECT_TRUE(reg::KeyExists(kKey));
}

// Ended from outside in the middle of a removal (the SIGTERM taken while the first network's
// commands go, and the program's end run): no further network is begun, the class and the key
// stay so that the removal can run again whole, nobody is asked or told anything, and the
// reason names the end.
TEST_F(Deregistration, EndedFromOutsideTheRemovalStopsAndLeavesTheRegistrationWhole) {
  com::ScopedSeam<pp::ProcessEnd> end{pp::setProcessEnd, [](int) {}};
  int networks = 0;
  com::ScopedSeam<pp::CommandRemoval> removal{pp::setCommandRemoval, [&](bool, bool) {
                                                ++networks;
                                                ui::InstallEndHandlers();
                                                ::raise(SIGTERM);
                                                QCoreApplication::processEvents();
                                              }};
  EXPECT_FALSE(pp::DeregisterPlugIn(1, true));
  EXPECT_EQ(networks, 1);
  EXPECT_TRUE(pp::ProcessEnded());
  EXPECT_TRUE(reg::KeyExists(kKey));
  EXPECT_EQ(slurp(log), "") << "the class was removed";
  EXPECT_EQ(pp::RegistrationFailure(),
            "Halvor Sentor KR220r2 was ended by signal 15 (Terminated) before the removal was done");
  EXPECT_FALSE(pp::g_Network);
  EXPECT_FALSE(pp::g_System);
}

TEST_F(Deregistration, LimitValueKeepsTruthValues) {
  struct Case {
    std::int16_t value, result;
  } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 1}, {-2, 1}};
  for (auto c : cases) {
    std::int16_t low = -1, high = 1, value = c.value;
    EXPECT_EQ(pp::LimitValue(low, high, value), c.result);
    EXPECT_EQ(value, c.result);
  }
}

}  // namespace

namespace {

// The removal's two-line texts in the progress window, pictured for a look.
TEST_F(Registration, TheProgressWindowShowsTheRemovalTexts) {
  const char* pictures = std::getenv("LONPLUG_DIALOG_PICTURES");
  const std::string folder = pictures && *pictures ? pictures : std::getenv("LONPLUG_HOME");
  const std::pair<const char*, const char*> texts[] = {
      {"fProgress-engineered.png", "Opening Building system...\r\nEngineered system mode"},
      {"fProgress-interface.png", "Opening Building system...\r\nNetwork Interface 'LON1'"},
      {"fProgress-command.png", "80009C560A030403\r\nDeregister Command 10000..."},
  };
  for (const auto& [file, text] : texts) {
    pp::Progress().put_DisplayStatus(text);
    std::string why;
    EXPECT_TRUE(ui::SavePicturePng(pp::Progress().window(), folder + "/" + file, &why)) << why;
  }
}

}  // namespace
