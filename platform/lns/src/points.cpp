// Data points and explicit messages to a device.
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

// ---- DataPoint and MessagePoint --------------------------------------------------------------

DataPoint::DataPoint(Kind kind, Ptr<com::Object> target) : kind_(kind), target_(std::move(target)) {}

// The NetworkVariable and ConfigProperty kinds read through the target on each call. The Message
// kind returns the bytes stored in data_. The casts rely on target_ matching kind_.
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
  // The value is converted first, so bad input raises before any write.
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
  // Stored before sending, because sendUpdate reads the bytes back through messageData().
  data_ = std::move(b);
  // Setting the update point's value with the send flag sends the message.
  if (sendDb_ && sendFlag_) MessagePoint::sendUpdate(sendDb_, sendDevice_, *this);
}

const com::DispatchTable<DataPoint>& DataPoint::dispatchTable() {
  return com::DispatchTable<DataPoint>::once([](auto& t) {
    t.get("Value", &DataPoint::get_Value, com::DISPID_VALUE);
    t.put("Value", &DataPoint::put_Value);
    t.get("MsgCode", &DataPoint::get_MsgCode);
    t.put("MsgCode", &DataPoint::put_MsgCode);
    t.get("SendFlag", &DataPoint::get_SendFlag);
    t.put("SendFlag", &DataPoint::put_SendFlag);
  });
}

// Both points start as targetless Message points. Only create gives the update point its send
// fields.
MessagePoint::MessagePoint(std::shared_ptr<NetDb> db, std::int64_t deviceId)
    : db_(std::move(db)),
      deviceId_(deviceId),
      update_(make<DataPoint>(DataPoint::Kind::Message, nullptr)),
      request_(make<DataPoint>(DataPoint::Kind::Message, nullptr)) {}

// Use this instead of making a MessagePoint directly. Without it, update_ has no sendDb_ and
// setting its value never sends.
Ptr<MessagePoint> MessagePoint::create(std::shared_ptr<NetDb> db, std::int64_t deviceId) {
  auto mp = make<MessagePoint>(db, deviceId);
  // The update point knows its device itself: it sends also after its message point is gone.
  mp->update_->sendDb_ = std::move(db);
  mp->update_->sendDevice_ = deviceId;
  return mp;
}

// Prepare does nothing but the fault check for "Prepare".
void MessagePoint::Prepare() { db_->checkFault(deviceId_, "Prepare"); }

namespace {
// Formats only the low byte as two upper-case hex digits, so 0x173 gives "0x73". The buffer fits
// "0xFF" and its terminator.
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
  // Only the fetch code 0x73 is answered. Every other code is logged, then raises
  // lnsErrNotSupported.
  if (code != 0x73) {
    db_->log(deviceId_, "message", "request " + codeText(code), com::HexBytes(data, " "));
    raise(lnsErrNotSupported, "The device does not answer the message code " + codeText(code));
  }
  if (data.empty()) raise(lnsErrBadValue, "A fetch request names the network variable's index");
  Bytes indexField;
  int index = data[0];
  // The escape byte 255 introduces a two-byte big-endian index. {255, 1, 2} gives index 258 and
  // echoes all three bytes, while {5} gives index 5.
  if (data[0] == 255) {
    if (data.size() < 3) raise(lnsErrBadValue, "A fetch request with the escape byte 255 carries a two-byte index");
    index = data[1] * 256 + data[2];
    indexField = {255, data[1], data[2]};
  } else {
    indexField = {data[0]};
  }
  auto reply = make<DataPoint>(DataPoint::Kind::Message, nullptr);
  Bytes r;
  Stmt value(*db_, "SELECT value FROM sim_nvs WHERE device_id = ? AND nv_idx = ?", {deviceId_, index});
  // A found value gives 0x33, the index field, then the value. For example, {5} with stored bytes
  // 0A 0B answers {33 05 0A 0B}. A missing value gives 0x13 and the index field.
  if (value.step()) {
    r.push_back(0x33);
    r.insert(r.end(), indexField.begin(), indexField.end());
    Bytes v = value.b(0);
    r.insert(r.end(), v.begin(), v.end());
  } else {
    r.push_back(0x13);
    r.insert(r.end(), indexField.begin(), indexField.end());
  }
  // The reply's code is also the first byte of its data.
  reply->msgCode_ = static_cast<std::int16_t>(r[0]);
  reply->data_ = r;
  // The offset 1 + indexField.size() makes trafficBytes start the value after the code and index
  // bytes, which are shown in full.
  if (db_->logging())
    db_->log(deviceId_, "message", "fetch " + std::to_string(index),
             com::HexBytes(data, " ") + " -> " + detail::trafficBytes(*db_, deviceId_, index, r, 1 + indexField.size()));
  return reply;
}

// Static, so the update point can send with its own database and device even after its
// MessagePoint is released.
void MessagePoint::sendUpdate(const std::shared_ptr<NetDb>& db, std::int64_t deviceId, DataPoint& point) {
  db->checkFault(deviceId, "SendUpdate");
  detail::requireOnline(*db, deviceId);
  int code = point.get_MsgCode() & 0xFF;
  const Bytes& data = point.messageData();
  // Update codes run from 0x80 to 0xBF. Any other code is logged and accepted without effect, not
  // raised.
  if (code < 0x80 || code > 0xBF) {
    // Not an update: the device takes it and does nothing with it.
    db->log(deviceId, "message", "update " + codeText(code), com::HexBytes(data, " "));
    return;
  }
  if (data.empty()) raise(lnsErrBadValue, "An update message carries the selector's low byte");
  // The low six bits of the code are the selector's high byte, and data[0] is its low byte. Code
  // 0x85 with data[0] 0x10 gives (5 << 8) | 0x10 = 1296.
  int selector = ((code & 0x3F) << 8) | data[0];
  auto ifId = detail::interfaceOf(*db, deviceId);
  Stmt st(*db, "SELECT idx, length, name FROM nvs WHERE interface_id = ? AND selector = ?", {ifId, selector});
  if (!st.step()) raise(lnsErrNotFound, "The device has no network variable with the selector " + std::to_string(selector));
  int idx = static_cast<int>(st.i(0));
  int length = static_cast<int>(st.i(1));
  std::string name = st.s(2);
  // The bytes after the selector byte must match the variable's length exactly.
  if (static_cast<int>(data.size()) - 1 != length)
    raise(lnsErrWrongLength, "The network variable " + name + " takes " + std::to_string(length) + " bytes, not " +
                                 std::to_string(data.size() - 1));
  Bytes value(data.begin() + 1, data.end());
  // Storing the value, logging it and the device's reaction are grouped in one database
  // transaction. The log passes offset 1 so the selector byte is shown in plain hex.
  db->transaction([&] {
    db->setNvBytes(deviceId, idx, value);
    if (db->logging())
      db->log(deviceId, "message", name, "update " + codeText(code) + ": " + detail::trafficBytes(*db, deviceId, idx, data, 1));
    detail::afterNvWrite(*db, deviceId, idx);
  });
}

const com::DispatchTable<MessagePoint>& MessagePoint::dispatchTable() {
  return com::DispatchTable<MessagePoint>::once([](auto& t) {
    t.get("UpdatePoint", &MessagePoint::get_UpdatePoint);
    t.get("RequestPoint", &MessagePoint::get_RequestPoint);
    t.method("Prepare", &MessagePoint::Prepare);
    // Wrapped in a lambda so the first argument is converted to a DataPoint before the call.
    t.method("SendRequest", [](MessagePoint& o, Args& a) {
      auto p = argAt(a, 0).as<DataPoint>();
      return Variant(o.SendRequest(p));
    });
  });
}

}  // namespace lns
