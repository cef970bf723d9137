#include "com/classes.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "files/files.h"
#include "com/text.h"
#include "registry/registry.h"

namespace com {

namespace {

using GetClassObjectFn = HRESULT (*)(const char*, const ClassInfo**);
using ServerFn = HRESULT (*)();

std::string hex(HRESULT hr) { return "0x" + HexPad(static_cast<std::uint32_t>(hr), 8); }

// ---- Creation log -----------------------------------------------------------------------------

std::mutex gLogMutex;
bool gLogOn = false;
std::vector<CreationLogEntry> gLog;

void logCreation(std::string_view name, CreationOutcome outcome, std::string detail = {}) {
  std::lock_guard lock(gLogMutex);
  if (gLogOn) gLog.push_back({std::string(name), outcome, std::move(detail)});
}

// ---- Loaded libraries -------------------------------------------------------------------------

// Libraries stay loaded for the life of the process: their objects and class tables may be in
// use anywhere.
std::recursive_mutex gLibMutex;
std::map<std::string, void*> gLibraries;

[[noreturn]] void raiseNotRegistered(std::string_view name) {
  throw Error(REGDB_E_CLASSNOTREG, "Class not registered", std::string(name));
}

[[noreturn]] void raiseFailed(std::string_view name, const std::string& reason) {
  throw Error(errCreationFailed, "Cannot create " + std::string(name) + ": " + reason, std::string(name));
}

// An entry point of the library itself: dlsym also searches the libraries it depends on, and
// one of those may be a component library too.
void* ownSymbol(void* handle, const char* name) {
  void* sym = dlsym(handle, name);
  if (!sym) return nullptr;
  Dl_info where{};
  link_map* map = nullptr;
  if (!dladdr(sym, &where) || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
  if (!where.dli_fname || !map->l_name || std::strcmp(where.dli_fname, map->l_name) != 0) return nullptr;
  return sym;
}

// Why another user could change the code of the library at path, or empty: the library file
// and its folder (the one named and the real one) must belong to this user or root and be
// writable by no one else.
std::string unsafeLibrary(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  if (ec) return {};  // a missing file is the loader's to report
  const fs::path places[] = {real, real.parent_path(), fs::path(path).parent_path()};
  for (const auto& place : places) {
    struct stat st{};
    if (::stat(place.c_str(), &st) != 0) continue;
    const std::string what = (&place == &places[0] ? "the library file " : "the library's folder ") + files::Echo(place.string());
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return what + " belongs to another user";
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return what + " can be written by other users";
  }
  return {};
}

// The library of a path, loaded on first use (caller holds gLibMutex); null with the reason.
void* loadLibrary(const std::string& path, std::string& why) {
  auto it = gLibraries.find(path);
  if (it != gLibraries.end()) return it->second;
  if (std::string unsafe = unsafeLibrary(path); !unsafe.empty()) {
    why = "refused: " + unsafe;
    return nullptr;
  }
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* text = dlerror();
    std::string_view said = text ? text : "unknown error";
    // The loader names the file first, whole; the caller names it already, as outside input.
    if (said.size() > path.size() + 2 && said.substr(0, path.size()) == path && said.substr(path.size(), 2) == ": ")
      said.remove_prefix(path.size() + 2);
    why = files::Echo(said);
    return nullptr;
  }
  gLibraries.emplace(path, handle);
  return handle;
}

// The class of a library, loading the library on first use.
const ClassInfo& classOf(const std::string& path, const std::string& clsid, std::string_view asked) {
  std::lock_guard lock(gLibMutex);
  std::string why;
  void* handle = loadLibrary(path, why);
  // The path is the registry's text.
  if (!handle) raiseFailed(asked, "cannot load " + files::Echo(path) + ": " + why);
  auto get = reinterpret_cast<GetClassObjectFn>(ownSymbol(handle, "DllGetClassObject"));
  if (!get) raiseFailed(asked, files::Echo(path) + " has no entry point DllGetClassObject");
  const ClassInfo* info = nullptr;
  HRESULT hr = get(clsid.c_str(), &info);
  if (hr != S_OK || !info) raiseFailed(asked, files::Echo(path) + " does not provide the class " + clsid);
  return *info;
}

// A CLSID is a key name of HKCR\CLSID; only the braced GUID form is looked up, so that no text
// reaches another key.
bool safeKeyName(std::string_view name) {
  return !name.empty() && name.find('\\') == std::string_view::npos && name.size() <= reg::kMaxKeyNameLength;
}

std::optional<std::string> readDefault(const std::string& keyPath, std::string_view asked) {
  try {
    return reg::ReadString(keyPath);
  } catch (const reg::Error& e) {
    raiseFailed(asked, std::string("registry: ") + e.what());
  }
}

Ptr<Object> createFromClsid(const std::string& clsid, std::string_view asked) {
  if (!isClsid(clsid)) raiseNotRegistered(asked);
  auto path = readDefault("HKCR\\CLSID\\" + clsid + "\\InprocServer32", asked);
  if (!path || path->empty()) raiseNotRegistered(asked);
  // The registered path is used as it is; a relative one would let the loader search for it.
  if (!std::filesystem::path(*path).is_absolute()) {
    raiseFailed(asked, "the registered library path \"" + files::Echo(*path) + "\" is not absolute");
  }
  const ClassInfo& info = classOf(*path, clsid, asked);
  if (!info.create) raiseFailed(asked, "the class " + clsid + " has no factory");
  Ptr<Object> object;
  try {
    object = info.create();
  } catch (...) {
    raiseFailed(asked, errorFromCurrentException().description());
  }
  if (!object) raiseFailed(asked, "the factory of " + clsid + " returned nothing");
  return object;
}

Ptr<Object> createFromProgId(std::string_view progId) {
  if (!safeKeyName(progId)) raiseNotRegistered(progId);
  auto clsid = readDefault("HKCR\\" + std::string(progId) + "\\CLSID", progId);
  if (!clsid) raiseNotRegistered(progId);
  return createFromClsid(*clsid, progId);
}

CreationOutcome outcomeOf(const Error& e) {
  return e.number() == REGDB_E_CLASSNOTREG ? CreationOutcome::NotRegistered : CreationOutcome::Failed;
}

// Runs one creation and logs its outcome.
template <class F>
Ptr<Object> logged(std::string_view name, F&& create, const std::function<bool(const Ptr<Object>&)>& accepts = {}) {
  Ptr<Object> object;
  try {
    object = create();
  } catch (const Error& e) {
    logCreation(name, outcomeOf(e), e.description());
    throw;
  }
  if (accepts && !accepts(object)) {
    logCreation(name, CreationOutcome::NoInterface);
  } else {
    logCreation(name, CreationOutcome::Created);
  }
  return object;
}

thread_local std::string tlsServerError;

HRESULT serverFailure(std::string text) {
  tlsServerError = std::move(text);
  return SELFREG_E_CLASS;
}

}  // namespace

bool isClsid(std::string_view t) {
  if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
  for (std::size_t i = 1; i < 37; ++i) {
    char c = t[i];
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

Ptr<Object> CreateObject(std::string_view progId) {
  return logged(progId, [&] { return createFromProgId(progId); });
}

Ptr<Object> CreateInstance(std::string_view clsid) {
  return logged(clsid, [&] { return createFromClsid(std::string(clsid), clsid); });
}

Ptr<Object> detail::createObject(std::string_view progId, const std::function<bool(const Ptr<Object>&)>& accepts) {
  return logged(progId, [&] { return createFromProgId(progId); }, accepts);
}

bool setCreationLogEnabled(bool on) {
  std::lock_guard lock(gLogMutex);
  return std::exchange(gLogOn, on);
}

std::vector<CreationLogEntry> creationLog() {
  std::lock_guard lock(gLogMutex);
  return gLog;
}

void clearCreationLog() {
  std::lock_guard lock(gLogMutex);
  gLog.clear();
}

// ---- Server side -------------------------------------------------------------------------------

HRESULT detail::getClassObject(const std::vector<ClassInfo>& classes, const char* clsid, const ClassInfo** out) {
  if (!clsid || !out) return CLASS_E_CLASSNOTAVAILABLE;
  *out = nullptr;
  for (const auto& c : classes) {
    if (iequals(c.clsid, clsid)) {
      *out = &c;
      return S_OK;
    }
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT detail::registerClasses(const std::vector<ClassInfo>& classes, const void* anchor) {
  tlsServerError.clear();
  Dl_info where{};
  if (!dladdr(anchor, &where) || !where.dli_fname || !*where.dli_fname) {
    return serverFailure("cannot tell the file of the library");
  }
  std::error_code ec;
  std::string path = std::filesystem::absolute(where.dli_fname, ec).lexically_normal().string();
  if (ec) return serverFailure(std::string("cannot tell the file of the library: ") + ec.message());
  for (const auto& c : classes) {
    if (!isClsid(c.clsid)) return serverFailure("\"" + c.clsid + "\" is not a CLSID");
    if (!c.progId.empty() && !safeKeyName(c.progId)) return serverFailure("\"" + c.progId + "\" is not a ProgID");
  }
  // Every key of the library in one transaction: all of it or nothing, and one wait for the disk.
  using reg::TextValue;
  std::vector<reg::BatchKey> keys;
  for (const auto& c : classes) {
    const std::string key = "CLSID\\" + c.clsid;
    keys.push_back({reg::HKEY_CLASSES_ROOT, key + "\\InprocServer32", {TextValue("", path), TextValue("ThreadingModel", "Apartment")}});
    if (!c.progId.empty()) {
      keys.push_back({reg::HKEY_CLASSES_ROOT, key + "\\ProgID", {TextValue("", c.progId)}});
      keys.push_back({reg::HKEY_CLASSES_ROOT, c.progId + "\\CLSID", {TextValue("", c.clsid)}});
    }
  }
  if (reg::WriteBatch(keys) != reg::ERROR_SUCCESS) return serverFailure("registry: " + reg::LastErrorText());
  return S_OK;
}

HRESULT detail::unregisterClasses(const std::vector<ClassInfo>& classes) {
  tlsServerError.clear();
  try {
    for (const auto& c : classes) {
      if (isClsid(c.clsid)) reg::DeleteKeyTree("HKCR\\CLSID\\" + c.clsid);
      if (!c.progId.empty() && safeKeyName(c.progId)) reg::DeleteKeyTree("HKCR\\" + c.progId);
    }
  } catch (const reg::Error& e) {
    return serverFailure(std::string("registry: ") + e.what());
  }
  return S_OK;
}

std::string detail::lastServerError() { return tlsServerError; }

void registerServer(const std::string& libraryPath, bool unregister) {
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  // The caller's path, shown as outside input is.
  const std::string shown = files::Echo(libraryPath);
  std::error_code ec;
  // Always a path, never a bare name for the loader to search.
  auto path = std::filesystem::absolute(libraryPath, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    Raise(errCreationFailed, shown + ": no such library file");
  }
  std::lock_guard lock(gLibMutex);
  std::string why;
  void* handle = loadLibrary(path.string(), why);
  if (!handle) Raise(errCreationFailed, shown + ": cannot load: " + why);
  auto fn = reinterpret_cast<ServerFn>(ownSymbol(handle, entry));
  if (!fn) Raise(errCreationFailed, shown + " was loaded, but the entry point " + entry + " was not found");
  HRESULT hr = fn();
  if (hr != S_OK) {
    std::string reason = detail::lastServerError();
    Raise(errCreationFailed, std::string(entry) + " in " + shown + " failed with error " + hex(hr) +
                                 (reason.empty() ? "" : ": " + reason));
  }
}

}  // namespace com
