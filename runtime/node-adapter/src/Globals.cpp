/*
 * Holds the process-wide values that InitDevice sets and every object of the library reads: server
 * version, system, device, file-type-2 flag, referenced-properties collection and the owning node.
 * Each getter answers what was last set, and ResetGlobals clears only some of these values. The
 * two conversions retry once and fall back to an empty value.
 */
#include "Globals.h"


namespace LnsNetLink {

namespace {
// Plain process-wide values: every object of the library lives on the caller's one UI thread.
float g_objSvrVersion = -1.0f;
com::Ptr<lns::System> g_system;
com::Ptr<lns::AppDevice> g_device;
bool g_supportsFileType2 = false;
com::Ptr<com::Collection> g_cpsRefNVs;
// Compared by address only and never dereferenced.
const void* g_owner = nullptr;

// Runs f; a failure is retried once, a second failure answers fallback.
template <class T, class F>
T twice(T fallback, F&& f) {
  // f runs at most twice, and an exception of any type is discarded, so the caller cannot tell the
  // fallback from a real empty result.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      return f();
    } catch (...) {
    }
  }
  return fallback;
}
}  // namespace

void SetObjSvrVersion(float version) { g_objSvrVersion = version; }
// The starting value -1 is below 3.2, so until a version is set values take the older "RAW" path.
bool IsObjSvr32OrLater() { return g_objSvrVersion >= 3.2f; }

void SetLnsSystem(const com::Ptr<lns::System>& system) { g_system = system; }
com::Ptr<lns::System> GetLnsSystem() { return g_system; }
void SetLnsAppDevice(const com::Ptr<lns::AppDevice>& device) { g_device = device; }
com::Ptr<lns::AppDevice> GetLnsAppDevice() { return g_device; }
void SetSupportsFileType2(bool value) { g_supportsFileType2 = value; }
bool GetSupportsFileType2() { return g_supportsFileType2; }
void SetCPsRefNVsCol(const com::Ptr<com::Collection>& col) { g_cpsRefNVs = col; }
com::Ptr<com::Collection> GetCPsRefNVsCol() { return g_cpsRefNVs; }

com::Ptr<lns::AppDevice> RequireAppDevice() {
  if (!g_device) com::Raise(com::vbErrObjectNotSet);
  return g_device;
}

void SetGlobalsOwner(const void* node) { g_owner = node; }
const void* GetGlobalsOwner() { return g_owner; }

void ResetGlobals() {
  g_objSvrVersion = -1.0f;
  g_system.reset();
  g_device.reset();
  g_owner = nullptr;
}

std::string BinToHex(const com::Variant& bytes) {
  return twice(std::string(), [&] {
    return com::HexBytes(bytes.toArray().toBytes());
  });
}

com::Variant StrToBytStr(const std::string& text) {
  return twice(com::Variant(std::string()), [&] {
    std::vector<std::uint8_t> b = com::toAnsi(text);
    // The zero is appended, so "ab" gives three bytes.
    b.push_back(0);
    return com::Variant(com::Array::bytes(std::move(b)));
  });
}

}  // namespace LnsNetLink
