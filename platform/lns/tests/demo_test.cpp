/*
 * Builds the demo database with lns::demo::make, then opens the Object Server, the demo network
 * and system 1 down to the demo subsystem's devices. The tests check the three controllers'
 * program IDs and states, the air handler's positional network variables and location property,
 * and how the programmable controller's variables are spread over its LonMark objects.
 */
#include "fixture.h"
#include "lns/demo.h"

using com::Variant;

namespace {

class Demo : public ::testing::Test {
protected:
  // Each test builds the demo database once in SetUp; a second build in the same test is refused
  // as a duplicate.
  void SetUp() override {
    lns::demo::make();
    server = com::make<lns::ObjectServer>();
    server->Open();
    auto net = server->get_Networks()->Item(Variant(lns::demo::kNetwork));
    net->Open();
    system = net->get_Systems()->Item(Variant(1));
    system->Open();
    // Each level is opened before the collection below it is read: server, network, then system.
    devices = system->get_Subsystems()->Item(Variant(lns::demo::kSubsystem))->get_AppDevices();
  }
  lns::Ptr<lns::ObjectServer> server;
  lns::Ptr<lns::System> system;
  lns::Ptr<lns::AppDevices> devices;
};

TEST_F(Demo, HasTheThreeControllers) {
  ASSERT_EQ(devices->get_Count(), 3);
  EXPECT_EQ(devices->Item(Variant(lns::demo::kAirHandler))->get_ProgramId(), "80009C560A030403");
  EXPECT_EQ(devices->Item(Variant(lns::demo::kZone))->get_ProgramId(), "80009C550003040D");
  EXPECT_EQ(devices->Item(Variant(lns::demo::kProgrammable))->get_ProgramId(), "80009C5200030403");
  // Every demo device is expected to report state 4; the device name is streamed so a failure
  // shows which one.
  for (auto& d : devices->all()) EXPECT_EQ(d->get_State(), 4) << d->get_Name();
  // A second make on an existing demo database fails with lnsErrDuplicate instead of rebuilding
  // it.
  EXPECT_EQ(com::guard([] { lns::demo::make(); })->number(), lns::lnsErrDuplicate);
}

TEST_F(Demo, AirHandlerInterfaceKeepsItsPositions) {
  auto ahu = devices->Item(Variant(lns::demo::kAirHandler));
  auto nvs = ahu->get_Interface()->get_NetworkVariables();
  // Positions run from 1 to 209, and one name can take several consecutive positions, such as
  // nciApplication at 2 and 3.
  ASSERT_EQ(nvs->get_Count(), 209);
  struct Pos {
    int position;
    const char* name;
  };
  for (Pos p : {Pos{2, "nciApplication"}, Pos{3, "nciApplication"}, Pos{5, "nciBypassTime"}, Pos{6, "nciBypassTime"},
                Pos{57, "nciLocation"}, Pos{58, "nciLocation"}, Pos{138, "nviSpaceTemp"}, Pos{206, "nvoHalvorVar7"},
                Pos{209, "nvoUnitStatus"}})
    EXPECT_EQ(nvs->Item(Variant(p.position))->get_Name(), p.name) << p.position;
  // The raw string keeps the backslash sequence as literal characters in the expected
  // self-documentation.
  EXPECT_EQ(nvs->Item(Variant(3))->get_SelfDocumentation(), R"(~1,1,4\x88,3;nciApplication)");
  // The location property of object 1 is the network variable with index 57.
  auto loc = ahu->get_Interface()->get_LonMarkObjects()->Item(Variant(2))->get_ConfigProperties()->Item(
      Variant("SCPTlocation"));
  // The stored location equals the air handler's device name as text bytes padded to 31.
  EXPECT_EQ(loc->get_Value().toBytes(), lns::textBytes(lns::demo::kAirHandler, 31));
  EXPECT_EQ(loc->get_TypeIndex(), 17);
}

TEST_F(Demo, ProgrammableControllerHasItsNamedVariables) {
  auto qx = devices->Item(Variant(lns::demo::kProgrammable));
  auto lms = qx->get_Interface()->get_LonMarkObjects();
  ASSERT_EQ(lms->get_Count(), 4);
  // LonMark object 2 is the controller object; object 1, read as node, lacks nvoQXCStatus.
  auto controller = lms->Item(Variant(2))->get_NetworkVariables();
  for (const char* n : {"nciQXC_cfg", "nciCodeInfo", "nciRemoteIOCnfg", "nciAV115_120", "nciUIP34_36", "nviTemp40",
                        "nvoVolts05", "nviCalcDataClear", "nviAOPRequest"})
    EXPECT_TRUE(controller->tryItem(Variant(n))) << n;
  auto node = lms->Item(Variant(1))->get_NetworkVariables();
  // nvoTimeSet on the node object is seven bytes long.
  EXPECT_EQ(node->Item(Variant("nvoTimeSet"))->get_Length(), 7);
  // The controller's status is on the controller object.
  EXPECT_TRUE(controller->tryItem(Variant("nvoQXCStatus")));
  // tryItem returns empty for a missing name where Item would raise an error.
  EXPECT_FALSE(node->tryItem(Variant("nvoQXCStatus")));
  EXPECT_TRUE(lms->Item(Variant(3))->get_NetworkVariables()->tryItem(Variant("nvoUnitStatus")));
  EXPECT_TRUE(lms->Item(Variant(4))->get_NetworkVariables()->tryItem(Variant("nvoOAFlow")));
}

}  // namespace
