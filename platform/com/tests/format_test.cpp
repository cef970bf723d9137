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
      {-0.04, "0.0", "0.0"},    // no minus on a rounded zero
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
