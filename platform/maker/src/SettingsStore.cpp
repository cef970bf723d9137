/*
 * Wraps one registry key below HKEY_CURRENT_USER as a settings section. Open closes any earlier
 * key, then opens the path for reading or creates it for writing and records the mode. GetValue
 * and SetValue answer kNotOpen until a key is open, and SetValue also does after a read-only open.
 * Close releases the key and also runs from the destructor.
 */
#include "maker/SettingsStore.h"

#include <cstring>
#include <vector>

#include "registry/registry.h"

namespace maker {

namespace {
reg::HKEY handle(void* key) { return static_cast<reg::HKEY>(key); }
}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { Close(); }

// Because Close runs first, a failed Open leaves the store closed even if it was open before.
bool SettingsStore::Open(const std::string& keyPath, bool write) {
  Close();
  reg::HKEY key = nullptr;
  const reg::LONG rc =
      write ? reg::RegCreateKeyEx(reg::HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, reg::REG_OPTION_NON_VOLATILE,
                                  reg::KEY_ALL_ACCESS, nullptr, &key, nullptr)
            : reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, keyPath.c_str(), 0, reg::KEY_READ, &key);
  if (rc != reg::ERROR_SUCCESS) return false;
  key_ = key;
  write_ = write;
  return true;
}

void SettingsStore::Close() {
  if (key_) reg::RegCloseKey(handle(key_));
  key_ = nullptr;
  write_ = false;
}

void SettingsStore::GetValue(std::string_view name, std::int32_t& type, com::Variant& value, std::int32_t& result) {
  if (!key_) {
    result = kNotOpen;
    return;
  }
  const std::string valueName(name);
  reg::DWORD kind = 0, size = 0;
  // The first query asks only for the size; a zero-size value skips the second read and is handled
  // as empty data.
  reg::LONG rc = reg::RegQueryValueEx(handle(key_), valueName.c_str(), nullptr, &kind, nullptr, &size);
  std::vector<reg::BYTE> data(size);
  if (rc == reg::ERROR_SUCCESS && size > 0) {
    rc = reg::RegQueryValueEx(handle(key_), valueName.c_str(), nullptr, &kind, data.data(), &size);
    data.resize(size);
  }
  // On any failure, a missing value included, the registry code becomes the result, and type and
  // value stay as the caller set them.
  if (rc != reg::ERROR_SUCCESS) {
    result = rc;
    return;
  }
  switch (kind) {
    case reg::REG_SZ:
    case reg::REG_EXPAND_SZ: {
      // The stored text may carry its terminating zero, so it is cut at the first zero byte.
      std::string text(data.begin(), data.end());
      if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
      type = kText;
      value = com::Variant(text);
      break;
    }
    case reg::REG_DWORD: {
      // A number is read low byte first: the bytes 01 00 00 00 give 1; any length but 4 is
      // kBadArgument.
      if (data.size() != 4) {
        result = kBadArgument;
        return;
      }
      std::uint32_t v = data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t(data[3]) << 24);
      type = kNumber;
      value = com::Variant(static_cast<std::int32_t>(v));
      break;
    }
    case reg::REG_BINARY:
      type = kBinary;
      value = com::Variant(com::Array::bytes(std::vector<std::uint8_t>(data.begin(), data.end())));
      break;
    default:
      type = 0;
      value = com::Variant();
      break;
  }
  result = 0;
}

void SettingsStore::SetValue(std::string_view name, std::int32_t type, const com::Variant& value,
                             std::int32_t& result) {
  if (!key_ || !write_) {
    result = kNotOpen;
    return;
  }
  std::vector<reg::BYTE> data;
  reg::DWORD kind = 0;
  // A conversion that raises, such as CLng of "abc", is caught here and becomes kBadArgument.
  if (auto error = com::guard([&] {
        if (type == kText) {
          const std::string text = value.toString();
          data.assign(text.begin(), text.end());
          data.push_back(0);
          kind = reg::REG_SZ;
        } else if (type == kNumber) {
          const auto v = static_cast<std::uint32_t>(value.toLong());
          // Stored low byte first, matching what GetValue reads back.
          data = {static_cast<reg::BYTE>(v), static_cast<reg::BYTE>(v >> 8), static_cast<reg::BYTE>(v >> 16),
                  static_cast<reg::BYTE>(v >> 24)};
          kind = reg::REG_DWORD;
        }
      })) {
    result = kBadArgument;
    return;
  }
  // kind stays 0 for any type other than kText or kNumber.
  if (kind == 0) {
    result = kBadArgument;
    return;
  }
  const std::string valueName(name);
  const reg::LONG rc = reg::RegSetValueEx(handle(key_), valueName.c_str(), 0, kind, data.data(),
                                          static_cast<reg::DWORD>(data.size()));
  result = rc == reg::ERROR_SUCCESS ? 0 : rc;
}

com::Variant SettingsStore::StandardFolder(std::int32_t selector) {
  if (selector != 3) com::Raise(com::vbErrInvalidCall, "No standard folder " + std::to_string(selector));
  return com::Variant(reg::DataFolder());
}

}  // namespace maker
