/*
 * Turns the text of an export file into a list of keys, each holding its parsed values, without
 * touching the registry. ParseImport reads the text one line at a time through Lines, joins
 * continued hex lines, and skips blank lines and ';' lines. It requires the header before anything
 * else, then passes each '[' line to parseKeyLine and every other line to parseValueLine, whose
 * value goes to the most recent key. The helpers report faults by throwing std::invalid_argument
 * through bad, and ParseImport rethrows each one as a ParseError carrying the number of the line
 * where the fault began.
 */
#include "regfile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "files/files.h"

namespace regfile {

namespace {

using reg::BatchKey;
using reg::BatchValue;
using reg::BYTE;
using reg::DWORD;

[[noreturn]] void bad(const std::string& text) { throw std::invalid_argument(text); }

// Reads a quoted text at pos; pos ends after the closing quote.
std::optional<std::string> readQuoted(std::string_view line, std::size_t& pos) {
  // A backslash keeps the character after it literally, so a backslash before a quote adds the
  // quote instead of ending the text. Without a closing quote the result is nullopt and pos is
  // left at the end of the line.
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string out;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '\\' && pos + 1 < line.size()) {
      out += line[++pos];
    } else if (c == '"') {
      ++pos;
      return out;
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

bool hexDigits(std::string_view s) {
  // Empty input passes this check, so every caller tests for emptiness itself.
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

unsigned long hexValue(std::string_view s) {
  unsigned long v = 0;
  // Callers allow at most 8 digits, which always fits in an unsigned long. For example, "2A" gives
  // 2*16+10 = 42.
  for (char c : s) v = v * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
  return v;
}

std::vector<BYTE> parseHexList(std::string_view text) {
  std::vector<BYTE> out;
  // Empty text gives no bytes, so "hex:" alone is an empty binary value.
  if (text.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    // The last item has no comma after it; min turns npos into the end of the text, so that item
    // is read like the others.
    std::size_t comma = std::min(text.find(',', start), text.size());
    std::string_view item = text.substr(start, comma - start);
    std::size_t a = item.find_first_not_of(" \t"), b = item.find_last_not_of(" \t");
    item = a == std::string_view::npos ? std::string_view() : item.substr(a, b - a + 1);
    // Each item, with spaces and tabs trimmed, must be one or two hex digits. An empty item, such
    // as one left by a trailing comma, is refused. For "0a, ff" the result is 0x0A, 0xFF.
    if (item.empty() || item.size() > 2 || !hexDigits(item)) bad("bad byte \"" + files::Echo(item) + "\" in a hex list");
    out.push_back(static_cast<BYTE>(hexValue(item)));
    if (comma == text.size()) break;
    start = comma + 1;
  }
  return out;
}

BatchValue parseValueLine(std::string_view line) {
  BatchValue v;
  std::size_t pos = 0;
  // The caller never passes an empty line, so line[0] exists; '@' names the default value, whose
  // name stays empty.
  if (line[0] == '@') {
    pos = 1;
  } else {
    auto name = readQuoted(line, pos);
    if (!name) bad("a value line starts with @ or a quoted name");
    v.name = *name;
  }
  if (pos >= line.size() || line[pos] != '=') bad("\"=\" expected after the value name");
  std::string why;
  // The name is checked by the registry's own rules here, so the whole file is refused before any
  // of it is written.
  if (reg::CheckValueName(v.name, &why) != reg::ERROR_SUCCESS) bad(why);
  std::string_view rest = line.substr(pos + 1);
  if (!rest.empty() && rest[0] == '"') {
    std::size_t p = 0;
    auto text = readQuoted(rest, p);
    // The text must end exactly at its closing quote; anything after the quote is refused.
    if (!text || p != rest.size()) bad("unterminated text, or text after its closing quote");
    v.type = reg::REG_SZ;
    // The data gets one terminating zero byte, so "ab" is stored as 'a', 'b', 0.
    v.data.assign(text->begin(), text->end());
    v.data.push_back(0);
  } else if (rest.substr(0, 6) == "dword:") {
    std::string_view digits = rest.substr(6);
    if (digits.empty() || digits.size() > 8 || !hexDigits(digits)) bad("dword: needs 1 to 8 hex digits");
    auto d = static_cast<DWORD>(hexValue(digits));
    v.type = reg::REG_DWORD;
    v.data.resize(4);
    // The four bytes of d go in as they lie in memory.
    std::memcpy(v.data.data(), &d, 4);
  } else if (rest.substr(0, 4) == "hex:") {
    v.type = reg::REG_BINARY;
    v.data = parseHexList(rest.substr(4));
  } else if (rest.substr(0, 4) == "hex(") {
    // For example, hex(2):41,00 gives type 2 and bytes 0x41, 0x00. A missing "):" leaves t empty,
    // which is refused before close is used.
    std::size_t close = rest.find("):");
    std::string_view t = close == std::string_view::npos ? std::string_view() : rest.substr(4, close - 4);
    if (t.empty() || t.size() > 8 || !hexDigits(t)) bad("hex(<type>): expected");
    v.type = static_cast<DWORD>(hexValue(t));
    v.data = parseHexList(rest.substr(close + 2));
  } else {
    bad("the data must be a quoted text, dword:, hex: or hex(<type>):");
  }
  return v;
}

BatchKey parseKeyLine(std::string_view line) {
  std::size_t last = line.find_last_not_of(" \t");
  // The caller passes a line that starts with '[', so last is always found; trailing spaces and
  // tabs are ignored.
  if (line[last] != ']') bad("a key line ends with \"]\"");
  // The path is the text between the '[' and the final ']'.
  std::string path(line.substr(1, last - 1));
  BatchKey k;
  if (!reg::ParseKeyPath(path, k.hive, k.subKey)) bad("unknown hive in \"" + files::Echo(path) + "\"");
  std::string why;
  if (reg::CheckSubKey(k.subKey, &why) != reg::ERROR_SUCCESS) bad(why + " in \"" + files::Echo(path) + "\"");
  return k;
}

// Splits text into lines as they are read: "\n" ends a line, a "\r" before it is dropped.
class Lines {
public:
  // number is 0 until next has returned a line; after that it counts the lines handed out,
  // starting from 1.
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = std::min(text_.find('\n', pos_), text_.size());
    line.assign(text_.substr(pos_, end - pos_));
    // Past the final newline, pos_ reaches the size of the text, so a text ending in a newline
    // yields no empty last line.
    pos_ = end + 1;
    ++number_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  int number() const { return number_; }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

}  // namespace

std::vector<BatchKey> ParseImport(std::string_view text) {
  const std::string header = kExportHeader;
  std::vector<BatchKey> keys;
  Lines lines(text);
  std::string line;
  bool haveHeader = false;
  while (lines.next(line)) {
    // A UTF-8 byte order mark is dropped from the first line only.
    if (lines.number() == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    // The number is taken before continuation lines are joined, so a fault anywhere in a joined
    // hex list is reported at the line where the list starts.
    const int number = lines.number();
    // A hex list may go on over several lines, each but the last ending in "\".
    std::string more;
    // Only lines holding "=hex" continue. The trailing backslash is removed and the next line's
    // leading spaces and tabs are dropped, so "01,02,\" followed by "  03" becomes "01,02,03".
    while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && lines.next(more)) {
      line.pop_back();
      line += more.substr(std::min(more.find_first_not_of(" \t"), more.size()));
    }
    std::size_t first = line.find_first_not_of(" \t");
    // Blank lines and ';' comments are skipped even before the header.
    if (first == std::string::npos || line[first] == ';') continue;
    std::string_view content = std::string_view(line).substr(first);
    try {
      if (!haveHeader) {
        // Only leading blanks are stripped, so the header must match exactly; trailing spaces make
        // it fail.
        if (content != header) bad("not a registry export file (no \"" + header + "\" line)");
        haveHeader = true;
      } else if (content[0] == '[') {
        keys.push_back(parseKeyLine(content));
      } else {
        // Every value belongs to the last key line above it.
        if (keys.empty()) bad("a value before the first [key] line");
        keys.back().values.push_back(parseValueLine(content));
      }
    } catch (const std::invalid_argument& e) {
      throw ParseError(number, e.what());
    }
  }
  if (!haveHeader) throw ParseError(0, "not a registry export file (no \"" + header + "\" line)");
  return keys;
}

}  // namespace regfile
