/*
 * Test doubles for the resource catalog, file and profile interfaces, registered as components
 * under the program's ProgIDs. Every recorded call is appended to the shared Script's calls and
 * passed to its onCall hook, and the replies come from Script fields set by the test through
 * script(). reset() restores a default Script and forgets the open files. g_openFiles ties each
 * file handle to its file name, so CloseFile and LookUpProfile can answer by name.
 */
#include "catalog_double.h"

#include "com/classes.h"
#include "com/error.h"
#include "plugin_program/ResourceCatalog.h"

namespace catalog_double {

namespace {
Script g_script;
std::map<std::int32_t, std::string> g_openFiles;

void record(const std::string& call) {
  g_script.calls.push_back(call);
  if (g_script.onCall) g_script.onCall(call);
}

using namespace plugin_program;

class Catalog : public IResourceCatalog {
public:
  std::int32_t OpenCatalog(const std::string& folder, std::int32_t mode, std::int32_t& handle) override {
    record("open catalog " + folder + " mode " + std::to_string(mode));
    // The handle is 7 whatever status is returned.
    handle = 7;
    return g_script.openStatus;
  }
  std::int32_t GetResourceFile(std::int32_t handle, const std::string& programId, std::int16_t scope, std::int32_t kind,
                               std::int32_t, std::string& fileName, std::int32_t& fileValue, com::Variant&) override {
    record("file of " + programId + " scope " + std::to_string(scope) + " kind " +
                             std::to_string(kind) + " handle " + std::to_string(handle));
    auto it = g_script.fileByScope.find(scope);
    // Returns 1 for another program id or an unscripted scope. Otherwise the value is scope times
    // 100, so scope 2 gives 200.
    if (programId != g_script.programId || it == g_script.fileByScope.end()) return 1;
    fileName = it->second;
    fileValue = scope * 100;
    return 0;
  }
  std::int32_t AddFile(std::int32_t, const std::string& fileName) override {
    record("add " + fileName);
    return 0;
  }
  std::int32_t RefreshCatalog(std::int32_t) override { return 0; }
  std::int32_t CloseCatalog(std::int32_t handle) override {
    record("close catalog " + std::to_string(handle));
    return g_script.closeStatus;
  }
};

class File : public IResourceFile {
public:
  std::int32_t OpenFile(const std::string& fileName, std::int32_t kind, std::int32_t fileValue, std::int32_t,
                        std::int32_t& fileHandle) override {
    record("open file " + fileName + " kind " + std::to_string(kind) + " value " + std::to_string(fileValue));
    // Status 2 hands out no handle and adds no entry.
    if (g_script.unopenable.count(fileName)) return 2;
    // Handles count up from 100 as files open: the first is 100, the second 101. Closing never
    // removes an entry.
    fileHandle = static_cast<std::int32_t>(g_openFiles.size()) + 100;
    g_openFiles[fileHandle] = fileName;
    return 0;
  }
  std::int32_t CloseFile(std::int32_t fileHandle) override {
    // An unknown handle is inserted with an empty name by operator[] and recorded as such.
    record("close file " + g_openFiles[fileHandle]);
    // The close is recorded before the error number 5 is raised.
    if (g_script.failingClose.count(g_openFiles[fileHandle])) com::Raise(5, "The file is locked");
    return 0;
  }
};

class Profile : public IResourceProfile {
public:
  std::int32_t LookUpProfile(std::int32_t fileHandle, std::int16_t type) override {
    const auto& types = g_script.profiles[g_openFiles[fileHandle]];
    // 0 when the file's scripted types include the one asked for, 3 otherwise.
    return types.count(type) ? 0 : 3;
  }
};

}  // namespace

Script& script() { return g_script; }
void reset() {
  g_script = Script();
  g_openFiles.clear();
}

}  // namespace catalog_double

// Each factory returns a fresh object, but all three share this module's Script and open-file map.
LONPLUG_COMPONENT(com::ClassInfo{"{5E0B7C52-4D55-4C8B-9E0B-1A7F0D3C6A11}", plugin_program::kResourceCatalogProgId,
                                 [] { return com::Ptr<com::Object>(com::make<catalog_double::Catalog>()); }},
                  com::ClassInfo{"{5E0B7C52-4D55-4C8B-9E0B-1A7F0D3C6A12}", plugin_program::kResourceFileProgId,
                                 [] { return com::Ptr<com::Object>(com::make<catalog_double::File>()); }},
                  com::ClassInfo{"{5E0B7C52-4D55-4C8B-9E0B-1A7F0D3C6A13}", plugin_program::kResourceProfileProgId,
                                 [] { return com::Ptr<com::Object>(com::make<catalog_double::Profile>()); }})
