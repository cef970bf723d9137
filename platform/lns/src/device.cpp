// Application devices and their interface, and the collections of what a device holds.
#include "com/text.h"
#include "lns/store.h"
#include "objects.h"
#include "rows.h"

namespace lns {

using com::make;
using com::Variant;
using detail::NetDb;
using detail::need;
using detail::Stmt;
using detail::NvRow;
using detail::CpRow;
using detail::LmRow;
using detail::kNvColumns;
using detail::kCpColumns;
using detail::kLmColumns;
using detail::nvRowAt;
using detail::cpRowAt;
using detail::lmRowAt;

namespace detail {

// Lists the devices of one subsystem in id order, each keyed by its name. Every AppDevice gets
// only the shared database and its id, and reads everything else when asked.
Ptr<AppDevices> devicesOfSubsystem(const std::shared_ptr<NetDb>& db, std::int64_t subsystemId, Ptr<com::Object> parent) {
  auto c = make<AppDevices>("device", std::move(parent));
  Stmt st(*db, "SELECT id, name FROM devices WHERE subsystem_id = ? ORDER BY id", {subsystemId});
  while (st.step()) c->append(make<AppDevice>(db, st.i(0)), st.s(1));
  return c;
}

// Same as devicesOfSubsystem, filtered by template instead of subsystem.
Ptr<AppDevices> devicesOfTemplate(const std::shared_ptr<NetDb>& db, std::int64_t templateId, Ptr<com::Object> parent) {
  auto c = make<AppDevices>("device", std::move(parent));
  Stmt st(*db, "SELECT id, name FROM devices WHERE template_id = ? ORDER BY id", {templateId});
  while (st.step()) c->append(make<AppDevice>(db, st.i(0)), st.s(1));
  return c;
}

// lmIdx is bound twice because the SQL tests it twice: -1 passes the "? < 0" test and lists every
// variable of the interface, while 2 lists only the variables of block 2. deviceId is handed on to
// each variable; it is 0 for a template's interface.
Ptr<NetworkVariables> nvsOf(const std::shared_ptr<NetDb>& db, std::int64_t interfaceId, std::int64_t deviceId, int lmIdx,
                            Ptr<com::Object> parent) {
  auto c = make<NetworkVariables>("network variable", std::move(parent));
  // Built once as a function-local static; the statement cache then finds the prepared statement
  // by this same text.
  static const std::string sql = std::string("SELECT id, ") + kNvColumns +
                                 " FROM nvs WHERE interface_id = ? AND (? < 0 OR lm_idx = ?) ORDER BY idx";
  Stmt st(*db, sql, {interfaceId, lmIdx, lmIdx});
  while (st.step()) {
    // The row is read once here and shared with the object, so building the collection already
    // loads each variable's columns.
    auto row = std::make_shared<const NvRow>(nvRowAt(st, 1));
    c->append(make<NetworkVariable>(db, st.i(0), deviceId, row), row->name);
  }
  return c;
}

// Rows are kept under a key joining interface, owner kind and index, e.g. "cps 7 if -1". They are
// reused only while the database is fresh, meaning inside a snapshot or write transaction with no
// write since. Outside both, kept() reads again on every call and stores nothing. The property
// objects are new on each call but share the kept rows.
Ptr<ConfigProperties> cpsOf(const std::shared_ptr<NetDb>& db, std::int64_t interfaceId, std::int64_t deviceId,
                            const std::string& ownerKind, std::int64_t ownerIdx, Ptr<com::Object> parent) {
  auto c = make<ConfigProperties>("configuration property", std::move(parent));
  using Rows = std::vector<std::pair<std::int64_t, std::shared_ptr<const CpRow>>>;
  // Every property's container is the same few collections: read each once per snapshot.
  auto rows = db->kept<Rows>(
      "cps " + std::to_string(interfaceId) + " " + ownerKind + " " + std::to_string(ownerIdx), [&] {
        static const std::string sql = std::string("SELECT id, ") + kCpColumns +
                                       " FROM cps WHERE interface_id = ? AND owner_kind = ? AND owner_idx = ? ORDER BY id";
        Rows r;
        Stmt st(*db, sql, {interfaceId, ownerKind, ownerIdx});
        while (st.step()) r.emplace_back(st.i(0), std::make_shared<const CpRow>(cpRowAt(st, 1)));
        return r;
      });
  for (const auto& [id, row] : *rows) c->append(make<ConfigProperty>(db, id, deviceId, row), row->name);
  return c;
}

Ptr<LonMarkObjects> lmsOf(const std::shared_ptr<NetDb>& db, std::int64_t interfaceId, std::int64_t deviceId,
                          Ptr<com::Object> parent) {
  auto c = make<LonMarkObjects>("LonMark object", std::move(parent));
  static const std::string sql =
      std::string("SELECT id, ") + kLmColumns + " FROM lmobjects WHERE interface_id = ? ORDER BY idx";
  Stmt st(*db, sql, {interfaceId});
  while (st.step()) {
    auto row = std::make_shared<const LmRow>(lmRowAt(st, 1));
    c->append(make<LonMarkObject>(db, st.i(0), deviceId, row), row->name);
  }
  return c;
}

// Kept under "interface#<id>" while fresh. A missing device raises not-found inside the reader, so
// nothing is kept for it.
std::int64_t interfaceOf(NetDb& db, std::int64_t deviceId) {
  return db.remembered("interface", deviceId, [&] {
    auto id = db.queryInt("SELECT interface_id FROM devices WHERE id = ?", {deviceId});
    if (!id) raise(lnsErrNotFound, "The device no longer exists");
    return *id;
  });
}

// Follows device to subsystem to system to get the system's management mode; a device that is not
// found gives 0.
int mgmtModeOf(NetDb& db, std::int64_t deviceId) {
  return static_cast<int>(db.queryInt("SELECT y.mgmt_mode FROM devices d JOIN subsystems s ON s.id = d.subsystem_id "
                                      "JOIN systems y ON y.id = s.system_id WHERE d.id = ?",
                                      {deviceId})
                              .value_or(0));
}

// A deviceId of 0 marks an interface that belongs to a template, not to a device.
void requireDevice(std::int64_t deviceId) {
  if (deviceId == 0) raise(lnsErrNotSupported, "A device template's interface has no device values");
}

// Turns a missing query result into a not-found error that names what was asked for.
std::string need(const std::optional<std::string>& v, const std::string& what) {
  if (!v) raise(lnsErrNotFound, "The " + what + " no longer exists");
  return *v;
}

// Reachability is tested before commissioning, so a device that is both unreachable and
// uncommissioned reports no response.
void requireOnline(NetDb& db, std::int64_t deviceId) {
  auto s = db.sim(deviceId);
  if (!s.reachable) raise(lnsErrNoResponse, kNoResponseText);
  if (s.commission == 0) raise(lnsErrNotCommissioned, kNotCommissionedText);
}

}  // namespace detail

// Holds a read snapshot on the device's database for the object's lifetime; nested ones join the
// outer snapshot, and the last destructor ends it.
ReadTransaction::ReadTransaction(const AppDevice& device) : db_(device.db()) { db_->beginRead(); }
ReadTransaction::~ReadTransaction() { db_->endRead(); }

// ---- Channel, counters ---------------------------------------------------------

const com::DispatchTable<Channel>& Channel::dispatchTable() {
  return com::DispatchTable<Channel>::once([](auto& t) {
    // Number is also the default member (DISPID_VALUE).
    t.get("Number", &Channel::get_Number, com::DISPID_VALUE);
    t.get("Name", &Channel::get_Name);
    t.constant("ClassId", Variant(std::int16_t(clsChannel)));
  });
}

const com::DispatchTable<DeviceCounters>& DeviceCounters::dispatchTable() {
  return com::DispatchTable<DeviceCounters>::once([](auto& t) {
    t.get("ErrorLog", &DeviceCounters::ErrorLog);
    t.get("LostMessages", &DeviceCounters::LostMessages);
    t.get("MissedMessages", &DeviceCounters::MissedMessages);
    t.get("ReceiveTxFull", &DeviceCounters::ReceiveTxFull);
    t.get("ResetCause", &DeviceCounters::ResetCause);
    t.get("TransactionTimeouts", &DeviceCounters::TransactionTimeouts);
    t.get("XmitErrors", &DeviceCounters::XmitErrors);
    t.get("NeuronChipModelNo", &DeviceCounters::NeuronChipModelNo);
    t.get("NeuronChipVerNo", &DeviceCounters::NeuronChipVerNo);
  });
}

// ---- AppDevice -------------------------------------------------------------------------------

std::string AppDevice::get_Name() const { return db_->deviceName(id_); }

void AppDevice::put_Name(const std::string& name) {
  // The name rules are checked before anything is written.
  checkDeviceName(name);
  db_->exec("UPDATE devices SET name = ? WHERE id = ?", {name, id_});
}

std::string AppDevice::get_ProgramId() const {
  db_->checkFault(id_, "ProgramId");
  return need(db_->queryText("SELECT program_id FROM devices WHERE id = ?", {id_}), "device");
}

// Runs the same two checks as requireOnline, inline, and then returns the simulated state.
std::int16_t AppDevice::get_State() const {
  db_->checkFault(id_, "State");
  auto s = db_->sim(id_);
  if (!s.reachable) raise(lnsErrNoResponse, kNoResponseText);
  if (s.commission == 0) raise(lnsErrNotCommissioned, kNotCommissionedText);
  return static_cast<std::int16_t>(s.state);
}

void AppDevice::put_State(std::int16_t state) {
  // The value is checked before the fault hook and the online test, so a bad state fails as an
  // invalid argument even for an offline device.
  if (state != 4 && state != 6 && state != 12)
    raise(lnsErrInvalidArg, "A device is set online (4), offline (6) or soft offline (12), not " + std::to_string(state));
  db_->checkFault(id_, "State");
  detail::requireOnline(*db_, id_);
  // Only the simulated state row changes, and the change is then logged.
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
  // changes() counts the rows of the last UPDATE, so 0 means no device has this id.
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
  // Only a device whose commission value is 2 has an address. It is read as "subnet/node", e.g.
  // subnet 1 and node 5 give "1/5".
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
  // The interface id goes through interfaceOf, so repeated calls within one snapshot read the
  // devices row once.
  return make<DeviceInterface>(db_, detail::interfaceOf(*db_, id_), id_);
}

Ptr<Channel> AppDevice::get_Channel() const {
  db_->checkFault(id_, "Channel");
  auto ch = db_->queryInt("SELECT channel FROM devices WHERE id = ?", {id_});
  if (!ch) raise(lnsErrNotFound, "The device no longer exists");
  return make<Channel>(static_cast<std::int32_t>(*ch));
}

// Fills only the seven message counters; the chip fields keep their defaults and are filled by
// get_TvCommDetail instead.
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

// Fills only the two chip fields of the counters object.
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

// No fault hook here; a missing device or a null template id gives null rather than an error.
Ptr<DeviceTemplate> AppDevice::get_Template() const {
  auto t = db_->queryInt("SELECT template_id FROM devices WHERE id = ?", {id_});
  if (!t) return nullptr;
  return make<DeviceTemplate>(db_, *t);
}

void AppDevice::Wink() {
  db_->checkFault(id_, "Wink");
  detail::requireOnline(*db_, id_);
  // After the fault and online checks, a wink only records a log entry.
  db_->log(id_, "wink", "Wink", "");
}

Ptr<MessagePoint> AppDevice::GetMessagePoint(std::int16_t kind) {
  // Only kind 1 is accepted.
  if (kind != 1) raise(lnsErrInvalidArg, "The device's message point is asked for with 1");
  db_->checkFault(id_, "MessagePoint");
  return MessagePoint::create(db_, id_);
}

// Sends the interface's changed properties to the simulated device inside one write transaction,
// so an error part way rolls back all writes and dirty marks together. The select is fully read
// before any write, so no update runs while it still walks cps. A property held in a network
// variable goes into that variable's bytes; any other replaces its row in sim_cps. The log entry
// counts the values sent.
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
  return com::DispatchTable<AppDevice>::once([](auto& t) {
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
    t.method("Wink", &AppDevice::Wink);
    t.method("MessagePoint", &AppDevice::GetMessagePoint);
    t.method("Commit", &AppDevice::Commit);
    t.constant("ClassId", Variant(std::int16_t(clsAppDevice)));
  });
}

// ---- DeviceInterface -------------------------------------------------------------------------

Ptr<NetworkVariables> DeviceInterface::get_NetworkVariables() const {
  // deviceId_ 0 is a template's interface: the fault hook is skipped, and lmIdx -1 lists every
  // variable.
  if (deviceId_) db_->checkFault(deviceId_, "NetworkVariables");
  return detail::nvsOf(db_, id_, deviceId_, -1, self(this));
}

Ptr<LonMarkObjects> DeviceInterface::get_LonMarkObjects() const {
  if (deviceId_) db_->checkFault(deviceId_, "LonMarkObjects");
  return detail::lmsOf(db_, id_, deviceId_, self(this));
}

Ptr<ConfigProperties> DeviceInterface::get_ConfigProperties() const {
  if (deviceId_) db_->checkFault(deviceId_, "ConfigProperties");
  // Owner kind "if" with index -1 selects the properties owned by the interface itself.
  return detail::cpsOf(db_, id_, deviceId_, "if", -1, self(this));
}

// Reads values back from the simulated device inside one write transaction. Properties stored as
// files (holder_nv < 0) are updated only where sim_cps has a row, while properties held in network
// variables take the bytes of their holding variable. Both updates clear dirty, and n adds the
// rows each UPDATE changed, read right after it because changes() reflects only the latest
// statement.
void DeviceInterface::UploadConfigProperties(std::int16_t options) {
  detail::requireDevice(deviceId_);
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

// The reverse of UploadConfigProperties and the same path as AppDevice::Commit, keyed by this
// interface's id.
void DeviceInterface::DownloadConfigProperties(std::int16_t options) {
  detail::requireDevice(deviceId_);
  if (options != 1) raise(lnsErrInvalidArg, "Configuration properties are downloaded with the option 1");
  db_->checkFault(deviceId_, "DownloadConfigProperties");
  detail::requireOnline(*db_, deviceId_);
  db_->transaction([&] {
    struct Pending {
      std::int64_t cp;
      Bytes value;
      int holder;
    };
    std::vector<Pending> pending;
    {
      // The select sits in its own block, so its statement is reset and returned to the cache
      // before the writes start.
      Stmt st(*db_, "SELECT id, value, holder_nv FROM cps WHERE interface_id = ? AND dirty = 1 ORDER BY id", {id_});
      while (st.step()) pending.push_back({st.i(0), st.b(1), static_cast<int>(st.i(2))});
    }
    for (auto& p : pending) {
      if (p.holder >= 0)
        db_->setNvBytes(deviceId_, p.holder, p.value);
      else
        db_->exec("INSERT OR REPLACE INTO sim_cps(device_id, cp_id, value) VALUES(?, ?, ?)", {deviceId_, p.cp, p.value});
      db_->exec("UPDATE cps SET dirty = 0 WHERE id = ?", {p.cp});
    }
    db_->log(deviceId_, "download", "DownloadConfigProperties", std::to_string(pending.size()) + " value(s)");
  });
}

// A template's interface (deviceId_ 0) has no device, so this returns null.
Ptr<AppDevice> DeviceInterface::get_AppDevice() const {
  if (!deviceId_) return nullptr;
  return make<AppDevice>(db_, deviceId_);
}

const com::DispatchTable<DeviceInterface>& DeviceInterface::dispatchTable() {
  return com::DispatchTable<DeviceInterface>::once([](auto& t) {
    t.get("NetworkVariables", &DeviceInterface::get_NetworkVariables);
    t.get("LonMarkObjects", &DeviceInterface::get_LonMarkObjects);
    t.get("ConfigProperties", &DeviceInterface::get_ConfigProperties);
    // defaults(1) lets callers leave out the options argument; 1 is also the only value the
    // methods accept.
    t.method("UploadConfigProperties", &DeviceInterface::UploadConfigProperties, com::defaults(1));
    t.method("DownloadConfigProperties", &DeviceInterface::DownloadConfigProperties, com::defaults(1));
    t.get("AppDevice", &DeviceInterface::get_AppDevice);
    t.get("Parent", &DeviceInterface::get_Parent);
    t.get("ClassId", &DeviceInterface::get_ClassId);
    // Fixed values: an empty description and index -1.
    t.constant("Description", Variant(std::string()));
    t.constant("index", Variant(std::int16_t(-1)));
  });
}

}  // namespace lns
