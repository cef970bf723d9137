#pragma once
// The registry stand-in: keys and values in one SQLite database, registry.db in the data
// folder, shared by every process of the user.
//
// The functions below keep the argument lists and error codes of the Windows key functions, so
// that code written against those ports line by line. Texts are UTF-8. Key and value names
// compare without regard to (ASCII) letter case and keep the case they were created with.
// HKEY_CLASSES_ROOT is a view of HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
//
// Every write is one transaction; concurrent writers in several processes wait for each other
// (busy timeout) instead of failing. A database file that is not a registry database, or that
// cannot be read, is reported (ERROR_BADDB, ERROR_CANTOPEN, LastErrorText()) and never replaced.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using BYTE = std::uint8_t;
using REGSAM = DWORD;
struct HKEY__;
using HKEY = HKEY__*;

// Predefined keys; they are always open and closing them does nothing.
extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

// Error codes.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_CANTOPEN = 1011;
constexpr LONG ERROR_CANTREAD = 1012;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Access rights and options are accepted and not enforced: the database is the user's own.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Longest key name (one level) and value name, in bytes.
constexpr DWORD kMaxKeyNameLength = 255;
constexpr DWORD kMaxValueNameLength = 16383;

// subKey may name several levels ("A\B\C"); a trailing "\" is ignored, an empty level is
// ERROR_BAD_PATHNAME. An empty or null subKey opens another handle to key itself.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Creates every missing level; disposition (may be null) tells whether the last one is new.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options, REGSAM access,
                    const void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// valueName null or "" is the default value. With data null, *size receives the size; with a
// buffer too small, *size receives the size and the answer is ERROR_MORE_DATA.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Stores the size bytes of data as they are (a REG_SZ caller counts its terminating null).
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, const char* valueName);

// Fails with ERROR_ACCESS_DENIED when the key has subkeys. An empty subKey deletes key itself.
LONG RegDeleteKey(HKEY key, const char* subKey);
// Deletes subKey with all its subkeys and values; with subKey null or "", empties key itself.
LONG RegDeleteTree(HKEY key, const char* subKey);

// Subkeys by index, in name order (ignoring case); *nameSize is the buffer size in bytes on
// entry and the name's length without its null on success. Past the end: ERROR_NO_MORE_ITEMS.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* keyClass,
                  DWORD* classSize, void* lastWriteTime);
// Values by index, in the order they were created.
LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved, DWORD* type,
                  BYTE* data, DWORD* dataSize);

// The reason for the last failure of this thread (empty after a success), with the database
// path where it matters.
std::string LastErrorText();
// Short text of an error code ("The system cannot find the file specified.").
std::string FormatError(LONG code);

// ---- Batches -----------------------------------------------------------------------------------

// Whether subKey can name a key below a hive: ERROR_BAD_PATHNAME for an empty level or a null
// byte, ERROR_INVALID_PARAMETER for a level over kMaxKeyNameLength bytes; why (may be null)
// receives the reason. A trailing "\" is ignored, as everywhere.
LONG CheckSubKey(std::string_view subKey, std::string* why = nullptr);
// Likewise for a value name: ERROR_INVALID_PARAMETER when it is too long or holds a null byte.
LONG CheckValueName(std::string_view name, std::string* why = nullptr);

struct BatchValue {
  std::string name;  // empty: the default value
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// A REG_SZ value for a batch: the text with its closing null byte.
BatchValue TextValue(std::string name, std::string_view text);

struct BatchKey {
  HKEY hive = nullptr;  // one of the predefined keys
  std::string subKey;   // empty: the hive itself
  std::vector<BatchValue> values;
};

// Creates every key with its missing levels and sets its values in one transaction: every name
// is checked before anything is written, and after a failure or a crash nothing of the batch is
// in the database. ERROR_SUCCESS, or the code of the first failure (LastErrorText names the key).
LONG WriteBatch(const std::vector<BatchKey>& keys);

// ---- Data folder and database -------------------------------------------------------------

// The data folder (files::DataFolder): LONPLUG_HOME, or $XDG_DATA_HOME/lonplug, or
// ~/.local/share/lonplug, created 0700 when missing; Error (ERROR_CANTOPEN) when there is none.
std::string DataFolder();
std::string DatabasePath();
// Closes this process's connection and every open handle; the next call opens the database
// afresh (for tests that change LONPLUG_HOME, and before fork()).
void CloseDatabase();

// ---- Convenience layer ----------------------------------------------------------------------

// Raised by the convenience layer for failures other than a missing key or value.
class Error : public std::runtime_error {
public:
  Error(LONG code, const std::string& text) : std::runtime_error(text), code_(code) {}
  LONG code() const { return code_; }

private:
  LONG code_;
};

// "HKLM\SOFTWARE\X", "HKEY_CLASSES_ROOT\CLSID" ...: the predefined key and the path below it.
// False for an unknown hive.
bool ParseKeyPath(std::string_view path, HKEY& hive, std::string& subKey);
std::string HiveName(HKEY hive);  // "HKEY_LOCAL_MACHINE"

// Reads of a key path's value; null when the key or value is missing or has another type
// (REG_SZ and REG_EXPAND_SZ read as text, cut at the first null).
std::optional<std::string> ReadString(std::string_view keyPath, std::string_view valueName = {});
std::optional<DWORD> ReadDword(std::string_view keyPath, std::string_view valueName = {});
// Writes create the key with its missing levels.
void WriteString(std::string_view keyPath, std::string_view valueName, std::string_view value);
void WriteDword(std::string_view keyPath, std::string_view valueName, DWORD value);
bool KeyExists(std::string_view keyPath);
// Deletes the key and everything below it; false when it did not exist.
bool DeleteKeyTree(std::string_view keyPath);

}  // namespace reg
