// Application devices, their interface, network variables, configuration properties, LonMark
// objects, data points and message points, over the database copy and the simulated device.
#include <cstdio>

#include "com/text.h"
#include "objects.h"

namespace lns {

using com::Args;
using com::argAt;
using com::make;
using com::Variant;
using detail::NetDb;
using detail::Stmt;

namespace detail {

Ptr<AppDevices> devicesOfSubsystem(const std::shared_ptr<NetDb>& db, std::int64_t subsystemId, Ptr<com::Object> parent) {
  auto c = make<AppDevices>("device", std::move(parent));
  Stmt st(*db, "SELECT id, name FROM devices WHERE subsystem_id = ? ORDER BY id", {subsystemId});
  while (st.step()) c->append(make<AppDevice>(db, st.i(0)), st.s(1));
  return c;
}

Ptr<AppDevices> devicesOfTemplate(const std::shared_ptr<NetDb>& db, std::int64_t templateId, Ptr<com::Object> parent) {
  auto c = make<AppDevices>("device", std::move(parent));
  Stmt st(*db, "SELECT id, name FROM devices WHERE template_id = ? ORDER BY id", {templateId});
  while (st.step()) c->append(make<AppDevice>(db, st.i(0)), st.s(1));
  return c;
}

Ptr<NetworkVariables> nvsOf(const std::shared_ptr<NetDb>& db, std::int64_t interfaceId, std::int64_t deviceId, int lmIdx,
                            Ptr<com::Object> parent) {
  auto c = make<NetworkVariables>("network variable", std::move(parent));
  Stmt st(*db, "SELECT id, name FROM nvs WHERE interface_id = ? AND (? < 0 OR lm_idx = ?) ORDER BY idx",
          {interfaceId, lmIdx, lmIdx});
  while (st.step()) c->append(make<NetworkVariable>(db, st.i(0), deviceId), st.s(1));
  return c;
}

Ptr<ConfigProperties> cpsOf(const std::shared_ptr<NetDb>& db, std::int64_t interfaceId, std::int64_t deviceId,
                            const std::string& ownerKind, std::int64_t ownerIdx, Ptr<com::Object> parent) {
  auto c = make<ConfigProperties>("configuration property", std::move(parent));
  Stmt st(*db,
          "SELECT id, name FROM cps WHERE interface_id = ? AND owner_kind = ? AND owner_idx = ? ORDER BY id",
          {interfaceId, ownerKind, ownerIdx});
  while (st.step()) c->append(make<ConfigProperty>(db, st.i(0), deviceId), st.s(1));
  return c;
}

Ptr<LonMarkObjects> lmsOf(const std::shared_ptr<NetDb>& db, std::int64_t interfaceId, std::int64_t deviceId,
                          Ptr<com::Object> parent) {
  auto c = make<LonMarkObjects>("LonMark object", std::move(parent));
  Stmt st(*db, "SELECT id, name FROM lmobjects WHERE interface_id = ? ORDER BY idx", {interfaceId});
  while (st.step()) c->append(make<LonMarkObject>(db, st.i(0), deviceId), st.s(1));
  return c;
}

std::int64_t interfaceOf(NetDb& db, std::int64_t deviceId) {
  auto id = db.queryInt("SELECT interface_id FROM devices WHERE id = ?", {deviceId});
  if (!id) raise(lnsErrNotFound, "The device no longer exists");
  return *id;
}

int mgmtModeOf(NetDb& db, std::int64_t deviceId) {
  return static_cast<int>(db.queryInt("SELECT y.mgmt_mode FROM devices d JOIN subsystems s ON s.id = d.subsystem_id "
                                      "JOIN systems y ON y.id = s.system_id WHERE d.id = ?",
                                      {deviceId})
                              .value_or(0));
}

void requireOnline(NetDb& db, std::int64_t deviceId) {
  auto s = db.sim(deviceId);
  if (!s.reachable) raise(lnsErrNoResponse, kNoResponseText);
  if (s.commission == 0) raise(lnsErrNotCommissioned, kNotCommissionedText);
}

}  // namespace detail

namespace {

std::string need(const std::optional<std::string>& v, const char* what) {
  if (!v) raise(lnsErrNotFound, std::string("The ") + what + " no longer exists");
  return *v;
}

void requireDevice(std::int64_t deviceId) {
  if (deviceId == 0) raise(lnsErrNotSupported, "A device template's interface has no device values");
}

}  // namespace

// ---- Channel, counters, test results ---------------------------------------------------------

const com::DispatchTable<Channel>& Channel::dispatchTable() {
  static const com::DispatchTable<Channel> t = [] {
    com::DispatchTable<Channel> t;
    t.get("Number", &Channel::get_Number, com::DISPID_VALUE);
    t.get("Name", &Channel::get_Name);
    t.constant("ClassId", Variant(std::int16_t(clsChannel)));
    return t;
  }();
  return t;
}

const com::DispatchTable<DeviceCounters>& DeviceCounters::dispatchTable() {
  static const com::DispatchTable<DeviceCounters> t = [] {
    com::DispatchTable<DeviceCounters> t;
#define LNS_COUNTER(n) t.get(#n, [](DeviceCounters& o, Args&) { return Variant(o.n); });
    LNS_COUNTER(ErrorLog)
    LNS_COUNTER(LostMessages)
    LNS_COUNTER(MissedMessages)
    LNS_COUNTER(ReceiveTxFull)
    LNS_COUNTER(ResetCause)
    LNS_COUNTER(TransactionTimeouts)
    LNS_COUNTER(XmitErrors)
    LNS_COUNTER(NeuronChipModelNo)
    LNS_COUNTER(NeuronChipVerNo)
#undef LNS_COUNTER
    return t;
  }();
  return t;
}

const com::DispatchTable<TestResults>& TestResults::dispatchTable() {
  static const com::DispatchTable<TestResults> t = [] {
    com::DispatchTable<TestResults> t;
    t.get("Value", &TestResults::get_Value, com::DISPID_VALUE);
    return t;
  }();
  return t;
}

// ---- AppDevice -------------------------------------------------------------------------------

std::string AppDevice::get_Name() const { return db_->deviceName(id_); }

void AppDevice::put_Name(const std::string& name) {
  if (com::Trim(name).empty()) raise(lnsErrInvalidArg, "A device needs a name");
  db_->exec("UPDATE devices SET name = ? WHERE id = ?", {name, id_});
}

std::string AppDevice::get_ProgramId() const {
  db_->checkFault(id_, "ProgramId");
  return need(db_->queryText("SELECT program_id FROM devices WHERE id = ?", {id_}), "device");
}

std::int16_t AppDevice::get_State() const {
  db_->checkFault(id_, "State");
  auto s = db_->sim(id_);
  if (!s.reachable) raise(lnsErrNoResponse, kNoResponseText);
  if (s.commission == 0) raise(lnsErrNotCommissioned, kNotCommissionedText);
  return static_cast<std::int16_t>(s.state);
}

void AppDevice::put_State(std::int16_t state) {
  if (state != 4 && state != 6 && state != 12)
    raise(lnsErrInvalidArg, "A device is set online (4), offline (6) or soft offline (12), not " + std::to_string(state));
  db_->checkFault(id_, "State");
  detail::requireOnline(*db_, id_);
  db_->exec("UPDATE sim_devices SET state = ? WHERE device_id = ?", {int(state), id_});
  db_->log(id_, "state", "State", std::to_string(state));
}

std::string AppDevice::get_SelfDocumentation() const {
  db_->checkFault(id_, "SelfDocumentation");
  return need(db_->queryText("SELECT documentation FROM devices WHERE id = ?", {id_}), "device");
}

void AppDevice::put_SelfDocumentation(const std::string& text) {
  db_->checkFault(id_, "SelfDocumentation");
  db_->exec("UPDATE devices SET documentation = ? WHERE id = ?", {text, id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The device no longer exists");
}

std::string AppDevice::get_DeviceSelfDoc() const {
  db_->checkFault(id_, "DeviceSelfDoc");
  return need(db_->queryText("SELECT self_doc FROM sim_devices WHERE device_id = ?", {id_}), "device");
}

std::string AppDevice::get_UniqueNodeNum() const {
  db_->checkFault(id_, "UniqueNodeNum");
  return need(db_->queryText("SELECT neuron_id FROM devices WHERE id = ?", {id_}), "device");
}

std::string AppDevice::get_NodeAddress() const {
  db_->checkFault(id_, "NodeAddress");
  auto s = db_->sim(id_);
  if (s.commission != 2) raise(lnsErrNeedsCommission, kNeedsCommissionText);
  Stmt st(*db_, "SELECT subnet, node FROM devices WHERE id = ?", {id_});
  if (!st.step()) raise(lnsErrNotFound, "The device no longer exists");
  return std::to_string(st.i(0)) + "/" + std::to_string(st.i(1));
}

bool AppDevice::get_AuthenticationEnabled() const {
  db_->checkFault(id_, "AuthenticationEnabled");
  return db_->queryInt("SELECT auth FROM devices WHERE id = ?", {id_}).value_or(0) != 0;
}

Ptr<DeviceInterface> AppDevice::get_Interface() const {
  db_->checkFault(id_, "Interface");
  return make<DeviceInterface>(db_, detail::interfaceOf(*db_, id_), id_);
}

Ptr<Channel> AppDevice::get_Channel() const {
  db_->checkFault(id_, "Channel");
  auto ch = db_->queryInt("SELECT channel FROM devices WHERE id = ?", {id_});
  if (!ch) raise(lnsErrNotFound, "The device no longer exists");
  return make<Channel>(static_cast<std::int32_t>(*ch));
}

Ptr<DeviceCounters> AppDevice::get_CommStats() const {
  db_->checkFault(id_, "CommStats");
  detail::requireOnline(*db_, id_);
  Stmt st(*db_,
          "SELECT error_log, lost, missed, rx_full, reset_cause, timeouts, xmit_errors FROM sim_devices WHERE device_id = ?",
          {id_});
  if (!st.step()) raise(lnsErrNotFound, "The device no longer exists");
  auto c = make<DeviceCounters>();
  c->ErrorLog = static_cast<std::int32_t>(st.i(0));
  c->LostMessages = static_cast<std::int32_t>(st.i(1));
  c->MissedMessages = static_cast<std::int32_t>(st.i(2));
  c->ReceiveTxFull = static_cast<std::int32_t>(st.i(3));
  c->ResetCause = static_cast<std::int32_t>(st.i(4));
  c->TransactionTimeouts = static_cast<std::int32_t>(st.i(5));
  c->XmitErrors = static_cast<std::int32_t>(st.i(6));
  return c;
}

Ptr<DeviceCounters> AppDevice::get_TvCommDetail() const {
  db_->checkFault(id_, "TvCommDetail");
  detail::requireOnline(*db_, id_);
  Stmt st(*db_, "SELECT model_no, chip_ver FROM sim_devices WHERE device_id = ?", {id_});
  if (!st.step()) raise(lnsErrNotFound, "The device no longer exists");
  auto c = make<DeviceCounters>();
  c->NeuronChipModelNo = static_cast<std::int32_t>(st.i(0));
  c->NeuronChipVerNo = static_cast<std::int32_t>(st.i(1));
  return c;
}

Ptr<DeviceTemplate> AppDevice::get_Template() const {
  auto t = db_->queryInt("SELECT template_id FROM devices WHERE id = ?", {id_});
  if (!t) return nullptr;
  return make<DeviceTemplate>(db_, *t);
}

void AppDevice::Wink() {
  db_->checkFault(id_, "Wink");
  detail::requireOnline(*db_, id_);
  db_->log(id_, "wink", "Wink", "");
}

Ptr<MessagePoint> AppDevice::GetMessagePoint(std::int16_t kind) {
  if (kind != 1) raise(lnsErrInvalidArg, "The device's message point is asked for with 1");
  db_->checkFault(id_, "MessagePoint");
  return MessagePoint::create(db_, id_);
}

void AppDevice::Commit() {
  db_->checkFault(id_, "Commit");
  detail::requireOnline(*db_, id_);
  int sent = 0;
  db_->transaction([&] {
    auto ifId = detail::interfaceOf(*db_, id_);
    Stmt st(*db_, "SELECT id, value, holder_nv FROM cps WHERE interface_id = ? AND dirty = 1 ORDER BY id", {ifId});
    struct Pending {
      std::int64_t cp;
      Bytes value;
      int holder;
    };
    std::vector<Pending> pending;
    while (st.step()) pending.push_back({st.i(0), st.b(1), static_cast<int>(st.i(2))});
    for (auto& p : pending) {
      if (p.holder >= 0)
        db_->setNvBytes(id_, p.holder, p.value);
      else
        db_->exec("INSERT OR REPLACE INTO sim_cps(device_id, cp_id, value) VALUES(?, ?, ?)", {id_, p.cp, p.value});
      db_->exec("UPDATE cps SET dirty = 0 WHERE id = ?", {p.cp});
      ++sent;
    }
    db_->log(id_, "commit", "Commit", std::to_string(sent) + " value(s)");
  });
}

const com::DispatchTable<AppDevice>& AppDevice::dispatchTable() {
  static const com::DispatchTable<AppDevice> t = [] {
    com::DispatchTable<AppDevice> t;
    t.get("Name", &AppDevice::get_Name);
    t.put("Name", &AppDevice::put_Name);
    t.get("ProgramId", &AppDevice::get_ProgramId);
    t.get("State", &AppDevice::get_State);
    t.put("State", &AppDevice::put_State);
    t.get("SelfDocumentation", &AppDevice::get_SelfDocumentation);
    t.put("SelfDocumentation", &AppDevice::put_SelfDocumentation);
    t.get("DeviceSelfDoc", &AppDevice::get_DeviceSelfDoc);
    t.get("UniqueNodeNum", &AppDevice::get_UniqueNodeNum);
    t.get("NodeAddress", &AppDevice::get_NodeAddress);
    t.get("AuthenticationEnabled", &AppDevice::get_AuthenticationEnabled);
    t.get("Interface", &AppDevice::get_Interface);
    t.get("Channel", &AppDevice::get_Channel);
    t.get("CommStats", &AppDevice::get_CommStats);
    t.get("TvCommDetail", &AppDevice::get_TvCommDetail);
    t.get("Template", &AppDevice::get_Template);
    t.method("Wink", [](AppDevice& o, Args&) {
      o.Wink();
      return Variant();
    });
    t.method("MessagePoint", [](AppDevice& o, Args& a) { return Variant(o.GetMessagePoint(argAt(a, 0).toInteger())); });
    t.method("Commit", [](AppDevice& o, Args&) {
      o.Commit();
      return Variant();
    });
    t.constant("ClassId", Variant(std::int16_t(clsAppDevice)));
    return t;
  }();
  return t;
}

// ---- DeviceInterface -------------------------------------------------------------------------

Ptr<NetworkVariables> DeviceInterface::get_NetworkVariables() const {
  if (deviceId_) db_->checkFault(deviceId_, "NetworkVariables");
  return detail::nvsOf(db_, id_, deviceId_, -1, self(this));
}

Ptr<LonMarkObjects> DeviceInterface::get_LonMarkObjects() const {
  if (deviceId_) db_->checkFault(deviceId_, "LonMarkObjects");
  return detail::lmsOf(db_, id_, deviceId_, self(this));
}

Ptr<ConfigProperties> DeviceInterface::get_ConfigProperties() const {
  if (deviceId_) db_->checkFault(deviceId_, "ConfigProperties");
  return detail::cpsOf(db_, id_, deviceId_, "if", -1, self(this));
}

void DeviceInterface::UploadConfigProperties(std::int16_t options) {
  requireDevice(deviceId_);
  if (options != 1) raise(lnsErrInvalidArg, "Configuration properties are uploaded with the option 1");
  db_->checkFault(deviceId_, "UploadConfigProperties");
  detail::requireOnline(*db_, deviceId_);
  db_->transaction([&] {
    db_->exec("UPDATE cps SET value = (SELECT s.value FROM sim_cps s WHERE s.device_id = ? AND s.cp_id = cps.id), "
              "dirty = 0 WHERE interface_id = ? AND holder_nv < 0 AND EXISTS (SELECT 1 FROM sim_cps s WHERE "
              "s.device_id = ? AND s.cp_id = cps.id)",
              {deviceId_, id_, deviceId_});
    int n = db_->changes();
    // Properties the device keeps in network variables are read from those.
    db_->exec("UPDATE cps SET value = (SELECT s.value FROM sim_nvs s WHERE s.device_id = ? AND s.nv_idx = cps.holder_nv), "
              "dirty = 0 WHERE interface_id = ? AND holder_nv >= 0",
              {deviceId_, id_});
    n += db_->changes();
    db_->log(deviceId_, "upload", "UploadConfigProperties", std::to_string(n) + " value(s)");
  });
}

Ptr<AppDevice> DeviceInterface::get_AppDevice() const {
  if (!deviceId_) return nullptr;
  return make<AppDevice>(db_, deviceId_);
}

const com::DispatchTable<DeviceInterface>& DeviceInterface::dispatchTable() {
  static const com::DispatchTable<DeviceInterface> t = [] {
    com::DispatchTable<DeviceInterface> t;
    t.get("NetworkVariables", &DeviceInterface::get_NetworkVariables);
    t.get("LonMarkObjects", &DeviceInterface::get_LonMarkObjects);
    t.get("ConfigProperties", &DeviceInterface::get_ConfigProperties);
    t.method("UploadConfigProperties", [](DeviceInterface& o, Args& a) {
      o.UploadConfigProperties(a.empty() || a[0].isMissing() ? 1 : a[0].toInteger());
      return Variant();
    });
    t.get("AppDevice", &DeviceInterface::get_AppDevice);
    t.get("ClassId", &DeviceInterface::get_ClassId);
    t.get("Description", [](DeviceInterface&, Args&) { return Variant(std::string()); });
    t.get("index", [](DeviceInterface&, Args&) { return Variant(std::int16_t(-1)); });
    return t;
  }();
  return t;
}

// ---- NetworkVariable -------------------------------------------------------------------------

namespace {
struct NvRow {
  int idx = 0, length = 0, type = 0, selector = 0, cpFlag = 0, lmIdx = -1;
  std::string name, direction, description;
  std::int64_t interfaceId = 0;
};

NvRow nvRow(NetDb& db, std::int64_t id) {
  Stmt st(db,
          "SELECT idx, length, type, selector, cp_flag, lm_idx, name, direction, description, interface_id FROM nvs "
          "WHERE id = ?",
          {id});
  if (!st.step()) raise(lnsErrNotFound, "The network variable no longer exists");
  NvRow r;
  r.idx = static_cast<int>(st.i(0));
  r.length = static_cast<int>(st.i(1));
  r.type = static_cast<int>(st.i(2));
  r.selector = static_cast<int>(st.i(3));
  r.cpFlag = static_cast<int>(st.i(4));
  r.lmIdx = static_cast<int>(st.i(5));
  r.name = st.s(6);
  r.direction = st.s(7);
  r.description = st.s(8);
  r.interfaceId = st.i(9);
  return r;
}
}  // namespace

std::int16_t NetworkVariable::get_Index() const { return static_cast<std::int16_t>(nvRow(*db_, id_).idx); }
std::int16_t NetworkVariable::get_Length() const { return static_cast<std::int16_t>(nvRow(*db_, id_).length); }
std::string NetworkVariable::get_Name() const { return nvRow(*db_, id_).name; }
std::int16_t NetworkVariable::get_SnvtType() const { return static_cast<std::int16_t>(nvRow(*db_, id_).type); }
std::int16_t NetworkVariable::get_Selector() const { return static_cast<std::int16_t>(nvRow(*db_, id_).selector); }
std::int16_t NetworkVariable::get_ConfigPropFlag() const { return static_cast<std::int16_t>(nvRow(*db_, id_).cpFlag); }
bool NetworkVariable::get_IsInput() const { return nvRow(*db_, id_).direction == "in"; }
std::string NetworkVariable::get_Description() const { return nvRow(*db_, id_).description; }

void NetworkVariable::put_Description(const std::string& text) {
  db_->exec("UPDATE nvs SET description = ? WHERE id = ?", {text, id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The network variable no longer exists");
}

std::string NetworkVariable::get_SelfDocumentation() const {
  auto r = nvRow(*db_, id_);
  if (!deviceId_) return {};
  return db_->queryText("SELECT self_doc FROM sim_nvs WHERE device_id = ? AND nv_idx = ?", {deviceId_, r.idx}).value_or("");
}

void NetworkVariable::put_ValueFormat(const std::string& format) {
  if (com::iequals(format, "RAW"))
    format_ = "RAW";
  else if (com::iequals(format, "HEX"))
    format_ = "HEX";
  else
    raise(lnsErrInvalidArg, "Unknown value format " + format + " (RAW or HEX)");
}

Bytes NetworkVariable::readBytes() const {
  requireDevice(deviceId_);
  auto r = nvRow(*db_, id_);
  db_->checkFault(deviceId_, "nv:" + r.name);
  detail::requireOnline(*db_, deviceId_);
  return db_->nvBytes(deviceId_, r.idx);
}

void NetworkVariable::writeBytes(const Bytes& value) const {
  requireDevice(deviceId_);
  auto r = nvRow(*db_, id_);
  if (static_cast<int>(value.size()) != r.length)
    raise(lnsErrWrongLength, "The network variable " + r.name + " takes " + std::to_string(r.length) + " bytes, not " +
                                 std::to_string(value.size()));
  db_->checkFault(deviceId_, "nv:" + r.name);
  detail::requireOnline(*db_, deviceId_);
  db_->transaction([&] {
    db_->setNvBytes(deviceId_, r.idx, value);
    db_->log(deviceId_, "nv-write", r.name, com::HexBytes(value, " "));
  });
}

std::string NetworkVariable::get_Value() const {
  Bytes b = readBytes();
  std::string s;
  if (format_ == "RAW") {
    for (std::size_t k = 0; k < b.size(); ++k) {
      if (k) s += '\t';
      s += std::to_string(b[k]);
    }
    return s;
  }
  return com::HexBytes(b, " ");
}

void NetworkVariable::put_Value(const std::string& text) {
  Bytes b;
  auto bad = [&] { raise(lnsErrBadValue, "The value is not in the " + format_ + " format: " + text); };
  if (format_ == "RAW") {
    // One decimal field per byte between tab characters; an empty field is 0.
    for (const auto& field : com::Split(text, "\t")) {
      std::string f = com::Trim(field);
      if (f.empty()) {
        b.push_back(0);
        continue;
      }
      if (f.size() > 3 || f.find_first_not_of("0123456789") != std::string::npos) bad();
      int n = std::stoi(f);
      if (n > 255) bad();
      b.push_back(static_cast<std::uint8_t>(n));
    }
  } else {
    std::string field;
    auto flush = [&] {
      if (field.empty()) return;
      if (field.size() > 2 || field.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) bad();
      b.push_back(static_cast<std::uint8_t>(std::stoi(field, nullptr, 16)));
      field.clear();
    };
    for (char c : text) {
      if (c == ' ' || c == '\t')
        flush();
      else
        field += c;
    }
    flush();
  }
  writeBytes(b);
}

Ptr<DataPoint> NetworkVariable::GetDataPoint(std::int16_t kind) const {
  if (kind != 0) raise(lnsErrInvalidArg, "A network variable's data point is asked for with 0");
  nvRow(*db_, id_);
  return make<DataPoint>(DataPoint::Kind::NetworkVariable, self(this));
}

Ptr<ConfigProperties> NetworkVariable::get_ConfigProperties() const {
  auto r = nvRow(*db_, id_);
  return detail::cpsOf(db_, r.interfaceId, deviceId_, "nv", r.idx, self(this));
}

Ptr<AppDevice> NetworkVariable::get_AppDevice() const {
  if (!deviceId_) return nullptr;
  return make<AppDevice>(db_, deviceId_);
}

const com::DispatchTable<NetworkVariable>& NetworkVariable::dispatchTable() {
  static const com::DispatchTable<NetworkVariable> t = [] {
    com::DispatchTable<NetworkVariable> t;
    t.get("Index", &NetworkVariable::get_Index);
    t.get("Length", &NetworkVariable::get_Length);
    t.get("Name", &NetworkVariable::get_Name);
    t.get("SnvtType", &NetworkVariable::get_SnvtType);
    t.get("Selector", &NetworkVariable::get_Selector);
    t.get("ConfigPropFlag", &NetworkVariable::get_ConfigPropFlag);
    t.get("IsInput", &NetworkVariable::get_IsInput);
    t.get("Description", &NetworkVariable::get_Description);
    t.put("Description", &NetworkVariable::put_Description);
    t.get("Comment", &NetworkVariable::get_Comment);
    t.get("SelfDocumentation", &NetworkVariable::get_SelfDocumentation);
    t.get("ValueFormat", &NetworkVariable::get_ValueFormat);
    t.put("ValueFormat", &NetworkVariable::put_ValueFormat);
    t.get("Value", &NetworkVariable::get_Value);
    t.put("Value", &NetworkVariable::put_Value);
    t.method("DataPoint", [](NetworkVariable& o, Args& a) {
      return Variant(o.GetDataPoint(a.empty() || a[0].isMissing() ? 0 : a[0].toInteger()));
    });
    t.get("ConfigProperties", &NetworkVariable::get_ConfigProperties);
    t.get("ClassId", &NetworkVariable::get_ClassId);
    return t;
  }();
  return t;
}

// ---- ConfigProperty --------------------------------------------------------------------------

namespace {
struct CpRow {
  std::string name, ownerKind, description, fpName;
  std::int64_t interfaceId = 0, ownerIdx = -1;
  int scope = 0, typeIndex = 0, elemSize = 0, elemCount = 1, holder = -1;
};

CpRow cpRow(NetDb& db, std::int64_t id) {
  Stmt st(db,
          "SELECT name, owner_kind, description, fp_name, interface_id, owner_idx, type_scope, type_index, elem_size, "
          "elem_count, holder_nv FROM cps WHERE id = ?",
          {id});
  if (!st.step()) raise(lnsErrNotFound, "The configuration property no longer exists");
  CpRow r;
  r.name = st.s(0);
  r.ownerKind = st.s(1);
  r.description = st.s(2);
  r.fpName = st.s(3);
  r.interfaceId = st.i(4);
  r.ownerIdx = st.i(5);
  r.scope = static_cast<int>(st.i(6));
  r.typeIndex = static_cast<int>(st.i(7));
  r.elemSize = static_cast<int>(st.i(8));
  r.elemCount = static_cast<int>(st.i(9));
  r.holder = static_cast<int>(st.i(10));
  return r;
}
}  // namespace

std::string ConfigProperty::get_Name() const { return cpRow(*db_, id_).name; }
std::int16_t ConfigProperty::get_ElementSize() const { return static_cast<std::int16_t>(cpRow(*db_, id_).elemSize); }
std::int16_t ConfigProperty::get_ElementCount() const { return static_cast<std::int16_t>(cpRow(*db_, id_).elemCount); }
std::int16_t ConfigProperty::get_TypeScope() const { return static_cast<std::int16_t>(cpRow(*db_, id_).scope); }
std::int16_t ConfigProperty::get_TypeIndex() const { return static_cast<std::int16_t>(cpRow(*db_, id_).typeIndex); }
std::string ConfigProperty::get_Description() const { return cpRow(*db_, id_).description; }
std::string ConfigProperty::get_FuncProfileProgrammaticName() const { return cpRow(*db_, id_).fpName; }

void ConfigProperty::put_Description(const std::string& text) {
  db_->exec("UPDATE cps SET description = ? WHERE id = ?", {text, id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The configuration property no longer exists");
}

Ptr<ConfigProperties> ConfigProperty::get_Container() const {
  auto r = cpRow(*db_, id_);
  Ptr<com::Object> owner;
  if (r.ownerKind == "if") {
    owner = make<DeviceInterface>(db_, r.interfaceId, deviceId_);
  } else if (r.ownerKind == "lm") {
    auto lm = db_->queryInt("SELECT id FROM lmobjects WHERE interface_id = ? AND idx = ?", {r.interfaceId, r.ownerIdx});
    if (!lm) raise(lnsErrNotFound, "The property's LonMark object no longer exists");
    owner = make<LonMarkObject>(db_, *lm, deviceId_);
  } else {
    auto nv = db_->queryInt("SELECT id FROM nvs WHERE interface_id = ? AND idx = ?", {r.interfaceId, r.ownerIdx});
    if (!nv) raise(lnsErrNotFound, "The property's network variable no longer exists");
    owner = make<NetworkVariable>(db_, *nv, deviceId_);
  }
  return detail::cpsOf(db_, r.interfaceId, deviceId_, r.ownerKind, r.ownerIdx, owner);
}

Bytes ConfigProperty::readBytes() const {
  auto r = cpRow(*db_, id_);
  if (deviceId_) db_->checkFault(deviceId_, "cp:" + r.name);
  Stmt st(*db_, "SELECT value FROM cps WHERE id = ?", {id_});
  if (!st.step()) raise(lnsErrNotFound, "The configuration property no longer exists");
  return st.b(0);
}

void ConfigProperty::writeBytes(const Bytes& value) const {
  auto r = cpRow(*db_, id_);
  std::size_t size = static_cast<std::size_t>(r.elemSize) * static_cast<std::size_t>(r.elemCount);
  if (value.size() != size)
    raise(lnsErrWrongLength, "The configuration property " + r.name + " takes " + std::to_string(size) + " bytes, not " +
                                 std::to_string(value.size()));
  if (!deviceId_) {
    db_->exec("UPDATE cps SET value = ? WHERE id = ?", {value, id_});
    return;
  }
  db_->checkFault(deviceId_, "cp:" + r.name);
  if (detail::mgmtModeOf(*db_, deviceId_) == 1) {
    // Off-net: the value waits in the database for the device's commit.
    db_->exec("UPDATE cps SET value = ?, dirty = 1 WHERE id = ?", {value, id_});
    return;
  }
  detail::requireOnline(*db_, deviceId_);
  db_->transaction([&] {
    if (r.holder >= 0)
      db_->setNvBytes(deviceId_, r.holder, value);
    else
      db_->exec("INSERT OR REPLACE INTO sim_cps(device_id, cp_id, value) VALUES(?, ?, ?)", {deviceId_, id_, value});
    db_->exec("UPDATE cps SET value = ?, dirty = 0 WHERE id = ?", {value, id_});
    db_->log(deviceId_, "cp-write", r.name, com::HexBytes(value, " "));
  });
}

Variant ConfigProperty::get_Value() const { return variantFromBytes(readBytes()); }
void ConfigProperty::put_Value(const Variant& value) { writeBytes(bytesFromVariant(value)); }

Ptr<DataPoint> ConfigProperty::GetDataPoint(std::int16_t kind, std::int16_t element) const {
  if (kind != 0 || element != 0) raise(lnsErrInvalidArg, "A property's data point is asked for with 0 and 0");
  cpRow(*db_, id_);
  return make<DataPoint>(DataPoint::Kind::ConfigProperty, self(this));
}

const com::DispatchTable<ConfigProperty>& ConfigProperty::dispatchTable() {
  static const com::DispatchTable<ConfigProperty> t = [] {
    com::DispatchTable<ConfigProperty> t;
    t.get("Name", &ConfigProperty::get_Name);
    t.get("ElementSize", &ConfigProperty::get_ElementSize);
    t.get("ElementCount", &ConfigProperty::get_ElementCount);
    t.get("TypeScope", &ConfigProperty::get_TypeScope);
    t.get("TypeIndex", &ConfigProperty::get_TypeIndex);
    t.get("Description", &ConfigProperty::get_Description);
    t.put("Description", &ConfigProperty::put_Description);
    t.get("FuncProfileProgrammaticName",
          [](ConfigProperty& o, Args&) { return Variant(o.get_FuncProfileProgrammaticName()); });
    t.get("Container", &ConfigProperty::get_Container);
    t.get("Value", [](ConfigProperty& o, Args&) { return o.get_Value(); });
    t.put("Value", [](ConfigProperty& o, Args& a) {
      o.put_Value(argAt(a, a.size() - 1));
      return Variant();
    });
    t.method("DataPoint", [](ConfigProperty& o, Args& a) {
      auto arg = [&](std::size_t k) -> std::int16_t { return a.size() > k && !a[k].isMissing() ? a[k].toInteger() : 0; };
      return Variant(o.GetDataPoint(arg(0), arg(1)));
    });
    t.get("ClassId", &ConfigProperty::get_ClassId);
    return t;
  }();
  return t;
}

// ---- LonMarkObject ---------------------------------------------------------------------------

namespace {
struct LmRow {
  std::string name, description;
  int idx = 0, type = 0, primaryNv = -1, testResult = 0;
  std::int64_t interfaceId = 0;
};

LmRow lmRow(NetDb& db, std::int64_t id) {
  Stmt st(db, "SELECT name, description, idx, type, primary_nv, test_result, interface_id FROM lmobjects WHERE id = ?",
          {id});
  if (!st.step()) raise(lnsErrNotFound, "The LonMark object no longer exists");
  return LmRow{st.s(0), st.s(1), static_cast<int>(st.i(2)), static_cast<int>(st.i(3)), static_cast<int>(st.i(4)),
               static_cast<int>(st.i(5)), st.i(6)};
}
}  // namespace

std::string LonMarkObject::get_Name() const { return lmRow(*db_, id_).name; }
std::string LonMarkObject::get_Description() const { return lmRow(*db_, id_).description; }
std::int16_t LonMarkObject::get_Index() const {
  auto r = lmRow(*db_, id_);
  if (deviceId_) db_->checkFault(deviceId_, "lm:" + r.name);
  return static_cast<std::int16_t>(r.idx);
}
std::int16_t LonMarkObject::get_Type() const { return static_cast<std::int16_t>(lmRow(*db_, id_).type); }

void LonMarkObject::put_Description(const std::string& text) {
  db_->exec("UPDATE lmobjects SET description = ? WHERE id = ?", {text, id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The LonMark object no longer exists");
}

void LonMarkObject::put_Type(std::int16_t type) {
  db_->exec("UPDATE lmobjects SET type = ? WHERE id = ?", {int(type), id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The LonMark object no longer exists");
}

Ptr<NetworkVariable> LonMarkObject::get_PrimaryNV() const {
  auto r = lmRow(*db_, id_);
  if (r.primaryNv < 0) return nullptr;
  auto nv = db_->queryInt("SELECT id FROM nvs WHERE interface_id = ? AND idx = ?", {r.interfaceId, r.primaryNv});
  if (!nv) return nullptr;
  return make<NetworkVariable>(db_, *nv, deviceId_);
}

Ptr<TestResults> LonMarkObject::get_TestResults() const { return make<TestResults>(lmRow(*db_, id_).testResult); }

Ptr<NetworkVariables> LonMarkObject::get_NetworkVariables() const {
  auto r = lmRow(*db_, id_);
  return detail::nvsOf(db_, r.interfaceId, deviceId_, r.idx, self(this));
}

Ptr<ConfigProperties> LonMarkObject::get_ConfigProperties() const {
  auto r = lmRow(*db_, id_);
  return detail::cpsOf(db_, r.interfaceId, deviceId_, "lm", r.idx, self(this));
}

Ptr<ComponentApps> LonMarkObject::get_ComponentApps() const { return make<ComponentApps>(db_, "lm", id_); }

const com::DispatchTable<LonMarkObject>& LonMarkObject::dispatchTable() {
  static const com::DispatchTable<LonMarkObject> t = [] {
    com::DispatchTable<LonMarkObject> t;
    t.get("Name", &LonMarkObject::get_Name);
    t.get("Description", &LonMarkObject::get_Description);
    t.put("Description", &LonMarkObject::put_Description);
    t.get("Index", &LonMarkObject::get_Index);
    t.get("Type", &LonMarkObject::get_Type);
    t.put("Type", &LonMarkObject::put_Type);
    t.get("PrimaryNV", &LonMarkObject::get_PrimaryNV);
    t.get("TestResults", &LonMarkObject::get_TestResults);
    t.get("NetworkVariables", &LonMarkObject::get_NetworkVariables);
    t.get("ConfigProperties", &LonMarkObject::get_ConfigProperties);
    t.get("ComponentApps", &LonMarkObject::get_ComponentApps);
    t.get("ClassId", &LonMarkObject::get_ClassId);
    return t;
  }();
  return t;
}

// ---- DataPoint and MessagePoint --------------------------------------------------------------

DataPoint::DataPoint(Kind kind, Ptr<com::Object> target) : kind_(kind), target_(std::move(target)) {}

Variant DataPoint::get_Value() const {
  switch (kind_) {
    case Kind::NetworkVariable:
      return variantFromBytes(std::dynamic_pointer_cast<NetworkVariable>(target_)->readBytes());
    case Kind::ConfigProperty:
      return variantFromBytes(std::dynamic_pointer_cast<ConfigProperty>(target_)->readBytes());
    case Kind::Message:
      break;
  }
  return variantFromBytes(data_);
}

void DataPoint::put_Value(const Variant& value) {
  Bytes b = bytesFromVariant(value);
  switch (kind_) {
    case Kind::NetworkVariable:
      std::dynamic_pointer_cast<NetworkVariable>(target_)->writeBytes(b);
      return;
    case Kind::ConfigProperty:
      std::dynamic_pointer_cast<ConfigProperty>(target_)->writeBytes(b);
      return;
    case Kind::Message:
      break;
  }
  data_ = std::move(b);
  // Setting the update point's value with the send flag sends the message.
  if (sendDb_ && sendFlag_) MessagePoint::sendUpdate(sendDb_, sendDevice_, *this);
}

const com::DispatchTable<DataPoint>& DataPoint::dispatchTable() {
  static const com::DispatchTable<DataPoint> t = [] {
    com::DispatchTable<DataPoint> t;
    t.get("Value", [](DataPoint& o, Args&) { return o.get_Value(); }, com::DISPID_VALUE);
    t.put("Value", [](DataPoint& o, Args& a) {
      o.put_Value(argAt(a, a.size() - 1));
      return Variant();
    });
    t.get("MsgCode", &DataPoint::get_MsgCode);
    t.put("MsgCode", &DataPoint::put_MsgCode);
    t.get("SendFlag", &DataPoint::get_SendFlag);
    t.put("SendFlag", &DataPoint::put_SendFlag);
    return t;
  }();
  return t;
}

MessagePoint::MessagePoint(std::shared_ptr<NetDb> db, std::int64_t deviceId)
    : db_(std::move(db)),
      deviceId_(deviceId),
      update_(make<DataPoint>(DataPoint::Kind::Message, nullptr)),
      request_(make<DataPoint>(DataPoint::Kind::Message, nullptr)) {}

Ptr<MessagePoint> MessagePoint::create(std::shared_ptr<NetDb> db, std::int64_t deviceId) {
  auto mp = make<MessagePoint>(db, deviceId);
  // The update point knows its device itself: it sends also after its message point is gone.
  mp->update_->sendDb_ = std::move(db);
  mp->update_->sendDevice_ = deviceId;
  return mp;
}

void MessagePoint::Prepare() { db_->checkFault(deviceId_, "Prepare"); }

namespace {
std::string codeText(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", code & 0xFF);
  return buf;
}
}  // namespace

Ptr<DataPoint> MessagePoint::SendRequest(const Ptr<DataPoint>& request) {
  if (!request) raise(lnsErrInvalidArg, "SendRequest needs the request point");
  db_->checkFault(deviceId_, "SendRequest");
  detail::requireOnline(*db_, deviceId_);
  int code = request->get_MsgCode() & 0xFF;
  const Bytes& data = request->messageData();
  if (code != 0x73) {
    db_->log(deviceId_, "message", "request " + codeText(code), com::HexBytes(data, " "));
    raise(lnsErrNotSupported, "The device does not answer the message code " + codeText(code));
  }
  if (data.empty()) raise(lnsErrBadValue, "A fetch request names the network variable's index");
  Bytes indexField;
  int index = data[0];
  if (data[0] == 255) {
    if (data.size() < 3) raise(lnsErrBadValue, "A fetch request with the escape byte 255 carries a two-byte index");
    index = data[1] * 256 + data[2];
    indexField = {255, data[1], data[2]};
  } else {
    indexField = {data[0]};
  }
  auto reply = make<DataPoint>(DataPoint::Kind::Message, nullptr);
  Bytes r;
  auto value = db_->queryInt("SELECT 1 FROM sim_nvs WHERE device_id = ? AND nv_idx = ?", {deviceId_, index});
  if (value) {
    r.push_back(0x33);
    r.insert(r.end(), indexField.begin(), indexField.end());
    Bytes v = db_->nvBytes(deviceId_, index);
    r.insert(r.end(), v.begin(), v.end());
  } else {
    r.push_back(0x13);
    r.insert(r.end(), indexField.begin(), indexField.end());
  }
  reply->msgCode_ = static_cast<std::int16_t>(r[0]);
  reply->data_ = r;
  db_->log(deviceId_, "message", "fetch " + std::to_string(index), com::HexBytes(data, " ") + " -> " + com::HexBytes(r, " "));
  return reply;
}

void MessagePoint::sendUpdate(const std::shared_ptr<NetDb>& db, std::int64_t deviceId, DataPoint& point) {
  db->checkFault(deviceId, "SendUpdate");
  detail::requireOnline(*db, deviceId);
  int code = point.get_MsgCode() & 0xFF;
  const Bytes& data = point.messageData();
  if (code < 0x80 || code > 0xBF) {
    // Not an update: the device takes it and does nothing with it.
    db->log(deviceId, "message", "update " + codeText(code), com::HexBytes(data, " "));
    return;
  }
  if (data.empty()) raise(lnsErrBadValue, "An update message carries the selector's low byte");
  int selector = ((code & 0x3F) << 8) | data[0];
  auto ifId = detail::interfaceOf(*db, deviceId);
  Stmt st(*db, "SELECT idx, length, name FROM nvs WHERE interface_id = ? AND selector = ?", {ifId, selector});
  if (!st.step()) raise(lnsErrNotFound, "The device has no network variable with the selector " + std::to_string(selector));
  int idx = static_cast<int>(st.i(0));
  int length = static_cast<int>(st.i(1));
  std::string name = st.s(2);
  if (static_cast<int>(data.size()) - 1 != length)
    raise(lnsErrWrongLength, "The network variable " + name + " takes " + std::to_string(length) + " bytes, not " +
                                 std::to_string(data.size() - 1));
  Bytes value(data.begin() + 1, data.end());
  db->transaction([&] {
    db->setNvBytes(deviceId, idx, value);
    db->log(deviceId, "message", name, "update " + codeText(code) + ": " + com::HexBytes(data, " "));
  });
}

const com::DispatchTable<MessagePoint>& MessagePoint::dispatchTable() {
  static const com::DispatchTable<MessagePoint> t = [] {
    com::DispatchTable<MessagePoint> t;
    t.get("UpdatePoint", &MessagePoint::get_UpdatePoint);
    t.get("RequestPoint", &MessagePoint::get_RequestPoint);
    t.method("Prepare", [](MessagePoint& o, Args&) {
      o.Prepare();
      return Variant();
    });
    t.method("SendRequest", [](MessagePoint& o, Args& a) {
      auto p = argAt(a, 0).as<DataPoint>();
      return Variant(o.SendRequest(p));
    });
    return t;
  }();
  return t;
}

}  // namespace lns
