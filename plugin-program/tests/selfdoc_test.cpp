// The self-documentation writer: the air-handler's fix-ups on the demo device, and the generic
// fix-ups on a small zone-controller fixture.
#include <gtest/gtest.h>

#include "KR220r2_Defs.h"
#include "com/error.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/MMain.h"
#include "plugin_program/SelfDoc.h"
#include "zone_fixture.h"

namespace pp = plugin_program;
using lns::CpSpec;
using lns::DeviceDescription;
using lns::NvSpec;

using zone_fixture::zoneProfile;

namespace {

// Every test adds its device to this one network; addAndOpen creates the network when it is not
// there yet.
constexpr const char* kNet = "SelfDoc";

// An opened device with its interface; the helpers read descriptions through the interface's
// collections.
struct Device {
  com::Ptr<lns::AppDevice> device;
  com::Ptr<lns::DeviceInterface> di;
  std::string name;

  // Positions run from 1, as the loops from 1 to the count show.
  com::Ptr<lns::NetworkVariable> nv(int position) const { return di->get_NetworkVariables()->Item(com::Variant(position)); }
  std::string description(int position) const { return nv(position)->get_Description(); }
  // The description of the property `name` of LonMark object `index` (from 0).
  std::string lmProperty(int index, const std::string& cp) const {
    for (const auto& lm : di->get_LonMarkObjects()->all())
      if (lm->get_Index() == index) return lm->get_ConfigProperties()->Item(com::Variant(cp))->get_Description();
    return "<no object>";
  }
};

// Adds the description to the network and opens the device again through the demo layer, so tests
// act on the device as the network stores it rather than on the description.
Device addAndOpen(const DeviceDescription& d) {
  lns::ensureNetwork(kNet);
  lns::addDevice(kNet, d);
  auto opened = lns::demo::open(d.name, kNet);
  return {opened.device, opened.device->get_Interface(), d.name};
}

// Installs a profile and rebuilds the maps and collection derived from it. The destructor restores
// only the previous profile pointer; the maps stay as built until the next scope rebuilds them.
class ProfileScope {
public:
  // The profile is set before the three builds, which take no profile argument and so work from
  // the one just installed.
  explicit ProfileScope(const pp::DeviceProfile& profile) : previous_(pp::SetProfile(&profile)) {
    pp::BuildCPAsNVMap();
    pp::BuildSelfDocMap();
    pp::CreateCPsRefNVsCol();
  }
  ~ProfileScope() { pp::SetProfile(previous_); }

private:
  const pp::DeviceProfile* previous_;
};

// ---- The air-handler build --------------------------------------------------------------------

// The demo air-handler with a SCPTlocation in LonMark object 0 and a device-level property that
// shares a marked name: neither has a marker to receive.
DeviceDescription airHandler(const std::string& name) {
  // Starts from the demo air-handler and appends one property owned by object 0 and one at device
  // level.
  DeviceDescription d = lns::demo::airHandler();
  d.name = name;
  CpSpec inObject0;
  inObject0.name = "SCPTlocation";
  inObject0.owner = "lm:0";
  inObject0.description = "object 0";
  d.configProperties.push_back(inObject0);
  CpSpec deviceLevel;
  deviceLevel.name = "SCPTdischargeAirCoolingSetpoint";
  deviceLevel.description = "device level";
  d.configProperties.push_back(deviceLevel);
  return d;
}

// The launch's three fix-ups in order: the node text from the profile, each variable's
// description, then the property descriptions.
void runAirHandlerFixUps(Device& d) {
  com::Ptr<com::Object> device = d.device;
  pp::WriteNodeSelfDocumentation(device, pp::Profile().nodeSelfDocumentation);
  pp::DeviceFixSelfDocumentation(d.di);
  pp::DeviceFixCPDescriptions(d.di);
}

// With the air-handler profile, every one of the 209 positions gets its variable's own
// self-documentation as its description. SCPTlocation in objects 1 and 2 gets a numbered marker
// while object 0's keeps its text. Object-held discharge setpoints are marked but the device-level
// one is not, and the referenced-property collection stays empty.
TEST(AirHandlerSelfDoc, DocumentsEveryVariableOfTheLayoutAndMarksHeldProperties) {
  ProfileScope scope(KR220r2_Defs::Profile());
  Device d = addAndOpen(airHandler("AHU-9"));
  // The position tables cover exactly 209 variables, so the layout must match before anything else
  // is checked.
  ASSERT_EQ(d.di->get_NetworkVariables()->get_Count(), 209);
  runAirHandlerFixUps(d);

  EXPECT_EQ(d.device->get_SelfDocumentation(), "&3.3@0,8508,8610;Sentor KR220 s/w part# 7315-2864-09 Rev# 2");
  EXPECT_EQ(d.description(3), R"(~1,1,4\x88,3;nciApplication)");
  EXPECT_EQ(d.description(2), R"(~1,2,4\x88,2;nciApplication)");
  EXPECT_EQ(d.description(5), R"(&1,2,0\x80,34;nciBypassTime)");
  EXPECT_EQ(d.description(6), R"(&1,1,0\x80,34;nciBypassTime)");
  // The demo device carries the strings the tables describe: each variable gets its own.
  for (int p = 1; p <= 209; ++p) EXPECT_EQ(d.description(p), d.nv(p)->get_SelfDocumentation()) << "position " << p;

  EXPECT_EQ(d.lmProperty(1, "SCPTlocation"), "CPAsNV;nciLocation:57");
  EXPECT_EQ(d.lmProperty(2, "SCPTlocation"), "CPAsNV;nciLocation:56");
  EXPECT_EQ(d.lmProperty(0, "SCPTlocation"), "object 0");
  int marked = 0;
  for (const auto& lm : d.di->get_LonMarkObjects()->all())
    for (const auto& cp : lm->get_ConfigProperties()->all())
      if (cp->get_Name() == "SCPTdischargeAirCoolingSetpoint") {
        EXPECT_EQ(cp->get_Description(), "CPAsNV;nciDAClSP");
        ++marked;
      }
  EXPECT_GT(marked, 0);
  EXPECT_EQ(d.di->get_ConfigProperties()->Item(com::Variant("SCPTdischargeAirCoolingSetpoint"))->get_Description(),
            "device level");
  EXPECT_EQ(pp::cCPsRefNVsCol->Count(), 0);
}

// Position 6 holds a variable other than the one the table expects, so the fix-up throws
// com::Error there. Position 5 is already written, positions 6 and 7 keep their empty
// descriptions, and the node text written beforehand remains.
TEST(AirHandlerSelfDoc, AVariableThatIsNotTheTablesAtItsPositionFailsThere) {
  ProfileScope scope(KR220r2_Defs::Profile());
  DeviceDescription desc = airHandler("AHU-8");
  // The vector is indexed from 0 while positions start at 1, so index 5 is position 6.
  desc.networkVariables[5].name = "nciOther";  // position 6: nciBypassTime in the table
  Device d = addAndOpen(desc);
  com::Ptr<com::Object> device = d.device;
  pp::WriteNodeSelfDocumentation(device, pp::Profile().nodeSelfDocumentation);
  EXPECT_THROW(pp::DeviceFixSelfDocumentation(d.di), com::Error);
  EXPECT_EQ(d.description(5), R"(&1,2,0\x80,34;nciBypassTime)");
  EXPECT_EQ(d.description(6), "");
  EXPECT_EQ(d.description(7), "");
  EXPECT_FALSE(d.device->get_SelfDocumentation().empty());
}

// With only 4 variables, the walk stops at the device's count rather than the table's 209, and the
// absent positions raise no error.
TEST(AirHandlerSelfDoc, ShorterDeviceIsVisitedUpToItsCount) {
  ProfileScope scope(KR220r2_Defs::Profile());
  DeviceDescription desc = airHandler("AHU-7");
  desc.networkVariables.resize(4);
  desc.configProperties.clear();
  Device d = addAndOpen(desc);
  pp::DeviceFixSelfDocumentation(d.di);
  EXPECT_EQ(d.description(4), R"(~0,,6\xA4,29;nciBootVer)");
}

// Positions 210 and 211 lie past the position table. They are copies of position 4 and receive the
// same text as position 4, so beyond the table a variable is found by name in the map instead of
// throwing.
TEST(AirHandlerSelfDoc, LongerDeviceIsVisitedUpToItsCount) {
  ProfileScope scope(KR220r2_Defs::Profile());
  DeviceDescription desc = airHandler("AHU-6");
  desc.configProperties.clear();
  // Two variables beyond the tables' 209, named as one the map knows.
  for (int i = 0; i < 2; ++i) desc.networkVariables.push_back(desc.networkVariables[3]);
  Device d = addAndOpen(desc);
  ASSERT_EQ(d.di->get_NetworkVariables()->get_Count(), 211);
  EXPECT_NO_THROW(pp::DeviceFixSelfDocumentation(d.di));
  EXPECT_EQ(d.description(209), d.nv(209)->get_SelfDocumentation());
  EXPECT_EQ(d.description(210), R"(~0,,6\xA4,29;nciBootVer)");
  EXPECT_EQ(d.description(211), R"(~0,,6\xA4,29;nciBootVer)");
}

// Two faults, each limited to one hit: the name read of the first SCPTlocation visited, and the
// property list of object 2. Only that property and that object are skipped; SCPThvacType in
// object 1 is still marked, and all of object 2's properties keep their demo text.
TEST(AirHandlerSelfDoc, FailingReadsSkipOnlyTheirPropertyOrObject) {
  ProfileScope scope(KR220r2_Defs::Profile());
  DeviceDescription desc = lns::demo::airHandler();
  desc.name = "AHU-6";
  Device d = addAndOpen(desc);
  std::string object2Name;
  for (const auto& lm : d.di->get_LonMarkObjects()->all())
    if (lm->get_Index() == 2) object2Name = lm->get_Name();
  // The first SCPTlocation visited (object 1) cannot be named; object 2 cannot list its properties.
  lns::sim::injectFault(kNet, d.name, "cp:SCPTlocation.Name", "no name", 1);
  lns::sim::injectFault(kNet, d.name, "lm:" + object2Name + ".ConfigProperties", "no properties", 1);
  pp::DeviceFixCPDescriptions(d.di);
  // Cleared before the checks so the reads inside lmProperty are not hit by the faults themselves.
  lns::sim::clearFaults(kNet);
  EXPECT_EQ(d.lmProperty(1, "SCPTlocation"), "");
  EXPECT_EQ(d.lmProperty(1, "SCPThvacType"), "CPAsNV;nciHvacType:53");
  EXPECT_EQ(d.lmProperty(2, "SCPTlocation"), "");
  EXPECT_EQ(d.lmProperty(2, "SCPThvacType"), "");
}

// ---- The generic fix-ups (zone-controller fixture) --------------------------------------------

NvSpec nv(const std::string& name, const std::string& selfDoc = {}) {
  // Every variable starts with "old", so any position the fix-up never writes stays recognisable.
  NvSpec n;
  n.name = name;
  n.selfDoc = selfDoc;
  n.description = "old";
  return n;
}

// Also starts at "old". fp is the property's functional-profile name, which can differ from its
// name.
CpSpec cp(const std::string& name, const std::string& owner, const std::string& fp = {}) {
  CpSpec c;
  c.name = name;
  c.owner = owner;
  c.fpName = fp;
  c.description = "old";
  return c;
}

// Two objects (Node at index 0, Zone at index 1) and one variable per lookup case. Properties are
// held by variables, including SCPTmaxRcvTime on two of them; two sit at device level, and two are
// in object 1, one with a functional-profile name that differs from its name.
DeviceDescription zoneFixture(const std::string& name) {
  DeviceDescription d;
  d.name = name;
  d.programId = "80009C550003040D";
  d.subsystem = lns::demo::kSubsystem;
  d.lonMarkObjects = {{0, "Node", "", 0}, {1, "Zone", "", 8500}};
  d.networkVariables = {
      nv("nviSpaceTemp", "@1|1;nviSpaceTemp"),   // 1: by name
      nv("nviRenamed", "@1|1;nviSpaceTemp"),     // 2: by its own text
      nv("nviPlain", "nviRequest"),              // 3: own text without ";"
      nv("nviThree", "a;nvoStatus;c"),           // 4: the part between the first two ";"
      nv("nviSetpoint", "@1|2;nviSetpoint"),     // 5: carries properties
      nv("nvoSpaceTemp", "@1|26;nvoSpaceTemp"),  // 6: carries a property of the same name
      nv("nviUnknown", "@9|9;nviUnknown"),       // 7: found neither way
      nv("nvoSetpoint", "@1|31;nvoSetpoint"),    // 8: after the failure
  };
  d.configProperties = {
      cp("SCPTmaxRcvTime", "nv:nviSetpoint"),
      cp("SCPTminDeltaTemp", "nv:nviSetpoint"),
      cp("SCPTmaxRcvTime", "nv:nvoSpaceTemp"),
      cp("SCPTmaxSendTime", "nv:nvoSetpoint"),
      cp("SCPTunknown", ""),
      cp("SCPTlocation", ""),
      cp("SCPTsetPnts", "lm:1", "SCPTsetPnts"),
      cp("SCPTbypassTime", "lm:1", "SCPTbypass"),
  };
  return d;
}

// SelfDocKey returns the whole text when there is no ";". Otherwise it returns the part after the
// first ";" up to the next one or the end, so "a;" gives "" and "" gives "".
TEST(GenericSelfDoc, KeyOfASelfDocumentationText) {
  struct Case {
    const char *text, *key;
  } cases[] = {{"@1|1;nviSpaceTemp", "nviSpaceTemp"}, {"nviRequest", "nviRequest"}, {"a;b;c", "b"},
               {"a;", ""},                            {";b", "b"},                   {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(pp::SelfDocKey(c.text), c.key) << c.text;
}

// Each variable is looked up in SelfDocMap by its own name, and failing that by the key of its own
// text. Position 7 matches neither, so the call throws 20051 with an empty source, and positions 7
// and 8 keep "old". Properties of the written variables collect in cCPsRefNVsCol keyed by name, so
// position 8's SCPTmaxSendTime is never reached.
TEST(GenericSelfDoc, ByNameThenByOwnTextAndAnUnknownVariableStopsWith20051) {
  auto profile = zoneProfile();
  ProfileScope scope(profile);
  Device d = addAndOpen(zoneFixture("Zone-9"));
  try {
    pp::DeviceFixSelfDocumentation(d.di);
    FAIL() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 20051);
    EXPECT_EQ(e.source(), "");
  }
  const char* expected[] = {"@1|1;nviSpaceTemp", "@1|1;nviSpaceTemp", "@0|1;nviRequest", "@0|2;nvoStatus",
                            "@1|2;nviSetpoint",  "@1|26;nvoSpaceTemp", "old",            "old"};
  for (int p = 1; p <= 8; ++p) EXPECT_EQ(d.description(p), expected[p - 1]) << "position " << p;
  // Positions 5 and 6 carry properties named alike: the lower position's stays.
  ASSERT_EQ(pp::cCPsRefNVsCol->Count(), 2);
  // Looked up by property name; the container's parent is the variable holding it, here position 5
  // rather than 6.
  auto kept = com::cast<lns::ConfigProperty>(pp::cCPsRefNVsCol->Item(com::Variant("SCPTmaxRcvTime")).toObject());
  EXPECT_EQ(com::getProperty(kept->get_Container()->get_Parent(), "Name").toString(), "nviSetpoint");
  EXPECT_FALSE(pp::cCPsRefNVsCol->Contains(com::Variant("SCPTmaxSendTime")));
}

// A write that is always refused stops the run at position 5: position 4 is written, 5 and 6 stay
// "old", and none of position 5's properties enters the collection.
TEST(GenericSelfDoc, ARefusedWriteFallsBackAndThenFailsWithoutAppending) {
  auto profile = zoneProfile();
  ProfileScope scope(profile);
  Device d = addAndOpen(zoneFixture("Zone-8"));
  lns::sim::injectFault(kNet, d.name, "nv:nviSetpoint.Description", "refused");
  EXPECT_THROW(pp::DeviceFixSelfDocumentation(d.di), com::Error);
  lns::sim::clearFaults(kNet);
  EXPECT_EQ(d.description(4), "@0|2;nvoStatus");
  EXPECT_EQ(d.description(5), "old");
  EXPECT_EQ(d.description(6), "old");
  EXPECT_EQ(pp::cCPsRefNVsCol->Count(), 0);

  // Refused once: the fall-back writes it.
  pp::CreateCPsRefNVsCol();
  lns::sim::injectFault(kNet, d.name, "nv:nviSetpoint.Description", "refused", 1);
  // This run now gets past position 5 and throws only at position 7.
  EXPECT_THROW(pp::DeviceFixSelfDocumentation(d.di), com::Error);  // position 7 still unknown
  EXPECT_EQ(d.description(5), "@1|2;nviSetpoint");
}

// With an empty map nothing changes. With the test map, the device-level SCPTlocation and object
// 1's SCPTsetPnts take the mapped text, and SCPTunknown has no entry. SCPTbypassTime stays "old"
// despite its entry, because it is looked up by its functional-profile name.
TEST(GenericCPDescriptions, MarksByNameAndFunctionalProfileNameOnly) {
  struct Case {
    const char* label;
    std::vector<pp::TableEntry> map;
    const char *deviceLocation, *deviceUnknown, *setPnts, *bypass;
  } cases[] = {
      {"empty map", {}, "old", "old", "old", "old"},
      {"test map",
       {{"SCPTlocation", "CPAsNV;nciLocation"}, {"SCPTsetPnts", "CPAsNV;nciSetpoints"}, {"SCPTbypassTime", "x"}},
       "CPAsNV;nciLocation", "old", "CPAsNV;nciSetpoints", "old"},
  };
  int n = 0;
  for (const auto& c : cases) {
    auto profile = zoneProfile(c.map);
    ProfileScope scope(profile);
    // Each case uses its own device name (Zone-20, Zone-21) on the shared network.
    Device d = addAndOpen(zoneFixture("Zone-" + std::to_string(20 + n++)));
    pp::DeviceFixCPDescriptions(d.di);
    auto device = d.di->get_ConfigProperties();
    EXPECT_EQ(device->Item(com::Variant("SCPTlocation"))->get_Description(), c.deviceLocation) << c.label;
    EXPECT_EQ(device->Item(com::Variant("SCPTunknown"))->get_Description(), c.deviceUnknown) << c.label;
    EXPECT_EQ(d.lmProperty(1, "SCPTsetPnts"), c.setPnts) << c.label;
    // Looked up by its functional-profile name, which the map lacks.
    EXPECT_EQ(d.lmProperty(1, "SCPTbypassTime"), c.bypass) << c.label;
  }
}

}  // namespace
