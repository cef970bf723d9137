// The date and time display: every format code of the controller, for each kind of display.
#include <gtest/gtest.h>

#include <QLabel>

#include "maker/controls/PIShowDateTime.h"

using namespace maker;
using Parts = PIShowDateTime::Parts;

namespace {

TEST(PIShowDateTime, ShowsTheClockInTheControllersFormats) {
  const ClockFields afternoon{2026, 12, 14, 13, 5, 9};  // a Monday
  const ClockFields midnight{2027, 1, 3, 0, 0, 0};       // a Sunday
  struct Case {
    Parts parts;
    std::uint8_t dateFormat, timeFormat;
    ClockFields clock;
    const char* shown;
  } cases[] = {
      {Parts::Date, 0, 0, afternoon, "Dec-14-2026"},
      {Parts::Date, 1, 0, afternoon, "14-Dec-2026"},
      {Parts::Date, 1, 1, midnight, "03-Jan-2027"},
      {Parts::Date, 2, 0, afternoon, "????"},  // a format the controller does not have
      {Parts::Time, 0, 0, afternoon, "1:05:09 PM"},
      {Parts::Time, 0, 0, midnight, "12:00:00 AM"},
      {Parts::Time, 0, 1, afternoon, "13:05:09"},
      {Parts::Time, 0, 255, midnight, "00:00:00"},
      {Parts::DayTime, 0, 0, afternoon, "Monday 1:05:09 PM"},
      {Parts::DayTime, 0, 1, midnight, "Sunday 00:00:00"},
      // Fields that make no date or time.
      {Parts::Date, 0, 0, {2026, 13, 1, 0, 0, 0}, "???"},
      {Parts::Date, 0, 0, {2026, 2, 29, 0, 0, 0}, "???"},
      {Parts::Time, 0, 1, {2026, 1, 1, 24, 0, 0}, "???"},
      {Parts::DayTime, 0, 1, {0, 0, 0, 10, 0, 0}, "???"},
  };
  for (const auto& c : cases) {
    auto display = com::make<PIShowDateTime>(c.parts);
    display->put_DateFormatValue(c.dateFormat);
    display->put_TimeFormatValue(c.timeFormat);
    display->ShowClock(c.clock);
    EXPECT_EQ(display->get_Text(), c.shown) << static_cast<int>(c.parts) << " " << int(c.dateFormat) << " "
                                             << int(c.timeFormat);
  }
}

TEST(PIShowDateTime, CaptionAndFormatChangesRedrawTheShownClock) {
  auto display = com::make<PIShowDateTime>(Parts::Time);
  com::putProperty(display, "Caption", "Time:");
  QWidget* w = display->ControlWidget();
  display->ShowClock({2026, 12, 14, 13, 5, 9});
  auto labels = w->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), "Time:");
  EXPECT_EQ(labels[1]->text(), "1:05:09 PM");
  com::putProperty(display, "TimeFormatValue", std::int16_t(1));
  EXPECT_EQ(labels[1]->text(), "13:05:09");
  EXPECT_EQ(com::getProperty(display, "Caption").toString(), "Time:");
}

}  // namespace
