#pragma once
// The service window's access object for its status line: every text goes to panel 1 of the
// main window's status bar.
#include <cstdint>
#include <string>

#include "com/com.h"

namespace ui {
class StatusBar;
class Panel;
}  // namespace ui

namespace LNSPindleD5Proxy {

class CPindleStatus : public virtual com::Object {
public:
  CPindleStatus();
  ~CPindleStatus() override;

  // Binds the status bar, only while the process has a main window.
  void Initialization(ui::StatusBar* StatBar);
  void put_ToolMode(std::int32_t eNewMode);
  // While unbound the text reads empty and a new text goes nowhere.
  std::string get_PindleStat();
  void put_PindleStat(const std::string& sNewValue);
  void DisplayProgressBar(std::int16_t iMax);
  void UpdateProgressBar(std::int16_t iPos);
  void ResizeProgBar(bool bForce = false);

private:
  ui::StatusBar* m_StatBar = nullptr;
  ui::Panel* m_panStatus = nullptr;
};

}  // namespace LNSPindleD5Proxy
