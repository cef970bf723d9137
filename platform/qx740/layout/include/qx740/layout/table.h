#pragma once
// The programmable controller's network variables as bytes: one layout per variable (LonMark
// object, size, fields with offset, type, scaling and element count). Multi-byte numbers are
// big-endian; "float" is IEEE single precision, big-endian; texts are ANSI, padded with zeros.
// Engineering value = raw value x scale.
//
// Standard C++ only: the Object Server stand-in links this library for its simulated
// controller.
//
// Object 0 (node object)
//   nviTimeSet, nvoTimeSet (7)      year u16 (1980-2115), month (1-12), day (1-31), hour (0-23),
//                                   minute, second (0-59) u8 each; limits hold for raw writes too
//   nvoAlarmMessage (31)            text: "P..." none since power-up, "0..." none, else 2 code
//                                   characters and the message
// Device level (-1)
//   nciLocation (31)                text
// Object 1 (controller): status, written by the controller
//   nvoQXCStatus (8)                ioBusDeviceStatus[4] u8 (0 comm down, 1 up, 2 not used),
//                                   pressureValue int16 x0.01 (in wg), pressureFlags u8
//                                   (bit 0 fail, bit 1 on, bit 2 cancel), reserved u8
//   nvoUIStatus01_12, 13_24, 25_36  input[12] of {value float, raw float, flags u8 as above}
//   (108)
//   nvoBOStatus (90)                output[30] of {value u8, source u8, priority u8}
//   nvoAOStatus01_15, 16_30 (150)   output[15] of {value float, raw float, source u8, priority u8}
//   nvoBVTStatus (90)               point[30] of {value u8, source u8, priority u8}
//   nvoAVTStatus (180)              point[30] of {value float, source u8, priority u8}
//   nvoLocalBVStatus,               point[120] of {source bits 0-3, priority bits 4-7}; the
//   nvoLocalAVStatus (120)          values of local variables live in nciBV/nciAV "value"
//   nvoCalcStatus (144)             calc[6] of {today, period, yesterday, lastPeriod float;
//                                   startsToday, startsPeriod, startsYesterday, startsLastPeriod u16}
//   nvoOccManCmd (1), nvoEffectOccup (1)   occupancy u8 (0 occ, 1 unocc, 2 bypass, 3 standby, 255 null)
//   nvoBypassTime (2)               minutes u16
//   nvoActiveExceptn (1)            u8, not 0 while an exception schedule is active
//   nvoOccSchedule (4)              current_state u8, next_state u8, time_to_next_state u16
// Object 1: requests, written by tools
//   nviVarRequest (7)               varType u8 (1 local analog, 3 local binary), varIndex u16,
//                                   varValue float
//   nviAOPRequest (61)              priority u8, aop[30] int16 x0.01 % (limits +-163.84; raw
//                                   -32768 release, 32767 no request)
//   nviBOPRequest (61)              priority u8, bop[30] of {state u8 (0/1 override, 128 release,
//                                   255 no request), value u8}
//   nviCalcDataClear (1)            number of the calculation to clear (1-6)
//   nviOccManCmd (1, also on objects 2 and 3)   occupancy u8
// Object 1: configuration (the 117 variables the controller's revision saves)
//   nciQXC_cfg (16)                 date_format u8 (0 mmm-dd-yyyy), time_format u8 (0 12-hour),
//                                   dstEnabled u8, profileType u8 (0 QXC, 1 SCC, 2 DAC),
//                                   occupancySource u8 (0 QXC, 1 SCC, 2 DAC), timedOverrideInput u8,
//                                   occSensorInput u8 (input numbers, 0 none), inchPound u8,
//                                   powerUpWait u16 s, minSendTime u16 x0.1 s,
//                                   heartbeatTime u16 x0.1 s, reserved u16
//   nciQXC_cfg2 (100)               dailySecondEvents, exceptionSecondEvents, sevenDayDisplay u8,
//                                   reserved u8; sccDefaultSetpoint[6], sccCo2Limit,
//                                   sccRhSetpoint, sccDamperMinPos, sccBypassTime float;
//                                   dacDefaultSetpoint[6], dacDaCoolSetpoint, dacDaHeatSetpoint,
//                                   dacDuctStaticSetpoint, dacDuctStaticLimit, dacBldgStaticSetpoint,
//                                   dacMaLowLimitSetpoint, dacOatSetpoint, dacBypassTime float
//   nciBypassTime (2)               occupied bypass time, minutes u16
//   nciRemoteIOCnfg (8)             moduleType[4] u8 (0 none, 1 2-UI/4-BO, 2 6-UI/4-BO/4-AO,
//                                   3 12-UI), reserved[4]
//   nciCodeInfo (8)                 appMajorRev u8, appMinorRev u8, appBuildNum u16, reserved[4]
//   nciUIP01_03 ... nciUIP34_36     input[3] of {name text 16, inputType u8, units int16,
//   (135)                           decimals u8, openDescriptor text 8, closedDescriptor text 8,
//                                   range float, offset float, failAtEnd u8}
//   nciAOP01_06 ... 25_30 (168)     output[6] of {name text 16, outputType u8, units int16,
//                                   decimals u8, range float, offset float}
//   nciBOP01_04 ... 29_32 (144)     output[4] of {name text 16, openDescriptor text 8,
//                                   closedDescriptor text 8, minOffTime u16 min, minOnTime u16 min}
//   nciSentorAv01_06 ... (138)      point[6] of {name text 16, units int16, decimals u8,
//                                   commLossValue float}
//   nciSentorBv01_04 ... (132)      point[4] of {name text 16, zeroDescriptor text 8,
//                                   oneDescriptor text 8, commLossValue u8}
//   nciAV001_006 ... (144)          point[6] of {name text 16, units int16, decimals u8,
//                                   controlSource u8 (0 none, 1 program, 2 display/tool, 3 both),
//                                   value float}
//   nciBV001_004 ... (136)          point[4] of {name text 16, zeroDescriptor text 8,
//                                   oneDescriptor text 8, controlSource u8, value u8}
//   nciCalcCfg (174)                calc[6] of {name text 16, units int16, inputType u8,
//                                   inputNumber u8, calcType u8, conversionFactor float,
//                                   resetEnabled u8, resetType u8, resetDay u8, resetInput u8}
//   nciTimeSchedule (112)           eventTime[28] u32 (seconds after midnight 0-86399, 86400 no
//                                   event; element = day x 4 + event - 1, day 0 Sunday)
//   nciExSched01_04 ... 17_20 (144) exception[4] of {active u8, name text 11, startDate u32,
//                                   stopDate u32 (device dates: seconds from 1 January 1980),
//                                   eventTime[4] u32 as above}
//   nciHomeDisplay, nciDisplay1-6   name text 16, line[8] of {kind u16 (0-14, 256),
//   (120)                           pointNumber u16, adjustable u8, minValue float, maxValue float}
//   nciUserCfgIn1-4 (180)           input calibration, inputs 9(k-1)+1 to 9k: cal[9] of
//                                   {outputLow, outputHigh, valueLow, valueHigh, factor int32 x0.01}
//   nciUserCfgOut1-5 (216)          analog output calibration, outputs 6(k-1)+1 to 6k: cal[6] of
//                                   {outputLow, outputHigh, valueLow, valueHigh, factor,
//                                   limitClose, limitOpen, outputClose, outputOpen int32 x0.01}
//   nciUserNames (280)              user[8] of {name text 24, password text 8 (secret: never
//                                   shown in a log), enabled bit 0 and
//                                   supervisor bit 1 of a byte, access u16 bits: 0-5 custom
//                                   displays 1-6, 6 date/time, 7 standard override, 8 schedule,
//                                   9 download configuration, 10 download SGP, 11 reset memory,
//                                   12 download flash, 13 short logout}
// Objects 2 (SCC) and 3 (DAC) and the controller's other input and output variables take the
// layout of their standard type (see layoutFor).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx740::layout {

enum class Type { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float, Text, Bitfield, Struct };

struct Field {
  std::string name;
  int offset = 0;     // from the start of the record (or of the element, for a sub-field)
  Type type = Type::UInt8;
  double scale = 1;   // engineering value = raw x scale
  int count = 1;      // elements of an array; 1 for a single value
  int size = 0;       // bytes of one element (text length, structure stride, bitfield container)
  int bit = 0;        // bitfield: first bit, 0 the least significant of its container
  int bits = 0;       // bitfield: width
  bool secret = false;  // never shown in a log or a message
  bool hasLimits = false;
  bool rawLimited = false;            // the limits hold for raw writes too
  double minValue = 0, maxValue = 0;  // engineering limits of a value write (hasLimits)
  std::vector<Field> fields;          // sub-fields of a structure element
  bool isArray() const { return count > 1; }
};

struct Variable {
  std::string name;
  int lm = 1;         // LonMark object: -1 the device level, 0 node object, 1 controller, 2 SCC, 3 DAC
  int size = 0;
  int snvt = 0;       // standard type index, 0 for the maker's own structures
  bool input = true;  // nvi and nci: written by tools
  bool config = false;
  std::vector<Field> fields;
  // One field that covers the whole record: the variable's value is that field's value.
  bool isScalar() const;
};

// Bytes of one element of a field type (0 for Text, Struct and Bitfield: their size says it).
int typeSize(Type type);
int elementSize(const Field& field);

// The controller's own variables (the table above).
const std::vector<Variable>& table();
// A variable of the table on one object (lm), by name (letter case ignored); null when absent.
const Variable* find(std::string_view name, int lm);
// The layout a network variable of the controller has: its table entry, else the layout of its
// standard type with that length, else one "value" field of raw bytes.
Variable layoutFor(std::string_view name, int lm, int length, int snvt, bool input);

// Which bytes of a variable's record hold secret fields (passwords), for logs that show records.
std::vector<bool> secretBytes(std::string_view name, int lm, int length);

// nciUserNames: the user record's name length and stride.
inline constexpr int kUserNameLength = 24;
inline constexpr int kUserStride = kUserNameLength + 8 + 1 + 2;

// A record stored in an older layout of the variable, laid out as today (nciUserNames once held
// 16-character names, 27 bytes a user, 216 in all: the names are widened with zeros); nullopt
// when the bytes are no such record.
std::optional<std::vector<std::uint8_t>> fromOlderLayout(std::string_view name, int lm,
                                                         const std::vector<std::uint8_t>& bytes);

// The 117 configuration variables, in save order.
const std::vector<std::string>& configurationNames();

// The program ID of the controller.
inline constexpr const char* kProgramId = "80009C5200030403";

}  // namespace qx740::layout
