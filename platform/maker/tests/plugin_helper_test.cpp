#include <gtest/gtest.h>

#include "maker/PluginHelper.h"
#include "registry/registry.h"
#include "ui/testing/recorder.h"

using namespace maker;

namespace {

class FakeNV : public I709NetworkVariable {
public:
  FakeNV(std::string name, std::int16_t length, com::Variant value)
      : name(std::move(name)), length(length), value(std::move(value)) {}
  std::string get_Comment() override { return {}; }
  std::int16_t get_Index() override { return 0; }
  bool get_IsConfigurationVariable() override { return true; }
  std::int16_t get_Length() override { return length; }
  std::string get_Name() override { return name; }
  std::int16_t get_NVType() override { return 36; }
  bool get_UpdateWhenSoftOffline() override { return false; }
  com::Variant get_Value() override { return value; }
  void put_Value(const com::Variant& v) override {
    ++writes;
    value = v;
  }
  std::string name;
  std::int16_t length;
  com::Variant value;
  int writes = 0;
};

class FakeNVs : public I709NetworkVariables {
public:
  std::int32_t get_Count() override { return static_cast<std::int32_t>(items.size()); }
  com::Ptr<com::IEnumVARIANT> get_NewEnum() override { return nullptr; }
  com::Ptr<I709NetworkVariable> Item(const com::Variant& v) override {
    for (auto& nv : items) {
      if (com::iequals(nv->get_Name(), v.toString())) return nv;
    }
    com::Raise(com::vbErrInvalidCall);
  }
  std::vector<com::Ptr<FakeNV>> items;
};

class FakeNode : public I709Node {
public:
  std::int16_t get_Channel() override { return 1; }
  std::string get_Comment() override { return {}; }
  com::Ptr<I709ConfigurationProperties> get_ConfigurationProperties() override { return nullptr; }
  com::Ptr<I709NetworkVariables> get_NetworkVariables() override { return nvs; }
  std::int16_t get_MajorVersion() override { return 1; }
  std::int16_t get_MinorVersion() override { return 0; }
  std::int16_t get_Mode() override { return 1; }
  void put_Mode(std::int16_t) override {}
  std::string get_UniqueNodeNum() override { return "0100AB"; }
  std::int16_t get_ObjectCount() override { return 0; }
  std::string get_ProgramID() override { return "80009C5200030403"; }
  std::string get_SelfDocumentation() override { return {}; }
  std::int16_t get_State() override { return 4; }
  void put_State(std::int16_t) override {}
  bool get_SendExplicitMessages() override { return false; }
  void put_SendExplicitMessages(bool) override {}
  std::string GetDomain(std::int16_t) override { return {}; }
  bool GetNode(std::int16_t&, std::int16_t&) override { return true; }
  com::Variant GetObject(std::int16_t, std::string&, std::int16_t&, std::int32_t&) override { return {}; }
  bool GetSubnet(std::int16_t) override { return true; }
  void Reset() override {}
  void Wink() override {}
  bool RespondToRequest(std::string&, std::string&) override { return false; }
  bool SendMessageWait(std::string&, std::string&, std::int32_t&) override { return true; }
  com::Ptr<FakeNVs> nvs = com::make<FakeNVs>();
};

TEST(PluginHelper, HelpFilesLiveInTheDataFoldersHelpFolder) {
  PluginHelper h;
  const std::string path = h.HelpFilePath("LNS-QX740.chm");
  EXPECT_EQ(path, reg::DataFolder() + "/Help/LNS-QX740.chm");
  for (const char* bad : {"", "../x.chm", "a\\b.chm", ".."}) {
    EXPECT_TRUE(com::guard([&] { h.HelpFilePath(bad); })) << bad;
  }
}

TEST(PluginHelper, DeviceNameIsTheLocationVariable) {
  PluginHelper h;
  auto node = com::make<FakeNode>();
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
  EXPECT_EQ(std::string(written.begin(), written.begin() + 7), std::string("Zone 2\0", 7));

  // A name that leaves no room for the closing zero is refused, nothing written.
  h.SetDeviceName(node, std::string(31, 'n'), reserved, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(location->writes, 1);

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
  EXPECT_EQ(com::guard([&] { h.GetDeviceName(nullptr, name, reserved, ok); })->number(), com::vbErrObjectNotSet);
}

TEST(PluginHelper, SelectZcfFile) {
  ui::testing::Recorder recorder;
  recorder.expectFile("/tmp/site/unit.zcf").expectFile("");
  PluginHelper h;
  com::Ptr<com::Object> dialog;
  std::string file = "/data/old.zcf";
  bool ok = false;
  h.SelectZcfFile(dialog, "QX740/741", false, 0, file, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(file, "/tmp/site/unit.zcf");
  h.SelectZcfFile(dialog, "QX740/741", true, 0, file, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(file, "/tmp/site/unit.zcf") << "cancel keeps the name";
  recorder.verify();
  ASSERT_EQ(recorder.calls().size(), 2u);
  EXPECT_EQ(recorder.calls()[0].text, "Save QX740/741 Configuration File");
  EXPECT_TRUE(com::guard([&] { h.SelectZcfFile(dialog, "QX740/741", false, 7, file, ok); }));
}

}  // namespace
