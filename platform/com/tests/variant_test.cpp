/*
 * Tests Variant and its VB conversions. CInt, CLng, CByte, CSng, CDbl, CBool and CStr are each
 * checked with their range checks and error numbers. The tests also cover the text parser these
 * conversions share, the date range, arrays with a fixed element type and bounds, object
 * references, and the mapping between VB error numbers and HRESULTs. Failures are caught through
 * errorOf and compared by number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "com/com.h"

using namespace com;

namespace {

// Runs f and answers the VB error number it raised, 0 when none.
int errorOf(const std::function<void()>& f) {
  // guard yields a false value when f completes, which becomes 0 here.
  auto e = guard(f);
  return e ? e->number() : 0;
}

struct IntCase {
  Variant in;
  int expected;  // the result, or the error number when error is set
  bool error;
};

TEST(Variant, CIntRoundsHalfToEvenAndChecksRange) {
  // A half-way value goes to the even neighbour: 2.5→2, 3.5→4, -2.5→-2. Hex text is read as a
  // 16-bit pattern, so "&HFFFF" is -1. True converts to -1 and Empty to 0. 32768 and -32769 lie
  // just outside -32768..32767.
  const IntCase cases[] = {
      {Variant(2.5), 2, false},           {Variant(3.5), 4, false},         {Variant(-2.5), -2, false},
      {Variant(1.4f), 1, false},          {Variant("  12 "), 12, false},    {Variant("&HFF"), 255, false},
      {Variant("&HFFFF"), -1, false},     {Variant("1,000"), 1000, false},  {Variant("1e3"), 1000, false},
      {Variant(true), -1, false},         {Variant(), 0, false},            {Variant("32767"), 32767, false},
      {Variant(32768), vbErrOverflow, true}, {Variant(-32769.0), vbErrOverflow, true},
      {Variant("abc"), vbErrTypeMismatch, true}, {Variant(""), vbErrTypeMismatch, true},
      {Variant("12abc"), vbErrTypeMismatch, true}, {Variant::null(), vbErrInvalidNull, true},
      {Variant(Array::bytes({1})), vbErrTypeMismatch, true}, {Variant::nothing(), vbErrObjectNotSet, true},
  };
  for (const auto& c : cases) {
    // Labels a failure with the input's type code, since all cases share one loop.
    SCOPED_TRACE(c.in.vt());
    if (c.error) {
      EXPECT_EQ(errorOf([&] { c.in.toInteger(); }), c.expected);
    } else {
      EXPECT_EQ(c.in.toInteger(), c.expected);
    }
  }
}

TEST(Variant, LongByteSingleRanges) {
  EXPECT_EQ(CLng(Variant("2147483647")), 2147483647);
  EXPECT_EQ(errorOf([] { CLng(Variant(2147483648.0)); }), vbErrOverflow);
  EXPECT_EQ(CLng(Variant("&HFFFFFFFF")), -1);
  EXPECT_EQ(CByte(Variant(255)), 255);
  EXPECT_EQ(errorOf([] { CByte(Variant(256)); }), vbErrOverflow);
  EXPECT_EQ(errorOf([] { CByte(Variant(-1)); }), vbErrOverflow);
  EXPECT_EQ(CByte(Variant(true)), 255);  // True's bits
  EXPECT_EQ(CByte(Variant(false)), 0);
  // A True element stores as byte 255, as CByte(True) does.
  EXPECT_EQ(Variant(Array::variants({Variant(true)})).toBytes(), (std::vector<std::uint8_t>{255}));
  // 1e300 is far beyond the largest float, about 3.4e38, so CSng overflows.
  EXPECT_EQ(errorOf([] { CSng(Variant(1e300)); }), vbErrOverflow);
  EXPECT_FLOAT_EQ(CSng(Variant("3.2")), 3.2f);
  EXPECT_DOUBLE_EQ(CDbl(Variant(std::int16_t(-7))), -7.0);
}

TEST(Variant, CBoolFromTextsAndNumbers) {
  EXPECT_TRUE(CBool(Variant("true")));
  EXPECT_FALSE(CBool(Variant(" FALSE ")));
  EXPECT_TRUE(CBool(Variant("-1")));
  EXPECT_FALSE(CBool(Variant(0.0)));
  EXPECT_TRUE(CBool(Variant(0.5)));
  EXPECT_EQ(errorOf([] { CBool(Variant("yes")); }), vbErrTypeMismatch);
  EXPECT_TRUE(CBool(Variant("#TRUE#")));  // as Write # stores them
  EXPECT_FALSE(CBool(Variant("#FALSE#")));
  EXPECT_TRUE(CBool(Variant("\n2")));
  EXPECT_EQ(errorOf([] { CBool(Variant("#TRUE")); }), vbErrTypeMismatch);
  // The Write # form is read in capitals only.
  for (const char* text : {"#False#", "#true#", "#True#"})
    EXPECT_EQ(errorOf([&] { CBool(Variant(text)); }), vbErrTypeMismatch) << text;
  EXPECT_EQ(errorOf([] { CBool(Variant::null()); }), vbErrInvalidNull);
}

TEST(Variant, TextToNumberAsThePlatformParserReadsIt) {
  // Accepted are leading whitespace, a sign before or after the digits with spaces allowed,
  // parentheses for a negative, a currency sign before or after, thousands commas, exponents and
  // &H hex.
  const std::pair<const char*, double> numbers[] = {
      {"\xC2\xA0" "5", 5},  {"\t5", 5},        {"\r\n5", 5},        {"\f\v5", 5},
      {"+ 0", 0},           {"- 7", -7},        {"5-", -5},            {"(5)", -5},
      {"( 2.5 )", -2.5},    {"$11", 11},        {"-$11", -11},         {"$1,234.5", 1234.5},
      {"($3)", -3},         {"1.5E2", 150},   {"&H10", 16},          {" \n1e3\r\n", 1000},
      {"$11$$", 11},        {"11 $", 11},       {"5$-", -5},
  };
  for (const auto& [text, value] : numbers) {
    SCOPED_TRACE(text);
    EXPECT_DOUBLE_EQ(CDbl(Variant(text)), value);
    EXPECT_TRUE(IsNumeric(Variant(text)));
  }
  // Each of these lacks digits, has unbalanced parentheses, has two signs, has digits on both
  // sides of a space or minus, starts with a doubled currency sign, has an exponent without
  // digits, or holds a stray character.
  const char* notNumbers[] = {"", "\n", "-", "$", "()", "(5", "5)", "--5", "5 5", "5-5", "$$5", "1e", "\xC2", "x5", "&H"};
  for (const char* text : notNumbers) {
    SCOPED_TRACE(text);
    EXPECT_EQ(errorOf([&] { CDbl(Variant(text)); }), vbErrTypeMismatch);
    EXPECT_FALSE(IsNumeric(Variant(text)));
  }
  // Every integer kind reads through the same parser and keeps its range check.
  EXPECT_EQ(CInt(Variant("\r\n12")), 12);
  EXPECT_EQ(CLng(Variant("(70000)")), -70000);
  EXPECT_EQ(CByte(Variant("$255")), 255);
  EXPECT_EQ(errorOf([] { CInt(Variant("(40000)")); }), vbErrOverflow);
  // "1-" reads as -1, which is below CByte's range of 0..255.
  EXPECT_EQ(errorOf([] { CByte(Variant("1-")); }), vbErrOverflow);
  EXPECT_EQ(errorOf([] { CDbl(Variant("\n1e400")); }), vbErrOverflow);
  // IsNumeric checks only the form, so "1e400" counts as numeric although CDbl overflows on it.
  EXPECT_TRUE(IsNumeric(Variant("1e400")));
}

TEST(Variant, DatesStayWithinTheYears100To9999) {
  EXPECT_EQ(dateSerial(100, 1, 1), kFirstDateSerial);
  EXPECT_EQ(dateSerial(9999, 12, 31), kLastDateSerial);
  // Half a day beyond either bound is still accepted, while a whole day beyond is not.
  const double inRange[] = {kFirstDateSerial, kFirstDateSerial - 0.5, kLastDateSerial, kLastDateSerial + 0.5};
  for (double d : inRange) EXPECT_EQ(Variant(d).toDate().serial, d);
  EXPECT_EQ(CStr(Variant::date(kFirstDateSerial)), "1/1/100");
  EXPECT_EQ(CStr(Variant::date(kLastDateSerial + 0.5)), "12/31/9999 12:00:00 PM");
  // The last instant before the end rounds to a second still inside the range.
  EXPECT_EQ(CStr(Variant::date(kLastDateSerial + 0.9999999)), "12/31/9999 11:59:59 PM");

  const double outside[] = {3e6,  9.3e18, -1e300, kLastDateSerial + 1, kFirstDateSerial - 1,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  // Every value here must overflow in toDate, in Variant::date and in formatDate alike, NaN and
  // infinity included.
  for (double d : outside) {
    SCOPED_TRACE(d);
    EXPECT_EQ(errorOf([&] { Variant(d).toDate(); }), vbErrOverflow);
    EXPECT_EQ(errorOf([&] { Variant::date(d); }), vbErrOverflow);
    EXPECT_EQ(errorOf([&] { formatDate(d); }), vbErrOverflow);
  }
  EXPECT_EQ(errorOf([] { Variant(3000000).toDate(); }), vbErrOverflow);
  EXPECT_EQ(errorOf([] { Variant(3e6f).toDate(); }), vbErrOverflow);
  // A Date array converts values on store too; the refused 3e6 leaves element 0 at its initial day
  // 0.
  Array dates(vbDate, 0, 0);
  EXPECT_EQ(errorOf([&] { dates.set(0, Variant(3e6)); }), vbErrOverflow);
  EXPECT_EQ(dates.get(0), Variant::date(0));
}

TEST(Variant, CStrFormsNumbersAsVbDoes) {
  // 1e15 switches to the E form while 123456789012345 stays plain. A date without a time shows
  // only the day, and a serial with day 0 shows only the time. 0.9999999999 rounds to the next
  // midnight, so it prints as the day after serial 0 with no time.
  const std::pair<Variant, std::string> cases[] = {
      {Variant(true), "True"},        {Variant(std::int16_t(-5)), "-5"}, {Variant(3.2f), "3.2"},
      {Variant(0.1), "0.1"},          {Variant(1e15), "1E+15"},          {Variant(123456789012345.0), "123456789012345"},
      {Variant(0.00001), "0.00001"},  {Variant(), ""},                   {Variant(std::uint8_t(200)), "200"},
      {Variant::date(dateSerial(2026, 12, 14)), "12/14/2026"},
      {Variant::date(dateSerial(2026, 12, 14) + 0.75), "12/14/2026 6:00:00 PM"},
      {Variant::date(0.75), "6:00:00 PM"},      {Variant::date(0), "12:00:00 AM"},
      {Variant::date(0.9999999999), "12/31/1899"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CStr(in), out);
  EXPECT_EQ(errorOf([] { CStr(Variant::null()); }), vbErrInvalidNull);
}

TEST(Variant, CStrKeepsSmallNumbersPlainWhileTheirDigitsFit) {
  // The plain form is kept while the last significant digit falls within 15 decimal places:
  // 5.6789e-11 ends at the 15th, while 5.6789e-12 would need the 16th and takes the E form. Large
  // doubles switch at 1e15, floats already at 1e7, where 9999999 stays plain.
  const std::pair<Variant, std::string> cases[] = {
      {Variant(5.6789e-5), "0.000056789"},
      {Variant(5.6789e-11), "0.000000000056789"},  // the last digit at the 15th place
      {Variant(5.6789e-12), "5.6789E-12"},
      {Variant(-5.6789e-12), "-5.6789E-12"},
      {Variant(1.0 / 30), "3.33333333333333E-02"},  // 15 digits from the 2nd place on
      {Variant(0.0001), "0.0001"},
      {Variant(1e-300), "1E-300"},
      {Variant(0.1 + 0.2), "0.3"},
      {Variant(0.00005f), "0.00005"},
      {Variant(0.000005f), "0.000005"},
      {Variant(-0.000005f), "-0.000005"},
      {Variant(1e7f), "1E+07"},
      {Variant(9999999.0f), "9999999"},
      {Variant(1.5e20), "1.5E+20"},
      {Variant(-1e15), "-1E+15"},
      {Variant(999999999999999.9), "1E+15"},  // rounding carries into the E form
      {Variant(1e100), "1E+100"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CStr(in), out);
}

TEST(Variant, CStrRoundsAnExactTieAwayFromZero) {
  // Only a value whose binary form lies exactly halfway rounds away from zero, on either sign.
  // 654322.125f and .375f are exact, but their dropped digits 25 and 75 are no ties, so they round
  // to the nearer digit.
  const std::pair<Variant, std::string> cases[] = {
      {Variant(654322.25f), "654322.3"},    // exact in binary: a true tie
      {Variant(-654322.25f), "-654322.3"},
      {Variant(654322.375f), "654322.4"},
      {Variant(654322.125f), "654322.1"},
      {Variant(999999999999999.5), "1E+15"},  // the tie carries into the next power of ten
      {Variant(123456789012344.5), "123456789012345"},
      {Variant(-123456789012344.5), "-123456789012345"},
      {Variant(12345678901234.25), "12345678901234.3"},
      {Variant(0.3f), "0.3"},               // 0.300000011920929: no tie, the float's noise dropped
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CStr(in), out);
}

TEST(Variant, KindsAndTests) {
  EXPECT_EQ(Variant().vt(), vbEmpty);
  EXPECT_EQ(Variant::null().vt(), vbNull);
  EXPECT_EQ(Variant(std::int16_t(1)).vt(), vbInteger);
  EXPECT_EQ(Variant(1).vt(), vbLong);
  EXPECT_EQ(Variant("x").vt(), vbString);
  EXPECT_EQ(Variant::nothing().vt(), vbObject);
  EXPECT_EQ(Variant(Array::bytes({1, 2})).vt(), vbArray | vbByte);
  EXPECT_EQ(Variant(Array::variants({})).vt(), vbArray | vbVariant);
  EXPECT_TRUE(IsObject(Variant::nothing()));
  EXPECT_FALSE(IsObject(Variant(1)));
  EXPECT_TRUE(IsEmpty(Variant()));
  EXPECT_TRUE(IsNull(Variant::null()));
  EXPECT_TRUE(IsMissing(Variant::missing()));
  EXPECT_TRUE(IsNumeric(Variant(" 1.5 ")));
  EXPECT_FALSE(IsNumeric(Variant("1.5x")));
  EXPECT_FALSE(IsNumeric(Variant::null()));
}

TEST(Variant, ArraysKeepBoundsAndConvertOnStore) {
  // Bounds are inclusive. set converts to the element type, so "255" stores as a byte while 256
  // overflows, and indexes outside 1..3 raise subscript errors.
  Array a(vbByte, 1, 3);
  EXPECT_EQ(a.lbound(), 1);
  EXPECT_EQ(a.ubound(), 3);
  a.set(3, Variant("255"));
  EXPECT_EQ(a.get(3).toByte(), 255);
  EXPECT_EQ(errorOf([&] { a.set(3, Variant(256)); }), vbErrOverflow);
  EXPECT_EQ(errorOf([&] { a.get(0); }), vbErrSubscript);
  EXPECT_EQ(errorOf([&] { a.get(4); }), vbErrSubscript);

  Array s(vbString, 0, 1);
  s.set(0, Variant(5));
  EXPECT_EQ(s.get(0), Variant("5"));
  // With true, redim keeps the existing elements, and the new string slots start as "".
  s.redim(0, 3, true);
  EXPECT_EQ(s.get(0), Variant("5"));
  EXPECT_EQ(s.get(3), Variant(""));

  Array d(vbDate, 0, 1);  // dates start at day 0 and take numbers as serials
  EXPECT_EQ(d.get(0), Variant::date(0));
  d.set(1, Variant(2.5));
  EXPECT_EQ(d.get(1), Variant::date(2.5));
  EXPECT_EQ(errorOf([&] { d.set(1, Variant("x")); }), vbErrTypeMismatch);

  Variant v(Array::variants({Variant(1), Variant("2"), Variant(3.0)}));
  EXPECT_EQ(v.toBytes(), (std::vector<std::uint8_t>{1, 2, 3}));
  Variant copy = v;  // arrays are values: changing the copy leaves the original
  copy.toArray().set(0, Variant(9));
  EXPECT_EQ(v.toArray().get(0), Variant(1));
  EXPECT_TRUE(Array().size() == 0 && Array().ubound() == -1);
}

struct Thing : Object {};
// Thing never derives from IOther, so asking a Thing for IOther finds nothing.
struct IOther : virtual Object {
  ~IOther() override = default;
};

TEST(Variant, ObjectsKeepIdentityAndQuery) {
  auto t = make<Thing>();
  Variant v(t);
  EXPECT_TRUE(v.isObject());
  EXPECT_TRUE(sameObject(v.toObject(), t));
  // as answers null on a failed query, while cast raises a type mismatch; cast of a null pointer
  // gives null.
  EXPECT_EQ(v.as<IOther>(), nullptr);
  EXPECT_EQ(errorOf([&] { cast<IOther>(v.toObject()); }), vbErrTypeMismatch);
  EXPECT_EQ(cast<IOther>(Ptr<Object>()), nullptr);
  EXPECT_EQ(errorOf([] { Variant(1).toObject(); }), vbErrTypeMismatch);
  EXPECT_EQ(errorOf([&] { CStr(v); }), vbErrTypeMismatch);  // no default member to read
}

TEST(Errors, HresultMapping) {
  // A VB number n maps to 0x800A0000 plus n: 13 becomes 0x800A000D, and 0x800A01C9 gives back 457.
  // A value already in HRESULT form passes through hresultFromNumber unchanged.
  EXPECT_EQ(static_cast<std::uint32_t>(hresultFromNumber(13)), 0x800A000Du);
  EXPECT_EQ(numberFromHresult(static_cast<HRESULT>(0x800A01C9u)), 457);
  EXPECT_EQ(static_cast<std::uint32_t>(hresultFromNumber(static_cast<std::int32_t>(0x800401B6u))), 0x800401B6u);
  // Given an HRESULT, Error keeps the plain number 5 and its standard description.
  Error e(static_cast<std::int32_t>(0x800A0005u));
  EXPECT_EQ(e.number(), 5);
  EXPECT_EQ(e.description(), "Invalid procedure call or argument");
  Error custom(20059, "Plug-in not launchable", "LNSPlugInAPI");
  // 20059 is 0x4E5B, so its HRESULT is 0x800A4E5B.
  EXPECT_EQ(static_cast<std::uint32_t>(custom.hresult()), 0x800A4E5Bu);
  EXPECT_EQ(custom.source(), "LNSPlugInAPI");
  // guardOr answers the fallback 7 because the function raises.
  EXPECT_EQ(guardOr(7, []() -> int { Raise(5); }), 7);
}

}  // namespace
