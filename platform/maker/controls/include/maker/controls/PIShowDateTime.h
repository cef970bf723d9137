#pragma once
// The maker's read-only date and time display: a caption and the controller's date, time, or
// weekday and time, taken from the fields "year", "month", "day", "hour", "minute" and
// "second" of a network variable and shown in the controller's own formats.
#include <cstdint>
#include <string>
#include <string_view>

#include <QLabel>
#include <QPointer>

#include "maker/controls/QXCControl.h"

namespace qx740 {
class DaxNetworkVariable;
}

namespace maker {

// The clock fields of a network variable.
struct ClockFields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class PIShowDateTime : public QXCControlBase, public com::Dispatchable<PIShowDateTime> {
public:
  static constexpr const char* kProgID = "PiClockEdit.PIShowDateTime";
  static constexpr const char* kCLSID = "{B9F96242-61C5-47BB-B45B-1993A7AE0067}";
  // What the display shows, chosen in the window design: in C++ through the constructor or
  // setParts, by name through the property DisplayParts (the numbers below; others are 380).
  enum class Parts {
    Date = 0,     // the date in the controller's date format
    Time = 1,     // hour, minute and second in its time format
    DayTime = 2,  // the long weekday name and the time
  };
  // Date formats: 0 month first ("Dec-14-2026"), 1 day first ("14-Dec-2026"). Time formats:
  // 0 the 12-hour clock ("1:05:09 PM"), any other the 24-hour clock ("13:05:09").
  explicit PIShowDateTime(Parts parts = Parts::Date);
  ~PIShowDateTime() override;
  static const com::DispatchTable<PIShowDateTime>& dispatchTable();

  std::string get_Caption() const { return caption_; }
  void put_Caption(std::string_view caption);
  Parts parts() const { return parts_; }
  void setParts(Parts parts);
  std::int32_t get_DisplayParts() const { return static_cast<std::int32_t>(parts_); }
  void put_DisplayParts(std::int32_t parts);

  std::uint8_t get_DateFormatValue() const { return dateFormat_; }
  void put_DateFormatValue(std::uint8_t format);
  std::uint8_t get_TimeFormatValue() const { return timeFormat_; }
  void put_TimeFormatValue(std::uint8_t format);

  // Shows the clock fields of the variable (its value as last read). A variable whose fields
  // cannot be read, or make no valid date and time, shows "???". Nothing is error 91; by name,
  // another object is error 13.
  void ShowNetworkVariable(const com::Ptr<qx740::DaxNetworkVariable>& variable);
  // The same from fields already read.
  void ShowClock(const ClockFields& clock);

  // The text shown (empty before anything was shown).
  std::string get_Text() const { return text_; }

  // The text of a clock for these parts and formats; "???" for fields that make no valid date.
  static std::string format(const ClockFields& clock, Parts parts, std::uint8_t dateFormat, std::uint8_t timeFormat);

protected:
  QWidget* createWidget() override;

private:
  void refresh();

  Parts parts_;
  std::string caption_;
  std::uint8_t dateFormat_ = 0;
  std::uint8_t timeFormat_ = 0;
  bool shown_ = false;
  ClockFields clock_;
  std::string text_;
  QPointer<QLabel> captionLabel_;
  QPointer<QLabel> valueLabel_;
};

}  // namespace maker
