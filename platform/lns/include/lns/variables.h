#pragma once
// Network variables: the database's description and the simulated device's value.
#include "lns/collections.h"

namespace lns {

class NetworkVariable : public com::Dispatchable<NetworkVariable> {
public:
  NetworkVariable(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId)
      : db_(std::move(db)), id_(id), deviceId_(deviceId) {}
  // With its row as the collection that makes it has read it.
  NetworkVariable(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId,
        std::shared_ptr<const detail::NvRow> row);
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
  // The row, read again unless the one at hand is still what the database holds.
  std::shared_ptr<const detail::NvRow> row() const;
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_, deviceId_;
  mutable std::shared_ptr<const detail::NvRow> row_;
  mutable std::uint64_t rowStamp_ = 0;
  std::string format_ = "HEX";
};

}  // namespace lns
