#include <gtest/gtest.h>

#include "com/com.h"

using namespace com;

namespace {

TEST(Format, NumberPatterns) {
  struct Case {
    Variant value;
    const char* pattern;
    const char* text;
  } cases[] = {
      {2.5, "0", "3"},          // half away from zero, not to even
      {-2.5, "0", "-3"},
      {7, "0.", "7."},
      {7, "00.", "07."},
      {123, "00.", "123."},
      {5, "000", "005"},
      {1234, "000", "1234"},
      {21.45, "0.0", "21.5"},
      {0.05, "0.0", "0.1"},
      {-0.04, "0.0", "-0.0"},   // the minus stays on a rounded zero
      {-0.4, "0", "-0"},
      {-0.004, "0.00", "-0.00"},
      {Variant(std::string("-0.01")), "0.0", "-0.0"},
      {0.04, "0.0", "0.0"},
      {2.675, "0.00", "2.68"},  // on the shown digits, not the binary fraction
      {99.995, "0.00", "100.00"},
      {1.23456, "0.0000", "1.2346"},
      {std::int16_t(-12), "0.0", "-12.0"},
      {Variant(std::string("3.14159")), "0.00", "3.14"},
      {Variant(std::string("abc")), "0.0", "abc"},
      {Variant(), "0.0", "0.0"},
      {1e-7, "0.00", "0.00"},
      {163.85, "0.0", "163.9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.text) << CStr(c.value) << " " << c.pattern;
  EXPECT_EQ(Format(Variant(NullValue{}), "0"), "");
}

TEST(Format, DatePatterns) {
  double morning = dateSerial(2026, 3, 7) + (9.0 * 60 + 5) / 1440.0;
  double afternoon = dateSerial(2026, 12, 24) + (13.0 * 60 + 45) / 1440.0;
  double midnight = dateSerial(2027, 1, 1) + 30.0 / 1440.0;
  struct Case {
    double serial;
    const char* pattern;
    const char* text;
  } cases[] = {
      {morning, "mm/dd/yyyy", "03/07/2026"},
      {morning, "dd/mm/yyyy", "07/03/2026"},
      {morning, "h:Nn AMPM", "9:05 AM"},
      {afternoon, "h:Nn AMPM", "1:45 PM"},
      {midnight, "h:Nn AMPM", "12:30 AM"},
      {morning, "Hh:Nn", "09:05"},
      {afternoon, "Hh:Nn", "13:45"},
      {midnight, "Hh:Nn", "00:30"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(Variant::date(c.serial), c.pattern), c.text) << c.pattern;
  // A number is a date serial.
  EXPECT_EQ(Format(afternoon, "mm/dd/yyyy"), "12/24/2026");
}

// "mm" is minutes only next to an hour (after it) or to seconds (before them); else the month.
TEST(Format, MonthOrMinutes) {
  double when = dateSerial(2026, 3, 7) + (13.0 * 3600 + 45 * 60 + 10) / 86400.0;
  struct Case {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"hh:mm", "13:45"},
      {"h mm", "13 45"},
      {"mm:ss", "45:10"},
      {"mm/dd/yyyy hh:mm", "03/07/2026 13:45"},
      {"hh:mm mm/dd", "13:45 03/07"},            // the second "mm" follows a minute: month
      {"hh:nn:ss mm/dd/yyyy", "13:45:10 03/07/2026"},
      {"dd.mm.yyyy hh:mm:ss", "07.03.2026 13:45:10"},
      {"mm", "03"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(Variant::date(when), c.pattern), c.text) << c.pattern;
}

// A text is formatted when it is a date (or a number), and comes back unchanged otherwise.
TEST(Format, TextsAsDates) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* shown;
  } cases[] = {
      {"abc", "mm/dd/yyyy", "abc"},
      {"", "Hh:Nn", ""},
      {"13/01/2026", "mm/dd/yyyy", "13/01/2026"},  // no 13th month
      {"02/30/2026", "mm/dd/yyyy", "02/30/2026"},
      {"12/24/2026 x", "mm/dd/yyyy", "12/24/2026 x"},
      {"25:00", "Hh:Nn", "25:00"},
      {"12/24/2026", "dd/mm/yyyy", "24/12/2026"},
      {"2/29/2024 1:45:00 PM", "mm/dd/yyyy Hh:Nn", "02/29/2024 13:45"},
      {" 12:05 am ", "Hh:Nn", "00:05"},
      {"13:45:10", "h:Nn AMPM", "1:45 PM"},
      {"2026-12-24", "mm/dd/yyyy", "12/24/2026"},
      {"45000", "mm/dd/yyyy", "03/15/2023"},  // a number is a serial
  };
  for (const auto& c : cases) EXPECT_EQ(Format(Variant(std::string(c.text)), c.pattern), c.shown) << c.text;
  // The round trip through CStr of a Date.
  double when = dateSerial(2026, 12, 24) + (13.0 * 60 + 45) / 1440.0;
  EXPECT_EQ(Format(Variant(CStr(Variant::date(when))), "mm/dd/yyyy h:Nn AMPM"), "12/24/2026 1:45 PM");
  // An unknown pattern is still refused for a text.
  try {
    Format(Variant(std::string("abc")), "yy");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), vbErrInvalidCall);
  }
}

TEST(Format, UnknownPatternIsInvalidCall) {
  for (const char* p : {"", "#,##0", "0.0%", "yy"}) {
    try {
      Format(1.0, p);
      ADD_FAILURE() << p;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), vbErrInvalidCall) << p;
    }
  }
}

}  // namespace
