#pragma once
// The controller clock dialog: shows the controller's date and time in the maker's date and time
// editor and sets the clock ("nviTimeSet") and the daylight-saving flag ("nciQXC_cfg").
#include <cstdint>
#include <functional>

#include "com/com.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "ui/timer.h"

namespace maker {
class PISetDateTime;
}
namespace qx740lib {
class DeviceCache;
class DeviceConnection;
class UnitConfig;
class UserLogin;
}  // namespace qx740lib

namespace LNS_CEA_QX740r03_CTL {

// Opens the clock dialog modally for the device model and returns when it has closed. The
// status display's Set Date/Time button calls it once the user's right to set the clock was
// confirmed. The dialog is modal to the whole application, so it needs no owner window.
void ShowSetDateTime(const com::Ptr<qx740lib::DeviceCache>& cache);

// The computer's clock as a date serial, shown when the controller's cannot be read; tests put
// their own in place (empty: the system clock). Answers the previous one.
using ComputerClock = std::function<double()>;
ComputerClock setComputerClock(ComputerClock clock);

class frmSetDateTime : public ui::Form {
public:
  // The dialog's help topic, and the what's-this topics of Set and Cancel.
  static constexpr std::int32_t kHelpTopic = 21;

  frmSetDateTime();
  ~frmSetDateTime() override;

  // Before the window loads: the device model whose clock is shown and set.
  void Initialize(const com::Ptr<qx740lib::DeviceCache>& oCache);

  ui::Label lblTitle;
  com::Ptr<ui::ControlExtender> sdtDateTime;
  ui::CommandButton cmdSet;
  ui::CommandButton cmdClose;
  ui::CommandButton cmdHelp;
  ui::Timer tmrLogout;

  // The editor inside sdtDateTime.
  maker::PISetDateTime& editor() const;

protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(bool& cancel) override;

private:
  void cmdSet_Click();
  void cmdClose_Click();
  void cmdHelp_Click();
  void tmrLogout_Timer();
  void sdtDateTime_RequestDateTime(com::Variant& date, bool& dst);
  void sdtDateTime_UserActivity();
  void noteActivity();
  void fitClientArea();
  static constexpr double kClientWidth = 4650, kClientHeight = 4485;

  com::Ptr<qx740lib::UserLogin> m_oUser;
  com::Ptr<qx740lib::DeviceCache> m_oCache;
  com::Ptr<qx740lib::DeviceConnection> m_oConn;
  com::Ptr<qx740lib::UnitConfig> m_oUnitConfig;
  bool m_bFirstActivate = true;
  std::int16_t m_iLeft = 0;
  std::int16_t m_iTop = 0;
  com::Ptr<maker::PISetDateTime> editor_;
  std::vector<com::ScopedConnection> links_;
};

}  // namespace LNS_CEA_QX740r03_CTL
