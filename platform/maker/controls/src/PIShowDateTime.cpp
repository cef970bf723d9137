/*
 * Formats a controller clock (year, month, day, hour, minute and second) as a date, a time, or a
 * weekday plus a time, in fixed English wording. It shows the result beside an optional caption.
 * The clock comes either straight through ShowClock or from a network variable's named fields
 * through ShowNetworkVariable. Each setter stores its value and calls refresh, which reformats
 * once a clock was shown and touches the labels only when the widget exists.
 */
#include "maker/controls/PIShowDateTime.h"

#include <cstdio>

#include <QDate>
#include <QHBoxLayout>

#include "qx740/Dax.h"
#include "ui/controls.h"

namespace maker {

namespace {
// The controller speaks English whatever the computer's language: fixed names.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by Qt's dayOfWeek minus one, which runs from 1 for Monday to 7 for Sunday.
const char* const kWeekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr const char* kUnreadable = "???";

// Format 0 gives a 12-hour clock with AM/PM, where hour 0 shows as 12 and 13:05:09 becomes 1:05:09
// PM; any other format gives zero-padded 24-hour text.
std::string timeText(const ClockFields& c, std::uint8_t format) {
  char buf[32];
  if (format == 0)
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", c.hour % 12 == 0 ? 12 : c.hour % 12, c.minute, c.second,
                  c.hour < 12 ? "AM" : "PM");
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hour, c.minute, c.second);
  return buf;
}
}  // namespace

PIShowDateTime::PIShowDateTime(Parts parts) : parts_(parts) { setDesignSize(2400, 285); }
PIShowDateTime::~PIShowDateTime() = default;

const com::DispatchTable<PIShowDateTime>& PIShowDateTime::dispatchTable() {
  return com::DispatchTable<PIShowDateTime>::once([](auto& t) {
    addQXCControlMembers(t);
    t.get("Caption", &PIShowDateTime::get_Caption);
    t.put("Caption", [](PIShowDateTime& o, com::Args& a) {
      // The value is read from the last argument, whatever comes before it, and converted to text.
      o.put_Caption(com::argAt(a, a.size() - 1).toString());
      return com::Variant();
    });
    t.get("DateFormatValue", &PIShowDateTime::get_DateFormatValue);
    t.put("DateFormatValue", &PIShowDateTime::put_DateFormatValue);
    t.get("TimeFormatValue", &PIShowDateTime::get_TimeFormatValue);
    t.put("TimeFormatValue", &PIShowDateTime::put_TimeFormatValue);
    t.get("Text", &PIShowDateTime::get_Text);
    t.get("DisplayParts", &PIShowDateTime::get_DisplayParts);
    t.put("DisplayParts", &PIShowDateTime::put_DisplayParts);
    t.method("ShowNetworkVariable", [](PIShowDateTime& o, com::Args& a) {
      const com::Variant& v = com::argAt(a, 0);
      auto variable = v.as<qx740::DaxNetworkVariable>();
      // Nothing passes through to ShowNetworkVariable, which raises the object-not-set error; any
      // other value that is not a network variable raises a type mismatch here.
      if (!variable && !v.isNothing()) com::Raise(com::vbErrTypeMismatch, "Not a network variable");
      o.ShowNetworkVariable(variable);
      return com::Variant();
    });
  });
}

std::string PIShowDateTime::format(const ClockFields& c, Parts parts, std::uint8_t dateFormat,
                                   std::uint8_t timeFormat) {
  const QDate date(c.year, c.month, c.day);
  // The time check is done once and used by both the Time and DayTime cases; the date check is
  // left to QDate, which refuses month 13 or February 29, 2026.
  const bool timeOk = c.hour >= 0 && c.hour < 24 && c.minute >= 0 && c.minute < 60 && c.second >= 0 && c.second < 60;
  switch (parts) {
    case Parts::Date: {
      if (!date.isValid()) return kUnreadable;
      char buf[32];
      // This line is reached only after QDate accepted the date, so c.month is 1 to 12 here.
      const char* month = kMonths[c.month - 1];
      if (dateFormat == 0)
        std::snprintf(buf, sizeof buf, "%s-%02d-%04d", month, c.day, c.year);
      else if (dateFormat == 1)
        std::snprintf(buf, sizeof buf, "%02d-%s-%04d", c.day, month, c.year);
      else
        return "????";
      return buf;
    }
    case Parts::Time:
      return timeOk ? timeText(c, timeFormat) : kUnreadable;
    case Parts::DayTime:
      if (!date.isValid() || !timeOk) return kUnreadable;
      return std::string(kWeekdays[date.dayOfWeek() - 1]) + " " + timeText(c, timeFormat);
  }
  return kUnreadable;
}

QWidget* PIShowDateTime::createWidget() {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  captionLabel_ = new QLabel(w);
  valueLabel_ = new QLabel(w);
  row->addWidget(captionLabel_);
  row->addWidget(valueLabel_, 1);
  refresh();
  return w;
}

void PIShowDateTime::put_Caption(std::string_view caption) {
  caption_ = caption;
  refresh();
}

void PIShowDateTime::setParts(Parts parts) {
  parts_ = parts;
  refresh();
}

void PIShowDateTime::put_DisplayParts(std::int32_t parts) {
  // Only 0 up to DayTime is accepted; a refused value raises before parts_ changes.
  if (parts < 0 || parts > static_cast<std::int32_t>(Parts::DayTime))
    com::Raise(ui::errInvalidPropertyValue, "Invalid property value");
  setParts(static_cast<Parts>(parts));
}

void PIShowDateTime::put_DateFormatValue(std::uint8_t format) {
  dateFormat_ = format;
  refresh();
}

void PIShowDateTime::put_TimeFormatValue(std::uint8_t format) {
  timeFormat_ = format;
  refresh();
}

void PIShowDateTime::ShowNetworkVariable(const com::Ptr<qx740::DaxNetworkVariable>& variable) {
  if (!variable) com::Raise(com::vbErrObjectNotSet, "No network variable to show");
  ClockFields c;
  // A failure anywhere while reading the fields, such as a variable with no field named "year", is
  // caught as a whole and becomes the unreadable clock below.
  const auto failed = com::guard([&] {
    auto fields = variable->get_Fields();
    auto field = [&](const char* name) { return fields->Item(com::Variant(name))->get_Value().toLong(); };
    c = {field("year"), field("month"), field("day"), field("hour"), field("minute"), field("second")};
  });
  // Fields that cannot be read make no clock: -1 is no month and no hour.
  if (failed) c = {-1, -1, -1, -1, -1, -1};
  ShowClock(c);
}

void PIShowDateTime::ShowClock(const ClockFields& clock) {
  clock_ = clock;
  shown_ = true;
  refresh();
}

void PIShowDateTime::refresh() {
  // Until a clock was shown, text_ is left as it is, so format or caption changes alone produce no
  // clock text.
  if (shown_) text_ = format(clock_, parts_, dateFormat_, timeFormat_);
  if (!captionLabel_) return;
  captionLabel_->setText(QString::fromStdString(caption_));
  captionLabel_->setVisible(!caption_.empty());
  valueLabel_->setText(QString::fromStdString(text_));
}

}  // namespace maker
