#pragma once
// Collections of the Object Server: they count and index from 1; a number selects a position, a
// text the item of that name (letter case ignored). Each is a snapshot taken when it is handed out.
#include "lns/common.h"

namespace lns {

class Items : public virtual com::IDispatch {
public:
  explicit Items(std::string what, Ptr<com::Object> parent = {});
  std::int32_t get_Count() const { return static_cast<std::int32_t>(items_.size()); }
  // By position (a number, from 1) or by name (a text, letter case ignored); lnsErrNotFound
  // when there is none.
  Ptr<com::Object> itemObject(const com::Variant& index) const;
  Ptr<com::Object> tryItem(const com::Variant& index) const;  // null when there is none
  Ptr<com::IEnumVARIANT> NewEnum() const;
  // The object the collection belongs to (a configuration property's container answers its
  // owner here).
  Ptr<com::Object> get_Parent() const { return parent_; }

  std::int32_t GetIDOfName(std::string_view name) const override;
  com::Variant Invoke(std::int32_t dispid, com::DispKind kind, com::Args& args) override;

  void append(Ptr<com::Object> item, std::string name);

protected:
  using Table = com::DispatchTable<Items>;
  virtual const Table& table() const;
  static void addBaseMembers(Table& t);
  void removeAt(std::size_t position0);
  std::string what_;
  Ptr<com::Object> parent_;
  std::vector<Ptr<com::Object>> items_;
  std::vector<std::string> names_;
};

template <class T>
class ItemsOf : public Items {
public:
  using Items::Items;
  Ptr<T> Item(const com::Variant& index) const { return std::dynamic_pointer_cast<T>(itemObject(index)); }
  std::vector<Ptr<T>> all() const {
    std::vector<Ptr<T>> r;
    for (auto& o : items_) r.push_back(std::dynamic_pointer_cast<T>(o));
    return r;
  }
};

class AppDevices : public ItemsOf<AppDevice> {
public:
  using ItemsOf::ItemsOf;
};
class NetworkVariables : public ItemsOf<NetworkVariable> {
public:
  using ItemsOf::ItemsOf;
};
class ConfigProperties : public ItemsOf<ConfigProperty> {
public:
  using ItemsOf::ItemsOf;
};
class LonMarkObjects : public ItemsOf<LonMarkObject> {
public:
  using ItemsOf::ItemsOf;
};

}  // namespace lns
