/*
 * Gives VB-style string functions over UTF-8 text. Functions that count or fold characters decode
 * to code points, work there and encode back, and pure ASCII input takes a byte path instead. Case
 * folding covers only the letters of Windows-1252, so other scripts compare exactly. ANSI
 * conversion maps code points to Windows-1252 bytes and back, with '?' for characters it cannot
 * hold. Positions are 1-based; Split, the Replace functions and the path helpers work on bytes.
 */
#include "com/text.h"

#include <cstdio>

#include "com/error.h"

namespace com {

namespace {

// UTF-8 <-> code points; malformed bytes read as U+FFFD.
std::u32string decode(std::string_view s) {
  std::u32string out;
  // A code point never takes more than one byte, so the byte count is an upper bound.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int extra;
    // The lead byte gives the sequence length and its top bits: 0xC3 starts a two-byte sequence
    // with 0x03.
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // A sequence cut off by the end yields one U+FFFD and stops, so "a" followed by a lone 0xC3
    // gives 'a', U+FFFD.
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only the lead byte is replaced; decoding resumes at the next byte, which is read afresh.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The byte count follows the code point's range: U+00E9 is below 0x800 and becomes 0xC3 0xA9.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) out += static_cast<char>(cp);
  else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) append(out, c);
  return out;
}

// Lets callers skip decoding, since each ASCII byte is one character.
bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Letter-case folding for the letters ANSI (Windows-1252) text can hold: ASCII, Latin-1, and
// the pairs S/s, OE/oe, Z/z with caron or ligature and Y with diaeresis of its 0x80-0x9F row.
char32_t foldLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Latin-1 capitals 0xC0-0xDE move up by 32 to their small forms; 0xD7 is the multiplication
  // sign, not a letter.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  switch (c) {
    // For these three capitals the small letter is the next code point.
    case 0x0152: case 0x0160: case 0x017D: return c + 1;
    case 0x0178: return 0xFF;
    default: return c;
  }
}
char32_t foldUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 (division sign) is skipped; 0xDF lies outside the range and stays as it is.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  switch (c) {
    case 0x0153: case 0x0161: case 0x017E: return c - 1;
    case 0xFF: return 0x0178;
    default: return c;
  }
}

// Code points 0x80..0x9F of Windows-1252; 0 where the code page has no character.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80-0x9F a byte's value equals its code point.
char32_t fromAnsiByte(std::uint8_t b) {
  if (b >= 0x80 && b <= 0x9F) {
    char32_t c = kCp1252High[b - 0x80];
    return c ? c : b;  // the five unassigned bytes keep their own code point
  }
  return b;
}

// Unassigned bytes map back to themselves, matching fromAnsiByte; anything else Windows-1252
// cannot hold becomes '?'.
std::uint8_t toAnsiByte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c) return static_cast<std::uint8_t>(0x80 + i);
    if (kCp1252High[i] == 0 && c == static_cast<char32_t>(0x80 + i)) return static_cast<std::uint8_t>(c);
  }
  return '?';
}

}  // namespace

// Orders by folded code point value, not by locale, and a prefix sorts first: "ab" is before
// "abc".
int icompare(std::string_view a, std::string_view b) {
  auto x = decode(a), y = decode(b);
  std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    char32_t p = foldLower(x[i]), q = foldLower(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

bool iequals(std::string_view a, std::string_view b) {
  // When both sides are ASCII, bytes are compared directly without decoding.
  if (isAscii(a) && isAscii(b)) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (foldLower(static_cast<unsigned char>(a[i])) != foldLower(static_cast<unsigned char>(b[i]))) return false;
    return true;
  }
  return icompare(a, b) == 0;
}

std::int32_t InStr(std::string_view s, std::string_view what, bool ignoreCase, std::int32_t start) {
  if (start < 1) Raise(vbErrInvalidCall);
  auto hay = decode(s), needle = decode(what);
  // An empty text holds nothing, not even the empty text.
  if (hay.empty() || static_cast<std::size_t>(start) > hay.size() + 1) return 0;
  if (needle.empty()) return start;
  // Folding maps one code point to one, so positions in the folded text match the original.
  if (ignoreCase) {
    for (auto& c : hay) c = foldLower(c);
    for (auto& c : needle) c = foldLower(c);
  }
  auto pos = hay.find(needle, static_cast<std::size_t>(start - 1));
  // Converts the 0-based code point index back to a 1-based position.
  return pos == std::u32string::npos ? 0 : static_cast<std::int32_t>(pos + 1);
}

// An empty what is found in any non-empty text; an empty s never contains anything.
bool icontains(std::string_view s, std::string_view what) { return InStr(s, what, true) > 0; }

std::string UCase(std::string_view s) {
  auto d = decode(s);
  for (auto& c : d) c = foldUpper(c);
  return encode(d);
}

std::string LCase(std::string_view s) {
  auto d = decode(s);
  for (auto& c : d) c = foldLower(c);
  return encode(d);
}

// Only spaces are trimmed, not tabs or line breaks.
std::string LTrim(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

// Counts code points, not bytes.
std::int32_t Len(std::string_view s) {
  if (isAscii(s)) return static_cast<std::int32_t>(s.size());
  return static_cast<std::int32_t>(decode(s).size());
}

namespace {
// length -1 stands for the rest of the text.
std::string midOf(std::string_view s, std::int32_t start, std::int32_t length) {
  // A start past the end gives an empty string, and a length past the end is clipped by substr.
  if (start < 1) Raise(vbErrInvalidCall);
  if (isAscii(s)) {
    if (static_cast<std::size_t>(start) > s.size()) return {};
    auto rest = s.substr(static_cast<std::size_t>(start - 1));
    return std::string(length < 0 ? rest : rest.substr(0, static_cast<std::size_t>(length)));
  }
  auto d = decode(s);
  if (static_cast<std::size_t>(start) > d.size()) return {};
  auto rest = std::u32string_view(d).substr(static_cast<std::size_t>(start - 1));
  return encode(length < 0 ? rest : rest.substr(0, static_cast<std::size_t>(length)));
}
}  // namespace

std::string Mid(std::string_view s, std::int32_t start) { return midOf(s, start, -1); }

std::string Mid(std::string_view s, std::int32_t start, std::int32_t length) {
  if (length < 0) Raise(vbErrInvalidCall);
  return midOf(s, start, length);
}

std::string Left(std::string_view s, std::int32_t length) {
  if (length < 0) Raise(vbErrInvalidCall);
  if (length == 0) return {};
  return Mid(s, 1, length);
}

// "hello" with length 2 takes Mid from position 4, giving "lo".
std::string Right(std::string_view s, std::int32_t length) {
  if (length < 0) Raise(vbErrInvalidCall);
  std::int32_t n = Len(s);
  if (length >= n) return std::string(s);
  return Mid(s, n - length + 1);
}

// Empty text gives no parts; adjacent delimiters give empty parts, so "a,,b" splits into "a", ""
// and "b".
std::vector<std::string> Split(std::string_view s, std::string_view delimiter) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  if (delimiter.empty()) {
    out.emplace_back(s);
    return out;
  }
  std::size_t pos = 0;
  for (;;) {
    auto next = s.find(delimiter, pos);
    if (next == std::string_view::npos) {
      out.emplace_back(s.substr(pos));
      return out;
    }
    out.emplace_back(s.substr(pos, next - pos));
    pos = next + delimiter.size();
  }
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += delimiter;
    out += parts[i];
  }
  return out;
}

std::string ReplaceFirst(std::string_view s, std::string_view what, std::string_view with) {
  std::string out(s);
  if (what.empty()) return out;
  auto pos = out.find(what);
  if (pos != std::string::npos) out.replace(pos, what.size(), with);
  return out;
}

// The search resumes after each replaced match, so replacement text is never searched again:
// replacing "a" with "aa" in "aa" gives "aaaa".
std::string ReplaceAll(std::string_view s, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(s);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    auto next = s.find(what, pos);
    if (next == std::string_view::npos) break;
    out.append(s.substr(pos, next - pos));
    out.append(with);
    pos = next + what.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::string String(std::int32_t count, char c) {
  if (count < 0) Raise(vbErrInvalidCall);
  return std::string(static_cast<std::size_t>(count), c);
}

// Negatives show as 32-bit two's complement: -1 gives "FFFFFFFF".
std::string Hex(std::int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<std::uint32_t>(value));
  return buf;
}

std::string Hex16(std::int16_t value) {
  char buf[16];
  // Hex16 keeps to 16 bits, so -1 gives "FFFF".
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<std::uint16_t>(value)));
  return buf;
}

std::string HexPad(std::uint32_t value, int width) {
  char buf[24];
  // Pads with zeros to width; longer values are not cut.
  std::snprintf(buf, sizeof buf, "%0*X", width, value);
  return buf;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes, std::string_view separator) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * (2 + separator.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += separator;
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

// ASCII is copied byte for byte; otherwise each code point becomes exactly one byte.
std::vector<std::uint8_t> toAnsi(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  if (isAscii(utf8)) {
    out.assign(utf8.begin(), utf8.end());
    return out;
  }
  for (char32_t c : decode(utf8)) out.push_back(toAnsiByte(c));
  return out;
}

std::string fromAnsi(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (auto b : bytes) append(out, fromAnsiByte(b));
  return out;
}

std::string fromAnsi(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) append(out, fromAnsiByte(static_cast<std::uint8_t>(b)));
  return out;
}

// Chr(0x41) is "A"; bytes 0x80-0x9F go through the code-page table.
std::string Chr(std::uint8_t code) {
  std::string out;
  append(out, fromAnsiByte(code));
  return out;
}

// Only the first character is converted; empty text raises.
std::uint8_t Asc(std::string_view s) {
  if (s.empty()) Raise(vbErrInvalidCall);
  auto d = decode(s);
  return toAnsiByte(d[0]);
}

std::pair<std::string, std::string> splitPath(std::string_view path) {
  // Splits at the last '/' or '\': "a/b\c.txt" gives "a/b" and "c.txt", and a name without either
  // gives an empty folder.
  auto pos = path.find_last_of("/\\");
  if (pos == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, pos)), std::string(path.substr(pos + 1))};
}

bool hasPathSeparator(std::string_view path) { return path.find_first_of("/\\") != std::string_view::npos; }

}  // namespace com
