// The value editor and the date and time editor, driven as a user and as their holders would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "maker/controls/PIExtDataLine.h"
#include "maker/controls/PISetDateTime.h"
#include "ui/testing/recorder.h"

using namespace maker;

namespace {

// Sends one KeyPress per character with key code 0 and the character as the event text, so the
// widget sees typed text, not a named key; no KeyRelease follows.
void type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// Sends a KeyPress with a key but no text, for editing keys such as Backspace that type nothing.
void press(QWidget* w, Qt::Key key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// Delivers FocusOut straight to the widget without moving real focus; in these tests that is the
// event that commits the entry's text into the data value.
void loseFocus(QWidget* w) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &out);
}

TEST(PIExtDataLine, SetTextKeepsUnitsAndLabelOnTheirMarkers) {
  // Rows run in order on one line, so "NoDisplay" (units) and "UseCurrent" (label) rows show what
  // earlier rows left: row 2 keeps "%" and "Level" from row 1, row 3 replaces only the units with
  // "degF", and row 4 keeps "degF" while taking the new label "Setpoint".
  struct Case {
    const char* value;
    const char* units;
    const char* label;
    const char* shownUnits;
    const char* shownLabel;
  } cases[] = {
      {"12.5", "%", "Level", "%", "Level"},
      {"13.0", "NoDisplay", "UseCurrent", "%", "Level"},  // both kept
      {"14.0", "degF", "UseCurrent", "degF", "Level"},   // new units, label kept
      {"15.0", "NoDisplay", "Setpoint", "degF", "Setpoint"},
      {"", "", "", "", ""},  // empty texts are texts, not markers
  };
  auto line = com::make<PIExtDataLine>();
  QXCControl& qxc = *line;
  // get_DataValue is used below, so the line must first report that it has a value part.
  ASSERT_TRUE(qxc.get_HasDataValue());
  // Creates the widget before the first SetText, so the entry exists and each row can check its
  // shown text.
  line->ControlWidget();
  for (const auto& c : cases) {
    qxc.get_DataValue()->SetText(c.value, c.units, c.label);
    auto value = qxc.get_DataValue();
    EXPECT_EQ(value->get_Text(), c.value) << c.value;
    EXPECT_EQ(value->get_Units(), c.shownUnits) << c.value;
    EXPECT_EQ(value->get_Label(), c.shownLabel) << c.value;
    EXPECT_EQ(line->entry()->text().toStdString(), c.value);
    // The label is the control's caption to late-bound callers.
    EXPECT_EQ(com::getProperty(line, "Caption").toString(), c.shownLabel);
  }
}

TEST(PIExtDataLine, TypedTextIsTheValueOnlyOnceTheEntryLosesTheFocus) {
  auto line = com::make<PIExtDataLine>();
  line->ControlWidget();
  int changes = 0;
  line->Change.connect([&] { ++changes; });
  auto value = line->get_DataValue();
  // SetText writes "20"; the typed "5" lands after it, giving "205" in the entry while the value
  // still holds "20".
  value->SetText("20", "%", "Level");
  type(line->entry(), "5");
  EXPECT_EQ(line->entry()->text(), "205");
  EXPECT_EQ(value->get_Text(), "20");  // not yet committed
  // The single Change comes from the keystroke: SetText before it raised none.
  EXPECT_EQ(changes, 1);
  loseFocus(line->entry());
  EXPECT_EQ(value->get_Text(), "205");
  EXPECT_EQ(value->get_Units(), "%");
  EXPECT_EQ(changes, 1);  // code and commits raise no Change
}

// With decimals on, "1a2.3.4" keeps 1, refuses "a", keeps 2 and the first point, keeps 3, refuses
// the second point and keeps 4, giving "12.34". A limit of 5 stops "123.456" after "123.4".
TEST(PIExtDataLine, DecimalsSwitchAndTextLimitFilterTyping) {
  struct Case {
    bool decimals;
    std::int32_t maxLength;
    const char* typed;
    const char* kept;
  } cases[] = {
      {true, 0, "-12.50", "-12.50"},
      {false, 0, "-12.50", "-1250"},   // no decimal point
      {true, 0, "1a2.3.4", "12.34"},   // letters and a second point refused
      {true, 5, "123.456", "123.4"},   // at most five characters
  };
  for (const auto& c : cases) {
    auto line = com::make<PIExtDataLine>();
    line->put_HasDecimals(c.decimals);
    // A limit of 0 means no limit: the six-character rows with 0 keep every accepted character.
    line->put_MaxLength(c.maxLength);
    line->ControlWidget();
    type(line->entry(), c.typed);
    loseFocus(line->entry());
    EXPECT_EQ(line->get_DataValue()->get_Text(), c.kept) << c.typed;
  }
  auto line = com::make<PIExtDataLine>();
  // A negative limit is refused with error 380, which guard catches and returns.
  auto err = com::guard([&] { line->put_MaxLength(-1); });
  ASSERT_TRUE(err);
  EXPECT_EQ(err->number(), 380);
}

TEST(PIExtDataLine, TextLimitRestrictsTypingOnlyAndAnUntouchedEntryKeepsTheValue) {
  enum Order { LimitThenShownThenValue, ValueThenLimitThenShown, ShownThenValueThenLimit };
  // Each order of setting the limit, creating the widget and setting the value must show all nine
  // characters, because the limit restricts only typing.
  for (Order order : {LimitThenShownThenValue, ValueThenLimitThenShown, ShownThenValueThenLimit}) {
    SCOPED_TRACE(order);
    auto line = com::make<PIExtDataLine>();
    auto value = line->get_DataValue();
    const auto setLimit = [&] { com::putProperty(line, "MaxLength", 4); };
    const auto setValue = [&] { value->SetText("1234.5678", "%", "Level"); };
    switch (order) {
      case LimitThenShownThenValue: setLimit(), line->ControlWidget(), setValue(); break;
      case ValueThenLimitThenShown: setValue(), setLimit(), line->ControlWidget(); break;
      case ShownThenValueThenLimit: line->ControlWidget(), setValue(), setLimit(); break;
    }
    QLineEdit* entry = line->entry();
    EXPECT_EQ(entry->text().toStdString(), "1234.5678");
    loseFocus(entry);  // nothing typed: the value stays as code set it
    EXPECT_EQ(value->get_Text(), "1234.5678");

    // The user can shorten the text, not lengthen it, until it fits the limit.
    entry->setCursorPosition(9);
    type(entry, "9");
    press(entry, Qt::Key_Backspace);
    type(entry, "9");
    EXPECT_EQ(entry->text().toStdString(), "1234.567");
    for (int i = 0; i < 4; ++i) press(entry, Qt::Key_Backspace);
    type(entry, "12");
    EXPECT_EQ(entry->text().toStdString(), "1234");
    loseFocus(entry);
    EXPECT_EQ(value->get_Text(), "1234");
  }
}

// Part numbers come from an array; index 3 lies past the three parts (0 to 2) and falls back to
// the whole control's number. A single HelpID then clears the parts, so part 1 gives 645, and
// ContextID is unaffected.
TEST(QXCHelpInfo, NumbersPerPieceFromArraysOrOneNumber) {
  auto line = com::make<PIExtDataLine>();
  ASSERT_TRUE(line->get_HasHelp());
  auto help = line->get_HelpInfo();
  help->put_ContextID(21);
  help->put_HelpFile("/help/LNS Plug-ins/LNS-QX740.chm");
  help->SetPartHelpIDs(com::Array::variants({-1, 627, 628}));
  EXPECT_EQ(help->PartHelpIDs(), (std::vector<std::int32_t>{-1, 627, 628}));
  EXPECT_EQ(help->PartHelpID(2), 628);
  EXPECT_EQ(help->PartHelpID(3), 0);  // beyond the parts: the whole control's number
  help->put_HelpID(645);               // one number replaces the parts
  EXPECT_TRUE(help->PartHelpIDs().empty());
  EXPECT_EQ(help->PartHelpID(1), 645);
  EXPECT_EQ(help->get_ContextID(), 21);

  // A text where an array of numbers belongs is a type mismatch, and a negative part index is
  // error 381.
  auto notNumbers = com::guard([&] { help->SetPartHelpIDs(com::Variant("help")); });
  ASSERT_TRUE(notNumbers);
  EXPECT_EQ(notNumbers->number(), com::vbErrTypeMismatch);
  auto negative = com::guard([&] { help->PartHelpID(-1); });
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->number(), 381);
}

// ---- PISetDateTime ---------------------------------------------------------------------------

TEST(PISetDateTime, AsksForTheDateWhenFirstShownOnly) {
  auto editor = com::make<PISetDateTime>();
  int asked = 0;
  int activity = 0;
  // The answer is 29 March 2026 plus 47109/86400 of a day, since 13*3600 + 5*60 + 9 = 47109
  // seconds, which is 1:05:09 PM.
  editor->RequestDateTime.connect([&](com::Variant& when, bool& dst) {
    ++asked;
    when = com::Variant::date(com::dateSerial(2026, 3, 29) + (13 * 3600 + 5 * 60 + 9) / 86400.0);
    dst = true;
  });
  editor->UserActivity.connect([&] { ++activity; });
  QWidget host;
  editor->ControlWidget()->setParent(&host);
  // Creating and parenting the widget does not ask; the first show does, and later shows do not
  // ask again.
  EXPECT_EQ(asked, 0);
  host.show();
  EXPECT_EQ(asked, 1);
  host.hide();
  host.show();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(activity, 0);  // what the holder gave is no user activity

  bool dst = false;
  com::Variant time, date;
  // GetDateTime splits the answer into the whole-day date serial and a time of day, and passes
  // back the holder's flag.
  editor->GetDateTime(dst, time, date);
  EXPECT_TRUE(dst);
  EXPECT_EQ(date.toDate().serial, com::dateSerial(2026, 3, 29));
  EXPECT_EQ(com::formatDate(time.toDate().serial), "1:05:09 PM");

  // Each edit of the user counts.
  editor->timeEdit()->setTime(QTime(14, 0, 0));
  editor->dstBox()->setChecked(false);
  EXPECT_EQ(activity, 2);
  editor->GetDateTime(dst, time, date);
  EXPECT_FALSE(dst);
  EXPECT_EQ(com::formatDate(time.toDate().serial), "2:00:00 PM");
}

// Format 0 shows a 12-hour clock with AM/PM and no leading zero, so hour 0 reads "12:30:15 AM".
// Every other format shows two-digit 24-hour time.
TEST(PISetDateTime, ShowsAndGivesTheTimeInBothClockForms) {
  struct Case {
    std::int32_t format;
    int hour;
    const char* shown;
  } cases[] = {
      {0, 0, "12:30:15 AM"},
      {0, 13, "1:30:15 PM"},
      {1, 0, "00:30:15"},
      {1, 13, "13:30:15"},
      {24, 23, "23:30:15"},  // any format but 0 is the 24-hour clock
  };
  for (const auto& c : cases) {
    auto editor = com::make<PISetDateTime>();
    editor->put_TimeFormat(c.format);
    // The handler captures the row by reference; that holds because it runs during the same
    // iteration.
    editor->RequestDateTime.connect([&](com::Variant& when, bool&) {
      when = com::Variant::date(com::dateSerial(2026, 12, 14) + (c.hour * 3600 + 30 * 60 + 15) / 86400.0);
    });
    QWidget host;
    editor->ControlWidget()->setParent(&host);
    host.show();
    EXPECT_EQ(editor->timeEdit()->text().toStdString(), c.shown) << c.format;
    bool dst = true;
    com::Variant time, date;
    editor->GetDateTime(dst, time, date);
    int y, mo, d, h, mi, s;
    // The hour read back from the time serial must match the row whichever form the clock showed.
    com::civilFromSerial(time.toDate().serial, y, mo, d, h, mi, s);
    EXPECT_EQ(h, c.hour) << c.shown;
    EXPECT_EQ(mi, 30);
    EXPECT_EQ(s, 15);
    EXPECT_EQ(date.toDate().serial, com::dateSerial(2026, 12, 14));
  }
}

// Unusable answers leave the date set before showing, 2001-02-03, and raise no message box. A
// plain number counts as a serial: 0.5 is noon on 14 December 2026, so that row shows that date.
TEST(PISetDateTime, AnAnswerThatIsNoDateKeepsTheClockWithoutAnError) {
  struct Case {
    const char* what;
    com::Variant answer;
    QDate shown;
  } cases[] = {
      {"a text", com::Variant("tomorrow"), QDate(2001, 2, 3)},
      {"past the last date", com::Variant(3.0e6), QDate(2001, 2, 3)},
      {"before the first date", com::Variant(-7.0e5), QDate(2001, 2, 3)},
      {"Null", com::Variant::null(), QDate(2001, 2, 3)},
      {"an object", com::Variant(com::make<com::Collection>()), QDate(2001, 2, 3)},
      {"a serial as a number", com::Variant(com::dateSerial(2026, 12, 14) + 0.5), QDate(2026, 12, 14)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder collects any boxes shown while it lives; the rows expect none.
    ui::testing::Recorder boxes;
    auto editor = com::make<PISetDateTime>();
    editor->RequestDateTime.connect([&](com::Variant& when, bool& dst) {
      when = c.answer;
      dst = true;
    });
    QWidget host;
    editor->ControlWidget()->setParent(&host);
    // Set before the first show, so the request made on showing either replaces this date or
    // leaves it as it is.
    editor->dateEdit()->setDate(QDate(2001, 2, 3));  // the clock the editor started from
    host.show();
    EXPECT_EQ(editor->dateEdit()->date(), c.shown);
    EXPECT_TRUE(editor->dstBox()->isChecked());  // the flag counts even beside a bad date
    EXPECT_TRUE(boxes.boxes().empty());
  }
}

// DisplayFlag starts True, so the daylight-saving box is visible once shown. Putting False by name
// hides it at once.
TEST(PISetDateTime, DisplayFlagShowsTheDaylightSavingBox) {
  auto editor = com::make<PISetDateTime>();
  EXPECT_TRUE(editor->get_DisplayFlag());
  QWidget host;
  editor->ControlWidget()->setParent(&host);
  host.show();
  EXPECT_TRUE(editor->dstBox()->isVisible());
  com::putProperty(editor, "DisplayFlag", false);
  EXPECT_FALSE(editor->dstBox()->isVisible());
  // Without an answer from a holder the editor keeps the computer's clock.
  EXPECT_EQ(editor->dateEdit()->date(), QDate::currentDate());
}

}  // namespace
