#pragma once
// Value-text lists: coded values and the texts that show them, read from a library's custom
// resources. Two record forms, both little-endian and without a header:
//   VALDESCRLIST     4 bytes: value (int16), text id (uint16)
//   VALDESCRLISTEXT 10 bytes: key (int16), text id (uint16), format word (uint16),
//                             units code (int16, -1 none), SNVT index (int16, 0 none)
// Records keep their stored order; duplicates and negative values are ordinary entries.
#include <cstdint>
#include <string>
#include <vector>

#include "com/com.h"
#include "qx740lib/Resources.h"

namespace qx740lib {

class ValueListItem : public com::Object {
public:
  ValueListItem(std::int16_t value, std::string text) : value_(value), text_(std::move(text)) {}
  ~ValueListItem() override;
  std::int16_t get_Value() const { return value_; }
  std::string get_Text() const { return text_; }

private:
  std::int16_t value_;
  std::string text_;
};

class ValueList : public com::Object {
public:
  struct Entry {
    std::int16_t value = 0;  // the key, for the extended form
    std::uint16_t textId = 0;
    std::string text;
    std::uint16_t flags = 0;  // format word: low byte decimals, high byte flag bits
    std::int16_t units = -1;
    std::int16_t snvt = 0;
  };

  // Without look-ups the list can load nothing (Load answers False).
  explicit ValueList(ResourceLookups lookups = {});
  ~ValueList() override;

  // Reads list id: the VALDESCRLIST resource, else the VALDESCRLISTEXT one. False (and an empty
  // list) when neither exists. A text id without a string gives an empty text.
  bool Load(std::int32_t id);
  bool get_IsExtended() const { return extended_; }

  // The text of the first entry with that value; empty for a value not listed.
  std::string Text(std::int32_t value) const;

  // Enumeration view: items 1 to Count (error 9 outside).
  std::int32_t get_Count() const { return static_cast<std::int32_t>(entries_.size()); }
  com::Ptr<ValueListItem> Item(std::int32_t index) const;
  // Indexed view: entries 1 to ItemCount (error 9 outside).
  std::int32_t get_ItemCount() const { return get_Count(); }
  std::int16_t ItemValue(std::int32_t index) const;
  std::string ItemText(std::int32_t index) const;

  // The extended fields of the first entry with that key; error 5 when no entry has it.
  std::int32_t ItemFlags(std::int32_t key) const;
  std::int16_t ItemUnits(std::int32_t key) const;
  std::int16_t ItemSnvt(std::int32_t key) const;

  const std::vector<Entry>& Entries() const { return entries_; }

private:
  const Entry& at(std::int32_t index) const;
  const Entry& byKey(std::int32_t key) const;

  ResourceLookups lookups_;
  std::vector<Entry> entries_;
  bool extended_ = false;
};

}  // namespace qx740lib
