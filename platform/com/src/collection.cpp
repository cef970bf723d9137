/*
 * Keeps items in insertion order in a vector, with a side map from case-folded keys to zero-based
 * positions. find resolves a string key through that map or a 1-based number through the vector,
 * and either raises a VB error or returns nothing, depending on the caller. Add and Remove keep
 * the map in step: an append adds one entry, while a middle insertion or any removal rebuilds the
 * map with reindex because later positions shift. The dispatch table exposes Add, Count, Item (the
 * default member), Remove and _NewEnum to late-bound callers.
 */
#include "com/collection.h"

#include "com/text.h"

namespace com {

namespace {
// Keys match case-insensitively, so "Key" and "KEY" share one map entry and the second Add of them
// is a duplicate.
std::string foldKey(const std::string& key) { return LCase(key); }

// Boolean and Date count as numbers here, so True or a date value selects an item by position once
// converted with toLong.
bool isNumberKind(const Variant& v) {
  switch (v.vt()) {
    case vbInteger: case vbLong: case vbSingle: case vbDouble: case vbByte: case vbBoolean: case vbDate: return true;
    default: return false;
  }
}
}  // namespace

// With raiseErrors false every failure, including overflow, becomes nullopt; with it true the same
// cases raise.
std::optional<std::size_t> Collection::find(const Variant& index, bool raiseErrors) const {
  if (index.isString()) {
    auto it = keys_.find(foldKey(index.toString()));
    if (it != keys_.end()) return it->second;
    if (raiseErrors) Raise(vbErrInvalidCall);
    return std::nullopt;
  }
  if (isNumberKind(index)) {
    // A number beyond a Long is VB's overflow for Item, and merely a miss for the look-up.
    std::int32_t pos = 0;
    if (raiseErrors) {
      pos = index.toLong();
    } else if (guard([&] { pos = index.toLong(); })) {
      return std::nullopt;
    }
    // Positions are 1-based: with three items, index 3 gives slot 2, while 0 or 4 raises a
    // subscript error or misses.
    if (pos >= 1 && pos <= Count()) return static_cast<std::size_t>(pos - 1);
    if (raiseErrors) Raise(vbErrSubscript);
    return std::nullopt;
  }
  // Objects and arrays are a type mismatch; other kinds, such as Empty or Null, are an invalid
  // call.
  if (raiseErrors) Raise(index.isObject() || index.isArray() ? vbErrTypeMismatch : vbErrInvalidCall);
  return std::nullopt;
}

void Collection::Add(const Variant& item, const Variant& key, const Variant& before, const Variant& after) {
  Entry e{item, {}, false};
  // A Missing or Empty key leaves the item unkeyed.
  if (!key.isMissing() && !key.isEmpty()) {
    if (!key.isString()) Raise(vbErrTypeMismatch);
    e.key = key.toString();
    e.hasKey = true;
    // Every check runs before the insert, so a failed Add leaves the collection unchanged.
    if (keys_.count(foldKey(e.key))) Raise(vbErrDuplicateKey);
  }
  std::size_t at = items_.size();
  if (!before.isMissing() && !after.isMissing()) Raise(vbErrInvalidCall);
  if (!before.isMissing()) at = *find(before, true);
  else if (!after.isMissing()) at = *find(after, true) + 1;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
  // An append moves no earlier item, so only the new key needs a map entry; any other insertion
  // shifts positions and rebuilds the map.
  if (at + 1 == items_.size()) {
    if (items_.back().hasKey) keys_.emplace(foldKey(items_.back().key), at);
  } else {
    reindex();
  }
}

Variant Collection::Item(const Variant& index) const { return items_[*find(index, true)].item; }

std::optional<Variant> Collection::TryItem(const Variant& index) const {
  auto pos = find(index);
  if (!pos) return std::nullopt;
  return items_[*pos].item;
}

void Collection::Remove(const Variant& index) {
  std::size_t pos = *find(index, true);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
  reindex();
}

void Collection::Clear() {
  // From the last to the first, as the holders' own clean-up does.
  while (!items_.empty()) items_.pop_back();
  keys_.clear();
}

// Returns an empty string for an item added without a key.
std::string Collection::KeyAt(std::int32_t position) const {
  if (position < 1 || position > Count()) Raise(vbErrSubscript);
  return items_[static_cast<std::size_t>(position - 1)].key;
}

Ptr<IEnumVARIANT> Collection::NewEnum() const {
  std::vector<Variant> snapshot;
  snapshot.reserve(items_.size());
  for (const auto& e : items_) snapshot.push_back(e.item);
  // Enumeration walks this list as it was when NewEnum was called, so later Add or Remove calls do
  // not change a loop already running.
  return make<VectorEnum>(std::move(snapshot));
}

// The map must always point to current positions; this is called after any change that shifts
// items.
void Collection::reindex() {
  keys_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].hasKey) keys_.emplace(foldKey(items_[i].key), i);
}

const DispatchTable<Collection>& Collection::dispatchTable() {
  // Built once, on first use, and shared by every Collection.
  static const DispatchTable<Collection> table = [] {
    DispatchTable<Collection> t;
    t.method("Add", [](Collection& c, Args& a) {
      // Arguments the caller left out are passed as Missing; only the item is required, through
      // argAt.
      c.Add(argAt(a, 0), a.size() > 1 ? a[1] : Variant::missing(), a.size() > 2 ? a[2] : Variant::missing(),
            a.size() > 3 ? a[3] : Variant::missing());
      return Variant();
    });
    t.get("Count", [](Collection& c, Args&) { return Variant(c.Count()); });
    t.get("Item", [](Collection& c, Args& a) { return c.Item(argAt(a, 0)); }, DISPID_VALUE);
    t.method("Remove", [](Collection& c, Args& a) {
      c.Remove(argAt(a, 0));
      return Variant();
    });
    t.get("_NewEnum", [](Collection& c, Args&) { return Variant(c.NewEnum()); }, DISPID_NEWENUM);
    return t;
  }();
  return table;
}

}  // namespace com
