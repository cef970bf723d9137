// The point override dialog on its own: its layout by point kind, the status it shows, the
// Override and Release commands with the events around the write, its position and logout check.
#include <gtest/gtest.h>

#include <QApplication>

#include "MCommonCEAPI.h"
#include "cfrmOverride.h"
#include "com/classes.h"
#include "dialogs_fixture.h"
#include "maker/SettingsStore.h"
#include "maker/controls/PIExtDataLine.h"
#include "qx740/Dax.h"
#include "qx740/testing/ControllerBuilder.h"
#include "ui/application.h"
#include "ui/timer.h"

using namespace LNS_CEA_QX740r03_CTL;
using namespace dialogs_test;

namespace {

// Names the override frames a dialog can show; None means no frame is visible, as in the
// calculation input case below.
enum class Shown { None, Binary, Analog, Enum, Switch };

// Collects each visible frame and expects at most one, so a layout showing two frames fails the
// test. It still returns the first one found, checked in the order Binary, Analog, Enum, Switch.
Shown shownFrame(cfrmOverride& d) {
  std::vector<Shown> shown;
  if (d.fraBinaryOverride.get_Visible()) shown.push_back(Shown::Binary);
  if (d.fraAnalogOverride.get_Visible()) shown.push_back(Shown::Analog);
  if (d.fraEnumOverride.get_Visible()) shown.push_back(Shown::Enum);
  if (d.fraSnvtSwitchOverride.get_Visible()) shown.push_back(Shown::Switch);
  EXPECT_LE(shown.size(), 1u);
  return shown.empty() ? Shown::None : shown.front();
}

std::string storedPosition() {
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  MessageHelper().OpenSettings(store, revision(), "DisplayQX", false, ok);
  if (!ok) return "<none>";
  std::int32_t type = 0, result = -1;
  com::Variant value;
  // result starts at -1, so a GetValue that leaves it untouched counts as a miss rather than a
  // hit.
  store->GetValue("OverridePosition", type, value, result);
  store->Close();
  return result == 0 ? value.toString() : "<none>";
}

// One row of the selection list: the text shown and the word stored as its item data, which the
// dialog matches against the selection word.
struct Entry {
  std::string text;
  std::int32_t word;
};

// Stands in for the dialog's holder. It answers the dialog's events from point, failing and
// connection, and records the events and the Dax sends in one log, so tests can check their order.
class OverrideDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    com::registerServer(MAKER_CONTROLS_LIB);
    // Each Dax send is logged as "send nv.path=value" among the event entries; writing state 1 to
    // bop[4] of nviBOPRequest logs "send nviBOPRequest.bop[4].state=1".
    qx740::SetDaxSendLog([this](const std::string& nv, const std::string& path, const com::Variant& v) {
      log.push_back("send " + nv + "." + path + "=" + v.toString());
    });
  }
  void TearDown() override {
    // Clears the send hook so a later test does not push into this fixture's log once it is gone,
    // then unloads only the dialogs still loaded.
    qx740::SetDaxSendLog({});
    for (auto& d : dialogs)
      if (d->loaded()) d->Unload();
  }
  // A dialog whose holder answers NewSelection with `point` (or raises while `failing`), logs
  // the events and hands out `connection`.
  com::Ptr<cfrmOverride> make() {
    auto d = com::make<cfrmOverride>();
    // links keeps the scoped connections, so the handlers stay attached for the fixture's
    // lifetime. The handler logs before it raises, so a failing holder still leaves a NewSelection
    // entry.
    links.emplace_back(d->NewSelection, [this](std::int32_t word, OverridePoint& p) {
      log.push_back("NewSelection " + std::to_string(word));
      // Raising skips the copy of point, so the dialog gets no status and must show its data-error
      // text.
      if (failing) com::Raise(5, "no status");
      p = point;
    });
    links.emplace_back(d->GetConnection, [this](com::Ptr<qx740lib::DeviceConnection>& c) {
      log.push_back("GetConnection");
      c = connection;
    });
    // Updated gets a kind and a number. The tests below show the number is the identifier after
    // Override and the row after Release.
    links.emplace_back(d->Updated, [this](std::int32_t type, std::int32_t n) {
      log.push_back("Updated " + std::to_string(type) + "," + std::to_string(n));
    });
    dialogs.push_back(d);
    return d;
  }
  // Fills the list, passes the units, selects the word and shows the dialog. It then runs pending
  // events, so the selection's handlers have finished before the caller checks. Without a cache it
  // uses zcfCache("QX-Z"); custom and unit pick the help mode.
  com::Ptr<cfrmOverride> open(const std::vector<Entry>& entries, std::int32_t selection,
                              com::Ptr<qx740lib::DeviceCache> cache = nullptr, bool custom = false, bool unit = false) {
    auto d = make();
    auto& list = d->SelectionBox();
    list.Clear();
    for (const auto& e : entries) {
      list.AddItem(e.text);
      // get_NewIndex gives the row AddItem just made, so each text carries its own word.
      list.put_ItemData(list.get_NewIndex(), e.word);
    }
    d->putref_UnitCol(units);
    d->SelectedPoint(cache ? cache : zcfCache("QX-Z"), selection, custom, unit);
    d->Show();
    QApplication::processEvents();
    return d;
  }
  // An output point with fixed state texts, units 98, one decimal and limits of ±163.84; only
  // priority, value and identifier vary. In the cases below, priority 1 shows the minimum-time
  // label, 2 the overridden state and 3 the program state.
  static OverridePoint output(std::uint8_t priority, com::Variant value, std::int16_t id) {
    OverridePoint p;
    p.sBinaryOnDescr = "Running";
    p.sBinaryOffDescr = "Stopped";
    p.iDisplayUnits = 98;
    p.bytPrecision = 1;
    p.sngMinValue = -163.84f;
    p.sngMaxValue = 163.84f;
    p.bytPriority = priority;
    p.vValue = value;
    p.sValue = "Program";
    p.iIdentifier = id;
    return p;
  }
  // An input point with On/Off texts, no units (-1), limits 0 to 100 and identifier 3. type picks
  // the frame, e.g. 95 the switch frame, 109 the enumeration frame and 105 the analog frame.
  static OverridePoint input(std::int16_t type, com::Variant value, std::uint8_t precision = 1) {
    OverridePoint p;
    p.sBinaryOnDescr = "On";
    p.sBinaryOffDescr = "Off";
    p.iDisplayUnits = -1;
    p.bytPrecision = precision;
    p.sngMinValue = 0;
    p.sngMaxValue = 100;
    p.vValue = value;
    p.sValue = "shown";
    p.iSNVTtype = type;
    p.iIdentifier = 3;
    return p;
  }

  OverridePoint point;
  bool failing = false;
  com::Ptr<qx740lib::DeviceConnection> connection;
  // Loaded once per fixture from list 1205; units->Text(98) is what the analog editor must show
  // for output points.
  com::Ptr<qx740lib::ValueList> units = [] {
    auto list = NewValueList();
    list->Load(1205);
    return list;
  }();
  std::vector<std::string> log;
  std::vector<com::ScopedConnection> links;
  std::vector<com::Ptr<cfrmOverride>> dialogs;
};

}  // namespace

// ---- Layout and status by point kind ----

TEST_F(OverrideDialogTest, StatusButtonsAndFramesFollowTheSelectedPoint) {
  // The flags read in order: Override enabled, Release shown, Release enabled, override label
  // shown, minimum-time label shown. Each word packs the kind above 65536 and the row below it, so
  // 7 * 65536 + 5 is kind 7, row 5.
  struct Case {
    const char* name;
    std::int32_t word;
    OverridePoint point;
    Shown frame;
    bool overrideOn, releaseShown, releaseOn, overrideLabel, minimumLabel;
    const char* button;
    const char* frameCaption;
    const char* title;
    std::int32_t whatsThis;
  } cases[] = {
      {"binary output in its minimum time", 7 * 65536 + 5, output(1, com::Variant(std::uint8_t(1)), 5), Shown::Binary,
       false, true, false, false, true, "&Override", "Override", "Override Binary Output", 687},
      {"analog output overridden", 6 * 65536 + 3, output(2, com::Variant(42.5f), 3), Shown::Analog, true, true, true,
       true, false, "&Override", "Override", "Override Analog Output", 687},
      {"binary output by program", 7 * 65536 + 2, output(3, com::Variant(std::uint8_t(0)), 2), Shown::Binary, true,
       true, false, false, false, "&Override", "Override", "Override Binary Output", 687},
      {"unit occupancy released", 10 * 65536, input(109, com::Variant(std::uint8_t(255))), Shown::Enum, true, true,
       false, false, false, "&Override", "Override", "Override Unit Occupancy", 716},
      {"unit occupancy commanded", 8 * 65536, input(109, com::Variant(std::uint8_t(1))), Shown::Enum, true, true, true,
       true, false, "&Override", "Override", "Override Unit Occupancy", 716},
      {"local analog variable", 1 * 65536 + 4, input(0, com::Variant(12.0f)), Shown::Analog, true, false, false,
       false, false, "Cha&nge", "Change", "Change Local Analog Variable", 686},
      {"local binary variable", 3 * 65536 + 4, input(0, com::Variant(std::uint8_t(1))), Shown::Binary, true, false,
       false, false, false, "Cha&nge", "Change", "Change Local Binary Variable", 686},
      {"switch input", 8 * 65536 + 2, input(95, com::Variant(50.0)), Shown::Switch, true, false, false, false, false,
       "Cha&nge", "Change", "Change NVI", 686},
      {"tod event input", 10 * 65536 + 2, input(128, com::Variant(1)), Shown::Enum, true, false, false, false, false,
       "Cha&nge", "Change", "Change NVI (SCC)", 686},
      {"hvac mode input", 12 * 65536 + 2, input(108, com::Variant(3)), Shown::Enum, true, false, false, false, false,
       "Cha&nge", "Change", "Change NVI (DAC)", 686},
      {"emergency mode input", 8 * 65536 + 2, input(103, com::Variant(2)), Shown::Enum, true, false, false, false,
       false, "Cha&nge", "Change", "Change NVI", 686},
      {"other input type", 8 * 65536 + 2, input(105, com::Variant(21.5)), Shown::Analog, true, false, false, false,
       false, "Cha&nge", "Change", "Change NVI", 686},
      {"output variable", 13 * 65536 + 2, input(105, com::Variant(21.5)), Shown::Analog, true, false, false, false,
       false, "Cha&nge", "Change", "Change NVO (DAC)", 686},
      {"calculation input", 256 * 65536 + 2, input(105, com::Variant(21.5)), Shown::None, true, false, false, false,
       false, "Cha&nge", "Change", "Override", 686},
  };
  // Each case opens a fresh dialog with a decoy row first, so a selected index of 1 proves the
  // dialog matched the word rather than taking the first row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    point = c.point;
    auto d = open({{"first", 7 * 65536 + 9}, {"point", c.word}}, c.word);
    EXPECT_EQ(d->SelectionBox().get_ListIndex(), 1);
    EXPECT_EQ(d->lblCurrentValue.get_Caption(), c.point.sValue);
    EXPECT_EQ(shownFrame(*d), c.frame);
    EXPECT_EQ(d->cmdOverride.get_Enabled(), c.overrideOn);
    EXPECT_EQ(d->cmdRelease.get_Visible(), c.releaseShown);
    EXPECT_EQ(d->cmdRelease.get_Enabled(), c.releaseOn);
    EXPECT_EQ(d->lblOverride.get_Visible(), c.overrideLabel);
    EXPECT_EQ(d->lblMinOnOff.get_Visible(), c.minimumLabel);
    EXPECT_EQ(d->cmdOverride.get_Caption(), c.button);
    EXPECT_EQ(d->cmdOverride.get_WhatsThisHelpID(), c.whatsThis);
    EXPECT_EQ(d->get_Caption(), c.title);
    // Only the visible frame's caption is checked; in the calculation case no frame is visible, so
    // nothing is compared.
    for (ui::Frame* f : {&d->fraBinaryOverride, &d->fraAnalogOverride, &d->fraEnumOverride, &d->fraSnvtSwitchOverride})
      if (f->get_Visible()) {
        EXPECT_EQ(f->get_Caption(), c.frameCaption);
      }
  }
}

TEST_F(OverrideDialogTest, FramesShowTheValueInTheirOwnWay) {
  // Binary: the state texts and the option of the value.
  point = output(2, com::Variant(std::uint8_t(1)), 5);
  auto d = open({{"BO 5", 7 * 65536 + 5}}, 7 * 65536 + 5);
  EXPECT_EQ(d->optBinaryOverride[0]->get_Caption(), "Stopped");
  EXPECT_EQ(d->optBinaryOverride[1]->get_Caption(), "Running");
  // Value 1 selects option 1, whose caption is the on text; option 0 carries the off text.
  EXPECT_TRUE(d->optBinaryOverride[1]->get_Value());

  // Analog: format, limits and units from the point; the limits are the holder's.
  point = output(2, com::Variant(42.25f), 3);
  d = open({{"AO 3", 6 * 65536 + 3}}, 6 * 65536 + 3);
  auto limits = d->analogEditor().get_Limits();
  EXPECT_EQ(limits->get_ValueFormat(), "0.0");
  EXPECT_EQ(limits->get_MinimumValue(), "-163.84");
  EXPECT_EQ(limits->get_MaximumValue(), "163.84");
  // 42.25 with precision 1 shows as "42.3", matching the one-decimal format "0.0".
  EXPECT_EQ(d->analogEditor().get_DataValue()->get_Text(), "42.3");
  EXPECT_EQ(d->analogEditor().get_DataValue()->get_Units(), units->Text(98));
  EXPECT_TRUE(d->analogEditor().get_HasDecimals());

  // Enumeration: the list by type index; a value the list lacks selects its first entry.
  struct EnumCase {
    std::int16_t type;
    com::Variant value;
    std::int32_t count;
    const char* selected;
  } enums[] = {
      {109, com::Variant(std::uint8_t(255)), 5, "{ null }"},
      {109, com::Variant(std::uint8_t(2)), 5, "Occupied Bypass"},
      {128, com::Variant(std::uint8_t(77)), 5, "{ null }"},
      {108, com::Variant(std::int16_t(99)), 16, "{Unknown}"},
      {103, com::Variant(std::int16_t(0)), 7, "Normal"},
  };
  // Each case reopens the dialog with a new type and value. count is the list size for that type,
  // and a value the list lacks, like 255 for type 109, selects the first entry, "{ null }" there.
  for (const auto& e : enums) {
    SCOPED_TRACE(e.type);
    point = input(e.type, e.value);
    d = open({{"nviX", 8 * 65536 + 1}}, 8 * 65536 + 1);
    EXPECT_EQ(d->cboEnumList.get_ListCount(), e.count);
    EXPECT_EQ(d->cboEnumList.get_Text(), e.selected);
  }

  // Switch: the option and level by value; the level editor only for "On".
  struct SwitchCase {
    double value;
    int option;
    const char* level;
    bool levelOn;
  } switches[] = {{150, 2, "0.0", false}, {100, 1, "100.0", true}, {0, 0, "0.0", false}, {-1, 2, "0.0", false},
                  {37.5, 1, "37.5", true}};
  // Value 0 selects option 0 with level 0.0. Values 37.5 and 100 select option 1 with that level
  // and the editor on. Values 150 and -1 fall to option 2 with level 0.0 and the editor off.
  for (const auto& s : switches) {
    SCOPED_TRACE(s.value);
    point = input(95, com::Variant(s.value));
    d = open({{"nviSwitch", 8 * 65536 + 1}}, 8 * 65536 + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d->optSwitchOverride[i]->get_Value(), i == s.option) << i;
    EXPECT_EQ(d->switchEditor().get_DataValue()->get_Text(), s.level);
    EXPECT_EQ(d->edlSwitchValue->get_Enabled(), s.levelOn);
  }
  // Choosing an option sets the level to the maximum ("On") or 0.
  d->optSwitchOverride[2]->put_Value(true);
  // Option 2 sets level 0.0 and turns the editor off. Option 1 sets the level to the point's
  // maximum, 100.0 for input points.
  EXPECT_EQ(d->switchEditor().get_DataValue()->get_Text(), "0.0");
  EXPECT_FALSE(d->edlSwitchValue->get_Enabled());
  d->optSwitchOverride[1]->put_Value(true);
  EXPECT_EQ(d->switchEditor().get_DataValue()->get_Text(), "100.0");
  EXPECT_TRUE(d->edlSwitchValue->get_Enabled());
}

TEST_F(OverrideDialogTest, AFailingHolderShowsADataErrorAndAnUnknownWordSelectsNothing) {
  point = output(2, com::Variant(std::uint8_t(1)), 5);
  auto d = open({{"BO 5", 7 * 65536 + 5}, {"AO 2", 6 * 65536 + 2}}, 7 * 65536 + 5);
  ASSERT_EQ(shownFrame(*d), Shown::Binary);
  failing = true;
  // Moving to the second row asks the now-failing holder for status. The raise does not propagate;
  // it shows up as kDataError in the value label.
  d->SelectionBox().put_ListIndex(1);
  EXPECT_EQ(d->lblCurrentValue.get_Caption(), cfrmOverride::kDataError);
  // Frames and buttons keep their state; the title follows the kind.
  EXPECT_EQ(shownFrame(*d), Shown::Binary);
  EXPECT_TRUE(d->cmdRelease.get_Enabled());
  // The title follows the kind in the word (6, analog output), not the failed status.
  EXPECT_EQ(d->get_Caption(), "Override Analog Output");

  // No entry carries the word: nothing selected, no status asked, the design texts stay.
  failing = false;
  log.clear();
  // Word 7 * 65536 + 6 matches no row, since only +5 exists. So the index stays -1 and
  // NewSelection is never raised.
  d = open({{"BO 5", 7 * 65536 + 5}}, 7 * 65536 + 6);
  EXPECT_EQ(d->SelectionBox().get_ListIndex(), -1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(d->get_Caption(), "Override");
  EXPECT_EQ(d->lblCurrentValue.get_Caption(), "");
  EXPECT_EQ(shownFrame(*d), Shown::None);
  // Override and Release with nothing selected write nothing and raise nothing.
  d->cmdOverride.put_Value(true);
  d->cmdRelease.put_Value(true);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(d->cmdOverride.get_Enabled());
  EXPECT_TRUE(d->cmdClose.get_Enabled());
}

// ---- Commands ----

TEST_F(OverrideDialogTest, OverrideAndReleaseWriteBetweenTheirEvents) {
  qx740::testing::ControllerBuilder builder("QX-1");
  com::Ptr<qx740lib::DeviceCache> cache;
  bool ok = false;
  // A cache built from a QX-1 controller gives the dialog a real connection, so its sends reach
  // the Dax log.
  CacheManager().GetDeviceCache(builder.build(), revision(), 0, cache, ok);
  ASSERT_TRUE(ok);
  connection = cache->get_Connection();

  // Binary output 5 overridden: after the release the holder says it runs by program.
  point = output(2, com::Variant(std::uint8_t(0)), 5);
  auto d = open({{"BO 5", 7 * 65536 + 5}}, 7 * 65536 + 5, cache);
  // Picks option 1 so the write carries state 1.
  d->optBinaryOverride[1]->put_Value(true);
  log.clear();
  d->cmdOverride.put_Value(true);
  // GetConnection comes first, the send follows, Updated has at least one entry before it, and a
  // fresh NewSelection is last: the dialog re-reads the status after writing.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log.front(), "GetConnection");
  // Identifier 5 lands in element 4 of the bop array.
  EXPECT_NE(std::find(log.begin(), log.end(), "send nviBOPRequest.bop[4].state=1"), log.end());
  const auto updated = std::find(log.begin(), log.end(), "Updated 7,5");
  ASSERT_NE(updated, log.end());
  EXPECT_GT(updated - log.begin(), 1);
  EXPECT_EQ(log.back(), "NewSelection " + std::to_string(7 * 65536 + 5));

  // Priority 3 makes the refresh after Release report the program state, where Release is
  // disabled.
  point.bytPriority = 3;
  log.clear();
  d->cmdRelease.put_Value(true);
  // Release writes state 128 to the same element.
  EXPECT_NE(std::find(log.begin(), log.end(), "send nviBOPRequest.bop[4].state=128"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Updated 7,5"), log.end());
  // The refresh's Release state outlives the end of the busy state.
  EXPECT_FALSE(d->cmdRelease.get_Enabled());
  EXPECT_TRUE(d->cmdOverride.get_Enabled());
  EXPECT_TRUE(d->cmdClose.get_Enabled());
  EXPECT_TRUE(d->cmdHelp.get_Enabled());

  // Updated carries the identifier after Override and the row after Release.
  point = output(2, com::Variant(10.0f), 12);
  // Row 14 and identifier 12 differ here, so the two Updated entries show which value each command
  // carries.
  d = open({{"AO 12", 6 * 65536 + 14}}, 6 * 65536 + 14, cache);
  log.clear();
  d->cmdOverride.put_Value(true);
  d->cmdRelease.put_Value(true);
  std::vector<std::string> events;
  for (const auto& l : log)
    if (l.rfind("Updated", 0) == 0) events.push_back(l);
  EXPECT_EQ(events, (std::vector<std::string>{"Updated 6,12", "Updated 6,14"}));

  // An output variable has no write: the message, Updated and the refresh still come.
  point = input(105, com::Variant(1.0));
  // Kind 9 with an input point has no write path, and its Release button is hidden.
  d = open({{"nvoX", 9 * 65536 + 2}}, 9 * 65536 + 2, cache);
  EXPECT_FALSE(d->cmdRelease.get_Visible());
  log.clear();
  {
    ui::testing::Recorder recorder;
    recorder.expectBox(cfrmOverride::kNoOverride, ui::vbOK);
    d->cmdOverride.put_Value(true);
    recorder.verify();
  }
  // Override still asks for the connection, raises Updated with identifier 3 and refreshes, but
  // logs no send.
  EXPECT_EQ(log, (std::vector<std::string>{"GetConnection", "Updated 9,3", "NewSelection " + std::to_string(9 * 65536 + 2)}));
  // Release of a kind without a release writes nothing and shows nothing.
  log.clear();
  // Calling the handler directly gets past the hidden button. It logs the same sequence with row 2
  // in place of the identifier, and no box is expected.
  d->cmdRelease_Click();
  EXPECT_EQ(log, (std::vector<std::string>{"GetConnection", "Updated 9,2", "NewSelection " + std::to_string(9 * 65536 + 2)}));
}

TEST_F(OverrideDialogTest, ARejectedValueWritesNothingAndReturnsTheFocusToItsEditor) {
  qx740::testing::ControllerBuilder builder("QX-1");
  com::Ptr<qx740lib::DeviceCache> cache;
  bool ok = false;
  CacheManager().GetDeviceCache(builder.build(), revision(), 0, cache, ok);
  ASSERT_TRUE(ok);
  connection = cache->get_Connection();
  point = output(0, com::Variant(10.0f), 1);
  auto d = open({{"AO 1", 6 * 65536 + 1}}, 6 * 65536 + 1, cache);
  d->Show();
  // 163.9 is above the 163.84 maximum. The expected message gives the limits at one decimal.
  d->analogEditor().get_DataValue()->SetText("163.9", maker::kKeepUnits, maker::kKeepLabel);
  log.clear();
  {
    ui::testing::Recorder recorder;
    recorder.expectBox("Analog Output is between -163.8 and 163.8", ui::vbOK);
    d->cmdOverride_Click();
    recorder.verify();
  }
  // No log entry may start with "send".
  for (const auto& l : log) EXPECT_EQ(l.rfind("send", 0), std::string::npos) << l;
  // Updated still fires even though the value was rejected.
  EXPECT_NE(std::find(log.begin(), log.end(), "Updated 6,1"), log.end());
  // Pending events must run so the focus change reaches QApplication before it is checked.
  QApplication::processEvents();
  EXPECT_TRUE(d->edlAnalogValue->widget()->isAncestorOf(QApplication::focusWidget()) ||
              d->edlAnalogValue->widget() == QApplication::focusWidget());
}

TEST_F(OverrideDialogTest, ACloseOrLogoutWhileTheCommandStartsWritesNothing) {
  point = output(2, com::Variant(std::uint8_t(0)), 5);
  auto d = open({{"BO 5", 7 * 65536 + 5}}, 7 * 65536 + 5);
  // The pending messages close the dialog (a logout tick does the same): nothing is asked for
  // and nothing is written.
  bool closedInPump = false;
  // The queued lambda runs only once the dialog pumps events inside cmdOverride_Click.
  // closedInPump proves that pump happened before the command went on.
  QMetaObject::invokeMethod(
      qApp, [&] { closedInPump = true; d->cmdClose_Click(); }, Qt::QueuedConnection);
  log.clear();
  d->cmdOverride_Click();
  EXPECT_TRUE(closedInPump);
  // Closing during the pump stops the command before it even asks for a connection.
  EXPECT_TRUE(log.empty());

  // The buttons are off while those messages run, so a second click cannot start the command.
  d = open({{"BO 5", 7 * 65536 + 5}}, 7 * 65536 + 5);
  bool disabledInPump = false;
  // The lambda records whether Override and Close are both disabled during the pump, then tries a
  // second click that must not start another command.
  QMetaObject::invokeMethod(
      qApp, [&] {
        disabledInPump = !d->cmdOverride.get_Enabled() && !d->cmdClose.get_Enabled();
        d->cmdOverride_Click();
      },
      Qt::QueuedConnection);
  log.clear();
  {
    ui::testing::Recorder recorder;  // the one write has no connection to go to
    recorder.expectBox("There is no connection to the controller.", ui::vbOK);
    // The outer click reaches the write with no connection set, so a box shows. A single
    // GetConnection shows the inner click started nothing.
    d->cmdOverride_Click();
    recorder.verify();
  }
  EXPECT_TRUE(disabledInPump);
  EXPECT_EQ(std::count(log.begin(), log.end(), "GetConnection"), 1);

  // Security active and nobody logged in: the logout check closes the dialog, and a command
  // begun before the tick writes nothing.
  ui::ManualClock clock;
  // The cache's user table enables a supervisor user, which turns security on; with nobody logged
  // in, the logout timer runs.
  d = open({{"BO 5", 7 * 65536 + 5}}, 7 * 65536 + 5,
           zcfCache("QX-Z", "nciUserNames.user[0].enabled = 1\nnciUserNames.user[0].supervisor = 1"));
  EXPECT_TRUE(d->tmrLogout.get_Enabled());
  log.clear();
  // A click before the tick still leaves the log empty.
  d->cmdOverride_Click();
  EXPECT_TRUE(log.empty());
  // Advancing the manual clock by 1000 fires the logout timer, which hides the dialog.
  clock.advance(1000);
  EXPECT_FALSE(d->get_Visible());
}

// ---- Loading, help and position ----

TEST_F(OverrideDialogTest, LoadPlacesTheValueLabelAndKeepsThePosition) {
  point = output(2, com::Variant(std::uint8_t(0)), 5);
  auto d = open({{"BO 5", 7 * 65536 + 5}}, 7 * 65536 + 5);
  EXPECT_EQ(d->lblCurrentStatus.get_Caption(), "Current Status");
  EXPECT_TRUE(d->lblCurrentStatus.get_AutoSize());
  // The value label starts 120 units right of the auto-sized status label and ends 120 units
  // before the override label.
  EXPECT_DOUBLE_EQ(d->lblCurrentValue.get_Left(), d->lblCurrentStatus.get_Left() + d->lblCurrentStatus.get_Width() + 120);
  EXPECT_DOUBLE_EQ(d->lblCurrentValue.get_Width(), d->lblOverride.get_Left() - d->lblCurrentValue.get_Left() - 120);
  // All four frames line up with the name combo's left edge.
  for (ui::Frame* f : {&d->fraBinaryOverride, &d->fraAnalogOverride, &d->fraEnumOverride, &d->fraSnvtSwitchOverride})
    EXPECT_DOUBLE_EQ(f->get_Left(), d->cboName.get_Left());

  // Not moved: nothing saved. Moved: its place.
  d->Unload();
  // Unloading without a move stores no position.
  EXPECT_EQ(storedPosition(), "<none>");
  d = open({{"BO 5", 7 * 65536 + 5}}, 7 * 65536 + 5);
  // Moves by 300 and 150 so the saved place differs from where the dialog opened.
  d->Move(d->get_Left() + 300, d->get_Top() + 150);
  const double left = d->get_Left(), top = d->get_Top();
  d->Unload();
  // The position is stored as "left,top", and each part must be within 1 of where the dialog stood
  // at unload.
  const std::string position = storedPosition();
  const auto comma = position.find(',');
  ASSERT_NE(comma, std::string::npos) << position;
  EXPECT_NEAR(std::stod(position.substr(0, comma)), left, 1);
  EXPECT_NEAR(std::stod(position.substr(comma + 1)), top, 1);
}

TEST_F(OverrideDialogTest, HelpNumbersFollowTheMode) {
  struct Case {
    const char* name;
    bool custom, unit;
    // context is cboName's help context and the rest are What's This ids. analog lists the analog
    // editor's part help ids.
    std::int32_t context, name_, status, release, close;
    std::vector<std::int32_t> analog;
  } cases[] = {
      {"custom display", true, false, 14, 678, 679, 688, 689, {684, 684, 685}},
      {"unit occupancy", false, true, 16, 678, 720, 717, 718, {}},
      {"outputs", false, false, 15, 690, 691, 688, 689, {696, 696, 697}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    point = input(105, com::Variant(1.0));
    // Every case uses the same input point; only custom and unit change.
    auto d = open({{"nviX", 8 * 65536 + 1}}, 8 * 65536 + 1, nullptr, c.custom, c.unit);
    EXPECT_EQ(d->cboName.get_HelpContextID(), c.context);
    EXPECT_EQ(d->cboName.get_WhatsThisHelpID(), c.name_);
    EXPECT_EQ(d->lblCurrentValue.get_WhatsThisHelpID(), c.status);
    EXPECT_EQ(d->cmdRelease.get_WhatsThisHelpID(), c.release);
    EXPECT_EQ(d->cmdClose.get_WhatsThisHelpID(), c.close);
    EXPECT_EQ(d->cmdHelp.get_WhatsThisHelpID(), 0);
    auto help = com::query<maker::QXCControl>(d->edlAnalogValue->get_Object())->get_HelpInfo();
    EXPECT_EQ(help->PartHelpIDs(), c.analog);
    // The help file is set only when there are part ids; the unit occupancy mode has neither.
    EXPECT_EQ(help->get_HelpFile(), c.analog.empty() ? "" : HelpFile());
  }
}

// Each case names its picture and asserts the frame first, so a case never records the wrong
// frame.
TEST_F(OverrideDialogTest, PicturesOfTheFourFrames) {
  struct Case {
    const char* name;
    std::int32_t word;
    OverridePoint point;
    Shown frame;
  } cases[] = {
      {"cfrmOverride-binary", 7 * 65536 + 5, output(2, com::Variant(std::uint8_t(1)), 5), Shown::Binary},
      {"cfrmOverride-analog", 6 * 65536 + 3, output(0, com::Variant(20.0f), 3), Shown::Analog},
      {"cfrmOverride-enumeration", 8 * 65536, input(109, com::Variant(std::uint8_t(1))), Shown::Enum},
      {"cfrmOverride-switch", 8 * 65536 + 2, input(95, com::Variant(75.0)), Shown::Switch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    point = c.point;
    auto d = open({{"point", c.word}}, c.word);
    ASSERT_EQ(shownFrame(*d), c.frame);
    picture(*d, c.name);
  }
}
