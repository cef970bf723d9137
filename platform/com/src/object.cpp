/*
 * Late-bound access helpers: callByName and its wrappers turn an object into its IDispatch, and
 * Invoke maps the name to a dispatch id and calls it. A null object raises "object not set", and
 * an object without IDispatch or an unknown name raises "not supported". VectorEnum and forEach
 * give For Each over a list of Variants.
 */
#include "com/dispatch.h"
#include "com/enum.h"
#include "com/object.h"

namespace com {

// Out of line, so that type information exists once, in this library.
Object::~Object() = default;
IDispatch::~IDispatch() = default;
IEnumVARIANT::~IEnumVARIANT() = default;

// Hands out items in order and returns false once past the end.
bool VectorEnum::Next(Variant& item) {
  if (pos_ >= items_.size()) return false;
  item = items_[pos_++];
  return true;
}

// A null enumerator raises "object not set"; one Variant is reused for every item passed to f.
void forEach(const Ptr<IEnumVARIANT>& e, const std::function<void(const Variant&)>& f) {
  if (!e) Raise(vbErrObjectNotSet);
  Variant item;
  while (e->Next(item)) f(item);
}

// Resolves the name first; an unknown name raises before any call is made.
Variant IDispatch::Invoke(std::string_view name, DispKind kind, Args& args) {
  std::int32_t id = GetIDOfName(name);
  if (id == DISPID_UNKNOWN) Raise(vbErrNotSupported);
  return Invoke(id, kind, args);
}

// An argument that is absent or Missing raises "argument not optional"; the result is a reference
// into args, so writes reach the caller's list.
Variant& argAt(Args& args, std::size_t i) {
  if (i >= args.size() || args[i].isMissing()) Raise(vbErrArgNotOptional);
  return args[i];
}

namespace {
Ptr<IDispatch> dispatchOf(const Ptr<Object>& object) {
  if (!object) Raise(vbErrObjectNotSet);
  auto d = query<IDispatch>(object);
  if (!d) Raise(vbErrNotSupported);
  return d;
}
}  // namespace

Variant callByName(const Ptr<Object>& object, std::string_view name, DispKind kind, Args& args) {
  return dispatchOf(object)->Invoke(name, kind, args);
}

// args is taken by value, so Invoke may change this copy without touching the caller's.
Variant getProperty(const Ptr<Object>& object, std::string_view name, Args args) {
  return callByName(object, name, DispKind::PropertyGet, args);
}

void putProperty(const Ptr<Object>& object, std::string_view name, const Variant& value) {
  Args args{value};
  callByName(object, name, DispKind::PropertyPut, args);
}

void putRefProperty(const Ptr<Object>& object, std::string_view name, const Variant& value) {
  Args args{value};
  callByName(object, name, DispKind::PropertyPutRef, args);
}

Variant callMethod(const Ptr<Object>& object, std::string_view name, Args args) {
  return callByName(object, name, DispKind::Method, args);
}

// Reads the DISPID_VALUE member, such as a Collection's Item.
Variant defaultMember(const Ptr<Object>& object, Args args) {
  return dispatchOf(object)->Invoke(DISPID_VALUE, DispKind::PropertyGet, args);
}

}  // namespace com
