#pragma once
// The LNS Object Server stand-in: the object model over one SQLite database per network.
//
// Every object reads the database afresh on each call, so every process of the user sees the
// same network. Objects are cheap views (a database and a row); collections are snapshots taken
// when they are handed out. Each class answers late-bound calls by name (letter case ignored)
// and, where callers bind by number, by DISPID. Collections count and index from 1; a number
// selects a position, a text the item of that name.
//
// Simulated devices live in the same database, apart from the database's copy: network
// variable values come from the device; configuration properties have a database copy (what
// reads return) and a device copy (`UploadConfigProperties` copies the device's values into the
// database, `Commit` sends pending database values to the device).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/dispatch.h"
#include "com/enum.h"
#include "com/variant.h"
#include "lns/errors.h"

namespace lns {

namespace detail {
class Db;
class NetDb;
}  // namespace detail

using com::Ptr;
using Bytes = std::vector<std::uint8_t>;

// Class IDs as the objects report them through "ClassId".
enum ObjectClass : std::int16_t {
  clsObjectServer = 0,
  clsNetwork = 1,
  clsSystem = 3,
  clsSubsystem = 5,
  clsAppDevice = 7,
  clsChannel = 12,
  clsNetworkInterface = 14,
  clsInterface = 19,
  clsNetworkVariable = 22,
  clsConfigProperty = 26,
  clsLonMarkObject = 28,
  clsComponentApp = 30,
  clsDeviceTemplate = 36,
};

class Network;
class System;
class Subsystem;
class AppDevice;
class DeviceInterface;
class NetworkVariable;
class ConfigProperty;
class LonMarkObject;
class DeviceTemplate;
class ComponentApp;
class NetworkInterface;
class DataPoint;

// ---------------------------------------------------------------------------------------------
// Collections

class Items : public virtual com::IDispatch {
public:
  explicit Items(std::string what, Ptr<com::Object> parent = {});
  std::int32_t get_Count() const { return static_cast<std::int32_t>(items_.size()); }
  // By position (a number, from 1) or by name (a text, letter case ignored); lnsErrNotFound
  // when there is none.
  Ptr<com::Object> itemObject(const com::Variant& index) const;
  Ptr<com::Object> tryItem(const com::Variant& index) const;  // null when there is none
  Ptr<com::IEnumVARIANT> NewEnum() const;
  // The object the collection belongs to (a configuration property's container answers its
  // owner here).
  Ptr<com::Object> get_Parent() const { return parent_; }

  std::int32_t GetIDOfName(std::string_view name) const override;
  com::Variant Invoke(std::int32_t dispid, com::DispKind kind, com::Args& args) override;

  void append(Ptr<com::Object> item, std::string name);

protected:
  using Table = com::DispatchTable<Items>;
  virtual const Table& table() const;
  static void addBaseMembers(Table& t);
  void removeAt(std::size_t position0);
  std::string what_;
  Ptr<com::Object> parent_;
  std::vector<Ptr<com::Object>> items_;
  std::vector<std::string> names_;
};

template <class T>
class ItemsOf : public Items {
public:
  using Items::Items;
  Ptr<T> Item(const com::Variant& index) const { return std::dynamic_pointer_cast<T>(itemObject(index)); }
  std::vector<Ptr<T>> all() const {
    std::vector<Ptr<T>> r;
    for (auto& o : items_) r.push_back(std::dynamic_pointer_cast<T>(o));
    return r;
  }
};

class Networks : public ItemsOf<Network> {
public:
  Networks();
  // Creates a network with its system and a first subsystem; lnsErrDuplicate when the name is taken.
  Ptr<Network> Add(const std::string& name);
  void Remove(const std::string& name);

protected:
  const Table& table() const override;
};

class NetworkInterfaces : public ItemsOf<NetworkInterface> {
public:
  NetworkInterfaces();
};

class Subsystems : public ItemsOf<Subsystem> {
public:
  Subsystems(std::shared_ptr<detail::NetDb> db, std::int64_t systemId, std::int64_t parentId, Ptr<com::Object> parent);
  Ptr<Subsystem> Add(const std::string& name);

protected:
  const Table& table() const override;

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t systemId_, parentId_;
};

class AppDevices : public ItemsOf<AppDevice> {
public:
  using ItemsOf::ItemsOf;
};
class NetworkVariables : public ItemsOf<NetworkVariable> {
public:
  using ItemsOf::ItemsOf;
};
class ConfigProperties : public ItemsOf<ConfigProperty> {
public:
  using ItemsOf::ItemsOf;
};
class LonMarkObjects : public ItemsOf<LonMarkObject> {
public:
  using ItemsOf::ItemsOf;
};

class DeviceTemplates : public ItemsOf<DeviceTemplate> {
public:
  DeviceTemplates(std::shared_ptr<detail::NetDb> db, std::int64_t systemId);
  // lnsErrNotFound when no template has the program ID (letter case ignored).
  Ptr<DeviceTemplate> ItemByProgramId(const std::string& programId) const;
  // A new, empty template; lnsErrDuplicate when the name is taken.
  Ptr<DeviceTemplate> Add(const std::string& name, std::int16_t kind = 1);
  // Refused (lnsErrInUse) while devices use the template.
  void Remove(const std::string& name);

protected:
  const Table& table() const override;

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t systemId_;
};

class ComponentApps : public ItemsOf<ComponentApp> {
public:
  ComponentApps(std::shared_ptr<detail::Db> db, std::string ownerKind, std::int64_t ownerId);
  Ptr<ComponentApp> Add(const std::string& name, const std::string& progId, std::int16_t objectClassId);
  void Remove(const com::Variant& index);

protected:
  const Table& table() const override;

private:
  std::shared_ptr<detail::Db> db_;
  std::string ownerKind_;
  std::int64_t ownerId_;
};

// ---------------------------------------------------------------------------------------------
// Object Server

class ObjectServer : public com::Dispatchable<ObjectServer> {
public:
  // DISPIDs that callers bind to.
  enum : std::int32_t {
    dispNetworks = 1,
    dispComponentApps = 4,
    dispAutoReconnect = 5,
    dispNetworkInterfaces = 6,
    dispIsOpen = 8,
    dispRemote = 9,
    dispActiveRemoteNI = 10,
    dispFlags = 11,
    dispClose = 12,
    dispOpen = 13,
    dispVersion = 18,
  };

  void Open();
  void Close();
  bool get_IsOpen() const { return open_; }
  bool get_Remote() const { return remote_; }
  void put_Remote(bool remote);  // lnsErrInvalidArg while open
  std::int32_t get_Flags() const { return flags_; }
  void put_Flags(std::int32_t flags) { flags_ = flags; }
  bool get_AutoReconnect() const { return autoReconnect_; }
  void put_AutoReconnect(bool v) { autoReconnect_ = v; }
  std::string get_Version() const;  // "3.20" unless the catalog says otherwise
  // These need an open server (lnsErrNotOpen).
  Ptr<Networks> get_Networks() const;
  Ptr<NetworkInterfaces> get_NetworkInterfaces() const;
  Ptr<ComponentApps> get_ComponentApps() const;
  Ptr<NetworkInterface> get_ActiveRemoteNI() const { return activeNI_; }
  void putref_ActiveRemoteNI(Ptr<NetworkInterface> ni) { activeNI_ = std::move(ni); }

  static const com::DispatchTable<ObjectServer>& dispatchTable();

private:
  void requireOpen() const;
  bool open_ = false, remote_ = false, autoReconnect_ = true;
  std::int32_t flags_ = 0;
  Ptr<NetworkInterface> activeNI_;
};

class NetworkInterface : public com::Dispatchable<NetworkInterface> {
public:
  explicit NetworkInterface(std::string name) : name_(std::move(name)) {}
  const std::string& get_Name() const { return name_; }
  static const com::DispatchTable<NetworkInterface>& dispatchTable();

private:
  std::string name_;
};

class Network : public com::Dispatchable<Network> {
public:
  explicit Network(std::string name) : name_(std::move(name)) {}
  // The name as the catalog keeps it.
  std::string get_Name() const;
  void Open();  // lnsErrNotFound when the network has gone
  void Close();
  bool get_IsOpen() const { return db_ != nullptr; }
  Ptr<ItemsOf<System>> get_Systems() const;  // lnsErrNotOpen while closed

  static const com::DispatchTable<Network>& dispatchTable();

private:
  std::string name_;
  std::shared_ptr<detail::NetDb> db_;
};

class System : public com::Dispatchable<System> {
public:
  System(std::shared_ptr<detail::NetDb> db, std::int64_t id) : db_(std::move(db)), id_(id) {}
  std::string get_Name() const;
  void Open() { open_ = true; }
  void Close() { open_ = false; }
  bool get_IsOpen() const { return open_; }
  // 0 on-net, 1 off-net (writes of configuration values wait in the database for a commit).
  std::int16_t get_MgmtMode() const;
  void put_MgmtMode(std::int16_t mode);
  // The system's folder in the data folder (made on first read).
  std::string get_Folder() const;
  // The settings a remote client sets when it opens the system; kept in the object only.
  bool get_InternetSession() const { return internetSession_; }
  void put_InternetSession(bool v) { internetSession_ = v; }
  std::int32_t get_ResponseTimeout() const { return responseTimeout_; }
  void put_ResponseTimeout(std::int32_t ms) { responseTimeout_ = ms; }
  void Resync(std::int32_t flags);

  // These need an open system (lnsErrNotOpen).
  Ptr<Subsystems> get_Subsystems() const;
  Ptr<class TemplateLibrary> get_TemplateLibrary() const;
  Ptr<ComponentApps> get_ComponentApps() const;

  static const com::DispatchTable<System>& dispatchTable();

private:
  void requireOpen() const;
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_;
  bool open_ = false, internetSession_ = false;
  std::int32_t responseTimeout_ = 0;
};

class Subsystem : public com::Dispatchable<Subsystem> {
public:
  Subsystem(std::shared_ptr<detail::NetDb> db, std::int64_t id) : db_(std::move(db)), id_(id) {}
  std::string get_Name() const;
  Ptr<AppDevices> get_AppDevices() const;
  Ptr<Subsystems> get_Subsystems() const;
  static const com::DispatchTable<Subsystem>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_;
};

class TemplateLibrary : public com::Dispatchable<TemplateLibrary> {
public:
  TemplateLibrary(std::shared_ptr<detail::NetDb> db, std::int64_t systemId) : db_(std::move(db)), systemId_(systemId) {}
  Ptr<DeviceTemplates> get_DeviceTemplates() const;
  static const com::DispatchTable<TemplateLibrary>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t systemId_;
};

class DeviceTemplate : public com::Dispatchable<DeviceTemplate> {
public:
  DeviceTemplate(std::shared_ptr<detail::NetDb> db, std::int64_t id) : db_(std::move(db)), id_(id) {}
  std::string get_Name() const;
  std::string get_ProgramId() const;
  // Reads the program ID from an external interface file: its first line that starts with
  // eight hexadecimal pairs separated by one character each. The file is named by the caller
  // and only read. lnsErrNotFound when the file cannot be read, lnsErrBadValue when it has no
  // program ID line; the template is unchanged then.
  void Import(const std::string& xifPath);
  Ptr<ComponentApps> get_ComponentApps() const;
  Ptr<DeviceInterface> get_DeviceInterface() const;
  Ptr<AppDevices> get_AppDevices() const;
  static const com::DispatchTable<DeviceTemplate>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_;
};

class ComponentApp : public com::Dispatchable<ComponentApp> {
public:
  ComponentApp(std::shared_ptr<detail::Db> db, std::int64_t id) : db_(std::move(db)), id_(id) {}
  std::string get_Name() const;
  std::string get_ProgId() const;
  std::int16_t get_ObjectClassId() const;
  std::int32_t get_CommandId() const;
  void put_CommandId(std::int32_t v);
  std::string get_Description() const;
  void put_Description(const std::string& v);
  std::string get_Version() const;
  void put_Version(const std::string& v);
  // A further text the registering program sets ("0").
  std::string get_Option() const;
  void put_Option(const std::string& v);
  bool get_DefaultAction() const;
  void put_DefaultAction(bool v);
  std::int64_t rowId() const { return id_; }
  static const com::DispatchTable<ComponentApp>& dispatchTable();

private:
  std::string text(const char* column) const;
  void setText(const char* column, const std::string& v);
  std::int64_t number(const char* column) const;
  void setNumber(const char* column, std::int64_t v);
  std::shared_ptr<detail::Db> db_;
  std::int64_t id_;
};

// ---------------------------------------------------------------------------------------------
// Devices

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

class MessagePoint;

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
  Ptr<AppDevice> get_AppDevice() const;  // null for a template's interface
  std::int16_t get_ClassId() const { return clsInterface; }
  std::int64_t id() const { return id_; }
  static const com::DispatchTable<DeviceInterface>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_, deviceId_;
};

class NetworkVariable : public com::Dispatchable<NetworkVariable> {
public:
  NetworkVariable(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId)
      : db_(std::move(db)), id_(id), deviceId_(deviceId) {}
  std::int16_t get_Index() const;
  std::int16_t get_Length() const;
  std::string get_Name() const;
  std::int16_t get_SnvtType() const;
  std::int16_t get_Selector() const;
  // Non-zero when the network variable holds a configuration property.
  std::int16_t get_ConfigPropFlag() const;
  bool get_IsInput() const;
  // The description the database keeps (plug-ins write self-documentation here); also the
  // network variable's comment.
  std::string get_Description() const;
  void put_Description(const std::string& text);
  std::string get_Comment() const { return get_Description(); }
  // The self-documentation text the device carries for the network variable.
  std::string get_SelfDocumentation() const;
  // "HEX" (the default: bytes as two-digit hexadecimal numbers separated by blanks) or "RAW"
  // (bytes as decimal numbers separated by tab characters). Kept in this object.
  std::string get_ValueFormat() const { return format_; }
  void put_ValueFormat(const std::string& format);
  // The value in the device, as text in the value format. A write must give exactly Length
  // bytes; anything else is refused (lnsErrWrongLength, lnsErrBadValue) and nothing is written.
  std::string get_Value() const;
  void put_Value(const std::string& text);
  // A data point over the value; `kind` must be 0.
  Ptr<DataPoint> GetDataPoint(std::int16_t kind) const;
  Ptr<ConfigProperties> get_ConfigProperties() const;
  std::int16_t get_ClassId() const { return clsNetworkVariable; }
  Ptr<AppDevice> get_AppDevice() const;

  // The device's bytes, and a checked write of them (used by the data point).
  Bytes readBytes() const;
  void writeBytes(const Bytes& value) const;
  static const com::DispatchTable<NetworkVariable>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_, deviceId_;
  std::string format_ = "HEX";
};

class ConfigProperty : public com::Dispatchable<ConfigProperty> {
public:
  ConfigProperty(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId)
      : db_(std::move(db)), id_(id), deviceId_(deviceId) {}
  std::string get_Name() const;
  std::int16_t get_ElementSize() const;
  std::int16_t get_ElementCount() const;
  std::int16_t get_TypeScope() const;  // 0: a standard type
  std::int16_t get_TypeIndex() const;
  std::string get_Description() const;
  void put_Description(const std::string& text);
  std::string get_FuncProfileProgrammaticName() const;
  // The collection the property sits in; its "Parent" is the owner (the device's interface,
  // a LonMark object or a network variable).
  Ptr<ConfigProperties> get_Container() const;
  // The database's copy, as a byte array (index 0 upwards).
  com::Variant get_Value() const;
  // Takes a byte array, an array of numbers 0..255 or a text of such numbers; exactly
  // ElementSize * ElementCount bytes. On-net it goes to the device and the database; off-net
  // (management mode 1) it waits in the database for the device's Commit.
  void put_Value(const com::Variant& value);
  Ptr<DataPoint> GetDataPoint(std::int16_t kind, std::int16_t element) const;
  std::int16_t get_ClassId() const { return clsConfigProperty; }

  Bytes readBytes() const;
  void writeBytes(const Bytes& value) const;
  static const com::DispatchTable<ConfigProperty>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_, deviceId_;
};

class LonMarkObject : public com::Dispatchable<LonMarkObject> {
public:
  LonMarkObject(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId)
      : db_(std::move(db)), id_(id), deviceId_(deviceId) {}
  std::string get_Name() const;
  std::string get_Description() const;
  void put_Description(const std::string& text);
  std::int16_t get_Index() const;
  std::int16_t get_Type() const;
  void put_Type(std::int16_t type);
  Ptr<NetworkVariable> get_PrimaryNV() const;  // null when it has none
  Ptr<class TestResults> get_TestResults() const;
  Ptr<NetworkVariables> get_NetworkVariables() const;
  Ptr<ConfigProperties> get_ConfigProperties() const;
  Ptr<ComponentApps> get_ComponentApps() const;
  std::int16_t get_ClassId() const { return clsLonMarkObject; }
  static const com::DispatchTable<LonMarkObject>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_, deviceId_;
};

class TestResults : public com::Dispatchable<TestResults> {
public:
  explicit TestResults(std::int32_t value) : value_(value) {}
  std::int32_t get_Value() const { return value_; }  // the default member
  static const com::DispatchTable<TestResults>& dispatchTable();

private:
  std::int32_t value_;
};

// A value that can be read and written: a network variable's, a configuration property's, or
// the data of an explicit message (update point, request point, reply).
class DataPoint : public com::Dispatchable<DataPoint> {
public:
  enum class Kind { NetworkVariable, ConfigProperty, Message };
  DataPoint(Kind kind, Ptr<com::Object> target);
  // A byte array (index 0 upwards). Writes take a byte array, an array of numbers 0..255 or a
  // text of such numbers separated by blanks or tabs.
  com::Variant get_Value() const;
  void put_Value(const com::Variant& value);
  std::int16_t get_MsgCode() const { return msgCode_; }
  void put_MsgCode(std::int16_t code) { msgCode_ = code; }
  bool get_SendFlag() const { return sendFlag_; }
  void put_SendFlag(bool v) { sendFlag_ = v; }
  const Bytes& messageData() const { return data_; }
  static const com::DispatchTable<DataPoint>& dispatchTable();

private:
  friend class MessagePoint;
  Kind kind_;
  Ptr<com::Object> target_;            // the network variable or property
  std::shared_ptr<detail::NetDb> sendDb_;  // the update point's device
  std::int64_t sendDevice_ = 0;
  Bytes data_;
  std::int16_t msgCode_ = 0;
  bool sendFlag_ = false;
};

// Explicit messages to one device. Setting the update point's value with its send flag set
// sends the message: codes 0x80..0xBF update a network variable (selector high bits in the code,
// low byte first in the data, then exactly Length bytes). A request with code 0x73 fetches a
// network variable: data byte 0 is the index, or 255 followed by the index as two bytes
// (high first). The reply holds the response code 0x33, the index in the form of the request,
// and the value; a device without that index answers 0x13 and the index alone.
class MessagePoint : public com::Dispatchable<MessagePoint> {
public:
  MessagePoint(std::shared_ptr<detail::NetDb> db, std::int64_t deviceId);
  static Ptr<MessagePoint> create(std::shared_ptr<detail::NetDb> db, std::int64_t deviceId);
  Ptr<DataPoint> get_UpdatePoint() const { return update_; }
  Ptr<DataPoint> get_RequestPoint() const { return request_; }
  void Prepare();
  Ptr<DataPoint> SendRequest(const Ptr<DataPoint>& request);

  // Called by the update point.
  static void sendUpdate(const std::shared_ptr<detail::NetDb>& db, std::int64_t deviceId, DataPoint& point);
  static const com::DispatchTable<MessagePoint>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t deviceId_;
  Ptr<DataPoint> update_, request_;
};

// Byte values from a Variant: a byte array, an array of numbers 0..255, or a text of decimal
// numbers separated by blanks, tabs or commas. lnsErrBadValue for anything else.
Bytes bytesFromVariant(const com::Variant& v);
com::Variant variantFromBytes(const Bytes& b);

}  // namespace lns

namespace lns {
// The ProgID under which this library registers the Object Server (regsvr liblp_lns.so).
inline constexpr const char* kObjectServerProgId = "LcaObjectServerLib.LcaObjectServer";
}  // namespace lns
