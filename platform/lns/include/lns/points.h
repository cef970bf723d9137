#pragma once
// Data points, explicit messages, and byte values in late-bound form.
#include "lns/common.h"

namespace lns {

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
