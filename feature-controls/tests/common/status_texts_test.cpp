/*
 * Exercises the form routines that show occupancy and exception state on labels, format device
 * dates and times, keep status bar panel texts, and fill or search combo boxes. Routines gives
 * each test its own look-ups through setResourceLookups and keeps the previous ones to put back in
 * TearDown. It also clears the module's status texts, so each test loads them from its own table.
 * Occupancy adds a simulated controller and a device cache from CacheManager; its tests build the
 * controller first and then write its variables with set().
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <map>

#include "QX740Ctl.h"
#include "StatusTexts.h"
#include "lns/store.h"
#include "qx740/testing/ControllerBuilder.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/ValueList.h"
#include "qxrevision/Revision.h"
#include "ui/colors.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/statusbar.h"

using namespace LNS_CEA_QX740r03_CTL;

namespace {

// The texts these routines use and the occupancy list 1501 (value, text id records).
const std::map<int, std::string> kTexts = {
    {2173, " (Pending)"}, {2174, "( Release Pending )"}, {2175, " (Time remaining = %0 min)"},
    {5400, "(Unknown)"}, {5401, "Ready"}, {5402, "Changed"}, {5403, "ZCF Loaded"},
    {5404, "Opening Configuration File: %s ..."},  // 5405 left out: its load fails
    {2800, "{ null }"}, {2801, "Occupied"}, {2802, "Unoccupied"}, {2803, "Occupied Bypass"}, {2804, "Occupied Standby"},
};

// Texts come only from kTexts, so 5405 fails to load; list data is served only for list 1501 in
// the plain form.
qx740lib::ResourceLookups lookups() {
  qx740lib::ResourceLookups r;
  r.text = [](int id) -> std::optional<std::string> {
    auto it = kTexts.find(id);
    if (it == kTexts.end()) return std::nullopt;
    return it->second;
  };
  r.data = [](int id, std::string_view type) -> std::optional<std::vector<std::uint8_t>> {
    if (id != 1501 || type != "VALDESCRLIST") return std::nullopt;
    return std::vector<std::uint8_t>{255, 0, 0xF0, 0x0A, 0, 0, 0xF1, 0x0A, 1, 0, 0xF2, 0x0A, 2, 0, 0xF3, 0x0A, 3, 0, 0xF4, 0x0A};
  };
  return r;
}

class Routines : public ::testing::Test {
protected:
  void SetUp() override {
    // setResourceLookups hands back the look-ups it replaces.
    previous = setResourceLookups(lookups());
    // The occupancy list was built with its own look-ups, so this load does not depend on the ones
    // just set.
    occupancy->Load(1501);
    // The status texts are module state: each test loads them afresh from its own table.
    for (auto& text : State().statusText) text.clear();
  }
  void TearDown() override { setResourceLookups(previous); }
  StringTable previous;
  com::Ptr<qx740lib::ValueList> occupancy = com::make<qx740lib::ValueList>(lookups());
  QWidget form;
  ui::Label label{&form};
};

// A controller on a simulated device, its occupancy variables set byte by byte.
class Occupancy : public Routines {
protected:
  // The description is applied before the node is built. ASSERT_TRUE in this void helper returns
  // only from build(), so the test itself goes on after a failed cache.
  void build(std::string_view description = {}) {
    builder.describe(description);
    node = builder.build();
    bool ok = false;
    manager.GetDeviceCache(node, com::make<qxrevision::Revision>(), 0, cache, ok);
    ASSERT_TRUE(ok);
  }
  // Writes raw bytes into a variable on the simulated device.
  void set(const char* nv, std::vector<std::uint8_t> bytes) { lns::sim::setNvBytes(builder.network(), builder.name(), nv, bytes); }

  qx740::testing::ControllerBuilder builder{"QX-T"};
  com::Ptr<LnsNetLink::CPelNetNode> node;
  qx740lib::CacheManager manager{lookups()};
  com::Ptr<qx740lib::DeviceCache> cache;
};

}  // namespace

// A null cache reads as offline: the label goes plain, the routine returns false, and the passed
// command is left as it was.
TEST_F(Routines, OfflineShowsOfflineInRegularWeight) {
  std::uint8_t sent = 4;
  EXPECT_FALSE(ShowOccupancyStatus(nullptr, *occupancy, label, sent));
  EXPECT_EQ(label.get_Caption(), "Offline");
  EXPECT_FALSE(label.get_FontBold());
  EXPECT_EQ(label.get_ForeColor(), ui::vbWindowText);
  EXPECT_EQ(sent, 4);
  EXPECT_FALSE(IsDeviceOnline(nullptr));
}

// The caption names the effective occupancy from nvoEffectOccup. A sent command that differs from
// the one in effect adds " (Pending)", a sent 255 while a command is in effect shows only the
// release text, and bypass adds the time left from nvoBypassTime. The return value and the bold
// blue lettering mark a command in effect or pending.
TEST_F(Occupancy, CommandsInEffectPendingAndReleased) {
  build();
  struct Case {
    std::uint8_t inEffect, sent, effective;
    const char* text;
    bool bold;
  };
  const Case cases[] = {
      {255, 255, 1, "Unoccupied", false},
      {255, 1, 255, "Unoccupied (Pending)", true},
      {0, 255, 0, "( Release Pending )", true},
      {2, 2, 2, "Occupied Bypass (Time remaining = 45 min)", true},
      {0, 0, 3, "Occupied Standby", true},
  };
  set("nvoBypassTime", {0, 45});
  for (const auto& c : cases) {
    set("nvoOccManCmd", {c.inEffect});
    set("nviOccManCmd", {c.sent});
    set("nvoEffectOccup", {c.effective});
    // sent starts at 7 so each case shows that the routine overwrites it with nviOccManCmd's
    // value.
    std::uint8_t sent = 7;
    EXPECT_EQ(ShowOccupancyStatus(cache, *occupancy, label, sent), c.bold) << c.text;
    EXPECT_EQ(sent, c.sent) << c.text;
    EXPECT_EQ(label.get_Caption(), c.text);
    EXPECT_EQ(label.get_FontBold(), c.bold) << c.text;
    EXPECT_EQ(label.get_ForeColor(), c.bold ? ui::RGB(0, 0, 255) : ui::vbWindowText) << c.text;
  }
}

// With occupancy source 3 the routine keeps the command passed in instead of reading nviOccManCmd,
// and compares that one with the command in effect.
TEST_F(Occupancy, AnUnknownSourceComparesTheCommandPassedIn) {
  build("nciQXC_cfg.occupancySource = 3");
  set("nvoOccManCmd", {255});
  set("nviOccManCmd", {1});  // not read
  set("nvoEffectOccup", {0});
  std::uint8_t sent = 255;
  EXPECT_FALSE(ShowOccupancyStatus(cache, *occupancy, label, sent));
  EXPECT_EQ(label.get_Caption(), "Occupied");
  sent = 3;
  EXPECT_TRUE(ShowOccupancyStatus(cache, *occupancy, label, sent));
  EXPECT_EQ(label.get_Caption(), "Occupied Standby (Pending)");
  EXPECT_EQ(sent, 3);
}

TEST_F(Occupancy, AModelErrorShowsItsNumberAndTheExceptionLabelFollowsTheController) {
  build();
  set("nvoActiveExceptn", {1});
  // The label shows the given text while nvoActiveExceptn is 1 and hides when it is 0.
  ShowExceptionState(cache->get_Connection(), label, "Exception Schedule Active");
  EXPECT_EQ(label.get_Caption(), "Exception Schedule Active");
  EXPECT_TRUE(label.get_Visible());
  set("nvoActiveExceptn", {0});
  ShowExceptionState(cache->get_Connection(), label, "Exception Schedule Active");
  EXPECT_FALSE(label.get_Visible());

  // Once the device is unreachable, the occupancy label shows "Err: " followed by the error
  // instead of raising it, while ShowExceptionState lets the error reach its caller.
  lns::sim::setReachable(builder.network(), builder.name(), false);
  std::uint8_t sent = 1;
  EXPECT_FALSE(ShowOccupancyStatus(cache, *occupancy, label, sent));
  EXPECT_EQ(label.get_Caption().rfind("Err: ", 0), 0u) << label.get_Caption();
  EXPECT_GT(label.get_Caption().size(), 5u);
  EXPECT_FALSE(label.get_FontBold());
  EXPECT_EQ(sent, 1);
  // The exception label has no handler of its own.
  EXPECT_TRUE(com::guard([&] { ShowExceptionState(cache->get_Connection(), label, "x"); }).has_value());
  // Without a connection it is an error to the caller, not a crash.
  auto none = com::guard([&] { ShowExceptionState(nullptr, label, "x"); });
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->number(), com::vbErrObjectNotSet);
}

TEST(DeviceDateTime, Texts) {
  struct DateCase {
    std::int32_t seconds;
    std::uint8_t format;
    const char* text;
  } dates[] = {
      {86400, 0, "01/02/1980"}, {86400, 1, "02/01/1980"}, {86400, 2, "????"}, {0, 0, ""}, {0, 2, ""},
      {86400 * 366 + 86399, 0, "01/01/1981"},  // 1980 is a leap year; the time of day is dropped
  };
  for (const auto& c : dates) EXPECT_EQ(FormatDeviceDate(c.seconds, c.format), c.text) << c.seconds << "/" << int(c.format);

  struct TimeCase {
    std::int32_t seconds;
    bool twelve;
    const char* text;
  } times[] = {
      {0, true, "12:00 AM"}, {0, false, "00:00"}, {25 * 3600, true, "1:00 AM"}, {25 * 3600, false, "01:00"},
      {13 * 3600 + 5 * 60 + 59, true, "1:05 PM"}, {13 * 3600 + 5 * 60, false, "13:05"}, {86400, true, ""},
      {86400, false, ""},
  };
  // Twenty-five hours wraps to 1:00, seconds are dropped without rounding, and the 12-hour form
  // has no leading zero.
  for (const auto& c : times) EXPECT_EQ(FormatDeviceTime(c.seconds, c.twelve), c.text) << c.seconds << "/" << c.twelve;
}

TEST_F(Routines, StatusPanelIsWrittenOnceAndTextsLoadWithTheirFailures) {
  // OccManCmdIndex maps commands 0, 2 and 3 to 1, 3 and 0.
  EXPECT_EQ(OccManCmdIndex(0), 1);
  EXPECT_EQ(OccManCmdIndex(2), 3);
  EXPECT_EQ(OccManCmdIndex(3), 0);

  ui::StatusBar bar(&form);
  ui::Panel& panel = bar.Add();
  std::int32_t last = -1;
  // The first call loads every status text. One missing from the table, such as 5405, is stored as
  // a resource load error carrying its id.
  SetStatusPanelText(stReady, last, &panel, "");
  EXPECT_EQ(panel.get_Text(), "Ready");
  EXPECT_EQ(last, stReady);
  EXPECT_EQ(State().statusText[stLoaded], "Loaded");
  EXPECT_EQ(State().statusText[stSaving], "Internal Error: Resource Load Error (5405)");
  panel.put_Text("changed by hand");
  // The panel is written only when the state differs from last or an argument comes with it, so
  // the hand edit stays.
  SetStatusPanelText(stReady, last, &panel, "");
  EXPECT_EQ(panel.get_Text(), "changed by hand");  // not written again
  SetStatusPanelText(stOpening, last, &panel, "/tmp/a.zcf");
  EXPECT_EQ(panel.get_Text(), "Opening Configuration File: /tmp/a.zcf ...");
  SetStatusPanelText(stOpening, last, &panel, "/tmp/b.zcf");  // an argument writes again
  EXPECT_EQ(panel.get_Text(), "Opening Configuration File: /tmp/b.zcf ...");
  // A null panel writes nothing, and last keeps its value.
  SetStatusPanelText(stReady, last, nullptr, "");
  EXPECT_EQ(last, stOpening);
  // A state past the end of the texts raises a subscript error.
  EXPECT_EQ(com::guard([&] { SetStatusPanelText(7, last, &panel, ""); })->number(), com::vbErrSubscript);
}

TEST_F(Routines, ComboRoutines) {
  ui::ComboBox box(&form, ui::vbComboDropdown);
  // FindComboItemByData gives 0 both for an empty box and for a value it does not find, the same
  // answer as a match on the first item.
  EXPECT_EQ(FindComboItemByData(&box, 1), 0);  // empty
  // Each list entry becomes an item, in list order, with its text and with its value as item data.
  FillComboFromList(occupancy.get(), &box);
  ASSERT_EQ(box.get_ListCount(), 5);
  EXPECT_EQ(box.get_List(0), "{ null }");
  EXPECT_EQ(box.get_ItemData(0), 255);
  EXPECT_EQ(box.get_List(4), "Occupied Standby");
  EXPECT_EQ(FindComboItemByData(&box, 2), 3);
  EXPECT_EQ(FindComboItemByData(&box, 255), 0);
  EXPECT_EQ(FindComboItemByData(&box, 9), 0);  // a miss reads as the first item

  // Refilling clears what was there.
  FillComboFromList(occupancy.get(), &box);
  EXPECT_EQ(box.get_ListCount(), 5);

  box.put_Text("Occupied");
  box.put_SelStart(3);
  // The list item's text is replaced, then the edit text is set to the given one and the caret
  // position is kept.
  ReplaceComboText(&box, 1, "Occ", "Occupied (renamed)");
  EXPECT_EQ(box.get_List(1), "Occupied (renamed)");
  EXPECT_EQ(box.get_Text(), "Occ");
  EXPECT_EQ(box.get_SelStart(), 3);
  ReplaceComboText(&box, 40, "still typed", "nowhere");  // a bad index is skipped, the rest done
  EXPECT_EQ(box.get_Text(), "still typed");

  // A negative limit and a null box leave everything as it was, and filling a null box does
  // nothing.
  LimitComboText(&box, 24);
  EXPECT_EQ(box.combo()->lineEdit()->maxLength(), 24);
  LimitComboText(&box, -1);  // refused by the box, ignored here
  EXPECT_EQ(box.combo()->lineEdit()->maxLength(), 24);
  LimitComboText(nullptr, 24);
  FillComboFromList(occupancy.get(), nullptr);
}
