/*
 * Decides the decimal separator used when numbers meet text: a value set with setDecimalSeparator
 * wins, otherwise the environment locale's separator, which is read once. FormatFixed and
 * CDblLocal work with a '.' point and swap the chosen separator in or out.
 */
#include "com/locale.h"

#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <locale>

namespace com {

namespace {

// Zero means nothing has been set, so setDecimalSeparator(0) returns to the environment's
// separator.
std::atomic<char> g_separator{0};

char environmentSeparator() {
  try {
    const std::locale user("");
    const char c = std::use_facet<std::numpunct<char>>(user).decimal_point();
    return c ? c : '.';
  } catch (const std::exception&) {
    return '.';  // an unknown locale name in the environment: the C locale's
  }
}

}  // namespace

char DecimalSeparator() {
  char c = g_separator.load();
  if (!c) {
    // The static local reads the environment only on the first call that needs it.
    static const char fromEnvironment = environmentSeparator();
    c = fromEnvironment;
  }
  return c;
}

// Returns the separator that was in effect, which may be the environment's even if nothing was set
// before.
char setDecimalSeparator(char separator) {
  const char previous = DecimalSeparator();
  g_separator.store(separator);
  return previous;
}

std::string FormatFixed(double value) {
  // to_chars writes a '.' point whatever the process locale; the user's separator goes in below.
  char buffer[400];
  // The largest double has 309 integer digits, so with sign, point and two decimals it fits in 400
  // bytes.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
  std::string s(buffer, end);
  const char sep = DecimalSeparator();
  if (sep != '.')
    for (char& c : s)
      if (c == '.') c = sep;
  return s;
}

double CDblLocal(const Variant& value) {
  const auto* text = std::get_if<std::string>(&value.value());
  const char sep = DecimalSeparator();
  if (!text || sep == '.') return value.toDouble();
  std::string s = *text;
  // The two characters swap places: with ',' as the separator, "1.234,5" becomes "1,234.5" before
  // parsing.
  for (char& c : s) {
    if (c == '.')
      c = ',';
    else if (c == sep)
      c = '.';
  }
  return Variant(s).toDouble();
}

float CSngLocal(const Variant& value) {
  const auto* text = std::get_if<std::string>(&value.value());
  // Values that are not text convert directly; text goes through CDblLocal and is then narrowed.
  if (!text) return value.toSingle();
  return Variant(CDblLocal(value)).toSingle();
}

}  // namespace com
