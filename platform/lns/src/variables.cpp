// Network variables: the description from the database copy, the value from the simulated device.

#include "com/text.h"
#include "objects.h"
#include "rows.h"

namespace lns {

using com::make;
using detail::NetDb;

// ---- NetworkVariable -------------------------------------------------------------------------

NetworkVariable::NetworkVariable(std::shared_ptr<NetDb> db, std::int64_t id, std::int64_t deviceId,
                                 std::shared_ptr<const detail::NvRow> row)
    : db_(std::move(db)), id_(id), deviceId_(deviceId), row_(std::move(row)), rowStamp_(db_->stamp()) {}

// The cached row, together with the stamp taken when it was cached, goes to freshRow, which can
// reload it through nvRow by id.
std::shared_ptr<const detail::NvRow> NetworkVariable::row() const {
  return detail::freshRow(*db_, row_, rowStamp_, &detail::nvRow, id_);
}

std::int16_t NetworkVariable::get_Index() const { return static_cast<std::int16_t>(row()->idx); }
std::int16_t NetworkVariable::get_Length() const { return static_cast<std::int16_t>(row()->length); }
std::string NetworkVariable::get_Name() const {
  // Holding the shared row keeps it alive while its name is used. A device id of 0 marks a
  // template's variable, which has no fault checks.
  auto held = row();
  if (deviceId_) db_->checkFault(deviceId_, "nv:" + held->name + ".Name");
  return held->name;
}
std::int16_t NetworkVariable::get_SnvtType() const { return static_cast<std::int16_t>(row()->type); }
std::int16_t NetworkVariable::get_Selector() const { return static_cast<std::int16_t>(row()->selector); }
std::int16_t NetworkVariable::get_ConfigPropFlag() const { return static_cast<std::int16_t>(row()->cpFlag); }
bool NetworkVariable::get_IsInput() const { return row()->direction == "in"; }
std::string NetworkVariable::get_Description() const { return row()->description; }

void NetworkVariable::put_Description(const std::string& text) {
  // The fault check comes before the update; zero changed rows means the variable's row is gone.
  if (deviceId_) db_->checkFault(deviceId_, "nv:" + row()->name + ".Description");
  db_->exec("UPDATE nvs SET description = ? WHERE id = ?", {text, id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The network variable no longer exists");
}

std::string NetworkVariable::get_SelfDocumentation() const {
  auto held = row();
  const auto& r = *held;
  // A template's variable has no self-documentation; a device's comes from its simulated row and
  // is empty when that row is missing.
  if (!deviceId_) return {};
  return db_->queryText("SELECT self_doc FROM sim_nvs WHERE device_id = ? AND nv_idx = ?", {deviceId_, r.idx}).value_or("");
}

void NetworkVariable::put_ValueFormat(const std::string& format) {
  // The format is stored in upper case; an unknown name raises and leaves the previous format in
  // place.
  if (com::iequals(format, "RAW"))
    format_ = "RAW";
  else if (com::iequals(format, "HEX"))
    format_ = "HEX";
  else
    raise(lnsErrInvalidArg, "Unknown value format " + format + " (RAW or HEX)");
}

// Order: a device must be present, then the armed fault is raised, then the device must be online,
// and only then are its bytes read.
Bytes NetworkVariable::readBytes() const {
  detail::requireDevice(deviceId_);
  auto held = row();
  const auto& r = *held;
  db_->checkFault(deviceId_, "nv:" + r.name);
  detail::requireOnline(*db_, deviceId_);
  return db_->nvBytes(deviceId_, r.idx);
}

void NetworkVariable::writeBytes(const Bytes& value) const {
  detail::requireDevice(deviceId_);
  auto held = row();
  const auto& r = *held;
  // The length is checked before the fault and online checks, so a wrong length raises
  // lnsErrWrongLength even for an offline device.
  if (static_cast<int>(value.size()) != r.length)
    raise(lnsErrWrongLength, "The network variable " + r.name + " takes " + std::to_string(r.length) + " bytes, not " +
                                 std::to_string(value.size()));
  db_->checkFault(deviceId_, "nv:" + r.name);
  detail::requireOnline(*db_, deviceId_);
  // The write, its log entry and afterNvWrite share one transaction, so a failure in any of them
  // undoes the stored bytes.
  db_->transaction([&] {
    db_->setNvBytes(deviceId_, r.idx, value);
    if (db_->logging()) db_->log(deviceId_, "nv-write", r.name, detail::trafficBytes(*db_, deviceId_, r.idx, value));
    detail::afterNvWrite(*db_, deviceId_, r.idx);
  });
}

std::string NetworkVariable::get_Value() const {
  Bytes b = readBytes();
  std::string s;
  // RAW gives decimal bytes joined by tabs, so {1, 255} becomes "1\t255"; any other format falls
  // through to hex.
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
      // At most three digits keeps stoi in range; values from 256 to 999 are caught by the next
      // check. For example "12\t\t300" yields 12 and 0, then raises.
      if (f.size() > 3 || f.find_first_not_of("0123456789") != std::string::npos) bad();
      int n = std::stoi(f);
      if (n > 255) bad();
      b.push_back(static_cast<std::uint8_t>(n));
    }
  } else {
    // Spaces and tabs separate fields and runs of them are skipped; each field is one or two hex
    // digits, so "0A  f" gives {10, 15}. writeBytes checks the length afterwards.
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
  // The row is read only for its check of the variable; the result is unused.
  row();
  return make<DataPoint>(DataPoint::Kind::NetworkVariable, self(this));
}

Ptr<ConfigProperties> NetworkVariable::get_ConfigProperties() const {
  auto held = row();
  const auto& r = *held;
  if (deviceId_) db_->checkFault(deviceId_, "nv:" + r.name + ".ConfigProperties");
  // The properties are those of this variable's index on its interface, taken for the device when
  // one is set.
  return detail::cpsOf(db_, r.interfaceId, deviceId_, "nv", r.idx, self(this));
}

Ptr<AppDevice> NetworkVariable::get_AppDevice() const {
  // A template's variable belongs to no device, so this returns null.
  if (!deviceId_) return nullptr;
  return make<AppDevice>(db_, deviceId_);
}

const com::DispatchTable<NetworkVariable>& NetworkVariable::dispatchTable() {
  return com::DispatchTable<NetworkVariable>::once([](auto& t) {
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
    // The DataPoint argument defaults to 0, the only kind accepted.
    t.method("DataPoint", &NetworkVariable::GetDataPoint, com::defaults(0));
    t.get("ConfigProperties", &NetworkVariable::get_ConfigProperties);
    t.get("ClassId", &NetworkVariable::get_ClassId);
  });
}

}  // namespace lns
