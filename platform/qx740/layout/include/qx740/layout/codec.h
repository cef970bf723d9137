#pragma once
// Reading and writing the fields of a network variable's bytes. A write checks its value first
// and changes nothing when the value does not fit the field: numbers are never wrapped, texts
// never cut.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qx740/layout/table.h"

namespace qx740::layout {

using Bytes = std::vector<std::uint8_t>;

// One field (or one element of an array field, or a whole structure element) of a variable,
// resolved to its place in the record.
struct Slot {
  const Field* field = nullptr;
  int offset = 0;     // absolute offset of the element
  bool whole = false; // an array field without an element index
};

// A path is a field name with optional element indexes and sub-fields: "aop[3]", "bop[29].state",
// "ioBusDeviceStatus". Letter case is ignored. An empty result means no such field; `why` then
// says what did not match.
Slot resolve(const Variable& variable, std::string_view path, std::string* why = nullptr);
// The sub-field `name` of a structure element.
Slot subField(const Slot& slot, std::string_view name);
// Element `index` (from 0) of an array field.
Slot element(const Slot& slot, int index);

enum class Status { Ok, OutOfRange, NotANumber, NotAText, TooShort };

bool isNumber(const Field& field);  // integers, bitfields and floats

// Raw values: the stored integer (for a float field, the stored value).
double readRaw(const Bytes& bytes, const Slot& slot);
Status writeRaw(Bytes& bytes, const Slot& slot, double raw);
// Engineering values: raw x scale. A write is rounded to the nearest raw step and checked
// against the field's type and limits.
double readValue(const Bytes& bytes, const Slot& slot);
Status writeValue(Bytes& bytes, const Slot& slot, double value);
// Texts: bytes up to the first zero; a write pads with zeros and refuses a text that is longer
// than the field.
std::string readText(const Bytes& bytes, const Slot& slot);
Status writeText(Bytes& bytes, const Slot& slot, std::string_view text);

// The path of the first field of a whole record whose value lies outside limits that hold for
// raw writes too (a month of 13, an event time past the day); empty when every field is inside.
std::string outsideLimits(const Variable& variable, const Bytes& bytes);

// The smallest and largest raw value a numeric field holds.
double rawMin(const Field& field);
double rawMax(const Field& field);

}  // namespace qx740::layout
