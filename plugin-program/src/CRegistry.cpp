#include "plugin_program/CRegistry.h"

namespace plugin_program {

CRegistry::~CRegistry() { closeEnumKey(); }
void CRegistry::closeEnumKey() {
  if (m_hEnumKey) reg::RegCloseKey(m_hEnumKey);
  m_hEnumKey = nullptr;
}
std::string CRegistry::get_MachineSetting(std::string&, std::string&) { return {}; }
void CRegistry::put_MachineSetting(std::string&, std::string&, std::string&) {}
std::string CRegistry::get_AppSetting(std::string&, std::string&) { return {}; }
void CRegistry::put_AppSetting(std::string&, std::string&, std::string&) {}
bool CRegistry::DeleteMachineKey(std::string&) { return false; }
std::string CRegistry::FindFirstMachineKey(std::string&) { return {}; }
std::string CRegistry::GetNextMachineKey() { return {}; }

}  // namespace plugin_program
