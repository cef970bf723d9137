#include "com/format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "com/error.h"
#include "com/text.h"

namespace com {

namespace {

bool numberPattern(std::string_view p, int& intZeros, int& decimals, bool& point) {
  intZeros = 0;
  decimals = 0;
  point = false;
  if (p.empty()) return false;
  for (char c : p) {
    if (c == '0') {
      (point ? decimals : intZeros)++;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return intZeros > 0 || decimals > 0;
}

// |x| rounded half away from zero to `decimals` places, on its 15 significant digits, as
// integer digits and fraction digits.
void roundDecimal(double x, int decimals, std::string& whole, std::string& fraction) {
  char buf[64];
  // printf's "%.14e" would take LC_NUMERIC's point; to_chars always writes '.'.
  *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(x), std::chars_format::scientific, 14).ptr = '\0';
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
  int exponent = std::atoi(p + 1);
  // Digits of the value are digits[i] * 10^(exponent - i). Pad so that the integer part and
  // the wanted decimals are all present.
  int pointAt = exponent + 1;  // digits before the point
  if (pointAt < 0) {
    digits.insert(0, static_cast<std::size_t>(-pointAt), '0');
    pointAt = 0;
  }
  int keep = pointAt + decimals;
  if (static_cast<int>(digits.size()) < keep + 1) digits.append(static_cast<std::size_t>(keep + 1) - digits.size(), '0');
  bool up = digits[static_cast<std::size_t>(keep)] >= '5';
  digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
      } else {
        digits[static_cast<std::size_t>(i)]++;
        break;
      }
    }
    if (i < 0) {
      digits.insert(0, "1");
      pointAt++;
    }
  }
  whole = digits.substr(0, static_cast<std::size_t>(pointAt));
  fraction = digits.substr(static_cast<std::size_t>(pointAt));
  auto nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? std::string() : whole.substr(nz);
}

std::string formatNumber(double x, int intZeros, int decimals, bool point) {
  std::string whole, fraction;
  roundDecimal(x, decimals, whole, fraction);
  if (static_cast<int>(whole.size()) < intZeros) whole.insert(0, static_cast<std::size_t>(intZeros) - whole.size(), '0');
  // A negative number keeps its sign even when it rounds to zero ("-0.0"), as VB shows it.
  std::string out = x < 0 ? "-" : "";
  out += whole;
  if (point) out += ".";
  out += fraction;
  return out;
}

std::string two(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

enum class Token { Year, Month, MonthOrMinute, Day, Hour, PaddedHour, Minute, Second, AmPm, Literal };

struct Piece {
  Token token;
  char literal = 0;
};

std::vector<Piece> tokenize(std::string_view pattern) {
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < pattern.size();) {
    auto at = [&](std::string_view token) {
      return pattern.size() - i >= token.size() && iequals(pattern.substr(i, token.size()), token);
    };
    if (at("yyyy")) {
      pieces.push_back({Token::Year});
      i += 4;
    } else if (at("AMPM")) {
      pieces.push_back({Token::AmPm});
      i += 4;
    } else if (at("hh")) {
      pieces.push_back({Token::PaddedHour});
      i += 2;
    } else if (at("h")) {
      pieces.push_back({Token::Hour});
      i += 1;
    } else if (at("nn")) {
      pieces.push_back({Token::Minute});
      i += 2;
    } else if (at("mm")) {
      pieces.push_back({Token::MonthOrMinute});
      i += 2;
    } else if (at("dd")) {
      pieces.push_back({Token::Day});
      i += 2;
    } else if (at("ss")) {
      pieces.push_back({Token::Second});
      i += 2;
    } else if (std::string_view("/:.- ").find(pattern[i]) != std::string_view::npos) {
      pieces.push_back({Token::Literal, pattern[i]});
      i += 1;
    } else {
      Raise(vbErrInvalidCall, "Format pattern not supported: " + std::string(pattern));
    }
  }
  // "mm" is minutes only right after an hour or right before seconds (separators between do
  // not count); anywhere else it is the month, so "hh:mm mm/dd" shows minutes, then month.
  auto neighbour = [&](std::size_t k, int step) -> const Piece* {
    for (auto j = static_cast<std::ptrdiff_t>(k) + step; j >= 0 && j < static_cast<std::ptrdiff_t>(pieces.size());
         j += step)
      if (pieces[static_cast<std::size_t>(j)].token != Token::Literal) return &pieces[static_cast<std::size_t>(j)];
    return nullptr;
  };
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].token != Token::MonthOrMinute) continue;
    const Piece* before = neighbour(k, -1);
    const Piece* after = neighbour(k, 1);
    bool minute = (before && (before->token == Token::Hour || before->token == Token::PaddedHour)) ||
                  (after && after->token == Token::Second);
    pieces[k].token = minute ? Token::Minute : Token::Month;
  }
  return pieces;
}

std::string formatDateTime(double serial, std::string_view pattern) {
  std::vector<Piece> pieces = tokenize(pattern);
  int year, month, day, hour, minute, second;
  civilFromSerial(serial, year, month, day, hour, minute, second);
  bool twelve = icontains(pattern, "AMPM");
  int shownHour = twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
  std::string out;
  for (const Piece& p : pieces) {
    switch (p.token) {
      case Token::Year: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d", year);
        out += buf;
        break;
      }
      case Token::Month: out += two(month); break;
      case Token::Day: out += two(day); break;
      case Token::Hour: out += std::to_string(shownHour); break;
      case Token::PaddedHour: out += two(shownHour); break;
      case Token::Minute: out += two(minute); break;
      case Token::Second: out += two(second); break;
      case Token::AmPm: out += hour < 12 ? "AM" : "PM"; break;
      case Token::Literal: out += p.literal; break;
      case Token::MonthOrMinute: break;  // resolved by tokenize
    }
  }
  return out;
}

// A whole number of digits at s[i], advancing i; -1 when there is none.
int digitsAt(std::string_view s, std::size_t& i, std::size_t maxDigits) {
  std::size_t from = i;
  int v = 0;
  while (i < s.size() && i - from < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
  return i == from ? -1 : v;
}

// The serial of a date text in the form the port writes dates ("12/24/2026", "12/24/2026 1:45:00 PM",
// "1:45 PM", "13:45:10"); nothing for any other text.
std::optional<double> dateFromText(std::string_view text) {
  std::string t = Trim(text);
  std::string_view s = t;
  std::size_t i = 0;
  bool hasDate = false, hasTime = false;
  double days = 0, time = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && s[i] == ' ') ++i;
  };
  std::size_t save = i;
  int a = digitsAt(s, i, 4);
  if (a >= 0 && i < s.size() && (s[i] == '/' || s[i] == '-')) {
    // Month first, or the year first when the text starts with four digits.
    bool yearFirst = i - save == 4;
    char sep = s[i++];
    int b = digitsAt(s, i, 2);
    if (b < 0 || i >= s.size() || s[i] != sep) return std::nullopt;
    ++i;
    std::size_t lastFrom = i;
    int c = digitsAt(s, i, 4);
    std::size_t length = i - lastFrom;
    if (c < 0 || (yearFirst ? length > 2 : length != 4)) return std::nullopt;
    int y = yearFirst ? a : c, mo = yearFirst ? b : a, d = yearFirst ? c : b;
    if (y < 100 || mo < 1 || mo > 12 || d < 1) return std::nullopt;
    double first = dateSerial(y, mo, 1);
    double next = mo == 12 ? dateSerial(y + 1, 1, 1) : dateSerial(y, mo + 1, 1);
    if (d > next - first) return std::nullopt;
    days = first + d - 1;
    hasDate = true;
    skipBlanks();
    save = i;
    a = digitsAt(s, i, 2);
  }
  if (a >= 0 && i < s.size() && s[i] == ':') {
    ++i;
    int m = digitsAt(s, i, 2), sec = 0;
    if (m < 0 || m > 59) return std::nullopt;
    if (i < s.size() && s[i] == ':') {
      ++i;
      sec = digitsAt(s, i, 2);
      if (sec < 0 || sec > 59) return std::nullopt;
    }
    int h = a;
    skipBlanks();
    if (s.size() - i >= 2 && (iequals(s.substr(i, 2), "AM") || iequals(s.substr(i, 2), "PM"))) {
      if (h < 1 || h > 12) return std::nullopt;
      h = h % 12 + (iequals(s.substr(i, 2), "PM") ? 12 : 0);
      i += 2;
    }
    if (h > 23) return std::nullopt;
    time = (h * 3600.0 + m * 60.0 + sec) / 86400.0;
    hasTime = true;
  } else {
    i = save;
  }
  skipBlanks();
  if (i != s.size() || (!hasDate && !hasTime)) return std::nullopt;
  // Before day 0 the time still counts forward from midnight.
  return days < 0 ? days - time : days + time;
}

}  // namespace

std::string Format(const Variant& value, std::string_view pattern) {
  int intZeros = 0, decimals = 0;
  bool point = false;
  if (numberPattern(pattern, intZeros, decimals, point)) {
    if (value.isNull()) return {};
    if (value.vt() == vbString && !value.isNumeric()) return value.toString();
    return formatNumber(value.isEmpty() ? 0.0 : value.toDouble(), intZeros, decimals, point);
  }
  if (pattern.empty()) Raise(vbErrInvalidCall, "Format pattern not supported");
  if (value.isNull()) return {};
  double serial = 0;
  if (value.vt() == vbDate) {
    serial = value.toDate().serial;
  } else if (value.vt() == vbString && !value.isNumeric()) {
    // VB gives back a text that is no date as it is.
    auto date = dateFromText(value.toString());
    if (!date) {
      tokenize(pattern);  // the pattern is still checked
      return value.toString();
    }
    serial = *date;
  } else {
    serial = value.toDouble();
  }
  return formatDateTime(serial, pattern);
}

}  // namespace com
