#pragma once
// The programmable controller's device plug-in.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/halvor.h"
#include "interfaces/i709.h"

namespace LNS_CEA_QX740r03_PI {

class CCmds;

inline constexpr const char* kHelpFileName = "LNS-QX740.chm";

// The help file in the "LNS Plug-ins" subfolder of the folder of helpPath, split at its last
// "/" or "\" and joined again with that same separator. Error 9 when helpPath has no folder.
std::string PluginHelpFile(const std::string& helpPath);

class Mod : public I709DevicePlugin,
            public I709NodeConnectionPoint,
            public IHalvorPI,
            public IHalvorPIOffline,
            public com::Dispatchable<Mod> {
public:
  Mod();
  ~Mod() override;

  // Default interface: does nothing.
  void UpdateActiveDevice(com::Variant& vActiveDevice);

  // I709DevicePlugin
  std::string get_Company() override;
  com::Ptr<I709PluginCommands> get_PluginCommands() override;
  std::string get_PlugInComment() override;
  std::string get_PlugInDescription() override;
  std::int16_t get_MajorVersion() override;
  std::int16_t get_MinorVersion() override;
  std::string get_ProgramID() override { return m_programId; }

  // I709NodeConnectionPoint: nothing to do for a device event.
  void OnServicePin() override {}
  void OnExplicitMessage(std::string, std::string, std::int32_t) override {}

  // IHalvorPI
  bool get_SupportsTolvanObjects() override { return false; }
  bool get_SupportsDeviceName() override { return true; }
  bool get_SupportsFWFeatures() override { return false; }
  bool get_SupportsPersist() override { return false; }
  com::Variant get_ConfigCOMProgID() override;
  com::Ptr<I709PluginCommands> get_FWCustomCommands() override { return nullptr; }
  bool GetDeviceName(com::Variant& vntDevice, std::string& sDeviceName) override;
  bool SetDeviceName(com::Variant vntDevice, std::string sDeviceName) override;
  std::string get_WorkspaceHelpFile() override;

  // IHalvorPIOffline
  bool get_SupportsOfflineEdit() override { return true; }

  // Library-internal.
  void EnsureCommands();

  static const com::DispatchTable<Mod>& dispatchTable();

private:
  std::string m_programId;
  com::Ptr<CCmds> m_commands;
};

}  // namespace LNS_CEA_QX740r03_PI
