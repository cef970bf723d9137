#pragma once
// The engineering-units dialog (Tools, Engineering Units): hosts the quantity-and-units control
// and hands the units object it delivers back to the caller. It keeps no settings of its own.
#include <memory>

#include "com/com.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "ui/sstab.h"

namespace LNSPindleD5Proxy {

class frmOptions : public ui::Form {
public:
  static constexpr const char* kUnitsProgID = "MeasureCtl.QtyUnits";
  static constexpr std::int32_t kDispidInit = 0x68030000;
  static constexpr std::int32_t kDispidApply = 0x6003000B;

  // Creates the units control: an error when it cannot be made.
  frmOptions();
  ~frmOptions() override;

  // Read after the modal display: True once the control delivered units, with the last object.
  bool get_UpdatedEngUnits(com::Ptr<com::Object>& oQtyUnits) const;

  ui::SSTab tabOptions;
  ui::Frame fraOption;
  ui::CommandButton CmdOK;
  ui::CommandButton cmdCancel;
  com::Ptr<ui::ControlExtender> QtyUnits1;

protected:
  void Form_Load() override;

private:
  void QtyUnits1_ObjectEvent(const std::string& name, com::Args& args);
  void CmdOK_Click();
  void cmdCancel_Click();

  com::Ptr<com::Object> m_oQtyUnits;
  bool m_bUpdated = false;
  com::Connections m_events;
  std::shared_ptr<void> m_escape;  // Esc anywhere in the window presses cmdCancel
  std::shared_ptr<void> m_enter;   // Enter anywhere in the window presses CmdOK
};

}  // namespace LNSPindleD5Proxy
