#include "com/variant.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "com/dispatch.h"
#include "com/text.h"

namespace com {

namespace {

// The white space the number reader skips: blank, tab, line feed, vertical tab, form feed,
// carriage return and the no-break space (U+00A0 in UTF-8). Answers its length, 0 when none.
std::size_t whiteAt(std::string_view t, std::size_t i) {
  if (i >= t.size()) return 0;
  const char c = t[i];
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == '\xC2' && i + 1 < t.size() && t[i + 1] == '\xA0') return 2;
  return 0;
}

std::size_t skipWhite(std::string_view t, std::size_t i) {
  while (std::size_t n = whiteAt(t, i)) i += n;
  return i;
}

// The currency sign of the locale the tools run in.
constexpr std::string_view kCurrencySign = "$";

std::optional<double> parseHexOct(std::string_view t) {
  const bool hex = t[1] == 'H' || t[1] == 'h';
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (std::size_t i = 2; i < t.size(); ++i) {
    char c = t[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    if (!hex && d > 7) return std::nullopt;
    value = value * (hex ? 16 : 8) + static_cast<std::uint64_t>(d);
    ++digits;
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  // Literals of up to 16 bits are Integers, longer ones Longs; both wrap to negative.
  if (value <= 0xFFFF && (hex ? digits <= 4 : value <= 0177777)) return static_cast<double>(static_cast<std::int16_t>(value));
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// VB's numeric reading of a text, as the platform's number parser does it: white space around,
// a sign before (blanks may follow it) or after the number, parentheses for a negative number,
// the currency sign, digits with thousands commas, a decimal point, an exponent (E or D), or a
// &H / &O literal. Values and settings read from files often carry a line break, hence the
// generous white space.
std::optional<double> parseNumber(std::string_view s) {
  std::size_t b = skipWhite(s, 0), e = s.size();
  for (;;) {  // trailing white space, the two-byte no-break space included
    if (e > b && whiteAt(s, e - 1) == 1) --e;
    else if (e >= b + 2 && whiteAt(s, e - 2) == 2) e -= 2;
    else break;
  }
  const std::string_view t = s.substr(b, e - b);
  if (t.empty()) return std::nullopt;
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) return parseHexOct(t);

  std::string clean;
  std::size_t i = 0;
  bool negative = false, sign = false, currency = false;
  const bool parens = t[0] == '(';
  if (parens) i = skipWhite(t, 1);
  for (;;) {  // a sign and the currency sign, in either order
    if (!sign && !parens && i < t.size() && (t[i] == '+' || t[i] == '-')) {
      negative = t[i] == '-';
      sign = true;
      i = skipWhite(t, i + 1);
    } else if (!currency && t.substr(i).starts_with(kCurrencySign)) {
      currency = true;
      i = skipWhite(t, i + kCurrencySign.size());
    } else {
      break;
    }
  }
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      clean += c;
      digits = true;
    } else if (c == ',' && !point && digits) {
      continue;
    } else if (c == '.' && !point) {
      clean += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    std::string exp = "e";
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) exp += t[i++];
    bool expDigits = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      exp += t[i];
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
    clean += exp;
  }
  i = skipWhite(t, i);
  for (;;) {  // after the number: a sign once, and currency signs as often as they come ("$11$$" is 11)
    if (!sign && !parens && i < t.size() && (t[i] == '+' || t[i] == '-')) {
      negative = t[i] == '-';
      sign = true;
      i = skipWhite(t, i + 1);
    } else if (t.substr(i).starts_with(kCurrencySign)) {
      i = skipWhite(t, i + kCurrencySign.size());
    } else {
      break;
    }
  }
  if (parens) {
    if (i >= t.size() || t[i] != ')') return std::nullopt;
    negative = true;
    ++i;
  }
  if (i != t.size()) return std::nullopt;
  // Qt programs run under the user's LC_NUMERIC; the text here always has a '.' point.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  double d = strtod_l(clean.c_str(), nullptr, cLocale);
  if (!std::isfinite(d)) Raise(vbErrOverflow);
  return negative ? -d : d;
}

// VB rounds to the nearest even number when converting to an integer kind.
double roundHalfEven(double d) { return std::nearbyint(d); }

template <class T>
T toIntegral(double d) {
  if (std::isnan(d)) Raise(vbErrOverflow);
  double r = roundHalfEven(d);
  if (r < static_cast<double>(std::numeric_limits<T>::min()) || r > static_cast<double>(std::numeric_limits<T>::max()))
    Raise(vbErrOverflow);
  return static_cast<T>(r);
}

Variant defaultValue(const Ptr<Object>& o) {
  if (!o) Raise(vbErrObjectNotSet);
  auto d = query<IDispatch>(o);
  if (!d) Raise(vbErrTypeMismatch);
  Args none;
  Variant v = d->Invoke(DISPID_VALUE, DispKind::PropertyGet, none);
  if (v.isObject()) Raise(vbErrTypeMismatch);
  return v;
}

}  // namespace

// ---- Array ----------------------------------------------------------------------------------

Array::Array(VarType elementType, std::int32_t lbound, std::int32_t ubound) : elem_(elementType), lbound_(lbound) {
  std::size_t n = ubound >= lbound ? static_cast<std::size_t>(ubound - lbound + 1) : 0;
  if (elem_ == vbByte) {
    bytes_.assign(n, 0);
  } else {
    Variant init;
    switch (elem_) {
      case vbString: init = Variant(std::string()); break;
      case vbInteger: init = Variant(std::int16_t(0)); break;
      case vbLong: init = Variant(std::int32_t(0)); break;
      case vbSingle: init = Variant(0.0f); break;
      case vbDouble: init = Variant(0.0); break;
      case vbBoolean: init = Variant(false); break;
      case vbDate: init = Variant::date(0); break;
      case vbObject: init = Variant::nothing(); break;
      default: break;
    }
    items_.assign(n, init);
  }
}

Array Array::bytes(std::vector<std::uint8_t> data, std::int32_t lbound) {
  Array a;
  a.elem_ = vbByte;
  a.lbound_ = lbound;
  a.bytes_ = std::move(data);
  return a;
}

Array Array::variants(std::vector<Variant> items, std::int32_t lbound) {
  Array a;
  a.elem_ = vbVariant;
  a.lbound_ = lbound;
  a.items_ = std::move(items);
  return a;
}

std::size_t Array::size() const { return elem_ == vbByte ? bytes_.size() : items_.size(); }

std::size_t Array::offset(std::int32_t index) const {
  if (index < lbound_ || index > ubound()) Raise(vbErrSubscript);
  return static_cast<std::size_t>(index - lbound_);
}

Variant Array::get(std::int32_t index) const {
  std::size_t o = offset(index);
  if (elem_ == vbByte) return Variant(bytes_[o]);
  return items_[o];
}

void Array::set(std::int32_t index, const Variant& value) {
  std::size_t o = offset(index);
  switch (elem_) {
    case vbByte: bytes_[o] = value.toByte(); break;
    case vbString: items_[o] = value.toString(); break;
    case vbInteger: items_[o] = value.toInteger(); break;
    case vbLong: items_[o] = value.toLong(); break;
    case vbSingle: items_[o] = value.toSingle(); break;
    case vbDouble: items_[o] = value.toDouble(); break;
    case vbBoolean: items_[o] = value.toBool(); break;
    case vbDate: items_[o] = value.toDate(); break;
    case vbObject: items_[o] = value.toObject(); break;
    default: items_[o] = value; break;
  }
}

void Array::redim(std::int32_t lbound, std::int32_t ubound, bool preserve) {
  Array fresh(elem_, lbound, ubound);
  if (preserve) {
    std::size_t n = std::min(size(), fresh.size());
    if (elem_ == vbByte) std::copy_n(bytes_.begin(), n, fresh.bytes_.begin());
    else std::copy_n(items_.begin(), n, fresh.items_.begin());
  }
  *this = std::move(fresh);
}

std::vector<std::uint8_t> Array::toBytes() const {
  if (elem_ == vbByte) return bytes_;
  std::vector<std::uint8_t> out;
  out.reserve(items_.size());
  for (const auto& v : items_) out.push_back(v.toByte());
  return out;
}

std::vector<Variant> Array::toVariants() const {
  if (elem_ != vbByte) return items_;
  std::vector<Variant> out;
  out.reserve(bytes_.size());
  for (auto b : bytes_) out.emplace_back(b);
  return out;
}

bool Array::operator==(const Array& other) const {
  return elem_ == other.elem_ && lbound_ == other.lbound_ && bytes_ == other.bytes_ && items_ == other.items_;
}

// ---- Variant --------------------------------------------------------------------------------

VarType Variant::vt() const {
  switch (v_.index()) {
    case 0: return vbEmpty;
    case 1: return vbNull;
    case 2: return vbBoolean;
    case 3: return vbInteger;
    case 4: return vbLong;
    case 5: return vbSingle;
    case 6: return vbDouble;
    case 7: return vbDate;
    case 8: return vbString;
    case 9: return vbObject;
    case 10: return vbError;
    case 11: return vbByte;
    default: return static_cast<VarType>(vbArray | std::get<Array>(v_).elementType());
  }
}

bool Variant::isMissing() const {
  auto e = std::get_if<ErrorValue>(&v_);
  return e && e->scode == kMissingScode;
}

bool Variant::isNumeric() const {
  switch (v_.index()) {
    case 0: case 2: case 3: case 4: case 5: case 6: case 11: return true;
    case 8:
      try {
        return parseNumber(std::get<std::string>(v_)).has_value();
      } catch (const Error&) {
        return true;  // a number too large for a Double is still a number
      }
    default: return false;
  }
}

double Variant::numeric() const {
  switch (v_.index()) {
    case 0: return 0;
    case 1: Raise(vbErrInvalidNull);
    case 2: return std::get<bool>(v_) ? -1 : 0;
    case 3: return std::get<std::int16_t>(v_);
    case 4: return std::get<std::int32_t>(v_);
    case 5: return std::get<float>(v_);
    case 6: return std::get<double>(v_);
    case 7: return std::get<DateValue>(v_).serial;
    case 8: {
      auto d = parseNumber(std::get<std::string>(v_));
      if (!d) Raise(vbErrTypeMismatch);
      return *d;
    }
    case 9: return defaultValue(std::get<Ptr<Object>>(v_)).numeric();
    case 11: return std::get<std::uint8_t>(v_);
    default: Raise(vbErrTypeMismatch);
  }
}

std::int16_t Variant::toInteger() const {
  if (auto p = std::get_if<std::int16_t>(&v_)) return *p;
  return toIntegral<std::int16_t>(numeric());
}

std::int32_t Variant::toLong() const {
  if (auto p = std::get_if<std::int32_t>(&v_)) return *p;
  return toIntegral<std::int32_t>(numeric());
}

std::uint8_t Variant::toByte() const {
  if (auto p = std::get_if<std::uint8_t>(&v_)) return *p;
  if (auto p = std::get_if<bool>(&v_)) return *p ? 255 : 0;  // True's bits, not -1's overflow
  return toIntegral<std::uint8_t>(numeric());
}

float Variant::toSingle() const {
  double d = numeric();
  if (std::isfinite(d) && std::fabs(d) > FLT_MAX) Raise(vbErrOverflow);
  return static_cast<float>(d);
}

double Variant::toDouble() const { return numeric(); }

bool Variant::toBool() const {
  switch (v_.index()) {
    case 2: return std::get<bool>(v_);
    case 8: {
      const auto& s = std::get<std::string>(v_);
      std::string t = Trim(s);
      // The second pair is how Write # stores a Boolean: only in capitals ("#False#" is no Boolean).
      if (iequals(t, "True") || t == "#TRUE#") return true;
      if (iequals(t, "False") || t == "#FALSE#") return false;
      auto d = parseNumber(s);
      if (!d) Raise(vbErrTypeMismatch);
      return *d != 0;
    }
    case 9: return defaultValue(std::get<Ptr<Object>>(v_)).toBool();
    default: return numeric() != 0;
  }
}

DateValue Variant::toDate() const {
  if (auto p = std::get_if<DateValue>(&v_)) return *p;
  if (isString() || isObject() || isArray()) Raise(vbErrTypeMismatch);
  return checkedDate(numeric());
}

std::string Variant::toString() const {
  switch (v_.index()) {
    case 0: return {};
    case 1: Raise(vbErrInvalidNull);
    case 2: return std::get<bool>(v_) ? "True" : "False";
    case 3: return std::to_string(std::get<std::int16_t>(v_));
    case 4: return std::to_string(std::get<std::int32_t>(v_));
    case 5: return formatSingle(std::get<float>(v_));
    case 6: return formatDouble(std::get<double>(v_));
    case 7: return formatDate(std::get<DateValue>(v_).serial);
    case 8: return std::get<std::string>(v_);
    case 9: return defaultValue(std::get<Ptr<Object>>(v_)).toString();
    case 10: return "Error " + std::to_string(numberFromHresult(std::get<ErrorValue>(v_).scode));
    case 11: return std::to_string(std::get<std::uint8_t>(v_));
    default: Raise(vbErrTypeMismatch);
  }
}

Ptr<Object> Variant::toObject() const {
  if (auto p = std::get_if<Ptr<Object>>(&v_)) return *p;
  Raise(vbErrTypeMismatch);
}

const Array& Variant::toArray() const {
  if (auto p = std::get_if<Array>(&v_)) return *p;
  Raise(vbErrTypeMismatch);
}

Array& Variant::toArray() {
  if (auto p = std::get_if<Array>(&v_)) return *p;
  Raise(vbErrTypeMismatch);
}

std::vector<std::uint8_t> Variant::toBytes() const { return toArray().toBytes(); }

// ---- Formatting -----------------------------------------------------------------------------

namespace {

// printf's "%.*e" with a '.' point whatever the process locale (to_chars keeps to the C one).
void scientific(char* first, char* last, double d, int precision) {
  *std::to_chars(first, last - 1, d, std::chars_format::scientific, precision).ptr = '\0';
}

// The first `digits` significant digits of |d| (at least one, no trailing zeros) and the decimal
// exponent of the first. printf rounds an exact tie to even; VB rounds it away from zero.
std::pair<std::string, int> roundedDigits(double d, int digits) {
  auto split = [](const char* buf, std::string& mantissa, int& exponent) {
    const char* p = buf + (*buf == '-');
    mantissa.clear();
    for (; *p != 'e'; ++p)
      if (*p != '.') mantissa += *p;
    exponent = std::atoi(p + 1);
  };
  char buf[48];
  std::string mantissa;
  int exponent = 0;
  // One digit more shows a tie as a final 5; the exact expansion tells whether it is one.
  scientific(buf, buf + sizeof buf, d, digits);
  split(buf, mantissa, exponent);
  bool tie = false;
  if (mantissa.back() == '5') {
    char exact[840];  // a double's exact expansion has at most 767 significant digits
    scientific(exact, exact + sizeof exact, d, 800);
    std::string all;
    int allExponent = 0;
    split(exact, all, allExponent);
    tie = allExponent == exponent && all.compare(0, mantissa.size(), mantissa) == 0 &&
          all.find_first_not_of('0', mantissa.size()) == std::string::npos;
  }
  if (tie) {
    mantissa.pop_back();
    int i = static_cast<int>(mantissa.size()) - 1;
    for (; i >= 0 && mantissa[static_cast<std::size_t>(i)] == '9'; --i) mantissa[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++mantissa[static_cast<std::size_t>(i)];
    } else {
      mantissa.insert(mantissa.begin(), '1');
      mantissa.pop_back();
      ++exponent;
    }
  } else {
    scientific(buf, buf + sizeof buf, d, digits - 1);
    split(buf, mantissa, exponent);
  }
  const auto last = mantissa.find_last_not_of('0');
  mantissa.erase(last == std::string::npos ? 1 : last + 1);
  return {mantissa, exponent};
}

std::string formatNumber(double d, int digits) {
  if (d == 0) return "0";
  if (!std::isfinite(d)) {
    char buf[16];
    std::string out(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);  // "INF", "-NAN" as printf's %G
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }
  auto [m, x] = roundedDigits(d, digits);
  const int n = static_cast<int>(m.size());
  std::string out = d < 0 ? "-" : "";
  if (x >= digits || (x < 0 && n - 1 - x > digits)) {
    out += m[0];
    if (n > 1) out += "." + m.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
    return out + exp;
  }
  if (x < 0) return out + "0." + std::string(static_cast<std::size_t>(-x - 1), '0') + m;
  const auto whole = static_cast<std::size_t>(x + 1);
  if (m.size() <= whole) return out + m + std::string(whole - m.size(), '0');
  return out + m.substr(0, whole) + "." + m.substr(whole);
}

}  // namespace

std::string formatSingle(float f) { return formatNumber(f, 7); }
std::string formatDouble(double d) { return formatNumber(d, 15); }

DateValue checkedDate(double serial) {
  // The whole of both end days: a negative serial's fraction is its time of day.
  if (!(serial > kFirstDateSerial - 1 && serial < kLastDateSerial + 1)) Raise(vbErrOverflow);
  return DateValue{serial};
}

Variant::Variant(DateValue v) : v_(checkedDate(v.serial)) {}

namespace {
// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}
void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}
constexpr long long kSerialEpoch = -25569;  // 1899-12-30 in days from 1970-01-01
}  // namespace

double dateSerial(int year, int month, int day) {
  return static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kSerialEpoch);
}

void civilFromSerial(double serial, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  checkedDate(serial);
  // VB keeps the time as the distance from midnight whatever the sign of the day number.
  double whole = std::trunc(serial);
  double frac = std::fabs(serial - whole);
  long long secs = std::llround(frac * 86400.0);
  if (secs >= 86400) {
    const double next = whole + (serial < 0 ? -1 : 1);
    if (next < kFirstDateSerial || next > kLastDateSerial) {
      secs = 86399;  // the last second of the range stays in it
    } else {
      secs -= 86400;
      whole = next;
    }
  }
  civilFromDays(static_cast<long long>(whole) + kSerialEpoch, year, month, day);
  hour = static_cast<int>(secs / 3600);
  minute = static_cast<int>(secs / 60 % 60);
  second = static_cast<int>(secs % 60);
}

std::string formatDate(double serial) {
  int y, mo, d, h, mi, s;
  civilFromSerial(serial, y, mo, d, h, mi, s);
  char buf[64];
  std::string out;
  const bool hasDate = !(y == 1899 && mo == 12 && d == 30);  // day 0, after rounding the time
  const bool hasTime = h || mi || s;
  if (hasDate) {
    std::snprintf(buf, sizeof buf, "%d/%d/%d", mo, d, y);
    out = buf;
  }
  // Day 0 shows its time alone, midnight included.
  if (hasTime || !hasDate) {
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, mi, s, h < 12 ? "AM" : "PM");
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

}  // namespace com
