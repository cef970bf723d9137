#pragma once
// The program's one way to the registry: settings under HKEY_LOCAL_MACHINE and the per-user
// application settings key, key-tree deletion and a subkey enumeration. No member raises for a
// registry failure: reads give the empty text, the setting writes record 0x80040201.
#include <cstdint>
#include <string>
#include <vector>

#include "registry/registry.h"

namespace plugin_program {

class CRegistry {
public:
  // The error a failed setting write records (the call still returns normally).
  static constexpr std::int32_t kWriteFailed = static_cast<std::int32_t>(0x80040201);

  CRegistry() = default;
  ~CRegistry();
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  std::string get_MachineSetting(std::string& sSection, std::string& sKey);
  void put_MachineSetting(std::string& sSection, std::string& sKey, std::string& sSetting);
  // Under HKCU "SOFTWARE\LonWorks\LCA\Applets\<plug-in name>\<section>".
  std::string get_AppSetting(std::string& sSection, std::string& sKey);
  void put_AppSetting(std::string& sSection, std::string& sKey, std::string& sSetting);
  bool DeleteMachineKey(std::string& sKey);
  std::string FindFirstMachineKey(std::string& sSection);
  std::string GetNextMachineKey();

  // The error number the last setting write recorded (0 after a success).
  std::int32_t LastError() const { return m_lastError; }

  // The private routines, reachable for the program's own tests.
  static bool ReadStringValue(reg::HKEY hive, const std::string& key, const std::string& name, std::string& out);
  static bool ReadLongValue(reg::HKEY hive, const std::string& key, const std::string& name, std::int32_t& out);
  static bool ReadBinaryValue(reg::HKEY hive, const std::string& key, const std::string& name,
                              std::vector<std::uint8_t>& out);
  static bool ReadKeyDefault(reg::HKEY hive, const std::string& key, const std::string& subKey, std::string& out);
  static bool WriteStringValue(reg::HKEY hive, const std::string& key, const std::string& name,
                               const std::string& value);
  static bool WriteLongValue(reg::HKEY hive, const std::string& key, const std::string& name, std::int32_t value);
  static bool WriteBinaryValue(reg::HKEY hive, const std::string& key, const std::string& name,
                               const std::vector<std::uint8_t>& value);
  static bool WriteKeyDefault(reg::HKEY hive, const std::string& key, const std::string& subKey,
                              const std::string& value);
  static bool DeleteKey(reg::HKEY hive, const std::string& key);
  static bool DeleteKeyTree(reg::HKEY root, const std::string& key);
  static std::string StripNull(const std::string& s);

private:
  static std::string AppKey(const std::string& section);
  void closeEnumKey();

  reg::HKEY m_hEnumKey = nullptr;
  std::int32_t m_lEnumIndex = 0;
  std::int32_t m_lastError = 0;
};

}  // namespace plugin_program
