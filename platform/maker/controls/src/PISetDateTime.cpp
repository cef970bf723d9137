/*
 * Lets the user pick a date, a time and a daylight-saving flag, and hands them to script through
 * GetDateTime. The widget starts at the computer's clock. On its first show it raises
 * RequestDateTime and shows the date and flag that come back. The setting_ flag tells changes made
 * by code from the user's own edits, and only the user's edits raise UserActivity.
 */
#include "maker/controls/PISetDateTime.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "internal.h"
#include "ui/guard.h"

namespace maker {

namespace {
const QString kTime12 = QStringLiteral("h:mm:ss AP");
const QString kTime24 = QStringLiteral("HH:mm:ss");
}  // namespace

PISetDateTime::PISetDateTime() { setDesignSize(3600, 1200); }
PISetDateTime::~PISetDateTime() = default;

const com::DispatchTable<PISetDateTime>& PISetDateTime::dispatchTable() {
  return com::DispatchTable<PISetDateTime>::once([](auto& t) {
    addQXCControlMembers(t);
    t.get("TimeFormat", &PISetDateTime::get_TimeFormat);
    t.put("TimeFormat", &PISetDateTime::put_TimeFormat);
    t.get("DisplayFlag", &PISetDateTime::get_DisplayFlag);
    t.put("DisplayFlag", &PISetDateTime::put_DisplayFlag);
    // The three values come back through the caller's by-reference arguments.
    t.method("GetDateTime", [](PISetDateTime& o, com::Args& a) {
      com::Variant& dst = com::argAt(a, 0);
      com::Variant& time = com::argAt(a, 1);
      com::Variant& date = com::argAt(a, 2);
      bool saving = false;
      com::Variant shownTime, shownDate;
      o.GetDateTime(saving, shownTime, shownDate);
      dst = com::Variant(saving);
      time = std::move(shownTime);
      date = std::move(shownDate);
      return com::Variant();
    });
  });
}

QWidget* PISetDateTime::createWidget() {
  auto* w = new QWidget;
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  date_ = new QDateEdit(w);
  date_->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
  date_->setCalendarPopup(true);
  time_ = new QTimeEdit(w);
  dst_ = new QCheckBox(QStringLiteral("Daylight saving time"), w);
  row->addWidget(date_);
  row->addWidget(time_);
  column->addLayout(row);
  column->addWidget(dst_);
  w->setFocusProxy(date_);

  // The edits are filled before their signals are connected below, so the start values never count
  // as user activity.
  setting_ = true;
  const QDateTime now = QDateTime::currentDateTime();
  date_->setDate(now.date());
  time_->setTime(now.time());
  setting_ = false;
  // The setters run again here because values put before the widget existed were only stored.
  put_TimeFormat(timeFormat_);
  put_DisplayFlag(displayFlag_);

  QObject::connect(date_, &QDateEdit::dateChanged, ui::guarded([this](QDate) { userEdit(); }));
  QObject::connect(time_, &QTimeEdit::timeChanged, ui::guarded([this](QTime) { userEdit(); }));
  QObject::connect(dst_, &QCheckBox::toggled, ui::guarded([this](bool) { userEdit(); }));
  watchEvents(w, [this](QEvent& e) {
    // asked_ limits the request to the first show; later Show events, after a hide, do nothing.
    if (e.type() == QEvent::Show && !asked_) ui::runHandler([this] { firstShow(); });
  });
  return w;
}

void PISetDateTime::put_TimeFormat(std::int32_t format) {
  timeFormat_ = format;
  // Format 0 selects the 12-hour pattern; any other value selects the 24-hour one.
  if (time_) time_->setDisplayFormat(format == 0 ? kTime12 : kTime24);
}

void PISetDateTime::put_DisplayFlag(bool on) {
  displayFlag_ = on;
  if (dst_) dst_->setVisible(on);
}

void PISetDateTime::firstShow() {
  asked_ = true;
  com::Variant when;
  bool dst = dst_->isChecked();
  // The request starts from an Empty date and the box's current state; show() then applies both as
  // they stand after the event.
  RequestDateTime.raise(when, dst);
  show(when, dst);
}

void PISetDateTime::show(const com::Variant& when, bool dst) {
  setting_ = true;
  // The Reset guard clears setting_ on every way out of show(), the early return below included.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{setting_};
  dst_->setChecked(dst);
  // Anything but a date (Empty, a text, a number outside the dates) keeps the computer's clock:
  // the holder's answer is a wish, not worth an error box.
  com::DateValue wanted;
  if (when.isEmpty() || com::guard([&] { wanted = when.toDate(); })) return;
  int y, mo, d, h, mi, s;
  com::civilFromSerial(wanted.serial, y, mo, d, h, mi, s);
  date_->setDate(QDate(y, mo, d));
  time_->setTime(QTime(h, mi, s));
}

void PISetDateTime::userEdit() {
  if (!setting_) UserActivity.raise();
}

void PISetDateTime::GetDateTime(bool& dst, com::Variant& time, com::Variant& date) {
  // ControlWidget() is called so the edits read below exist even if the control was never shown.
  ControlWidget();
  const QDate day = date_->date();
  const QTime clock = time_->time();
  dst = dst_->isChecked();
  // The time goes back as a fraction of a day: 13:05:09 is 47109 seconds, and 47109 / 86400 is
  // about 0.5452.
  time = com::Variant::date((clock.hour() * 3600 + clock.minute() * 60 + clock.second()) / 86400.0);
  // The date goes back as its own serial, with no time part.
  date = com::Variant::date(com::dateSerial(day.year(), day.month(), day.day()));
}

}  // namespace maker
