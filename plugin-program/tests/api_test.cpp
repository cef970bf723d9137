// The API object as a director sees it: identity and window properties, networkName with its
// interface and remote cases, SendCommand's routing, and how the objects' count ends the process.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "lns/store.h"
#include "plugin_program/fProgress.h"
#include "program_fixture.h"
#include "ui/application.h"
#include "ui/seams.h"

namespace program_test {
namespace {

using plugin_program::LNSPlugInAPI;
namespace pp = plugin_program;

TEST_F(Program, IdentityPropertiesReadTheirValuesAndRefuseWrites) {
  auto d = director(false);
  struct Row {
    const char* name;
    const char* value;
  };
  for (const Row& row : {Row{"name", kPlugIn}, Row{"ManufacturerName", "Halvor"}, Row{"ManufacturerID", "0"},
                         Row{"LcaVersion", "3.0"}, Row{"Version", "1.0.0"}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(com::getProperty(d, row.name).toString(), row.value);
    const com::Error e = errorOf([&] { com::putProperty(d, row.name, com::Variant("x")); });
    EXPECT_EQ(e.number(), 20002);
    EXPECT_EQ(e.description(), "Attempt to write to read-only property");
    EXPECT_EQ(e.source(), kPlugIn);
    EXPECT_EQ(com::getProperty(d, row.name).toString(), row.value);
  }
}

TEST_F(Program, DevelopmentProgramIdKeepsOnlySixteenCharacters) {
  auto d = director(false);
  for (auto [value, kept] : {std::pair{"80009C560A03040", ""}, std::pair{"80009C560A030403", "80009C560A030403"},
                             std::pair{"80009C560A0304031", ""}}) {
    d->put_DevelopmentProgramId(value);
    EXPECT_EQ(d->get_DevelopmentProgramId(), kept) << value;
  }
}

TEST_F(Program, WindowPropertiesWorkInPixelsOnTheHiddenMainWindow) {
  auto d = director(false);
  d->put_Width(400);
  d->put_Height(300);
  d->put_Left(20);
  d->put_Top(30);
  EXPECT_EQ(main().get_Width(), 6000);
  EXPECT_EQ(main().get_Height(), 4500);
  EXPECT_EQ(d->get_Width(), 400);
  EXPECT_EQ(d->get_Height(), 300);
  EXPECT_EQ(d->get_Left(), 20);
  EXPECT_EQ(d->get_Top(), 30);
  d->put_Visible(true);  // never shows the window
  EXPECT_FALSE(d->get_Visible());
  EXPECT_FALSE(main().window()->isVisible());
}

TEST_F(Program, MinimizedWhileHiddenSetsTheStateAndSaysSo) {
  auto d = director(false);
  const com::Error e = errorOf([&] { d->put_Minimized(true); });
  EXPECT_EQ(e.number(), 20006);
  EXPECT_EQ(e.description(),
            "Can not modify the minimzed property when invisble. The property will be applied the next time the "
            "plug-in is made visible");
  EXPECT_TRUE(d->get_Minimized());
  // A minimized window is neither moved nor sized; a fixed border refuses sizing first.
  for (const char* name : {"Left", "Top", "Width", "Height"}) {
    const com::Error m = errorOf([&] { com::putProperty(d, name, com::Variant(std::int32_t(10))); });
    EXPECT_EQ(m.number(), 20006) << name;
    EXPECT_EQ(m.description(), "Plug-in can't be moved or sized while minimized or maximized") << name;
  }
  for (int border : {ui::vbFixedSingle, ui::vbFixedDialog, ui::vbFixedToolWindow}) {
    main().put_BorderStyle(border);
    EXPECT_EQ(errorOf([&] { d->put_Height(10); }).number(), 20002) << border;
    EXPECT_EQ(errorOf([&] { d->put_Width(10); }).number(), 20002) << border;
  }
}

TEST_F(Program, NetworkNameOpensTheNetworkOnceAndComparesWithLetterCase) {
  auto d = director(false);
  d->put_networkName("Demo");
  EXPECT_EQ(d->get_networkName(), "Demo");
  ASSERT_TRUE(pp::g_System && pp::g_System->get_IsOpen());
  EXPECT_EQ(pp::g_System->get_ResponseTimeout(), 500);
  auto network = pp::g_Network;
  d->put_networkName("Demo");
  EXPECT_EQ(pp::g_Network, network);  // nothing opened again
  d->put_networkName("DEMO");
  EXPECT_NE(pp::g_Network, network);
  EXPECT_EQ(d->get_networkName(), "Demo");  // as the network reports it
}

// The database file of a network, as the catalog names it.
std::string networkFile(const std::string& network) {
  const std::string folder = lns::dataFolder() + "/lns/";
  sqlite3* db = nullptr;
  std::string file;
  if (sqlite3_open_v2((folder + "catalog.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT file FROM networks WHERE name = ?", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, network.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) file = folder + reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return file;
}

std::size_t openFiles() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The caller's name comes back cut at 80 characters with control bytes as codes, followed by the
// cause; a database that cannot be read keeps no file open.
TEST_F(Program, ANetworkThatCannotBeOpenedIsNamedSafelyWithItsCause) {
  for (const char* name : {"NoDatabase", "Missing"}) lns::demo::make(name);
  std::ofstream(networkFile("NoDatabase"), std::ios::trunc) << "this is no database, but long enough to look like one"
                                                            << std::string(200, '.');
  std::filesystem::remove(networkFile("Missing"));
  struct Case {
    std::string name, description;
  } cases[] = {
      {std::string(100000, 'A'), "Cannot open the network " + std::string(80, 'A') + "...: "},
      {"x\x1b[2J\x07y", "Cannot open the network x\\x1B[2J\\x07y: "},
      // SQLite names the damage by the statement that meets it first.
      {"NoDatabase", "Cannot open the network NoDatabase: Network database "},
      {"Missing", "Cannot open the network Missing: The database file of the network Missing is missing"},
  };
  auto d = director(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const std::size_t before = openFiles();
    for (int i = 0; i < 3; ++i) {
      const com::Error e = errorOf([&] { d->put_networkName(c.name); });
      EXPECT_EQ(e.number(), 20006);
      EXPECT_EQ(e.description().rfind(c.description, 0), 0u) << e.description();
      EXPECT_LT(e.description().size(), 400u);
      EXPECT_EQ(e.description().find('\x1b'), std::string::npos);
      if (c.name == "NoDatabase") {
        const auto& text = e.description();
        EXPECT_TRUE(text.find("file is not a database") != std::string::npos || text.find("malformed") != std::string::npos) << text;
      }
    }
    EXPECT_EQ(openFiles(), before);
  }
}

TEST_F(Program, AnUnknownNetworkIsRefusedAndLeavesNoNetworkBehind) {
  auto d = director();
  const com::Error e = errorOf([&] { d->put_networkName("Nowhere/\"x\""); });
  EXPECT_EQ(e.number(), 20006);
  EXPECT_EQ(e.hresult(), static_cast<com::HRESULT>(0x800A4E26u));
  EXPECT_EQ(e.description(), "Cannot open the network Nowhere/\"x\": There is no network named Nowhere/\"x\"");
  EXPECT_EQ(e.source(), kPlugIn);
  EXPECT_EQ(d->get_networkName(), "");
  EXPECT_FALSE(pp::g_SystemOpen);
  EXPECT_FALSE(pp::g_Network);
  EXPECT_FALSE(pp::g_System);
  EXPECT_EQ(ui::ScreenMousePointer(), ui::vbDefault);
  // Later commands do not fall back on the network opened before: a launch finds no object (on
  // any path), the registration of the commands has no system to work in.
  struct Row {
    std::int32_t command;
    const char* path;
    std::int32_t error;
  };
  for (const Row& row : {Row{10000, kAhuPath, 20005}, Row{10000, "Nowhere/Else/NoSuchDevice", 20005},
                         Row{50, "", 20000}}) {
    SCOPED_TRACE(std::to_string(row.command) + " " + row.path);
    rec.expectBox(row.command == 50 ? "" : "Error: Cannot launch Halvor Sentor KR220r2 - object not found", ui::vbOK);
    EXPECT_EQ(errorOf([&] { d->SendCommand(row.command, 7, row.path); }).number(), row.error);
    rec.verify();
  }
  EXPECT_TRUE(orbiq_double::starts().empty());
}

// The Object Server's remote flag and flags as the program leaves them, for the entry remote flag
// and the interface name. The system's Resync fails in every row: only the Internet's own steps
// call it, so only that row fails for it.
TEST_F(Program, NetworkInterfaceNameChoosesRemoteAccessFlagsAndInterface) {
  struct Row {
    const char* interfaceName;
    bool entryRemote;
    bool opens;
    bool remote;
    std::int32_t flags;  // from 0x31 before
    const char* activeInterface;
  };
  const Row rows[] = {
      {"", false, true, false, 0x31, ""},
      {"LON1", false, true, true, 0x31, "LON1"},  // the flags step looks at the entry flag
      {"LON1", true, true, true, 0x21, "LON1"},
      {"", true, true, false, 0x21, ""},
      {"Internet", true, false, true, 0x11, ""},  // no interface; the Internet steps reach Resync
      {"internet", true, false, true, 0x21, ""},  // not the Internet: looked up as an interface
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.interfaceName) + (row.entryRemote ? " remote" : " local"));
    auto d = director(false);
    auto os = main().ObjectServer();
    if (os->get_IsOpen()) os->Close();
    os->putref_ActiveRemoteNI(nullptr);
    os->put_Remote(row.entryRemote);
    os->put_Flags(0x31);
    pp::g_ObjectServerOpen = false;
    pp::g_SystemOpen = false;
    d->put_NetworkInterfaceName(row.interfaceName);
    lns::sim::injectNetworkFault("Demo", "System.Resync", "Resync reached");
    const com::Error e = errorOf([&] { d->put_networkName("Demo"); });
    lns::sim::clearFaults("Demo");
    EXPECT_EQ(e.number(), row.opens ? 0 : 20006) << e.description();
    EXPECT_EQ(os->get_Remote(), row.remote);
    EXPECT_EQ(os->get_Flags(), row.flags);
    auto active = os->get_ActiveRemoteNI();
    EXPECT_EQ(active ? active->get_Name() : "", row.activeInterface);
    EXPECT_EQ(pp::g_SystemOpen, row.opens);
    EXPECT_FALSE(pp::g_System && pp::g_System->get_InternetSession());
  }
}

TEST_F(Program, RemoteReopensAnOpenObjectServerWithTheNewFlag) {
  auto d = director();
  auto os = main().ObjectServer();
  d->put_Remote(true);
  EXPECT_TRUE(os->get_Remote());
  EXPECT_TRUE(os->get_IsOpen());
  EXPECT_TRUE(d->get_Remote());
}

TEST_F(Program, SendCommandTellsUnknownCommandsAndClassesInABoxFirst) {
  auto d = director();
  rec.expectBox("", ui::vbOK).expectBox("", ui::vbOK);
  const com::Error classError = errorOf([&] { d->SendCommand(10000, 5, "any"); });
  const com::Error commandError = errorOf([&] { d->SendCommand(9999, 7, "any"); });
  rec.verify();
  ASSERT_EQ(rec.boxes().size(), 2u);
  EXPECT_EQ(rec.boxes()[0],
            "Error: Cannot launch Halvor Sentor KR220r2 - Object type 5 not supported for command "
            "Halvor Sentor KR220r2");
  EXPECT_EQ(rec.boxes()[1], "Error: Cannot launch Halvor Sentor KR220r2 - Command Halvor Sentor KR220r2 not supported");
  for (const auto& call : rec.calls()) {
    EXPECT_EQ(call.title, kPlugIn);
    EXPECT_EQ(call.buttons, ui::vbInformation | ui::vbOKOnly);
  }
  EXPECT_EQ(classError.number(), 20004);
  EXPECT_EQ(classError.description(), "Object type not supported for command");
  EXPECT_EQ(commandError.number(), 20003);
  EXPECT_EQ(commandError.description(), "Command not supported");
  EXPECT_EQ(commandError.source(), kPlugIn);
  // No launch failed: the main window stays enabled.
  EXPECT_TRUE(main().get_Enabled());
  EXPECT_FALSE(pp::g_LaunchFailed);
  EXPECT_FALSE(pp::ProgressLoaded());
}

TEST_F(Program, RegistrationCommandsDisableTheMainWindow) {
  auto d = director();
  d->SendCommand(50, 0, "");
  EXPECT_FALSE(pp::ProgressLoaded());
  EXPECT_FALSE(main().get_Enabled());
  EXPECT_FALSE(pp::g_LaunchFailed);

  main().put_Enabled(true);
  d->SendCommand(51, 0, "");
  EXPECT_FALSE(pp::ProgressLoaded());
  EXPECT_FALSE(main().get_Enabled());
}

TEST_F(Program, AFailedRegistrationOfTheCommandsIsError20000AndLeavesTheProgressWindowUp) {
  // A network without the device's template, and no XIF for it anywhere.
  auto os = com::make<lns::ObjectServer>();
  os->Open();
  os->get_Networks()->Add("Plain");
  os->Close();
  auto d = director(false);
  d->put_networkName("Plain");
  rec.expectFile("");
  rec.expectBox("\r\nUnable to find XIF file/create a template.", ui::vbOK);
  const com::Error e = errorOf([&] { d->SendCommand(50, 0, ""); });
  EXPECT_EQ(e.number(), 20000);
  EXPECT_EQ(e.description(), "Unable to register Supported Commands");
  EXPECT_TRUE(pp::ProgressLoaded());
  EXPECT_FALSE(main().get_Enabled());
  EXPECT_TRUE(pp::g_LaunchFailed);
}

TEST_F(Program, VisibleTurnsAnEarlierFailureIntoADisabledWindow) {
  auto d = director();
  pp::g_LaunchFailed = true;
  d->put_Visible(false);
  EXPECT_FALSE(main().get_Enabled());
  EXPECT_FALSE(pp::g_LaunchFailed);
}

TEST_F(Program, TheCountOfDirectorsDecidesTheEnd) {
  auto first = director();
  auto second = director(false);
  auto os = main().ObjectServer();
  pp::fMain& form = main();
  EXPECT_EQ(pp::g_DirectorCount, 2);
  EXPECT_EQ(pp::g_ObjectServer, main().ObjectServer());
  second->SendCommand(51, 0, "");  // disables the main window
  first.reset();
  EXPECT_EQ(pp::g_DirectorCount, 1);
  EXPECT_FALSE(ended());
  second.reset();
  EXPECT_EQ(ends(), std::vector<int>{0});
  // The end closed what was open and put every window away.
  EXPECT_FALSE(pp::g_System);
  EXPECT_FALSE(pp::g_Network);
  EXPECT_FALSE(os->get_IsOpen());
  EXPECT_FALSE(form.loaded());
  EXPECT_FALSE(pp::cCPsRefNVsCol);
}

TEST_F(Program, AnEnabledMainWindowOutlivesTheLastDirector) {
  auto d = director();
  d.reset();
  EXPECT_EQ(pp::g_DirectorCount, 0);
  EXPECT_FALSE(ended());
}

}  // namespace
}  // namespace program_test
