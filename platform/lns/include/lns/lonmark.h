#pragma once
// LonMark objects and their test results.
#include "lns/collections.h"

namespace lns {

class LonMarkObject : public com::Dispatchable<LonMarkObject> {
public:
  LonMarkObject(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId)
      : db_(std::move(db)), id_(id), deviceId_(deviceId) {}
  // With its row as the collection that makes it has read it.
  LonMarkObject(std::shared_ptr<detail::NetDb> db, std::int64_t id, std::int64_t deviceId,
        std::shared_ptr<const detail::LmRow> row);
  std::string get_Name() const;
  std::string get_Description() const;
  void put_Description(const std::string& text);
  std::int16_t get_Index() const;
  std::int16_t get_Type() const;
  void put_Type(std::int16_t type);
  // The scope of the resource files the object's profile was found in (0 until set).
  std::int16_t get_Scope() const;
  void put_Scope(std::int16_t scope);
  Ptr<NetworkVariable> get_PrimaryNV() const;  // null when it has none
  Ptr<class TestResults> get_TestResults() const;
  Ptr<NetworkVariables> get_NetworkVariables() const;
  Ptr<ConfigProperties> get_ConfigProperties() const;
  Ptr<ComponentApps> get_ComponentApps() const;
  // The LonMark-object collection of its interface (a fresh snapshot), whose "Parent" is the
  // interface, whose "Parent" is the device: the way from a LonMark object up to its device.
  Ptr<LonMarkObjects> get_Parent() const;
  std::int16_t get_ClassId() const { return clsLonMarkObject; }
  static const com::DispatchTable<LonMarkObject>& dispatchTable();

private:
  // The row, read again unless the one at hand is still what the database holds.
  std::shared_ptr<const detail::LmRow> row() const;
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_, deviceId_;
  mutable std::shared_ptr<const detail::LmRow> row_;
  mutable std::uint64_t rowStamp_ = 0;
};

class TestResults : public com::Dispatchable<TestResults> {
public:
  explicit TestResults(std::int32_t value) : value_(value) {}
  std::int32_t get_Value() const { return value_; }  // the default member
  static const com::DispatchTable<TestResults>& dispatchTable();

private:
  std::int32_t value_;
};

}  // namespace lns
