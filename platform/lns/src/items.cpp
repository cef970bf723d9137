// Collections and value conversions.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "com/text.h"
#include "files/files.h"
#include "lns/lns.h"

namespace lns {

using com::Args;
using com::DispKind;
using com::Variant;

// what_ is the noun placed in every error message, such as "There is no <what_> at position 5";
// parent_ is what the Parent member returns.
Items::Items(std::string what, Ptr<com::Object> parent) : what_(std::move(what)), parent_(std::move(parent)) {}

// items_ and names_ are parallel vectors: the name at each position belongs to the item at the
// same position. Duplicate names are accepted, and lookup by name then finds only the first.
void Items::append(Ptr<com::Object> item, std::string name) {
  items_.push_back(std::move(item));
  names_.push_back(std::move(name));
}

// position0 is zero-based, unlike the one-based positions of Item. It has no bounds check, so the
// caller must pass a value below the count.
void Items::removeAt(std::size_t position0) {
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position0));
  names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(position0));
}

namespace {
// Only numeric variant types count as positions. A string, even one of digits such as "2", is
// looked up as a name.
bool isPositionIndex(const Variant& v) {
  switch (v.vt()) {
    case com::vbInteger:
    case com::vbLong:
    case com::vbSingle:
    case com::vbDouble:
    case com::vbByte:
      return true;
    default:
      return false;
  }
}
}  // namespace

// Returns null instead of raising, so that itemObject can pick the error that fits and other
// callers can test for presence.
Ptr<com::Object> Items::tryItem(const Variant& index) const {
  if (isPositionIndex(index)) {
    double p = index.toDouble();
    // The range test is done on the double before any conversion to an integer. With 3 items,
    // positions 0 and 4 both give null.
    if (!(p >= 1 && p <= static_cast<double>(items_.size()))) return nullptr;  // NaN too
    // Position 1 maps to items_[0].
    return items_[static_cast<std::size_t>(index.toLong()) - 1];
  }
  if (index.isString()) {
    const std::string key = index.toString();
    for (std::size_t k = 0; k < names_.size(); ++k)
      if (com::iequals(names_[k], key)) return items_[k];
    return nullptr;
  }
  return nullptr;
}

// Raises one of three errors. A position out of range names the count, for example "There is no
// <what_> at position 5 (the collection has 3)". An unknown name is echoed back. Any other variant
// type gets lnsErrInvalidArg.
Ptr<com::Object> Items::itemObject(const Variant& index) const {
  if (auto p = tryItem(index)) return p;
  if (isPositionIndex(index))
    raise(lnsErrNotFound, "There is no " + what_ + " at position " + index.toString() + " (the collection has " +
                              std::to_string(items_.size()) + ")");
  if (index.isString()) raise(lnsErrNotFound, "There is no " + what_ + " named " + files::Echo(index.toString()));
  raise(lnsErrInvalidArg, "A " + what_ + " is selected by a position or a name");
}

// The enumerator holds its own vector built at call time, so a later append or removeAt does not
// change what it yields.
Ptr<com::IEnumVARIANT> Items::NewEnum() const {
  std::vector<Variant> v;
  v.reserve(items_.size());
  for (auto& o : items_) v.emplace_back(o);
  return com::make<com::VectorEnum>(std::move(v));
}

// Kept apart from table() so that any table can register these four members. Item is registered as
// the value member and _NewEnum under the enumeration id.
void Items::addBaseMembers(Table& t) {
  t.get("Count", &Items::get_Count);
  t.get("Item", &Items::itemObject, com::DISPID_VALUE);
  t.get("_NewEnum", &Items::NewEnum, com::DISPID_NEWENUM);
  t.get("Parent", &Items::get_Parent);
}

const Items::Table& Items::table() const {
  return Table::once([](Table& t) {
    addBaseMembers(t);
  });
}

std::int32_t Items::GetIDOfName(std::string_view name) const { return table().idOf(name); }

Variant Items::Invoke(std::int32_t dispid, DispKind kind, Args& args) {
  return table().invoke(*this, dispid, kind, args);
}

// Accepts three forms: a byte array taken as is, an array of whole numbers from 0 to 255, or a
// string of decimal fields split by spaces, tabs or commas. Anything else raises lnsErrBadValue.
Bytes bytesFromVariant(const Variant& v) {
  auto bad = [] { raise(lnsErrBadValue, "A value is given as bytes: numbers from 0 to 255"); };
  Bytes r;
  if (v.isArray()) {
    const com::Array& a = v.toArray();
    if (a.isBytes()) return a.byteData();
    for (auto& e : a.toVariants()) {
      if (!e.isNumeric()) bad();
      double d = e.toDouble();
      // Written so that a NaN fails too: it compares false with everything.
      if (!(d >= 0 && d <= 255) || d != std::floor(d)) bad();
      r.push_back(static_cast<std::uint8_t>(d));
    }
    return r;
  }
  if (v.isString()) {
    std::string s = v.toString();
    std::string field;
    // An empty field is skipped, so "1,,2" gives {1, 2}. A field of more than three characters or
    // with a non-digit raises. "300" passes the digit test but fails the n > 255 test.
    auto flush = [&] {
      if (field.empty()) return;
      if (field.size() > 3 || !std::all_of(field.begin(), field.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        bad();
      // std::stoi cannot overflow here because the field has at most three digits.
      int n = std::stoi(field);
      if (n > 255) bad();
      r.push_back(static_cast<std::uint8_t>(n));
      field.clear();
    };
    for (char c : s) {
      if (c == ' ' || c == '\t' || c == ',')
        flush();
      else
        field += c;
    }
    // Takes the field after the last separator. Without this call, "10 20" would give only {10}.
    flush();
    return r;
  }
  bad();
  return r;
}

// Wraps the bytes as a byte array, which bytesFromVariant's isBytes path takes back unchanged.
Variant variantFromBytes(const Bytes& b) { return Variant(com::Array::bytes(b)); }

}  // namespace lns
