/*
 * Tests of the LNS object model, run against the device, variables, server and system that
 * LnsFixture opens. They read members late bound, by name and by DISPID, and check that
 * collections count from one and that bad names and indexes give the expected error numbers and
 * descriptions. They also cover edits to templates and component apps, and how a network's
 * database is shared with the netdb program in a child process, including after that program
 * deletes the network. The Builder test checks lns::parseDevice and lns::addDevice on their own,
 * without the fixture's objects.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "com/classes.h"
#include "testing_tools/run_program.h"
#include "fixture.h"

using com::Variant;

namespace {

using ObjectModel = LnsFixture;

// The names are given in a different letter case from the members, such as "LONMARKOBJECTS",
// "count" and "item", and each lookup still finds its member. Item 2 of the LonMark objects is the
// one named "Unit".
TEST_F(ObjectModel, LateBoundMembersIgnoreLetterCase) {
  auto itf = com::getProperty(device, "interface");
  auto lms = com::getProperty(itf.toObject(), "LONMARKOBJECTS").toObject();
  EXPECT_EQ(com::getProperty(lms, "count"), Variant(std::int32_t(2)));
  auto unit = com::callMethod(lms, "item", {Variant(2)}).toObject();
  EXPECT_EQ(com::getProperty(unit, "Name"), Variant("Unit"));
  EXPECT_EQ(CLng(com::getProperty(unit, "TestResults")), 7);  // default member
  EXPECT_EQ(CInt(com::getProperty(itf.toObject(), "ClassId")), lns::clsInterface);
  EXPECT_EQ(CLng(com::getProperty(device, "Channel")), 1);
  auto stats = com::getProperty(device, "CommStats").toObject();
  EXPECT_EQ(CLng(com::getProperty(stats, "ResetCause")), 2);
  auto detail = com::getProperty(device, "TvCommDetail").toObject();
  EXPECT_EQ(CLng(com::getProperty(detail, "NeuronChipModelNo")), 8);
}

// The server is driven only through Invoke with DISPIDs and a dispatch kind. It reports IsOpen as
// false until dispOpen is called.
TEST_F(ObjectModel, ObjectServerAnswersByDispid) {
  auto s = com::make<lns::ObjectServer>();
  com::Args none;
  EXPECT_EQ(s->Invoke(lns::ObjectServer::dispIsOpen, com::DispKind::PropertyGet, none), Variant(false));
  s->Invoke(lns::ObjectServer::dispOpen, com::DispKind::Method, none);
  EXPECT_TRUE(s->get_IsOpen());
  EXPECT_EQ(s->Invoke(lns::ObjectServer::dispVersion, com::DispKind::PropertyGet, none), Variant("3.20"));
  auto nets = s->Invoke(lns::ObjectServer::dispNetworks, com::DispKind::PropertyGet, none).toObject();
  // The network is looked up as "TEST" and reports its name as "Test", so the default member
  // ignores letter case.
  EXPECT_EQ(CStr(com::getProperty(com::defaultMember(nets, {Variant("TEST")}).toObject(), "Name")), "Test");
  com::Args flags{Variant(std::int32_t(0x30))};
  s->Invoke(lns::ObjectServer::dispFlags, com::DispKind::PropertyPut, flags);
  EXPECT_EQ(s->get_Flags(), 0x30);
  // The remote flag changes only while closed.
  com::Args yes{Variant(true)};
  // Putting Remote fails with lnsErrInvalidArg while the server is open. The same put succeeds
  // after dispClose below.
  EXPECT_EQ(errorOf([&] { s->Invoke(lns::ObjectServer::dispRemote, com::DispKind::PropertyPut, yes); }),
            lns::lnsErrInvalidArg);
  auto nis = s->Invoke(lns::ObjectServer::dispNetworkInterfaces, com::DispKind::PropertyGet, none).toObject();
  com::Args ni{com::defaultMember(nis, {Variant("lon1")})};
  // PropertyPutRef hands over an object. The interface found as "lon1" reads back under the name
  // "LON1".
  s->Invoke(lns::ObjectServer::dispActiveRemoteNI, com::DispKind::PropertyPutRef, ni);
  EXPECT_EQ(s->get_ActiveRemoteNI()->get_Name(), "LON1");
  s->Invoke(lns::ObjectServer::dispClose, com::DispKind::Method, none);
  s->Invoke(lns::ObjectServer::dispRemote, com::DispKind::PropertyPut, yes);
  EXPECT_TRUE(s->get_Remote());
  // The server made earlier reports the new version, so Version is not fixed when the server is
  // created.
  lns::setServerVersion("2.99");
  EXPECT_EQ(s->get_Version(), "2.99");
}

// The collection holds four variables. Positions 1 to 4 are valid, and both 0 and 5 give
// lnsErrNotFound.
TEST_F(ObjectModel, CollectionsCountFromOneAndNameItems) {
  EXPECT_EQ(nvs->get_Count(), 4);
  EXPECT_EQ(nvs->Item(Variant(1))->get_Name(), "nvoStatus");
  // get_Index is the variable's own index, not its position. nviSpaceTemp comes second in the
  // enumeration yet reports 1.
  EXPECT_EQ(nvs->Item(Variant("NVISPACETEMP"))->get_Index(), 1);
  EXPECT_EQ(errorOf([&] { nvs->Item(Variant(0)); }), lns::lnsErrNotFound);
  EXPECT_EQ(errorOf([&] { nvs->Item(Variant(5)); }), lns::lnsErrNotFound);
  EXPECT_EQ(descriptionOf([&] { nvs->Item(Variant("nviNone")); }), "There is no network variable named nviNone");
  std::vector<std::string> names;
  // NewEnum yields the variables in the same order as Item by position.
  com::forEach(nvs->NewEnum(), [&](const Variant& v) { names.push_back(v.as<lns::NetworkVariable>()->get_Name()); });
  EXPECT_EQ(names, (std::vector<std::string>{"nvoStatus", "nviSpaceTemp", "nciLong", "nciName"}));
}

TEST_F(ObjectModel, UnknownNamesGiveClearErrors) {
  EXPECT_EQ(descriptionOf([&] { server->get_Networks()->Item(Variant("Nowhere")); }), "There is no network named Nowhere");
  EXPECT_EQ(descriptionOf([] { lns::sim::setReachable("Nowhere", "Dev", false); }), "Unknown network: Nowhere");
  EXPECT_EQ(descriptionOf([] { lns::sim::setReachable("Test", "Ghost", false); }),
            "Unknown device Ghost in the network Test");
  EXPECT_EQ(errorOf([&] { com::make<lns::Network>("Nowhere")->Open(); }), lns::lnsErrNotFound);
  // Members of a closed server or system refuse.
  EXPECT_EQ(errorOf([] { com::make<lns::ObjectServer>()->get_Networks(); }), lns::lnsErrNotOpen);
  // After Close, the system's members refuse with lnsErrNotOpen, like those of a server that was
  // never opened.
  system->Close();
  EXPECT_EQ(errorOf([&] { system->get_Subsystems(); }), lns::lnsErrNotOpen);
}

// The Parent of a config property's Container is its owner. Three owners are checked: the
// interface, a LonMark object and a network variable.
TEST_F(ObjectModel, ConfigPropertyContainersNameTheirOwners) {
  auto itf = device->get_Interface();
  auto devCp = itf->get_ConfigProperties()->Item(Variant(1));
  auto owner = com::getProperty(devCp->get_Container(), "Parent").toObject();
  EXPECT_EQ(com::getProperty(owner, "ClassId"), com::getProperty(itf, "ClassId"));

  auto lmCp = itf->get_LonMarkObjects()->Item(Variant(2))->get_ConfigProperties()->Item(Variant("SCPTlocation"));
  auto lmOwner = com::getProperty(lmCp->get_Container(), "Parent").toObject();
  EXPECT_EQ(CInt(com::getProperty(lmOwner, "ClassId")), lns::clsLonMarkObject);
  // The owner reports index 1 although it was reached as item 2 of its collection.
  EXPECT_EQ(CInt(com::getProperty(lmOwner, "index")), 1);
  EXPECT_EQ(lmCp->get_TypeIndex(), 17);

  auto nvCp = nvs->Item(Variant("nviSpaceTemp"))->get_ConfigProperties()->Item(Variant(1));
  auto nvOwner = com::getProperty(nvCp->get_Container(), "Parent").toObject();
  EXPECT_EQ(CStr(com::getProperty(nvOwner, "Description")), "@1|1;nviSpaceTemp");
}

// A LonMark object reaches its device: its collection, whose Parent is the interface, whose
// Parent is the device (late bound, as a caller holding only the object walks it).
TEST_F(ObjectModel, LonMarkObjectLeadsUpToItsDevice) {
  auto lm = device->get_Interface()->get_LonMarkObjects()->Item(Variant(2));
  auto collection = lm->get_Parent();
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->get_Count(), device->get_Interface()->get_LonMarkObjects()->get_Count());
  // The late-bound Parent and get_Parent lead to collections with the same count.
  EXPECT_EQ(com::getProperty(lm, "Parent").as<lns::LonMarkObjects>()->get_Count(), collection->get_Count());
  auto itf = com::getProperty(collection, "Parent").toObject();
  EXPECT_EQ(CInt(com::getProperty(itf, "ClassId")), lns::clsInterface);
  auto owner = com::getProperty(itf, "Parent").as<lns::AppDevice>();
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->get_Name(), device->get_Name());
}

TEST_F(ObjectModel, TemplatesAndComponentApps) {
  auto templates = system->get_TemplateLibrary()->get_DeviceTemplates();
  // The program ID is given in lower-case hex and still matches. The ID on the next lookup belongs
  // to no template yet and gives lnsErrNotFound.
  auto t = templates->ItemByProgramId("80009c560a030403");
  EXPECT_EQ(t->get_AppDevices()->get_Count(), 1);
  EXPECT_EQ(errorOf([&] { templates->ItemByProgramId("80009C550003040D"); }), lns::lnsErrNotFound);
  // The template is used by one device, so removing it fails with lnsErrInUse.
  EXPECT_EQ(errorOf([&] { templates->Remove(t->get_Name()); }), lns::lnsErrInUse);

  auto apps = t->get_ComponentApps();
  auto app = apps->Add("Plug-in", "Some.Class", 7);
  app->put_CommandId(10000);
  app->put_Option("0");
  app->put_DefaultAction(true);
  // "plug-in" differs from "Plug-in" only in letter case and is refused as a duplicate.
  EXPECT_EQ(errorOf([&] { apps->Add("plug-in", "Other.Class", 28); }), lns::lnsErrDuplicate);
  apps->Add("Plug-in (1)", "Some.Class", 28);
  auto again = t->get_ComponentApps();  // a fresh view of the database
  ASSERT_EQ(again->get_Count(), 2);
  EXPECT_EQ(again->Item(Variant(1))->get_CommandId(), 10000);
  EXPECT_TRUE(again->Item(Variant("PLUG-IN"))->get_DefaultAction());
  // Removing item 1 drops the first app added (class 7), leaving "Plug-in (1)" with class 28.
  again->Remove(Variant(1));
  EXPECT_EQ(t->get_ComponentApps()->get_Count(), 1);
  EXPECT_EQ(t->get_ComponentApps()->Item(Variant(1))->get_ObjectClassId(), 28);

  // A new template takes its program ID from an interface file.
  std::string xif = lns::dataFolder() + "/unit.xif";
  // The fourth line holds colon-separated hex bytes. After Import, the template is found by the
  // first eight of them written without colons.
  std::ofstream(xif) << "File: unit.xif\r\nRun on Thu\r\n\r\n80:00:9C:55:00:03:04:0D:00\r\n";
  auto fresh = templates->Add("Zone", 1);
  fresh->Import(xif);
  EXPECT_EQ(templates->ItemByProgramId("80009C550003040D")->get_Name(), "Zone");
  EXPECT_EQ(errorOf([&] { fresh->Import(lns::dataFolder() + "/missing.xif"); }), lns::lnsErrNotFound);
  templates->Remove("Zone");
  // Removing "Zone" brings the library back to its one fixture template.
  EXPECT_EQ(system->get_TemplateLibrary()->get_DeviceTemplates()->get_Count(), 1);
}

TEST_F(ObjectModel, AnotherProcessSeesTheSameNetwork) {
  // The netdb program goes first in argv, which ends in a null pointer. A child that cannot exec
  // exits with 127. The result is the child's exit status, or -1 when it did not exit normally.
  auto netdb = [](std::vector<std::string> args) {
    args.insert(args.begin(), NETDB_PROGRAM);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(device->get_State(), 4);
  // The child's "reach ... no" makes this process's next state read fail with lnsErrNoResponse.
  ASSERT_EQ(netdb({"reach", "Test", "Dev", "no"}), 0);
  EXPECT_EQ(errorOf([&] { device->get_State(); }), lns::lnsErrNoResponse);
  ASSERT_EQ(netdb({"reach", "Test", "Dev", "yes"}), 0);
  ASSERT_EQ(netdb({"state", "Test", "Dev", "6"}), 0);
  EXPECT_EQ(device->get_State(), 6);
  EXPECT_EQ(netdb({"state", "Test", "Ghost", "6"}), 1);
  // Malformed, out-of-range and empty states each exit with 1 and leave the state at 6.
  for (const char* bad : {"4x", "70000", ""}) EXPECT_EQ(netdb({"state", "Test", "Dev", bad}), 1) << bad;
  EXPECT_EQ(device->get_State(), 6);
  EXPECT_EQ(netdb({"list", "Nowhere"}), 1);
}

// The process keeps one connection per network. A network deleted while its objects are in use
// leaves them reading what they opened; one made again under the name (and the file name) is a
// new database with a connection of its own.
TEST_F(ObjectModel, ANetworkDeletedWhileInUseLeavesItsObjectsWorking) {
  // Inside this process the fixture's open objects block the delete with lnsErrInUse.
  EXPECT_EQ(errorOf([] { lns::deleteNetwork("Test"); }), lns::lnsErrInUse);
  EXPECT_EQ(device->get_Name(), "Dev");
  // Another process is not held back by this one's objects.
  auto deleted = testing_tools::run({NETDB_PROGRAM, "delete", "Test"});
  ASSERT_EQ(deleted.code, 0) << deleted.err;
  // Once the child has deleted the network, looking it up fails, yet variables opened before still
  // read their description.
  EXPECT_EQ(errorOf([] { lns::sim::trafficLog("Test"); }), lns::lnsErrNotFound);
  EXPECT_EQ(nvs->Item(Variant("nviSpaceTemp"))->get_Description(), "@1|1;nviSpaceTemp");

  // A network made again under the same name starts with the traffic log off and holds only the
  // device added here.
  lns::ensureNetwork("Test");
  lns::addDevice("Test", lns::parseDevice("device Other pid=80009C560A030403 subsystem=Sub"));
  EXPECT_FALSE(lns::sim::trafficLog("Test"));
  auto again = com::make<lns::ObjectServer>();
  again->Open();
  auto net = again->get_Networks()->Item(Variant("Test"));
  net->Open();
  auto sys = net->get_Systems()->Item(Variant(1));
  sys->Open();
  auto devices = sys->get_Subsystems()->Item(Variant("Sub"))->get_AppDevices();
  EXPECT_EQ(devices->Item(Variant("Other"))->get_Name(), "Other");
  // The new database has no "Dev", while the fixture's objects on the next lines still read the
  // old one.
  EXPECT_EQ(errorOf([&] { devices->Item(Variant("Dev")); }), lns::lnsErrNotFound);
  EXPECT_EQ(device->get_Name(), "Dev");
  EXPECT_EQ(nvs->Item(Variant("nviSpaceTemp"))->get_Description(), "@1|1;nviSpaceTemp");
}

TEST(Builder, ReportsTheLineItCannotRead) {
  auto desc = [](const char* text) {
    // guard returns the error thrown, or nothing. desc returns an empty text when parsing
    // succeeds.
    auto e = com::guard([&] { lns::parseDevice(text); });
    return e ? e->description() : std::string();
  };
  EXPECT_EQ(desc("device A pid=80009C560A030403\nnv x len=2 value=0102\nnv y len=2 value=01"),
            "Device description, line 3: the value has 1 bytes, the item takes 2");
  EXPECT_EQ(desc("device A\nwidget w"), "Device description, line 2: unknown item widget (device, lm, nv or cp)");
  EXPECT_EQ(desc("device A colour=red"), "Device description, line 1: unknown setting colour");
  EXPECT_EQ(desc("nv x len=2"), "A device description starts with a device line");
  lns::ensureNetwork("B");
  auto device = lns::parseDevice("device A pid=80009C560A030403");
  lns::addDevice("B", device);
  // Adding the same device to "B" again gives lnsErrDuplicate. Renamed but with a shortened
  // program ID, it gives lnsErrInvalidArg.
  EXPECT_EQ(com::guard([&] { lns::addDevice("B", device); })->number(), lns::lnsErrDuplicate);
  device.name = "C";
  device.programId = "80009C";
  EXPECT_EQ(com::guard([&] { lns::addDevice("B", device); })->number(), lns::lnsErrInvalidArg);
}

}  // namespace
