#pragma once
// The device model of one controller (per Neuron ID and mode): its configuration as read at the
// last Refresh, its displays, security table and the status of its local variables. The first
// use of a member that needs data reads the controller when no Refresh has yet.
#include <cstdint>
#include <string>
#include <vector>

#include "com/com.h"
#include "interfaces/i709.h"
#include "interfaces/qxrevision.h"
#include "maker/ZcfWriter.h"
#include "qx740lib/Config.h"
#include "qx740lib/DeviceConnection.h"
#include "qx740lib/Points.h"
#include "qx740lib/Resources.h"
#include "qx740lib/SecurityUsers.h"
#include "qx740lib/Status.h"
#include "qx740lib/StatusManager.h"

namespace qx740lib {

class CacheManager;
class UserLogin;

class DeviceCache : public com::Object {
public:
  DeviceCache(com::Ptr<DeviceConnection> connection, ResourceLookups lookups);
  ~DeviceCache() override;

  com::Ptr<DeviceConnection> get_Connection() const { return connection_; }
  // The data comes from the live device (not from a ZCF file).
  bool get_IsOnline() const { return connection_ && !connection_->IsZcf(); }
  std::string get_ZcfFileName() const { return connection_ ? connection_->ZcfFileName() : std::string(); }
  // True re-reads the whole configuration (and the local variables' status); False only the
  // location. A failed read raises and keeps what was held.
  void Refresh(bool full);
  // Holds the reads of the live device as one snapshot while the answer is kept, so that a
  // refresh with its status objects reads one state of the device (null over ZCF data).
  std::shared_ptr<void> ReadScope();
  // One holder lets go; the last one removes the model from the process's caches. False when
  // no holder was left.
  bool Release();
  // The device name ("nciLocation"; for ZCF data the file's name) and the device's key (its
  // Neuron ID, or the ZCF file).
  void GetLocationText(std::string& location, std::string& second);

  com::Ptr<PointList> get_UniversalInputs();
  com::Ptr<PointList> get_BinaryOutputs();
  com::Ptr<PointList> get_AnalogOutputs();
  com::Ptr<PointList> get_LocalBinaryVariables();
  com::Ptr<PointList> get_LocalAnalogVariables();
  com::Ptr<PointList> get_BasBinaryVariables();
  com::Ptr<PointList> get_BasAnalogVariables();
  com::Ptr<PointList> get_Calculations();
  com::Ptr<LocalStatus> get_LocalBinaryStatus();
  com::Ptr<LocalStatus> get_LocalAnalogStatus();
  com::Ptr<UnitConfig> get_UnitConfig();
  com::Ptr<IoConfig> get_IoConfig();
  com::Ptr<Schedules> get_Schedules();
  com::Ptr<SccProfile> get_SccProfile();
  com::Ptr<DacProfile> get_DacProfile();
  com::Ptr<UnitsSetting> get_UnitsSetting();
  com::Ptr<StatusManager> get_StatusManager();
  com::Ptr<SecurityUsers> get_SecurityUsers();
  // Calibration of input or analog output i (from 1); Nothing when there is none.
  com::Ptr<Calibration> InputCalibrations(std::int16_t i);
  com::Ptr<Calibration> OutputCalibrations(std::int16_t i);

  // Commits the edited security table: writes it to the controller (or into the bound ZCF
  // data) when bDownload, else into the model only. ok False when the write failed; the edits
  // then stay as they are.
  void DownloadSecurity(bool bDownload, bool& ok);

  // Binds the model to ZCF data instead of its device (a file's contents and its name).
  void BindZcf(const maker::ZcfContents& contents, const std::string& fileName);

private:
  friend class CacheManager;
  void ensure();
  void load();
  void readLocation();

  com::Ptr<DeviceConnection> connection_;
  ResourceLookups lookups_;
  bool loaded_ = false;
  std::string location_;
  int holders_ = 0;
  std::string registryKey_;  // empty: not in the process's caches

  com::Ptr<PointList> inputs_, binaryOutputs_, analogOutputs_, localBinary_, localAnalog_, basBinary_, basAnalog_,
      calculations_;
  std::vector<com::Ptr<Calibration>> inputCal_, outputCal_;
  com::Ptr<LocalStatus> localBinaryStatus_, localAnalogStatus_;
  com::Ptr<UnitConfig> unit_;
  com::Ptr<IoConfig> io_;
  com::Ptr<Schedules> schedules_;
  com::Ptr<SccProfile> scc_;
  com::Ptr<DacProfile> dac_;
  com::Ptr<UnitsSetting> units_;
  com::Ptr<StatusManager> statusManager_;
  com::Ptr<SecurityUsers> security_;
};

// One per library; the device models and the login it hands out are the process's.
class CacheManager : public com::Object {
public:
  explicit CacheManager(ResourceLookups lookups = {});
  ~CacheManager() override;

  // The model of the node's device in that mode (0 or 1): the same object for the same Neuron ID
  // and mode while a holder keeps it. ok False and Nothing without a node or revision, or for a
  // node of another program. A node whose device does not answer still gives a model (ok True):
  // its connection's IsConnected is False and its reads raise the node's error.
  void GetDeviceCache(const com::Ptr<I709Node>& node, const com::Ptr<IQXRevision>& revision, std::int16_t mode,
                      com::Ptr<DeviceCache>& cache, bool& ok);
  // A model over ZCF data (a file's contents and its name), counted like a device's: the same
  // object for the same name and contents, another one when either differs.
  void GetZcfCache(const maker::ZcfContents& contents, const std::string& fileName,
                   const com::Ptr<IQXRevision>& revision, com::Ptr<DeviceCache>& cache, bool& ok);
  // A login of the caller's own over the process's login session.
  com::Ptr<UserLogin> GetUserLogin();

  // Models currently held in the process.
  static int CachedCount();

private:
  ResourceLookups lookups_;
};

}  // namespace qx740lib
