#pragma once
// A section of plug-in settings: named values below
// HKEY_CURRENT_USER\<IQXRevision.BaseRegKey>\<section> of the registry stand-in. Opened by
// MessageHelper::OpenSettings; a store made directly is not open and only answers
// StandardFolder.
#include <cstdint>
#include <string>
#include <string_view>

#include "com/com.h"

namespace maker {

class SettingsStore : public virtual com::Object {
public:
  // Value types, as the registry numbers them.
  static constexpr std::int32_t kText = 1;
  static constexpr std::int32_t kBinary = 3;
  static constexpr std::int32_t kNumber = 4;  // 32-bit
  // Results besides 0 (success).
  static constexpr std::int32_t kNotFound = 2;
  static constexpr std::int32_t kNotOpen = 6;
  static constexpr std::int32_t kBadArgument = 87;
  static constexpr std::int32_t kWriteFailed = 1013;

  SettingsStore();
  ~SettingsStore() override;

  // type: 1 text, 4 number, 3 bytes (0 with an Empty value for any other kind); result 0 when
  // found. On a failure type and value are left as they were.
  void GetValue(std::string_view name, std::int32_t& type, com::Variant& value, std::int32_t& result);
  // type 1 stores CStr(value), type 4 CLng(value); any other type is kBadArgument. Writing
  // into a store opened for reading is kNotOpen.
  void SetValue(std::string_view name, std::int32_t type, const com::Variant& value, std::int32_t& result);
  void Close();

  // Standard folders, as texts. 3: the user's plug-in documents folder, which is the data
  // folder (LONPLUG_HOME); callers add their own subfolders ("LNS Plug-ins/Reports"). Other
  // selectors are error 5.
  com::Variant StandardFolder(std::int32_t selector);

  // Library-internal: opens (for writing: creates) the key path below HKEY_CURRENT_USER.
  bool Open(const std::string& keyPath, bool write);
  bool IsOpen() const { return key_ != nullptr; }

private:
  void* key_ = nullptr;  // reg::HKEY
  bool write_ = false;
};

}  // namespace maker
