// What installing a plug-in into a network relies on: the Object Server's events, the network
// service device, and failures armed on the members an installation touches.
#include <fstream>
#include <functional>

#include <gmock/gmock.h>

#include "fixture.h"
#include "testing_tools/run_program.h"

using com::Variant;
using ::testing::HasSubstr;

namespace {

using Installation = LnsFixture;

TEST_F(Installation, EventsReachTypedListenersAndListenersByName) {
  std::vector<std::string> typed;
  // Each event must reach its typed signal and the by-name signal, which gets the event's full
  // name and its arguments.
  server->OnSessionChange.connect([&] { typed.push_back("session"); });
  server->OnSystemNotify.connect(
      [&](std::int32_t n, const Variant& v) { typed.push_back("notify " + std::to_string(n) + " " + CStr(v)); });
  com::Ptr<com::Object> seenPoint;
  server->OnMonitorPointUpdate.connect([&](std::int32_t tag, const Variant& v, const com::Ptr<com::Object>& p) {
    typed.push_back("update " + std::to_string(tag) + " " + CStr(v));
    seenPoint = p;
  });
  std::vector<std::string> byName;
  std::vector<com::Args> byNameArgs;
  server->EventsByName().connect([&](const std::string& name, com::Args& args) {
    byName.push_back(name);
    byNameArgs.push_back(args);
  });

  auto point = nvs->Item(Variant(1))->GetDataPoint(0);
  // The typed call passes 0, an empty Variant and null, yet the session event reaches by-name
  // listeners with no arguments.
  server->RaiseTestEvent("OnSessionChange", 0, Variant(), nullptr);
  // Late bound, as a director or a test script raises them; "On" may be left out.
  com::callMethod(server, "raisetestevent", {Variant("SystemNotify"), Variant(std::int32_t(-7)), Variant("x")});
  com::callMethod(server, "RaiseTestEvent",
                  {Variant("onMonitorPointUpdate"), Variant(std::int32_t(1)), Variant(21.5), Variant(point)});

  EXPECT_EQ(typed, (std::vector<std::string>{"session", "notify -7 x", "update 1 21.5"}));
  // sameObject checks identity, so the point arrives as the same object after passing through a
  // Variant.
  EXPECT_TRUE(com::sameObject(seenPoint, point));
  EXPECT_EQ(byName, (std::vector<std::string>{"OnSessionChange", "OnSystemNotify", "OnMonitorPointUpdate"}));
  EXPECT_TRUE(byNameArgs[0].empty());
  EXPECT_EQ(byNameArgs[1], (com::Args{Variant(std::int32_t(-7)), Variant("x")}));
  ASSERT_EQ(byNameArgs[2].size(), 3u);
  EXPECT_EQ(byNameArgs[2][0], Variant(std::int32_t(1)));
  EXPECT_EQ(byNameArgs[2][1], Variant(21.5));
  EXPECT_TRUE(com::sameObject(byNameArgs[2][2].toObject(), point));

  // An unknown event is refused with lnsErrInvalidArg and reaches no typed listener.
  EXPECT_EQ(errorOf([&] { server->RaiseTestEvent("OnNothing", 0, Variant(), nullptr); }), lns::lnsErrInvalidArg);
  EXPECT_EQ(typed.size(), 3u);
}

// ---- the network service device ----------------------------------------------------------

TEST_F(Installation, WithoutNetworkInterfaceTheSystemOpensInEngineeredMode) {
  auto nsd = system->get_NetworkServiceDevice();
  ASSERT_TRUE(nsd->get_NetworkInterface());
  EXPECT_EQ(nsd->get_NetworkInterface()->get_Name(), "LON1");
  EXPECT_FALSE(system->get_EngineeredMode());

  // Set to Nothing late bound, as the deregistration does before it opens the system.
  auto late = com::getProperty(system, "NetworkServiceDevice").toObject();
  // A null object set late bound clears the interface, and the late-bound read returns Nothing.
  com::putRefProperty(late, "NetworkInterface", Variant(com::Ptr<com::Object>()));
  EXPECT_FALSE(nsd->get_NetworkInterface());
  EXPECT_TRUE(com::getProperty(late, "NetworkInterface").isNothing());
  // The mode is read only at Open; after Close it reads false again.
  EXPECT_FALSE(system->get_EngineeredMode()) << "only the next Open changes the mode";
  system->Close();
  system->Open();
  EXPECT_TRUE(system->get_EngineeredMode());
  system->Close();
  EXPECT_FALSE(system->get_EngineeredMode());

  // Given back, the next Open goes through it.
  auto lon1 = server->get_NetworkInterfaces()->Item(Variant("lon1"));
  com::putRefProperty(late, "NetworkInterface", Variant(com::Ptr<com::Object>(lon1)));
  system->Open();
  EXPECT_FALSE(system->get_EngineeredMode());
  EXPECT_EQ(nsd->get_NetworkInterface()->get_Name(), "LON1");

  // A device is refused as an interface, and so is an interface not present on the computer; the
  // existing one is kept.
  EXPECT_EQ(errorOf([&] { com::putRefProperty(late, "NetworkInterface", Variant(com::Ptr<com::Object>(device))); }),
            lns::lnsErrInvalidArg);
  EXPECT_EQ(errorOf([&] { nsd->putref_NetworkInterface(com::make<lns::NetworkInterface>("LON9")); }),
            lns::lnsErrInvalidArg) << "an interface the computer lacks";
  EXPECT_EQ(nsd->get_NetworkInterface()->get_Name(), "LON1");
}

TEST_F(Installation, TheNetworkServiceDeviceIsTheSameInEveryProcess) {
  // netdb runs as a separate process, so its reads and writes test that the setting is shared
  // through the database.
  auto netdb = [](std::vector<std::string> args) {
    args.insert(args.begin(), NETDB_PROGRAM);
    return testing_tools::run(args);
  };
  auto nsd = system->get_NetworkServiceDevice();
  auto shown = netdb({"nsd", "Test"});
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out, "LON1\n");

  // NONE clears the interface and netdb prints "none"; this process sees the change, and the next
  // Open is in engineered mode.
  EXPECT_EQ(netdb({"nsd", "test", "NONE"}).out, "none\n");
  EXPECT_FALSE(nsd->get_NetworkInterface());
  system->Close();
  system->Open();
  EXPECT_TRUE(system->get_EngineeredMode());

  nsd->putref_NetworkInterface(server->get_NetworkInterfaces()->Item(Variant(1)));
  EXPECT_EQ(netdb({"nsd", "Test"}).out, "LON1\n");

  // An unknown interface exits with 1, names itself in the error, and leaves LON1 in place.
  auto unknown = netdb({"nsd", "Test", "LON9"});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_THAT(unknown.err, HasSubstr("LON9"));
  EXPECT_EQ(nsd->get_NetworkInterface()->get_Name(), "LON1");
  // An unknown network makes netdb exit with 1.
  EXPECT_EQ(netdb({"nsd", "Nowhere"}).code, 1);
}

// ---- failures ----------------------------------------------------------------------------

TEST_F(Installation, EachArmedFailureFailsItsMemberAsOftenAsAsked) {
  auto templates = system->get_TemplateLibrary()->get_DeviceTemplates();
  auto zone = templates->Add("Zone", 1);
  std::string xif = lns::dataFolder() + "/zone.xif";
  // A minimal interface file holding the Zone program ID, written where Import reads it.
  std::ofstream(xif) << "File: zone.xif\r\n\r\n\r\n80:00:9C:55:00:03:04:0D:00\r\n";
  auto nv = nvs->Item(Variant("nviSpaceTemp"));
  auto cp = nv->get_ConfigProperties()->Item(Variant(1));
  auto unit = device->get_Interface()->get_LonMarkObjects()->Item(Variant("Unit"));
  // Each helper returns a lambda that arms a fault once, with a description starting "armed".
  auto onDevice = [](const char* member) {
    return [member] { lns::sim::injectFault("Test", "Dev", member, "armed " + std::string(member), 1); };
  };
  auto onNetwork = [](const char* member) {
    return [member] { lns::sim::injectNetworkFault("Test", member, "armed " + std::string(member), 1); };
  };
  struct Case {
    std::string what;
    std::function<void()> arm, call;
  };
  // Fault keys are "Open" on the server, and on the network "Open", "System.Open",
  // "Template:<pid>.<member>" and "template:<name>.import". Device keys are "nv:", "cp:" or "lm:"
  // followed by the name and a member.
  const std::vector<Case> cases{
      {"server Open", [] { lns::sim::injectServerFault("Open", "armed Open", 1); },
       [] { com::make<lns::ObjectServer>()->Open(); }},
      {"network Open", onNetwork("Open"), [] { com::make<lns::Network>("TEST")->Open(); }},
      {"system Open", onNetwork("System.Open"),
       [&] {
         system->Close();
         system->Open();
       }},
      {"template AppDevices", onNetwork("Template:80009C560A030403.AppDevices"),
       [&] { templates->ItemByProgramId("80009C560A030403")->get_AppDevices(); }},
      {"template Import", onNetwork("template:zone.import"), [&] { zone->Import(xif); }},
      {"nv Description", onDevice("nv:nviSpaceTemp.Description"), [&] { nv->put_Description("@1|1;x"); }},
      {"cp Description", onDevice("cp:SCPTmaxSendTime.Description"),
       [&] { com::putProperty(cp, "description", Variant("CPAsNV;x")); }},
      {"nv name", onDevice("nv:nviSpaceTemp.Name"), [&] { com::getProperty(nv, "name"); }},
      {"cp name", onDevice("cp:SCPTmaxSendTime.Name"), [&] { com::getProperty(cp, "name"); }},
      {"nv ConfigProperties", onDevice("nv:nviSpaceTemp.ConfigProperties"),
       [&] { com::getProperty(nv, "ConfigProperties"); }},
      {"lm ConfigProperties", onDevice("lm:Unit.ConfigProperties"),
       [&] { com::getProperty(unit, "ConfigProperties"); }},
  };
  // An armed count of 1 must fail exactly one call with lnsErrInjected; the same call made again
  // must succeed.
  for (const auto& c : cases) {
    c.arm();
    auto e = com::guard(c.call);
    ASSERT_TRUE(e) << c.what << " did not fail";
    EXPECT_EQ(e->number(), lns::lnsErrInjected) << c.what;
    EXPECT_THAT(e->description(), HasSubstr("armed")) << c.what;
    EXPECT_FALSE(com::guard(c.call)) << c.what << " failed a second time";
  }
  // A failed write wrote nothing; the armed member failed no other.
  lns::sim::injectFault("Test", "Dev", "nv:nviSpaceTemp.Description", "refused");
  EXPECT_EQ(errorOf([&] { nv->put_Description("new"); }), lns::lnsErrInjected);
  // The refused write kept the "@1|1;x" written by the nv Description case's second call.
  EXPECT_EQ(nv->get_Description(), "@1|1;x");
  // Another variable's Description and this variable's Name are not affected by the armed member.
  nvs->Item(Variant("nvoStatus"))->put_Description("fine");
  EXPECT_EQ(nv->get_Name(), "nviSpaceTemp");
  lns::sim::clearFaults("Test");
  nv->put_Description("new");
}

TEST_F(Installation, AnEngineeredOnlyFailureLetsTheSystemOpenThroughItsInterface) {
  // This fault hits only an engineered open; it is armed with count -1 and a number of its own.
  lns::sim::injectNetworkFault("Test", "System.OpenEngineered", "No engineered mode", -1, 0x80040E01);
  auto nsd = system->get_NetworkServiceDevice();
  auto ni = nsd->get_NetworkInterface();
  // Removing the interface makes the next Open engineered, so it hits the fault and the system
  // stays closed.
  nsd->putref_NetworkInterface(nullptr);
  system->Close();
  auto e = com::guard([&] { system->Open(); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), static_cast<std::int32_t>(0x80040E01));
  EXPECT_EQ(e->description(), "No engineered mode");
  EXPECT_FALSE(system->get_IsOpen());
  // With the interface back, Open avoids the engineered path and succeeds.
  nsd->putref_NetworkInterface(ni);
  system->Open();
  EXPECT_TRUE(system->get_IsOpen());
  EXPECT_FALSE(system->get_EngineeredMode());
}

TEST_F(Installation, ServerFailuresReachAnotherProcess) {
  // The server fault armed here fails the Open in a netdb process with exit code 1 and the fault's
  // text, but only once.
  lns::sim::injectServerFault("Open", "The Object Server is busy", 1);
  auto r = testing_tools::run({NETDB_PROGRAM, "list", "Test"});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("The Object Server is busy"));
  EXPECT_EQ(testing_tools::run({NETDB_PROGRAM, "list", "Test"}).code, 0) << "armed once";

  // Armed without a count, then cleared; reopening this process's server shows no fault remains.
  lns::sim::injectServerFault("Open", "again");
  lns::sim::clearServerFaults();
  server->Close();
  server->Open();
}

}  // namespace
