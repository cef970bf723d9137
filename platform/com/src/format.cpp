#include "com/format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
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
  bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
  std::string out = (x < 0 && !zero) ? "-" : "";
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

std::string formatDateTime(double serial, std::string_view pattern) {
  int year, month, day, hour, minute, second;
  civilFromSerial(serial, year, month, day, hour, minute, second);
  bool twelve = icontains(pattern, "AMPM");
  std::string out;
  bool afterHour = false;
  for (std::size_t i = 0; i < pattern.size();) {
    auto at = [&](std::string_view token) {
      return pattern.size() - i >= token.size() && iequals(pattern.substr(i, token.size()), token);
    };
    if (at("yyyy")) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d", year);
      out += buf;
      i += 4;
    } else if (at("AMPM")) {
      out += hour < 12 ? "AM" : "PM";
      i += 4;
    } else if (at("hh") || at("h")) {
      int h = twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
      bool pad = at("hh");
      out += pad ? two(h) : std::to_string(h);
      i += pad ? 2 : 1;
      afterHour = true;
    } else if (at("nn")) {
      out += two(minute);
      i += 2;
    } else if (at("mm")) {
      out += two(afterHour ? minute : month);
      i += 2;
    } else if (at("dd")) {
      out += two(day);
      i += 2;
    } else if (at("ss")) {
      out += two(second);
      i += 2;
    } else if (std::string_view("/:.- ").find(pattern[i]) != std::string_view::npos) {
      out += pattern[i];
      i += 1;
    } else {
      Raise(vbErrInvalidCall, "Format pattern not supported: " + std::string(pattern));
    }
  }
  return out;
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
  double serial = value.vt() == vbDate ? value.toDate().serial : value.isNumeric() ? value.toDouble() : value.toDate().serial;
  return formatDateTime(serial, pattern);
}

}  // namespace com
