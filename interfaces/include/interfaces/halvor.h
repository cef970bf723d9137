/*
 * Declares three abstract interfaces that a plug-in may implement alongside the framework
 * interfaces from i709.h. Each derives virtually from com::Object, so one object can carry several
 * of them and still share a single base. IHalvorPI hands out its extra commands through the
 * framework's own I709PluginCommands collection.
 */
#pragma once
// The maker's plug-in extension interfaces.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/i709.h"

class IHalvorPI : public virtual com::Object {
public:
  ~IHalvorPI() override;
  virtual bool get_SupportsTolvanObjects() = 0;
  virtual bool get_SupportsDeviceName() = 0;
  virtual bool get_SupportsFWFeatures() = 0;
  virtual bool get_SupportsPersist() = 0;
  virtual com::Variant get_ConfigCOMProgID() = 0;  // an array of texts
  virtual com::Ptr<I709PluginCommands> get_FWCustomCommands() = 0;
  // The name comes back through sDeviceName, and vntDevice is also passed by reference, so the
  // callee may change both; SetDeviceName takes copies of the same pair.
  virtual bool GetDeviceName(com::Variant& vntDevice, std::string& sDeviceName) = 0;
  virtual bool SetDeviceName(com::Variant vntDevice, std::string sDeviceName) = 0;
  virtual std::string get_WorkspaceHelpFile() = 0;
};

class IHalvorPIOffline : public virtual com::Object {
public:
  ~IHalvorPIOffline() override;
  virtual bool get_SupportsOfflineEdit() = 0;
};

class IHalvorPIDisplay_Persist : public virtual com::Object {
public:
  ~IHalvorPIDisplay_Persist() override;
  virtual void put_PindleIsHost(bool& value) = 0;
  // Both device calls take the device Variant by reference, so the callee may replace what the
  // caller holds.
  virtual bool DownloadToDevice(com::Variant& vntDevice) = 0;
  virtual bool ForceObjectUpload(com::Variant& vntDevice) = 0;
  virtual bool IsEqual(com::Ptr<com::Object> objDisplayPersist) = 0;
  virtual bool ImportZCFFile(std::string sFileName) = 0;
  virtual bool get_SupportsZCFDownload() = 0;
  virtual void Terminate() = 0;
};
