/*
 * Keeps a pointer to panel 1 of the status bar and reads or writes its text there. The tool-mode
 * and progress-bar calls accept their values and do nothing.
 */
#include "CPindleStatus.h"

#include "MMain.h"
#include "ui/statusbar.h"

namespace LNSPindleD5Proxy {

CPindleStatus::CPindleStatus() = default;
CPindleStatus::~CPindleStatus() = default;

void CPindleStatus::Initialization(ui::StatusBar* StatBar) {
  if (!g_oMainForm) return;
  m_StatBar = StatBar;
  // A null status bar leaves the panel unbound.
  m_panStatus = StatBar ? &StatBar->Panels(1) : nullptr;
}

void CPindleStatus::put_ToolMode(std::int32_t) {}

std::string CPindleStatus::get_PindleStat() { return m_panStatus ? m_panStatus->get_Text() : std::string(); }

void CPindleStatus::put_PindleStat(const std::string& sNewValue) {
  if (m_panStatus) m_panStatus->put_Text(sNewValue);
}

void CPindleStatus::DisplayProgressBar(std::int16_t) {}
void CPindleStatus::UpdateProgressBar(std::int16_t) {}
void CPindleStatus::ResizeProgBar(bool) {}

}  // namespace LNSPindleD5Proxy
