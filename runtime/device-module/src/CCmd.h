#pragma once
// One command of the plug-in.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/i709.h"

namespace LNS_CEA_QX740r03_PI {

class CCmd : public I709PlugInCommand {
public:
  ~CCmd() override;

  std::int16_t get_CommandID() override { return m_id; }
  std::string get_Name() override { return m_name; }
  std::string get_MenuText() override { return m_menuText; }
  std::string get_StatusBarPrompt() override { return m_prompt; }
  std::string get_ToolTip() override { return m_toolTip; }
  com::Ptr<com::Object> get_ToolbarPic() override { return m_picture; }
  std::string get_COMProgID() override { return m_progId; }
  // Command 3 does nothing; every other command tells that the feature is not implemented.
  void Execute(std::int32_t& hWndParent, com::Variant& vntSourceItem) override;

  // Library-internal, for the loader. An ID of 0 or below is not stored.
  void put_CommandID(std::int16_t value);
  void put_Name(std::string value) { m_name = std::move(value); }
  void put_MenuText(std::string value) { m_menuText = std::move(value); }
  void put_StatusBarPrompt(std::string value) { m_prompt = std::move(value); }
  void put_ToolTip(std::string value) { m_toolTip = std::move(value); }
  void putref_ToolbarPic(com::Ptr<com::Object> value) { m_picture = std::move(value); }
  void put_COMProgID(std::string value) { m_progId = std::move(value); }

private:
  std::int16_t m_id = 0;
  std::string m_progId, m_name, m_menuText, m_prompt, m_toolTip;
  com::Ptr<com::Object> m_picture;
};

}  // namespace LNS_CEA_QX740r03_PI
