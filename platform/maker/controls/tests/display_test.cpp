// The date and time display: every format code of the controller, for each kind of display.
#include <gtest/gtest.h>

#include <functional>

#include <QLabel>

#include "com/classes.h"
#include "interfaces/testing/fake_node.h"
#include "maker/controls/PIShowDateTime.h"
#include "qx740/Dax.h"
#include "ui/form.h"
#include "ui/hosting.h"

using namespace maker;
using Parts = PIShowDateTime::Parts;

namespace {

// Each case builds a new display, so nothing carries over between cases, and no widget is needed
// to read the text.
TEST(PIShowDateTime, ShowsTheClockInTheControllersFormats) {
  const ClockFields afternoon{2026, 12, 14, 13, 5, 9};  // a Monday
  const ClockFields midnight{2027, 1, 3, 0, 0, 0};       // a Sunday
  struct Case {
    Parts parts;
    std::uint8_t dateFormat, timeFormat;
    ClockFields clock;
    // Time format 255 shows that any nonzero time format means 24 hours; date format 2 shows the
    // answer for a format the controller does not have.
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

// The caption label comes first in the row and the value label second, and both must follow later
// changes.
TEST(PIShowDateTime, CaptionAndFormatChangesRedrawTheShownClock) {
  auto display = com::make<PIShowDateTime>(Parts::Time);
  com::putProperty(display, "Caption", "Time:");
  // The widget is built before the clock is shown, so the value label gets its text only from
  // ShowClock's refresh.
  QWidget* w = display->ControlWidget();
  display->ShowClock({2026, 12, 14, 13, 5, 9});
  auto labels = w->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), "Time:");
  EXPECT_EQ(labels[1]->text(), "1:05:09 PM");
  // A 16-bit value is accepted for this byte-sized property.
  com::putProperty(display, "TimeFormatValue", std::int16_t(1));
  EXPECT_EQ(labels[1]->text(), "13:05:09");
  EXPECT_EQ(com::getProperty(display, "Caption").toString(), "Time:");
}

}  // namespace

namespace {

// A device whose only variable is the controller's clock, as it answers a read.
class ClockVariable : public lonplug_testing::FakeNV {
public:
  explicit ClockVariable(const std::vector<std::uint8_t>& bytes)
      : FakeNV("nvoTimeSet", static_cast<std::int16_t>(bytes.size()), com::Array::bytes(bytes)) {}
  std::int16_t get_NVType() override { return 84; }  // time stamp
};

// The device's variables by position too, as the network-variable library walks them.
class Variables : public lonplug_testing::FakeNVs {
public:
  // String keys go to the base lookup; numbers are taken as 1-based positions, so 1 is the first
  // variable.
  com::Ptr<I709NetworkVariable> Item(const com::Variant& v) override {
    if (!v.isString()) return items.at(static_cast<std::size_t>(v.toLong() - 1));
    return FakeNVs::Item(v);
  }
};

com::Ptr<qx740::DaxNetworkVariable> variableOf(com::Ptr<lonplug_testing::FakeNV> variable) {
  auto node = com::make<lonplug_testing::FakeNode>();
  node->nvs = com::make<Variables>();
  const std::string name = variable->get_Name();
  node->nvs->items.push_back(std::move(variable));
  // The fake node is wrapped by the network-variable library, and the variable is fetched back
  // from it by name.
  return qx740::NewDaxNode(node)->LonMarkObject(-1)->NetworkVariable(name);
}

com::Ptr<qx740::DaxNetworkVariable> clockOf(std::vector<std::uint8_t> bytes) {
  auto nv = variableOf(com::make<ClockVariable>(bytes));
  // The variable is read once here, so every display in a test shows the same clock.
  nv->Read();
  return nv;
}

TEST(PIShowDateTime, ShowsTheFieldsOfTheControllersClockVariable) {
  // 2026 (big-endian), December 14th, 13:05:09.
  auto clock = clockOf({0x07, 0xEA, 12, 14, 13, 5, 9});
  struct Case {
    Parts parts;
    std::uint8_t format;
    const char* shown;
  } cases[] = {
      {Parts::Date, 1, "14-Dec-2026"},
      {Parts::Time, 0, "1:05:09 PM"},
      {Parts::DayTime, 1, "Monday 13:05:09"},
  };
  for (const auto& c : cases) {
    auto display = com::make<PIShowDateTime>(c.parts);
    if (c.parts == Parts::Date)
      display->put_DateFormatValue(c.format);
    else
      display->put_TimeFormatValue(c.format);
    // One read variable serves all three displays; only the format property of the part shown is
    // set.
    display->ShowNetworkVariable(clock);
    EXPECT_EQ(display->get_Text(), c.shown);
  }

  // A variable without the clock's fields, and no variable at all.
  auto display = com::make<PIShowDateTime>(Parts::Time);
  display->ShowNetworkVariable(variableOf(com::make<lonplug_testing::FakeNV>("nciLocation", 31, com::Variant("Plant room"))));
  EXPECT_EQ(display->get_Text(), "???");
  // A null variable is the one case here that raises, with the object-not-set error.
  auto nothing = com::guard([&] { display->ShowNetworkVariable(nullptr); });
  ASSERT_TRUE(nothing);
  EXPECT_EQ(nothing->number(), com::vbErrObjectNotSet);
}

TEST(PIShowDateTime, AFormHoldingItByProgIdChoosesThePartsAndShowsAVariableByName) {
  // The library is registered so the form can create the display from its ProgID.
  com::registerServer(MAKER_CONTROLS_LIB);
  ui::Form form("frmHost");
  form.Load();
  auto clock = clockOf({0x07, 0xEA, 12, 14, 13, 5, 9});
  struct Case {
    std::int32_t parts;
    const char* shown;
  } cases[] = {
      {0, "14-Dec-2026"},
      {1, "13:05:09"},
      {2, "Monday 13:05:09"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each display gets a new name on the form: pisdt0, pisdt1 and pisdt2.
    auto display = form.controls().Add(PIShowDateTime::kProgID, "pisdt" + std::to_string(n++))->get_Object();
    com::putProperty(display, "DisplayParts", c.parts);
    // Both formats are 1, so the date reads day-month-year and the times use 24 hours.
    com::putProperty(display, "DateFormatValue", std::uint8_t(1));
    com::putProperty(display, "TimeFormatValue", std::uint8_t(1));
    com::callMethod(display, "ShowNetworkVariable", {com::Variant(clock)});
    EXPECT_EQ(com::getProperty(display, "Text").toString(), c.shown) << c.parts;
    EXPECT_EQ(com::getProperty(display, "DisplayParts").toLong(), c.parts);
  }

  auto display = form.controls().Add(PIShowDateTime::kProgID, "pisdtBad")->get_Object();
  struct Bad {
    const char* what;
    std::function<void()> call;
    // The expected numbers are the script errors for an invalid property value, an object not set
    // and a type mismatch.
    std::int32_t error;
  } bad[] = {
      {"parts below", [&] { com::putProperty(display, "DisplayParts", -1); }, 380},
      {"parts above", [&] { com::putProperty(display, "DisplayParts", 3); }, 380},
      {"no variable", [&] { com::callMethod(display, "ShowNetworkVariable", {com::Variant::nothing()}); }, 91},
      {"another object", [&] { com::callMethod(display, "ShowNetworkVariable", {com::Variant(display)}); }, 13},
      {"not an object", [&] { com::callMethod(display, "ShowNetworkVariable", {com::Variant("nvoTimeSet")}); }, 13},
  };
  for (const auto& b : bad) {
    auto err = com::guard(b.call);
    ASSERT_TRUE(err) << b.what;
    EXPECT_EQ(err->number(), b.error) << b.what;
  }
  EXPECT_EQ(com::getProperty(display, "DisplayParts").toLong(), 0);  // a refused value changes nothing
}

}  // namespace
