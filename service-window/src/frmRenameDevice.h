#pragma once
// The device-rename dialog: shows the physical device name for editing and answers the new
// one, or nothing when it was cancelled or left as it was.
#include <cstdint>
#include <string>

#include <memory>

#include "com/com.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"

namespace LNSPindleD5Proxy {

class frmRenameDevice : public ui::Form {
public:
  frmRenameDevice();
  ~frmRenameDevice() override;

  void put_DeviceName(const std::string& sDeviceName);
  // The entered name, trimmed; empty when cancelled or unchanged.
  std::string get_DeviceName() const { return m_sResult; }
  // The most characters the device takes (its variable's length less the closing 0); 0: no limit.
  void setMaxCharacters(std::int32_t count) { m_lMaxCharacters = count; }

  ui::Label lblLnsDeviceName;
  ui::Label lblLnsDeviceNameTxt;
  ui::Label Label1;
  ui::TextBox txtDeviceName;
  ui::CommandButton CmdOK;
  ui::CommandButton CmdCancel;

protected:
  void Form_Load() override;
  void Form_Activate() override;

private:
  void CmdOK_Click();
  void CmdCancel_Click();

  std::string m_sGiven;
  std::string m_sResult;
  std::int32_t m_lMaxCharacters = 0;
  com::Connections m_events;
  std::shared_ptr<void> m_escape;  // Esc anywhere in the window presses CmdCancel
  std::shared_ptr<void> m_enter;   // Enter anywhere in the window presses CmdOK
};

}  // namespace LNSPindleD5Proxy
