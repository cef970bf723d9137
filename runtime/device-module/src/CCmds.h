#pragma once
// The plug-in's command list, loaded once from the command resource when it is made.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "interfaces/i709.h"

namespace LNS_CEA_QX740r03_PI {

// Where the loader takes its resources from: this module's own, or a test's fixtures.
struct CommandResources {
  std::function<std::optional<std::vector<std::uint8_t>>()> commandData;  // "CMDDATA" 1000
  std::function<std::optional<std::string>(int)> string;
  std::function<com::Ptr<com::Object>(int)> bitmap;  // null when missing
  std::string title;                                 // of the loader's message boxes
};
CommandResources moduleResources();

// The only controls whose commands the plug-in offers.
inline constexpr const char* kDisplayProgID = "LNS_CEA_QX740r03_CTL.DisplayQX";
inline constexpr const char* kReportProgID = "LNS_CEA_QX740r03_CTL.ReportQX";

class CCmds : public I709PluginCommands {
public:
  CCmds();
  explicit CCmds(CommandResources resources);
  ~CCmds() override;

  std::int32_t get_Count() override;
  com::Ptr<com::IEnumVARIANT> get_NewEnum() override;
  com::Ptr<I709PlugInCommand> Item(const com::Variant& vItem) override;

  // Library-internal.
  void LoadCommands();

private:
  std::string LoadResText(int id, bool& found);
  void Complain(const std::string& text);

  CommandResources m_res;
  com::Ptr<com::Collection> m_col;
};

}  // namespace LNS_CEA_QX740r03_PI
