/*
 * Tests the revision builder obtained through the global factory. The tests check that names keep
 * their order, that lookups ignore letter case, and that the factory is shared. They also check
 * that each kind of bad Setup argument raises its own error code and that a failed Setup never
 * marks the builder as set up.
 */
#include <gtest/gtest.h>

#include "qx740/Dax5Revision.h"

using namespace qx740;

namespace {

// Wraps the items in an array Variant, which is the only shape Setup accepts for the names.
com::Variant names(std::vector<com::Variant> items) { return com::Variant(com::Array::variants(std::move(items))); }

// Returns the number of the error raised inside f, or 0 when com::guard reports none.
std::int32_t errorOf(const std::function<void()>& f) {
  auto e = com::guard(f);
  return e ? e->number() : 0;
}

TEST(Dax5Revision, BuilderKeepsTheNamesInOrder) {
  auto factory = Dax5GlobalFactory();
  // A second call must return the same shared factory.
  EXPECT_EQ(factory, Dax5GlobalFactory());
  auto builder = factory->NewBuilder();
  auto list = names({"nciB", "nciA", "nciC"});
  // A 16-bit layout is accepted because Setup needs only a numeric Variant and reads it with
  // toLong.
  builder->Setup(std::int32_t(1), std::int16_t(2), list);
  auto a = builder->Revision();
  auto b = builder->Revision();
  // Each Revision call produces its own object.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->NciNames(), (std::vector<std::string>{"nciB", "nciA", "nciC"}));
  EXPECT_EQ(a->get_Family(), 1);
  EXPECT_EQ(a->get_Layout(), 2);
  // The lookup ignores case: "NCIA" finds "nciA" at position 1.
  EXPECT_EQ(a->IndexOf("NCIA"), 1);
  EXPECT_EQ(a->IndexOf("nciZ"), -1);
}

TEST(Dax5Revision, BadSetupIsAClearError) {
  auto builder = Dax5GlobalFactory()->NewBuilder();
  // Before any successful Setup, Revision refuses with vbErrInvalidCall.
  EXPECT_EQ(errorOf([&] { builder->Revision(); }), com::vbErrInvalidCall);
  com::Variant notArray("nciA");
  // A plain text is not an array, which gives a type mismatch rather than an invalid call.
  EXPECT_EQ(errorOf([&] { builder->Setup(1, 2, notArray); }), com::vbErrTypeMismatch);
  auto numbers = names({"nciA", std::int32_t(3)});
  EXPECT_EQ(errorOf([&] { builder->Setup(1, 2, numbers); }), com::vbErrTypeMismatch);
  auto twice = names({"nciA", "NCIA"});
  EXPECT_EQ(errorOf([&] { builder->Setup(1, 2, twice); }), com::vbErrInvalidCall);
  auto blank = names({" "});
  // A name of only a space trims to empty and is rejected.
  EXPECT_EQ(errorOf([&] { builder->Setup(1, 2, blank); }), com::vbErrInvalidCall);
  auto good = names({"nciA"});
  com::Variant text("x");
  // Valid names do not help when the family is text; the numeric check runs first.
  EXPECT_EQ(errorOf([&] { builder->Setup(text, 2, good); }), com::vbErrTypeMismatch);
  // A failed setup leaves the builder as it was.
  EXPECT_EQ(errorOf([&] { builder->Revision(); }), com::vbErrInvalidCall);
}

}  // namespace
