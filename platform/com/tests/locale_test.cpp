// Qt programs run under the user's LC_NUMERIC (the application object calls setlocale), yet the
// core's conversions are fixed on the C locale's '.' point: nothing here may follow the comma.
#include <gtest/gtest.h>

#include "com/com.h"
#include "com/testing/comma_locale.h"

using namespace com;

namespace {

TEST_F(CommaLocale, NumbersToTextKeepThePoint) {
  EXPECT_EQ(CStr(2.5), "2.5");
  EXPECT_EQ(CStr(-1234.5678), "-1234.5678");
  EXPECT_EQ(CStr(0.125f), "0.125");
  EXPECT_EQ(CStr(1.5e20), "1.5E+20");
  EXPECT_EQ(CStr(2.5e-30), "2.5E-30");
  EXPECT_EQ(CStr(0.5), "0.5");  // a tie on the last digit takes the exact expansion's path
  EXPECT_EQ(Format(2.5, "0.00"), "2.50");
  EXPECT_EQ(Format(-1234.567, "0.0"), "-1234.6");
}

TEST_F(CommaLocale, TextToNumbersReadsThePoint) {
  EXPECT_DOUBLE_EQ(CDbl(Variant(std::string("3.20"))), 3.2);
  EXPECT_FLOAT_EQ(CSng(Variant(std::string("-0.75"))), -0.75f);
  EXPECT_DOUBLE_EQ(CDbl(Variant(std::string("1,234.5"))), 1234.5);  // the comma stays a grouping mark
  EXPECT_DOUBLE_EQ(CDbl(Variant(std::string("3,20"))), 320);
  EXPECT_DOUBLE_EQ(CDbl(Variant(std::string("2.5E-3"))), 0.0025);
  EXPECT_THROW(CDbl(Variant(std::string("1e999"))), Error);  // overflow still seen
}

TEST_F(CommaLocale, NumbersSurviveARoundTripThroughText) {
  for (double d : {2.5, 0.1, -3.2, 1234.125, 6.02e23, -7.5e-9}) {
    const Variant text(CStr(d));
    EXPECT_DOUBLE_EQ(CDbl(text), d) << text.toString();
    EXPECT_EQ(CStr(CDbl(text)), text.toString());
  }
}

}  // namespace
