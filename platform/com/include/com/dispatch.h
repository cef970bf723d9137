#pragma once
// Late binding: calls by member name (without regard to letter case) or by DISPID.
#include <functional>
#include <map>
#include <type_traits>
#include <string>
#include <string_view>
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
  Variant Invoke(std::string_view name, DispKind kind, Args& args);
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

// A table of the members of class T, shared by all its objects.
template <class T>
class DispatchTable {
public:
  using Fn = std::function<Variant(T&, Args&)>;

  // Typed members bound directly: a getter without arguments, a setter of one value.
  template <class R>
  DispatchTable& get(std::string name, R (T::*getter)() const, std::int32_t dispid = DISPID_UNKNOWN) {
    return get(std::move(name), [getter](T& o, Args&) { return Variant((o.*getter)()); }, dispid);
  }
  template <class R>
  DispatchTable& get(std::string name, R (T::*getter)(), std::int32_t dispid = DISPID_UNKNOWN) {
    return get(std::move(name), [getter](T& o, Args&) { return Variant((o.*getter)()); }, dispid);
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
