// A component library of test plug-ins, registered by the tests under the names the ProgID
// scheme builds.
#include "com/classes.h"
#include "plugins.h"

namespace {

using namespace plughost_test;

// Answers from the shared scenario, so tests steer its commands and read its messages without
// reaching this library's objects. The ProgID it was registered under is its comment and
// description and, after "PID:", its program ID.
class Plugin : public I709DevicePlugin, public I709NodeConnectionPoint {
public:
  explicit Plugin(std::string progId) : progId_(std::move(progId)) { ++scenario().livePlugins; }
  ~Plugin() override { --scenario().livePlugins; }
  std::string get_Company() override { return "Test"; }
  com::Ptr<I709PluginCommands> get_PluginCommands() override {
    // With no commands function set in the scenario, the plug-in offers no commands.
    return scenario().commands ? scenario().commands() : nullptr;
  }
  std::string get_PlugInComment() override { return progId_; }
  std::string get_PlugInDescription() override { return progId_; }
  std::int16_t get_MajorVersion() override { return 1; }
  std::int16_t get_MinorVersion() override { return 0; }
  std::string get_ProgramID() override { return "PID:" + progId_; }
  void OnServicePin() override {}
  void OnExplicitMessage(std::string code, std::string data, std::int32_t length) override {
    scenario().explicitMessages.push_back(progId_ + ":" + code + ":" + data + ":" + std::to_string(length));
  }

private:
  std::string progId_;
};

// Adds IHalvorPI. Device-name support follows the scenario, and the help file name comes from it
// too.
class HalvorPlugin : public Plugin, public IHalvorPI {
public:
  using Plugin::Plugin;
  bool get_SupportsTolvanObjects() override { return false; }
  bool get_SupportsDeviceName() override { return scenario().supportsDeviceName; }
  bool get_SupportsFWFeatures() override { return false; }
  bool get_SupportsPersist() override { return false; }
  com::Variant get_ConfigCOMProgID() override { return com::Variant(); }
  com::Ptr<I709PluginCommands> get_FWCustomCommands() override { return nullptr; }
  bool GetDeviceName(com::Variant&, std::string&) override { return false; }
  bool SetDeviceName(com::Variant, std::string) override { return false; }
  std::string get_WorkspaceHelpFile() override {
    // With helpFileFails set, the getter raises instead of returning; the server test expects that
    // to count as no help file.
    if (scenario().helpFileFails) com::Raise(53);
    return scenario().helpFile;
  }
};

// Created under a plug-in ProgID but implements no plug-in interface; it is counted apart from the
// plug-ins.
class NotAPlugin : public com::Object {
public:
  NotAPlugin() { ++scenario().liveNonPlugins; }
  ~NotAPlugin() override { --scenario().liveNonPlugins; }
};

template <class T>
com::ClassInfo entry(const char* clsid, const char* progId) {
  // The ProgID is captured by value, so each instance knows the name it was created under.
  return com::ClassInfo{clsid, progId, [p = std::string(progId)] { return com::Ptr<com::Object>(com::make<T>(p)); }};
}

}  // namespace

// Halvor plug-ins serve the module, manufacturer and text-device names, and plain plug-ins serve
// PLAINPLUGIN and 71 Tech. 71 Def yields a NotAPlugin, so lookups for program 71 have to move on
// to the Tech entry.
LONPLUG_COMPONENT(
    entry<HalvorPlugin>("{1E0F5D53-6C1B-4B49-9A55-0B5E5C1A0001}", "LNSPelMod_80009C5200030403_Def.Mod"),
    entry<HalvorPlugin>("{1E0F5D53-6C1B-4B49-9A55-0B5E5C1A0002}", "CEAPelMfr_0009C_Gen3.Mfr"),
    entry<Plugin>("{1E0F5D53-6C1B-4B49-9A55-0B5E5C1A0003}", "CEAPelMod_PLAINPLUGIN_Def.Mod"),
    com::ClassInfo{"{1E0F5D53-6C1B-4B49-9A55-0B5E5C1A0004}", "CEAPelMod_71_Def.Mod",
                   [] { return com::Ptr<com::Object>(com::make<NotAPlugin>()); }},
    entry<Plugin>("{1E0F5D53-6C1B-4B49-9A55-0B5E5C1A0005}", "CEAPelMod_71_Tech.Mod"),
    entry<HalvorPlugin>("{1E0F5D53-6C1B-4B49-9A55-0B5E5C1A0006}", "CEAPelMod_PindleUnknownPI-Device_Def.Mod"))
