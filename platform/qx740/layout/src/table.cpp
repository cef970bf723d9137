/*
 * Defines the byte layout of the controller's network variables. build assembles one table entry
 * per variable with its size, object number lm and type number, plus the name, offset, type,
 * scale, count and limits of each field, nested structures included. table builds that list once,
 * and find indexes it by lm and lower-case name. layoutFor returns the table entry when the size
 * matches; otherwise it makes a layout from the type number and length, falling back to a plain
 * byte array. secretBytes marks the bytes of secret fields, fromOlderLayout widens an older
 * user-name record, and configurationNames lists the configuration variables in build order.
 */
#include "qx740/layout/table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace qx740::layout {

namespace {

// Lower-cases byte by byte through unsigned char, so negative char values never reach
// std::tolower.
std::string lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Case-insensitive equality, used for the name-specific layouts in layoutFor.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Field makers.
Field num(std::string name, int offset, Type type, double scale = 1, int count = 1) {
  // size comes from typeSize, which gives 0 for types without a fixed width; text, bitfield and
  // structure overwrite it with their own byte counts. count turns the field into an array whose
  // element e starts at offset + e * size, as markSecret computes.
  Field f;
  f.name = std::move(name);
  f.offset = offset;
  f.type = type;
  f.scale = scale;
  f.count = count;
  f.size = typeSize(type);
  return f;
}
Field text(std::string name, int offset, int length) {
  Field f = num(std::move(name), offset, Type::Text);
  f.size = length;
  return f;
}
// container is the byte width holding the bits and bit is the lowest bit index, so
// bitfield("priority", 0, 1, 4, 4) takes the upper four bits of one byte.
Field bitfield(std::string name, int offset, int container, int bit, int bits) {
  Field f = num(std::move(name), offset, Type::Bitfield);
  f.size = container;
  f.bit = bit;
  f.bits = bits;
  return f;
}
Field limited(Field f, double lo, double hi) {
  f.hasLimits = true;
  f.minValue = lo;
  f.maxValue = hi;
  return f;
}
// Limits that hold for raw writes too: the field has no marks outside them.
Field strict(Field f, double lo, double hi) {
  f = limited(std::move(f), lo, hi);
  f.rawLimited = true;
  return f;
}
// stride is the byte size of one element and count the number of elements; member offsets are
// relative to each element.
Field structure(std::string name, int offset, int stride, int count, std::vector<Field> fields) {
  Field f = num(std::move(name), offset, Type::Struct, 1, count);
  f.size = stride;
  f.fields = std::move(fields);
  return f;
}

// input is true for every name not starting with "nvo", so both nvi and nci names count as inputs.
Variable var(std::string name, int lm, int size, std::vector<Field> fields, bool config = false, int snvt = 0) {
  Variable v;
  v.name = std::move(name);
  v.lm = lm;
  v.size = size;
  v.snvt = snvt;
  v.input = v.name.rfind("nvo", 0) != 0;
  v.config = config;
  v.fields = std::move(fields);
  return v;
}

// Same format as block in sim.cpp; for example ("nciUIP", 2, 4, 6) gives "nciUIP04_06". The
// simulation finds these variables only if both spell the names alike.
std::string blockName(const char* stem, int width, int first, int last) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%0*d_%0*d", stem, width, first, width, last);
  return buf;
}

// Event times are seconds after midnight; 86400 is "no event".
constexpr double kNoEvent = 86400;
// Device dates count seconds from 1 January 1980 in an unsigned 32-bit number.
constexpr int kFirstYear = 1980, kLastYear = 2115;

// Three one-bit flags in bits 0, 1 and 2 of the byte at offset.
std::vector<Field> statusFlags(int offset) {
  return {bitfield("fail", offset, 1, 0, 1), bitfield("on", offset, 1, 1, 1), bitfield("cancel", offset, 1, 2, 1)};
}

// Each size must equal the device's byte count for the variable, because Record and secretBytes
// only use a layout whose size matches. The sizes here equal the field extents; for example, 15
// outputs of 10 bytes give 150.
std::vector<Variable> build() {
  std::vector<Variable> t;
  const Type u8 = Type::UInt8, i8 = Type::Int8, u16 = Type::UInt16, i16 = Type::Int16, u32 = Type::UInt32,
             i32 = Type::Int32, fl = Type::Float;
  (void)i8;

  // Node object.
  std::vector<Field> stamp = {strict(num("year", 0, u16), kFirstYear, kLastYear), strict(num("month", 2, u8), 1, 12),
                              strict(num("day", 3, u8), 1, 31),      strict(num("hour", 4, u8), 0, 23),
                              strict(num("minute", 5, u8), 0, 59),   strict(num("second", 6, u8), 0, 59)};
  // Both time variables share the stamp fields, whose strict limits also bind raw writes. 2^32
  // seconds is about 136 years, hence years 1980 to 2115.
  t.push_back(var("nviTimeSet", 0, 7, stamp, false, 84));
  t.push_back(var("nvoTimeSet", 0, 7, stamp, false, 84));
  t.push_back(var("nvoAlarmMessage", 0, 31, {text("text", 0, 31)}, false, 36));
  // Registered under lm -1, so find returns it only for that object number.
  t.push_back(var("nciLocation", -1, 31, {text("text", 0, 31)}, false, 36));

  // Controller status.
  {
    // Bytes 0 to 3 hold four device statuses, 4 and 5 the pressure in hundredths, and byte 6 the
    // flags; byte 7 has no field.
    std::vector<Field> f = {num("ioBusDeviceStatus", 0, u8, 1, 4), num("pressureValue", 4, i16, 0.01)};
    for (auto& b : statusFlags(6)) f.push_back(b);
    t.push_back(var("nvoQXCStatus", 1, 8, f));
  }
  for (int k = 0; k < 3; ++k) {
    std::vector<Field> sub = {num("value", 0, fl), num("raw", 4, fl)};
    for (auto& b : statusFlags(8)) sub.push_back(b);
    // k = 0, 1, 2 gives nvoUIStatus01_12, 13_24 and 25_36, each 12 inputs of 9 bytes = 108.
    t.push_back(var(blockName("nvoUIStatus", 2, k * 12 + 1, k * 12 + 12), 1, 108, {structure("input", 0, 9, 12, sub)}));
  }
  std::vector<Field> binaryStatus = {num("value", 0, u8), num("source", 1, u8), num("priority", 2, u8)};
  // 30 outputs of value, source and priority bytes: 30 * 3 = 90, the variable binaryOutputs edits.
  t.push_back(var("nvoBOStatus", 1, 90, {structure("output", 0, 3, 30, binaryStatus)}));
  for (int k = 0; k < 2; ++k)
    t.push_back(var(blockName("nvoAOStatus", 2, k * 15 + 1, k * 15 + 15), 1, 150,
                    {structure("output", 0, 10, 15,
                               {num("value", 0, fl), num("raw", 4, fl), num("source", 8, u8), num("priority", 9, u8)})}));
  t.push_back(var("nvoBVTStatus", 1, 90, {structure("point", 0, 3, 30, binaryStatus)}));
  t.push_back(var("nvoAVTStatus", 1, 180,
                  {structure("point", 0, 6, 30, {num("value", 0, fl), num("source", 4, u8), num("priority", 5, u8)})}));
  // One byte per point: source in the low four bits, priority in the high four.
  for (const char* n : {"nvoLocalBVStatus", "nvoLocalAVStatus"})
    t.push_back(var(n, 1, 120, {structure("point", 0, 1, 120, {bitfield("source", 0, 1, 0, 4), bitfield("priority", 0, 1, 4, 4)})}));
  // Six entries of 24 bytes each, four floats then four 16-bit counters: the fields
  // clearCalculation zeroes.
  t.push_back(var("nvoCalcStatus", 1, 144,
                  {structure("calc", 0, 24, 6,
                             {num("today", 0, fl), num("period", 4, fl), num("yesterday", 8, fl), num("lastPeriod", 12, fl),
                              num("startsToday", 16, u16), num("startsPeriod", 18, u16), num("startsYesterday", 20, u16),
                              num("startsLastPeriod", 22, u16)})}));
  // These lm 1 status variables are written by occupancy whatever lm the request came on.
  t.push_back(var("nvoOccManCmd", 1, 1, {num("value", 0, u8)}, false, 109));
  t.push_back(var("nvoEffectOccup", 1, 1, {num("value", 0, u8)}, false, 109));
  t.push_back(var("nvoBypassTime", 1, 2, {num("value", 0, u16)}, false, 123));
  t.push_back(var("nvoActiveExceptn", 1, 1, {num("value", 0, u8)}));
  t.push_back(var("nvoOccSchedule", 1, 4,
                  {num("current_state", 0, u8), num("next_state", 1, u8), num("time_to_next_state", 2, u16)}, false, 128));

  // Requests.
  t.push_back(var("nviVarRequest", 1, 7, {num("varType", 0, u8), num("varIndex", 1, u16), num("varValue", 3, fl)}));
  // 1 priority byte plus 30 signed 16-bit entries scaled by 0.01 gives 61 bytes. The limits are
  // set with limited rather than strict.
  t.push_back(var("nviAOPRequest", 1, 61, {num("priority", 0, u8), limited(num("aop", 1, i16, 0.01, 30), -163.84, 163.84)}));
  // 30 two-byte entries after the priority byte, again 61 bytes.
  t.push_back(var("nviBOPRequest", 1, 61,
                  {num("priority", 0, u8), structure("bop", 1, 2, 30, {num("state", 0, u8), num("value", 1, u8)})}));
  t.push_back(var("nviCalcDataClear", 1, 1, {num("value", 0, u8)}));
  // One request per lm 1 to 3; these are the only object numbers on which occupancy finds a
  // request.
  for (int lm = 1; lm <= 3; ++lm) t.push_back(var("nviOccManCmd", lm, 1, {num("value", 0, u8)}, false, 109));

  // Configuration.
  auto cfg = [&](std::string name, int size, std::vector<Field> f) { t.push_back(var(std::move(name), 1, size, std::move(f), true)); };
  // k = 1, 7, ..., 25 gives five blocks, nciAOP01_06 to nciAOP25_30, of 6 * 28 = 168 bytes.
  // configurationNames repeats these loops and must stay in step with them.
  for (int k = 1; k <= 30; k += 6)
    cfg(blockName("nciAOP", 2, k, k + 5), 168,
        {structure("output", 0, 28, 6,
                   {text("name", 0, 16), num("outputType", 16, u8), num("units", 17, i16), num("decimals", 19, u8),
                    num("range", 20, fl), num("offset", 24, fl)})});
  // Twenty blocks of six analog points, 6 * 24 = 144; localVariable writes point[].value here.
  for (int k = 1; k <= 120; k += 6)
    cfg(blockName("nciAV", 3, k, k + 5), 144,
        {structure("point", 0, 24, 6,
                   {text("name", 0, 16), num("units", 16, i16), num("decimals", 18, u8), num("controlSource", 19, u8),
                    num("value", 20, fl)})});
  // Eight blocks cover outputs 1 to 32, 4 * 36 = 144.
  for (int k = 1; k <= 32; k += 4)
    cfg(blockName("nciBOP", 2, k, k + 3), 144,
        {structure("output", 0, 36, 4,
                   {text("name", 0, 16), text("openDescriptor", 16, 8), text("closedDescriptor", 24, 8),
                    num("minOffTime", 32, u16), num("minOnTime", 34, u16)})});
  // Thirty blocks of four binary points, 4 * 34 = 136; value is the byte localVariable sets to 0
  // or 1.
  for (int k = 1; k <= 120; k += 4)
    cfg(blockName("nciBV", 3, k, k + 3), 136,
        {structure("point", 0, 34, 4,
                   {text("name", 0, 16), text("zeroDescriptor", 16, 8), text("oneDescriptor", 24, 8),
                    num("controlSource", 32, u8), num("value", 33, u8)})});
  // Single u16 read by occupancy for the bypass time.
  cfg("nciBypassTime", 2, {num("value", 0, u16)});
  cfg("nciCalcCfg", 174,
      {structure("calc", 0, 29, 6,
                 {text("name", 0, 16), num("units", 16, i16), num("inputType", 18, u8), num("inputNumber", 19, u8),
                  num("calcType", 20, u8), num("conversionFactor", 21, fl), num("resetEnabled", 25, u8),
                  num("resetType", 26, u8), num("resetDay", 27, u8), num("resetInput", 28, u8)})});
  // The fields end at byte 14, so bytes 14 and 15 carry no field. The two times have scale 0.1, so
  // a raw 50 reads as 5.
  cfg("nciQXC_cfg", 16,
      {num("date_format", 0, u8), num("time_format", 1, u8), num("dstEnabled", 2, u8), num("profileType", 3, u8),
       num("occupancySource", 4, u8), num("timedOverrideInput", 5, u8), num("occSensorInput", 6, u8),
       num("inchPound", 7, u8), num("powerUpWait", 8, u16), num("minSendTime", 10, u16, 0.1),
       num("heartbeatTime", 12, u16, 0.1)});
  // Two arrays of six floats, at bytes 4 to 27 and 44 to 67; byte 3 has no field.
  cfg("nciQXC_cfg2", 100,
      {num("dailySecondEvents", 0, u8), num("exceptionSecondEvents", 1, u8), num("sevenDayDisplay", 2, u8),
       num("sccDefaultSetpoint", 4, fl, 1, 6), num("sccCo2Limit", 28, fl), num("sccRhSetpoint", 32, fl),
       num("sccDamperMinPos", 36, fl), num("sccBypassTime", 40, fl), num("dacDefaultSetpoint", 44, fl, 1, 6),
       num("dacDaCoolSetpoint", 68, fl), num("dacDaHeatSetpoint", 72, fl), num("dacDuctStaticSetpoint", 76, fl),
       num("dacDuctStaticLimit", 80, fl), num("dacBldgStaticSetpoint", 84, fl), num("dacMaLowLimitSetpoint", 88, fl),
       num("dacOatSetpoint", 92, fl), num("dacBypassTime", 96, fl)});
  // 28 event times of 4 bytes each = 112; strict keeps even raw values within 0 to kNoEvent.
  cfg("nciTimeSchedule", 112, {strict(num("eventTime", 0, u32, 1, 28), 0, kNoEvent)});
  std::vector<Field> line = {num("kind", 0, u16), num("pointNumber", 2, u16), num("adjustable", 4, u8),
                             num("minValue", 5, fl), num("maxValue", 9, fl)};
  // A 16-byte name, then eight 13-byte lines from offset 16: 16 + 104 = 120.
  cfg("nciHomeDisplay", 120, {text("name", 0, 16), structure("line", 16, 13, 8, line)});
  for (int k = 1; k <= 6; ++k) cfg("nciDisplay" + std::to_string(k), 120, {text("name", 0, 16), structure("line", 16, 13, 8, line)});
  // Five blocks of four exceptions; each 36-byte entry ends with four event times at bytes 20 to
  // 35.
  for (int k = 1; k <= 20; k += 4)
    cfg(blockName("nciExSched", 2, k, k + 3), 144,
        {structure("exception", 0, 36, 4,
                   {num("active", 0, u8), text("name", 1, 11), num("startDate", 12, u32), num("stopDate", 16, u32),
                    strict(num("eventTime", 20, u32, 1, 4), 0, kNoEvent)})});
  for (int k = 1; k <= 30; k += 6)
    cfg(blockName("nciSentorAv", 2, k, k + 5), 138,
        {structure("point", 0, 23, 6,
                   {text("name", 0, 16), num("units", 16, i16), num("decimals", 18, u8), num("commLossValue", 19, fl)})});
  for (int k = 1; k <= 32; k += 4)
    cfg(blockName("nciSentorBv", 2, k, k + 3), 132,
        {structure("point", 0, 33, 4,
                   {text("name", 0, 16), text("zeroDescriptor", 16, 8), text("oneDescriptor", 24, 8),
                    num("commLossValue", 32, u8)})});
  // Twelve blocks of three inputs, k = 1, 4, ..., 34, each 3 * 45 = 135 bytes.
  for (int k = 1; k <= 36; k += 3)
    cfg(blockName("nciUIP", 2, k, k + 2), 135,
        {structure("input", 0, 45, 3,
                   {text("name", 0, 16), num("inputType", 16, u8), num("units", 17, i16), num("decimals", 19, u8),
                    text("openDescriptor", 20, 8), text("closedDescriptor", 28, 8), num("range", 36, fl),
                    num("offset", 40, fl), num("failAtEnd", 44, u8)})});
  // Nine entries of five scaled 32-bit values, 9 * 20 = 180.
  for (int k = 1; k <= 4; ++k)
    cfg("nciUserCfgIn" + std::to_string(k), 180,
        {structure("cal", 0, 20, 9,
                   {num("outputLow", 0, i32, 0.01), num("outputHigh", 4, i32, 0.01), num("valueLow", 8, i32, 0.01),
                    num("valueHigh", 12, i32, 0.01), num("factor", 16, i32, 0.01)})});
  // Six entries of nine scaled 32-bit values, 6 * 36 = 216.
  for (int k = 1; k <= 5; ++k)
    cfg("nciUserCfgOut" + std::to_string(k), 216,
        {structure("cal", 0, 36, 6,
                   {num("outputLow", 0, i32, 0.01), num("outputHigh", 4, i32, 0.01), num("valueLow", 8, i32, 0.01),
                    num("valueHigh", 12, i32, 0.01), num("factor", 16, i32, 0.01), num("limitClose", 20, i32, 0.01),
                    num("limitOpen", 24, i32, 0.01), num("outputClose", 28, i32, 0.01),
                    num("outputOpen", 32, i32, 0.01)})});
  {
    // The password follows the name and is the only field in the table marked secret, which is
    // what secretBytes masks.
    Field password = text("password", kUserNameLength, 8);
    password.secret = true;
    // After the name and password come one flag byte and a two-byte container holding 14 access
    // bits, 0 to 13. The fields therefore reach kUserNameLength + 11 bytes into each entry.
    const int flags = kUserNameLength + 8;
    std::vector<Field> user = {text("name", 0, kUserNameLength), password, bitfield("enabled", flags, 1, 0, 1),
                               bitfield("supervisor", flags, 1, 1, 1)};
    const char* access[] = {"display1", "display2", "display3", "display4", "display5", "display6", "dateTime",
                            "standardOverride", "schedule", "downloadConfig", "downloadSgp", "resetMemory",
                            "downloadFlash", "shortLogout"};
    for (int b = 0; b < 14; ++b) user.push_back(bitfield(access[b], flags + 1, 2, b, 1));
    // Eight users of kUserStride bytes each.
    cfg("nciUserNames", kUserStride * 8, {structure("user", 0, kUserStride, 8, user)});
  }
  // The fields cover bytes 0 to 3 of 8.
  cfg("nciCodeInfo", 8, {num("appMajorRev", 0, u8), num("appMinorRev", 1, u8), num("appBuildNum", 2, u16)});
  // Four module type bytes; bytes 4 to 7 have no field.
  cfg("nciRemoteIOCnfg", 8, {num("moduleType", 0, u8, 1, 4)});
  return t;
}

}  // namespace

// Types without a fixed width fall through to 0.
int typeSize(Type type) {
  switch (type) {
    case Type::Int8:
    case Type::UInt8: return 1;
    case Type::Int16:
    case Type::UInt16: return 2;
    case Type::Int32:
    case Type::UInt32:
    case Type::Float: return 4;
    default: return 0;
  }
}

// Byte size of one element; for arrays and structures this is the step between elements.
int elementSize(const Field& field) { return field.size; }

// True for a single plain field covering the whole variable, such as nvoBypassTime (one u16, size
// 2); nvoOccSchedule, with three fields, is not scalar.
bool Variable::isScalar() const {
  return fields.size() == 1 && fields[0].offset == 0 && fields[0].count == 1 && fields[0].type != Type::Struct &&
         fields[0].type != Type::Bitfield && fields[0].size == size;
}

// Built on the first call and never changed afterwards, so the pointers into it kept by find stay
// valid.
const std::vector<Variable>& table() {
  static const std::vector<Variable> t = build();
  return t;
}

const Variable* find(std::string_view name, int lm) {
  // Looked up on every read of a variable: an index by object and lower-case name, the first
  // variable of a name kept.
  static const auto index = [] {
    std::map<std::pair<int, std::string>, const Variable*, std::less<>> m;
    for (const auto& v : table()) m.emplace(std::pair(v.lm, lower(v.name)), &v);
    return m;
  }();
  // The query is lowered too, so "NVOBOSTATUS" on lm 1 finds nvoBOStatus. nullptr is returned when
  // the name exists only on another lm.
  auto it = index.find(std::pair(lm, lower(name)));
  return it == index.end() ? nullptr : it->second;
}

// A table entry is used only when its size equals length; otherwise the layout is built from snvt
// and length. For example, snvt 105 with length 2 gives one i16 value where raw 2150 reads 21.5,
// while the same snvt with length 3 falls through to a byte array.
Variable layoutFor(std::string_view name, int lm, int length, int snvt, bool input) {
  if (const Variable* v = find(name, lm); v && v->size == length) return *v;
  Variable v;
  v.name = std::string(name);
  v.lm = lm;
  v.size = length;
  v.snvt = snvt;
  v.input = input;
  // Replaces fields with a single value field at offset 0.
  auto one = [&](Type type, double scale = 1) { v.fields = {num("value", 0, type, scale)}; };
  const Type u8 = Type::UInt8, u16 = Type::UInt16, i16 = Type::Int16;
  // Most type numbers map to fields only at their expected length; any other length leaves fields
  // empty for the checks below.
  switch (snvt) {
    case 105: if (length == 2) one(i16, 0.01); break;   // temperature, 0.01 degC
    case 81: if (length == 2) one(i16, 0.005); break;   // percent, 0.005 %
    case 29: case 15: case 8: case 123: case 107: if (length == 2) one(u16); break;
    case 113: case 44: case 2: if (length == 2) one(i16); break;
    case 108: case 109: case 103: if (length == 1) one(u8); break;
    // Text takes any length, so this case always produces a field.
    case 36: v.fields = {text("text", 0, length)}; break;
    case 95:  // switch: level 0.5 %, state -1 not used, 0 off, 1 on
      if (length == 2) v.fields = {num("value", 0, u8, 0.5), num("state", 1, Type::Int8)};
      break;
    case 128:
      // Lengths above 4 are accepted, with the extra bytes left without a field.
      if (length >= 4) v.fields = {num("current_state", 0, u8), num("next_state", 1, u8), num("time_to_next_state", 2, u16)};
      break;
    case 84:
      if (length == 7)
        v.fields = {num("year", 0, u16), num("month", 2, u8), num("day", 3, u8), num("hour", 4, u8), num("minute", 5, u8),
                    num("second", 6, u8)};
      break;
    case 112:  // HVAC status: mode, outputs in 0.005 %, alarm
      if (length >= 12)
        v.fields = {num("mode", 0, u8),           num("heat_output_primary", 1, i16, 0.005),
                    num("heat_output_secondary", 3, i16, 0.005), num("cool_output", 5, i16, 0.005),
                    num("econ_output", 7, i16, 0.005), num("fan_output", 9, i16, 0.005), num("in_alarm", 11, u8)};
      break;
    default: break;
  }
  // The name-based layouts apply only when the type number produced no fields.
  if (v.fields.empty() && sameName(name, "nviValveOverride") && length == 3)
    v.fields = {num("state", 0, u8), num("percent", 1, i16, 0.005)};
  if (v.fields.empty() && sameName(name, "nviFlowOverride") && length == 5)
    v.fields = {num("state", 0, u8), num("flow", 1, u16), num("percent", 3, i16, 0.005)};
  // Fallback: one u8 array covering every byte; for example, length 5 gives value with count 5.
  if (v.fields.empty()) {
    Field raw = num("value", 0, Type::UInt8, 1, length);
    if (length == 1) raw.count = 1;
    v.fields = {raw};
  }
  return v;
}

namespace {
// Walks every element of every field. Structures recurse with base set to the start of the
// element, so user u's password starts at u * kUserStride + kUserNameLength. Bytes beyond the mask
// are skipped.
void markSecret(const std::vector<Field>& fields, int base, std::vector<bool>& mask) {
  for (const auto& f : fields)
    for (int e = 0; e < f.count; ++e) {
      const int at = base + f.offset + e * f.size;
      if (f.type == Type::Struct) markSecret(f.fields, at, mask);
      if (!f.secret) continue;
      for (int k = 0; k < f.size; ++k)
        if (at + k < static_cast<int>(mask.size())) mask[static_cast<std::size_t>(at + k)] = true;
    }
}
}  // namespace

// Accepts only lm 1 nciUserNames of exactly 8 * 27 = 216 bytes, the older record with a 16-byte
// name; any other input returns nullopt.
std::optional<std::vector<std::uint8_t>> fromOlderLayout(std::string_view name, int lm,
                                                         const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t oldName = 16, oldStride = 27, users = 8;
  if (lm != 1 || !sameName(name, "nciUserNames") || bytes.size() != oldStride * users) return std::nullopt;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kUserStride) * users, 0);
  for (std::size_t u = 0; u < users; ++u) {
    auto from = bytes.begin() + static_cast<std::ptrdiff_t>(u * oldStride);
    auto to = out.begin() + static_cast<std::ptrdiff_t>(u * static_cast<std::size_t>(kUserStride));
    // The 16 name bytes go to the start of the wider name field, whose remaining bytes stay 0.
    std::copy(from, from + oldName, to);
    // The 11 bytes after the name (8 password, 1 flag and 2 access bytes) move to kUserNameLength,
    // matching the current field offsets.
    std::copy(from + oldName, from + oldStride, to + kUserNameLength);
  }
  return out;
}

// Bytes are marked only when the table layout's size equals length. Unknown variables and size
// mismatches give an all-false mask, and a negative length gives an empty one.
std::vector<bool> secretBytes(std::string_view name, int lm, int length) {
  std::vector<bool> mask(static_cast<std::size_t>(length > 0 ? length : 0), false);
  if (const Variable* v = find(name, lm); v && v->size == length) markSecret(v->fields, 0, mask);
  return mask;
}

// Holds the same names as the cfg calls in build, in the same order; a configuration variable
// added there must be added here as well.
const std::vector<std::string>& configurationNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int k = 1; k <= 30; k += 6) n.push_back(blockName("nciAOP", 2, k, k + 5));
    for (int k = 1; k <= 120; k += 6) n.push_back(blockName("nciAV", 3, k, k + 5));
    for (int k = 1; k <= 32; k += 4) n.push_back(blockName("nciBOP", 2, k, k + 3));
    for (int k = 1; k <= 120; k += 4) n.push_back(blockName("nciBV", 3, k, k + 3));
    for (const char* s : {"nciBypassTime", "nciCalcCfg", "nciQXC_cfg", "nciQXC_cfg2", "nciTimeSchedule", "nciHomeDisplay"})
      n.push_back(s);
    for (int k = 1; k <= 6; ++k) n.push_back("nciDisplay" + std::to_string(k));
    for (int k = 1; k <= 20; k += 4) n.push_back(blockName("nciExSched", 2, k, k + 3));
    for (int k = 1; k <= 30; k += 6) n.push_back(blockName("nciSentorAv", 2, k, k + 5));
    for (int k = 1; k <= 32; k += 4) n.push_back(blockName("nciSentorBv", 2, k, k + 3));
    for (int k = 1; k <= 36; k += 3) n.push_back(blockName("nciUIP", 2, k, k + 2));
    for (int k = 1; k <= 4; ++k) n.push_back("nciUserCfgIn" + std::to_string(k));
    for (int k = 1; k <= 5; ++k) n.push_back("nciUserCfgOut" + std::to_string(k));
    for (const char* s : {"nciUserNames", "nciCodeInfo", "nciRemoteIOCnfg"}) n.push_back(s);
    return n;
  }();
  return names;
}

}  // namespace qx740::layout
