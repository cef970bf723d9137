/*
 * Wraps the Windows registry for the plug-in. It reads and writes string, 32-bit and binary values
 * and key defaults, deletes whole key trees, and lists the subkeys of a machine key one at a time.
 * Every key name, value name and text passes through ansi on its way in and out. App settings are
 * kept under the current user's LCA applet key named by the profile's plug-in name, while machine
 * settings use the caller's path under the local-machine hive. Enumeration keeps its open key and
 * its index in the object between FindFirstMachineKey and GetNextMachineKey, and the destructor
 * closes that key.
 */
#include "plugin_program/CRegistry.h"

#include <charconv>
#include <cmath>

#include "com/text.h"
#include "com/variant.h"
#include "plugin_program/DeviceProfile.h"

using namespace reg;

namespace plugin_program {

namespace {

// Every text passes the ANSI code page on its way to and from the registry, as the key
// functions' ANSI forms take it: what Windows-1252 cannot hold becomes "?".
std::string ansi(const std::string& s) { return com::fromAnsi(com::toAnsi(s)); }

// Opens hive\key and closes it when it goes.
class Key {
public:
  Key() = default;
  ~Key() {
    if (h_) RegCloseKey(h_);
  }
  // Copying is deleted so that each opened handle is closed exactly once.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  bool open(HKEY hive, const std::string& key, REGSAM access = KEY_READ) {
    return RegOpenKeyEx(hive, ansi(key).c_str(), 0, access, &h_) == ERROR_SUCCESS;
  }
  // Opens the key if it exists or creates it, along with any missing parents, with full access and
  // non-volatile storage.
  bool create(HKEY hive, const std::string& key) {
    return RegCreateKeyEx(hive, ansi(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h_,
                          nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return h_; }

private:
  HKEY h_ = nullptr;
};

// Type and size of a value; false when the query fails.
bool queryValue(HKEY key, const std::string& name, DWORD& type, DWORD& size) {
  // With no data buffer the query reports only the type and the byte size. The size is zeroed
  // first so that a failed query leaves 0.
  size = 0;
  return RegQueryValueEx(key, ansi(name).c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

bool readBytes(HKEY key, const std::string& name, DWORD size, std::vector<BYTE>& data) {
  // The buffer is the size given. For REG_SZ that size counts the terminating null, so callers cut
  // the text at it with StripNull.
  data.assign(size, 0);
  DWORD type = 0;
  return RegQueryValueEx(key, ansi(name).c_str(), nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
}

// Creates the key path if it is missing, then writes the value. It returns false if either step
// fails.
bool setValue(HKEY hive, const std::string& key, const std::string& name, DWORD type, const std::vector<BYTE>& data) {
  Key k;
  if (!k.create(hive, key)) return false;
  return RegSetValueEx(k.get(), ansi(name).c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())) ==
         ERROR_SUCCESS;
}

// REG_SZ data must include its terminating null. For example, "ab" is written as 3 bytes.
std::vector<BYTE> textWithNull(const std::string& text) {
  std::string s = ansi(text);
  std::vector<BYTE> data(s.begin(), s.end());
  data.push_back(0);
  return data;
}

// The leading number of a text, rounded to a whole 32-bit number; 0 when there is none.
bool leadingLong(const std::string& text, std::int32_t& out) {
  // Only spaces are skipped. Parsing then takes an optional sign followed by digits and '.'
  // characters. For example, " +12.6abc" reads "12.6" and rounds to 13.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == '.')) ++j;
  // from_chars reads the '.' point whatever the process locale; it takes no '+'.
  const char* first = text.data() + i + (i < j && text[i] == '+' ? 1 : 0);
  double d = 0;
  // An empty or digit-free range, such as "abc" or ".", makes from_chars fail, giving d = 0 and a
  // true result. A run of digits too long for a double also gives 0.
  if (std::from_chars(first, text.data() + j, d).ec != std::errc()) d = 0;
  try {
    out = com::Variant(d).toLong();
    return true;
  } catch (const com::Error&) {
    // When this returns false, out is left as it was.
    return false;  // beyond 32 bits
  }
}

}  // namespace

CRegistry::~CRegistry() { closeEnumKey(); }

void CRegistry::closeEnumKey() {
  if (m_hEnumKey) RegCloseKey(m_hEnumKey);
  m_hEnumKey = nullptr;
}

std::string CRegistry::AppKey(const std::string& section) {
  return "SOFTWARE\\LonWorks\\LCA\\Applets\\" + Profile().plugInName + "\\" + section;
}

// A missing value and an empty value both come back as an empty string.
std::string CRegistry::get_MachineSetting(std::string& sSection, std::string& sKey) {
  std::string value;
  return ReadStringValue(HKEY_LOCAL_MACHINE, sSection, sKey, value) ? value : std::string();
}

void CRegistry::put_MachineSetting(std::string& sSection, std::string& sKey, std::string& sSetting) {
  // Each write replaces m_lastError: 0 on success, kWriteFailed otherwise.
  m_lastError = WriteStringValue(HKEY_LOCAL_MACHINE, sSection, sKey, sSetting) ? 0 : kWriteFailed;
}

std::string CRegistry::get_AppSetting(std::string& sSection, std::string& sKey) {
  std::string value;
  return ReadStringValue(HKEY_CURRENT_USER, AppKey(sSection), sKey, value) ? value : std::string();
}

void CRegistry::put_AppSetting(std::string& sSection, std::string& sKey, std::string& sSetting) {
  m_lastError = WriteStringValue(HKEY_CURRENT_USER, AppKey(sSection), sKey, sSetting) ? 0 : kWriteFailed;
}

bool CRegistry::DeleteMachineKey(std::string& sKey) {
  // A name that is only separators would name the hive itself: never empty the machine hive.
  if (sKey.find_first_not_of('\\') == std::string::npos) return false;
  return DeleteKeyTree(HKEY_LOCAL_MACHINE, sKey);
}

// Closes any earlier enumeration and starts again from index 0. The key is opened with full
// access, so a caller without write rights gets an empty result. An empty result also means the
// key has no subkeys.
std::string CRegistry::FindFirstMachineKey(std::string& sSection) {
  closeEnumKey();
  m_lEnumIndex = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, ansi(sSection).c_str(), 0, KEY_ALL_ACCESS, &m_hEnumKey) != ERROR_SUCCESS) {
    m_hEnumKey = nullptr;
    return {};
  }
  return GetNextMachineKey();
}

std::string CRegistry::GetNextMachineKey() {
  // The index is taken before it is advanced, so successive calls step 0, 1, 2 and so on.
  const DWORD index = static_cast<DWORD>(m_lEnumIndex);
  ++m_lEnumIndex;  // also after a failure
  if (!m_hEnumKey) return {};
  char name[260] = {};
  DWORD size = sizeof name;
  if (RegEnumKeyEx(m_hEnumKey, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return {};
  // The whole buffer is copied, and StripNull cuts it at the name's terminating null.
  return StripNull(std::string(name, sizeof name));
}

// Returns true whenever the value exists with a non-zero size, even when it is not REG_SZ or the
// second read fails. In those cases out stays empty.
bool CRegistry::ReadStringValue(HKEY hive, const std::string& key, const std::string& name, std::string& out) {
  out.clear();
  Key k;
  if (!k.open(hive, key)) return false;
  DWORD type = 0, size = 0;
  if (!queryValue(k.get(), name, type, size)) return false;
  if (type == REG_SZ && size != 0) {
    std::vector<BYTE> data;
    if (readBytes(k.get(), name, size, data)) out = StripNull(std::string(data.begin(), data.end()));
  }
  return size != 0;
}

// An empty REG_SZ reads as 0 and returns true. Any type other than REG_SZ or a 4-byte REG_DWORD
// returns false and leaves out unchanged.
bool CRegistry::ReadLongValue(HKEY hive, const std::string& key, const std::string& name, std::int32_t& out) {
  Key k;
  if (!k.open(hive, key)) return false;
  DWORD type = 0, size = 0;
  if (!queryValue(k.get(), name, type, size)) return false;
  std::vector<BYTE> data;
  if (type == REG_SZ) {
    if (size != 0 && !readBytes(k.get(), name, size, data)) return false;
    return leadingLong(StripNull(std::string(data.begin(), data.end())), out);
  }
  if (type == REG_DWORD && size == 4 && readBytes(k.get(), name, size, data)) {
    // The bytes are little-endian, and the top byte is widened before shifting. For example, 01 00
    // 00 80 gives 0x80000001, which is -2147483647.
    out = static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24);
    return true;
  }
  return false;
}

// Only a non-empty REG_BINARY value is read, and out is resized to its byte count.
bool CRegistry::ReadBinaryValue(HKEY hive, const std::string& key, const std::string& name,
                                std::vector<std::uint8_t>& out) {
  Key k;
  if (!k.open(hive, key)) return false;
  DWORD type = 0, size = 0;
  if (!queryValue(k.get(), name, type, size) || type != REG_BINARY || size == 0) return false;
  return readBytes(k.get(), name, size, out);
}

bool CRegistry::ReadKeyDefault(HKEY hive, const std::string& key, const std::string& subKey, std::string& out) {
  out.clear();
  Key k, sub;
  if (!k.open(hive, key) || !sub.open(k.get(), subKey)) return false;
  // Asked with an empty buffer first: success means an empty value.
  BYTE none = 0;
  DWORD type = 0, size = 0;
  const LONG first = RegQueryValueEx(sub.get(), "", nullptr, &type, &none, &size);
  if (first == ERROR_SUCCESS) return true;
  if (size == 0) return false;
  // Read with the size reported, which counts the terminating null.
  std::vector<BYTE> data(size, 0);
  if (RegQueryValueEx(sub.get(), "", nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return false;
  // The size is the one updated by the second call.
  out = StripNull(std::string(data.begin(), data.begin() + size));
  return true;
}

bool CRegistry::WriteStringValue(HKEY hive, const std::string& key, const std::string& name, const std::string& value) {
  return setValue(hive, key, name, REG_SZ, textWithNull(value));
}

bool CRegistry::WriteLongValue(HKEY hive, const std::string& key, const std::string& name, std::int32_t value) {
  // Stored little-endian, as ReadLongValue reads it back. For example, -1 is written as FF FF FF
  // FF.
  const auto v = static_cast<DWORD>(value);
  return setValue(
      hive, key, name, REG_DWORD,
      {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)});
}

bool CRegistry::WriteBinaryValue(HKEY hive, const std::string& key, const std::string& name,
                                 const std::vector<std::uint8_t>& value) {
  return setValue(hive, key, name, REG_BINARY, value);
}

bool CRegistry::WriteKeyDefault(HKEY hive, const std::string& key, const std::string& subKey,
                                const std::string& value) {
  Key k, sub;
  // Both the key and its subkey are created when missing. The text then goes into the subkey's
  // unnamed default value.
  if (!k.create(hive, key) || !sub.create(k.get(), subKey)) return false;
  const auto data = textWithNull(value);
  return RegSetValueEx(sub.get(), "", 0, REG_SZ, data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

// The direct call succeeds only for a key that has no subkeys, so DeleteKeyTree falls back to
// deleting the subkeys first.
bool CRegistry::DeleteKey(HKEY hive, const std::string& key) {
  return RegDeleteKey(hive, ansi(key).c_str()) == ERROR_SUCCESS;
}

// Repeatedly removes whichever subkey is at index 0, since each deletion moves the next one into
// that place. The loop stops when none is left or a child cannot be deleted. The inner block
// closes the handle before the final delete of the key itself.
bool CRegistry::DeleteKeyTree(HKEY root, const std::string& key) {
  if (DeleteKey(root, key)) return true;
  {
    Key k;
    if (!k.open(root, key, KEY_ALL_ACCESS)) return false;
    for (;;) {
      char name[260] = {};
      DWORD size = sizeof name;
      if (RegEnumKeyEx(k.get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (!DeleteKeyTree(k.get(), StripNull(std::string(name, sizeof name)))) break;
    }
  }
  return DeleteKey(root, key);
}

// Keeps the text before the first null, or the whole text when it contains none.
std::string CRegistry::StripNull(const std::string& s) {
  const auto p = s.find('\0');
  return p == std::string::npos ? s : s.substr(0, p);
}

}  // namespace plugin_program
