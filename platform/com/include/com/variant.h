#pragma once
// Variant with VB's kinds and conversion rules.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "com/error.h"
#include "com/object.h"

namespace com {

enum VarType : std::int32_t {
  vbEmpty = 0,
  vbNull = 1,
  vbInteger = 2,
  vbLong = 3,
  vbSingle = 4,
  vbDouble = 5,
  vbCurrency = 6,
  vbDate = 7,
  vbString = 8,
  vbObject = 9,
  vbError = 10,
  vbBoolean = 11,
  vbVariant = 12,
  vbDecimal = 14,
  vbByte = 17,
  vbArray = 8192,
};

// DISP_E_PARAMNOTFOUND: the error value that stands for a missing optional argument.
constexpr std::int32_t kMissingScode = static_cast<std::int32_t>(0x80020004u);

class Variant;

// One-dimensional array with bounds. Byte arrays keep their bytes packed; other arrays keep
// Variants whose values are converted to the element type on every store.
class Array {
public:
  Array() = default;
  Array(VarType elementType, std::int32_t lbound, std::int32_t ubound);
  static Array bytes(std::vector<std::uint8_t> data, std::int32_t lbound = 0);
  static Array variants(std::vector<Variant> items, std::int32_t lbound = 0);

  VarType elementType() const { return elem_; }
  std::int32_t lbound() const { return lbound_; }
  std::int32_t ubound() const { return lbound_ + static_cast<std::int32_t>(size()) - 1; }
  std::size_t size() const;
  bool isBytes() const { return elem_ == vbByte; }

  Variant get(std::int32_t index) const;        // error 9 outside the bounds
  void set(std::int32_t index, const Variant& value);
  void redim(std::int32_t lbound, std::int32_t ubound, bool preserve);

  const std::vector<std::uint8_t>& byteData() const { return bytes_; }  // byte arrays only
  std::vector<std::uint8_t> toBytes() const;  // every element as CByte
  std::vector<Variant> toVariants() const;

  bool operator==(const Array& other) const;

private:
  std::size_t offset(std::int32_t index) const;
  VarType elem_ = vbVariant;
  std::int32_t lbound_ = 0;
  std::vector<std::uint8_t> bytes_;
  std::vector<Variant> items_;
};

struct EmptyValue {
  bool operator==(const EmptyValue&) const = default;
};
struct NullValue {
  bool operator==(const NullValue&) const = default;
};
struct ErrorValue {
  std::int32_t scode = kMissingScode;
  bool operator==(const ErrorValue&) const = default;
};
struct DateValue {
  double serial = 0;  // days since 30 December 1899, time as the fraction
  bool operator==(const DateValue&) const = default;
};

class Variant {
public:
  Variant() = default;
  Variant(bool v) : v_(v) {}
  Variant(std::uint8_t v) : v_(v) {}
  Variant(std::int16_t v) : v_(v) {}
  Variant(std::int32_t v) : v_(v) {}
  Variant(float v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(const char* v) : v_(std::string(v)) {}
  Variant(std::string v) : v_(std::move(v)) {}
  Variant(std::string_view v) : v_(std::string(v)) {}
  Variant(Array v) : v_(std::move(v)) {}
  Variant(DateValue v);  // error 6 outside the dates a Date holds
  Variant(ErrorValue v) : v_(v) {}
  Variant(NullValue v) : v_(v) {}
  Variant(std::nullptr_t) : v_(Ptr<Object>()) {}  // Nothing
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Variant(const Ptr<T>& o) : v_(Ptr<Object>(o)) {}

  static Variant null() { return Variant(NullValue{}); }
  static Variant missing() { return Variant(ErrorValue{}); }
  static Variant nothing() { return Variant(Ptr<Object>()); }
  static Variant date(double serial) { return Variant(DateValue{serial}); }

  // VarType: an array is vbArray plus its element type.
  VarType vt() const;
  bool isEmpty() const { return std::holds_alternative<EmptyValue>(v_); }
  bool isNull() const { return std::holds_alternative<NullValue>(v_); }
  bool isObject() const { return std::holds_alternative<Ptr<Object>>(v_); }  // Nothing included
  bool isNothing() const { return isObject() && !std::get<Ptr<Object>>(v_); }
  bool isArray() const { return std::holds_alternative<Array>(v_); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isMissing() const;
  bool isNumeric() const;  // VB IsNumeric

  // VB conversions; they raise 13 (type mismatch), 6 (overflow) or 94 (invalid use of Null).
  std::string toString() const;  // CStr
  std::int16_t toInteger() const;  // CInt
  std::int32_t toLong() const;     // CLng
  float toSingle() const;          // CSng
  double toDouble() const;         // CDbl
  bool toBool() const;             // CBool
  std::uint8_t toByte() const;     // CByte
  DateValue toDate() const;        // CDate
  Ptr<Object> toObject() const;    // Set: an object or Nothing, anything else is 13
  const Array& toArray() const;    // 13 when not an array
  Array& toArray();
  std::vector<std::uint8_t> toBytes() const;  // a byte or number array as bytes

  // The object as interface I: null for Nothing, for a non-object, or without I.
  template <class I>
  Ptr<I> as() const {
    if (!isObject()) return nullptr;
    return query<I>(std::get<Ptr<Object>>(v_));
  }

  // Strict equality: the same kind and the same value (objects by identity).
  bool operator==(const Variant& other) const { return v_ == other.v_; }

  using Value = std::variant<EmptyValue, NullValue, bool, std::int16_t, std::int32_t, float, double, DateValue,
                             std::string, Ptr<Object>, ErrorValue, std::uint8_t, Array>;
  const Value& value() const { return v_; }

private:
  double numeric() const;  // the value as a number for the numeric conversions
  Value v_;
};

// VB's conversion functions and tests.
inline std::string CStr(const Variant& v) { return v.toString(); }
inline std::int16_t CInt(const Variant& v) { return v.toInteger(); }
inline std::int32_t CLng(const Variant& v) { return v.toLong(); }
inline float CSng(const Variant& v) { return v.toSingle(); }
inline double CDbl(const Variant& v) { return v.toDouble(); }
inline bool CBool(const Variant& v) { return v.toBool(); }
inline std::uint8_t CByte(const Variant& v) { return v.toByte(); }
inline bool IsObject(const Variant& v) { return v.isObject(); }
inline bool IsEmpty(const Variant& v) { return v.isEmpty(); }
inline bool IsNull(const Variant& v) { return v.isNull(); }
inline bool IsNumeric(const Variant& v) { return v.isNumeric(); }
inline bool IsMissing(const Variant& v) { return v.isMissing(); }
inline VarType VarTypeOf(const Variant& v) { return v.vt(); }

// VB's text form of numbers: Single with 7 significant digits, Double with 15, an exact tie
// rounded away from zero. Plain decimals unless the number reaches 1E+07 (Single) or 1E+15
// (Double), or its shown digits reach beyond 7 (Single) or 15 (Double) places after the point;
// then the E form ("1.5E-16", "1E+15").
std::string formatSingle(float f);
std::string formatDouble(double d);
// The dates a Date holds: 1 January 100 to 31 December 9999, the whole of both days; serials
// outside raise 6 (overflow).
constexpr double kFirstDateSerial = -657434;  // 1 January 100
constexpr double kLastDateSerial = 2958465;   // 31 December 9999
DateValue checkedDate(double serial);
// VB's default text form of a date ("12/14/2026 5:48:00 PM"; the date alone at midnight, the
// time alone on day 0, so 0 is "12:00:00 AM"); error 6 outside the dates a Date holds.
std::string formatDate(double serial);
// Days since 30 December 1899 of a calendar date, and back (the way back raises 6 outside
// the dates above).
double dateSerial(int year, int month, int day);
void civilFromSerial(double serial, int& year, int& month, int& day, int& hour, int& minute, int& second);

}  // namespace com
