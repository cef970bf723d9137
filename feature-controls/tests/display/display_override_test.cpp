// The status display's Override buttons over a simulated controller: the access check, the
// point list of each tab, the answers to the dialog's events, and an override end to end.
#include <gtest/gtest.h>

#include <QApplication>

#include "DisplayQX.h"
#include "DisplayRows.h"
#include "hosted_display.h"
#include "cfrmOverride.h"
#include "com/classes.h"
#include "lns/store.h"
#include "maker/controls/PIExtDataLine.h"
#include "qx740/Dax.h"
#include "qx740/testing/ControllerBuilder.h"
#include "qx740lib/CallLog.h"
#include "qx740lib/UserLogin.h"
#include "ui/colors.h"
#include "ui/guard.h"
#include "ui/testing/recorder.h"

using namespace LNS_CEA_QX740r03_CTL;

namespace {

// What the dialog held when it was shown.
struct Shown {
  std::vector<std::pair<std::string, std::int32_t>> entries;
  std::int32_t selected = -1;
  std::string title;
};

struct Cancelling : qx740lib::LoginPrompt {
  bool Ask(const qx740lib::LoginRequest&, std::string&, std::string&) override { return false; }
};

// Logs in as the fixture's service user, who may use every display.
struct Service : qx740lib::LoginPrompt {
  bool Ask(const qx740lib::LoginRequest&, std::string& name, std::string& password) override {
    name = "Service";
    password = "5678";
    return true;
  }
};

std::vector<std::string> accessChecks(const qx740lib::CallLog& log) {
  std::vector<std::string> r;
  for (const auto& c : log.calls)
    if (c.rfind("HasAccess", 0) == 0) r.push_back(c);
  return r;
}

class DisplayOverride : public HostedDisplay {
protected:
  DisplayOverride() : HostedDisplay("QX-1") {}
  void SetUp() override { com::registerServer(MAKER_CONTROLS_LIB); }
  // A controller; without security unless asked for.
  void build(std::string_view description = {}, bool security = false) {
    builder.describe(description);
    node = builder.build();
    if (!security) {
      const auto size = lns::sim::nvBytes(builder.network(), builder.name(), "nciUserNames").size();
      lns::sim::setNvBytes(builder.network(), builder.name(), "nciUserNames", std::vector<std::uint8_t>(size));
    }
  }
  // Changes one field of a variable of object 1 in the running controller, behind the model.
  void setLive(const char* nv, std::string_view path, double value) {
    auto& image = builder.image();
    auto* variable = image.find(nv, 1);
    ASSERT_TRUE(variable) << nv;
    variable->bytes = lns::sim::nvBytes(builder.network(), builder.name(), nv);
    image.set(nv, 1, path, value);
    lns::sim::setNvBytes(builder.network(), builder.name(), nv, variable->bytes);
  }
  // Clicks Override button `index` and answers the dialog with `act` (default: Close).
  std::vector<Shown> click(DisplayQX& d, std::int16_t index,
                           std::function<void(cfrmOverride&)> act = [](cfrmOverride& f) { f.cmdClose.put_Value(true); }) {
    std::vector<Shown> shown;
    recorder.onModal([&](ui::Form& form) {
      auto* dialog = dynamic_cast<cfrmOverride*>(&form);
      ASSERT_TRUE(dialog);
      Shown s;
      auto& list = dialog->SelectionBox();
      for (std::int32_t i = 0; i < list.get_ListCount(); ++i) s.entries.emplace_back(list.get_List(i), list.get_ItemData(i));
      s.selected = list.get_ListIndex();
      s.title = dialog->get_Caption();
      shown.push_back(s);
      act(*dialog);
      if (dialog->get_Visible()) dialog->cmdClose.put_Value(true);
    });
    d.cmdOverride_Click(index);
    recorder.onModal({});
    return shown;
  }
};

}  // namespace

// ---- The command ----

TEST_F(DisplayOverride, AsksForTheAccessOfTheButtonAndOpensNothingWhenRefused) {
  build("nciUserNames.user[0].enabled = 1\nnciUserNames.user[0].supervisor = 1", true);
  auto d = place();
  Cancelling cancelling;
  com::ScopedSeam<qx740lib::LoginPrompt*> prompt(qx740lib::setLoginPrompt, &cancelling);
  struct Case {
    std::int16_t index, display;
    std::vector<std::string> calls;
  } cases[] = {
      {0, 0, {"HasAccess(7) = False"}},
      {3, 0, {"HasAccess(7) = False"}},
      {4, 0, {"HasAccess(7) = False"}},
      {1, 3, {"HasAccess(2) = False"}},
      {1, 1, {"HasAccess(0) = False"}},
      {1, 0, {}},  // the home display: nothing at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.display));
    d->CurrentDisplayIndex = c.display;
    qx740lib::CallLog log;
    com::ScopedSeam logged(qx740lib::setCallLog, &log);
    EXPECT_TRUE(click(*d, c.index).empty());
    EXPECT_EQ(log.calls, c.calls);
    EXPECT_FALSE(d->m_frmOverride);
  }
  // Without a device model the check raises: refused as well.
  auto unbound = place(false);
  EXPECT_TRUE(click(*unbound, 3).empty());
}

TEST_F(DisplayOverride, ListsThePointsOfTheTabAndPreselectsTheCurrentRow) {
  build("nciQXC_cfg.occupancySource = 1");
  auto d = place();

  // Unit: the occupancy command of the configured source.
  auto shown = click(*d, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].entries, (std::vector<std::pair<std::string, std::int32_t>>{{"nviOccManCmd", 655360}}));
  EXPECT_EQ(shown[0].selected, 0);
  EXPECT_EQ(shown[0].title, "Override Unit Occupancy");
  EXPECT_FALSE(d->m_frmOverride);

  // BOs on output 5 (one fixed row): the expansion rows are hidden and not listed.
  tab(*d, 3);
  ASSERT_EQ(d->vsfgBOs->get_FixedRows(), 1);
  d->vsfgBOs->put_Row(5);
  shown = click(*d, 3);
  ASSERT_EQ(shown.size(), 1u);
  std::vector<std::int32_t> expected;
  for (std::int32_t n = 1; n <= 30; ++n)
    if (!d->vsfgBOs->get_RowHidden(n)) expected.push_back(7 * 65536 + n);
  ASSERT_LT(expected.size(), 30u);
  ASSERT_EQ(shown[0].entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(shown[0].entries[i].second, expected[i]) << i;
  EXPECT_EQ(shown[0].entries[4].first, d->m_oCache->get_BinaryOutputs()->Item(5)->get_Name());
  ASSERT_EQ(shown[0].selected, 4);
  EXPECT_EQ(shown[0].title, "Override Binary Output");

  // AOs: a hidden row is not listed and, as the current row, preselects nothing.
  tab(*d, 4);
  d->vsfgAOs->put_RowHidden(3, true);
  d->vsfgAOs->put_Row(3);
  shown = click(*d, 4);
  ASSERT_EQ(shown.size(), 1u);
  std::vector<std::int32_t> words;
  for (const auto& e : shown[0].entries) words.push_back(e.second);
  EXPECT_EQ(std::count(words.begin(), words.end(), 6 * 65536 + 3), 0);
  EXPECT_EQ(std::count(words.begin(), words.end(), 6 * 65536 + 4), 1);
  EXPECT_EQ(shown[0].selected, -1);
  EXPECT_EQ(shown[0].title, "Override");

  // Displays, "Outputs": analog output 1 and binary output 1; the local variable that only the
  // program controls and the building system's variable are not listed.
  tab(*d, 1);
  d->cboDisplay->put_ListIndex(2);
  d->vsfgDisplay->put_Row(2);
  shown = click(*d, 1);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].entries.size(), 2u);
  EXPECT_EQ(shown[0].entries[0].second, 6 * 65536 + 1);
  EXPECT_EQ(shown[0].entries[0].first, d->vsfgDisplay->get_TextMatrix(1, 1));
  EXPECT_EQ(shown[0].entries[1].second, 7 * 65536 + 2);
  EXPECT_EQ(shown[0].selected, 1);
}

TEST_F(DisplayOverride, TheUnitEntryFollowsTheOccupancySource) {
  build();
  auto d = place();
  auto config = d->m_oCache->get_UnitConfig();
  struct Case {
    std::uint8_t source;
    std::int32_t word;
    std::int16_t identifier;
  } cases[] = {
      {0, 8 * 65536, 4306},  // the controller's own nviOccManCmd
      {1, 10 * 65536, 6},    // the SCC object's
      {2, 12 * 65536, 2},    // the DAC object's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    config->occupancySource = c.source;
    auto shown = click(*d, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].entries, (std::vector<std::pair<std::string, std::int32_t>>{{"nviOccManCmd", c.word}}));
    EXPECT_EQ(shown[0].selected, 0);
    OverridePoint p;
    d->frmOverride_NewSelection(c.word, p);
    EXPECT_EQ(p.iIdentifier, c.identifier);
    EXPECT_EQ(p.iSNVTtype, 109);
  }
}

TEST_F(DisplayOverride, SideBySideDisplaysEachOverrideTheirOwnCustomDisplay) {
  build("nciUserNames.user[0].supervisor = 1", true);
  Service login;
  com::ScopedSeam<qx740lib::LoginPrompt*> prompt(qx740lib::setLoginPrompt, &login);
  auto outputs = place(), plant = place();
  tab(*outputs, 1);
  tab(*plant, 1);
  outputs->cboDisplay->put_ListIndex(2);  // "Outputs"
  plant->cboDisplay->put_ListIndex(3);    // "Plant", chosen last
  struct Case {
    DisplayQX* display;
    std::string access;
    std::vector<std::int32_t> words;  // the first lines that may be overridden
  } cases[] = {
      {outputs.get(), "HasAccess(1) = True", {6 * 65536 + 1, 7 * 65536 + 2}},
      {plant.get(), "HasAccess(2) = True", {6 * 65536 + 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.access);
    qx740lib::CallLog log;
    com::ScopedSeam logged(qx740lib::setCallLog, &log);
    auto shown = click(*c.display, 1);
    EXPECT_EQ(accessChecks(log), std::vector<std::string>{c.access});
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_GE(shown[0].entries.size(), c.words.size());
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(shown[0].entries[i].second, c.words[i]) << i;
      EXPECT_EQ(shown[0].entries[i].first, c.display->vsfgDisplay->get_TextMatrix(c.words[i] & 65535, 1)) << i;
    }
  }
}

TEST_F(DisplayOverride, AModelFailureWhileListingDropsTheDialog) {
  build();
  auto d = place();
  tab(*d, 1);
  // A display the model does not have: the error goes to the button's handler wrapper, and the
  // dialog that was made is dropped unshown.
  d->CurrentDisplayIndex = 8;
  bool modal = false;
  recorder.onModal([&](ui::Form&) { modal = true; });
  EXPECT_ANY_THROW(d->cmdOverride_Click(1));
  EXPECT_FALSE(modal);
  EXPECT_FALSE(d->m_frmOverride);
  // Clicked as the user does, the failure ends in the wrapper's one message.
  recorder.expectBox("Run-time error", ui::vbOK);
  ui::runHandler([&] { d->cmdOverride(1).Click.raise(); });
  EXPECT_FALSE(modal);
  EXPECT_EQ(recorder.boxes().size(), 1u);
  recorder.onModal({});
}

// ---- The dialog's events ----

TEST_F(DisplayOverride, NewSelectionDescribesThePointOfTheTab) {
  build("nciQXC_cfg.occupancySource = 2\nnvoBOStatus.output[4].source = 1\nnvoAOStatus01_15.output[1].source = 2");
  auto d = place();
  struct Case {
    const char* name;
    int tab;
    std::int32_t word;
    std::int16_t identifier, type;
    float min, max;
    std::uint8_t priority;
    std::uint8_t valueType;
  } cases[] = {
      {"unit", 0, 12 * 65536, 2, 109, 0, 0, 0, com::vbByte},
      {"binary output 5", 3, 7 * 65536 + 5, 5, 0, 0, 1, 1, com::vbByte},
      {"analog output 2", 4, 6 * 65536 + 2, 2, 0, -163.84f, 163.84f, 2, com::vbSingle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tab(*d, c.tab);
    OverridePoint p;
    d->frmOverride_NewSelection(c.word, p);
    EXPECT_EQ(p.iIdentifier, c.identifier);
    EXPECT_EQ(p.iSNVTtype, c.type);
    EXPECT_EQ(p.sngMinValue, c.min);
    EXPECT_EQ(p.sngMaxValue, c.max);
    EXPECT_EQ(p.bytPriority, c.priority);
    EXPECT_EQ(p.vValue.vt(), c.valueType);
    if (c.tab == 0) {
      EXPECT_EQ(p.sBinaryOnDescr, "n/a");
      EXPECT_EQ(p.iDisplayUnits, -1);
      EXPECT_EQ(p.sValue, d->lblOpStatusText->get_Caption());
    } else {
      auto grid = d->GridOfTab(c.tab);
      EXPECT_EQ(grid->get_Row(), c.word & 65535);
      EXPECT_EQ(p.sValue, grid->get_TextMatrix(c.word & 65535, c.tab == 3 ? 2 : 3));
    }
  }
}

TEST_F(DisplayOverride, NewSelectionOnACustomDisplayFollowsTheLineKind) {
  build();
  auto d = place();
  tab(*d, 1);
  d->cboDisplay->put_ListIndex(2);
  // Line 1 analog output 1, line 2 binary output 1.
  OverridePoint ao, bo;
  d->frmOverride_NewSelection(6 * 65536 + 1, ao);
  EXPECT_EQ(ao.iIdentifier, 1);
  EXPECT_EQ(ao.vValue.vt(), com::vbSingle);
  EXPECT_EQ(ao.sValue, d->vsfgDisplay->get_TextMatrix(1, 2));
  d->frmOverride_NewSelection(7 * 65536 + 2, bo);
  EXPECT_EQ(bo.iIdentifier, 1);
  EXPECT_EQ(bo.vValue.vt(), com::vbByte);
  EXPECT_EQ(d->vsfgDisplay->get_Row(), 2);
}

TEST_F(DisplayOverride, NewSelectionOfANetworkVariableLineTakesItsDescriptionFromTheModel) {
  build();
  auto d = place();
  tab(*d, 1);
  d->cboDisplay->put_ListIndex(1);  // "Temperatures": line 4 is input 4005 of the controller's object
  OverridePoint p;
  d->frmOverride_NewSelection(8 * 65536 + 4, p);
  auto manager = d->m_oCache->get_StatusManager();
  EXPECT_EQ(p.iIdentifier, 4005);
  EXPECT_EQ(p.sBinaryOnDescr, "On");
  EXPECT_EQ(p.sBinaryOffDescr, "Off");
  EXPECT_EQ(p.iSNVTtype, manager->PointSnvtType(8, 4005));
  EXPECT_EQ(p.iDisplayUnits, manager->PointUnits(8, 4005));
  EXPECT_EQ(p.bytPrecision, manager->PointPrecision(8, 4005));
  EXPECT_EQ(p.sngMinValue, 0.0f);
  EXPECT_EQ(p.sngMaxValue, 100.0f);
  EXPECT_EQ(p.bytPriority, 0);
  EXPECT_EQ(p.vValue.toString(), d->vsfgDisplay->get_Cell(ui::flexcpData, 4, 2).toString());
  EXPECT_EQ(p.sValue, d->vsfgDisplay->get_TextMatrix(4, 2));
}

TEST_F(DisplayOverride, UpdatedRefreshesTheCurrentTabFromTheController) {
  build();
  auto d = place();
  struct Case {
    int tab;
    std::int32_t type, point;
    std::int32_t row, col;
    bool refreshed;
  } cases[] = {
      {3, 7, 5, 5, 3, true},   // binary outputs: the grid is filled anew
      {4, 6, 2, 2, 3, true},   // analog outputs
      {1, 6, 1, 1, 2, true},   // a custom display
      {2, 1, 1, 1, 1, false},  // the inputs tab is left as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    tab(*d, c.tab);
    auto* grid = d->GridOfTab(c.tab);
    const std::string shown = grid->get_TextMatrix(c.row, c.col);
    grid->put_TextMatrix(c.row, c.col, "stale");
    d->frmOverride_Updated(c.type, c.point);
    EXPECT_EQ(grid->get_TextMatrix(c.row, c.col), c.refreshed ? shown : "stale");
  }
}

TEST_F(DisplayOverride, UpdatedRereadsTheLocalVariableFromTheController) {
  build();
  auto d = place();
  tab(*d, 1);
  struct Case {
    const char* name;
    int display;
    std::int32_t type, row;
    const char *nv, *path;
    double value;
  } cases[] = {
      {"analog variable 1", 1, 1, 2, "nciAV001_006", "point[0].value", 77},  // "Temperatures", line 2
      {"binary variable 1", 2, 3, 3, "nciBV001_004", "point[0].value", 1},   // "Outputs", line 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d->cboDisplay->put_ListIndex(c.display);
    const std::string before = d->vsfgDisplay->get_TextMatrix(c.row, 2);
    setLive(c.nv, c.path, c.value);
    // Another kind's update leaves the variable as the model last read it.
    d->frmOverride_Updated(qx740lib::ritAOValue, 1);
    EXPECT_EQ(d->vsfgDisplay->get_TextMatrix(c.row, 2), before);
    d->frmOverride_Updated(c.type, 1);
    EXPECT_NE(d->vsfgDisplay->get_TextMatrix(c.row, 2), before);
  }
}

TEST_F(DisplayOverride, TheDisplaysRefreshUpdatesTheOpenUnitDialog) {
  build();
  auto d = place();
  std::string before, after;
  bool releasable = true;
  auto shown = click(*d, 0, [&](cfrmOverride& f) {
    before = f.lblCurrentValue.get_Caption();
    releasable = f.cmdRelease.get_Enabled();
    // A command sent from elsewhere, which the controller has not applied yet.
    setLive("nviOccManCmd", "value", 1);
    d->Upload();
    after = f.lblCurrentValue.get_Caption();
    EXPECT_TRUE(f.cmdRelease.get_Enabled());
  });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(releasable);  // no command in force: nothing to release
  EXPECT_NE(after, before);
  EXPECT_EQ(after, d->lblOpStatusText->get_Caption());
}

// ---- End to end ----

TEST_F(DisplayOverride, OverridingBinaryOutput5ShowsTheToolAsItsSourceUntilReleased) {
  build();
  auto d = place();
  tab(*d, 3);
  auto& grid = *d->vsfgBOs;
  d->vsfgBOs->put_Row(5);
  const std::string before = grid.get_TextMatrix(5, 3);
  ASSERT_NE(before, "Operator Display / Service Tool");

  std::vector<std::string> sent;
  qx740::SetDaxSendLog([&](const std::string& nv, const std::string&, const com::Variant&) { sent.push_back(nv); });
  auto shown = click(*d, 3, [](cfrmOverride& f) {
    f.optBinaryOverride[1]->put_Value(true);
    f.cmdOverride.put_Value(true);
  });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "nviBOPRequest"), sent.end());
  EXPECT_EQ(grid.get_TextMatrix(5, 3), "Operator Display / Service Tool");
  EXPECT_EQ(grid.get_Cell(ui::flexcpForeColor, 5, 1).toLong(), static_cast<std::int32_t>(kRowBlue));
  EXPECT_TRUE(grid.get_Cell(ui::flexcpFontBold, 5, 1).toBool());

  // Released: the tool no longer drives it and the row is plain again.
  click(*d, 3, [](cfrmOverride& f) { f.cmdRelease.put_Value(true); });
  qx740::SetDaxSendLog({});
  EXPECT_NE(grid.get_TextMatrix(5, 3), "Operator Display / Service Tool");
  EXPECT_NE(grid.get_Cell(ui::flexcpForeColor, 5, 1).toLong(), static_cast<std::int32_t>(kRowBlue));
  EXPECT_FALSE(grid.get_Cell(ui::flexcpFontBold, 5, 1).toBool());
}

// ---- Ended from outside ----

namespace {
// The program ended from outside (as SIGTERM does) while a click waits in its dialog or box:
// every form unloads and the host lets the control go.
class EndsInTheWait : public ui::Seams {
public:
  explicit EndsInTheWait(std::function<void()> end) : end_(std::move(end)), installed_(ui::setSeams, this) {}
  int msgBox(const ui::MsgBoxRequest&) override {
    end();
    return ui::vbYes;  // a Yes that came too late: nothing is sent
  }
  void modalShown(ui::Form&, const std::string&) override { end(); }
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest&) override { return {}; }
  void sleep(std::uint32_t) override {}
  void showHelp(const ui::HelpRequest&) override {}
  int ended = 0;

private:
  void end() {
    ++ended;
    ui::UnloadAllForms(ui::vbAppTaskManager);
    end_();
  }
  std::function<void()> end_;
  com::ScopedSeam<ui::Seams*> installed_;
};
}  // namespace

// The click goes on over nothing that went with the control, and after the end it sends nothing
// to the controller.
TEST_F(DisplayOverride, EndedFromOutsideWhileAClickWaitsTheClickStopsCleanly) {
  build();
  const struct {
    const char* what;
    int tab;
    std::function<com::Event<>&(DisplayQX&)> button;
  } cases[] = {
      {"Override Unit, in its dialog", 0, [](DisplayQX& d) -> com::Event<>& { return d.cmdOverride(0).Click; }},
      {"Set Date/Time, in its dialog", 0, [](DisplayQX& d) -> com::Event<>& { return d.cmdSetDateTime->Click; }},
      {"Clear, in its question", 7, [](DisplayQX& d) -> com::Event<>& { return d.cmdClearCalc->Click; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::weak_ptr<DisplayQX> held = place();
    auto& d = *held.lock();
    tab(d, c.tab);
    if (c.tab == 7) d.vsfgCalculations->Select(2, 1);  // the first calculation
    std::vector<std::string> sent;
    qx740::SetDaxSendLog([&](const std::string& nv, const std::string&, const com::Variant&) { sent.push_back(nv); });
    EndsInTheWait ends([&] {
      // Only the host held the control: it lets it go while the click runs.
      for (auto& display : displays) display->Terminate();
      displays.clear();
    });
    c.button(d).raise();
    qx740::SetDaxSendLog({});
    EXPECT_EQ(ends.ended, 1);
    EXPECT_TRUE(held.expired());
    EXPECT_TRUE(sent.empty());
  }
}
