/*
 * Builds network "Test" with one device "Dev" from a text description, turns its traffic log on,
 * and opens the Object Server, network and system 1 down to the device and its network variables.
 * Tests then reach these through the protected pointers. errorOf and descriptionOf turn a raised
 * error into its number or text, returning 0 or an empty string when the call succeeds.
 */
#pragma once
#include <gtest/gtest.h>

#include "com/com.h"
#include "lns/builder.h"
#include "lns/lns.h"
#include "lns/store.h"

// A network "Test" with one small device "Dev", opened down to the device.
class LnsFixture : public ::testing::Test {
protected:
  // lm lines declare LonMark objects, nv lines variables with length, direction, owning object and
  // initial value, and cp lines properties with an owner and an optional holding variable.
  static constexpr const char* kDevice = R"(
device Dev pid=80009C560A030403 subsystem=Sub selfdoc="&3.3@0,8508;Test device" doc=Documented
lm 0 NodeObject
lm 1 Unit type=8508 primary=1 test=7
nv nvoStatus len=4 out lm=0 value=00000001
nv nviSpaceTemp len=2 lm=1 value=0866 desc="@1|1;nviSpaceTemp" sd="@1|1;nviSpaceTemp"
nv nciLong len=40 lm=1 cp=1
nv nciName len=31 lm=1 value="text:Hall 3"
cp SCPTlocation size=31 index=17 owner=lm:1 holder=nciName
cp SCPTmaxSendTime size=2 index=49 owner=nv:nviSpaceTemp value=003C
cp SCPTdevice size=2 index=3 value=0102
)";

  void SetUp() override {
    lns::ensureNetwork("Test");
    lns::addDevice("Test", lns::parseDevice(kDevice));
    // Other networks keep the traffic log off by default.
    lns::sim::setTrafficLog("Test", true);  // the tests read it
    server = com::make<lns::ObjectServer>();
    server->Open();
    // The network was created as "Test" and is looked up here as "test".
    network = server->get_Networks()->Item(com::Variant("test"));
    network->Open();
    system = network->get_Systems()->Item(com::Variant(1));
    system->Open();
    device = system->get_Subsystems()->Item(com::Variant("Sub"))->get_AppDevices()->Item(com::Variant("Dev"));
    nvs = device->get_Interface()->get_NetworkVariables();
  }

  // Returns 0 when the call raised nothing, so 0 means success.
  static std::int32_t errorOf(const std::function<void()>& f) {
    auto e = com::guard(f);
    return e ? e->number() : 0;
  }
  static std::string descriptionOf(const std::function<void()>& f) {
    auto e = com::guard(f);
    return e ? e->description() : std::string();
  }

  lns::Ptr<lns::ObjectServer> server;
  lns::Ptr<lns::Network> network;
  lns::Ptr<lns::System> system;
  lns::Ptr<lns::AppDevice> device;
  lns::Ptr<lns::NetworkVariables> nvs;
};
