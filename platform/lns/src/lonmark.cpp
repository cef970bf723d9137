// LonMark objects and their test results.

#include "com/text.h"
#include "objects.h"
#include "rows.h"

namespace lns {

using com::make;
using detail::NetDb;

// ---- LonMarkObject ---------------------------------------------------------------------------

LonMarkObject::LonMarkObject(std::shared_ptr<NetDb> db, std::int64_t id, std::int64_t deviceId,
                             std::shared_ptr<const detail::LmRow> row)
    : db_(std::move(db)), id_(id), deviceId_(deviceId), row_(std::move(row)), rowStamp_(db_->stamp()) {}

// Every getter reads its row through here. freshRow receives the cached row, the stamp taken at
// construction, and the lmRow loader for id_.
std::shared_ptr<const detail::LmRow> LonMarkObject::row() const {
  return detail::freshRow(*db_, row_, rowStamp_, &detail::lmRow, id_);
}

std::string LonMarkObject::get_Name() const { return row()->name; }
std::string LonMarkObject::get_Description() const { return row()->description; }
std::int16_t LonMarkObject::get_Index() const {
  // held keeps the shared row alive for as long as the reference r is used.
  auto held = row();
  const auto& r = *held;
  // deviceId_ is 0 for a template's interface, so the fault check runs only for an object bound to
  // a device. Its key is "lm:" followed by the object's name.
  if (deviceId_) db_->checkFault(deviceId_, "lm:" + r.name);
  return static_cast<std::int16_t>(r.idx);
}
std::int16_t LonMarkObject::get_Type() const { return static_cast<std::int16_t>(row()->type); }

void LonMarkObject::put_Description(const std::string& text) {
  db_->exec("UPDATE lmobjects SET description = ? WHERE id = ?", {text, id_});
  // changes() of 0 means no row had this id, so the object was deleted after it was handed out.
  if (db_->changes() == 0) raise(lnsErrNotFound, "The LonMark object no longer exists");
}

void LonMarkObject::put_Type(std::int16_t type) {
  db_->exec("UPDATE lmobjects SET type = ? WHERE id = ?", {int(type), id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The LonMark object no longer exists");
}

std::int16_t LonMarkObject::get_Scope() const {
  // When the object has no lmscopes row, the scope reads as 0.
  return static_cast<std::int16_t>(db_->queryInt("SELECT scope FROM lmscopes WHERE lm_id = ?", {id_}).value_or(0));
}

void LonMarkObject::put_Scope(std::int16_t scope) {
  // The UPDATE setters learn about a missing object from changes(). An INSERT would succeed even
  // for a gone id, so existence is checked first.
  if (db_->queryInt("SELECT COUNT(*) FROM lmobjects WHERE id = ?", {id_}).value_or(0) == 0)
    raise(lnsErrNotFound, "The LonMark object no longer exists");
  db_->exec("INSERT OR REPLACE INTO lmscopes(lm_id, scope) VALUES(?, ?)", {id_, int(scope)});
}

Ptr<NetworkVariable> LonMarkObject::get_PrimaryNV() const {
  auto held = row();
  const auto& r = *held;
  // A negative primaryNv means the object has no primary network variable. Null is also returned
  // when no variable of the interface has that index.
  if (r.primaryNv < 0) return nullptr;
  auto nv = db_->queryInt("SELECT id FROM nvs WHERE interface_id = ? AND idx = ?", {r.interfaceId, r.primaryNv});
  if (!nv) return nullptr;
  // The variable carries deviceId_, so it reads the same device as this object.
  return make<NetworkVariable>(db_, *nv, deviceId_);
}

// Built afresh from the row's testResult on each call.
Ptr<TestResults> LonMarkObject::get_TestResults() const { return make<TestResults>(row()->testResult); }

Ptr<NetworkVariables> LonMarkObject::get_NetworkVariables() const {
  auto held = row();
  const auto& r = *held;
  // Passing r.idx instead of -1 limits the collection to this object's network variables.
  return detail::nvsOf(db_, r.interfaceId, deviceId_, r.idx, self(this));
}

Ptr<ConfigProperties> LonMarkObject::get_ConfigProperties() const {
  auto held = row();
  const auto& r = *held;
  // The fault key is the object's key with ".ConfigProperties" appended, so it can fail apart from
  // the object's own reads.
  if (deviceId_) db_->checkFault(deviceId_, "lm:" + r.name + ".ConfigProperties");
  return detail::cpsOf(db_, r.interfaceId, deviceId_, "lm", r.idx, self(this));
}

// Keyed by the object's id, not by its index as the NV and CP collections are.
Ptr<ComponentApps> LonMarkObject::get_ComponentApps() const { return make<ComponentApps>(db_, "lm", id_); }

Ptr<LonMarkObjects> LonMarkObject::get_Parent() const {
  // Built afresh rather than kept: the collection holds its objects, so a kept one would be a cycle.
  return make<DeviceInterface>(db_, row()->interfaceId, deviceId_)->get_LonMarkObjects();
}

// Description, Type and Scope are read-write. Every other member is read-only.
const com::DispatchTable<LonMarkObject>& LonMarkObject::dispatchTable() {
  return com::DispatchTable<LonMarkObject>::once([](auto& t) {
    t.get("Name", &LonMarkObject::get_Name);
    t.get("Description", &LonMarkObject::get_Description);
    t.put("Description", &LonMarkObject::put_Description);
    t.get("Index", &LonMarkObject::get_Index);
    t.get("Type", &LonMarkObject::get_Type);
    t.put("Type", &LonMarkObject::put_Type);
    t.get("Scope", &LonMarkObject::get_Scope);
    t.put("Scope", &LonMarkObject::put_Scope);
    t.get("PrimaryNV", &LonMarkObject::get_PrimaryNV);
    t.get("TestResults", &LonMarkObject::get_TestResults);
    t.get("NetworkVariables", &LonMarkObject::get_NetworkVariables);
    t.get("ConfigProperties", &LonMarkObject::get_ConfigProperties);
    t.get("ComponentApps", &LonMarkObject::get_ComponentApps);
    t.get("Parent", &LonMarkObject::get_Parent);
    t.get("ClassId", &LonMarkObject::get_ClassId);
  });
}

const com::DispatchTable<TestResults>& TestResults::dispatchTable() {
  return com::DispatchTable<TestResults>::once([](auto& t) {
    // Value is the default member, so the object itself evaluates to its test result.
    t.get("Value", &TestResults::get_Value, com::DISPID_VALUE);
  });
}

}  // namespace lns
