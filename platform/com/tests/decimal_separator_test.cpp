// The user's decimal separator and the conversions that read it.
#include "com/locale.h"

#include <gtest/gtest.h>

#include "com/error.h"
#include "com/scoped_seam.h"
#include "com/testing/comma_locale.h"

using com::Variant;

namespace {

TEST(Locale, SeparatorIsSettableAndRestored) {
  const char before = com::DecimalSeparator();
  {
    com::ScopedSeam<char> comma(com::setDecimalSeparator, ',');
    EXPECT_EQ(com::DecimalSeparator(), ',');
    EXPECT_EQ(comma.previous(), before);
    EXPECT_EQ(com::FormatFixed(0.1), "0,10");
    EXPECT_EQ(com::FormatFixed(-12.345), "-12,35");
  }
  EXPECT_EQ(com::DecimalSeparator(), before);
  com::ScopedSeam<char> point(com::setDecimalSeparator, '.');
  EXPECT_EQ(com::FormatFixed(3), "3.00");
}

TEST(Locale, NumbersReadInTheUserFormat) {
  struct Case {
    char separator;
    const char* text;
    double value;
  } cases[] = {
      {',', "3,20", 3.2}, {',', "1.234,5", 1234.5}, {',', " 7 ", 7}, {'.', "3.20", 3.2}, {'.', "1,234.5", 1234.5},
  };
  for (const auto& c : cases) {
    com::ScopedSeam<char> sep(com::setDecimalSeparator, c.separator);
    EXPECT_DOUBLE_EQ(com::CDblLocal(Variant(c.text)), c.value) << c.text;
    EXPECT_FLOAT_EQ(com::CSngLocal(Variant(c.text)), static_cast<float>(c.value)) << c.text;
  }
  com::ScopedSeam<char> comma(com::setDecimalSeparator, ',');
  EXPECT_FLOAT_EQ(com::CSngLocal(Variant(2.5)), 2.5f) << "a number is no text to read";
  for (const char* text : {"abc", "", "3,2x"}) {
    auto error = com::guard([&] { com::CSngLocal(Variant(text)); });
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(error->number(), com::vbErrTypeMismatch) << text;
  }
  auto overflow = com::guard([] { com::CSngLocal(Variant("1e300")); });
  ASSERT_TRUE(overflow);
  EXPECT_EQ(overflow->number(), com::vbErrOverflow);
}

}  // namespace

namespace {

// Read once before the fixture points LOCPATH at its private locale: the C library leaks its
// path list when a locale object is made from the environment under LOCPATH.
const char kEnvironmentSeparator [[maybe_unused]] = com::DecimalSeparator();

// The process locale's comma must not reach the fixed format: only the set separator does.
TEST_F(CommaLocale, FixedFormatFollowsOnlyTheSetSeparator) {
  com::ScopedSeam<char> point(com::setDecimalSeparator, '.');
  EXPECT_EQ(com::FormatFixed(1234.5), "1234.50");
  EXPECT_DOUBLE_EQ(com::CDblLocal(Variant("3.20")), 3.2);
}

}  // namespace
