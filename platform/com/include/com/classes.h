#pragma once
// Classes by CLSID and ProgID, and in-process servers.
//
// A component library declares its classes once, at file scope of one source file:
//
//   LONPLUG_COMPONENT(
//       com::ClassInfo{"{6A1F...}", "My.Class", [] { return com::make<MyClass>(); }},
//       com::ClassInfo{"{0B2C...}", "", [] { return com::make<Hidden>(); }})
//
// which emits its extern "C" entry points DllGetClassObject, DllRegisterServer and
// DllUnregisterServer. Registering writes, below HKEY_CLASSES_ROOT of the registry stand-in,
// <ProgID>\CLSID and CLSID\{...}\ProgID, CLSID\{...}\InprocServer32 (the library's absolute
// path, ThreadingModel "Apartment"). CreateObject and CreateInstance resolve through those keys
// only: a ProgID is looked up, never turned into a path.
//
// Failures of creation, each a com::Error with its own number:
//   REGDB_E_CLASSNOTREG  no registration for the ProgID or CLSID ("Class not registered")
//   errCreationFailed    the library cannot be loaded, lacks the class, or its factory threw
//                        (the reason is in the description)
//   type mismatch (13)   com::cast of the object to an interface it lacks;
//                        CreateObjectAs answers null instead.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "com/error.h"
#include "com/object.h"

namespace com {

constexpr HRESULT S_OK = 0;
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);
// A registered class whose library or factory failed: VB's "can't create object".
constexpr std::int32_t errCreationFailed = vbErrCantCreate;

// One class of a component library.
struct ClassInfo {
  std::string clsid;   // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", our own GUIDs
  std::string progId;  // may be empty
  std::function<Ptr<Object>()> create;
};

// True for a braced CLSID of the form above (hex digits of either case).
bool isClsid(std::string_view text);

Ptr<Object> CreateObject(std::string_view progId);   // resolves HKCR\<ProgID>\CLSID
Ptr<Object> CreateInstance(std::string_view clsid);  // resolves HKCR\CLSID\{..}\InprocServer32

namespace detail {
// Creation by ProgID; `accepts` (may be empty) tells whether the caller can use the object, so
// that the creation log records a missing interface.
Ptr<Object> createObject(std::string_view progId, const std::function<bool(const Ptr<Object>&)>& accepts);
}  // namespace detail

// The object of the ProgID as I, or null when it is not an I. Registration and creation
// failures raise as CreateObject does.
template <class I>
Ptr<I> CreateObjectAs(std::string_view progId) {
  return query<I>(detail::createObject(progId, [](const Ptr<Object>& o) { return query<I>(o) != nullptr; }));
}

// Creation log, for tests: off until switched on; one entry per CreateObject, CreateObjectAs
// or CreateInstance call.
enum class CreationOutcome {
  Created,
  NotRegistered,
  Failed,       // library or factory failed
  NoInterface,  // created, but CreateObjectAs found it was not the interface asked for
};
struct CreationLogEntry {
  std::string name;  // the ProgID or CLSID as asked for
  CreationOutcome outcome;
  std::string detail;  // the error's description, empty when created
};
// Answers the previous setting (a seam: tests use com::ScopedSeam).
bool setCreationLogEnabled(bool on);
std::vector<CreationLogEntry> creationLog();
void clearCreationLog();

// Loads a component library and calls its DllRegisterServer (or DllUnregisterServer): what
// the regsvr tool does. Raises errCreationFailed with a clear description for a missing file,
// a library that cannot be loaded or lacks the entry point, or a failed registration.
void registerServer(const std::string& libraryPath, bool unregister = false);

namespace detail {
HRESULT getClassObject(const std::vector<ClassInfo>& classes, const char* clsid, const ClassInfo** out);
// `anchor` is any address inside the component library: it names the library's file.
HRESULT registerClasses(const std::vector<ClassInfo>& classes, const void* anchor);
HRESULT unregisterClasses(const std::vector<ClassInfo>& classes);
// The reason the last registerClasses/unregisterClasses of this thread failed.
std::string lastServerError();
}  // namespace detail

}  // namespace com

// The entry points of a component library. Use once, at file scope, listing com::ClassInfo
// entries. The class list has internal linkage, so that libraries loaded side by side never
// see each other's classes.
#define LONPLUG_COMPONENT(...)                                                                  \
  namespace {                                                                                   \
  const std::vector<::com::ClassInfo>& lonplugComponentClasses() {                              \
    static const std::vector<::com::ClassInfo> classes{__VA_ARGS__};                            \
    return classes;                                                                             \
  }                                                                                             \
  }                                                                                             \
  extern "C" __attribute__((visibility("default"))) ::com::HRESULT DllGetClassObject(           \
      const char* clsid, const ::com::ClassInfo** out) {                                        \
    return ::com::detail::getClassObject(lonplugComponentClasses(), clsid, out);                \
  }                                                                                             \
  extern "C" __attribute__((visibility("default"))) ::com::HRESULT DllRegisterServer() {        \
    return ::com::detail::registerClasses(lonplugComponentClasses(),                            \
                                          reinterpret_cast<const void*>(&lonplugComponentClasses)); \
  }                                                                                             \
  extern "C" __attribute__((visibility("default"))) ::com::HRESULT DllUnregisterServer() {      \
    return ::com::detail::unregisterClasses(lonplugComponentClasses());                         \
  }
