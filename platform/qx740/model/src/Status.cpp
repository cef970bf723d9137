/*
 * Holds live per-point status read from the device and turns it into display text. A StatusObject
 * keeps a fixed number of Point slots. Refresh finds a connection, either the fixed one or one
 * supplied by a GetConnection handler, and then calls the subclass's read. Each read decodes one
 * or more network-variable records into points_ by field name. ValueText and RawText format the
 * stored numbers from the point's description and a units list. Value, Source, Priority and the
 * flags index slots from 1. The subclasses differ in record names, block sizes and the units they
 * pick.
 */
#include "qx740lib/Status.h"

#include <charconv>
#include <cmath>

#include "Record.h"
#include "qx740lib/CallLog.h"
#include "qx740lib/DeviceConnection.h"
#include "qx740lib/Points.h"
#include "qx740lib/ValueList.h"

namespace qx740lib {

// Decimals are clamped to 0..6. For example, 1.25 with 1 decimal gives scale 10, round(12.5) = 13,
// and so "1.3".
std::string FormatNumber(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  // Halves round away from zero, as the display's number formats do.
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  char buf[64];
  // to_chars, not printf: the display's numbers keep '.' in any process locale.
  std::string s(buf, std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals).ptr);
  // A result made only of '-', '0' and '.' is a negative zero, e.g. -0.004 at 2 decimals prints
  // "-0.00" and becomes "0.00".
  if (s.rfind("-", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.00"
  return s;
}

namespace {

std::string withUnits(std::string text, std::int16_t code, const com::Ptr<ValueList>& units) {
  // No list, code 119 or a negative code leaves the text without units.
  if (!units || code == 119 || code < 0) return text;
  auto u = units->Text(code);
  // An empty unit text, or one made of a single space, adds nothing.
  if (u.empty() || u == " ") return text;
  return text + " " + u;
}

// Shown text of a point's value by its description: state words or a number with units.
std::string describe(const com::Ptr<PointItem>& point, double value, bool analog, const com::Ptr<ValueList>& units) {
  if (!point) com::Raise(com::vbErrObjectNotSet, "No point");
  auto d = point->get_PointDescription();
  // A binary value shows the active text when nonzero and the inactive text when zero.
  if (!analog) return value != 0 ? d->get_ActiveText() : d->get_InactiveText();
  return withUnits(FormatNumber(value, d->get_Precision()), d->get_Units(), units);
}

bool isBinaryInput(const com::Ptr<PointItem>& point) {
  auto in = com::query<InputPoint>(point);
  // A point that is not an InputPoint gives a null query, and so false.
  return in && in->get_InputType() == 7;
}

}  // namespace

StatusObject::StatusObject(int size, bool analog) : points_(static_cast<std::size_t>(size)), analog_(analog) {}
StatusObject::~StatusObject() = default;

com::Ptr<DeviceConnection> StatusObject::connection() {
  // The fixed connection is used while it lives; otherwise GetConnection handlers may fill c,
  // which stays null when none does.
  if (auto c = fixed_.lock()) return c;
  com::Ptr<DeviceConnection> c;
  GetConnection.raise(c);
  return c;
}

void StatusObject::Refresh() {
  auto conn = connection();
  if (!conn || !conn->get_DaxNode() || conn->IsZcf()) return;  // saved configuration has no live status
  // The scope object lives until Refresh returns, so it spans the whole read; read_ is set only if
  // read returns without raising.
  auto scope = conn->get_DaxNode()->ReadScope();
  read(*conn);
  read_ = true;
}

void StatusObject::Terminate() {
  // Drops the handlers and the fixed connection and resets every slot, so later values read as
  // defaults until the next Refresh.
  GetConnection.disconnectAll();
  fixed_.reset();
  for (auto& p : points_) p = Point{};
  read_ = false;
}

StatusObject::Point& StatusObject::at(std::int16_t n) {
  // Slot n is points_[n - 1]; numbers outside 1..size raise a subscript error.
  if (n < 1 || n > static_cast<int>(points_.size())) com::Raise(com::vbErrSubscript);
  return points_[static_cast<std::size_t>(n - 1)];
}

std::string StatusObject::ValueText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units) {
  if (!point) com::Raise(com::vbErrObjectNotSet, "No point");
  return describe(point, at(point->get_Number()).value, analog_, units);
}

std::string StatusObject::RawText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>&,
                                  const std::array<std::string, 2>& states) {
  if (!point) com::Raise(com::vbErrObjectNotSet, "No point");
  const auto& p = at(point->get_Number());
  // Binary raw text picks states[1] for nonzero raw and states[0] for zero.
  if (!analog_) return states[p.raw != 0 ? 1 : 0];
  return FormatNumber(p.raw, 2);
}

com::Variant StatusObject::Value(std::int16_t n) {
  const auto& p = at(n);
  // Analog values go out as float and binary ones as an 8-bit integer.
  if (analog_) return com::Variant(static_cast<float>(p.value));
  return com::Variant(static_cast<std::uint8_t>(p.value));
}
std::int16_t StatusObject::Source(std::int16_t n) { return at(n).source; }
std::int16_t StatusObject::Priority(std::int16_t n) { return at(n).priority; }
bool StatusObject::FailFlag(std::int16_t n) { return at(n).fail; }
bool StatusObject::OnFlag(std::int16_t n) { return at(n).on; }
bool StatusObject::CancelFlag(std::int16_t n) { return at(n).cancel; }

// ---- inputs ----------------------------------------------------------------------------------

InputStatus::InputStatus() : StatusObject(36, true) {}

void InputStatus::read(DeviceConnection& conn) {
  logCall("InputStatus.Refresh");
  // Three blocks of 12 inputs each: for k = 1 the name is "nvoUIStatus13_24" and it fills slots 12
  // to 23.
  for (int k = 0; k < 3; ++k) {
    auto r = Record::Read(conn, BlockName("nvoUIStatus", 2, k * 12 + 1, k * 12 + 12), 1);
    // A block the device lacks leaves its 12 slots with their earlier values.
    if (!r) continue;
    for (int i = 0; i < 12; ++i) {
      auto& p = points_[static_cast<std::size_t>(k * 12 + i)];
      p.value = r.Num(At{"input", i, "value"});
      p.raw = r.Num(At{"input", i, "raw"});
      p.fail = r.Num(At{"input", i, "fail"}) != 0;
      p.on = r.Num(At{"input", i, "on"}) != 0;
      p.cancel = r.Num(At{"input", i, "cancel"}) != 0;
    }
  }
}

std::string InputStatus::ValueText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units) {
  if (!point) com::Raise(com::vbErrObjectNotSet, "No point");
  // Only input type 7 is shown as state words; every other type shows as a number.
  return describe(point, at(point->get_Number()).value, !isBinaryInput(point), units);
}

std::string InputStatus::RawText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units,
                                 const std::array<std::string, 2>& states) {
  if (!point) com::Raise(com::vbErrObjectNotSet, "No point");
  const auto& p = at(point->get_Number());
  auto in = com::query<InputPoint>(point);
  // A point that is not an InputPoint counts as type 0 and so gets no units.
  const int type = in ? in->get_InputType() : 0;
  if (type == 7) return states[p.raw != 0 ? 1 : 0];
  if (type == 8) return FormatNumber(p.raw, 0);
  // The sensor's own units: resistance for the temperature sensors, volts, milliamps.
  std::int16_t sensor = type >= 1 && type <= 4 ? 4 : type == 5 ? 5 : type == 6 ? 2 : 119;
  return withUnits(FormatNumber(p.raw, 2), sensor, units);
}

PressureInputStatus::PressureInputStatus() : StatusObject(1, true) {}

void PressureInputStatus::read(DeviceConnection& conn) {
  auto r = Record::Read(conn, "nvoQXCStatus", 1);
  if (!r) return;
  auto& p = points_[0];
  // The pressure record has one number, so value and raw are the same.
  p.value = p.raw = r.Num("pressureValue");
  p.fail = r.Num("fail") != 0;
  p.on = r.Num("on") != 0;
  p.cancel = r.Num("cancel") != 0;
}

// One pressure input: whatever number the caller uses names it (the grid passes its row, 37).
std::string PressureInputStatus::ValueText(const com::Ptr<PointItem>&, const com::Ptr<ValueList>& units) {
  // Always slot 0, with fixed unit code 58 and 2 decimals.
  return withUnits(FormatNumber(points_[0].value, 2), 58, units);
}
std::string PressureInputStatus::RawText(const com::Ptr<PointItem>&, const com::Ptr<ValueList>& units,
                                         const std::array<std::string, 2>&) {
  return withUnits(FormatNumber(points_[0].raw, 2), 58, units);
}

// ---- outputs and variables of the building automation system ---------------------------------

void StatusObject::readBinaryRecord(DeviceConnection& conn, const char* variable, const char* element) {
  // One record of 30 elements fills slots 0 to 29; binary outputs and BAS binary variables share
  // this and differ only in the names.
  auto r = Record::Read(conn, variable, 1);
  if (!r) return;
  for (int i = 0; i < 30; ++i) {
    auto& p = points_[static_cast<std::size_t>(i)];
    p.value = p.raw = r.Num(At{element, i, "value"});
    p.source = static_cast<std::int16_t>(r.Num(At{element, i, "source"}));
    p.priority = static_cast<std::int16_t>(r.Num(At{element, i, "priority"}));
  }
}

BinaryOutputStatus::BinaryOutputStatus() : StatusObject(30, false) {}

void BinaryOutputStatus::read(DeviceConnection& conn) { readBinaryRecord(conn, "nvoBOStatus", "output"); }

AnalogOutputStatus::AnalogOutputStatus() : StatusObject(30, true) {}

void AnalogOutputStatus::read(DeviceConnection& conn) {
  // Two blocks of 15 outputs: for k = 1 the name is "nvoAOStatus16_30" and it fills slots 15 to
  // 29.
  for (int k = 0; k < 2; ++k) {
    auto r = Record::Read(conn, BlockName("nvoAOStatus", 2, k * 15 + 1, k * 15 + 15), 1);
    if (!r) continue;
    for (int i = 0; i < 15; ++i) {
      auto& p = points_[static_cast<std::size_t>(k * 15 + i)];
      p.value = r.Num(At{"output", i, "value"});
      p.raw = r.Num(At{"output", i, "raw"});
      p.source = static_cast<std::int16_t>(r.Num(At{"output", i, "source"}));
      p.priority = static_cast<std::int16_t>(r.Num(At{"output", i, "priority"}));
    }
  }
}

std::string AnalogOutputStatus::RawText(const com::Ptr<PointItem>& point, const com::Ptr<ValueList>& units,
                                        const std::array<std::string, 2>&) {
  if (!point) com::Raise(com::vbErrObjectNotSet, "No point");
  const auto& p = at(point->get_Number());
  auto ao = com::query<AnalogOutputItem>(point);
  const int type = ao ? ao->get_OutputType() : 0;
  // Output type 5 uses unit code 5, type 6 uses 2, and others use 119, which adds no units.
  return withUnits(FormatNumber(p.raw, 2), type == 5 ? 5 : type == 6 ? 2 : 119, units);
}

BasBinaryStatus::BasBinaryStatus() : StatusObject(30, false) {}

void BasBinaryStatus::read(DeviceConnection& conn) { readBinaryRecord(conn, "nvoBVTStatus", "point"); }

BasAnalogStatus::BasAnalogStatus() : StatusObject(30, true) {}

void BasAnalogStatus::read(DeviceConnection& conn) {
  auto r = Record::Read(conn, "nvoAVTStatus", 1);
  if (!r) return;
  for (int i = 0; i < 30; ++i) {
    auto& p = points_[static_cast<std::size_t>(i)];
    p.value = p.raw = r.Num(At{"point", i, "value"});
    p.source = static_cast<std::int16_t>(r.Num(At{"point", i, "source"}));
    p.priority = static_cast<std::int16_t>(r.Num(At{"point", i, "priority"}));
  }
}

// ---- calculations ----------------------------------------------------------------------------

CalculationStatus::CalculationStatus() : StatusObject(6, true), calcs_(6) {}

void CalculationStatus::read(DeviceConnection& conn) {
  auto r = Record::Read(conn, "nvoCalcStatus", 1);
  if (!r) return;
  // Index k pairs a value with a count: 0 is today, 1 is the current period, 2 is yesterday and 3
  // is the last period, as the accessors below read them.
  static const char* values[] = {"today", "period", "yesterday", "lastPeriod"};
  static const char* counts[] = {"startsToday", "startsPeriod", "startsYesterday", "startsLastPeriod"};
  for (int i = 0; i < 6; ++i) {
    auto& c = calcs_[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < 4; ++k) {
      c.values[k] = static_cast<float>(r.Num(At{"calc", i, values[k]}));
      c.counts[k] = static_cast<std::int32_t>(r.Num(At{"calc", i, counts[k]}));
    }
    // Today's value also goes into the point slot, so Value and ValueText show it.
    points_[static_cast<std::size_t>(i)].value = c.values[0];
  }
}

const CalculationStatus::Calc& CalculationStatus::calc(std::int16_t n) {
  // at(n) only range-checks n; calcs_ and points_ both have 6 entries.
  at(n);
  return calcs_[static_cast<std::size_t>(n - 1)];
}
float CalculationStatus::TodayValue(std::int16_t n) { return calc(n).values[0]; }
std::int32_t CalculationStatus::TodayCount(std::int16_t n) { return calc(n).counts[0]; }
float CalculationStatus::CurrentPeriodValue(std::int16_t n) { return calc(n).values[1]; }
std::int32_t CalculationStatus::CurrentPeriodCount(std::int16_t n) { return calc(n).counts[1]; }
float CalculationStatus::YesterdayValue(std::int16_t n) { return calc(n).values[2]; }
std::int32_t CalculationStatus::YesterdayCount(std::int16_t n) { return calc(n).counts[2]; }
float CalculationStatus::LastPeriodValue(std::int16_t n) { return calc(n).values[3]; }
std::int32_t CalculationStatus::LastPeriodCount(std::int16_t n) { return calc(n).counts[3]; }

// ---- local variables -------------------------------------------------------------------------

LocalStatus::LocalStatus(bool analog) : StatusObject(120, analog) {}

void LocalStatus::read(DeviceConnection& conn) {
  // Only source and priority come from the status record; values come from RefreshPoint.
  auto r = Record::Read(conn, analog_ ? "nvoLocalAVStatus" : "nvoLocalBVStatus", 1);
  if (!r) return;
  for (int i = 0; i < 120; ++i) {
    auto& p = points_[static_cast<std::size_t>(i)];
    p.source = static_cast<std::int16_t>(r.Num(At{"point", i, "source"}));
    p.priority = static_cast<std::int16_t>(r.Num(At{"point", i, "priority"}));
  }
}

// Reads the configuration block that holds point n. For analog, 6 per block: n = 8 gives block 1,
// "nciAV007_012", element 1. For binary, 4 per block: n = 8 gives "nciBV005_008", element 3.
void LocalStatus::RefreshPoint(std::int16_t n) {
  auto& p = at(n);
  auto conn = connection();
  // Unlike Refresh, this still reads the point's value on a Zcf connection; only the status record
  // is skipped there.
  if (!conn || !conn->get_DaxNode()) return;
  const int per = analog_ ? 6 : 4;
  const int block = (n - 1) / per;
  auto scope = conn->get_DaxNode()->ReadScope();
  auto r = Record::Read(*conn, BlockName(analog_ ? "nciAV" : "nciBV", 3, block * per + 1, block * per + per), 1);
  if (r) p.value = p.raw = r.Num(At{"point", (n - 1) % per, "value"});
  if (!conn->IsZcf()) read(*conn);
}

}  // namespace qx740lib
