// reg: query, add, delete, export and import keys of the registry stand-in, in the manner of
// the Windows reg command.
//
//   reg query  <key> [/v <name> | /ve] [/s]
//   reg add    <key> [/v <name> | /ve] [/t <type>] [/s <separator>] [/d <data>] [/f]
//   reg delete <key> [/v <name> | /ve | /va] [/f]
//   reg export <key> <file> [/y]
//   reg import <file>
//
// Keys are written "HKLM\SOFTWARE\...", "HKCU\...", "HKCR\..." (or with the long hive names).
// Options may start with "/" or "-". It never asks a question: /f is accepted and needs no
// answer; export refuses to overwrite a file unless /y is given. Exit code 0 on success, 1 on
// failure, with the reason on standard error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "com/text.h"
#include "files/files.h"
#include "registry/registry.h"
#include "regfile.h"

using namespace reg;

namespace {

// Carries a message up to main, which prints it after "reg: " and exits with 1; fail throws it so
// any command can stop at its first problem without passing codes back.
struct Failure {
  std::string text;
};

[[noreturn]] void fail(std::string text) { throw Failure{std::move(text)}; }

// Prefers the registry's last error text, which may say more than the code; only when that text is
// empty is FormatError's message for the code used.
[[noreturn]] void failCode(LONG code, const std::string& what) {
  std::string detail = LastErrorText();
  fail(what + ": " + (detail.empty() ? FormatError(code) : detail));
}

// Case-insensitive comparison for value names and type names, byte by byte; strings of different
// lengths never match, while "REG_SZ" and "reg_sz" do.
bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// ---- Command line ---------------------------------------------------------------------------------

struct Args {
  std::vector<std::string> positional;
  // A flag maps to nullopt and a value-taking option maps to its value; presence is tested by key,
  // so a flag's nullopt still counts as given.
  std::map<std::string, std::optional<std::string>> options;  // lower-case name without its "/"

  bool has(const std::string& o) const { return options.count(o) > 0; }
  // Returns nullopt both for an absent option and for a flag, which carries no value.
  std::optional<std::string> value(const std::string& o) const {
    auto it = options.find(o);
    return it == options.end() ? std::nullopt : it->second;
  }
};

// Only the known options are options: a path such as "/tmp/x.reg" stays an argument.
Args parseArgs(int argc, char** argv, int first, const std::map<std::string, bool>& known) {
  Args a;
  for (int i = first; i < argc; ++i) {
    std::string s = argv[i];
    std::optional<std::pair<std::string, bool>> option;
    // A lone "/" or "-" stays positional, and so does any name not in known, such as "tmp/x.reg"
    // from "/tmp/x.reg"; known tells whether the option takes the next argument as its value.
    if (s.size() > 1 && (s[0] == '/' || s[0] == '-')) {
      std::string name = s.substr(1);
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto it = known.find(name);
      if (it != known.end()) option = std::make_pair(name, it->second);
    }
    if (!option) {
      a.positional.push_back(s);
      continue;
    }
    // The option is matched by its lower-cased name, so "/v" followed by "-V" also counts as given
    // twice rather than the later one winning.
    if (a.has(option->first)) fail("the option " + files::Echo(s) + " is given twice");
    if (option->second) {
      // The next argument is taken as the value whatever it looks like, so "/d /f" sets the data
      // to "/f".
      if (i + 1 >= argc) fail("the option " + files::Echo(s) + " needs a value");
      a.options[option->first] = std::string(argv[++i]);
    } else {
      a.options[option->first] = std::nullopt;
    }
  }
  return a;
}

struct KeyName {
  HKEY hive;
  std::string sub;
  // An empty sub gives the hive alone; full leaves the sub path as typed and is used for output
  // and the export file.
  std::string full() const { return sub.empty() ? HiveName(hive) : HiveName(hive) + "\\" + sub; }
  // As a message shows it: the path below the hive is the caller's text.
  std::string shown() const { return sub.empty() ? HiveName(hive) : HiveName(hive) + "\\" + files::Echo(sub); }
};

KeyName parseKey(const std::string& text) {
  KeyName k;
  // The trailing backslashes are stripped next, so "HKLM\SOFTWARE\" names the same key as
  // "HKLM\SOFTWARE", and "HKLM\" gives an empty sub, the hive itself.
  if (!ParseKeyPath(text, k.hive, k.sub)) {
    fail("invalid key name \"" + files::Echo(text) + "\": it must start with HKLM, HKCU or HKCR");
  }
  while (!k.sub.empty() && k.sub.back() == '\\') k.sub.pop_back();
  return k;
}

// An open key, closed when the scope ends.
class Key {
public:
  explicit Key(const KeyName& name) {
    // Every command opens with KEY_ALL_ACCESS; a missing key gets its own message, and any other
    // code goes through failCode.
    LONG rc = RegOpenKeyEx(name.hive, name.sub.c_str(), 0, KEY_ALL_ACCESS, &key_);
    if (rc == ERROR_FILE_NOT_FOUND) fail("the registry key " + name.shown() + " does not exist");
    if (rc != ERROR_SUCCESS) failCode(rc, name.shown());
  }
  // Closes the handle however the scope ends, including when fail throws later in the command;
  // copying is deleted so that one handle is never closed twice.
  ~Key() { RegCloseKey(key_); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

// ---- Values ------------------------------------------------------------------------------------------

struct Value {
  std::string name;
  DWORD type;
  std::vector<BYTE> data;
};

// Enumerates by index until ERROR_NO_MORE_ITEMS; the buffer holds the longest allowed name plus a
// terminator, and size is reset each round because the call overwrites it with the length it
// wrote.
std::vector<std::string> subkeyNames(HKEY key, const std::string& where) {
  std::vector<std::string> names;
  std::vector<char> buffer(kMaxKeyNameLength + 1);
  for (DWORD i = 0;; ++i) {
    DWORD size = static_cast<DWORD>(buffer.size());
    LONG rc = RegEnumKeyEx(key, i, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) failCode(rc, where);
    names.emplace_back(buffer.data(), size);
  }
  return names;
}

// Two calls per value: RegEnumValue gives the name, the type and the data size with no data
// buffer, then RegQueryValueEx reads the data into a buffer of that size.
std::vector<Value> values(HKEY key, const std::string& where) {
  std::vector<Value> result;
  std::vector<char> name(kMaxValueNameLength + 1);
  for (DWORD i = 0;; ++i) {
    Value v;
    DWORD nameSize = static_cast<DWORD>(name.size());
    DWORD dataSize = 0;
    LONG rc = RegEnumValue(key, i, name.data(), &nameSize, nullptr, &v.type, nullptr, &dataSize);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) failCode(rc, where);
    v.name.assign(name.data(), nameSize);
    v.data.resize(dataSize);
    rc = RegQueryValueEx(key, v.name.c_str(), nullptr, &v.type, v.data.data(), &dataSize);
    if (rc != ERROR_SUCCESS) failCode(rc, where);
    // Trimmed to the size the read reports, which can differ from the size the enumeration gave.
    v.data.resize(dataSize);
    result.push_back(std::move(v));
  }
  return result;
}

// Shared by typeName for output and parseType for /t, so only these six types can be added by
// name; any other type prints with the REG_0x prefix.
const std::pair<DWORD, const char*> kTypeNames[] = {
    {REG_NONE, "REG_NONE"},     {REG_SZ, "REG_SZ"},       {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
    {REG_BINARY, "REG_BINARY"}, {REG_DWORD, "REG_DWORD"}, {REG_MULTI_SZ, "REG_MULTI_SZ"},
};

std::string typeName(DWORD type) {
  for (auto& [t, n] : kTypeNames) {
    if (t == type) return n;
  }
  return "REG_0x" + std::to_string(type);
}

// Stops at the first null: data "ab\0cd\0" shows as "ab", and data with no null is shown whole.
std::string cutAtNull(const std::vector<BYTE>& data) {
  std::string s(data.begin(), data.end());
  return s.substr(0, s.find('\0'));
}

std::string display(const Value& v) {
  switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return cutAtNull(v.data);
    case REG_DWORD:
      // Only exactly four bytes are read as a number, in native byte order, and printed in
      // lowercase hex without padding, e.g. 10 gives 0xa; any other size is shown as hex bytes.
      if (v.data.size() == 4) {
        DWORD d;
        std::memcpy(&d, v.data.data(), 4);
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%x", d);
        return buf;
      }
      return com::HexBytes(v.data);
    // Trailing nulls are dropped and each inner null is shown as the two characters \0, so items a
    // and b, stored as a\0b\0\0, display as a\0b.
    case REG_MULTI_SZ: {
      std::string s(v.data.begin(), v.data.end());
      while (!s.empty() && s.back() == '\0') s.pop_back();
      std::string out;
      for (char c : s) out += c == '\0' ? std::string("\\0") : std::string(1, c);
      return out;
    }
    default:
      return com::HexBytes(v.data);
  }
}

// ---- query -------------------------------------------------------------------------------------------

void printValue(const Value& v) {
  // "(Default)" stands for the unnamed value.
  std::cout << "    " << (v.name.empty() ? "(Default)" : v.name) << "    " << typeName(v.type) << "    " << display(v)
            << "\n";
}

// Prints the key and its values. Then it either recurses into each subkey with the same layout or
// lists the subkeys' full names after a blank line. Each recursion opens its own Key, so a subkey
// that cannot be opened stops the whole query.
void queryKey(const KeyName& name, bool recurse) {
  Key key(name);
  std::cout << "\n" << name.full() << "\n";
  for (const auto& v : values(key.get(), name.shown())) printValue(v);
  auto subs = subkeyNames(key.get(), name.shown());
  if (recurse) {
    for (const auto& s : subs) queryKey({name.hive, name.sub.empty() ? s : name.sub + "\\" + s}, true);
  } else {
    if (!subs.empty()) std::cout << "\n";
    for (const auto& s : subs) std::cout << name.full() << "\\" << s << "\n";
  }
}

int cmdQuery(int argc, char** argv) {
  // Arguments start at index 2, after the program and the command name.
  Args a = parseArgs(argc, argv, 2, {{"v", true}, {"ve", false}, {"s", false}});
  if (a.positional.size() != 1) fail("usage: reg query <key> [/v <name> | /ve] [/s]");
  if (a.has("v") && a.has("ve")) fail("/v and /ve exclude each other");
  KeyName name = parseKey(a.positional[0]);
  if (a.has("v") || a.has("ve")) {
    // /ve leaves vname empty, the name of the unnamed value.
    std::string vname = a.value("v").value_or("");
    Key key(name);
    // Shown with the name it was created with.
    std::optional<Value> found;
    // Every value is scanned rather than read by name so that the match ignores case; when several
    // match, the last one found is shown.
    for (auto& v : values(key.get(), name.shown())) {
      if (iequal(v.name, vname)) found = std::move(v);
    }
    if (!found) {
      fail("the value " + (vname.empty() ? std::string("(Default)") : "\"" + files::Echo(vname) + "\"") + " of " + name.shown() +
           " does not exist");
    }
    const Value& v = *found;
    std::cout << "\n" << name.full() << "\n";
    printValue(v);
    return 0;
  }
  queryKey(name, a.has("s"));
  return 0;
}

// ---- add ---------------------------------------------------------------------------------------------

DWORD parseType(const std::string& text) {
  // Matches the six names in any case; anything else fails with a message that lists the accepted
  // names.
  for (auto& [t, n] : kTypeNames) {
    if (iequal(text, n)) return t;
  }
  fail("unknown value type \"" + files::Echo(text) + "\" (REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ, REG_NONE)");
}

// Two hex digits per byte with no separators or prefix: "0aff" gives bytes 0A FF, and an empty
// text gives no bytes. An odd count fails before any digit is checked.
std::vector<BYTE> parseHexDigits(const std::string& text) {
  if (text.size() % 2) fail("binary data needs an even number of hex digits: \"" + files::Echo(text) + "\"");
  std::vector<BYTE> out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
      fail("binary data must be hex digits: \"" + files::Echo(text) + "\"");
    }
    out.push_back(static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Turns the /d text into the stored bytes for the type; the separator is used only for
// REG_MULTI_SZ.
std::vector<BYTE> dataOf(DWORD type, const std::string& text, const std::string& separator) {
  std::vector<BYTE> data;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      // Strings are stored with a terminating null, so "abc" becomes four bytes.
      data.assign(text.begin(), text.end());
      data.push_back(0);
      return data;
    case REG_DWORD: {
      // A 0x or 0X prefix followed by digits means hex; "0x" alone is read as decimal and fails,
      // and so does an empty /d. The limit of ten digits keeps stoull in range before the 32-bit
      // check, so "4294967296" is parsed and then rejected.
      bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
      std::string digits = hex ? text.substr(2) : text;
      bool ok = !digits.empty() && digits.size() <= 10;
      for (char c : digits) ok = ok && (hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)));
      unsigned long long v = ok ? std::stoull(digits, nullptr, hex ? 16 : 10) : 0;
      if (!ok || v > 0xFFFFFFFFull) fail("REG_DWORD data must be a number from 0 to 4294967295: \"" + files::Echo(text) + "\"");
      auto d = static_cast<DWORD>(v);
      data.resize(4);
      std::memcpy(data.data(), &d, 4);
      return data;
    }
    case REG_MULTI_SZ: {
      // The default separator is the two characters backslash and 0. Each item gets a null and the
      // list a final one, so "a\0b" gives a,0,b,0,0. An empty text gives a single null byte. An
      // empty item, as from "a\0\0b" or a trailing separator, fails.
      std::string sep = separator.empty() ? "\\0" : separator;
      std::size_t start = 0;
      while (!text.empty()) {
        std::size_t at = text.find(sep, start);
        std::string item = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (item.empty()) fail("REG_MULTI_SZ data must not have empty items: \"" + files::Echo(text) + "\"");
        data.insert(data.end(), item.begin(), item.end());
        data.push_back(0);
        if (at == std::string::npos) break;
        start = at + sep.size();
      }
      data.push_back(0);
      return data;
    }
    default:
      // REG_BINARY and REG_NONE take hex digits.
      return parseHexDigits(text);
  }
}

int cmdAdd(int argc, char** argv) {
  Args a = parseArgs(argc, argv, 2, {{"v", true}, {"ve", false}, {"t", true}, {"s", true}, {"d", true}, {"f", false}});
  if (a.positional.size() != 1) {
    fail("usage: reg add <key> [/v <name> | /ve] [/t <type>] [/s <separator>] [/d <data>] [/f]");
  }
  if (a.has("v") && a.has("ve")) fail("/v and /ve exclude each other");
  KeyName name = parseKey(a.positional[0]);
  // Without /t the type is REG_SZ.
  DWORD type = a.has("t") ? parseType(*a.value("t")) : REG_SZ;
  if (a.has("s") && type != REG_MULTI_SZ) fail("/s is only for REG_MULTI_SZ");
  // With none of /v, /ve, /t or /d only the key is written. Any of them writes one value, unnamed
  // unless /v names it, with empty data when /d is absent.
  bool setsValue = a.has("v") || a.has("ve") || a.has("t") || a.has("d");
  // The key and its value are checked first and written together: all or nothing.
  std::string why;
  // Names are checked before WriteBatch, so a bad name fails with its reason and nothing is
  // written.
  if (LONG rc = CheckSubKey(name.sub, &why); rc != ERROR_SUCCESS) fail(name.shown() + ": " + FormatError(rc) + " (" + why + ")");
  BatchKey key{name.hive, name.sub, {}};
  if (setsValue) {
    std::string vname = a.value("v").value_or("");
    if (LONG rc = CheckValueName(vname, &why); rc != ERROR_SUCCESS) fail(name.shown() + ": " + FormatError(rc) + " (" + why + ")");
    key.values.push_back({vname, type, dataOf(type, a.value("d").value_or(""), a.value("s").value_or(""))});
  }
  LONG rc = WriteBatch({key});
  if (rc != ERROR_SUCCESS) failCode(rc, name.shown());
  std::cout << "The operation completed successfully.\n";
  return 0;
}

// ---- delete ------------------------------------------------------------------------------------------

int cmdDelete(int argc, char** argv) {
  Args a = parseArgs(argc, argv, 2, {{"v", true}, {"ve", false}, {"va", false}, {"f", false}});
  if (a.positional.size() != 1) fail("usage: reg delete <key> [/v <name> | /ve | /va] [/f]");
  // The bools add up to the number of the three options given.
  if (a.has("v") + a.has("ve") + a.has("va") > 1) fail("/v, /ve and /va exclude each other");
  KeyName name = parseKey(a.positional[0]);
  if (a.has("v") || a.has("ve")) {
    std::string vname = a.value("v").value_or("");
    Key key(name);
    LONG rc = RegDeleteValue(key.get(), vname.c_str());
    if (rc == ERROR_FILE_NOT_FOUND) fail("the value \"" + files::Echo(vname) + "\" of " + name.shown() + " does not exist");
    if (rc != ERROR_SUCCESS) failCode(rc, name.shown());
  } else if (a.has("va")) {
    Key key(name);
    // Values are listed first and then deleted by name; one already gone is skipped, and a failure
    // partway leaves the earlier ones deleted.
    for (const auto& v : values(key.get(), name.shown())) {
      LONG rc = RegDeleteValue(key.get(), v.name.c_str());
      if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) failCode(rc, name.shown());
    }
  } else {
    // With no value option, the key and everything below it is deleted; the hive itself is
    // refused.
    if (name.sub.empty()) fail("a hive (" + name.shown() + ") cannot be deleted");
    LONG rc = RegDeleteTree(name.hive, name.sub.c_str());
    if (rc == ERROR_FILE_NOT_FOUND) fail("the registry key " + name.shown() + " does not exist");
    if (rc != ERROR_SUCCESS) failCode(rc, name.shown());
  }
  std::cout << "The operation completed successfully.\n";
  return 0;
}

// ---- export ------------------------------------------------------------------------------------------

// A quoted text of the export file: backslash and quote are escaped; a text with a line break
// or a null cannot be written this way.
std::string quoted(const std::string& s) {
  // Example: a\b"c becomes "a\\b\"c" with the surrounding quotes.
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The explicit length of three keeps the null inside the set; a text holding CR, LF or NUL is not
// quotable.
bool quotable(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

// Writes the key's header line and its values, then recurses depth-first so parents come before
// children. The output is the in-memory text of cmdExport, so an unexportable name fails before
// any file is touched.
void exportKey(std::ostream& out, const KeyName& name) {
  Key key(name);
  if (!quotable(name.full())) fail("the key name " + name.shown() + " has a line break and cannot be exported");
  out << "\n[" << name.full() << "]\n";
  for (const auto& v : values(key.get(), name.shown())) {
    if (!quotable(v.name)) fail("a value name of " + name.shown() + " has a line break and cannot be exported");
    out << (v.name.empty() ? std::string("@") : quoted(v.name)) << "=";
    std::string text(v.data.begin(), v.data.end());
    // Only REG_SZ data that ends in a null and has no other null or line break is written as
    // quoted text; other REG_SZ data, e.g. data without its terminator, falls through to the
    // hex(type) form.
    bool plainText = v.type == REG_SZ && !text.empty() && text.back() == '\0' &&
                     quotable(text.substr(0, text.size() - 1));
    if (plainText) {
      out << quoted(text.substr(0, text.size() - 1));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
      DWORD d;
      std::memcpy(&d, v.data.data(), 4);
      char buf[16];
      // Eight zero-padded hex digits, e.g. 10 gives dword:0000000a.
      std::snprintf(buf, sizeof buf, "dword:%08x", d);
      out << buf;
    } else if (v.type == REG_BINARY) {
      out << "hex:" << com::HexBytes(v.data, ",");
    } else {
      char buf[24];
      // Any other type gives hex(<type in hex>): followed by its bytes separated by commas.
      std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
      out << buf << com::HexBytes(v.data, ",");
    }
    out << "\n";
  }
  for (const auto& s : subkeyNames(key.get(), name.shown())) {
    exportKey(out, {name.hive, name.sub.empty() ? s : name.sub + "\\" + s});
  }
}

int cmdExport(int argc, char** argv) {
  Args a = parseArgs(argc, argv, 2, {{"y", false}});
  if (a.positional.size() != 2) fail("usage: reg export <key> <file> [/y]");
  KeyName name = parseKey(a.positional[0]);
  const std::string& file = a.positional[1];
  std::error_code ec;
  // An error while checking counts as not existing; without /y an existing path, a folder
  // included, is refused.
  if (std::filesystem::exists(file, ec) && !a.has("y")) fail(files::Echo(file) + " exists; give /y to overwrite it");
  std::ostringstream text;
  // The whole export is built in memory first, so a failure in exportKey leaves no file behind.
  text << regfile::kExportHeader << "\n";
  exportKey(text, name);
  // Written whole to a new file first, so that a failure leaves the old file as it was.
  if (std::string why = files::WriteAtomically(file, text.str()); !why.empty()) fail(why);
  std::cout << "The operation completed successfully.\n";
  return 0;
}

// ---- import ------------------------------------------------------------------------------------------

int cmdImport(int argc, char** argv) {
  // With no known options every argument is positional, so a path that starts with "/" is taken as
  // the file.
  Args a = parseArgs(argc, argv, 2, {});
  if (a.positional.size() != 1) fail("usage: reg import <file>");
  const std::string& file = a.positional[0];
  std::error_code ec;
  // A folder is refused before opening, with its own message.
  if (std::filesystem::is_directory(file, ec)) fail("cannot read " + files::Echo(file) + ": it is a folder");
  std::ifstream in(file, std::ios::binary);
  if (!in) fail("cannot open " + files::Echo(file));
  // Read whole in binary mode, so the parser sees line endings unchanged.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) fail("cannot read " + files::Echo(file));

  // The whole file is read and checked before anything is written, then written in one
  // transaction: a failure or a kill leaves the registry as it was.
  std::vector<BatchKey> keys;
  try {
    keys = regfile::ParseImport(text);
  } catch (const regfile::ParseError& e) {
    fail(files::Echo(file) + (e.line() ? ":" + std::to_string(e.line()) : std::string()) + ": " + e.what());
  }
  LONG rc = WriteBatch(keys);
  if (rc != ERROR_SUCCESS) failCode(rc, files::Echo(file));
  std::cout << "The operation completed successfully.\n";
  return 0;
}

void usage(std::ostream& out) {
  out << "usage:\n"
         "  reg query  <key> [/v <name> | /ve] [/s]\n"
         "  reg add    <key> [/v <name> | /ve] [/t <type>] [/s <separator>] [/d <data>] [/f]\n"
         "  reg delete <key> [/v <name> | /ve | /va] [/f]\n"
         "  reg export <key> <file> [/y]\n"
         "  reg import <file>\n"
         "Keys start with HKLM, HKCU or HKCR. The registry is registry.db in the data folder (LONPLUG_HOME).\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage(std::cerr);
    return 1;
  }
  std::string command = argv[1];
  // Only the command is lower-cased for matching; an unknown command is echoed as typed.
  for (auto& c : command) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  try {
    if (command == "query") return cmdQuery(argc, argv);
    if (command == "add") return cmdAdd(argc, argv);
    if (command == "delete") return cmdDelete(argc, argv);
    if (command == "export") return cmdExport(argc, argv);
    if (command == "import") return cmdImport(argc, argv);
    // Help is matched after the five commands and goes to standard output with code 0; usage shown
    // after an error goes to standard error.
    if (command == "/?" || command == "-h" || command == "--help") {
      usage(std::cout);
      return 0;
    }
    std::cerr << "reg: unknown command \"" << files::Echo(argv[1]) << "\"\n";
    usage(std::cerr);
    return 1;
  } catch (const Failure& f) {
    std::cerr << "reg: " << f.text << "\n";
    return 1;
  } catch (const reg::Error& e) {
    std::cerr << "reg: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "reg: " << e.what() << "\n";
    return 1;
  }
}
