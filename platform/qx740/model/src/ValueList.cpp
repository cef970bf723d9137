/*
 * Loads a list of value descriptions from resources and answers look-ups by value, by 1-based
 * position or by key. Load tries the plain list first and then the extended one. It decodes
 * fixed-size little-endian records and fetches each text. Entries keep the stored order,
 * duplicates included.
 */
#include "qx740lib/ValueList.h"

namespace qx740lib {

namespace {
// Little-endian 16-bit word: bytes 0xFE 0xFF give 0xFFFE, which callers cast to int16 as -2.
std::uint16_t word(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
}  // namespace

ValueListItem::~ValueListItem() = default;

ValueList::ValueList(ResourceLookups lookups) : lookups_(std::move(lookups)) {}
ValueList::~ValueList() = default;

bool ValueList::Load(std::int32_t id) {
  // Cleared before anything else, so a failed load leaves an empty list.
  entries_.clear();
  extended_ = false;
  if (!lookups_.data) return false;
  auto bytes = lookups_.data(id, "VALDESCRLIST");
  // Plain records are 4 bytes (value, text id). Extended records are 10 bytes, adding flags, units
  // and snvt.
  std::size_t size = 4;
  if (!bytes) {
    bytes = lookups_.data(id, "VALDESCRLISTEXT");
    if (!bytes) return false;
    extended_ = true;
    size = 10;
  }
  const auto& b = *bytes;
  // A trailing partial record is ignored: 41 bytes of 10-byte records give 4 entries.
  for (std::size_t at = 0; at + size <= b.size(); at += size) {
    Entry e;
    e.value = static_cast<std::int16_t>(word(b, at));
    e.textId = word(b, at + 2);
    if (extended_) {
      e.flags = word(b, at + 4);
      e.units = static_cast<std::int16_t>(word(b, at + 6));
      e.snvt = static_cast<std::int16_t>(word(b, at + 8));
    }
    // A text id with no string, or a missing text look-up, gives an empty text.
    if (lookups_.text) e.text = lookups_.text(e.textId).value_or(std::string());
    entries_.push_back(std::move(e));
  }
  return true;
}

std::string ValueList::Text(std::int32_t value) const {
  for (const auto& e : entries_) {
    if (e.value == value) return e.text;
  }
  return {};
}

// Positions run from 1 to get_Count(); any other index raises the subscript error.
const ValueList::Entry& ValueList::at(std::int32_t index) const {
  if (index < 1 || index > get_Count()) com::Raise(com::vbErrSubscript);
  return entries_[static_cast<std::size_t>(index - 1)];
}

// With duplicate keys the first entry wins; a missing key raises an invalid-call error that names
// it.
const ValueList::Entry& ValueList::byKey(std::int32_t key) const {
  for (const auto& e : entries_) {
    if (e.value == key) return e;
  }
  com::Raise(com::vbErrInvalidCall, "No list entry has the key " + std::to_string(key));
}

com::Ptr<ValueListItem> ValueList::Item(std::int32_t index) const {
  const auto& e = at(index);
  return com::make<ValueListItem>(e.value, e.text);
}
std::int16_t ValueList::ItemValue(std::int32_t index) const { return at(index).value; }
std::string ValueList::ItemText(std::int32_t index) const { return at(index).text; }
std::int32_t ValueList::ItemFlags(std::int32_t key) const { return byKey(key).flags; }
std::int16_t ValueList::ItemUnits(std::int32_t key) const { return byKey(key).units; }
std::int16_t ValueList::ItemSnvt(std::int32_t key) const { return byKey(key).snvt; }

}  // namespace qx740lib
