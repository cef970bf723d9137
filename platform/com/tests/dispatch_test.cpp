#include <gtest/gtest.h>

#include "com/com.h"

using namespace com;

namespace {

class Channel : public Dispatchable<Channel> {
public:
  std::int16_t number = 3;
  std::string name = "ch";
  static const DispatchTable<Channel>& dispatchTable() {
    static const DispatchTable<Channel> t = [] {
      DispatchTable<Channel> t;
      t.get("Number", [](Channel& c, Args&) { return Variant(c.number); }, DISPID_VALUE);
      t.get("Name", [](Channel& c, Args&) { return Variant(c.name); });
      t.put("Name", [](Channel& c, Args& a) {
        c.name = argAt(a, 0).toString();
        return Variant();
      });
      t.method("Scale", [](Channel& c, Args& a) {
        auto& out = argAt(a, 1);  // by reference
        out = Variant(c.number * argAt(a, 0).toLong());
        return Variant(true);
      });
      return t;
    }();
    return t;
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
  auto err = [](const std::function<void()>& f) { return guard(f)->number(); };
  EXPECT_EQ(err([&] { getProperty(c, "Nope"); }), vbErrNotSupported);
  EXPECT_EQ(err([&] { getProperty(nullptr, "Name"); }), vbErrObjectNotSet);
  EXPECT_EQ(err([&] { getProperty(make<Object>(), "Name"); }), vbErrNotSupported);
  EXPECT_EQ(err([&] { callMethod(c, "Scale", {Variant(1)}); }), vbErrArgNotOptional);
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
    static const DispatchTable<Point> t = [] {
      DispatchTable<Point> t;
      t.get("X", &Point::get_X, DISPID_VALUE).put("X", &Point::put_X);
      t.get("Label", &Point::get_Label).put("Label", &Point::put_Label);
      return t;
    }();
    return t;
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
  EXPECT_EQ(guard([&] { putProperty(p, "X", Variant(40000)); })->number(), vbErrOverflow);
}

}  // namespace
