/*
 * Tests the device module end to end once DEVICE_MODULE is registered. The first test records
 * every object creation while the plug-in server handles SetCurrentPlugin for a fake node. It then
 * checks that exactly one object was made, with a name built from the node's program ID, and
 * checks the workspace event, the single feature and the current plug-ins. The second test creates
 * the Mod by its class identifier, checks the interfaces it answers to, and checks that a
 * late-bound UpdateActiveDevice raises nothing.
 */
#include <gtest/gtest.h>

#include "com/scoped_seam.h"
#include "com/classes.h"
#include "interfaces/testing/fake_node.h"
#include "lns_cea_qx740r03_pi/ModClass.h"
#include "lnsplughost/CPluginServer.h"

using namespace lonplug_testing;

namespace {

TEST(DeviceModule, PluginServerFindsModOnItsFirstTry) {
  com::registerServer(DEVICE_MODULE);
  // The seam holds logging on until the test ends. The log is cleared only after that, so entry 0
  // is the server's first creation.
  com::ScopedSeam logOn(com::setCreationLogEnabled, true);
  com::clearCreationLog();

  auto server = com::make<LnsPlugHost::CPluginServer>();
  std::vector<std::string> workspaces;
  server->WorkspaceAvailable.connect([&](const std::string& id) { workspaces.push_back(id); });
  // The creation name checked below is built from this program ID.
  com::Variant device(com::Ptr<I709Node>(com::make<FakeNode>("80009C5200030403")));
  com::Variant devices(com::make<com::Collection>());
  ASSERT_TRUE(server->SetCurrentPlugin(device, devices, true, true));

  const auto log = com::creationLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].name, "LNSPelMod_80009C5200030403_Def.Mod");
  EXPECT_EQ(log[0].outcome, com::CreationOutcome::Created) << log[0].detail;
  // A single entry shows the server tried no other name after the first.
  EXPECT_EQ(log.size(), 1u);

  EXPECT_EQ(workspaces, std::vector<std::string>{"LNS_CEA_QX740r03_CTL.DisplayQX"});
  auto features = server->get_Features();
  ASSERT_TRUE(features);
  ASSERT_EQ(features->get_Count(), 1);
  std::vector<std::string> menu;
  com::forEach(features->get_NewEnum(),
               [&](const com::Variant& v) { menu.push_back(v.as<LnsPlugHost::CPIFeature>()->get_MenuText()); });
  EXPECT_EQ(menu, std::vector<std::string>{"&Reports"});
  EXPECT_EQ(server->get_CurrentStdPI()->get_ProgramID(), "80009C5200030403");
  ASSERT_TRUE(server->get_CurrentHalvorPI());
}

TEST(DeviceModule, CreatedByItsClassIdentifier) {
  com::registerServer(DEVICE_MODULE);
  auto mod = com::CreateInstance(LNS_CEA_QX740r03_PI::kModCLSID);
  ASSERT_TRUE(com::query<I709DevicePlugin>(mod));
  EXPECT_TRUE(com::query<IHalvorPIOffline>(mod));
  EXPECT_TRUE(com::query<I709NodeConnectionPoint>(mod));
  com::Variant device(com::make<FakeNode>());
  // guard hands back the raised error, if any, so false here means the call went through without
  // one.
  EXPECT_FALSE(com::guard([&] { com::callMethod(mod, "UpdateActiveDevice", {device}); }));
}

}  // namespace
