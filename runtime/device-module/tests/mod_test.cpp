/*
 * Tests the Mod on its own: fixed identity and capability answers, a command collection built
 * once, and a two-element ConfigCOMProgID array. It also checks that device events leave the
 * device untouched and that device names are read and written through a fake node and through the
 * real CPelNetNode over the demo network. The last test covers the help-file path, which inserts
 * an "LNS Plug-ins" folder before the file name.
 */
#include <gtest/gtest.h>

#include "Mod.h"
#include "interfaces/testing/fake_node.h"
#include "lns/demo.h"
#include "lns/store.h"
#include "lnsnetlink/CPelNetNode.h"
#include "maker/PluginHelper.h"
#include "registry/registry.h"
#include "ui/testing/recorder.h"

using namespace LNS_CEA_QX740r03_PI;
using namespace lonplug_testing;

namespace {

TEST(Mod, IdentityVersionAndCapabilities) {
  auto mod = com::make<Mod>();
  EXPECT_EQ(mod->get_ProgramID(), "80009C5200030403");
  EXPECT_EQ(mod->get_MajorVersion(), 2);
  EXPECT_EQ(mod->get_MinorVersion(), 1);
  EXPECT_EQ(mod->get_PlugInDescription(), "Device Plug-in for Sentor QX740/741 Devices (Rev 2.xx)");
  EXPECT_FALSE(mod->get_Company().empty());
  EXPECT_FALSE(mod->get_PlugInComment().empty());
  EXPECT_FALSE(mod->get_SupportsTolvanObjects());
  EXPECT_TRUE(mod->get_SupportsDeviceName());
  EXPECT_FALSE(mod->get_SupportsFWFeatures());
  EXPECT_FALSE(mod->get_SupportsPersist());
  EXPECT_TRUE(mod->get_SupportsOfflineEdit());
  EXPECT_EQ(mod->get_FWCustomCommands(), nullptr);

  auto commands = mod->get_PluginCommands();
  ASSERT_TRUE(commands);
  EXPECT_EQ(commands->get_Count(), 2);
  // The same pointer from a second call shows the collection is kept and not rebuilt.
  EXPECT_EQ(mod->get_PluginCommands(), commands) << "made once";

  const com::Variant config = mod->get_ConfigCOMProgID();
  const auto& array = config.toArray();
  EXPECT_EQ(array.lbound(), 0);
  EXPECT_EQ(array.ubound(), 1);
  EXPECT_EQ(array.get(0), com::Variant("LNS_CEA_QX740r03_CTL.ReportQX"));
  // The array runs from 0 to 1, and its second slot holds an empty string.
  EXPECT_EQ(array.get(1), com::Variant(""));
}

TEST(Mod, DeviceEventsDoNothing) {
  auto mod = com::make<Mod>();
  com::Variant device(com::make<FakeNode>());
  const com::Variant before = device;
  mod->OnServicePin();
  mod->OnExplicitMessage("1", "2", 3);
  mod->UpdateActiveDevice(device);
  // No guard surrounds this call, so the all-lowercase name must resolve; late-bound lookup
  // ignores case.
  com::callMethod(mod, "updateactivedevice", {device});
  EXPECT_EQ(device, before);
}

TEST(Mod, DeviceNames) {
  auto mod = com::make<Mod>();
  std::string name = "untouched";
  com::Variant text("not a node");
  // For a Variant that is not a node, both calls answer false and the out-parameter keeps its
  // earlier value.
  EXPECT_FALSE(mod->GetDeviceName(text, name));
  EXPECT_EQ(name, "untouched");
  EXPECT_FALSE(mod->SetDeviceName(text, "x"));

  auto node = com::make<FakeNode>();
  auto location = com::make<FakeNV>("nciLocation", 31, com::Variant("  Plant room  "));
  node->nvs->items.push_back(location);
  com::Variant device(node);
  EXPECT_TRUE(mod->GetDeviceName(device, name));
  // The stored "  Plant room  " comes back with its surrounding spaces trimmed.
  EXPECT_EQ(name, "Plant room");

  EXPECT_TRUE(mod->SetDeviceName(device, "   AHU 3  "));
  auto bytes = location->value.toBytes();
  ASSERT_EQ(bytes.size(), 31u);
  // The variable keeps its 31-byte size, and the trimmed "AHU 3" is followed by a zero byte.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), std::string("AHU 3\0", 6));
}

// The same through the real node adapter over the demo network's programmable controller.
TEST(Mod, DeviceNamesThroughTheRealNode) {
  // make builds the demo network database, and open gives the device and system objects of its
  // programmable controller.
  lns::demo::make();
  auto demo = lns::demo::open(lns::demo::kProgrammable);
  auto attach = [&] {
    auto node = com::make<LnsNetLink::CPelNetNode>();
    float version = 3.2f;
    bool fileType2 = false;
    auto referenced = com::make<com::Collection>();
    // InitDevice takes its arguments by non-const reference, so the values are held in locals
    // first.
    node->InitDevice(demo.device, demo.system, version, fileType2, referenced);
    return com::Variant(com::Ptr<I709Node>(node));
  };
  auto mod = com::make<Mod>();
  com::Variant device = attach();
  std::string name;
  EXPECT_TRUE(mod->GetDeviceName(device, name));
  EXPECT_EQ(name, lns::demo::kProgrammable);

  // The name reaches the device's own variable; the node's reading stays the database's name.
  EXPECT_TRUE(mod->SetDeviceName(device, " Plant room QX "));
  auto written = lns::sim::nvBytes(lns::demo::kNetwork, lns::demo::kProgrammable, "nciLocation");
  // The device's nciLocation receives the trimmed text laid out in 31 bytes.
  EXPECT_EQ(written, lns::textBytes("Plant room QX", 31));
  EXPECT_FALSE(mod->SetDeviceName(device, std::string(31, 'x')));  // no room for the closing zero
  // A refused write leaves the device's bytes exactly as the previous successful write left them.
  EXPECT_EQ(lns::sim::nvBytes(lns::demo::kNetwork, lns::demo::kProgrammable, "nciLocation"), written);
}

TEST(Mod, WorkspaceHelpFile) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\Docs\\Help\\LNS-QX740.chm", "C:\\Docs\\Help\\LNS Plug-ins\\LNS-QX740.chm"},
      {"/home/u/Help/LNS-QX740.chm", "/home/u/Help/LNS Plug-ins/LNS-QX740.chm"},
      {"/LNS-QX740.chm", "/LNS Plug-ins/LNS-QX740.chm"},
  };
  // Either kind of separator works; the new folder goes after the last one, even at the root
  // ("/LNS-QX740.chm" gives "/LNS Plug-ins/LNS-QX740.chm").
  for (const auto& c : cases) EXPECT_EQ(PluginHelpFile(c.path), c.expected) << c.path;
  // A path with no separator, or an empty one, raises a subscript error instead of answering.
  for (const char* bad : {"", "LNS-QX740.chm"}) {
    auto error = com::guard([&] { PluginHelpFile(bad); });
    ASSERT_TRUE(error) << bad;
    EXPECT_EQ(error->number(), com::vbErrSubscript);
  }

  auto mod = com::make<Mod>();
  const std::string help = mod->get_WorkspaceHelpFile();
  EXPECT_EQ(help, maker::PluginHelper::HelpFolder() + "/LNS Plug-ins/LNS-QX740.chm");
  // rfind from position 0 is a prefix test: the help file must lie under the registry's data
  // folder.
  EXPECT_EQ(help.rfind(reg::DataFolder(), 0), 0u);
}

}  // namespace
