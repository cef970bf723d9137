#pragma once
// The maker's date and time editor ("PiClockEdit.PISetDateTime"): a date, a time in the 12- or
// 24-hour form and a daylight-saving box. It asks its holder for the date to show when it is
// first shown (RequestDateTime) and reports each edit (UserActivity).
#include <cstdint>

#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>
#include <QTimeEdit>

#include "maker/controls/QXCControl.h"

namespace maker {

class PISetDateTime : public QXCControlBase, public com::Dispatchable<PISetDateTime> {
public:
  static constexpr const char* kProgID = "PiClockEdit.PISetDateTime";
  static constexpr const char* kCLSID = "{25465979-B2D7-4AFD-841B-2B05DFC6B777}";

  PISetDateTime();
  ~PISetDateTime() override;
  static const com::DispatchTable<PISetDateTime>& dispatchTable();

  // 0: the 12-hour clock; any other value: the 24-hour clock.
  std::int32_t get_TimeFormat() const { return timeFormat_; }
  void put_TimeFormat(std::int32_t format);
  // Shows the daylight-saving box (True from the start).
  bool get_DisplayFlag() const { return displayFlag_; }
  void put_DisplayFlag(bool on);

  // The values as edited: the daylight-saving box, the time (a Date on day 0) and the date (a
  // Date at midnight). Late bound, they come back through the three by-reference arguments.
  void GetDateTime(bool& dst, com::Variant& time, com::Variant& date);

  // Raised when the editor is first shown: the holder puts the date and time to show into the
  // Date and the daylight-saving flag into dst. Anything left there that is not a date (Empty, a
  // text, a serial outside the dates) keeps the computer's clock, without an error.
  ui::ControlEvent<com::Variant&, bool&> RequestDateTime{this, "RequestDateTime"};
  // Raised on each edit the user makes.
  ui::ControlEvent<> UserActivity{this, "UserActivity"};

  QDateEdit* dateEdit() const { return date_; }
  QTimeEdit* timeEdit() const { return time_; }
  QCheckBox* dstBox() const { return dst_; }

protected:
  QWidget* createWidget() override;

private:
  void firstShow();
  void show(const com::Variant& when, bool dst);
  void userEdit();

  std::int32_t timeFormat_ = 0;
  bool displayFlag_ = true;
  bool asked_ = false;
  bool setting_ = false;  // values set from code are no user activity
  QPointer<QDateEdit> date_;
  QPointer<QTimeEdit> time_;
  QPointer<QCheckBox> dst_;
};

}  // namespace maker
