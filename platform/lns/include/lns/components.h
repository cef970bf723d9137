/*
 * Declares the component applications registered with one owner and the view of a single
 * application. The collection is tied to its owner by a kind text and a row id, and it adds and
 * removes entries for that owner. Each ComponentApp keeps only a shared database handle and its
 * row id. Private text and number helpers, each keyed by a column name, read or write that row.
 */
#pragma once
// Component applications registered with the server, a system, a template or a LonMark object.
#include "lns/collections.h"

namespace lns {

class ComponentApps : public ItemsOf<ComponentApp> {
public:
  // ownerKind and ownerId together pick the owner whose applications this collection holds.
  ComponentApps(std::shared_ptr<detail::Db> db, std::string ownerKind, std::int64_t ownerId);
  Ptr<ComponentApp> Add(const std::string& name, const std::string& progId, std::int16_t objectClassId);
  void Remove(const com::Variant& index);

protected:
  const Table& table() const override;

private:
  std::shared_ptr<detail::Db> db_;
  std::string ownerKind_;
  std::int64_t ownerId_;
};

class ComponentApp : public com::Dispatchable<ComponentApp> {
public:
  // A cheap view: copying it shares the database and names the same row.
  ComponentApp(std::shared_ptr<detail::Db> db, std::int64_t id) : db_(std::move(db)), id_(id) {}
  std::string get_Name() const;
  std::string get_ProgId() const;
  std::int16_t get_ObjectClassId() const;
  std::int32_t get_CommandId() const;
  void put_CommandId(std::int32_t v);
  std::string get_Description() const;
  void put_Description(const std::string& v);
  std::string get_Version() const;
  void put_Version(const std::string& v);
  // A further text the registering program sets ("0").
  std::string get_Option() const;
  void put_Option(const std::string& v);
  bool get_DefaultAction() const;
  void put_DefaultAction(bool v);
  // The row id this view reads, for code that needs to reach the row directly.
  std::int64_t rowId() const { return id_; }
  static const com::DispatchTable<ComponentApp>& dispatchTable();

private:
  std::string text(const char* column) const;
  void setText(const char* column, const std::string& v);
  std::int64_t number(const char* column) const;
  void setNumber(const char* column, std::int64_t v);
  std::shared_ptr<detail::Db> db_;
  std::int64_t id_;
};

}  // namespace lns
