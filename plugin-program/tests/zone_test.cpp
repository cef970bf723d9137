// The zone build in the test's process: the same program with the zone controller's profile, its
// identity wherever the program shows or stores one, and a launch on the demo network's Zone-1.
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "VT903r3_Defs.h"
#include "plugin_program/CRegistry.h"
#include "plugin_program/CommandRecords.h"
#include "plugin_program/Registration.h"
#include "plugin_program/fProgress.h"
#include "plugin_program/fRegisterPlugIn.h"
#include "program_fixture.h"
#include "registry/registry.h"
#include "ui/application.h"

namespace program_test {
namespace {

namespace pp = plugin_program;
using ::testing::UnorderedElementsAre;

constexpr const char* kZoneName = "Halvor Sentor VT903r3";
constexpr const char* kZoneProgId = "LNS_VT903r3_PI.LNSPlugInAPI";
// The demo device that the launches below target.
constexpr const char* kZonePath = "Demo/Building/Zone-1";

// The shared program fixture, with profile() overridden so the zone controller's profile is used.
class Zone : public Program {
protected:
  const pp::DeviceProfile& profile() const override { return VT903r3_Defs::Profile(); }
};

// Checks every identity field of the zone profile and the maps it yields: an empty CP-as-NV map
// and 36 self-documentation entries. It then confirms the zone name everywhere the program shows
// or stores one: command records, window captions, registry keys and message boxes.
TEST_F(Zone, IdentityWhereverTheProgramShowsOrStoresIt) {
  const auto& p = pp::Profile();
  const std::pair<std::string, std::string> values[] = {
      {p.programName, "LNS_VT903r3_PI"},
      {p.projectDescription, "Halvor VT903r3 LNS Plug-in"},
      {p.plugInName, kZoneName},
      {p.progId, kZoneProgId},
      {p.programId, "80009C550003040D"},
      {p.templateName, "0005_VT903r3_NFD_1_09"},
      {p.nodeSelfDocumentation, "&3.3@0,8500;Sentor VT903"},
      {p.deviceNameAddress, "CF1D"},
  };
  for (const auto& [actual, expected] : values) EXPECT_EQ(actual, expected);
  EXPECT_TRUE(p.supportsFileType2Config);
  EXPECT_TRUE(p.appendCPRefNVColEnabled);
  EXPECT_TRUE(p.fixUpPositions.empty());
  EXPECT_EQ(pp::CPAsNVMap()->Count(), 0);
  EXPECT_EQ(pp::SelfDocMap()->Count(), 36);
  // Its class is its own: both builds register side by side.
  const auto& air = KR220r2_Defs::Profile();
  for (const std::string& id : {p.classId, p.interfaceId}) {
    // 38 characters is the length of a GUID written with braces.
    EXPECT_EQ(id.size(), 38u) << id;
    EXPECT_NE(id, air.classId);
    EXPECT_NE(id, air.interfaceId);
  }
  EXPECT_NE(p.classId, p.interfaceId);

  // The first director's object fills the command records.
  auto d = director();
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& r = pp::g_CommandRecords[i];
    EXPECT_EQ(r.commandId, 10000) << i;
    EXPECT_EQ(r.objectClassId, i == 0 ? 7 : 28);
    EXPECT_EQ(r.name, kZoneName);
    EXPECT_EQ(r.description, kZoneName);
    EXPECT_EQ(r.programId, "80009C550003040D");
    EXPECT_EQ(r.templateName, "0005_VT903r3_NFD_1_09");
  }

  // Captions: the title window, the main window, the progress and registration windows.
  EXPECT_EQ(ui::AppTitle(), kZoneName);
  EXPECT_EQ(main().get_Caption(), kZoneName);
  pp::Progress().put_DisplayStatus("Registering plug-in . . .");
  EXPECT_EQ(pp::Progress().get_Caption(), kZoneName);
  pp::ReleaseProgress();

  // The plug-in key and the per-user settings key carry the zone name; boxes are titled with it.
  com::ScopedSeam<pp::InProcessRegistration> classes{pp::setInProcessRegistration, [](bool) { return 0; }};
  rec.expectBox("Plug-in registered as LNS_VT903r3_PI.LNSPlugInAPI", ui::vbOK);
  EXPECT_TRUE(pp::RegisterPlugIn(true));
  EXPECT_EQ(reg::ReadString("HKLM\\SOFTWARE\\LonWorks\\LCA\\Plug-Ins\\Halvor Sentor VT903r3", ""), kZoneProgId);
  EXPECT_EQ(reg::ReadString("HKLM\\SOFTWARE\\LonWorks\\LCA\\Plug-Ins\\Halvor Sentor VT903r3", "Name"), kZoneName);
  // Only the zone key is written; no air-handler key appears alongside it.
  EXPECT_FALSE(reg::KeyExists("HKLM\\SOFTWARE\\LonWorks\\LCA\\Plug-Ins\\Halvor Sentor KR220r2"));
  {
    pp::CRegistry settings;
    std::string section = "Window", key = "Left", value = "120";
    settings.put_AppSetting(section, key, value);
  }
  EXPECT_EQ(reg::ReadString("HKCU\\SOFTWARE\\LonWorks\\LCA\\Applets\\Halvor Sentor VT903r3\\Window", "Left"), "120");

  // Command 9999 is unknown: a "not supported" box appears and error 20003 is raised with the zone
  // name as its source. The recorder then holds two calls, the registration box and this one, and
  // both are titled with the zone name.
  rec.expectBox("not supported", ui::vbOK);
  const com::Error e = errorOf([&] { d->SendCommand(9999, 7, kZonePath); });
  EXPECT_EQ(e.number(), 20003);
  EXPECT_EQ(e.source(), kZoneName);
  rec.verify();
  ASSERT_EQ(rec.calls().size(), 2u);
  EXPECT_EQ(rec.calls()[1].text, "Error: Cannot launch Halvor Sentor VT903r3 - Command Halvor Sentor VT903r3 not supported");
  for (const auto& call : rec.calls()) EXPECT_EQ(call.title, kZoneName) << call.text;

  pp::ShowRegisterWindow();
  EXPECT_EQ(pp::RegisterWindow()->get_Caption(), kZoneName);
}

// Every configuration property's description of a device: device-level, LonMark objects' and
// network variables'.
std::map<std::string, std::string> propertyDescriptions(const com::Ptr<lns::DeviceInterface>& di) {
  std::map<std::string, std::string> r;
  for (const auto& cp : di->get_ConfigProperties()->all()) r["device " + cp->get_Name()] = cp->get_Description();
  for (const auto& lm : di->get_LonMarkObjects()->all())
    for (const auto& cp : lm->get_ConfigProperties()->all())
      r["lm " + std::to_string(lm->get_Index()) + " " + cp->get_Name()] = cp->get_Description();
  for (const auto& nv : di->get_NetworkVariables()->all())
    for (const auto& cp : nv->get_ConfigProperties()->all())
      r["nv " + nv->get_Name() + " " + cp->get_Name()] = cp->get_Description();
  return r;
}

// A launch of command 10000 on Zone-1 calls start once with the device, its caption, name address
// and flags. It writes the node text and each variable's description from SelfDocMap by name, and
// leaves every property description unchanged. It also hands over the network-variable properties
// as a collection.
TEST_F(Zone, ALaunchOnZone1DocumentsByNameAndHandsOverTheReferencedProperties) {
  auto zone = lns::demo::open(lns::demo::kZone);
  auto di = zone.device->get_Interface();
  // Old texts, so that what the launch writes shows.
  zone.device->put_SelfDocumentation("old");
  for (const auto& nv : di->get_NetworkVariables()->all()) nv->put_Description("old");
  const auto before = propertyDescriptions(di);
  ASSERT_FALSE(before.empty());

  auto d = director();
  d->SendCommand(10000, 7, kZonePath);

  ASSERT_EQ(orbiq_double::starts().size(), 1u);
  const auto& call = orbiq_double::starts()[0];
  EXPECT_EQ(com::cast<lns::AppDevice>(call.device)->get_Name(), "Zone-1");
  EXPECT_EQ(call.description, "Halvor Sentor VT903r3 (Zone-1)");
  EXPECT_EQ(call.nameAddress, "CF1D");
  EXPECT_TRUE(call.fileType2);
  EXPECT_FALSE(call.isLnsPi);
  EXPECT_EQ(orbiq_double::runFullAppViews(), 1);
  EXPECT_EQ(ui::AppTitle(), "Halvor Sentor VT903r3 (Zone-1)");

  // Opened again so the checks read what the network stored, not the handles held from before the
  // launch.
  auto after = lns::demo::open(lns::demo::kZone);
  auto written = after.device->get_Interface();
  EXPECT_EQ(after.device->get_SelfDocumentation(), "&3.3@0,8500;Sentor VT903");
  std::set<std::string> names;
  for (const auto& nv : written->get_NetworkVariables()->all()) {
    names.insert(nv->get_Name());
    EXPECT_EQ(nv->get_Description(), pp::SelfDocMap()->Item(com::Variant(nv->get_Name())).toString()) << nv->get_Name();
  }
  // The count matches the map's 36 entries, so every variable was documented by its own name.
  EXPECT_EQ(names.size(), 36u) << "each of the table's variables, by name";
  EXPECT_EQ(propertyDescriptions(written), before) << "no CPAsNV marker, no description changed";

  auto collection = com::cast<com::Collection>(call.collection);
  std::vector<std::string> held;
  // Items and keys are indexed from 1. Each item is a property whose container's parent is a
  // variable of Zone-1.
  for (std::int32_t k = 1; k <= collection->Count(); ++k) {
    auto cp = com::cast<lns::ConfigProperty>(collection->Item(com::Variant(k)).toObject());
    auto nv = com::cast<lns::NetworkVariable>(cp->get_Container()->get_Parent());
    EXPECT_EQ(nv->get_AppDevice()->get_Name(), "Zone-1");
    held.push_back(collection->KeyAt(k));
  }
  EXPECT_THAT(held, UnorderedElementsAre("SCPTmaxRcvTime", "SCPTmaxSendTime", "SCPTminDeltaTemp"));
}

}  // namespace
}  // namespace program_test
