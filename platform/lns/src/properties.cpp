// Configuration properties: the database copy, and the device copy written on-net or by a commit.

#include "com/text.h"
#include "objects.h"
#include "rows.h"

namespace lns {

using com::make;
using com::Variant;
using detail::NetDb;
using detail::Stmt;

// ---- ConfigProperty --------------------------------------------------------------------------

ConfigProperty::ConfigProperty(std::shared_ptr<NetDb> db, std::int64_t id, std::int64_t deviceId,
                               std::shared_ptr<const detail::CpRow> row)
    : db_(std::move(db)), id_(id), deviceId_(deviceId), row_(std::move(row)), rowStamp_(db_->stamp()) {}

std::shared_ptr<const detail::CpRow> ConfigProperty::row() const {
  // Every getter reads its row through here: freshRow gets the cached row, the construction stamp
  // and the cpRow loader for id_.
  return detail::freshRow(*db_, row_, rowStamp_, &detail::cpRow, id_);
}

std::string ConfigProperty::get_Name() const {
  auto held = row();
  // The fault check runs only for a device-bound property, under "cp:<name>.Name".
  if (deviceId_) db_->checkFault(deviceId_, "cp:" + held->name + ".Name");
  return held->name;
}
std::int16_t ConfigProperty::get_ElementSize() const { return static_cast<std::int16_t>(row()->elemSize); }
std::int16_t ConfigProperty::get_ElementCount() const { return static_cast<std::int16_t>(row()->elemCount); }
std::int16_t ConfigProperty::get_TypeScope() const { return static_cast<std::int16_t>(row()->scope); }
std::int16_t ConfigProperty::get_TypeIndex() const { return static_cast<std::int16_t>(row()->typeIndex); }
std::string ConfigProperty::get_Description() const { return row()->description; }
std::string ConfigProperty::get_FuncProfileProgrammaticName() const { return row()->fpName; }

void ConfigProperty::put_Description(const std::string& text) {
  // The fault check comes before the update. changes() of 0 then means the property was deleted.
  if (deviceId_) db_->checkFault(deviceId_, "cp:" + row()->name + ".Description");
  db_->exec("UPDATE cps SET description = ? WHERE id = ?", {text, id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The configuration property no longer exists");
}

// Rebuilds the owner from ownerKind: "if" is the interface, "lm" a LonMark object, and any other
// kind is treated as a network variable. The owner becomes the parent of the collection of its
// properties.
Ptr<ConfigProperties> ConfigProperty::get_Container() const {
  auto held = row();
  const auto& r = *held;
  Ptr<com::Object> owner;
  if (r.ownerKind == "if") {
    owner = make<DeviceInterface>(db_, r.interfaceId, deviceId_);
  } else if (r.ownerKind == "lm") {
    // The owner with its row, in one statement, once per snapshot.
    using Found = std::pair<std::int64_t, std::shared_ptr<const detail::LmRow>>;
    // Kept under "lm <interfaceId> <ownerIdx>", so properties of one LonMark object share one
    // lookup and one row.
    auto found = db_->kept<Found>("lm " + std::to_string(r.interfaceId) + " " + std::to_string(r.ownerIdx), [&] {
      // Column 0 is the id, so lmRowAt reads the row's columns from 1. The SQL text is built once
      // per process.
      static const std::string sql =
          std::string("SELECT id, ") + detail::kLmColumns + " FROM lmobjects WHERE interface_id = ? AND idx = ?";
      Stmt st(*db_, sql, {r.interfaceId, r.ownerIdx});
      if (!st.step()) raise(lnsErrNotFound, "The property's LonMark object no longer exists");
      return Found(st.i(0), std::make_shared<const detail::LmRow>(detail::lmRowAt(st, 1)));
    });
    owner = make<LonMarkObject>(db_, found->first, deviceId_, found->second);
  } else {
    // Unlike the "lm" case, the network variable owner is queried on every call.
    static const std::string sql =
        std::string("SELECT id, ") + detail::kNvColumns + " FROM nvs WHERE interface_id = ? AND idx = ?";
    Stmt st(*db_, sql, {r.interfaceId, r.ownerIdx});
    if (!st.step()) raise(lnsErrNotFound, "The property's network variable no longer exists");
    owner = make<NetworkVariable>(db_, st.i(0), deviceId_, std::make_shared<const detail::NvRow>(detail::nvRowAt(st, 1)));
  }
  return detail::cpsOf(db_, r.interfaceId, deviceId_, r.ownerKind, r.ownerIdx, owner);
}

// Both template and device-bound properties read the database copy in cps.value. The fault check
// comes first for a device-bound one.
Bytes ConfigProperty::readBytes() const {
  auto held = row();
  const auto& r = *held;
  if (deviceId_) db_->checkFault(deviceId_, "cp:" + r.name);
  Stmt st(*db_, "SELECT value FROM cps WHERE id = ?", {id_});
  if (!st.step()) raise(lnsErrNotFound, "The configuration property no longer exists");
  return st.b(0);
}

void ConfigProperty::writeBytes(const Bytes& value) const {
  auto held = row();
  const auto& r = *held;
  // The length must be exactly elemSize × elemCount. Four elements of 2 bytes need 8 bytes. Any
  // other length raises before anything is written.
  std::size_t size = static_cast<std::size_t>(r.elemSize) * static_cast<std::size_t>(r.elemCount);
  if (value.size() != size)
    raise(lnsErrWrongLength, "The configuration property " + r.name + " takes " + std::to_string(size) + " bytes, not " +
                                 std::to_string(value.size()));
  // A template property (device 0) updates only the database copy, with no fault or mode check.
  if (!deviceId_) {
    db_->exec("UPDATE cps SET value = ? WHERE id = ?", {value, id_});
    return;
  }
  db_->checkFault(deviceId_, "cp:" + r.name);
  // In management mode 1, the write is only stored with dirty = 1. The device copy is untouched
  // until a commit.
  if (detail::mgmtModeOf(*db_, deviceId_) == 1) {
    // Off-net: the value waits in the database for the device's commit.
    db_->exec("UPDATE cps SET value = ?, dirty = 1 WHERE id = ?", {value, id_});
    return;
  }
  // In any other mode the device must be online before the transaction starts.
  detail::requireOnline(*db_, deviceId_);
  db_->transaction([&] {
    // holder >= 0 means the property's value lives in that network variable of the device.
    // Otherwise it has its own sim_cps row per device and property. In both cases the database
    // copy is then set and dirty cleared.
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
  // Only kind 0 and element 0 are accepted, which are also the dispatch defaults.
  if (kind != 0 || element != 0) raise(lnsErrInvalidArg, "A property's data point is asked for with 0 and 0");
  // The row is fetched and discarded, so freshRow runs before the point is made.
  row();
  // The point reads and writes through readBytes and writeBytes, with their length and mode rules.
  return make<DataPoint>(DataPoint::Kind::ConfigProperty, self(this));
}

// Only Description and Value are writable. Value is not the default member here, unlike
// TestResults.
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
