/*
 * Encodes and decodes typed fields inside a variable's raw byte image. A text path is resolved
 * against a Variable's field tree into a Slot: the field, its absolute byte offset, and whether it
 * still stands for a whole array. subField and element step such slots one level further. readRaw
 * and writeRaw check the type, the bounds and the raw range, and readValue and writeValue add the
 * field's scale and limits on top. Integers are big-endian, text fields are fixed-width and padded
 * with NULs, and outsideLimits walks every element to report the first raw-limited value out of
 * range.
 */
#include "qx740/layout/codec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace qx740::layout {

namespace {

// Compares names without regard to case, one byte at a time. The cast to unsigned char keeps
// negative char values valid arguments for std::tolower.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Linear search in which the first match wins, so two names differing only in case always resolve
// to the earlier field.
const Field* fieldIn(const std::vector<Field>& fields, std::string_view name) {
  for (const auto& f : fields)
    if (sameName(f.name, name)) return &f;
  return nullptr;
}

// A slot with no field never fits. Otherwise the whole span must lie inside the buffer: offset 6
// with size 2 fits 8 bytes, but size 4 does not.
bool fits(const Bytes& bytes, const Slot& slot, int size) {
  return slot.field && slot.offset >= 0 && slot.offset + size <= static_cast<int>(bytes.size());
}

// Big-endian: the first byte is the most significant, so the bytes {0x12, 0x34} read with size 2
// give 0x1234.
std::uint64_t readUnsigned(const Bytes& b, int offset, int size) {
  std::uint64_t v = 0;
  for (int k = 0; k < size; ++k) v = (v << 8) | b[static_cast<std::size_t>(offset + k)];
  return v;
}

// Stores the least significant byte at the last position, mirroring readUnsigned. Bits above
// size*8 are dropped.
void writeUnsigned(Bytes& b, int offset, int size, std::uint64_t v) {
  for (int k = size - 1; k >= 0; --k) {
    b[static_cast<std::size_t>(offset + k)] = static_cast<std::uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

}  // namespace

// Walks the path one segment at a time, for example "input[2].name": it finds input, applies
// element 2, then looks for name among that struct's fields. On any failure it returns an empty
// Slot and, if why is given, a reason.
Slot resolve(const Variable& variable, std::string_view path, std::string* why) {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return Slot{};
  };
  const std::vector<Field>* fields = &variable.fields;
  Slot slot;
  std::size_t pos = 0;
  if (path.empty()) return fail("no field named");
  while (pos < path.size()) {
    std::size_t end = path.find_first_of(".[", pos);
    std::string_view name = path.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    const Field* f = fieldIn(*fields, name);
    if (!f) return fail("no field " + std::string(name));
    // The first segment's offset is the field's own. A nested one adds to its parent slot's
    // offset, which already includes any element step. Arrays start out whole, so they need an
    // index before they can be descended into.
    Slot next{f, slot.field ? slot.offset + f->offset : f->offset, f->isArray()};
    pos = end == std::string_view::npos ? path.size() : end;
    if (pos < path.size() && path[pos] == '[') {
      std::size_t close = path.find(']', pos);
      if (close == std::string_view::npos) return fail("no closing bracket");
      std::string_view digits = path.substr(pos + 1, close - pos - 1);
      // Allowing at most five digits keeps std::stoi well inside int range. An index that is too
      // large is then rejected by element, not by overflow.
      if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return fail("bad element index " + std::string(digits));
      next = element(next, std::stoi(std::string(digits)));
      if (!next.field) return fail("element " + std::string(digits) + " of " + std::string(name) + " does not exist");
      pos = close + 1;
    }
    slot = next;
    if (pos < path.size()) {
      if (path[pos] != '.') return fail("unexpected " + std::string(path.substr(pos)));
      // A struct array still marked whole has no single element to descend into, so "a.b" on an
      // array of structs needs "a[0].b".
      if (slot.field->type != Type::Struct || slot.whole) return fail(std::string(name) + " has no sub-fields");
      fields = &slot.field->fields;
      ++pos;
      // A trailing dot, as in "input[0].", is rejected rather than returning the struct itself.
      if (pos == path.size()) return fail("no sub-field named");
    }
  }
  return slot;
}

Slot subField(const Slot& slot, std::string_view name) {
  // Steps into one named member of a struct slot. It refuses a whole array, which must first be
  // narrowed by element.
  if (!slot.field || slot.whole || slot.field->type != Type::Struct) return {};
  const Field* f = fieldIn(slot.field->fields, name);
  if (!f) return {};
  return Slot{f, slot.offset + f->offset, f->isArray()};
}

Slot element(const Slot& slot, int index) {
  // Only a whole array can be indexed, and the index must be in [0, count). The element offset is
  // the base plus index*size, so size 4 with index 3 adds 12.
  if (!slot.field || !slot.whole || index < 0 || index >= slot.field->count) return {};
  return Slot{slot.field, slot.offset + index * slot.field->size, false};
}

// Every type other than Text and Struct counts as numeric, Bitfield included.
bool isNumber(const Field& f) { return f.type != Type::Text && f.type != Type::Struct; }

// Unsigned types and bitfields fall to the default case and have 0 as their lowest raw value.
double rawMin(const Field& f) {
  switch (f.type) {
    case Type::Int8: return -128;
    case Type::Int16: return -32768;
    case Type::Int32: return -2147483648.0;
    case Type::Float: return -std::numeric_limits<float>::max();
    default: return 0;
  }
}

double rawMax(const Field& f) {
  switch (f.type) {
    case Type::Int8: return 127;
    case Type::UInt8: return 255;
    case Type::Int16: return 32767;
    case Type::UInt16: return 65535;
    case Type::Int32: return 2147483647.0;
    case Type::UInt32: return 4294967295.0;
    case Type::Float: return std::numeric_limits<float>::max();
    // A bitfield of n bits holds 0 to 2^n−1; for example, 3 bits allow up to 7.
    case Type::Bitfield: return std::ldexp(1.0, f.bits) - 1;
    default: return 0;
  }
}

// Returns 0 whenever a check fails, so a 0 result alone does not show success. Signed types
// reinterpret the low bytes through a cast, so the byte 0xFF read as Int8 gives −1.
double readRaw(const Bytes& b, const Slot& s) {
  if (!s.field || s.whole || !isNumber(*s.field) || !fits(b, s, s.field->size)) return 0;
  const Field& f = *s.field;
  std::uint64_t u = readUnsigned(b, s.offset, f.size);
  switch (f.type) {
    case Type::Int8: return static_cast<std::int8_t>(u);
    case Type::Int16: return static_cast<std::int16_t>(u);
    case Type::Int32: return static_cast<std::int32_t>(u);
    // The four bytes are copied bit for bit into a float, the reverse of the copy in writeRaw.
    case Type::Float: {
      std::uint32_t bits = static_cast<std::uint32_t>(u);
      float v;
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    // For bit 2 and bits 3, the byte 0b00011100 gives (0x1C >> 2) & 7 = 7.
    case Type::Bitfield: return static_cast<double>((u >> f.bit) & ((1ull << f.bits) - 1));
    default: return static_cast<double>(u);
  }
}

// The checks run in this order: numeric type, buffer length, the type's raw range, optional scaled
// limits, then whole numbers for integer types. Each failure returns before any byte changes.
Status writeRaw(Bytes& b, const Slot& s, double raw) {
  if (!s.field || s.whole || !isNumber(*s.field)) return Status::NotANumber;
  const Field& f = *s.field;
  if (!fits(b, s, f.size)) return Status::TooShort;
  if (!std::isfinite(raw) || raw < rawMin(f) || raw > rawMax(f)) return Status::OutOfRange;
  // For rawLimited fields, the raw value times scale must lie within minValue and maxValue.
  if (f.rawLimited && (raw * f.scale < f.minValue || raw * f.scale > f.maxValue)) return Status::OutOfRange;
  if (f.type == Type::Float) {
    float v = static_cast<float>(raw);
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeUnsigned(b, s.offset, 4, bits);
    return Status::Ok;
  }
  // Integer types reject fractions instead of truncating them. writeValue rounds first, so this
  // case is only reached through a direct raw write.
  if (raw != std::floor(raw)) return Status::OutOfRange;
  auto n = static_cast<std::int64_t>(raw);
  if (f.type == Type::Bitfield) {
    std::uint64_t u = readUnsigned(b, s.offset, f.size);
    // Read-modify-write keeps the other bits sharing these bytes. For bit 2 and bits 3, the mask
    // is 0x1C.
    std::uint64_t mask = ((1ull << f.bits) - 1) << f.bit;
    u = (u & ~mask) | ((static_cast<std::uint64_t>(n) << f.bit) & mask);
    writeUnsigned(b, s.offset, f.size, u);
    return Status::Ok;
  }
  writeUnsigned(b, s.offset, f.size, static_cast<std::uint64_t>(n));
  return Status::Ok;
}

// Float fields are not scaled. An integer field with raw 2150 and scale 0.01 reads as 21.5.
double readValue(const Bytes& b, const Slot& s) {
  double raw = readRaw(b, s);
  if (!s.field || s.field->type == Type::Float || s.field->scale == 1) return raw;
  return raw * s.field->scale;
}

Status writeValue(Bytes& b, const Slot& s, double value) {
  if (!s.field || s.whole || !isNumber(*s.field)) return Status::NotANumber;
  const Field& f = *s.field;
  if (!std::isfinite(value)) return Status::OutOfRange;
  // Limits are compared in single precision: a limit given as a Single is accepted.
  if (f.hasLimits && (static_cast<float>(value) < static_cast<float>(f.minValue) ||
                      static_cast<float>(value) > static_cast<float>(f.maxValue)))
    return Status::OutOfRange;
  // Floats skip scaling here, matching readValue, so a value written and read back stays
  // consistent.
  if (f.type == Type::Float) return writeRaw(b, s, value);
  // With scale 0.01, a value of 21.504 becomes 2150.4, which nearbyint turns into 2150.
  double raw = f.scale == 1 ? value : value / f.scale;
  // To the nearest step, halves to even, as the automation conversions round.
  return writeRaw(b, s, std::nearbyint(raw));
}

namespace {
// Recursively checks each element of each field, building paths like "cal[3].factor". Struct
// elements recurse at the element's own offset. The result is the first offending path, or empty
// if none.
std::string outside(const std::vector<Field>& fields, const Bytes& b, int base, const std::string& prefix) {
  for (const auto& f : fields)
    for (int e = 0; e < f.count; ++e) {
      const std::string path = prefix + f.name + (f.isArray() ? "[" + std::to_string(e) + "]" : "");
      const Slot s{&f, base + f.offset + e * f.size, false};
      if (f.type == Type::Struct) {
        std::string inner = outside(f.fields, b, s.offset, path + ".");
        if (!inner.empty()) return inner;
        continue;
      }
      // Only rawLimited fields are checked, and a field that runs past the end of the buffer is
      // skipped instead of reported.
      if (!f.rawLimited || !fits(b, s, f.size)) continue;
      const double v = readRaw(b, s) * f.scale;
      if (v < f.minValue || v > f.maxValue) return path;
    }
  return {};
}
}  // namespace

std::string outsideLimits(const Variable& variable, const Bytes& bytes) { return outside(variable.fields, bytes, 0, ""); }

// Stops at the first NUL. A field filled to its full width needs no terminator and returns all
// size bytes.
std::string readText(const Bytes& b, const Slot& s) {
  if (!s.field || s.whole || s.field->type != Type::Text || !fits(b, s, s.field->size)) return {};
  std::string t;
  for (int k = 0; k < s.field->size; ++k) {
    char c = static_cast<char>(b[static_cast<std::size_t>(s.offset + k)]);
    if (c == '\0') break;
    t += c;
  }
  return t;
}

// Text exactly as long as the field is stored with no NUL. Shorter text is padded with zeros.
Status writeText(Bytes& b, const Slot& s, std::string_view text) {
  if (!s.field || s.whole || s.field->type != Type::Text) return Status::NotAText;
  if (!fits(b, s, s.field->size)) return Status::TooShort;
  if (static_cast<int>(text.size()) > s.field->size) return Status::OutOfRange;
  // The whole width is rewritten, so the tail of a longer previous text cannot survive behind a
  // shorter one.
  for (int k = 0; k < s.field->size; ++k)
    b[static_cast<std::size_t>(s.offset + k)] =
        k < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(k)]) : 0;
  return Status::Ok;
}

}  // namespace qx740::layout
