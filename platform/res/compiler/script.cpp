// The resource script compiler proper: script text in, C++ source out.
#include "script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "image.h"

namespace res::compiler {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(int line, std::string message) { throw CompileError{line, std::move(message)}; }

// ---------------------------------------------------------------------------------------------
// Tokens

enum class Tok { Word, String, Open, Close, End };

struct Token {
  Tok kind;
  std::string text;
  int line;
};

std::string describe(const Token& t) {
  switch (t.kind) {
    case Tok::Word: return "'" + t.text + "'";
    case Tok::String: return "a quoted text";
    case Tok::Open: return "'{'";
    case Tok::Close: return "'}'";
    case Tok::End: return "the end of the script";
  }
  return {};
}

// The line of the first byte that is not part of valid UTF-8, or 0.
int invalidUtf8Line(const std::string& s) {
  int line = 1;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\n') ++line;
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return line;
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return line;
      cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return line;
    i += n;
  }
  return 0;
}

std::vector<Token> tokenize(const std::string& src) {
  std::vector<Token> out;
  int line = 1;
  std::size_t i = 0;
  if (src.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  auto isSpecial = [](char c) {
    return c == '{' || c == '}' || c == '"' || c == ',' || c == '#' || c == ' ' || c == '\t' ||
           c == '\r' || c == '\n';
  };
  while (i < src.size()) {
    const char c = src[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
    } else if (c == '#' || src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (c == '{' || c == '}') {
      out.push_back({c == '{' ? Tok::Open : Tok::Close, std::string(1, c), line});
      ++i;
    } else if (c == '"') {
      std::string text;
      const int start = line;
      ++i;
      for (;;) {
        if (i >= src.size() || src[i] == '\n') fail(start, "quoted text is not closed on its line");
        const char d = src[i++];
        if (d == '"') break;
        if (d != '\\') {
          text += d;
          continue;
        }
        if (i >= src.size()) fail(line, "quoted text is not closed on its line");
        const char e = src[i++];
        switch (e) {
          case '\\': text += '\\'; break;
          case '"': text += '"'; break;
          case 'n': text += '\n'; break;
          case 'r': text += '\r'; break;
          case 't': text += '\t'; break;
          default: fail(line, std::string("unknown escape '\\") + e + "' in quoted text (use \\\\ \\\" \\n \\r \\t)");
        }
      }
      out.push_back({Tok::String, std::move(text), start});
    } else {
      std::size_t j = i;
      while (j < src.size() && !isSpecial(src[j]) && src.compare(j, 2, "//") != 0) ++j;
      out.push_back({Tok::Word, src.substr(i, j - i), line});
      i = j;
    }
  }
  out.push_back({Tok::End, {}, line});
  return out;
}

// ---------------------------------------------------------------------------------------------
// The script's content

struct DataResource {
  std::string type;
  int id;
  std::string bytes;
};

struct PictureResource {
  int kind;
  int id;
  std::string bytes;
};

const char* const kVersionTexts[] = {"CompanyName",    "FileDescription", "ProductName",
                                     "Comments",       "LegalCopyright",  "LegalTrademarks",
                                     "InternalName",   "OriginalFilename"};

struct Version {
  std::array<std::uint16_t, 4> file{};
  std::optional<std::array<std::uint16_t, 4>> product;
  std::map<std::string, std::string> texts;
};

struct Script {
  std::map<int, std::string> strings;
  std::vector<DataResource> data;
  std::vector<PictureResource> pictures;
  std::optional<Version> version;
  std::vector<std::string> files;  // every file the script reads, for the depfile
};

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

class Parser {
public:
  Parser(std::vector<Token> tokens, fs::path folder) : t_(std::move(tokens)), folder_(std::move(folder)) {}

  Script parse() {
    while (peek().kind != Tok::End) {
      const Token& k = next();
      if (k.kind != Tok::Word) fail(k.line, "expected strings, data, bitmap, icon or version, found " + describe(k));
      if (k.text == "strings") parseStrings();
      else if (k.text == "data") parseData();
      else if (k.text == "bitmap") parsePicture(k, kBitmap);
      else if (k.text == "icon") parsePicture(k, kIcon);
      else if (k.text == "version") parseVersion(k);
      else fail(k.line, "expected strings, data, bitmap, icon or version, found " + describe(k));
    }
    return std::move(s_);
  }

private:
  static constexpr int kBitmap = 0;
  static constexpr int kIcon = 1;

  const Token& peek() const { return t_[pos_]; }
  const Token& next() { return pos_ + 1 < t_.size() ? t_[pos_++] : t_[pos_]; }

  void expectOpen(const char* what) {
    const Token& t = next();
    if (t.kind != Tok::Open) fail(t.line, std::string("expected '{' after ") + what + ", found " + describe(t));
  }

  const Token& expectString(const std::string& what) {
    const Token& t = next();
    if (t.kind != Tok::String) fail(t.line, std::string("expected ") + what + " in double quotes, found " + describe(t));
    return t;
  }

  static std::optional<long long> number(const std::string& w) {
    std::size_t i = 0;
    bool negative = false;
    if (i < w.size() && w[i] == '-') {
      negative = true;
      ++i;
    }
    int base = 10;
    if (w.compare(i, 2, "0x") == 0 || w.compare(i, 2, "0X") == 0) {
      base = 16;
      i += 2;
    }
    if (i >= w.size() || w.size() - i > 10) return std::nullopt;
    long long v = 0;
    for (; i < w.size(); ++i) {
      const char c = w[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return std::nullopt;
      v = v * base + d;
    }
    return negative ? -v : v;
  }

  long long expectNumber(const char* what, long long lo, long long hi) {
    const Token& t = next();
    auto v = t.kind == Tok::Word ? number(t.text) : std::nullopt;
    if (!v) fail(t.line, std::string("expected ") + what + ", found " + describe(t));
    if (*v < lo || *v > hi)
      fail(t.line, std::string(what) + " " + t.text + " is out of range (" + std::to_string(lo) + " to " +
                       std::to_string(hi) + ")");
    return *v;
  }

  int expectId() { return int(expectNumber("a resource number", 0, 0xFFFF)); }

  void parseStrings() {
    expectOpen("strings");
    while (peek().kind != Tok::Close) {
      if (peek().kind == Tok::End) fail(peek().line, "string table is not closed with '}'");
      const int line = peek().line;
      const int id = expectId();
      const Token& text = expectString("the text of string " + std::to_string(id));
      if (!s_.strings.emplace(id, text.text).second) fail(line, "string " + std::to_string(id) + " is defined twice");
    }
    next();
  }

  void parseData() {
    const Token& typeTok = next();
    if ((typeTok.kind != Tok::Word && typeTok.kind != Tok::String) || typeTok.text.empty())
      fail(typeTok.line, "expected the resource type name after data, found " + describe(typeTok));
    for (char c : typeTok.text)
      if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
        fail(typeTok.line, "resource type name \"" + typeTok.text + "\" may hold only visible ASCII characters");
    const int line = peek().line;
    DataResource r{typeTok.text, expectId(), {}};
    for (const auto& other : s_.data)
      if (other.id == r.id && upper(other.type) == upper(r.type))
        fail(line, "resource " + r.type + " " + std::to_string(r.id) + " is defined twice");
    expectOpen("the resource number");
    for (;;) {
      const Token& k = next();
      if (k.kind == Tok::Close) break;
      if (k.kind == Tok::End) fail(k.line, "resource " + r.type + " " + std::to_string(r.id) + " is not closed with '}'");
      if (k.kind == Tok::Word && (k.text == "words" || k.text == "bytes")) {
        const bool words = k.text == "words";
        int count = 0;
        while (peek().kind == Tok::Word && number(peek().text)) {
          const long long v = words ? expectNumber("word", -32768, 65535) : expectNumber("byte", -128, 255);
          r.bytes += char(v & 0xFF);
          if (words) r.bytes += char((v >> 8) & 0xFF);
          ++count;
        }
        if (count == 0) fail(k.line, k.text + " needs at least one number, found " + describe(peek()));
      } else if (k.kind == Tok::Word && k.text == "string") {
        if (peek().kind != Tok::String) fail(k.line, "string needs a text in double quotes, found " + describe(peek()));
        while (peek().kind == Tok::String) r.bytes += next().text;
      } else {
        fail(k.line, "expected words, bytes, string or '}', found " + describe(k));
      }
    }
    s_.data.push_back(std::move(r));
  }

  void parsePicture(const Token& keyword, int kind) {
    const int id = expectId();
    const Token& name = expectString("the file name");
    for (const auto& p : s_.pictures)
      if (p.kind == kind && p.id == id) fail(keyword.line, keyword.text + " " + std::to_string(id) + " is defined twice");
    if (name.text.empty()) fail(name.line, "empty file name");
    if (name.text.find('\0') != std::string::npos) fail(name.line, "the file name holds a null byte");
    const fs::path path = folder_ / fs::path(name.text);
    std::string bytes, why;
    if (!ReadFile(path.string(), bytes, why))
      fail(name.line, "cannot read " + keyword.text + " file \"" + path.string() + "\": " + why);
    auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto info = kind == kBitmap ? res::image::readBmp(p, bytes.size(), &why) : res::image::read(p, bytes.size(), &why);
    if (!info) fail(name.line, "\"" + path.string() + "\": " + why);
    if (std::find(s_.files.begin(), s_.files.end(), path.string()) == s_.files.end()) s_.files.push_back(path.string());
    s_.pictures.push_back({kind, id, std::move(bytes)});
  }

  std::array<std::uint16_t, 4> parseVersionNumber(const std::string& key) {
    const Token& t = next();
    std::array<std::uint16_t, 4> parts{};
    std::size_t start = 0;
    int n = 0;
    bool ok = t.kind == Tok::Word;
    while (ok) {
      const std::size_t dot = t.text.find('.', start);
      const std::string part = t.text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      ok = !part.empty() && part.size() <= 5 && part.find_first_not_of("0123456789") == std::string::npos &&
           std::stol(part) <= 0xFFFF && n < 4;
      if (ok) parts[n++] = std::uint16_t(std::stol(part));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    if (!ok || n != 4)
      fail(t.line, key + " must be four numbers 0 to 65535 joined by dots (like 2.1.0.0), found " + describe(t));
    return parts;
  }

  void parseVersion(const Token& keyword) {
    if (s_.version) fail(keyword.line, "version is defined twice");
    expectOpen("version");
    Version v;
    bool haveFile = false;
    std::set<std::string> seen;
    for (;;) {
      const Token& k = next();
      if (k.kind == Tok::Close) break;
      if (k.kind == Tok::End) fail(k.line, "version is not closed with '}'");
      if (k.kind != Tok::Word) fail(k.line, "expected a version field name, found " + describe(k));
      if (!seen.insert(k.text).second) fail(k.line, k.text + " is given twice");
      if (k.text == "FileVersion") {
        v.file = parseVersionNumber(k.text);
        haveFile = true;
      } else if (k.text == "ProductVersion") {
        v.product = parseVersionNumber(k.text);
      } else if (std::find(std::begin(kVersionTexts), std::end(kVersionTexts), k.text) != std::end(kVersionTexts)) {
        v.texts[k.text] = expectString("the text of " + k.text).text;
      } else {
        std::string known = "FileVersion, ProductVersion";
        for (const char* name : kVersionTexts) known += std::string(", ") + name;
        fail(k.line, "unknown version field " + describe(k) + " (known: " + known + ")");
      }
    }
    if (!haveFile) fail(keyword.line, "version needs a FileVersion");
    s_.version = std::move(v);
  }

  std::vector<Token> t_;
  std::size_t pos_ = 0;
  fs::path folder_;
  Script s_;
};

// ---------------------------------------------------------------------------------------------
// Output

// A C++ string literal of arbitrary bytes, broken into lines.
std::string literal(const std::string& bytes) {
  std::string out = "\"";
  std::size_t width = 0;
  for (unsigned char c : bytes) {
    if (width >= 96) {
      out += "\"\n    \"";
      width = 0;
    }
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += char(c);
      ++width;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
      width += 4;
    }
  }
  return out + "\"";
}

std::string generate(const Script& s, const std::string& scriptName) {
  std::ostringstream o;
  o << "// Generated by lp_rescomp from " << scriptName << "; do not edit.\n"
    << "#include \"res/table.h\"\n\n"
    << "namespace {\n"
    << "using namespace res::detail;\n\n";
  if (!s.strings.empty()) {
    o << "const StringEntry strings[] = {\n";
    for (const auto& [id, text] : s.strings)
      o << "  {" << id << ", " << text.size() << ", " << literal(text) << "},\n";
    o << "};\n\n";
  }
  if (!s.data.empty()) {
    o << "const DataEntry data[] = {\n";
    for (const auto& d : s.data)
      o << "  {" << literal(d.type) << ", " << d.id << ", " << d.bytes.size() << ", "
        << (d.bytes.empty() ? std::string("nullptr") : literal(d.bytes)) << "},\n";
    o << "};\n\n";
  }
  if (!s.pictures.empty()) {
    o << "const PictureEntry pictures[] = {\n";
    for (const auto& p : s.pictures)
      o << "  {" << (p.kind == 0 ? "kindBitmap" : "kindIcon") << ", " << p.id << ", " << p.bytes.size() << ", "
        << literal(p.bytes) << "},\n";
    o << "};\n\n";
  }
  if (s.version) {
    const Version& v = *s.version;
    const auto& product = v.product ? *v.product : v.file;
    auto text = [&](const char* key) {
      auto it = v.texts.find(key);
      return literal(it == v.texts.end() ? std::string() : it->second);
    };
    o << "const VersionEntry version = {\n"
      << "  {" << v.file[0] << ", " << v.file[1] << ", " << v.file[2] << ", " << v.file[3] << "},\n"
      << "  {" << product[0] << ", " << product[1] << ", " << product[2] << ", " << product[3] << "},\n";
    for (const char* key : kVersionTexts) o << "  " << text(key) << ",\n";
    o << "};\n\n";
  }
  o << "const Table table = {\n"
    << "  " << (s.strings.empty() ? "nullptr" : "strings") << ", " << s.strings.size() << ",\n"
    << "  " << (s.data.empty() ? "nullptr" : "data") << ", " << s.data.size() << ",\n"
    << "  " << (s.pictures.empty() ? "nullptr" : "pictures") << ", " << s.pictures.size() << ",\n"
    << "  " << (s.version ? "&version" : "nullptr") << ",\n"
    << "};\n\n"
    << "}  // namespace\n\n"
    << "namespace res::detail {\n"
    << "const Table& moduleTable() { return table; }\n"
    << "}  // namespace res::detail\n";
  return o.str();
}

}  // namespace

bool ReadFile(const std::string& path, std::string& bytes, std::string& why) {
  why.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    ::close(fd);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = std::strerror(errno);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return why.empty();
}

Compiled Compile(const std::string& src, const fs::path& folder, const std::string& scriptName) {
  if (int line = invalidUtf8Line(src)) fail(line, "the script is not valid UTF-8");
  Parser parser(tokenize(src), folder);
  Script script = parser.parse();
  return {generate(script, scriptName), std::move(script.files)};
}

}  // namespace res::compiler
