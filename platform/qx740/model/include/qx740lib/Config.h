/*
 * Holds the controller data that the device model keeps between refreshes: unit-wide settings,
 * expansion I/O modules, schedules, two control profiles and the unit system. Each class is a
 * com::Object made of plain fields with getters, so callers that hold a pointer read the values
 * directly. UnitConfig::CopyFrom overwrites the fields of an existing object, so pointers already
 * handed out see new values without being replaced. IoConfig answers both presence and location of
 * an expansion point through one private locate, selected by a kind code.
 */
#pragma once
// The controller's unit-wide configuration as the device model read it at its last Refresh.
#include <array>
#include <cstdint>
#include <string>

#include "com/com.h"

namespace qx740lib {

// All fields start at zero, so before any read the unit reports a 12-hour clock, DST off and zero
// times.
class UnitConfig : public com::Object {
public:
  ~UnitConfig() override;
  // 0 = 12-hour clock, anything else 24-hour.
  std::uint8_t get_TimeFormat() const { return timeFormat; }
  bool get_TimeFormat24() const { return timeFormat != 0; }
  std::uint8_t get_DateFormat() const { return dateFormat; }
  // The model's copy; the clock dialog sets it after writing the flag to the controller.
  bool get_DstEnabled() const { return dstEnabled; }
  void put_DstEnabled(bool v) { dstEnabled = v; }
  std::uint8_t get_OccupancySource() const { return occupancySource; }
  std::uint8_t get_ProfileType() const { return profileType; }
  std::int16_t get_TimedOverrideInput() const { return timedOverrideInput; }
  std::int16_t get_OccupancySensorInput() const { return occupancySensorInput; }
  float get_OccupiedBypassTime() const { return occupiedBypassTime; }
  float get_PowerUpControlWait() const { return powerUpControlWait; }
  float get_MinimumSendTime() const { return minimumSendTime; }
  float get_SendHeartbeatTime() const { return sendHeartbeatTime; }

  // Takes another read's values (the object itself stays: dialogs hold it).
  void CopyFrom(const UnitConfig& o) {
    // Copies every data field one by one. A field added to the class but not listed here would
    // keep its old value after CopyFrom.
    timeFormat = o.timeFormat;
    dateFormat = o.dateFormat;
    dstEnabled = o.dstEnabled;
    occupancySource = o.occupancySource;
    profileType = o.profileType;
    timedOverrideInput = o.timedOverrideInput;
    occupancySensorInput = o.occupancySensorInput;
    occupiedBypassTime = o.occupiedBypassTime;
    powerUpControlWait = o.powerUpControlWait;
    minimumSendTime = o.minimumSendTime;
    sendHeartbeatTime = o.sendHeartbeatTime;
  }

  // Public so that the reader can fill them. The getters above return them unchanged, except
  // TimeFormat24, which is derived.
  std::uint8_t timeFormat = 0, dateFormat = 0;
  bool dstEnabled = false;
  std::uint8_t occupancySource = 0, profileType = 0;
  std::int16_t timedOverrideInput = 0, occupancySensorInput = 0;
  float occupiedBypassTime = 0, powerUpControlWait = 0, minimumSendTime = 0, sendHeartbeatTime = 0;
};

// Expansion I/O modules. Expansion points are counted from 0: input 13, output 7.
class IoConfig : public com::Object {
public:
  // Four modules of 24 inputs and 24 outputs each; the per-point numbers are counted from 0 within
  // the expansion range.
  static constexpr int kModules = 4;
  static constexpr int kInputs = 24;   // universal inputs 13 to 36
  static constexpr int kOutputs = 24;  // binary and analog outputs 7 to 30

  ~IoConfig() override;
  std::int16_t ModuleType(std::int16_t module) const;  // 0 not used, 1-3 (list 1240); 0 outside
  bool InputPresent(std::int16_t k) const { return present(k, 0); }
  bool BinaryOutputPresent(std::int16_t k) const { return present(k, 1); }
  bool AnalogOutputPresent(std::int16_t k) const { return present(k, 2); }
  // Short names that forward to the Present checks above with the same kind code.
  bool UiPresent(std::int16_t k) const { return InputPresent(k); }
  bool BoPresent(std::int16_t k) const { return BinaryOutputPresent(k); }
  bool AoPresent(std::int16_t k) const { return AnalogOutputPresent(k); }
  // The module (from 0) and terminal (from 1) of an expansion point; both -1 when absent.
  void UiLocation(std::int16_t k, std::int16_t& module, std::int16_t& terminal) const { locate(k, 0, module, terminal); }
  void BoLocation(std::int16_t k, std::int16_t& module, std::int16_t& terminal) const { locate(k, 1, module, terminal); }
  void AoLocation(std::int16_t k, std::int16_t& module, std::int16_t& terminal) const { locate(k, 2, module, terminal); }

  // One type per module, indexed from 0 and zero-initialised, which reads as "not used".
  std::array<std::int16_t, kModules> moduleTypes{};

private:
  // kind 0 inputs, 1 binary outputs, 2 analog outputs.
  bool locate(std::int16_t k, int kind, std::int16_t& module, std::int16_t& terminal) const;
  // Presence is just whether locate succeeds; the module and terminal it finds are thrown away.
  bool present(std::int16_t k, int kind) const {
    std::int16_t module = 0, terminal = 0;
    return locate(k, kind, module, terminal);
  }
};

class Schedules : public com::Object {
public:
  static constexpr int kExceptions = 20;
  ~Schedules() override;
  bool get_DailySecondEvents() const { return dailySecondEvents; }
  bool get_ExceptionSecondEvents() const { return exceptionSecondEvents; }
  bool get_SevenDayDisplay() const { return sevenDayDisplay; }
  // event 1-4, day 0-6 (0 Sunday): seconds after midnight, 86400 none. Error 9 outside.
  double DailyEventTime(std::int16_t event, std::int16_t day) const;
  bool ExceptionActive(std::int16_t x) const;
  std::string ExceptionName(std::int16_t x) const;
  // item 2 start date, 3 stop date (seconds from 1980), 4-7 event times.
  double ExceptionValue(std::int16_t item, std::int16_t x) const;

  struct Exception {
    bool active = false;
    std::string name;
    std::uint32_t startDate = 0, stopDate = 0;
    // Exception event times default to 86400, the value meaning "no event".
    std::array<std::uint32_t, 4> times{86400, 86400, 86400, 86400};
  };
  bool dailySecondEvents = false, exceptionSecondEvents = false, sevenDayDisplay = false;
  // Daily times are zero-initialised, so an unread daily event reads as midnight rather than the
  // 86400 that means no event.
  std::array<std::array<std::uint32_t, 7>, 4> daily{};  // [event][day]
  std::array<Exception, kExceptions> exceptions{};
};

class SccProfile : public com::Object {
public:
  ~SccProfile() override;
  float DefaultSetpoint(std::int16_t i) const;  // 1-6, error 9 outside
  float get_Co2Limit() const { return co2Limit; }
  float get_RhSetpoint() const { return rhSetpoint; }
  float get_DamperMinimumPosition() const { return damperMinimumPosition; }
  float get_OccupiedBypassTime() const { return occupiedBypassTime; }

  // Six setpoints, matching DefaultSetpoint's accepted range of 1 to 6.
  std::array<float, 6> setpoints{};
  float co2Limit = 0, rhSetpoint = 0, damperMinimumPosition = 0, occupiedBypassTime = 0;
};

class DacProfile : public com::Object {
public:
  ~DacProfile() override;
  float DefaultSetpoint(std::int16_t i) const;  // 1-6, error 9 outside
  float get_DischargeCoolingSetpoint() const { return dischargeCooling; }
  float get_DischargeHeatingSetpoint() const { return dischargeHeating; }
  float get_DuctStaticSetpoint() const { return ductStaticSetpoint; }
  float get_DuctStaticLimit() const { return ductStaticLimit; }
  float get_BuildingStaticSetpoint() const { return buildingStaticSetpoint; }
  float get_MixedAirLowLimit() const { return mixedAirLowLimit; }
  float get_OutdoorAirSetpoint() const { return outdoorAirSetpoint; }
  float get_OccupiedBypassTime() const { return occupiedBypassTime; }

  // Six setpoints, matching DefaultSetpoint's accepted range of 1 to 6. The named fields below
  // back the getters one to one.
  std::array<float, 6> setpoints{};
  float dischargeCooling = 0, dischargeHeating = 0, ductStaticSetpoint = 0, ductStaticLimit = 0;
  float buildingStaticSetpoint = 0, mixedAirLowLimit = 0, outdoorAirSetpoint = 0, occupiedBypassTime = 0;
};

class UnitsSetting : public com::Object {
public:
  ~UnitsSetting() override;
  bool get_InchPound() const { return inchPound; }
  // Defaults to inch-pound units until a read says otherwise.
  bool inchPound = true;
};

}  // namespace qx740lib
