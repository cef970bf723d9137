// The status display control: binding, life cycle, tabs, refresh, layout, the Unit and General
// tabs, on a simulated controller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "DisplayQX.h"
#include "DisplayRows.h"
#include "frmSetDateTime.h"
#include "Layouts.h"
#include "QX740Ctl.h"
#include "com/classes.h"
#include "com/scoped_seam.h"
#include "interfaces/testing/fake_node.h"
#include "lns/store.h"
#include "lns_cea_qx740r03_pi/ModClass.h"
#include "maker/SettingsStore.h"
#include "maker/controls/PIShowDateTime.h"
#include "qx740/Dax.h"
#include "qx740/testing/ControllerBuilder.h"
#include "qx740lib/CallLog.h"
#include "qx740lib/UserLogin.h"
#include "qxrevision/Revision.h"
#include "registry/registry.h"
#include "ui/form.h"
#include "ui/testing/recorder.h"
#include "ui/twips.h"

using namespace LNS_CEA_QX740r03_CTL;

namespace {

// An override dialog that counts the fresh status it was given.
class CountingOverride : public OverrideDialog {
public:
  // Each call stands for one refresh the control passed on to the override dialog, so tests read
  // `updates` to count Unit tab refreshes: 1 after the first Upload, 2 after a second Upload on
  // tab 0, and still 2 after an Upload on tab 8.
  void StatusUpdate() override { ++updates; }
  // The fake has no combo box to return by reference, so it raises vbErrObjectNotSet; any path in
  // the control that asks for the selection list gets a com::Error instead of a dangling
  // reference.
  ui::ComboBox& SelectionBox() override { com::Raise(com::vbErrObjectNotSet, "no list"); }
  void SelectedPoint(const com::Ptr<qx740lib::DeviceCache>&, std::int32_t, bool, bool) override {}
  void putref_UnitCol(const com::Ptr<qx740lib::ValueList>&) override {}
  void ShowModal() override {}
  int updates = 0;
};

// A clock dialog that records what the display did with it.
class RecordingClock : public SetDateTimeDialog {
public:
  // Only a reference to the caller's vector is kept, so the vector must outlive the dialog; in the
  // date-and-time test the log is declared before the factory seam and the host, which keeps that
  // order.
  explicit RecordingClock(std::vector<std::string>& log) : log_(log) {}
  // The entry depends only on whether a device model was passed, so the test can tell a bound
  // control ("Initialize(model)") from an unbound one ("Initialize(Nothing)").
  void Initialize(const com::Ptr<qx740lib::DeviceCache>& cache) override {
    log_.push_back(cache ? "Initialize(model)" : "Initialize(Nothing)");
  }
  // Nothing is shown, so the test runs without blocking, and the log keeps the order Initialize
  // then ShowModal that the test checks.
  void ShowModal() override { log_.push_back("ShowModal"); }

private:
  std::vector<std::string>& log_;
};

// The control as a host holds it: created by its ProgID on a form, placed and sized.
class StatusDisplay : public ::testing::Test {
protected:
  // The control's, the plug-in's and the date-time editor's libraries must be registered before
  // host() creates the control by its ProgID, or the creation would find no server.
  void SetUp() override {
    com::registerServer(CTL_LIB);
    com::registerServer(PI_LIB);
    // The clock dialog's date and time editor.
    com::registerServer(MAKER_CONTROLS_LIB);
    // Each test starts clean: the creation log and the settings outlive a test in a whole run.
    com::clearCreationLog();
    // Deleting the DisplayQX key removes column layouts stored by an earlier test, so SetupGrid
    // and the layout checks start from the designed widths in every test.
    reg::DeleteKeyTree("HKEY_CURRENT_USER\\" + com::make<qxrevision::Revision>()->get_BaseRegKey() + "\\DisplayQX");
  }
  // `d` is set only once host() has run, so tests that never place a control skip Terminate; tests
  // that call Terminate themselves get a second call here.
  void TearDown() override {
    if (d) d->Terminate();
  }
  // Loads the form, adds the control by ProgID, places it at 9600 by 6600 twips and shows it; the
  // layout test depends on exactly this size.
  DisplayQX& host(bool userMode = true) {
    form.Load();
    if (!userMode) {
      // A design environment: the ambient property is set before the control is placed.
      auto previous = ui::setControlFactory([](std::string_view) {
        auto control = com::make<DisplayQX>();
        control->put_AmbientUserMode(false);
        return com::Ptr<com::Object>(control);
      });
      extender = form.controls().Add(kDisplayQXProgID, "ctlDisplay");
      ui::setControlFactory(previous);
    } else {
      extender = form.controls().Add(kDisplayQXProgID, "ctlDisplay");
    }
    // The cast reaches the DisplayQX behind the extender, so tests can read its members directly
    // instead of going through its interfaces.
    d = std::dynamic_pointer_cast<DisplayQX>(extender->get_Object());
    extender->Move(0, 0, 9600, 6600);
    extender->put_Visible(true);
    form.Show();
    return *d;
  }
  // Applies the description to the builder's image, builds a simulated node and hands it to
  // SetActiveDevice as the active device with an empty "all devices" argument; calling it twice
  // reuses the same builder.
  void bind(std::string_view description = {}) {
    builder.describe(description);
    node = builder.build();
    com::Variant active(node), all;
    d->SetActiveDevice(active, all);
  }
  // The bytes are resized to the network variable's own size before writing: shorter input is
  // padded with zero bytes and longer input is cut, so text("A") writes "A" followed by zeros.
  void setBytes(const char* nv, std::vector<std::uint8_t> bytes) {
    bytes.resize(lns::sim::nvBytes(builder.network(), builder.name(), nv).size());
    lns::sim::setNvBytes(builder.network(), builder.name(), nv, bytes);
  }
  // Copies the characters without a terminator; setBytes then supplies the zero padding, and an
  // empty string leaves the whole variable zero.
  static std::vector<std::uint8_t> text(std::string_view s) { return {s.begin(), s.end()}; }

  ui::Form form{"frmHost"};
  com::Ptr<ui::ControlExtender> extender;
  com::Ptr<DisplayQX> d;
  // The builder's name "QX-1" is what the Unit tab's frame and the General tab's name label are
  // expected to show.
  qx740::testing::ControllerBuilder builder{"QX-1"};
  com::Ptr<LnsNetLink::CPelNetNode> node;
};

// The smallest height a grid may be squeezed to: every fixed row at row 0's height, one data row,
// the horizontal scroll bar and 75 twips. With one fixed row of 240, a data row of 240 and a
// 255-twip scroll bar it gives 240 + 240 + 255 + 75 = 810.
std::int32_t minimumGridHeight(ui::VSFlexGrid& g) {
  return g.get_FixedRows() * g.get_RowHeight(0) + g.get_RowHeight(g.get_FixedRows()) + WindowHelper().ScrollBarHeight() +
         75;
}

}  // namespace

// ---- Identity, interfaces and life cycle ----

TEST_F(StatusDisplay, AnswersThePluginDisplayInterfaceAndMakesItsObjectsInAHost) {
  auto& c = host();
  // The same object answers both the plug-in display interface and _DisplayQX, so hosts can use
  // either.
  auto display = com::query<I709DevicePluginDisplay>(extender->get_Object());
  ASSERT_TRUE(display);
  EXPECT_TRUE(com::query<_DisplayQX>(extender->get_Object()));
  EXPECT_TRUE(display->get_SupportsUpload());
  EXPECT_FALSE(display->get_SupportsDownload());
  EXPECT_FALSE(display->get_SupportsCompare());
  EXPECT_FALSE(display->get_SupportsPersistence());
  EXPECT_FALSE(display->Download());
  EXPECT_TRUE(display->get_AllDevices().isNothing());
  // Without a device model the active device is an error to the caller, never a null object.
  auto err = com::guard([&] { display->get_ActiveDevice(); });
  ASSERT_TRUE(err);
  EXPECT_EQ(err->number(), com::vbErrObjectNotSet);

  EXPECT_TRUE(c.m_bUserMode);
  EXPECT_FALSE(c.SSTabDisplay->get_Enabled());
  // Before the first Upload the tab strip has 10 tabs; the first Upload brings it down to 9.
  EXPECT_EQ(c.SSTabDisplay->get_Tabs(), 10);
  EXPECT_EQ(c.m_sFailText, " (Fail)");
  EXPECT_EQ(c.m_sBinState[1], "Closed");
  EXPECT_EQ(c.m_sExceptionCaption, "(Active Exception)");
  // Value lists, in their roles.
  EXPECT_EQ(c.m_vlUnits->Text(62), "°C");
  EXPECT_EQ(c.m_vlInputTypes->Text(-2), "Pressure");
  EXPECT_EQ(c.m_vlOverrideSources->Text(4), "Sentor Orbiq");
  EXPECT_EQ(c.m_vlOccupancy->Text(2), "Occupied Bypass");
  EXPECT_EQ(c.m_vlCalcTypes->Text(2), "Run Hours\nStarts");
  EXPECT_EQ(c.m_vlModuleStatus->Text(1), "Comm Up");
  // The seven status objects in collection order, the pressure input without a count.
  const com::Ptr<qx740lib::StatusObject> order[] = {c.m_oStatusInputs, c.m_oStatusPSI,  c.m_oStatusBOs,
                                                     c.m_oStatusAOs,    c.m_oStatusBVTs, c.m_oStatusAVTs,
                                                     c.m_oStatusCalc};
  // Inputs 36, pressure input 0, binary and analog outputs and variables 30 each, calculations 6,
  // in the same order as `order`.
  const std::int16_t counts[] = {36, 0, 30, 30, 30, 30, 6};
  ASSERT_EQ(c.m_colStatus->Count(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    // The collection is 1-based, hence Item(i + 1) for the i-th entry of `order`.
    EXPECT_TRUE(com::sameObject(c.m_colStatus->Item(std::int32_t(i + 1)).toObject(), order[i]));
    EXPECT_EQ(order[i]->get_PointCount(), counts[i]);
  }
  ASSERT_TRUE(c.m_oUser);
}

TEST_F(StatusDisplay, InADesignEnvironmentCreatesNothingAndSavesNoLayout) {
  // In a design environment the control creates no value lists, status objects or login, and its
  // status collection stays empty.
  auto& c = host(false);
  EXPECT_FALSE(c.m_bUserMode);
  EXPECT_FALSE(c.m_vlUnits);
  EXPECT_FALSE(c.m_oStatusInputs);
  EXPECT_FALSE(c.m_oUser);
  EXPECT_EQ(c.m_colStatus->Count(), 0);
  // Marking a grid's columns as changed would make a user-mode Terminate store that grid's layout;
  // `ok` staying false after OpenSettings shows that no DisplayQX settings exist in design mode.
  c.m_bColsChanged[2] = true;
  c.Terminate();
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  MessageHelper().OpenSettings(store, com::make<qxrevision::Revision>(), "DisplayQX", false, ok);
  EXPECT_FALSE(ok);
}

TEST_F(StatusDisplay, BindingGetsBothModelsThenRegistersTheEightSourcesAndCreatesTheModule) {
  auto& c = host();
  qx740lib::CallLog log;
  // Both seams last to the end of the test: the call log records model calls and the creation log
  // records object creations made by binding.
  com::ScopedSeam logged(qx740lib::setCallLog, &log);
  com::ScopedSeam created(com::setCreationLogEnabled, true);
  // Filled before binding so the test can see that binding empties both fields.
  State().zcfFileName = "saved.zcf";
  State().zcfNodeKey = "0123";
  bind();

  // Two model requests, mode 0 then mode 1, told apart by the last argument in the logged call
  // text.
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_NE(log.calls[0].find(", 0)"), std::string::npos) << log.calls[0];
  EXPECT_NE(log.calls[1].find(", 1)"), std::string::npos) << log.calls[1];
  ASSERT_TRUE(c.m_oCache);
  ASSERT_TRUE(c.m_oCacheMode1);
  EXPECT_TRUE(c.m_bCacheOK);
  EXPECT_NE(c.m_oCache, c.m_oCacheMode1);
  EXPECT_EQ(State().zcfFileName, "");
  EXPECT_EQ(State().zcfNodeKey, "");

  auto manager = c.m_oCache->get_StatusManager();
  const com::Ptr<qx740lib::StatusObject> sources[] = {
      c.m_oStatusInputs, c.m_oStatusBOs, c.m_oStatusAOs, c.m_oCache->get_LocalBinaryStatus(), c.m_oStatusBVTs,
      c.m_oCache->get_LocalAnalogStatus(), c.m_oStatusAVTs, c.m_oStatusPSI};
  // The status manager gets eight sources: the control's six status objects plus the model's local
  // binary and analog status, in the order inputs, BOs, AOs, local binary, BVTs, local analog,
  // AVTs, pressure input.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(manager->registeredStatus(i), sources[i]);
  }
  EXPECT_EQ(manager->overrideSourceList(), c.m_vlOverrideSources);

  // Binding creates exactly one object, the plug-in's module class, and only once a model exists
  // (see the rebinding test, which creates none).
  auto creations = com::creationLog();
  ASSERT_EQ(creations.size(), 1u);
  EXPECT_EQ(creations[0].name, LNS_CEA_QX740r03_PI::kModCLSID);
  EXPECT_EQ(creations[0].outcome, com::CreationOutcome::Created);

  // The status objects learn their device from the control.
  com::Ptr<qx740lib::DeviceConnection> connection;
  // Raising GetConnection as a status object would lets the control's handler fill in the model's
  // connection.
  c.m_oStatusBOs->GetConnection.raise(connection);
  EXPECT_EQ(connection, c.m_oCache->get_Connection());
  EXPECT_TRUE(com::sameObject(com::query<I709DevicePluginDisplay>(d)->get_ActiveDevice().toObject(), node));
}

TEST_F(StatusDisplay, AnArgumentThatIsNoNodeChangesNothing) {
  auto& c = host();
  bind();
  auto model = c.m_oCache;
  com::ScopedSeam created(com::setCreationLogEnabled, true);
  com::Variant all;
  // An empty value, Nothing, a string and an object that is no node are each rejected without
  // touching the current model or creating anything.
  for (com::Variant bad : {com::Variant(), com::Variant::nothing(), com::Variant(std::string("QX-1")),
                           com::Variant(com::make<CountingOverride>())}) {
    c.SetActiveDevice(bad, all);
    EXPECT_EQ(c.m_oCache, model);
    EXPECT_TRUE(c.m_bCacheOK);
  }
  EXPECT_TRUE(com::creationLog().empty());
}

TEST_F(StatusDisplay, RebindingToADeviceWithoutAModelLetsTheFormerDeviceGo) {
  auto& c = host();
  bind();
  // Upload plus a visit to tabs 8 and 3 fills the General labels and the binary output grid, so
  // the later checks prove that rebinding clears real content.
  c.Upload();
  c.SSTabDisplay->put_Tab(8);
  c.SSTabDisplay->put_Tab(3);
  auto& bos = *c.vsfgBOs;
  const auto first = bos.get_FixedRows();
  ASSERT_NE(bos.get_TextMatrix(first, 1), "");
  ASSERT_TRUE(RowIsRead(bos, first));
  ASSERT_NE(c.lblNIDText->get_Caption(), "");
  ASSERT_NE(c.lblOpStatusText->get_Caption(), "");
  // Two cached models: mode 0 and mode 1 for the bound node.
  EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 2);
  com::ScopedSeam created(com::setCreationLogEnabled, true);
  // A fake node with no model behind it: the control drops both former models, the cache empties
  // and no module is created.
  com::Variant other(com::Ptr<I709Node>(com::make<lonplug_testing::FakeNode>("80009C5200039999", "0200CD"))), all;
  c.SetActiveDevice(other, all);
  EXPECT_FALSE(c.m_oCache);
  EXPECT_FALSE(c.m_oCacheMode1);
  EXPECT_FALSE(c.m_bCacheOK);
  EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 0);
  EXPECT_TRUE(com::creationLog().empty());  // no Mod without a model

  // Nothing of the former device stays on show, on any tab and after a refresh.
  c.Upload();
  // Tabs 3, 8, 0 and 3 again each refresh after an Upload with no model, showing that no refresh
  // brings the former device's values back.
  for (int t : {3, 8, 0, 3}) c.SSTabDisplay->put_Tab(static_cast<std::int16_t>(t));
  // Every data row of every grid must be unread and blank from column 1 on; column 0 keeps its row
  // numbers.
  for (ui::VSFlexGrid* grid : {c.vsfgDisplay.get(), c.vsfgInputs.get(), c.vsfgBOs.get(), c.vsfgAOs.get(),
                               c.vsfgBVs.get(), c.vsfgAVs.get(), c.vsfgCalculations.get()}) {
    for (std::int32_t r = grid->get_FixedRows(); r < grid->get_Rows(); ++r) {
      SCOPED_TRACE(grid->get_Tag() + "/" + std::to_string(r));
      EXPECT_FALSE(RowIsRead(*grid, r));
      for (std::int32_t col = 1; col < grid->get_Cols(); ++col) EXPECT_EQ(grid->get_TextMatrix(r, col), "") << col;
    }
  }
  EXPECT_EQ(c.cboDisplay->get_ListCount(), 0);
  for (ui::Label* label : {c.lblOpStatusText.get(), c.lblAlarmMsgText.get(), c.lblSchedStateText.get(),
                           c.lblNameText.get(), c.lblNIDText.get(), c.lblStateText.get(), c.lblMfgIDText.get(),
                           c.lblFirmwareText.get(), c.lblSelfDocText.get(), &c.lblModuleStatus(0), &c.lblModuleStatus(3)})
    EXPECT_EQ(label->get_Caption(), "");
  // Without a model the name frame falls back to the placeholder caption.
  EXPECT_EQ(c.fraName->get_Caption(), "[QX740/741 Device]");
}

TEST_F(StatusDisplay, RebindingToADeviceReadsEveryRowAgainOnTheNextTabChange) {
  auto& c = host();
  bind();
  c.Upload();
  c.SSTabDisplay->put_Tab(3);
  auto& bos = *c.vsfgBOs;
  const auto first = bos.get_FixedRows();
  ASSERT_TRUE(RowIsRead(bos, first));
  const std::string name = bos.get_TextMatrix(first, 1);
  c.SSTabDisplay->put_Tab(0);
  com::Variant device(node), all;
  c.SetActiveDevice(device, all);
  // Rebinding, even to the same node, clears the read marks, so the next visit to tab 3 reads the
  // rows again and shows the same name.
  EXPECT_FALSE(RowIsRead(bos, first));
  c.SSTabDisplay->put_Tab(3);
  EXPECT_TRUE(RowIsRead(bos, first));
  EXPECT_EQ(bos.get_TextMatrix(first, 1), name);
}

TEST_F(StatusDisplay, TerminateEndsTheStatusObjectsAndLetsBothModelsGo) {
  auto& c = host();
  bind();
  auto inputs = c.m_oStatusInputs;
  auto user = c.m_oUser;
  qx740lib::CallLog log;
  {
    com::ScopedSeam logged(qx740lib::setCallLog, &log);
    c.Terminate();
  }
  // The login goes first, then the model, then the model of mode 1.
  std::vector<std::string> released;
  // rfind(prefix, 0) == 0 is a starts-with test: only Detach and the Release calls are kept, in
  // the order they were made.
  for (const auto& call : log.calls)
    if (call == "Detach" || call.rfind("Release", 0) == 0) released.push_back(call);
  ASSERT_EQ(released.size(), 3u) << ::testing::PrintToString(log.calls);
  EXPECT_EQ(released[0], "Detach");
  EXPECT_NE(released[1].find(", 0)"), std::string::npos) << released[1];
  EXPECT_NE(released[2].find(", 1)"), std::string::npos) << released[2];
  EXPECT_FALSE(c.m_colStatus);
  EXPECT_FALSE(c.m_oStatusInputs);
  EXPECT_FALSE(c.m_oCache);
  EXPECT_FALSE(c.m_oCacheMode1);
  EXPECT_FALSE(c.m_oRevision);
  EXPECT_EQ(qx740lib::CacheManager::CachedCount(), 0);
  // Ended objects ask nobody for a connection.
  EXPECT_FALSE(inputs->GetConnection.connected());
  bool ok = true;
  // A second Detach reports failure, proving the control detached the login during Terminate.
  user->Detach(ok);
  EXPECT_FALSE(ok);  // already detached by the control
}

// ---- Upload and tabs ----

TEST_F(StatusDisplay, FirstUploadEnablesNineTabsAndShowsTheUnitTabOnce) {
  auto& c = host();
  bind();
  auto dialog = com::make<CountingOverride>();
  c.putref_frmOverride(dialog);
  qx740lib::CallLog log;
  com::ScopedSeam logged(qx740lib::setCallLog, &log);

  // The first Upload enables the tabs, drops to 9 tabs, selects tab 0 and refreshes the model
  // before anything else ("Refresh(True)" is the first logged call).
  EXPECT_TRUE(c.Upload());
  EXPECT_TRUE(c.SSTabDisplay->get_Enabled());
  EXPECT_EQ(c.SSTabDisplay->get_Tabs(), 9);
  EXPECT_EQ(c.SSTabDisplay->get_Tab(), 0);
  EXPECT_EQ(dialog->updates, 1);  // the Unit tab refreshed once, through the tab change
  // Only the current tab's base frame is enabled; the others stay disabled.
  for (int t = 0; t < 9; ++t) EXPECT_EQ(c.fraBase(t).get_Enabled(), t == 0) << t;
  EXPECT_EQ(c.SSTabDisplay->get_HelpContextID(), 2);
  EXPECT_EQ(extender->get_HelpContextID(), 2);
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls[0], "Refresh(True)");
  EXPECT_TRUE(c.fraInner(0).get_Visible());

  // Later uploads refresh only the current tab.
  c.Upload();
  EXPECT_EQ(dialog->updates, 2);
  c.SSTabDisplay->put_Tab(8);
  c.Upload();
  EXPECT_EQ(dialog->updates, 2);
  EXPECT_EQ(c.SSTabDisplay->get_Tabs(), 9);
}

TEST_F(StatusDisplay, UploadBeforeBindingEnablesTheTabsAndLeavesTheUnitTabEmpty) {
  auto& c = host();
  qx740lib::CallLog log;
  com::ScopedSeam logged(qx740lib::setCallLog, &log);
  // Without a bound device Upload still succeeds and enables the tabs, but no model refresh is
  // made, the name frame keeps its design caption and the module frame stays hidden.
  EXPECT_TRUE(c.Upload());
  EXPECT_TRUE(c.m_bTabsEnabled);
  EXPECT_EQ(c.SSTabDisplay->get_Tab(), 0);
  for (const auto& call : log.calls) EXPECT_NE(call, "Refresh(True)");
  EXPECT_EQ(c.fraName->get_Caption(), "QX740 Device Name");
  EXPECT_FALSE(c.fraInner(0).get_Visible());
}

TEST_F(StatusDisplay, EachTabSetsItsHelpContextAndBindsItsGrid) {
  auto& c = host();
  c.Upload();
  struct Case {
    int tab;
    std::int32_t context;
    ui::VSFlexGrid* grid;
  } cases[] = {
      {1, 3, c.vsfgDisplay.get()}, {2, 4, c.vsfgInputs.get()}, {3, 5, c.vsfgBOs.get()},
      {4, 6, c.vsfgAOs.get()},     {5, 7, c.vsfgBVs.get()},    {6, 8, c.vsfgAVs.get()},
      {7, 9, c.vsfgCalculations.get()}, {8, 0, nullptr},        {0, 2, nullptr},
  };
  // Each grid tab makes its grid the current one and sets its help context on the tab strip and
  // the extender; the Unit and General tabs leave no current grid.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.tab);
    c.SSTabDisplay->put_Tab(k.tab);
    EXPECT_EQ(c.SSTabDisplay->get_HelpContextID(), k.context);
    EXPECT_EQ(extender->get_HelpContextID(), k.context);
    EXPECT_EQ(c.m_vsfgGrid, k.grid);
    for (int t = 0; t < 9; ++t) EXPECT_EQ(c.fraBase(t).get_Enabled(), t == k.tab);
  }
  // Hidden, the control forgets its grid until the next tab change.
  c.SSTabDisplay->put_Tab(3);
  // Hiding the control clears the current grid until the next tab change picks one again.
  extender->put_Visible(false);
  EXPECT_EQ(c.m_vsfgGrid, nullptr);
}

TEST_F(StatusDisplay, ControlsCarryTheirHelpTopics) {
  auto& c = host();
  struct Case {
    ui::ControlBase* control;
    std::int32_t context, topic;
  } cases[] = {
      {&c.fraBase(0), 2, 0},          {c.fraName.get(), 2, 645},       {c.lblOpStatusText.get(), 2, 646},
      {&c.lblModuleStatus(3), 2, 775}, {c.cboDisplay.get(), 3, 659},    {&c.cmdOverride(4), 6, 668},
      {&c.optAVGroup(1), 8, 673},     {c.vsfgCalculations.get(), 9, 728}, {c.cmdClearCalc.get(), 9, 729},
      {c.lblFirmwareText.get(), 2, 757}, {&c.fraBase(8), 0, 0},
  };
  // Each control's help context follows the tab it sits on, and its What's This topic is its own;
  // the General tab's base frame has neither.
  for (const auto& k : cases) {
    EXPECT_EQ(k.control->get_HelpContextID(), k.context);
    EXPECT_EQ(k.control->get_WhatsThisHelpID(), k.topic);
  }
  // The date and time displays carry their help in a help-info object reached through
  // DateTimeDisplay, with a help id per part and the control's help file.
  auto help = [&](const com::Ptr<ui::ControlExtender>& e) { return c.DateTimeDisplay(e)->get_HelpInfo(); };
  EXPECT_EQ(help(c.pisdtDate)->get_ContextID(), 2);
  EXPECT_EQ(help(c.pisdtDate)->PartHelpID(0), 647);
  EXPECT_EQ(help(c.pisdtDate)->get_HelpFile(), HelpFile());
  EXPECT_EQ(help(c.pisdtTime)->PartHelpID(0), 648);
  EXPECT_EQ(help(c.pisdtDayTime)->get_ContextID(), 9);
}

// ---- Grids: set-up, resizing and stored layouts ----

TEST_F(StatusDisplay, SetupGridRebuildsOnlyForANewRowCount) {
  // Row count 3 with 2 fixed rows and 4 wanted gives 6 rows: new rows are numbered 1 to 4 in
  // column 0 and take the first data row's height, 300.
  auto& c = host();
  ui::VSFlexGrid& g = *c.vsfgAOs;
  g.put_Rows(3);
  g.put_FixedRows(2);
  g.put_RowHeight(2, 300);
  // Format letters set the alignment per column, in either case: c centre, l left, r right, while
  // X leaves the column's alignment as it was.
  EXPECT_TRUE(c.SetupGrid(&g, false, 4, "c,l,L,r,X,C"));
  EXPECT_EQ(g.get_Rows(), 6);
  EXPECT_EQ(g.get_TextMatrix(2, 0), "1");
  EXPECT_EQ(g.get_TextMatrix(5, 0), "4");
  EXPECT_EQ(g.get_RowHeight(5), 300);
  EXPECT_EQ(g.get_ColAlignment(0), ui::flexAlignCenterCenter);
  EXPECT_EQ(g.get_ColAlignment(2), ui::flexAlignLeftCenter);
  EXPECT_EQ(g.get_ColAlignment(3), ui::flexAlignRightCenter);
  EXPECT_EQ(g.get_ColAlignment(4), ui::flexAlignGeneral);  // "X" leaves it
  EXPECT_EQ(g.get_ColAlignment(5), ui::flexAlignCenterCenter);
  // Every data row's row data starts as false after a rebuild.
  for (int r = 2; r < 6; ++r) EXPECT_EQ(g.get_RowData(r), com::Variant(false));

  g.put_RowData(3, com::Variant(true));
  g.put_TextMatrix(3, 1, "kept");
  // Same row count: SetupGrid returns false and changes neither the alignments nor the row data.
  EXPECT_FALSE(c.SetupGrid(&g, false, 4, "C,C"));
  EXPECT_EQ(g.get_RowData(3), com::Variant(true));
  EXPECT_EQ(g.get_ColAlignment(2), ui::flexAlignLeftCenter);
  // With the second argument true an unchanged grid still gets its row data reset to false, while
  // the cell texts stay.
  EXPECT_FALSE(c.SetupGrid(&g, true, 4, "C,C"));
  EXPECT_EQ(g.get_RowData(3), com::Variant(false));
  EXPECT_EQ(g.get_TextMatrix(3, 1), "kept");
  // A null grid is accepted and returns false.
  EXPECT_FALSE(c.SetupGrid(nullptr, true, 4, "C"));
}

TEST_F(StatusDisplay, UserResizingKeepsHeadersAndMinimumsAndHalvesRunHourRows) {
  auto& c = host();
  // Calculation 0 is set to the run-hours-and-starts type and four others to totalization, so
  // resizing can be checked on both kinds of row.
  bind("nciCalcCfg.calc[0].calcType = 2\nnciCalcCfg.calc[1].calcType = 1\nnciCalcCfg.calc[3].calcType = 1\n"
       "nciCalcCfg.calc[4].calcType = 1\nnciCalcCfg.calc[5].calcType = 1");
  c.Upload();
  c.SSTabDisplay->put_Tab(7);
  ui::VSFlexGrid& g = *c.vsfgCalculations;
  g.put_Rows(8);
  struct Case {
    std::int32_t row, twips, expected;
  } cases[] = {
      {2, 600, 300},  // calculation 1 runs hours and starts: half the height
      {2, 300, 195},  // never below the minimum
      {3, 600, 600},  // a totalization keeps the height
      {3, 100, 195},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.row * 10000 + k.twips);
    // A resize sets every data row to the same height, doubled for the two-line run-hours row: 600
    // on row 2 halves to 300 (row 2 at 600), 300 halves to 150 and is raised to the 195 minimum
    // (row 2 at 390), 600 on row 3 stays 600, and 100 is raised to 195.
    EXPECT_TRUE(g.userResizeRow(k.row, k.twips));
    // The refill after the resize shows the run-hours row (row 2) twice as high again.
    for (int r = 1; r < 8; ++r) EXPECT_EQ(g.get_RowHeight(r), r == 2 ? 2 * k.expected : k.expected) << r;
  }
  const std::int32_t header = g.get_RowHeight(0);
  // The header row cannot be resized: the call returns false and row 0 keeps its height.
  EXPECT_FALSE(g.userResizeRow(0, 900));
  EXPECT_EQ(g.get_RowHeight(0), header);
  // A column resized to 100 twips is raised to 405, and only the calculation tab's columns are
  // marked as changed.
  EXPECT_TRUE(g.userResizeColumn(2, 100));
  EXPECT_EQ(g.get_ColWidth(2), 405);
  EXPECT_TRUE(c.m_bColsChanged[7]);
  EXPECT_FALSE(c.m_bColsChanged[3]);
}

TEST_F(StatusDisplay, ResizingBeforeBindingDropsTheModelError) {
  auto& c = host();
  c.Upload();
  c.SSTabDisplay->put_Tab(7);
  c.vsfgCalculations->put_Rows(4);
  // With no model the refill after a resize fails inside, but the resize still succeeds and the
  // other rows follow the new height.
  EXPECT_TRUE(c.vsfgCalculations->userResizeRow(2, 600));
  EXPECT_EQ(c.vsfgCalculations->get_RowHeight(3), 600);
}

TEST_F(StatusDisplay, OnlyResizedGridsAreStoredAndStoredLayoutsComeBack) {
  {
    auto& c = host();
    c.Upload();
    c.SSTabDisplay->put_Tab(3);
    // Only the binary output grid is resized, so Terminate stores that grid's widths alone.
    ASSERT_TRUE(c.vsfgBOs->userResizeColumn(1, 4000));
    c.Terminate();
  }
  com::Ptr<maker::SettingsStore> store;
  bool ok = false;
  MessageHelper().OpenSettings(store, com::make<qxrevision::Revision>(), "DisplayQX", false, ok);
  ASSERT_TRUE(ok);
  // Reads a stored value as text, or "none" when the store reports a non-zero result for the name.
  auto setting = [&](const char* name) {
    std::int32_t type = 0, result = 0;
    com::Variant value;
    store->GetValue(name, type, value, result);
    return result == 0 ? value.toString() : std::string("none");
  };
  // The stored widths start with column 0's 495 and the resized 4000.
  EXPECT_EQ(setting("BinaryOutputCols").substr(0, 9), "495,4000,");
  for (const char* name : {"CustomDisplayCols", "UniversalInputCols", "AnalogOutputCols", "BinaryVariableCols",
                           "AnalogVariableCols", "CalculationCols"})
    EXPECT_EQ(setting(name), "none") << name;
  store->Close();

  ui::Form second("frmSecond");
  second.Load();
  // A second control on another form loads the stored widths when it is created, before any
  // binding or upload.
  auto other = std::dynamic_pointer_cast<DisplayQX>(second.controls().Add(kDisplayQXProgID, "ctl2")->get_Object());
  EXPECT_EQ(other->vsfgBOs->get_ColWidth(1), 4000);
  other->Terminate();
}

TEST_F(StatusDisplay, GridTabsKeepTheirMinimumsInASmallControl) {
  auto& c = host();
  // At 600 by 600 twips every grid tab is smaller than its grid's minimum, so each grid and its
  // inner frame must stop at the minimums.
  extender->Move(0, 0, 600, 600);
  struct Case {
    int tab;
    ui::VSFlexGrid* grid;
  } cases[] = {{1, c.vsfgDisplay.get()}, {2, c.vsfgInputs.get()}, {3, c.vsfgBOs.get()}, {4, c.vsfgAOs.get()},
               {5, c.vsfgBVs.get()},     {6, c.vsfgAVs.get()},    {7, c.vsfgCalculations.get()}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.tab);
    ui::VSFlexGrid& g = *k.grid;
    // The minimum width is column 0 plus the vertical scroll bar plus 60; each inner frame is the
    // grid's position plus the minimum plus 150, all within 15 twips.
    const double minH = minimumGridHeight(g);
    const double minW = g.get_ColWidth(0) + WindowHelper().ScrollBarWidth() + 60;
    EXPECT_NEAR(g.get_Height(), minH, 15);
    EXPECT_NEAR(g.get_Width(), minW, 15);
    EXPECT_NEAR(c.fraInner(k.tab).get_Height(), g.get_Top() + minH + 150, 15);
    EXPECT_NEAR(c.fraInner(k.tab).get_Width(), g.get_Left() + minW + 150, 15);
  }
}

// ---- Unit tab ----

TEST_F(StatusDisplay, UnitTabShowsTheDiagnosticInItsColours) {
  auto& c = host();
  bind();
  struct Case {
    const char* message;
    const char* shown;
    bool alarm;
  } cases[] = {
      {"Power up complete", "No Active Diagnostics since PowerUp", false},
      {"0 all clear", "No Active Diagnostics", false},
      {"12Supply fan failed", "Supply fan failed", true},
      {"A", "No Active Diagnostics", false},
      {"", "No Active Diagnostics", false},
  };
  // The alarm message is written as text and the Unit tab reread: a leading number is dropped from
  // the shown text, a real diagnostic is red and bold, and the power-up, zero, one-letter and
  // empty messages show the black no-diagnostics texts.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.message);
    setBytes("nvoAlarmMessage", text(k.message));
    c.RefreshUnitTab();
    EXPECT_EQ(c.lblAlarmMsgText->get_Caption(), k.shown);
    EXPECT_EQ(c.lblAlarmMsgText->get_ForeColor(), k.alarm ? ui::RGB(255, 0, 0) : ui::RGB(0, 0, 0));
    EXPECT_EQ(c.lblAlarmMsgText->get_FontBold(), k.alarm);
  }
}

TEST_F(StatusDisplay, UnitTabNamesTheDeviceAndShowsItsClock) {
  auto& c = host();
  bind();
  // The module frame stays hidden until the Unit tab has been refreshed with a bound model.
  EXPECT_FALSE(c.fraInner(0).get_Visible());
  c.RefreshUnitTab();
  EXPECT_EQ(c.fraName->get_Caption(), "QX-1");
  EXPECT_TRUE(c.fraInner(0).get_Visible());
  EXPECT_NE(c.DateTimeDisplay(c.pisdtDate)->get_Text(), "");
  EXPECT_NE(c.DateTimeDisplay(c.pisdtTime)->get_Text(), "");
  EXPECT_NE(c.lblOpStatusText->get_Caption(), "");
  for (int i = 0; i < 4; ++i) EXPECT_NE(c.lblModuleStatus(i).get_Caption(), "") << i;

}

// (The node makes the location from the device's name, which is never blank.)
TEST_F(StatusDisplay, AControllerWithoutLocationShowsThePlaceholderName) {
  auto& c = host();
  // Renaming the location variable in the image before building leaves the control without a
  // location, so it falls back to the placeholder name.
  builder.image().find("nciLocation", -1)->name = "nciLocationX";
  bind();
  c.RefreshUnitTab();
  EXPECT_EQ(c.fraName->get_Caption(), "[QX740/741 Device]");
}

TEST_F(StatusDisplay, UnitTabShowsTheModuleStates) {
  auto& c = host();
  bind();
  // One byte per module: 1 gives "Comm Up", 0 "Comm Down", 2 "Not Used", and 7, which the module
  // status list has no text for, gives an empty caption.
  setBytes("nvoQXCStatus", {1, 0, 2, 7});
  c.RefreshUnitTab();
  const char* expected[] = {"Comm Up", "Comm Down", "Not Used", ""};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.lblModuleStatus(i).get_Caption(), expected[i]) << i;
}

TEST(ModuleStatus, TakesTheNumberAtTheStartRounded) {
  struct Case {
    com::Variant value;
    std::int16_t number;
  } cases[] = {
      {com::Variant(std::string("1.6 x")), 2}, {com::Variant(std::string("  1")), 1},
      {com::Variant(std::string("2.5")), 2},   {com::Variant(std::string("x")), 0},
      {com::Variant(std::int16_t(2)), 2},      {com::Variant(0.4), 0},
      // Read as VB's Val: no words for numbers, blanks inside skipped, hex and octal.
      {com::Variant(std::string("nan")), 0},   {com::Variant(std::string("inf")), 0},
      {com::Variant(std::string("-Infinity")), 0}, {com::Variant(std::string(" 1 2")), 12},
      {com::Variant(std::string("&H3")), 3},   {com::Variant(std::string("&O1")), 1},
      {com::Variant(std::string("1E0x")), 1},
  };
  // The value is read from its start and rounded: "1.6 x" gives 2 and "2.5" also gives 2, text
  // without a leading number gives 0, blanks inside digits are skipped (" 1 2" gives 12) and &H
  // and &O prefixes read hex and octal.
  for (const auto& k : cases) EXPECT_EQ(ModuleStatusNumber(k.value), k.number) << k.value.toString();
}

TEST_F(StatusDisplay, AControllerWithoutModuleStatusShowsReadErrorFourTimes) {
  auto& c = host();
  // Renaming the module status variable makes its read fail, and each of the four labels shows
  // "Read Error".
  builder.image().find("nvoQXCStatus", 1)->name = "nvoQXCStatusX";
  bind();
  c.RefreshUnitTab();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.lblModuleStatus(i).get_Caption(), "Read Error") << i;
}

TEST_F(StatusDisplay, SetDateTimeOpensTheClockOnlyWithTheAccessRight) {
  std::vector<std::string> log;
  // The seam makes the control build RecordingClock dialogs, so the test can see whether the clock
  // was opened and with what.
  com::ScopedSeam factory(DisplayQX::setSetDateTimeFactory,
                          DisplayQX::SetDateTimeFactory([&] { return com::make<RecordingClock>(log); }));
  auto& c = host();
  auto dialog = com::make<CountingOverride>();
  c.putref_frmOverride(dialog);

  // Without a model the access check raises: refused.
  c.cmdSetDateTime_Click();
  EXPECT_TRUE(log.empty());

  // A supervisor makes the security active; nobody logs in (the login is cancelled).
  struct Cancelling : qx740lib::LoginPrompt {
    bool Ask(const qx740lib::LoginRequest&, std::string&, std::string&) override { return false; }
  } cancelling;
  com::ScopedSeam<qx740lib::LoginPrompt*> prompt(qx740lib::setLoginPrompt, &cancelling);
  // An enabled supervisor account turns security on for the controller.
  bind("nciUserNames.user[0].enabled = 1\nnciUserNames.user[0].supervisor = 1");
  c.cmdSetDateTime_Click();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(dialog->updates, 0);

  // Security off: granted; the Unit tab is refreshed after the dialog.
  lns::sim::setNvBytes(builder.network(), builder.name(), "nciUserNames",
                       std::vector<std::uint8_t>(lns::sim::nvBytes(builder.network(), builder.name(), "nciUserNames").size()));
  c.m_oCache->Refresh(true);
  // Setting the button's value to true clicks it: the dialog is initialised with the model, shown,
  // then released, and the Unit tab is refreshed once through the override dialog.
  c.cmdSetDateTime->put_Value(true);
  EXPECT_EQ(log, (std::vector<std::string>{"Initialize(model)", "ShowModal"}));
  EXPECT_EQ(dialog->updates, 1);
  EXPECT_FALSE(c.m_frmSetDateTime);
}

TEST_F(StatusDisplay, SetDateTimeOpensTheLibrarysClockDialogByDefault) {
  auto& c = host();
  bind();
  // Security off: granted.
  lns::sim::setNvBytes(builder.network(), builder.name(), "nciUserNames",
                       std::vector<std::uint8_t>(lns::sim::nvBytes(builder.network(), builder.name(), "nciUserNames").size()));
  c.m_oCache->Refresh(true);
  ui::testing::Recorder recorder;
  std::string shown;
  // The recorder catches the library's real dialog as it opens modally and clicks its Close
  // button, so the modal call returns and the test goes on.
  recorder.onModal([&](ui::Form& modal) {
    shown = modal.Name();
    if (auto* dialog = dynamic_cast<frmSetDateTime*>(&modal)) dialog->cmdClose.put_Value(true);
  });
  c.cmdSetDateTime->put_Value(true);
  EXPECT_EQ(shown, "frmSetDateTime");
  EXPECT_FALSE(c.m_frmSetDateTime);
}

// ---- General tab ----

TEST_F(StatusDisplay, GeneralTabShowsTheIdentityAndFirmware) {
  auto& c = host();
  bind();
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* shown;
  } cases[] = {
      {{1, 5, 0, 12}, "1.05.012"},
      {{2, 0, 0, 7}, "2.00.007"},
      {{10, 99, 0x03, 0xE7}, "10.99.999"},
  };
  // The first byte is the major number, the second is shown with two digits and the last two form
  // a three-digit build, high byte first: 0x03 and 0xE7 make 999, so {10, 99, 0x03, 0xE7} shows
  // "10.99.999" and {1, 5, 0, 12} shows "1.05.012".
  for (const auto& k : cases) {
    setBytes("nciCodeInfo", k.bytes);
    c.RefreshGeneralTab();
    EXPECT_EQ(c.lblFirmwareText->get_Caption(), k.shown);
  }
  EXPECT_EQ(c.lblNameText->get_Caption(), "QX-1");
  // The node's id is shown as 12 characters.
  EXPECT_EQ(c.lblNIDText->get_Caption().size(), 12u);
  EXPECT_NE(c.lblStateText->get_Caption(), "");
  EXPECT_NE(c.lblMfgIDText->get_Caption(), "");
}

TEST_F(StatusDisplay, GeneralTabWithoutCodeInfoShowsThePlaceholder) {
  auto& c = host();
  builder.image().find("nciCodeInfo", 1)->name = "nciCodeInfoX";
  bind();
  c.lblFirmwareText->put_Caption("old");
  c.RefreshGeneralTab();
  // A missing code-info variable replaces the old caption with the firmware placeholder.
  EXPECT_EQ(c.lblFirmwareText->get_Caption(), "?.??.???");
}

TEST(SelfDocumentation, ShowsThePartAfterTheFirstSemicolonLiterally) {
  struct Case {
    const char* selfDoc;
    const char* caption;
  } cases[] = {
      {"x;a&b", "a&&b"},
      {"&3.3@0;QX740 s/w;rev 2", "QX740 s/w;rev 2"},
      {"no separator", "no separator"},
      {"ends;", ""},
  };
  // Everything after the first semicolon is kept, later semicolons included, and each & is doubled
  // so the label shows it literally; without a semicolon the whole text is kept.
  for (const auto& k : cases) EXPECT_EQ(SelfDocCaption(k.selfDoc), k.caption) << k.selfDoc;
  QWidget form;
  ui::Label label(&form);
  label.put_Caption(SelfDocCaption("x;a&b"));
  // A label shows "a&&b" as "a&b" and takes no access key from it.
  EXPECT_EQ(label.displayText(), "a&b");
  EXPECT_EQ(label.accessKey(), 0);
}

// ---- Seen: every tab of QX-1 drawn offscreen, its layout in twips ----

// Pictures go to LONPLUG_DISPLAY_SHOTS when it names a folder (tab-0-Unit.png ... tab-8-General.png).
TEST_F(StatusDisplay, EveryTabOfQX1IsDrawnWithItsDesignedLayout) {
  // Without a font that has real glyphs the saved pictures would hold boxes, so the test stops
  // here.
  ASSERT_TRUE(QFontMetrics(QApplication::font()).inFont('A')) << "no fonts: Qt would draw boxes";
  auto& c = host();
  bind();
  c.Upload();
  QApplication::processEvents();

  // The control's frame: tab strip 360, frames 30 in and 60 smaller.
  EXPECT_EQ(c.SSTabDisplay->get_Width(), 9600);
  EXPECT_EQ(c.SSTabDisplay->get_Height(), 6600);
  for (int t = 0; t < 9; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(c.fraBase(t).get_Left(), 30);
    EXPECT_EQ(c.fraBase(t).get_Top(), 390);
    EXPECT_EQ(c.fraBase(t).get_Width(), 9540);
    EXPECT_EQ(c.fraBase(t).get_Height(), 6180);
  }
  // Unit: the name frame as wide as the tab allows, its buttons 150 from its right edge.
  EXPECT_EQ(c.fraName->get_Width(), 9300);
  // The buttons' right edges sit 150 twips inside the 9300-twip name frame, each button being 1800
  // wide.
  EXPECT_EQ(c.cmdSetDateTime->get_Left(), 9300 - 1800 - 150);
  EXPECT_EQ(c.cmdOverride(0).get_Left(), c.cmdSetDateTime->get_Left());
  EXPECT_EQ(c.lblOpStatusText->get_Width(), c.cmdOverride(0).get_Left() - c.lblOpStatusText->get_Left() - 120);
  EXPECT_EQ(c.lblAlarmMsgText->get_Width(), 9300 - c.lblAlarmMsgText->get_Left() - 150);
  EXPECT_EQ(c.fraInner(0).get_Height(), 6180 - c.fraInner(0).get_Top() - 120);
  // Grid tabs: inner frames fill the tab less 120, grids fill them less 150.
  struct Grid {
    int tab;
    ui::VSFlexGrid* grid;
  } grids[] = {{1, c.vsfgDisplay.get()}, {2, c.vsfgInputs.get()}, {3, c.vsfgBOs.get()}, {4, c.vsfgAOs.get()},
               {5, c.vsfgBVs.get()},     {6, c.vsfgAVs.get()},    {7, c.vsfgCalculations.get()}};
  for (const auto& k : grids) {
    SCOPED_TRACE(k.tab);
    auto& inner = c.fraInner(k.tab);
    // Inner frames reach to 120 twips from the tab's edges, and grids to 150 twips from their
    // inner frame's edges.
    EXPECT_EQ(inner.get_Width(), 9540 - inner.get_Left() - 120);
    EXPECT_EQ(inner.get_Height(), 6180 - inner.get_Top() - 120);
    EXPECT_EQ(k.grid->get_Width(), inner.get_Width() - k.grid->get_Left() - 150);
    EXPECT_EQ(k.grid->get_Height(), inner.get_Height() - k.grid->get_Top() - 150);
  }
  EXPECT_EQ(c.cmdOverride(1).get_Left(), c.vsfgDisplay->get_Left() + c.vsfgDisplay->get_Width() - 1800);
  EXPECT_EQ(c.cmdOverride(3).get_Left(), c.fraInner(3).get_Width() - 1800 - 150);
  EXPECT_EQ(c.fraInner(15).get_Width(), c.fraInner(5).get_Width() - c.fraInner(15).get_Left() - 150);
  EXPECT_EQ(c.optAVGroup(1).get_Width(), c.optAVGroup(0).get_Width());
  EXPECT_EQ(c.fraInner(17).get_Width(), c.fraInner(7).get_Width());
  EXPECT_EQ(c.cmdClearCalc->get_Left(), c.vsfgCalculations->get_Left() + c.vsfgCalculations->get_Width() - 1800);
  EXPECT_EQ(c.lblSchedException->get_Left(), c.fraInner(17).get_Width() - c.lblSchedException->get_Width() - 150);
  EXPECT_EQ(c.lblSelfDocText->get_Width(), c.fraInner(8).get_Width() - c.lblSelfDocText->get_Left() - 150);

  // Captions came from the string table.
  EXPECT_EQ(c.SSTabDisplay->get_TabCaption(7), "Application");
  EXPECT_EQ(c.fraInner(0).get_Caption(), "Expansion Module Communication Status");
  EXPECT_EQ(c.vsfgCalculations->get_TextMatrix(0, 5), "Current\nPeriod");
  EXPECT_EQ(c.DateTimeDisplay(c.pisdtDayTime)->get_Caption(), "Current Day and Time:");

  const char* names[] = {"Unit", "Displays", "Inputs", "BOs", "AOs", "BVs", "AVs", "Application", "General"};
  // An empty or unset variable falls back to a shots folder under the data folder, which is
  // created if missing.
  const char* wanted = std::getenv("LONPLUG_DISPLAY_SHOTS");
  const std::filesystem::path folder =
      wanted && *wanted ? std::filesystem::path(wanted) : std::filesystem::path(lns::dataFolder()) / "shots";
  std::filesystem::create_directories(folder);
  for (int t = 0; t < 9; ++t) {
    SCOPED_TRACE(t);
    c.SSTabDisplay->put_Tab(t);
    EXPECT_EQ(c.SSTabDisplay->get_TabCaption(t), names[t]);
    QApplication::processEvents();
    const auto file = folder / ("tab-" + std::to_string(t) + "-" + names[t] + ".png");
    std::string why;
    // Each tab is saved as a picture of the whole control, then read back to check its size equals
    // 9600 by 6600 twips in pixels.
    ASSERT_TRUE(ui::SavePicturePng(c.container(), file.string(), &why)) << why;
    QImage picture(QString::fromStdString(file.string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), ui::pixelsFromTwips(9600));
    EXPECT_EQ(picture.height(), ui::pixelsFromTwips(6600));
  }
}
