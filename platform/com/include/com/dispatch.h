#pragma once
// Late binding: calls by member name (without regard to letter case) or by DISPID.
#include <functional>
#include <map>
#include <type_traits>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "com/object.h"
#include "com/variant.h"

namespace com {

enum class DispKind { Method = 1, PropertyGet = 2, PropertyPut = 4, PropertyPutRef = 8 };

constexpr std::int32_t DISPID_VALUE = 0;
constexpr std::int32_t DISPID_UNKNOWN = -1;
constexpr std::int32_t DISPID_NEWENUM = -4;

// Arguments in call order. By-reference arguments are changed in place. For a property put
// the new value is the last argument.
using Args = std::vector<Variant>;

class IDispatch : public virtual Object {
public:
  ~IDispatch() override;
  // The DISPID of a member, or DISPID_UNKNOWN.
  virtual std::int32_t GetIDOfName(std::string_view name) const = 0;
  virtual Variant Invoke(std::int32_t dispid, DispKind kind, Args& args) = 0;
  // By name: error 438 when the object has no such member.
  virtual Variant Invoke(std::string_view name, DispKind kind, Args& args);
};

// The argument at position i; error 449 when the caller did not pass it.
Variant& argAt(Args& args, std::size_t i);

namespace detail {
template <class>
inline constexpr bool kUnsupported = false;
template <class>
struct IsPtr : std::false_type {};
template <class X>
struct IsPtr<Ptr<X>> : std::true_type {
  using Element = X;
};

// A late-bound argument as the C++ type a typed member takes.
template <class V>
std::decay_t<V> fromVariant(const Variant& v) {
  using D = std::decay_t<V>;
  if constexpr (std::is_same_v<D, Variant>) return v;
  else if constexpr (std::is_same_v<D, std::string>) return v.toString();
  else if constexpr (std::is_same_v<D, bool>) return v.toBool();
  else if constexpr (std::is_same_v<D, std::uint8_t>) return v.toByte();
  else if constexpr (std::is_same_v<D, std::int16_t>) return v.toInteger();
  else if constexpr (std::is_same_v<D, std::int32_t>) return v.toLong();
  else if constexpr (std::is_same_v<D, float>) return v.toSingle();
  else if constexpr (std::is_same_v<D, double>) return v.toDouble();
  else if constexpr (IsPtr<D>::value) return cast<typename IsPtr<D>::Element>(v.toObject());
  else static_assert(kUnsupported<D>, "no late-bound conversion to this type");
}
}  // namespace detail

// Values for the last parameters of a typed method that a late-bound caller may leave out.
template <class... D>
struct Defaults {
  std::tuple<D...> values;
};
template <class... D>
Defaults<std::decay_t<D>...> defaults(D&&... values) {
  return {{std::forward<D>(values)...}};
}

namespace detail {
// Argument I of N as parameter type A: passed, or (for the last ones) the default.
template <class A, std::size_t I, std::size_t N, class... D>
std::decay_t<A> argumentAs(Args& args, const Defaults<D...>& optional) {
  static_assert(!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>,
                "by-reference arguments are bound by hand");
  constexpr std::size_t firstOptional = N - sizeof...(D);
  if constexpr (I >= firstOptional) {
    if (I >= args.size() || args[I].isMissing())
      return static_cast<std::decay_t<A>>(std::get<I - firstOptional>(optional.values));
  }
  return fromVariant<A>(argAt(args, I));
}

template <class R, class... A, class Self, class Call, class... D, std::size_t... I>
Variant invokeTyped(Self& self, const Call& call, Args& args, const Defaults<D...>& optional,
                    std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (self.*call)(argumentAs<A, I, sizeof...(A)>(args, optional)...);
    return Variant();
  } else {
    return Variant((self.*call)(argumentAs<A, I, sizeof...(A)>(args, optional)...));
  }
}
}  // namespace detail

// A table of the members of class T, shared by all its objects.
template <class T>
class DispatchTable {
public:
  using Fn = std::function<Variant(T&, Args&)>;

  // The table of a class, built by `fill` once, on first use. Each call site has its own table:
  //   const DispatchTable<C>& C::dispatchTable() {
  //     return DispatchTable<C>::once([](auto& t) { t.get("Name", &C::get_Name); });
  //   }
  template <class Fill>
  static const DispatchTable& once(Fill fill) {
    static const DispatchTable table = [&] {
      DispatchTable t;
      fill(t);
      return t;
    }();
    return table;
  }

  // Typed members bound directly. Member functions of T (or of a class derived from T, for a
  // table shared by a family) take their late-bound arguments in call order, each converted to
  // its parameter type; a missing one raises 449 unless `optional` gives the last ones.
  template <class U, class R, class... A>
  DispatchTable& get(std::string name, R (U::*getter)(A...) const, std::int32_t dispid = DISPID_UNKNOWN) {
    return get(std::move(name), bind<U, R, A...>(getter, Defaults<>{}), dispid);
  }
  template <class U, class R, class... A>
  DispatchTable& get(std::string name, R (U::*getter)(A...), std::int32_t dispid = DISPID_UNKNOWN) {
    return get(std::move(name), bind<U, R, A...>(getter, Defaults<>{}), dispid);
  }
  // A public data member read as a property.
  template <class U, class M>
    requires(!std::is_function_v<M>)
  DispatchTable& get(std::string name, M U::*field, std::int32_t dispid = DISPID_UNKNOWN) {
    return get(std::move(name), [field](T& o, Args&) { return Variant(static_cast<U&>(o).*field); }, dispid);
  }
  template <class U, class R, class... A, class... D>
  DispatchTable& method(std::string name, R (U::*fn)(A...), Defaults<D...> optional,
                        std::int32_t dispid = DISPID_UNKNOWN) {
    return method(std::move(name), bind<U, R, A...>(fn, std::move(optional)), dispid);
  }
  template <class U, class R, class... A, class... D>
  DispatchTable& method(std::string name, R (U::*fn)(A...) const, Defaults<D...> optional,
                        std::int32_t dispid = DISPID_UNKNOWN) {
    return method(std::move(name), bind<U, R, A...>(fn, std::move(optional)), dispid);
  }
  template <class U, class R, class... A>
  DispatchTable& method(std::string name, R (U::*fn)(A...), std::int32_t dispid = DISPID_UNKNOWN) {
    return method(std::move(name), fn, Defaults<>{}, dispid);
  }
  template <class U, class R, class... A>
  DispatchTable& method(std::string name, R (U::*fn)(A...) const, std::int32_t dispid = DISPID_UNKNOWN) {
    return method(std::move(name), fn, Defaults<>{}, dispid);
  }
  // A member whose value is the same for every object of the class.
  DispatchTable& constant(std::string name, Variant value, std::int32_t dispid = DISPID_UNKNOWN) {
    return get(std::move(name), [value = std::move(value)](T&, Args&) { return value; }, dispid);
  }
  template <class V>
  DispatchTable& put(std::string name, void (T::*setter)(V), std::int32_t dispid = DISPID_UNKNOWN) {
    return put(
        std::move(name),
        [setter](T& o, Args& a) {
          (o.*setter)(detail::fromVariant<V>(argAt(a, a.size() - 1)));
          return Variant();
        },
        dispid);
  }

  DispatchTable& get(std::string name, Fn fn, std::int32_t dispid = DISPID_UNKNOWN) {
    entry(std::move(name), dispid).get = std::move(fn);
    return *this;
  }
  DispatchTable& put(std::string name, Fn fn, std::int32_t dispid = DISPID_UNKNOWN) {
    entry(std::move(name), dispid).put = std::move(fn);
    return *this;
  }
  DispatchTable& putref(std::string name, Fn fn, std::int32_t dispid = DISPID_UNKNOWN) {
    entry(std::move(name), dispid).putref = std::move(fn);
    return *this;
  }
  DispatchTable& method(std::string name, Fn fn, std::int32_t dispid = DISPID_UNKNOWN) {
    entry(std::move(name), dispid).method = std::move(fn);
    return *this;
  }

  std::int32_t idOf(std::string_view name) const {
    auto it = ids_.find(fold(name));
    return it == ids_.end() ? DISPID_UNKNOWN : it->second;
  }

  Variant invoke(T& self, std::int32_t dispid, DispKind kind, Args& args) const {
    auto it = members_.find(dispid);
    if (it == members_.end()) Raise(vbErrNotSupported);
    const Member& m = it->second;
    const Fn* fn = nullptr;
    switch (kind) {
      case DispKind::Method: fn = m.method ? &m.method : (m.get ? &m.get : nullptr); break;
      case DispKind::PropertyGet: fn = m.get ? &m.get : (m.method ? &m.method : nullptr); break;
      case DispKind::PropertyPut: fn = m.put ? &m.put : (m.putref ? &m.putref : nullptr); break;
      case DispKind::PropertyPutRef: fn = m.putref ? &m.putref : (m.put ? &m.put : nullptr); break;
    }
    if (!fn) Raise(vbErrNotSupported);
    return (*fn)(self, args);
  }

private:
  template <class U, class R, class... A, class Call, class... D>
  static Fn bind(Call call, Defaults<D...> optional) {
    static_assert(std::is_base_of_v<T, U>, "a member of the class or of a class derived from it");
    static_assert(sizeof...(D) <= sizeof...(A), "more defaults than parameters");
    return [call, optional = std::move(optional)](T& o, Args& a) {
      return detail::invokeTyped<R, A...>(static_cast<U&>(o), call, a, optional, std::index_sequence_for<A...>{});
    };
  }
  struct Member {
    Fn get, put, putref, method;
  };
  static std::string fold(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return r;
  }
  Member& entry(std::string name, std::int32_t dispid) {
    auto key = fold(name);
    auto it = ids_.find(key);
    if (it == ids_.end()) {
      if (dispid == DISPID_UNKNOWN) dispid = next_++;
      it = ids_.emplace(key, dispid).first;
    }
    return members_[it->second];
  }
  std::map<std::string, std::int32_t> ids_;
  std::map<std::int32_t, Member> members_;
  std::int32_t next_ = 1000;
};

// Implements IDispatch for T through its static `const DispatchTable<T>& dispatchTable()`.
template <class T>
class Dispatchable : public virtual IDispatch {
public:
  using IDispatch::Invoke;
  std::int32_t GetIDOfName(std::string_view name) const override { return T::dispatchTable().idOf(name); }
  Variant Invoke(std::int32_t dispid, DispKind kind, Args& args) override {
    return T::dispatchTable().invoke(static_cast<T&>(*this), dispid, kind, args);
  }
};

// VB's CallByName and its shorthands. Nothing raises 91; an object without late binding or
// without the member raises 438.
Variant callByName(const Ptr<Object>& object, std::string_view name, DispKind kind, Args& args);
Variant getProperty(const Ptr<Object>& object, std::string_view name, Args args = {});
void putProperty(const Ptr<Object>& object, std::string_view name, const Variant& value);
void putRefProperty(const Ptr<Object>& object, std::string_view name, const Variant& value);
Variant callMethod(const Ptr<Object>& object, std::string_view name, Args args = {});
// The default member (DISPID 0) of an object.
Variant defaultMember(const Ptr<Object>& object, Args args = {});

}  // namespace com
