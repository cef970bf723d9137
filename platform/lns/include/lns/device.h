#pragma once
// Application devices, their channel, counters and interface.
#include "lns/collections.h"

namespace lns {

class Channel : public com::Dispatchable<Channel> {
public:
  explicit Channel(std::int32_t number) : number_(number) {}
  std::int32_t get_Number() const { return number_; }  // the default member
  std::string get_Name() const { return "Channel " + std::to_string(number_); }
  static const com::DispatchTable<Channel>& dispatchTable();

private:
  std::int32_t number_;
};

// Communication statistics ("ErrorLog", "LostMessages", "MissedMessages", "ReceiveTxFull",
// "ResetCause", "TransactionTimeouts", "XmitErrors") and the chip details ("NeuronChipModelNo",
// "NeuronChipVerNo"), read from the device when the object is made.
class DeviceCounters : public com::Dispatchable<DeviceCounters> {
public:
  std::int32_t ErrorLog = 0, LostMessages = 0, MissedMessages = 0, ReceiveTxFull = 0, ResetCause = 0,
               TransactionTimeouts = 0, XmitErrors = 0, NeuronChipModelNo = 0, NeuronChipVerNo = 0;
  static const com::DispatchTable<DeviceCounters>& dispatchTable();
};


class AppDevice : public com::Dispatchable<AppDevice> {
public:
  AppDevice(std::shared_ptr<detail::NetDb> db, std::int64_t id) : db_(std::move(db)), id_(id) {}
  std::string get_Name() const;
  void put_Name(const std::string& name);
  std::string get_ProgramId() const;
  // The device's state, read from the device: lnsErrNoResponse ("Subsystem:  NS, #26") when it
  // cannot be reached, lnsErrNotCommissioned ("Subsystem:  LNS, #52") when it was never
  // commissioned.
  std::int16_t get_State() const;
  // Sets the device online (4), offline (6) or soft offline (12).
  void put_State(std::int16_t state);
  // The documentation text the database keeps for the device (written by plug-ins).
  std::string get_SelfDocumentation() const;
  void put_SelfDocumentation(const std::string& text);
  // The self-documentation string the device itself carries ("&3.3@0,8508;...").
  std::string get_DeviceSelfDoc() const;
  std::string get_UniqueNodeNum() const;
  // "subnet/node" of a fully commissioned device; lnsErrNeedsCommission ("Subsystem:  NS, #37")
  // otherwise.
  std::string get_NodeAddress() const;
  bool get_AuthenticationEnabled() const;
  Ptr<DeviceInterface> get_Interface() const;
  Ptr<Channel> get_Channel() const;
  Ptr<DeviceCounters> get_CommStats() const;
  Ptr<DeviceCounters> get_TvCommDetail() const;
  Ptr<DeviceTemplate> get_Template() const;  // null when the device has none
  void Wink();
  // The device's point for explicit messages; `kind` must be 1.
  Ptr<MessagePoint> GetMessagePoint(std::int16_t kind);
  // Sends the configuration values that wait in the database to the device.
  void Commit();

  std::int64_t id() const { return id_; }
  const std::shared_ptr<detail::NetDb>& db() const { return db_; }
  static const com::DispatchTable<AppDevice>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_;
};

class DeviceInterface : public com::Dispatchable<DeviceInterface> {
public:
  // deviceId is 0 for a template's interface.
  DeviceInterface(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId)
      : db_(std::move(db)), id_(id), deviceId_(deviceId) {}
  Ptr<NetworkVariables> get_NetworkVariables() const;
  Ptr<LonMarkObjects> get_LonMarkObjects() const;
  Ptr<ConfigProperties> get_ConfigProperties() const;  // the device-level properties
  // Copies the device's configuration values into the database; `options` must be 1.
  void UploadConfigProperties(std::int16_t options);
  // Sends the values waiting in the database to the device; `options` must be 1.
  void DownloadConfigProperties(std::int16_t options);
  Ptr<AppDevice> get_AppDevice() const;  // null for a template's interface
  // "Parent": the application device, as get_AppDevice.
  Ptr<AppDevice> get_Parent() const { return get_AppDevice(); }
  std::int16_t get_ClassId() const { return clsInterface; }
  std::int64_t id() const { return id_; }
  static const com::DispatchTable<DeviceInterface>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_, deviceId_;
};

// What runs until the end of the scope reads the device's network database as one snapshot: one
// read transaction instead of one per statement, and each object's row read once while nothing
// is written. Scopes nest; a write ends the snapshot and a fresh one starts after it, so a value
// written is seen by every later read.
class ReadTransaction {
public:
  explicit ReadTransaction(const AppDevice& device);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
  std::shared_ptr<detail::NetDb> db_;
};

}  // namespace lns
