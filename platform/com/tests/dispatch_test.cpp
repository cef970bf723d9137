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
