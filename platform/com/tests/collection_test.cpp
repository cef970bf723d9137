/*
 * Tests the Collection class through its typed methods and through late-bound calls. Each test
 * builds a collection and adds items with optional keys and before/after positions. It then checks
 * look-ups, enumeration order and the VB error number each failing call raises. errorOf turns a
 * raised Error into its number, so every failure can be compared in one line.
 */
#include <gtest/gtest.h>

#include "com/com.h"

using namespace com;

namespace {

// Answers 0 when f raises nothing, so a test that expects an error must compare against a non-zero
// number.
int errorOf(const std::function<void()>& f) {
  auto e = guard(f);
  return e ? e->number() : 0;
}

TEST(Collection, NumbersSelectPositionsAndTextsSelectKeys) {
  Collection c;
  c.Add(Variant("first"), Variant("12"));
  c.Add(Variant("second"), Variant("Report Generator"));
  c.Add(Variant("third"));
  EXPECT_EQ(c.Count(), 3);
  // A number of any kind (Long, Integer, Double) picks a 1-based position, while a text is matched
  // as a key: "12" finds the item keyed "12", not a twelfth item, and keys match in any letter
  // case.
  EXPECT_EQ(c.Item(Variant(1)), Variant("first"));
  EXPECT_EQ(c.Item(Variant(std::int16_t(3))), Variant("third"));
  EXPECT_EQ(c.Item(Variant(2.0)), Variant("second"));
  EXPECT_EQ(c.Item(Variant("12")), Variant("first"));
  EXPECT_EQ(c.Item(Variant("REPORT generator")), Variant("second"));

  struct Case {
    Variant index;
    int error;
  };
  // Positions 0 and 4 lie outside 1..Count and raise subscript errors. A text that is no key, even
  // "1", or an Empty index raises invalid call. A byte array is refused as a type mismatch.
  const Case errors[] = {{Variant(0), vbErrSubscript},         {Variant(4), vbErrSubscript},
                         {Variant("1"), vbErrInvalidCall},     {Variant("nope"), vbErrInvalidCall},
                         {Variant(), vbErrInvalidCall},        {Variant(Array::bytes({})), vbErrTypeMismatch}};
  for (const auto& e : errors) EXPECT_EQ(errorOf([&] { c.Item(e.index); }), e.error);
  // TryItem reports a miss as an empty optional instead of raising.
  EXPECT_FALSE(c.TryItem(Variant("nope")).has_value());
  EXPECT_FALSE(c.TryItem(Variant(9)).has_value());
  // A number beyond a Long: overflow for Item, a plain miss for the look-up.
  EXPECT_EQ(errorOf([&] { c.Item(Variant(1e12)); }), vbErrOverflow);
  EXPECT_FALSE(c.TryItem(Variant(1e12)).has_value());
  EXPECT_FALSE(c.Contains(Variant(-3e9)));
  EXPECT_EQ(*c.TryItem(Variant("12")), Variant("first"));
}

TEST(Collection, DuplicateKeysInAnyCaseAreRefused) {
  Collection c;
  c.Add(Variant(1), Variant("Key"));
  EXPECT_EQ(errorOf([&] { c.Add(Variant(2), Variant("KEY")); }), vbErrDuplicateKey);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(errorOf([&] { c.Add(Variant(2), Variant(5)); }), vbErrTypeMismatch);
  c.Add(Variant(3), Variant("Œil"));  // letters of the ANSI code page's upper row fold too
  EXPECT_EQ(c.Item(Variant("œIL")), Variant(3));
  EXPECT_EQ(errorOf([&] { c.Add(Variant(4), Variant("ŒIL")); }), vbErrDuplicateKey);
}

TEST(Collection, BeforeAfterRemoveAndEnumerationOrder) {
  Collection c;
  c.Add(Variant("b"), Variant("b"));
  c.Add(Variant("a"), Variant("a"), Variant(1));
  c.Add(Variant("c"), Variant("c"), Variant::missing(), Variant("b"));
  c.Add(Variant("d"));
  std::vector<std::string> seen;
  forEach(c.NewEnum(), [&](const Variant& v) { seen.push_back(v.toString()); });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
  c.Remove(Variant("B"));
  EXPECT_EQ(c.Item(Variant("c")), Variant("c"));  // keys follow the shifted positions
  EXPECT_EQ(c.Item(Variant(2)), Variant("c"));
  c.Remove(Variant(1));
  EXPECT_EQ(c.KeyAt(1), "c");
  EXPECT_EQ(errorOf([&] { c.Remove(Variant("a")); }), vbErrInvalidCall);
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  c.Add(Variant("again"), Variant("a"));  // a cleared key can be used again
  EXPECT_EQ(c.Count(), 1);
}

TEST(Collection, LateBoundMembers) {
  auto c = make<Collection>();
  callMethod(c, "add", {Variant(7), Variant("seven")});
  EXPECT_EQ(getProperty(c, "COUNT"), Variant(1));
  EXPECT_EQ(getProperty(c, "Item", {Variant("Seven")}), Variant(7));
  EXPECT_EQ(defaultMember(c, {Variant(1)}), Variant(7));
}

}  // namespace
