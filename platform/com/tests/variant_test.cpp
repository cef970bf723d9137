#include <gtest/gtest.h>

#include <functional>

#include "com/com.h"

using namespace com;

namespace {

// Runs f and answers the VB error number it raised, 0 when none.
int errorOf(const std::function<void()>& f) {
  auto e = guard(f);
  return e ? e->number() : 0;
}

struct IntCase {
  Variant in;
  int expected;  // the result, or the error number when error is set
  bool error;
};

TEST(Variant, CIntRoundsHalfToEvenAndChecksRange) {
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
}

TEST(Variant, CStrFormsNumbersAsVbDoes) {
  const std::pair<Variant, std::string> cases[] = {
      {Variant(true), "True"},        {Variant(std::int16_t(-5)), "-5"}, {Variant(3.2f), "3.2"},
      {Variant(0.1), "0.1"},          {Variant(1e15), "1E+15"},          {Variant(123456789012345.0), "123456789012345"},
      {Variant(0.00001), "1E-05"},    {Variant(), ""},                   {Variant(std::uint8_t(200)), "200"},
      {Variant::date(dateSerial(2026, 12, 14)), "12/14/2026"},
      {Variant::date(dateSerial(2026, 12, 14) + 0.75), "12/14/2026 6:00:00 PM"},
      {Variant::date(0.75), "6:00:00 PM"},      {Variant::date(0), "12:00:00 AM"},
      {Variant::date(0.9999999999), "12/31/1899"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CStr(in), out);
  EXPECT_EQ(errorOf([] { CStr(Variant::null()); }), vbErrInvalidNull);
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
struct IOther : virtual Object {
  ~IOther() override = default;
};

TEST(Variant, ObjectsKeepIdentityAndQuery) {
  auto t = make<Thing>();
  Variant v(t);
  EXPECT_TRUE(v.isObject());
  EXPECT_TRUE(sameObject(v.toObject(), t));
  EXPECT_EQ(v.as<IOther>(), nullptr);
  EXPECT_EQ(errorOf([&] { cast<IOther>(v.toObject()); }), vbErrTypeMismatch);
  EXPECT_EQ(cast<IOther>(Ptr<Object>()), nullptr);
  EXPECT_EQ(errorOf([] { Variant(1).toObject(); }), vbErrTypeMismatch);
  EXPECT_EQ(errorOf([&] { CStr(v); }), vbErrTypeMismatch);  // no default member to read
}

TEST(Errors, HresultMapping) {
  EXPECT_EQ(static_cast<std::uint32_t>(hresultFromNumber(13)), 0x800A000Du);
  EXPECT_EQ(numberFromHresult(static_cast<HRESULT>(0x800A01C9u)), 457);
  EXPECT_EQ(static_cast<std::uint32_t>(hresultFromNumber(static_cast<std::int32_t>(0x800401B6u))), 0x800401B6u);
  Error e(static_cast<std::int32_t>(0x800A0005u));
  EXPECT_EQ(e.number(), 5);
  EXPECT_EQ(e.description(), "Invalid procedure call or argument");
  Error custom(20059, "Plug-in not launchable", "LNSPlugInAPI");
  EXPECT_EQ(static_cast<std::uint32_t>(custom.hresult()), 0x800A4E5Bu);
  EXPECT_EQ(custom.source(), "LNSPlugInAPI");
  EXPECT_EQ(guardOr(7, []() -> int { Raise(5); }), 7);
}

}  // namespace
