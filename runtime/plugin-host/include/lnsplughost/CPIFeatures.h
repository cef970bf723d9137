/*
 * Wraps plug-in commands as features whose getters read live from the command, and gathers them in
 * a collection keyed by command ID as decimal text. LoadFeatures must run before Item, Count or
 * the enumerator give anything. When the Pindle flag is set, it routes the workspace command to
 * HasWorkspace instead of adding it to the list.
 */
#pragma once
// The plug-in's commands as the server's public feature list.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/i709.h"

namespace LnsPlugHost {

class CPIFeature : public virtual com::Object {
public:
  std::int16_t get_ID();
  std::string get_Name();
  std::string get_MenuText();
  std::string get_StatusBarPrompt();
  com::Ptr<com::Object> get_ToolBarPic();
  std::string get_ToolTip();

  // Library-internal.
  void SetCommand(com::Ptr<I709PlugInCommand> command);
  std::string CommandProgID();
  com::Variant ExecuteCommand(std::int32_t& hWnd, com::Variant& device);

private:
  // Set by SetCommand. Every getter dereferences it, so a feature must get its command before any
  // other call.
  com::Ptr<I709PlugInCommand> m_command;
};

class CPIFeatures : public virtual com::Object {
public:
  static constexpr const char* kWorkspaceCommandName = "Pindle Workspace Display";
  static constexpr const char* kDefaultWorkspace = "CEAPindleUnknownWS.Workspace";

  ~CPIFeatures() override;
  com::Ptr<com::IEnumVARIANT> get_NewEnum();
  std::int16_t get_Count();
  com::Ptr<CPIFeature> Item(std::int16_t& iFeatureID);

  com::Event<std::string&> HasWorkspace;

  // Library-internal.
  void LoadFeatures(com::Ptr<I709PluginCommands>& commands, bool bToolIsPindle);
  void ClearFeatures();

private:
  com::Ptr<com::Collection> m_features = com::make<com::Collection>();
  std::int16_t m_count = 0;
  bool m_toolIsPindle = false;
};

}  // namespace LnsPlugHost
