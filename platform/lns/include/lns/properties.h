#pragma once
// Configuration properties: a database copy and a device copy of each value.
#include "lns/collections.h"

namespace lns {

class ConfigProperty : public com::Dispatchable<ConfigProperty> {
public:
  ConfigProperty(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId)
      : db_(std::move(db)), id_(id), deviceId_(deviceId) {}
  // With its row as the collection that makes it has read it.
  ConfigProperty(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId,
        std::shared_ptr<const detail::CpRow> row);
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
  std::int64_t id() const { return id_; }
  static const com::DispatchTable<ConfigProperty>& dispatchTable();

private:
  // The row, read again unless the one at hand is still what the database holds.
  std::shared_ptr<const detail::CpRow> row() const;
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_, deviceId_;
  mutable std::shared_ptr<const detail::CpRow> row_;
  mutable std::uint64_t rowStamp_ = 0;
};

}  // namespace lns
