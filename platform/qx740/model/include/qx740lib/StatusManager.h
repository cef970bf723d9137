#pragma once
// The controller's operator displays (0 the home display, 1 to 6 the custom displays) and the
// texts of their lines, worded from the point lists, the registered status objects and the
// network-variable catalogues of the library that lent the model its resources.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "com/com.h"
#include "qx740lib/ReportItemType.h"
#include "qx740lib/Resources.h"

namespace qx740lib {

class DeviceCache;
class StatusObject;
class ValueList;

class DisplayLine : public com::Object {
public:
  ~DisplayLine() override;
  std::int32_t get_Kind() const { return kind; }
  bool get_HasPoint() const { return kind != ritNone && (kind == ritPSIInput || pointNumber > 0); }
  std::int16_t get_PointNumber() const { return pointNumber; }
  bool get_Adjustable() const { return adjustable; }
  float get_MinValue() const { return minValue; }
  float get_MaxValue() const { return maxValue; }
  float get_LowLimit() const { return minValue; }
  float get_HighLimit() const { return maxValue; }

  std::int32_t kind = 0;
  std::int16_t pointNumber = 0;
  bool adjustable = false;
  float minValue = 0, maxValue = 0;
};

class CustomDisplay : public com::Object {
public:
  ~CustomDisplay() override;
  std::string get_Name() const { return name; }
  std::int16_t get_LineCount() const { return static_cast<std::int16_t>(lines.size()); }
  // Line k (from 1); Nothing outside.
  com::Ptr<DisplayLine> Line(std::int16_t k) const;

  std::string name;
  std::vector<com::Ptr<DisplayLine>> lines;
};

class StatusManager : public com::Object {
public:
  static constexpr std::uint32_t kBlue = 0xFF0000;  // RGB(0, 0, 255) as a colour number

  StatusManager(com::Weak<DeviceCache> cache, ResourceLookups lookups);
  ~StatusManager() override;

  std::int16_t get_DisplayCount() const { return static_cast<std::int16_t>(displays_.size()); }
  // The display's name; a display without one gets "Home Display" or "Custom Display i".
  std::string DisplayName(std::int16_t i) const;
  // Nothing for an index outside 0 to DisplayCount - 1.
  com::Ptr<qx740lib::CustomDisplay> Display(std::int16_t i) const;
  com::Ptr<qx740lib::CustomDisplay> CustomDisplay(std::int16_t i) const { return Display(i); }

  // A network-variable line is named after its variable (a field as "variable.field").
  std::string LineName(const com::Ptr<DisplayLine>& line);
  // The value as shown; raw receives the value itself.
  std::string LineValueText(const com::Ptr<DisplayLine>& line, com::Variant& raw);
  // The control source as shown; an output under the operator display or service tool turns
  // blue and bold.
  std::string LineSourceText(const com::Ptr<DisplayLine>& line, std::uint32_t& colour, bool& bold);
  // Units code (-1 none), decimals and standard type of a point of that kind.
  std::int16_t PointUnits(std::int32_t kind, std::int16_t n);
  std::uint8_t PointPrecision(std::int32_t kind, std::int16_t n);
  std::int16_t PointSnvtType(std::int32_t kind, std::int16_t n);

  // Inputs, binary outputs, analog outputs, local binary, BAS binary, local analog, BAS analog,
  // pressure input: in this order.
  void RegisterStatusObjects(const com::Ptr<StatusObject>& inputs, const com::Ptr<StatusObject>& binaryOutputs,
                             const com::Ptr<StatusObject>& analogOutputs, const com::Ptr<StatusObject>& localBinary,
                             const com::Ptr<StatusObject>& basBinary, const com::Ptr<StatusObject>& localAnalog,
                             const com::Ptr<StatusObject>& basAnalog, const com::Ptr<StatusObject>& pressure);
  void SetOverrideSourceList(const com::Ptr<ValueList>& list) { sources_ = list; }
  // For tests: the source registered in slot 0 to 7 (the order above) and the source list.
  com::Ptr<StatusObject> registeredStatus(int slot) const { return status_.at(slot).lock(); }
  com::Ptr<ValueList> overrideSourceList() const { return sources_; }

  void setDisplays(std::vector<com::Ptr<qx740lib::CustomDisplay>> displays) { displays_ = std::move(displays); }

private:
  com::Ptr<ValueList> list(int id);
  // The catalogue entry's name for a network-variable kind, and its LonMark object.
  std::string nvName(std::int32_t kind, std::int16_t n);
  com::Ptr<StatusObject> statusFor(std::int32_t kind) const;

  com::Weak<DeviceCache> cache_;
  ResourceLookups lookups_;
  std::vector<com::Ptr<qx740lib::CustomDisplay>> displays_;
  std::array<com::Weak<StatusObject>, 8> status_{};
  com::Ptr<ValueList> sources_;
  std::map<int, com::Ptr<ValueList>> lists_;
};

}  // namespace qx740lib
