/*
 * Declares the records that carry each kind of controller point's configuration as public fields
 * behind read-only getters, and the list that holds them. PointList takes its items in the
 * constructor and hands them out by a number counted from 1. ItemAs combines that look-up with
 * com::query to reach a derived item class. Every item class here except CalculationItem overrides
 * get_PointDescription, so a caller can ask any item how its value is shown without first working
 * out its kind.
 */
#pragma once
// Point lists and their items: the configuration of the controller's inputs, outputs,
// variables and calculations, as the device model read it at its last Refresh. Items are
// snapshots; a Refresh makes new ones.
#include <cstdint>
#include <string>
#include <vector>

#include "com/com.h"

namespace qx740lib {

// How a point's value is shown: the texts of its two states, units code and decimals.
class PointDescription : public com::Object {
public:
  ~PointDescription() override;
  std::string get_ActiveText() const { return activeText; }
  std::string get_InactiveText() const { return inactiveText; }
  std::int16_t get_Units() const { return units; }
  std::uint8_t get_Precision() const { return precision; }

  // A description built without assigning any field shows "On" and "Off", the no-units code and no
  // decimals.
  std::string activeText = "On";
  std::string inactiveText = "Off";
  std::int16_t units = 119;  // no units
  std::uint8_t precision = 0;
};

class PointItem : public com::Object {
public:
  ~PointItem() override;
  std::int16_t get_Number() const { return number; }
  std::string get_Name() const { return name; }
  // This is virtual so that a caller holding only a PointItem still gets the description that fits
  // the concrete kind. CalculationItem has no override and uses this base version.
  virtual com::Ptr<PointDescription> get_PointDescription() const;

  std::int16_t number = 0;
  std::string name;
};

// A universal input.
class InputPoint : public PointItem {
public:
  ~InputPoint() override;
  std::int16_t get_InputType() const { return inputType; }
  std::int16_t get_UnitsCode() const { return unitsCode; }
  std::uint8_t get_DecimalPlaces() const { return decimalPlaces; }
  std::string get_OpenDescriptor() const { return openDescriptor; }
  std::string get_ClosedDescriptor() const { return closedDescriptor; }
  float get_RangeValue() const { return rangeValue; }
  float get_Offset() const { return offset; }
  bool get_FailAtEndOfRange() const { return failAtEndOfRange; }
  com::Ptr<PointDescription> get_PointDescription() const override;

  // Only the ends of the range are named here. A value of 7 marks a binary input and a value of 8
  // marks a pulse input.
  std::int16_t inputType = 0;  // 0 not used ... 7 binary, 8 pulse
  // This default equals the code that PointDescription::units marks as no units.
  std::int16_t unitsCode = 119;
  std::uint8_t decimalPlaces = 0;
  std::string openDescriptor, closedDescriptor;
  float rangeValue = 0, offset = 0;
  bool failAtEndOfRange = false;
};

class AnalogOutputItem : public PointItem {
public:
  ~AnalogOutputItem() override;
  std::int16_t get_OutputType() const { return outputType; }
  std::int16_t get_UnitsCode() const { return unitsCode; }
  std::uint8_t get_DecimalPlaces() const { return decimalPlaces; }
  float get_RangeValue() const { return rangeValue; }
  float get_Offset() const { return offset; }
  com::Ptr<PointDescription> get_PointDescription() const override;

  std::int16_t outputType = 0;
  // Analog outputs start at 98 rather than the 119 that inputs, variables and calculations use, so
  // an output that is never assigned a unit does not read as unitless.
  std::int16_t unitsCode = 98;
  std::uint8_t decimalPlaces = 0;
  float rangeValue = 0, offset = 0;
};

class BinaryOutputItem : public PointItem {
public:
  ~BinaryOutputItem() override;
  std::string get_OpenDescriptor() const { return openDescriptor; }
  std::string get_ClosedDescriptor() const { return closedDescriptor; }
  float get_MinimumOffTime() const { return minimumOffTime; }
  float get_MinimumOnTime() const { return minimumOnTime; }
  com::Ptr<PointDescription> get_PointDescription() const override;

  std::string openDescriptor, closedDescriptor;
  // Both minimum times are counted in minutes, not seconds.
  float minimumOffTime = 0, minimumOnTime = 0;  // minutes
};

// An analog or binary variable, local or written by the building automation system.
class ValueItem : public PointItem {
public:
  ~ValueItem() override;
  bool get_IsAnalog() const { return analog; }
  // Local variables: 0 none, 1 program, 2 operator display or service tool, 3 both.
  std::int16_t get_UsageType() const { return controlSource; }
  // get_ControlSource and get_UsageType read the same controlSource field. Writing that field
  // changes both views, and the two can never disagree.
  std::int16_t get_ControlSource() const { return controlSource; }
  std::int16_t get_UnitsCode() const { return unitsCode; }
  std::uint8_t get_DecimalPlaces() const { return decimalPlaces; }
  float get_CommLossValue() const { return commLossValue; }
  float get_CurrentValue() const { return currentValue; }
  std::string get_ZeroDescriptor() const { return zeroDescriptor; }
  std::string get_NonZeroDescriptor() const { return nonZeroDescriptor; }
  com::Ptr<PointDescription> get_PointDescription() const override;

  // When analog is false, zeroDescriptor and nonZeroDescriptor supply the state texts in place of
  // units and decimals.
  bool analog = false;
  std::int16_t controlSource = 0;
  std::int16_t unitsCode = 119;
  std::uint8_t decimalPlaces = 0;
  float commLossValue = 0, currentValue = 0;
  std::string zeroDescriptor, nonZeroDescriptor;
};
using LocalVariable = ValueItem;

// CalculationItem overrides nothing. Its get_PointDescription is therefore the PointItem version,
// whatever its calcType or unitsCode.
class CalculationItem : public PointItem {
public:
  ~CalculationItem() override;
  std::int16_t get_CalcType() const { return calcType; }
  std::int16_t get_UnitsCode() const { return unitsCode; }
  // get_Units is another name for get_UnitsCode. Both return unitsCode.
  std::int16_t get_Units() const { return unitsCode; }
  std::int16_t get_InputType() const { return inputType; }
  std::int16_t get_InputNumber() const { return inputNumber; }
  float get_ConversionFactor() const { return conversionFactor; }
  bool get_ResetEnabled() const { return resetEnabled; }
  std::int16_t get_ResetType() const { return resetType; }
  std::int16_t get_ResetDay() const { return resetDay; }
  std::int16_t get_ResetInput() const { return resetInput; }

  std::int16_t calcType = 0, unitsCode = 119, inputType = 0, inputNumber = 0;
  float conversionFactor = 0;
  bool resetEnabled = false;
  std::int16_t resetType = 0, resetDay = 0, resetInput = 0;
};

// Calibration of one input or output.
class Calibration : public com::Object {
public:
  ~Calibration() override;
  float get_OutputLow() const { return outputLow; }
  float get_OutputHigh() const { return outputHigh; }
  float get_ValueLow() const { return valueLow; }
  float get_ValueHigh() const { return valueHigh; }
  float get_CalibrationFactor() const { return calibrationFactor; }
  float get_LimitClose() const { return limitClose; }
  float get_LimitOpen() const { return limitOpen; }
  float get_SecondaryOutputClose() const { return secondaryOutputClose; }
  float get_SecondaryOutputOpen() const { return secondaryOutputOpen; }

  // Every calibration field starts at 0, so an unread calibration reports zero limits and a zero
  // factor.
  float outputLow = 0, outputHigh = 0, valueLow = 0, valueHigh = 0, calibrationFactor = 0;
  float limitClose = 0, limitOpen = 0, secondaryOutputClose = 0, secondaryOutputOpen = 0;
};

class PointList : public com::Object {
public:
  // The vector is moved in, and no other member adds or removes items. Count therefore stays the
  // size given here for the whole life of the list.
  explicit PointList(std::vector<com::Ptr<PointItem>> items = {}) : items_(std::move(items)) {}
  ~PointList() override;
  // The size is narrowed to int32 to match the numbers that Item takes.
  std::int32_t get_Count() const { return static_cast<std::int32_t>(items_.size()); }
  // Item n (from 1); Nothing for a number without an item.
  com::Ptr<PointItem> Item(std::int32_t n) const;
  // ItemAs numbers items the same way as Item, because it simply passes Item(n) on to com::query.
  // A number without an item goes into the query as Nothing.
  template <class T>
  com::Ptr<T> ItemAs(std::int32_t n) const {
    return com::query<T>(Item(n));
  }

private:
  // Items are held by com::Ptr. A PointList shares ownership of its items with any caller that has
  // fetched one.
  std::vector<com::Ptr<PointItem>> items_;
};

}  // namespace qx740lib
