// A component library with one device plug-in, for lookup benchmarks.
#include "com/classes.h"
#include "interfaces/i709.h"

namespace {

// A device plug-in that sets only ProgramID 80BENCH and version 1.0. Its other strings are empty
// and it has no commands.
class BenchPlugin : public I709DevicePlugin {
public:
  std::string get_Company() override { return {}; }
  com::Ptr<I709PluginCommands> get_PluginCommands() override { return nullptr; }
  std::string get_PlugInComment() override { return {}; }
  std::string get_PlugInDescription() override { return {}; }
  std::int16_t get_MajorVersion() override { return 1; }
  std::int16_t get_MinorVersion() override { return 0; }
  std::string get_ProgramID() override { return "80BENCH"; }
};

}  // namespace

// Registers the class under this class id and ProgID, with a factory that makes a new BenchPlugin
// each time.
LONPLUG_COMPONENT(com::ClassInfo{"{9B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9}", "LNSPelMod_80BENCH_Def.Mod",
                                 [] { return com::make<BenchPlugin>(); }})
