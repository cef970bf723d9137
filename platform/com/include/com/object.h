#pragma once
// Objects, references and interface queries of the automation layer.
//
// An interface is an abstract class deriving virtually from com::Object; a class implements
// interfaces by inheriting them. References are shared pointers; Nothing is null.
#include <memory>
#include <utility>

#include "com/error.h"

namespace com {

class Object : public std::enable_shared_from_this<Object> {
public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();
};

template <class T>
using Ptr = std::shared_ptr<T>;
template <class T>
using Weak = std::weak_ptr<T>;

// New object of class T (VB's New).
template <class T, class... A>
Ptr<T> make(A&&... args) {
  return std::make_shared<T>(std::forward<A>(args)...);
}

// QueryInterface: the object as I, or null when it does not implement I (or is Nothing).
template <class I, class T>
Ptr<I> query(const Ptr<T>& p) {
  if (!p) return nullptr;
  if constexpr (std::is_base_of_v<I, T>) {
    return std::static_pointer_cast<I>(p);
  } else {
    return std::dynamic_pointer_cast<I>(p);
  }
}

// Set x = y across interfaces: Nothing stays Nothing; an object without I is a type mismatch.
template <class I, class T>
Ptr<I> cast(const Ptr<T>& p) {
  if (!p) return nullptr;
  auto r = query<I>(p);
  if (!r) Raise(vbErrTypeMismatch);
  return r;
}

// A reference to the object itself, as one of its interfaces (null when the object is not
// owned by a Ptr, as during its constructor).
template <class I = Object>
Ptr<I> self(const Object* o) {
  auto p = std::const_pointer_cast<Object>(o->weak_from_this().lock());
  return query<I>(p);
}

// Same object identity (VB's Is), whatever interfaces the two references are.
template <class A, class B>
bool sameObject(const Ptr<A>& a, const Ptr<B>& b) {
  if (!a || !b) return !a && !b;
  return static_cast<const Object*>(a.get()) == static_cast<const Object*>(b.get());
}

}  // namespace com
