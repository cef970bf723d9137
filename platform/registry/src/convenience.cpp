// The convenience layer: key paths as text, values read and written in one call.
#include <cstring>

#include "internal.h"

namespace reg {

using namespace detail;

// Splits at the first backslash and matches the head against the short or long hive name, ignoring
// case. Example: "hklm\SOFTWARE\X" gives HKEY_LOCAL_MACHINE and "SOFTWARE\X". Without a backslash
// subKey is empty, meaning the hive itself. subKey is assigned even when the hive is unknown.
bool ParseKeyPath(std::string_view path, HKEY& hive, std::string& subKey) {
  std::size_t cut = path.find('\\');
  std::string_view head = path.substr(0, cut);
  subKey = cut == std::string_view::npos ? std::string() : std::string(path.substr(cut + 1));
  if (iequal(head, "HKLM") || iequal(head, "HKEY_LOCAL_MACHINE")) {
    hive = HKEY_LOCAL_MACHINE;
  } else if (iequal(head, "HKCU") || iequal(head, "HKEY_CURRENT_USER")) {
    hive = HKEY_CURRENT_USER;
  } else if (iequal(head, "HKCR") || iequal(head, "HKEY_CLASSES_ROOT")) {
    hive = HKEY_CLASSES_ROOT;
  } else {
    return false;
  }
  return true;
}

// An empty string for any handle other than the three predefined keys.
std::string HiveName(HKEY hive) {
  if (hive == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (hive == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (hive == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  return {};
}

namespace {

// Takes its message from LastErrorText, so it must run before another registry call on this thread
// replaces that text.
[[noreturn]] void raise(LONG code) { throw Error(code, LastErrorText()); }

// An open key of a path, closed when the scope ends.
class OpenKey {
public:
  // Null handle (and no error) when the key does not exist and create is false.
  OpenKey(std::string_view path, bool create) {
    HKEY hive;
    std::string sub;
    if (!ParseKeyPath(path, hive, sub)) {
      throw Error(ERROR_BAD_PATHNAME, "unknown registry hive in \"" + std::string(path) + "\"");
    }
    // Creating asks for full access; a plain open asks only for read access.
    LONG rc = create ? RegCreateKeyEx(hive, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &key_, nullptr)
                     : RegOpenKeyEx(hive, sub.c_str(), 0, KEY_READ, &key_);
    // Only a missing key on a plain open yields a null handle without an error; every other
    // failure raises.
    if (rc == ERROR_FILE_NOT_FOUND && !create) {
      key_ = nullptr;
    } else if (rc != ERROR_SUCCESS) {
      key_ = nullptr;
      raise(rc);
    }
  }
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  // Copies are deleted so that each handle is closed exactly once.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

// The value's type and bytes, in one transaction; false when the key or value is missing.
bool readValue(std::string_view keyPath, std::string_view name, DWORD& type, std::vector<BYTE>& bytes) {
  HKEY hive;
  std::string sub;
  if (!ParseKeyPath(keyPath, hive, sub)) {
    throw Error(ERROR_BAD_PATHNAME, "unknown registry hive in \"" + std::string(keyPath) + "\"");
  }
  LONG rc = run(false, [&]() -> LONG {
    std::int64_t id = 0;
    // resolve maps hive and path to the key's row id; a missing key returns its error code here.
    LONG code = resolve(hive, sub.c_str(), id);
    if (code != ERROR_SUCCESS) return code;
    Stmt st("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
    // Value names are matched through their folded form, so letter case is ignored; an empty name
    // selects the default value.
    st.bind(1, id).bind(2, fold(name));
    // A missing value gives the same code as a missing key, so the caller returns false for both.
    if (!st.step()) return ERROR_FILE_NOT_FOUND;
    type = static_cast<DWORD>(st.integer(0));
    bytes = st.blob(1);
    return ERROR_SUCCESS;
  });
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if (rc != ERROR_SUCCESS) raise(rc);
  return true;
}

}  // namespace

std::optional<std::string> ReadString(std::string_view keyPath, std::string_view name) {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  if (!readValue(keyPath, name, type, bytes)) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::string s(bytes.begin(), bytes.end());
  // Cuts at the first null byte: stored bytes "abc\0" read as "abc", and data without a null is
  // returned whole.
  return s.substr(0, s.find('\0'));
}

std::optional<DWORD> ReadDword(std::string_view keyPath, std::string_view name) {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  if (!readValue(keyPath, name, type, bytes)) return std::nullopt;
  // Only exactly 4 bytes count as a DWORD; the bytes are copied in host byte order.
  if (type != REG_DWORD || bytes.size() != 4) return std::nullopt;
  DWORD v;
  std::memcpy(&v, bytes.data(), 4);
  return v;
}

namespace {

// Creates the key with its missing levels and sets the value, in one transaction.
void writeValue(std::string_view keyPath, std::string_view name, DWORD type, const void* data, std::size_t size) {
  HKEY hive;
  std::string sub;
  if (!ParseKeyPath(keyPath, hive, sub)) {
    throw Error(ERROR_BAD_PATHNAME, "unknown registry hive in \"" + std::string(keyPath) + "\"");
  }
  // Checked before the transaction starts, so a name that is too long never touches the database.
  if (name.size() > kMaxValueNameLength) throw Error(ERROR_INVALID_PARAMETER, "value name too long");
  LONG rc = run(true, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(hive, code);
    std::vector<std::string_view> parts;
    // An empty level makes splitKeyPath return an error before createPath runs, so no key is
    // created.
    code = splitKeyPath(sub.c_str(), parts);
    if (code != ERROR_SUCCESS) return code;
    // Creates every missing level below the hive and returns the id of the last one.
    id = createPath(id, parts);
    putValue(id, name, type, data, size);
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) raise(rc);
}

}  // namespace

void WriteString(std::string_view keyPath, std::string_view name, std::string_view value) {
  std::string data(value);
  // Counts the closing null, so "ab" is stored as 3 bytes.
  writeValue(keyPath, name, REG_SZ, data.c_str(), data.size() + 1);
}

void WriteDword(std::string_view keyPath, std::string_view name, DWORD value) {
  writeValue(keyPath, name, REG_DWORD, &value, 4);
}

// Opens without creating. A missing key gives false; any other failure is raised by OpenKey.
bool KeyExists(std::string_view keyPath) {
  OpenKey key(keyPath, false);
  return key.get() != nullptr;
}

bool DeleteKeyTree(std::string_view keyPath) {
  HKEY hive;
  std::string sub;
  if (!ParseKeyPath(keyPath, hive, sub)) {
    throw Error(ERROR_BAD_PATHNAME, "unknown registry hive in \"" + std::string(keyPath) + "\"");
  }
  // Refused because RegDeleteTree with an empty subKey would empty the whole hive.
  if (sub.empty()) throw Error(ERROR_ACCESS_DENIED, "a hive cannot be deleted");
  LONG rc = RegDeleteTree(hive, sub.c_str());
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if (rc != ERROR_SUCCESS) raise(rc);
  return true;
}

}  // namespace reg
