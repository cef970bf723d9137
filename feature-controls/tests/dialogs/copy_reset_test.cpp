// The schedule-day copy dialog and the memory-reset dialog, with tests as their holders.
#include <gtest/gtest.h>

#include <QPixmap>

#include <QApplication>

#include "cfrmResetMemory.h"
#include "dialogs_fixture.h"
#include "frmCopySched.h"
#include "qx740lib/ValueList.h"
#include "ui/timer.h"

using namespace LNS_CEA_QX740r03_CTL;
using namespace dialogs_test;

namespace {

// A day list of the given values; the texts are "Day <value>".
com::Ptr<qx740lib::ValueList> days(std::vector<std::int16_t> values) {
  // The lookups answer one resource, id 4000 of type "VALDESCRLIST", plus one text per value; any
  // other id or type gives nothing, so the list loaded from 4000 below holds exactly the given
  // values.
  qx740lib::ResourceLookups lookups;
  // Each day becomes four bytes: the value, then its text id, each low byte first. For kWeek's
  // third day, 30 and id 102 give the bytes 30, 0, 102, 0.
  lookups.data = [values](int id, std::string_view type) -> std::optional<std::vector<std::uint8_t>> {
    if (id != 4000 || type != "VALDESCRLIST") return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The cast to 16 unsigned bits keeps the two's-complement bit pattern, so a negative day
      // value still splits into two bytes.
      const auto v = static_cast<std::uint16_t>(values[i]);
      // Text ids start at 100 and follow the index, which lets the text lookup turn an id back
      // into its value.
      const auto t = static_cast<std::uint16_t>(100 + i);
      bytes.insert(bytes.end(), {std::uint8_t(v & 0xFF), std::uint8_t(v >> 8), std::uint8_t(t & 0xFF), std::uint8_t(t >> 8)});
    }
    return bytes;
  };
  lookups.text = [values](int id) -> std::optional<std::string> {
    // Ids outside 100 to 100 + size - 1 give nothing; for kWeek, id 102 gives "Day 30".
    if (id < 100 || id >= 100 + static_cast<int>(values.size())) return std::nullopt;
    return "Day " + std::to_string(values[id - 100]);
  };
  auto list = com::make<qx740lib::ValueList>(lookups);
  // A failed load is reported, but the list is still returned, so the checks that follow also fail
  // and show what is missing.
  EXPECT_TRUE(list->Load(4000));
  return list;
}

// The values differ from their indices (index 2 holds 30), so the tests can tell a selected value
// from a selected position.
const std::vector<std::int16_t> kWeek = {10, 20, 30, 40, 50, 60, 70};

}  // namespace

// Per the cases, To takes the index after From and wraps from 6 to 0. A value no day has selects
// index 0, so To becomes 1. With one day, both land on 0 and Apply stays off.
TEST(CopySched, SourcePreselectsTheDayAndTheOneAfter) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> list;
    std::int32_t source;
    int from, to;
    bool copy;
  } cases[] = {
      {"a day in the week", kWeek, 30, 2, 3, true},
      {"a value no day has", kWeek, 99, 0, 1, true},
      {"the last day", kWeek, 70, 6, 0, true},
      {"one day only", {10}, 10, 0, 0, false},
  };
  for (const auto& c : cases) {
    // Load runs before any list is given; the boxes are filled by putref_DayList.
    frmCopySched dialog;
    dialog.Load();
    dialog.putref_DayList(days(c.list));
    EXPECT_EQ(dialog.cboCopyFrom.get_ListCount(), static_cast<int>(c.list.size())) << c.name;
    EXPECT_EQ(dialog.cboCopyTo.get_List(0), "Day " + std::to_string(c.list[0])) << c.name;
    // Filling the boxes selects nothing; only put_Source picks a day.
    EXPECT_EQ(dialog.cboCopyFrom.get_ListIndex(), -1) << c.name;
    dialog.put_Source(c.source);
    EXPECT_EQ(dialog.cboCopyFrom.get_ListIndex(), c.from) << c.name;
    EXPECT_EQ(dialog.cboCopyTo.get_ListIndex(), c.to) << c.name;
    EXPECT_EQ(dialog.cmdApply.get_Enabled(), c.copy) << c.name;
  }
}

TEST(CopySched, CopyNeedsTwoDifferentDaysAndRaisesApplyOncePerClick) {
  frmCopySched dialog;
  dialog.putref_DayList(days(kWeek));
  dialog.Show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.get_Caption(), LoadString(2590).value());
  picture(dialog, "frmCopySched");
  std::vector<std::pair<std::int32_t, std::int32_t>> applied;
  int unloading = 0;
  // Apply carries day values, not indices: the selection 4 and 0 is reported below as (50, 10).
  dialog.Apply.connect([&](std::int32_t s, std::int32_t t) { applied.emplace_back(s, t); });
  dialog.Unloading.connect([&] { ++unloading; });

  struct Case {
    int from, to;
    bool enabled;
  } cases[] = {{-1, -1, false}, {1, -1, false}, {1, 1, false}, {-1, 3, false}, {1, 3, true}, {4, 0, true}};
  // Per the cases, Apply is enabled only when both boxes have a selection (-1 is none) and the two
  // differ. The click count is checked as well as the Enabled state.
  for (const auto& c : cases) {
    dialog.cboCopyFrom.put_ListIndex(c.from);
    dialog.cboCopyTo.put_ListIndex(c.to);
    EXPECT_EQ(dialog.cmdApply.get_Enabled(), c.enabled) << c.from << "," << c.to;
    applied.clear();
    dialog.cmdApply.Click.raise();  // even a click that slips through names no missing day
    EXPECT_EQ(applied.size(), c.enabled ? 1u : 0u) << c.from << "," << c.to;
  }
  applied.clear();
  // The last case left From at 4 and To at 0, so each of the three presses raises Apply with 50
  // and 10, and applying never unloads the dialog.
  for (int i = 0; i < 3; ++i) dialog.cmdApply.put_Value(true);
  EXPECT_EQ(applied, (std::vector<std::pair<std::int32_t, std::int32_t>>(3, {50, 10})));
  EXPECT_TRUE(dialog.loaded());

  // Nothing keeps the days shown, and Source then does nothing.
  dialog.putref_DayList(nullptr);
  // Detaching the list leaves all seven entries in both boxes.
  EXPECT_EQ(dialog.cboCopyFrom.get_ListCount(), 7);
  dialog.put_Source(30);
  // With a list, 30 would select index 2; the selection stays at the 4 set earlier.
  EXPECT_EQ(dialog.cboCopyFrom.get_ListIndex(), 4);

  {
    // The recorder takes the help request: one call, with value 0.
    ui::testing::Recorder recorder;
    dialog.cmdHelp.put_Value(true);
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].value, 0);
  }
  // Close unloads the dialog, raises Unloading once and releases the day list.
  dialog.cmdClose.put_Value(true);
  EXPECT_FALSE(dialog.loaded());
  EXPECT_EQ(unloading, 1);
  EXPECT_EQ(dialog.get_DayList(), nullptr);
}

// Each tick advances the manual clock by 1000 ms, so the 300-tick case is five minutes. The loop
// stops at 400 ticks, so a dialog that never closes fails the tick count instead of hanging.
TEST(ResetMemory, TheBarRunsUntilTheControllerStartsOrFiveMinutesPass) {
  enum Start { Never, AtTick10, DuringTheHandler };
  struct Case {
    const char* name;
    bool confirm;
    Start start;
    int closedAfter;  // ticks (0: at once)
    double barAtClose;  // share of the full width
  } cases[] = {
      {"the holder does not reset", false, Never, 0, 1.0},
      {"no start reported", true, Never, 300, 1.0},
      {"started during the run", true, AtTick10, 11, 10.0 / 300},
      // The flag is cleared before the holder is asked, so its report counts.
      {"started while the holder resets", true, DuringTheHandler, 1, 0.0},
  };
  for (const auto& c : cases) {
    ui::ManualClock clock;
    cfrmResetMemory dialog;
    dialog.Show();
    QApplication::processEvents();
    // The full width is read before the reset starts; the bar at close is compared as a share of
    // it, within 15 units.
    const double full = dialog.Picture2.get_Width();
    int asked = 0;
    // The holder answers through the bool reference. In the DuringTheHandler case, DeviceStarted
    // runs before the handler returns.
    dialog.ResetMemory.connect([&](bool& confirmed) {
      ++asked;
      confirmed = c.confirm;
      if (c.start == DuringTheHandler) dialog.DeviceStarted();
    });
    // An unconfirmed reset unloads at once, so the loop below runs zero ticks, as the first case
    // expects.
    dialog.cmdReset.put_Value(true);
    EXPECT_EQ(asked, 1) << c.name;
    int ticks = 0;
    while (dialog.loaded() && ticks < 400) {
      // One tick into the run, the warning and Cancel are hidden and Picture1 shows.
      if (ticks == 1) {
        EXPECT_FALSE(dialog.picWarning.get_Visible()) << c.name;
        EXPECT_TRUE(dialog.Picture1.get_Visible()) << c.name;
        EXPECT_FALSE(dialog.cmdCancel.get_Visible()) << c.name;
        if (c.start == Never) picture(dialog, "cfrmResetMemory-running");
      }
      // A start reported at tick 10 closes the dialog on that tick's clock advance. That gives 11
      // ticks, with the bar at 10/300 of the full width.
      if (ticks == 10 && c.start == AtTick10) dialog.DeviceStarted();
      clock.advance(1000);
      ++ticks;
    }
    EXPECT_FALSE(dialog.loaded()) << c.name;
    EXPECT_EQ(ticks, c.closedAfter) << c.name;
    if (c.confirm) {
      // The bar is checked only for confirmed resets; an unconfirmed one never ran it.
      EXPECT_NEAR(dialog.Picture2.get_Width(), c.barAtClose * full, 15) << c.name;
    }
    // In every case the reset timer is stopped once the dialog has gone.
    EXPECT_FALSE(dialog.tmrReset.get_Enabled()) << c.name;
  }
}

TEST(ResetMemory, TheCloseBoxWorksOnlyBeforeTheReset) {
  ui::ManualClock clock;
  {
    cfrmResetMemory dialog;
    dialog.Show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.get_Caption(), LoadString(2950).value());
    picture(dialog, "cfrmResetMemory");
    // The warning panel shows the desktop's warning icon, filling its box.
    const QPixmap icon = dialog.picIconWarning.get_Picture();
    ASSERT_FALSE(icon.isNull());
    // The icon is scaled to its box: the pixmap width equals the widget width.
    EXPECT_EQ(icon.width(), dialog.picIconWarning.widget()->width());
    int asked = 0;
    dialog.ResetMemory.connect([&](bool&) { ++asked; });
    // Before a reset, closing from the control menu is allowed and never asks the holder.
    EXPECT_TRUE(dialog.Unload(ui::vbFormControlMenu));
    EXPECT_EQ(asked, 0);
  }
  {
    // Esc on any control presses Cancel: closed without asking the holder.
    cfrmResetMemory dialog;
    dialog.Show();
    int asked = 0;
    dialog.ResetMemory.connect([&](bool&) { ++asked; });
    std::int16_t key = ui::vbKeyEscape;
    // The key is set to 0, i.e. consumed by the dialog.
    dialog.cmdReset.KeyDown.raise(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(dialog.loaded());
    EXPECT_EQ(asked, 0);
  }
  cfrmResetMemory dialog;
  dialog.Show();
  dialog.ResetMemory.connect([](bool& confirmed) { confirmed = true; });
  dialog.cmdReset.put_Value(true);
  // Once a confirmed reset runs, Unload is refused for the control menu, for code and for the
  // application windows, and the dialog stays loaded.
  for (int reason : {ui::vbFormControlMenu, ui::vbFormCode, ui::vbAppWindows}) {
    EXPECT_FALSE(dialog.Unload(reason)) << reason;
    EXPECT_TRUE(dialog.loaded()) << reason;
  }
  // While it runs, Esc finds no Cancel to press.
  std::int16_t key = ui::vbKeyEscape;
  dialog.lblResetting.KeyDown.raise(key, 0);
  EXPECT_TRUE(dialog.loaded());
  // A reported start is acted on at the next one-second tick, which unloads the dialog.
  dialog.DeviceStarted();
  clock.advance(1000);
  EXPECT_FALSE(dialog.loaded());
}
