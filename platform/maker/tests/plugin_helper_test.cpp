/*
 * Tests PluginHelper against a fake node and the recording UI: help file paths, the device name
 * kept in the nciLocation variable, and the ZCF file dialog.
 */
#include <gtest/gtest.h>

#include "interfaces/testing/fake_node.h"
#include "maker/PluginHelper.h"
#include "registry/registry.h"
#include "ui/testing/recorder.h"

using namespace maker;

namespace {

using lonplug_testing::FakeNode;
using lonplug_testing::FakeNV;

TEST(PluginHelper, HelpFilesLiveInTheDataFoldersHelpFolder) {
  PluginHelper h;
  const std::string path = h.HelpFilePath("LNS-QX740.chm");
  EXPECT_EQ(path, reg::DataFolder() + "/Help/LNS-QX740.chm");
  // Empty names, separators of either kind and ".." are each refused with a raise.
  for (const char* bad : {"", "../x.chm", "a\\b.chm", ".."}) {
    EXPECT_TRUE(com::guard([&] { h.HelpFilePath(bad); })) << bad;
  }
}

TEST(PluginHelper, DeviceNameIsTheLocationVariable) {
  PluginHelper h;
  auto node = com::make<FakeNode>();
  // A 31-byte value whose text ends at the zero after "AHU 1"; the trailing "x" is ignored.
  std::vector<std::uint8_t> stored{'A', 'H', 'U', ' ', '1', 0, 'x'};
  stored.resize(31, 0);
  auto location = com::make<FakeNV>("nciLocation", 31, com::Variant(com::Array::bytes(stored)));
  node->nvs->items.push_back(location);
  std::string name = "old";
  std::int32_t reserved = 0;
  bool ok = false;
  h.GetDeviceName(node, name, reserved, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, "AHU 1");

  h.SetDeviceName(node, "Zone 2", reserved, ok);
  EXPECT_TRUE(ok);
  auto written = location->value.toBytes();
  ASSERT_EQ(written.size(), 31u);
  // "Zone 2" plus its closing zero, with the rest of the 31 bytes zero-filled.
  EXPECT_EQ(std::string(written.begin(), written.begin() + 7), std::string("Zone 2\0", 7));

  // A name that leaves no room for the closing zero is refused, nothing written.
  h.SetDeviceName(node, std::string(31, 'n'), reserved, ok);
  EXPECT_FALSE(ok);
  // writes stays at 1 from the "Zone 2" call: the 31-byte name was refused before put_Value.
  EXPECT_EQ(location->writes, 1);

  // A text value is read as it is, with no cutting at zeros.
  location->value = com::Variant("As text");
  h.GetDeviceName(node, name, reserved, ok);
  EXPECT_EQ(name, "As text");
}

TEST(PluginHelper, ANodeWithoutTheVariableHasNoName) {
  PluginHelper h;
  auto node = com::make<FakeNode>();
  std::string name = "untouched";
  std::int32_t reserved = 0;
  bool ok = true;
  h.GetDeviceName(node, name, reserved, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(name, "untouched");
  h.SetDeviceName(node, "x", reserved, ok);
  EXPECT_FALSE(ok);
  // A null node is an error, unlike a node without the variable.
  EXPECT_EQ(com::guard([&] { h.GetDeviceName(nullptr, name, reserved, ok); })->number(), com::vbErrObjectNotSet);
}

TEST(PluginHelper, SelectZcfFile) {
  ui::testing::Recorder recorder;
  // The first dialog returns a file; the second returns an empty name, which SelectZcfFile handles
  // as a cancel.
  recorder.expectFile("/tmp/site/unit.zcf").expectFile("");
  PluginHelper h;
  com::Ptr<com::Object> dialog;
  std::string file = "/data/old.zcf";
  bool ok = false;
  h.SelectZcfFile(dialog, "QX740/741", false, 0, file, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(file, "/tmp/site/unit.zcf");
  // Save As with the dialog cancelled: ok is false and the earlier name is kept.
  h.SelectZcfFile(dialog, "QX740/741", true, 0, file, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(file, "/tmp/site/unit.zcf") << "cancel keeps the name";
  recorder.verify();
  ASSERT_EQ(recorder.calls().size(), 2u);
  EXPECT_EQ(recorder.calls()[0].text, "Save QX740/741 Configuration File");
  // Mode 7 is neither save (0) nor open (1), so it raises.
  EXPECT_TRUE(com::guard([&] { h.SelectZcfFile(dialog, "QX740/741", false, 7, file, ok); }));
}

}  // namespace
