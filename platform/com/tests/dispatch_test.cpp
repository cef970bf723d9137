/*
 * Tests the late-binding layer. Classes derive from Dispatchable and register named getters,
 * setters and methods in a DispatchTable that a lambda builds once. getProperty, putProperty,
 * callMethod and defaultMember reach those members through GetIDOfName and Invoke. Names match in
 * any letter case, typed members get their arguments converted from Variant with range checks, and
 * left-out optional arguments take the registered defaults. The last classes show a hierarchy in
 * which each table() override builds a table of its own.
 */
#include <gtest/gtest.h>

#include "com/com.h"

using namespace com;

namespace {

class Channel : public Dispatchable<Channel> {
public:
  std::int16_t number = 3;
  std::string name = "ch";
  static const DispatchTable<Channel>& dispatchTable() {
    return DispatchTable<Channel>::once([](auto& t) {
      // Registering Number under DISPID_VALUE makes it the default member, which CInt and CStr
      // read when they are given the object.
      t.get("Number", [](Channel& c, Args&) { return Variant(c.number); }, DISPID_VALUE);
      t.get("Name", [](Channel& c, Args&) { return Variant(c.name); });
      t.put("Name", [](Channel& c, Args& a) {
        c.name = argAt(a, 0).toString();
        return Variant();
      });
      t.method("Scale", [](Channel& c, Args& a) {
        // The result is written through the reference argAt returns, so the caller's Args sees it:
        // with Number 3 and an argument of 4, args[1] becomes 12.
        auto& out = argAt(a, 1);  // by reference
        out = Variant(c.number * argAt(a, 0).toLong());
        return Variant(true);
      });
    });
  }
};

TEST(Dispatch, NamesInAnyLetterCase) {
  auto c = make<Channel>();
  putProperty(c, "NAME", Variant("left"));
  EXPECT_EQ(getProperty(c, "name"), Variant("left"));
  Args args{Variant(4), Variant()};
  EXPECT_EQ(callByName(c, "sCaLe", DispKind::Method, args), Variant(true));
  EXPECT_EQ(args[1], Variant(12));
  EXPECT_EQ(c->GetIDOfName("number"), DISPID_VALUE);
  EXPECT_EQ(c->GetIDOfName("missing"), DISPID_UNKNOWN);
}

TEST(Dispatch, DefaultValueFeedsConversions) {
  auto c = make<Channel>();
  Variant v(c);
  EXPECT_EQ(CInt(v), 3);
  EXPECT_EQ(CStr(v), "3");
}

TEST(Dispatch, Errors) {
  auto c = make<Channel>();
  // The lambda dereferences guard's result without a check, so every call it wraps must raise.
  auto err = [](const std::function<void()>& f) { return guard(f)->number(); };
  EXPECT_EQ(err([&] { getProperty(c, "Nope"); }), vbErrNotSupported);
  EXPECT_EQ(err([&] { getProperty(nullptr, "Name"); }), vbErrObjectNotSet);
  EXPECT_EQ(err([&] { getProperty(make<Object>(), "Name"); }), vbErrNotSupported);
  // Scale reads argument 1 but only one argument is passed, which raises argument-not-optional.
  EXPECT_EQ(err([&] { callMethod(c, "Scale", {Variant(1)}); }), vbErrArgNotOptional);
  // Number has only a getter, so a put on it is not supported.
  EXPECT_EQ(err([&] { putProperty(c, "Number", Variant(1)); }), vbErrNotSupported);
}

}  // namespace

namespace {

class Point : public Dispatchable<Point> {
public:
  std::int16_t get_X() const { return x_; }
  void put_X(std::int16_t v) { x_ = v; }
  std::string get_Label() { return label_; }
  void put_Label(const std::string& v) { label_ = v; }
  static const DispatchTable<Point>& dispatchTable() {
    return DispatchTable<Point>::once([](auto& t) {
      // get returns the table, so the setter for the same name chains onto the getter.
      t.get("X", &Point::get_X, DISPID_VALUE).put("X", &Point::put_X);
      t.get("Label", &Point::get_Label).put("Label", &Point::put_Label);
    });
  }

private:
  std::int16_t x_ = 0;
  std::string label_;
};

TEST(Dispatch, TypedMembersConvertLateBoundValues) {
  auto p = make<Point>();
  putProperty(p, "x", Variant("12"));
  putProperty(p, "LABEL", Variant(3.5));
  EXPECT_EQ(getProperty(p, "X"), Variant(std::int16_t(12)));
  EXPECT_EQ(getProperty(p, "Label"), Variant("3.5"));
  // 40000 is above 32767, the largest 16-bit Integer, so converting it for put_X overflows.
  EXPECT_EQ(guard([&] { putProperty(p, "X", Variant(40000)); })->number(), vbErrOverflow);
}

}  // namespace

namespace {

// A family sharing one base table, as collections do: each class adds its own members.
class Counter : public Dispatchable<Counter> {
public:
  std::int32_t total = 0;
  void Reset() { total = 0; }
  std::int32_t Add(std::int16_t step, const std::string& why, std::int32_t times) {
    total += step * times;
    last = why;
    return total;
  }
  std::string last;
  static const DispatchTable<Counter>& dispatchTable() {
    return DispatchTable<Counter>::once([](auto& t) {
      t.get("Total", &Counter::total, DISPID_VALUE);
      t.method("Reset", &Counter::Reset);
      // defaults gives values to the trailing parameters why and times, in order; step has none
      // and must be passed.
      t.method("Add", &Counter::Add, defaults(std::string("none"), 1));
    });
  }
};

class Base : public virtual IDispatch {
public:
  // Base forwards both IDispatch calls to the virtual table(), so the dynamic type decides which
  // table answers.
  std::int32_t GetIDOfName(std::string_view name) const override { return table().idOf(name); }
  Variant Invoke(std::int32_t dispid, DispKind kind, Args& args) override { return table().invoke(*this, dispid, kind, args); }
  std::string Kind() const { return "base"; }

protected:
  virtual const DispatchTable<Base>& table() const {
    return DispatchTable<Base>::once([](auto& t) { t.get("Kind", &Base::Kind); });
  }
};

class Derived : public Base {
public:
  std::string Echo(const std::string& s) const { return s + s; }

protected:
  // The override builds a separate table, so Kind must be registered again here; a plain Base's
  // table lacks Echo, and calling Echo on it is not supported.
  const DispatchTable<Base>& table() const override {
    return DispatchTable<Base>::once([](auto& t) {
      t.get("Kind", &Base::Kind);
      t.method("Echo", &Derived::Echo);
    });
  }
};

TEST(Dispatch, TypedMethodsTakeConvertedArgumentsAndDefaults) {
  auto c = make<Counter>();
  // "2" converts to step 2, and times 3 makes the total 6; the next calls add 1×1 for 7, then 1×2
  // for 9, with why taking "none" when missing.
  EXPECT_EQ(callMethod(c, "add", {Variant("2"), Variant("x"), Variant(3)}), Variant(6));
  EXPECT_EQ(c->last, "x");
  // The last two may be left out, or passed as missing.
  EXPECT_EQ(callMethod(c, "Add", {Variant(1)}), Variant(7));
  EXPECT_EQ(c->last, "none");
  EXPECT_EQ(callMethod(c, "Add", {Variant(1), Variant::missing(), Variant(2)}), Variant(9));
  EXPECT_EQ(defaultMember(c), Variant(9));
  EXPECT_EQ(callMethod(c, "Reset"), Variant());
  EXPECT_EQ(c->total, 0);

  auto err = [](const std::function<void()>& f) { return guard(f)->number(); };
  EXPECT_EQ(err([&] { callMethod(c, "Add"); }), vbErrArgNotOptional);  // the first has no default
  EXPECT_EQ(err([&] { callMethod(c, "Add", {Variant(40000)}); }), vbErrOverflow);
  EXPECT_EQ(err([&] { callMethod(c, "Add", {Variant("two")}); }), vbErrTypeMismatch);
}

TEST(Dispatch, EachCallSiteBuildsItsOwnTable) {
  Ptr<Base> base = make<Base>();
  Ptr<Base> derived = make<Derived>();
  EXPECT_EQ(getProperty(base, "Kind"), Variant("base"));
  EXPECT_EQ(callMethod(derived, "ECHO", {Variant("ab")}), Variant("abab"));
  EXPECT_EQ(guard([&] { callMethod(base, "Echo", {Variant("ab")}); })->number(), vbErrNotSupported);
}

}  // namespace
