// The controller clock dialog: the clock it shows, what Set writes and in which order, its
// texts, help, position and logout check.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QTimeEdit>

#include "MCommonCEAPI.h"
#include "com/classes.h"
#include "dialogs_fixture.h"
#include "frmSetDateTime.h"
#include "lns/store.h"
#include "maker/SettingsStore.h"
#include "maker/controls/PISetDateTime.h"
#include "maker/controls/QXCControl.h"
#include "qx740/Dax.h"
#include "qx740/testing/ControllerBuilder.h"
#include "ui/application.h"
#include "ui/timer.h"

using namespace LNS_CEA_QX740r03_CTL;
using namespace dialogs_test;

namespace {

// Builds a date serial: whole days from com::dateSerial plus the time of day as a fraction of
// 86400 seconds. For example, 12:00:00 adds 43200 / 86400 = 0.5 of a day.
double serial(int y, int mo, int d, int h, int mi, int s) { return com::dateSerial(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0; }
// Fixed computer time that SetUp installs as the clock, so cases that fall back to the computer's
// clock can compare against this exact value.
const double kComputerNow = serial(2031, 1, 2, 3, 4, 5);

std::string stored(const char* section, const char* name) {
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  MessageHelper().OpenSettings(store, revision(), section, false, ok);
  if (!ok) return "<none>";
  std::int32_t type = 0, result = -1;
  com::Variant value;
  store->GetValue(name, type, value, result);
  // Closed before the result is examined, so the store is released whether or not GetValue found
  // the name.
  store->Close();
  return result == 0 ? value.toString() : "<none>";
}

// Shared by every test: installs the fixed computer clock and records each Dax field send as
// "nv.path=value" and each mode change as text, undoing all of it in TearDown.
class ClockDialog : public ::testing::Test {
protected:
  void SetUp() override {
    com::registerServer(MAKER_CONTROLS_LIB);
    // Keeps the clock that was in place so TearDown can put it back; otherwise later tests would
    // keep seeing the fixed time.
    previousClock = setComputerClock([] { return kComputerNow; });
    qx740::SetDaxSendLog([this](const std::string& nv, const std::string& path, const com::Variant& v) {
      sends.push_back(nv + "." + path + "=" + v.toString());
    });
    qx740::SetDaxModeLog([this](const std::string& what) { modes.push_back(what); });
  }
  void TearDown() override {
    // Empty callbacks detach both loggers, since the installed lambdas capture this fixture
    // object.
    qx740::SetDaxSendLog({});
    qx740::SetDaxModeLog({});
    setComputerClock(previousClock);
  }
  // Builds the simulated controller and opens a device cache on it. EXPECT_TRUE lets the test go
  // on and return the cache as GetDeviceCache left it.
  com::Ptr<qx740lib::DeviceCache> live(qx740::testing::ControllerBuilder& builder) {
    com::Ptr<qx740lib::DeviceCache> cache;
    bool ok = false;
    CacheManager().GetDeviceCache(builder.build(), revision(), 0, cache, ok);
    EXPECT_TRUE(ok);
    return cache;
  }
  // Initializes the dialog with the cache, shows it, and pumps pending Qt events so the window is
  // up before the test touches its widgets.
  com::Ptr<frmSetDateTime> open(const com::Ptr<qx740lib::DeviceCache>& cache) {
    auto dialog = com::make<frmSetDateTime>();
    dialog->Initialize(cache);
    dialog->Show();
    QApplication::processEvents();
    return dialog;
  }
  // Returns the sends to one variable in their original order, with the "nv." prefix stripped.
  // rfind at position 0 is a prefix test, and the added dot keeps a longer variable name from
  // matching. For example, "nviTimeSet.hour=7" gives "hour=7".
  std::vector<std::string> sendsOf(const std::string& nv) const {
    std::vector<std::string> r;
    for (const auto& s : sends)
      if (s.rfind(nv + ".", 0) == 0) r.push_back(s.substr(nv.size() + 1));
    return r;
  }

  ComputerClock previousClock;
  std::vector<std::string> sends, modes;
};

// True if the simulated network carried at least one write of the named variable to this
// controller. Unlike sendsOf, this sees what reached the device, not field assignments.
bool wrote(const qx740::testing::ControllerBuilder& b, const std::string& nv) {
  for (const auto& t : lns::sim::traffic(b.network(), b.name()))
    if (t.kind == "nv-write" && t.member == nv) return true;
  return false;
}

// Also keeps the mouse pointer each box was shown under.
class PointerRecorder : public ui::testing::Recorder {
public:
  std::vector<int> pointers;
  // Records the pointer at the moment a box is requested, then leaves the answer to the base
  // recorder.
  int msgBox(const ui::MsgBoxRequest& request) override {
    pointers.push_back(ui::ScreenMousePointer());
    return Recorder::msgBox(request);
  }
};

}  // namespace

// Each case reads the shown time through the editor's RequestDateTime event. The controller's
// clock is expected when it reads back, and the fixed computer time otherwise.
TEST_F(ClockDialog, ShowsTheControllersClockElseTheComputers) {
  qx740::testing::ControllerBuilder builder;
  builder.describe(
      "nvoTimeSet.year = 2026\nnvoTimeSet.month = 3\nnvoTimeSet.day = 14\n"
      "nvoTimeSet.hour = 15\nnvoTimeSet.minute = 9\nnvoTimeSet.second = 26\nnciQXC_cfg.dstEnabled = 1");
  auto cache = live(builder);
  // Copy of the clock variable's raw bytes with byte 2 set to 13, the value the "month 13" case
  // writes back to the controller.
  auto month13 = lns::sim::nvBytes(builder.network(), builder.name(), "nvoTimeSet");
  month13[2] = 13;
  struct Case {
    const char* name;
    com::Ptr<qx740lib::DeviceCache> cache;
    std::function<void()> arrange;
    double shown;
  } cases[] = {
      {"the controller's clock", cache, [] {}, serial(2026, 3, 14, 15, 9, 26)},
      {"no clock variable", zcfCache("QX-Z", "nciQXC_cfg.dstEnabled = 1"), [] {}, kComputerNow},
      {"the read fails", cache,
       [&] { lns::sim::injectFault(builder.network(), builder.name(), "nv:nvoTimeSet", "No answer", 1); }, kComputerNow},
      {"month 13", cache, [&] { lns::sim::setNvBytes(builder.network(), builder.name(), "nvoTimeSet", month13); },
       kComputerNow},
  };
  // The arrange steps alter the shared simulated network, and nothing in the loop resets it
  // between cases, so the order of the cases matters.
  for (const auto& c : cases) {
    c.arrange();
    auto dialog = com::make<frmSetDateTime>();
    dialog->Initialize(c.cache);
    com::Variant when;
    bool dst = false;
    // Raised directly on the editor without showing the dialog; the handler fills in when and dst.
    dialog->editor().RequestDateTime.raise(when, dst);
    ASSERT_EQ(when.vt(), com::vbDate) << c.name;
    EXPECT_NEAR(when.toDate().serial, c.shown, 1e-7) << c.name;
    // dst is expected true in every case, including the fallback ones, because each cache carries
    // dstEnabled = 1.
    EXPECT_TRUE(dst) << c.name;
  }
}

TEST_F(ClockDialog, SetWritesTheTimeInOrderAndTheFlagOnlyWithoutAnEarlierError) {
  qx740::testing::ControllerBuilder builder;
  builder.describe("nciQXC_cfg.dstEnabled = 0");
  auto cache = live(builder);
  struct Case {
    const char* name;
    const char* fault;  // the member that fails, or none
    bool fieldsSet, timeSent, flagSent;
  } cases[] = {
      {"all well", nullptr, true, true, true},
      // The stand-in fails the variable as a whole, before any field is set.
      {"the time is not taken", "nv:nviTimeSet", false, false, false},
      {"the configuration cannot be read", "nv:nciQXC_cfg", true, true, false},
  };
  for (const auto& c : cases) {
    // Clears the cached flag before each case, so flagSent reflects only what this Set wrote.
    cache->get_UnitConfig()->put_DstEnabled(false);
    auto dialog = open(cache);
    dialog->editor().dateEdit()->setDate(QDate(2027, 5, 6));
    dialog->editor().timeEdit()->setTime(QTime(7, 8, 9));
    dialog->editor().dstBox()->setChecked(true);
    // The logs are cleared after the fields are filled, so only Set's own sends, mode changes and
    // traffic are compared.
    sends.clear();
    modes.clear();
    lns::sim::clearTraffic(builder.network());
    // The fault goes in after the dialog opens, so only Set meets it.
    if (c.fault) lns::sim::injectFault(builder.network(), builder.name(), c.fault, "The device did not answer");
    PointerRecorder recorder;
    if (c.fault) recorder.expectBox("The controller's clock could not be set.\nThe device did not answer", ui::vbOK);

    dialog->cmdSet.put_Value(true);

    EXPECT_FALSE(dialog->loaded()) << c.name;
    // Expected order: hour, minute, second, then month, day, year. sendsOf keeps send order, so
    // any reordering fails the comparison.
    const std::vector<std::string> fields = {"hour=7", "minute=8", "second=9", "month=5", "day=6", "year=2027"};
    EXPECT_EQ(sendsOf("nviTimeSet"), c.fieldsSet ? fields : std::vector<std::string>{}) << c.name;
    EXPECT_EQ(wrote(builder, "nviTimeSet"), c.timeSent) << c.name;
    EXPECT_EQ(wrote(builder, "nciQXC_cfg"), c.flagSent) << c.name;
    // The cached flag changes only when the configuration write reached the controller.
    EXPECT_EQ(cache->get_UnitConfig()->get_DstEnabled(), c.flagSent) << c.name;
    // The mode is entered and left exactly once in all three cases, the failing ones included.
    EXPECT_EQ(modes, (std::vector<std::string>{"Enter(2, 1)", "Leave(2)"})) << c.name;
    EXPECT_EQ(ui::ScreenMousePointer(), ui::vbDefault) << c.name;
    // The hourglass is gone before the message.
    EXPECT_EQ(recorder.pointers, c.fault ? std::vector<int>{ui::vbDefault} : std::vector<int>{}) << c.name;
    // Removes the injected fault so the next case starts on a healthy network.
    lns::sim::clearFaults(builder.network());
  }
}

TEST_F(ClockDialog, AMissingVariableIsSkippedWithoutAMessage) {
  auto withoutConfig = zcfContents("QX-Z");
  // Removes the configuration variable from the contents, so the second cache has neither the
  // clock nor the configuration.
  std::erase_if(withoutConfig.values, [](const auto& v) { return v.first == "nciQXC_cfg"; });
  auto noConfig = com::make<qx740lib::DeviceCache>(
      com::make<qx740lib::DeviceConnection>(withoutConfig, "no-config.zcf", revision()), Resources());
  struct Case {
    const char* name;
    com::Ptr<qx740lib::DeviceCache> cache;
    bool flagWritten;
  } cases[] = {
      // ZCF data holds no clock: the flag alone goes into the data.
      {"no nviTimeSet", zcfCache("QX-Z", "nciQXC_cfg.dstEnabled = 0"), true},
      {"no nciQXC_cfg either", noConfig, false},
  };
  for (const auto& c : cases) {
    auto dialog = open(c.cache);
    dialog->editor().dstBox()->setChecked(true);
    sends.clear();
    modes.clear();
    dialog->cmdSet.put_Value(true);  // the recorder fails on any message
    EXPECT_FALSE(dialog->loaded()) << c.name;
    EXPECT_TRUE(sendsOf("nviTimeSet").empty()) << c.name;
    EXPECT_EQ(sendsOf("nciQXC_cfg"), c.flagWritten ? std::vector<std::string>{"dstEnabled=1"} : std::vector<std::string>{})
        << c.name;
    // Enter and Leave appear only when something is written; with nothing to write, the mode is
    // left alone.
    EXPECT_EQ(modes.size(), c.flagWritten ? 2u : 0u) << c.name;
    EXPECT_EQ(c.cache->get_UnitConfig()->get_DstEnabled(), c.flagWritten) << c.name;
  }
}

TEST_F(ClockDialog, CaptionHelpAndPosition) {
  auto cache = zcfCache("QX-Z");
  auto dialog = open(cache);
  // String 2450 serves both as the title label and as the window caption.
  EXPECT_EQ(dialog->lblTitle.get_Caption(), LoadString(2450).value());
  EXPECT_EQ(dialog->get_Caption(), LoadString(2450).value());
  EXPECT_EQ(dialog->cmdSet.get_Caption(), "Set");
  picture(*dialog, "frmSetDateTime");
  // The designed size is the client area's; the frame comes on top of it.
  EXPECT_NEAR(dialog->get_ScaleWidth(), 4650, 15);
  EXPECT_NEAR(dialog->get_ScaleHeight(), 4485, 15);

  struct Ids {
    ui::CommandButton* button;
    std::int32_t whatsThis;
  } ids[] = {{&dialog->cmdSet, 632}, {&dialog->cmdClose, 638}, {&dialog->cmdHelp, 0}};
  // All three buttons share help context 21; the Help button's WhatsThis id is 0.
  for (auto& i : ids) {
    EXPECT_EQ(i.button->get_HelpContextID(), 21);
    EXPECT_EQ(i.button->get_WhatsThisHelpID(), i.whatsThis);
  }
  auto help = com::query<maker::QXCControl>(dialog->sdtDateTime->get_Object())->get_HelpInfo();
  // One help ID for each part of the date-time control, with -1 for the first part.
  EXPECT_EQ(help->PartHelpIDs(), (std::vector<std::int32_t>{-1, 627, 628, 629, 630, 631}));
  EXPECT_EQ(help->get_HelpFile(), HelpFile());

  // Help shows the dialog's topic whichever control has the focus.
  for (ui::CommandButton* focused : {&dialog->cmdSet, &dialog->cmdClose}) {
    focused->SetFocus();
    ui::testing::Recorder recorder;
    dialog->cmdHelp.put_Value(true);
    // Each press of Help makes exactly one recorded call, a help request for context 21 in the
    // dialog's help file.
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].kind, ui::testing::RecordedCall::Help);
    EXPECT_EQ(recorder.calls()[0].value, 21);
    EXPECT_EQ(recorder.calls()[0].text, HelpFile());
  }

  // Closed where it opened: nothing written. Moved: the new place.
  dialog->cmdClose.put_Value(true);
  EXPECT_FALSE(dialog->loaded());
  EXPECT_EQ(stored("SetDateTime", "Position"), "<none>");
  dialog = open(cache);
  // Moves the dialog by 300 and 150 units, so unloading finds it away from where it opened.
  dialog->Move(dialog->get_Left() + 300, dialog->get_Top() + 150);
  const double left = dialog->get_Left(), top = dialog->get_Top();
  dialog->Unload();
  // The position is stored as "left,top". It is split at the first comma, and each half must lie
  // within 1 unit of the place read before Unload.
  const std::string position = stored("SetDateTime", "Position");
  const auto comma = position.find(',');
  ASSERT_NE(comma, std::string::npos) << position;
  EXPECT_NEAR(std::stod(position.substr(0, comma)), left, 1) << position;
  EXPECT_NEAR(std::stod(position.substr(comma + 1)), top, 1) << position;
}

TEST_F(ClockDialog, EscapeCancelsWhateverHasTheFocus) {
  auto cache = zcfCache("QX-Z");
  struct Case {
    const char* name;
    std::function<QWidget*(frmSetDateTime&)> focus;
  } cases[] = {
      {"the date field", [](frmSetDateTime& d) -> QWidget* { return d.editor().dateEdit(); }},
      {"the time field", [](frmSetDateTime& d) -> QWidget* { return d.editor().timeEdit(); }},
      {"the daylight-saving box", [](frmSetDateTime& d) -> QWidget* { return d.editor().dstBox(); }},
      {"the Set button", [](frmSetDateTime& d) -> QWidget* { return d.cmdSet.widget(); }},
  };
  for (const auto& c : cases) {
    auto dialog = open(cache);
    // Activates the window so that the focus set next is the one QApplication::focusWidget
    // reports.
    dialog->window()->activateWindow();
    QWidget* target = c.focus(*dialog);
    target->setFocus();
    QApplication::processEvents();
    // The key goes where Qt sends it: to the focused widget, a date editor's inner field included.
    QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(receiver, &press);
    EXPECT_FALSE(dialog->loaded()) << c.name;
    // Escape closes the dialog without sending any field.
    EXPECT_TRUE(sends.empty()) << c.name;
    // Unloads the dialog if a case failed to close it, so it does not linger into the next case.
    if (dialog->loaded()) dialog->Unload();
  }
}

TEST_F(ClockDialog, TheLogoutCheckRunsOnlyWithSecurityActive) {
  struct Case {
    const char* name;
    const char* table;
    bool closes;
  } cases[] = {
      {"security inactive", "", false},
      {"security active, nobody logged in", "nciUserNames.user[0].enabled = 1\nnciUserNames.user[0].supervisor = 1", true},
  };
  for (const auto& c : cases) {
    // A manual clock lets the test drive the logout timer; advancing it by 1000 is what lets the
    // check run.
    ui::ManualClock clock;
    auto dialog = open(zcfCache("QX-Z", c.table));
    // The logout timer is enabled only when the user table makes security active.
    EXPECT_EQ(dialog->tmrLogout.get_Enabled(), c.closes) << c.name;
    clock.advance(1000);
    EXPECT_EQ(dialog->loaded(), !c.closes) << c.name;
    if (dialog->loaded()) dialog->Unload();
  }
}

TEST_F(ClockDialog, TheEntryFunctionOpensItModally) {
  ui::testing::Recorder recorder;
  std::string shown;
  bool modal = false;
  // Runs when a form is shown modally. It records the form's name and modality, then presses Close
  // so that ShowSetDateTime returns.
  recorder.onModal([&](ui::Form& form) {
    shown = form.Name();
    modal = form.isModal();
    if (auto* dialog = dynamic_cast<frmSetDateTime*>(&form)) dialog->cmdClose.put_Value(true);
  });
  ShowSetDateTime(zcfCache("QX-Z"));
  EXPECT_EQ(shown, "frmSetDateTime");
  EXPECT_TRUE(modal);
}
