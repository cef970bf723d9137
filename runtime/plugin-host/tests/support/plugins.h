#pragma once
// Test plug-ins and commands, shared by the test program and the plug-in library it registers
// (both link this library, so they see one scenario).
#include <functional>
#include <string>
#include <vector>

#include "com/com.h"
#include "interfaces/halvor.h"
#include "interfaces/i709.h"

namespace plughost_test {

class Command : public I709PlugInCommand {
public:
  Command(std::int16_t commandId, std::string commandName, std::string controlProgId, std::string menu = "&Menu")
      : id(commandId), name(std::move(commandName)), progId(std::move(controlProgId)), menuText(std::move(menu)) {}
  std::int16_t get_CommandID() override { return id; }
  std::string get_Name() override { return name; }
  std::string get_MenuText() override { return menuText; }
  std::string get_StatusBarPrompt() override { return "prompt " + name; }
  std::string get_ToolTip() override { return "tip " + name; }
  com::Ptr<com::Object> get_ToolbarPic() override { return nullptr; }
  std::string get_COMProgID() override { return progId; }
  void Execute(std::int32_t& hWndParent, com::Variant& vntSourceItem) override;

  std::int16_t id;
  std::string name, progId, menuText;
};

class Commands : public I709PluginCommands {
public:
  explicit Commands(std::vector<com::Ptr<Command>> commands) : list(std::move(commands)) {}
  std::int32_t get_Count() override { return static_cast<std::int32_t>(list.size()); }
  com::Ptr<com::IEnumVARIANT> get_NewEnum() override;
  com::Ptr<I709PlugInCommand> Item(const com::Variant& vItem) override;
  std::vector<com::Ptr<Command>> list;
};

// What the test plug-ins answer and what they saw, for the whole process.
struct Scenario {
  std::function<com::Ptr<I709PluginCommands>()> commands;  // default: none
  std::string helpFile;
  bool helpFileFails = false;
  bool supportsDeviceName = true;
  // Execute: what it saw, and what it puts into the device Variant (unchanged when empty).
  std::vector<std::int32_t> executedWith;
  std::function<void(com::Variant&)> onExecute;
  std::vector<std::string> explicitMessages;  // "<progId>:<code>:<data>:<length>"
  int livePlugins = 0;
  int liveNonPlugins = 0;
};
Scenario& scenario();
void resetScenario();

}  // namespace plughost_test
