#pragma once
// The LonMark resource catalog of the computer as the program uses it: a catalog of resource
// files by program ID and scope, the files themselves, and the profile look-up in an open file.
// Each is created by its ProgID; nothing of the system registers them (tests register a double).
// Every call answers a status, 0 meaning success.
#include <cstdint>
#include <string>

#include "com/com.h"

namespace plugin_program {

inline constexpr const char* kResourceCatalogProgId = "LonMarkResources.Catalog";
inline constexpr const char* kResourceFileProgId = "LonMarkResources.ResourceFile";
inline constexpr const char* kResourceProfileProgId = "LonMarkResources.Profile";

class IResourceCatalog : public virtual com::Object {
public:
  ~IResourceCatalog() override;
  virtual std::int32_t OpenCatalog(const std::string& folder, std::int32_t mode, std::int32_t& handle) = 0;
  // The resource file of a program ID at a scope: its name and a value the file's open takes.
  virtual std::int32_t GetResourceFile(std::int32_t handle, const std::string& programId, std::int16_t scope,
                                       std::int32_t fileKind, std::int32_t value, std::string& fileName,
                                       std::int32_t& fileValue, com::Variant& detail) = 0;
  virtual std::int32_t AddFile(std::int32_t handle, const std::string& fileName) = 0;
  virtual std::int32_t RefreshCatalog(std::int32_t handle) = 0;
  virtual std::int32_t CloseCatalog(std::int32_t handle) = 0;
};

class IResourceFile : public virtual com::Object {
public:
  ~IResourceFile() override;
  virtual std::int32_t OpenFile(const std::string& fileName, std::int32_t fileKind, std::int32_t fileValue,
                                std::int32_t value, std::int32_t& fileHandle) = 0;
  virtual std::int32_t CloseFile(std::int32_t fileHandle) = 0;
};

class IResourceProfile : public virtual com::Object {
public:
  ~IResourceProfile() override;
  // Looks up a functional profile by its type number in an open file; 0 when it is there.
  virtual std::int32_t LookUpProfile(std::int32_t fileHandle, std::int16_t type) = 0;
};

// One entry of the plug-in's list of resource files for the catalog (empty in this build).
struct ResourceEntry {
  std::string path;
  std::string programId;
  std::int16_t scope = 0;
};

}  // namespace plugin_program
