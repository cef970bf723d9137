// Configuration properties: the database copy, and the device copy written on-net or by a commit.

#include "com/text.h"
#include "objects.h"

namespace lns {

using com::Args;
using com::argAt;
using com::make;
using com::Variant;
using detail::NetDb;
using detail::Stmt;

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
  return com::DispatchTable<ConfigProperty>::once([](auto& t) {
    t.get("Name", &ConfigProperty::get_Name);
    t.get("ElementSize", &ConfigProperty::get_ElementSize);
    t.get("ElementCount", &ConfigProperty::get_ElementCount);
    t.get("TypeScope", &ConfigProperty::get_TypeScope);
    t.get("TypeIndex", &ConfigProperty::get_TypeIndex);
    t.get("Description", &ConfigProperty::get_Description);
    t.put("Description", &ConfigProperty::put_Description);
    t.get("FuncProfileProgrammaticName", &ConfigProperty::get_FuncProfileProgrammaticName);
    t.get("Container", &ConfigProperty::get_Container);
    t.get("Value", &ConfigProperty::get_Value);
    t.put("Value", &ConfigProperty::put_Value);
    t.method("DataPoint", &ConfigProperty::GetDataPoint, com::defaults(0, 0));
    t.get("ClassId", &ConfigProperty::get_ClassId);
  });
}

}  // namespace lns
