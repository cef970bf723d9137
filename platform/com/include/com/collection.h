#pragma once
// VB's Collection: items by position (from 1) or by text key (compared without regard to
// letter case). Errors: 5 for a missing key, 9 for a position out of range, 457 for a key
// already in use.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "com/dispatch.h"
#include "com/enum.h"
#include "com/variant.h"

namespace com {

class Collection : public Dispatchable<Collection> {
public:
  // Adds item, under key when key holds a text. before / after name a position or key.
  void Add(const Variant& item, const Variant& key = Variant::missing(), const Variant& before = Variant::missing(),
           const Variant& after = Variant::missing());
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  // A number selects a position, a text a key.
  Variant Item(const Variant& index) const;
  void Remove(const Variant& index);
  Ptr<IEnumVARIANT> NewEnum() const;

  // The item, or nothing when the position or key is not there (no error).
  std::optional<Variant> TryItem(const Variant& index) const;
  bool Contains(const Variant& index) const { return find(index).has_value(); }
  // Removes every item, from the last to the first.
  void Clear();
  // The key of the item at a position (empty when it has none).
  std::string KeyAt(std::int32_t position) const;

  static const DispatchTable<Collection>& dispatchTable();

private:
  struct Entry {
    Variant item;
    std::string key;
    bool hasKey = false;
  };
  // Position index (0-based) of an index Variant, or nothing; raises 5/9/13 when asked to.
  std::optional<std::size_t> find(const Variant& index, bool raiseErrors = false) const;
  void reindex();
  std::vector<Entry> items_;
  std::unordered_map<std::string, std::size_t> keys_;  // folded key -> position
};

}  // namespace com
