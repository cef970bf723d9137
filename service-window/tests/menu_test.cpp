// The Device menu, the feature buttons, help, the feature launch, Exit and the engineering-units
// dialog, in a run of the service window on QX-1 with the test plug-in in place of the device's.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWhatsThis>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "CMenu_Toolbar.h"
#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "CTreeViewActive.h"
#include "com/classes.h"
#include "com/scoped_seam.h"
#include "frmOptions.h"
#include "frmRenameDevice.h"
#include "lns/system.h"
#include "MMain.h"
#include <algorithm>
#include <cstring>
#include "lns/store.h"
#include "lnsplughost/CPluginServer.h"
#include "lnsplughost/HostWindowFactory.h"
#include "plugins.h"
#include "workspace_fakes.h"

namespace {

using namespace LNSPindleD5Proxy;
using swattach_test::DeviceView;

// The feature window: tells the log what the server hands it.
class FakeFeatureWindow : public LnsPlugHost::IFeatureWindow {
public:
  // `before` runs ahead of each entry: the fixture puts the device's uploads in between.
  FakeFeatureWindow(std::vector<std::string>& log, bool throws, std::function<void()> whileOpen,
                    std::function<void()> before)
      : log_(log), throws_(throws), whileOpen_(std::move(whileOpen)), before_(std::move(before)) {}
  void InitFeatureWindow(bool&, std::string& sCaption, com::Ptr<com::Object>& oIcon) override {
    before_();
    log_.push_back("init " + sCaption + (oIcon ? " +icon" : " -icon"));
  }
  void ShowFeature(std::string& sProgID, com::Variant&, com::Variant&, bool&) override {
    before_();
    log_.push_back("show " + sProgID);
    if (throws_) com::Raise(429, "cannot create");
  }
  void ShowModal(std::int32_t) override {
    before_();
    log_.push_back("modal");
    if (whileOpen_) whileOpen_();
  }
  void Unload() override {}
  com::Ptr<com::Object> HostedConnectionPoint() override { return nullptr; }

private:
  std::vector<std::string>& log_;
  bool throws_;
  std::function<void()> whileOpen_;
  std::function<void()> before_;
};

// The quantity-and-units control: answers the dialog's two calls by DISPID and raises its two
// events by name.
class FakeUnitsControl : public ui::Control, public com::Dispatchable<FakeUnitsControl> {
public:
  std::vector<std::string> calls;
  std::function<void(FakeUnitsControl&)> onApply;
  ui::ControlEvent<com::Ptr<com::Object>&> UnitsChanged{this, "UnitsChanged"};
  ui::ControlEvent<> Done{this, "Done"};

  static const com::DispatchTable<FakeUnitsControl>& dispatchTable() {
    return com::DispatchTable<FakeUnitsControl>::once([](auto& t) {
      t.put("ShowApply", [](FakeUnitsControl& o, com::Args& a) {
        o.calls.push_back(std::string("init ") + (a.back().toBool() ? "True" : "False"));
        return com::Variant();
      }, frmOptions::kDispidInit);
      t.method("Apply", [](FakeUnitsControl& o, com::Args&) {
        o.calls.push_back("apply");
        if (o.onApply) o.onApply(o);
        return com::Variant();
      }, frmOptions::kDispidApply);
    });
  }
  void deliver(com::Ptr<com::Object> units) { UnitsChanged.raise(units); }

protected:
  QWidget* createWidget() override { return new QWidget; }
};

// A key as Qt delivers it, to a widget inside the dialog.
void pressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}
void pressEscape(QWidget* target) { pressKey(target, Qt::Key_Escape); }

com::Ptr<I709PluginCommands> features(const std::vector<std::pair<int, std::string>>& list) {
  std::vector<com::Ptr<plughost_test::Command>> commands;
  for (const auto& [id, text] : list)
    commands.push_back(com::make<plughost_test::Command>(static_cast<std::int16_t>(id), "cmd" + std::to_string(id),
                                                         "Lib.Feature", text));
  return com::make<plughost_test::Commands>(commands);
}

class Menus : public DeviceView {
protected:
  void SetUp() override {
    DeviceView::SetUp();
    lns::sim::setTrafficLog(lns::demo::kNetwork, true);  // uploads are counted in it
    com::registerServer(PLUGHOST_TEST_PLUGINS);
    plughost_test::resetScenario();
    previousWindows = LnsPlugHost::setHostWindowFactory(
        {[this] {
           return com::Ptr<LnsPlugHost::IFeatureWindow>(
               com::make<FakeFeatureWindow>(log, runThrows, whileOpen, [this] { logUploads(); }));
         },
         nullptr, nullptr});
  }
  void TearDown() override {
    DeviceView::TearDown();
    LnsPlugHost::setHostWindowFactory(previousWindows);
    plughost_test::resetScenario();
  }

  // QX-1 with the test plug-in and these features; the log of the feature-button events.
  void open(const std::vector<std::pair<int, std::string>>& list) {
    plughost_test::scenario().commands = [list] { return features(list); };
    start(lns::demo::kProgrammable, true);
    buttonEvents.clear();
    heard = com::ScopedConnection(form().get_MenuToolbar()->PIButtonsChanged,
                                  [this](std::int16_t& n) { buttonEvents.push_back(n); });
    attach();
    uploadsLogged = uploadCount();
  }

  // The device read since the last look: one "upload" in the log however many reads the node
  // adapter made of it.
  std::size_t uploadCount() {
    std::size_t n = 0;
    for (const auto& e : lns::sim::traffic(lns::demo::kNetwork, lns::demo::kProgrammable))
      if (e.kind == "upload") ++n;
    return n;
  }
  void logUploads() {
    const std::size_t n = uploadCount();
    if (n > uploadsLogged) log.push_back("upload");
    uploadsLogged = n;
  }

  std::vector<int> loadedItems() {
    std::vector<int> ids;
    for (int i : window().mnuDevPI.Indices())
      if (i != 0) ids.push_back(i);
    return ids;
  }
  std::vector<std::string> loadedButtons() {
    std::vector<std::string> tags;
    for (int i : window().cmdDevice.Indices())
      if (i != 0) tags.push_back(window().cmdDevice(i).get_Caption() + "=" + window().cmdDevice(i).get_Tag());
    return tags;
  }

  LnsPlugHost::HostWindowFactory previousWindows;
  std::vector<std::string> log;
  bool runThrows = false;
  std::function<void()> whileOpen;
  std::vector<int> buttonEvents;
  com::ScopedConnection heard;
  std::size_t uploadsLogged = 0;
};

TEST_F(Menus, FeaturesBecomeMenuItemsAndUpToEightButtons) {
  std::vector<std::pair<int, std::string>> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back({i * 2, "F&" + std::to_string(i)});
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> list;
    bool piOnly;
    std::vector<int> items;
    std::size_t buttons;
    std::vector<int> events;
    bool help;
  } cases[] = {
      {"none", {}, false, {}, 0, {0}, false},
      {"three", {{3, "&Reports"}, {1, "&Alarms"}, {7, "&Trend"}}, false, {3, 1, 7}, 3, {0, 3}, true},
      {"ten", ten, false, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, 8, {0, 10}, true},
      {"plug-in only", {{3, "&Reports"}, {1, "&Alarms"}}, true, {}, 0, {0, 2}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plughost_test::scenario().helpFile = "unit.chm";
    open(c.list);
    if (c.piOnly) {
      // The run's own show turns the flag off: the plug-in change comes again with it on.
      form().put_OrbiqPIOnly(true);
      buttonEvents.clear();
      ui::Node* node = nullptr;
      auto list = form().get_PluginServer()->get_Features();
      form().get_ActiveTree()->DevicePluginChanged.raise(node, list, true);
    }
    std::vector<int> items = loadedItems();
    std::vector<int> expectedItems = c.items;
    std::sort(expectedItems.begin(), expectedItems.end());
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, expectedItems);
    EXPECT_EQ(loadedButtons().size(), c.buttons);
    EXPECT_EQ(buttonEvents, c.events);
    EXPECT_EQ(window().cmdHelp.get_Enabled(), c.help);
    EXPECT_FALSE(window().mnuDevPI(0).get_Visible());
    for (int id : c.items) EXPECT_TRUE(window().mnuDevPI(id).get_Visible()) << id;
    server->ExitApp();
    server.reset();
  }
}

// Every Device-menu item is enabled once shown and launches its own feature, also past the
// eighth, which has no button.
TEST_F(Menus, EveryMenuItemIsEnabledAndLaunchesItsFeature) {
  std::vector<std::pair<int, std::string>> three{{3, "&Reports"}, {1, "&Alarms"}, {7, "&Trend"}};
  std::vector<std::pair<int, std::string>> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back({i * 2, "F&" + std::to_string(i)});
  for (const auto& list : {three, ten}) {
    SCOPED_TRACE(list.size());
    open(list);
    for (const auto& [id, text] : list) {
      QAction* action = window().mnuDevPI(id).action();
      EXPECT_TRUE(window().mnuDevPI(id).get_Enabled()) << id;
      EXPECT_TRUE(action->isEnabled() && action->isVisible()) << id;
      log.clear();
      action->trigger();
      std::string caption = text;
      caption.erase(caption.find('&'), 1);
      EXPECT_NE(std::find(log.begin(), log.end(), "init QX-1 " + caption + " +icon"), log.end()) << id;
    }
    server->ExitApp();
    server.reset();
  }
}

// Buttons follow the enumeration order, the items keep the menu text with its "&".
TEST_F(Menus, ButtonsCarryTheFeatureIdInTheirTag) {
  open({{3, "&Reports"}, {1, "&Alarms"}});
  EXPECT_EQ(loadedButtons(), (std::vector<std::string>{"&Reports=3", "&Alarms=1"}));
  EXPECT_EQ(window().mnuDevPI(3).get_Caption(), "&Reports");
}

// A repeated ID: the first feature keeps its item and button, the repeat has none, and the
// features after it are still there and launch.
TEST_F(Menus, RepeatedFeatureIdKeepsTheFirstAndTheRest) {
  open({{3, "A"}, {3, "B"}, {4, "C"}});
  EXPECT_EQ(loadedItems(), (std::vector<int>{3, 4}));
  EXPECT_EQ(loadedButtons(), (std::vector<std::string>{"A=3", "C=4"}));
  EXPECT_EQ(window().mnuDevPI(3).get_Caption(), "A");
  EXPECT_EQ(buttonEvents, (std::vector<int>{0, 2}));
  // The launch log starts with the device read, then the feature window's caption.
  auto caption = [&] {
    auto it = std::find_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("init ", 0) == 0; });
    return it == log.end() ? std::string() : *it;
  };
  form().get_MenuToolbar()->RunButtonFunction(4);
  EXPECT_EQ(caption(), "init QX-1 C +icon");
  log.clear();
  form().get_MenuToolbar()->RunButtonFunction(3);
  EXPECT_EQ(caption(), "init QX-1 A +icon");
}

TEST_F(Menus, HelpFileChoosesTheViewer) {
  struct Case {
    const char* file;
    bool button;
    const char* viewer;
    std::uint32_t command;
    std::int64_t data;
  } cases[] = {
      {"", false, nullptr, 0, 0},
      {"pindle.hlp", false, "WinHelp", 15, 3},
      {"C:\\x\\PINDLE.HLP", true, "WinHelp", 15, 3},
      {"x.CHM", true, "HtmlHelp", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    plughost_test::scenario().helpFile = c.file;
    open({{1, "&Reports"}});
    EXPECT_EQ(window().cmdHelp.get_Enabled(), c.button);
    newBoxes();
    if (!c.viewer) rec.expectBox("Unable to locate Unit Service help file", ui::vbOK);
    form().get_MenuToolbar()->RunHelpButton();
    const auto& last = rec.calls().back();
    if (c.viewer) {
      ASSERT_EQ(last.kind, ui::testing::RecordedCall::Help);
      EXPECT_EQ(last.title, c.viewer);
      EXPECT_EQ(last.text, c.file);
      EXPECT_EQ(last.command, c.command);
      EXPECT_EQ(last.value, c.data);
      EXPECT_EQ(last.window, window().get_hWnd());
    } else {
      ASSERT_EQ(last.kind, ui::testing::RecordedCall::Box);
      EXPECT_EQ(last.title, "Unit Service");
      EXPECT_EQ(last.buttons, ui::vbOKOnly + ui::vbExclamation);
    }
    server->ExitApp();
    server.reset();
  }
}

// What's This puts the main window into What's-This mode, only with a help file to answer it.
TEST_F(Menus, WhatsThisNeedsAHelpFile) {
  for (const char* file : {"", "unit.chm"}) {
    SCOPED_TRACE(file);
    plughost_test::scenario().helpFile = file;
    open({{1, "&Reports"}});
    form().get_MenuToolbar()->MenuClickHelp(1);
    const bool on = *file != 0;
    EXPECT_EQ(window().inWhatsThisMode(), on);
    EXPECT_EQ(QWhatsThis::inWhatsThisMode(), on);
    QWhatsThis::leaveWhatsThisMode();
    server->ExitApp();
    server.reset();
  }
}

// A plug-in whose help file cannot be read has none.
TEST_F(Menus, UnreadableHelpFileIsNone) {
  plughost_test::scenario().helpFileFails = true;
  open({{1, "&Reports"}});
  EXPECT_FALSE(window().cmdHelp.get_Enabled());
  rec.expectBox("Unable to locate", ui::vbOK);
  form().get_MenuToolbar()->MenuClickHelp(0);
  rec.verify();
}

TEST_F(Menus, LaunchCaptionsTheFeatureWindowAndRestoresThePoll) {
  open({{6, "&Reports"}, {7, "&&X"}});
  ASSERT_TRUE(form().get_TimerStatus());
  bool pollDuringRun = true;
  whileOpen = [&] { pollDuringRun = form().get_TimerStatus(); };
  form().get_MenuToolbar()->RunButtonFunction(6);
  logUploads();
  // The caption reaches the feature window when the run opens it, after the device was read.
  EXPECT_EQ(log, (std::vector<std::string>{"upload", "init QX-1 Reports +icon", "show Lib.Feature", "modal"}));
  EXPECT_FALSE(pollDuringRun);
  EXPECT_TRUE(form().get_TimerStatus());

  log.clear();
  form().get_MenuToolbar()->MenuClickPluginFeature(7);
  EXPECT_EQ(log, (std::vector<std::string>{"upload", "init QX-1 &X +icon", "show Lib.Feature", "modal"}));

  // An unknown feature: nothing, no box, the poll as it was.
  log.clear();
  form().get_MenuToolbar()->MenuClickPluginFeature(99);
  logUploads();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(form().get_TimerStatus());
}

// The window's activation changes around the feature's window leave the poll to the launch,
// also the activation that the event loop delivers after it.
TEST_F(Menus, ActivationAroundTheLaunchLeavesThePollToIt) {
  open({{6, "&Reports"}});
  auto activation = [&](bool active) {
    QEvent e(active ? QEvent::WindowActivate : QEvent::WindowDeactivate);
    QApplication::sendEvent(window().client()->window(), &e);
  };
  ASSERT_TRUE(form().get_TimerStatus());
  whileOpen = [&] { activation(false); };
  form().get_MenuToolbar()->RunButtonFunction(6);
  EXPECT_TRUE(form().get_TimerStatus());
  // The event loop's activation after the run.
  activation(true);
  EXPECT_TRUE(form().get_TimerStatus());
  // From then on the window's own rule again: a deactivation stops the poll, the activation
  // brings it back.
  activation(false);
  EXPECT_FALSE(form().get_TimerStatus());
  activation(true);
  EXPECT_TRUE(form().get_TimerStatus());
}

TEST_F(Menus, FailedLaunchGivesOneBoxAndStillRefreshes) {
  struct Case {
    const char* name;
    bool runThrows;
    bool unreachable;
  } cases[] = {{"run throws", true, false}, {"upload answers False", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open({{6, "&Reports"}});
    runThrows = c.runThrows;
    auto& ws = control(CViewDevice::kFallbackWorkspace);
    const int uploads = ws.uploads;
    if (c.unreachable) lns::sim::setReachable(lns::demo::kNetwork, lns::demo::kProgrammable, false);
    newBoxes();
    rec.expectBox("An error occurred while trying to launch the ", ui::vbOK);
    form().get_MenuToolbar()->RunButtonFunction(6);
    std::vector<ui::testing::RecordedCall> boxes;
    for (auto& call : newBoxes())
      if (call.kind == ui::testing::RecordedCall::Box) boxes.push_back(call);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Pindle - QX-1 Reports Error");
    EXPECT_EQ(boxes[0].buttons, ui::vbOKOnly);
    EXPECT_EQ(boxes[0].text,
              "An error occurred while trying to launch the \r\nReports feature for device QX-1.\r\n"
              "The necessary files to run the feature are not available.\r\n"
              "Please refer to your user manual for  devices\r\n"
              "for more information on how to install device plug-ins.");
    EXPECT_TRUE(form().get_TimerStatus());
    // The refresh ran: a reachable device was read again.
    if (!c.unreachable) {
      EXPECT_EQ(ws.uploads, uploads + 1);
    }
    lns::sim::setReachable(lns::demo::kNetwork, lns::demo::kProgrammable, true);
    server->ExitApp();
    server.reset();
    runThrows = false;
  }
}

TEST_F(Menus, ExitEndsTheRunOnce) {
  for (bool byServer : {false, true}) {
    SCOPED_TRACE(byServer ? "ExitPindle" : "Exit");
    open({{1, "&Reports"}});
    std::vector<std::int32_t> modes;
    auto menu = form().get_MenuToolbar();
    menu->UserChangedMode.connect([&](std::int32_t& m) { modes.push_back(m); });
    int exits = 0;
    server->OnAppExit.connect([&] { ++exits; });
    // The tree holds the workspace, whose views hear the tree: nothing may hold it back.
    com::Weak<CTreeViewActive> tree = form().get_ActiveTree();
    com::Weak<CPindleWorkspace> views = form().get_PindleWorkspace();
    if (byServer) menu->ExitPindle();
    else menu->MenuClickPlugin(0);
    EXPECT_EQ(menu->toolMode(), -99);
    EXPECT_EQ(modes, std::vector<std::int32_t>{-99});
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(g_oMainForm);
    menu.reset();
    server.reset();
    EXPECT_TRUE(tree.expired());
    EXPECT_TRUE(views.expired());
  }
}

// The program ended from outside (every form unloaded, as SIGTERM does) under the feature
// button's own click, while the feature's window is open or already as the launch begins (the
// end is waiting in the event queue): the window lives until the click's handler is over, the
// handler touches nothing that is gone, and the run ends once.
TEST_F(Menus, EndedFromOutsideDuringAFeatureTheClickEndsCleanly) {
  auto endFromOutside = [] { ui::UnloadAllForms(ui::vbAppTaskManager); };
  for (bool whileTheWindowIsOpen : {true, false}) {
    SCOPED_TRACE(whileTheWindowIsOpen ? "while the window is open" : "as the launch begins");
    open({{6, "&Reports"}});
    int exits = 0;
    com::ScopedConnection exited(server->OnAppExit, [&] { ++exits; });
    if (whileTheWindowIsOpen)
      whileOpen = endFromOutside;
    else
      QMetaObject::invokeMethod(qApp, endFromOutside, Qt::QueuedConnection);
    std::vector<int> buttons;
    for (int i : window().cmdDevice.Indices())
      if (i != 0) buttons.push_back(i);
    ASSERT_EQ(buttons.size(), 1u);
    window().cmdDevice(buttons[0]).put_Value(true);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(g_oMainForm);
    whileOpen = nullptr;
    exited.reset();
    server.reset();
  }
}

// The window closed while the attach turns the event loop (the poll switched on or off): the
// unload frees the window inside that loop, and the switch touches nothing of it afterwards.
TEST_F(Menus, ClosedWhileThePollIsSwitchedEndsCleanly) {
  for (bool byTheView : {false, true})
  for (bool on : {true, false}) {
    SCOPED_TRACE(std::string(byTheView ? "the device view " : "the window ") + (on ? "on" : "off"));
    open({{1, "&Reports"}});
    int exits = 0;
    com::ScopedConnection exited(server->OnAppExit, [&] { ++exits; });
    IPindleMainForm& main = form();
    auto view = deviceView();
    ASSERT_TRUE(view);
    QMetaObject::invokeMethod(qApp, [] { ui::UnloadAllForms(ui::vbFormControlMenu); }, Qt::QueuedConnection);
    if (byTheView)
      view->put_Visible(on);
    else
      main.put_SetStatusTimer(on);
    view.reset();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(g_oMainForm);
    exited.reset();
    server.reset();
  }
}

TEST_F(Menus, EngineeringUnitsDialogHandsTheLastDeliveryToTheWorkspace) {
  com::Ptr<FakeUnitsControl> unitsControl;
  otherControls = [&](std::string_view progId) -> com::Ptr<com::Object> {
    if (progId != frmOptions::kUnitsProgID) return nullptr;
    unitsControl = com::make<FakeUnitsControl>();
    return unitsControl;
  };
  auto first = com::make<com::Object>(), second = com::make<com::Object>();
  struct Case {
    const char* name;
    std::function<void(frmOptions&)> inDialog;
    std::vector<com::Ptr<com::Object>> announced;
  } cases[] = {
      {"Cancel", [](frmOptions& d) { d.cmdCancel.button()->click(); }, {}},
      {"Esc in the units control, after a delivery",
       [&](frmOptions& d) {
         unitsControl->deliver(first);
         pressEscape(d.QtyUnits1->widget());
         EXPECT_FALSE(d.get_Visible());
       },
       {first}},
      {"deliver, close",
       [&](frmOptions&) {
         unitsControl->deliver(first);
         unitsControl->Done.raise();
       },
       {first}},
      {"two deliveries",
       [&](frmOptions&) {
         unitsControl->deliver(first);
         unitsControl->deliver(second);
         unitsControl->Done.raise();
       },
       {second}},
  };
  open({{1, "&Reports"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<com::Ptr<com::Object>> announced;
    com::ScopedConnection heardUnits(form().get_ActiveTree()->PluginEngUnitsChanged,
                                     [&](com::Ptr<com::Object>& units) { announced.push_back(units); });
    std::vector<std::string> captions;
    rec.onModal([&](ui::Form& f) {
      auto& dialog = dynamic_cast<frmOptions&>(f);
      captions = {dialog.get_Caption(), dialog.tabOptions.get_TabCaption(0), dialog.CmdOK.get_Caption(),
                  dialog.cmdCancel.get_Caption()};
      c.inDialog(dialog);
    });
    form().get_MenuToolbar()->MenuClickTools(0);
    EXPECT_EQ(captions, (std::vector<std::string>{"Pindle Options", "&Units", "OK", "Cancel"}));
    EXPECT_EQ(unitsControl->calls, std::vector<std::string>{"init False"});
    EXPECT_EQ(announced, c.announced);
  }
}

// OK asks the control to apply and leaves the dialog open: the control closes it.
TEST_F(Menus, EngineeringUnitsOkAppliesAndStaysOpen) {
  com::Ptr<FakeUnitsControl> unitsControl;
  otherControls = [&](std::string_view progId) -> com::Ptr<com::Object> {
    if (progId != frmOptions::kUnitsProgID) return nullptr;
    unitsControl = com::make<FakeUnitsControl>();
    return unitsControl;
  };
  open({{1, "&Reports"}});
  bool openAfterOk = false;
  rec.onModal([&](ui::Form& f) {
    auto& dialog = dynamic_cast<frmOptions&>(f);
    dialog.CmdOK.button()->click();
    openAfterOk = dialog.get_Visible();
    unitsControl->Done.raise();
  });
  form().get_MenuToolbar()->MenuClickTools(0);
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(unitsControl->calls, (std::vector<std::string>{"init False", "apply"}));
}

}  // namespace

namespace {

using namespace LNSPindleD5Proxy;

class Rename : public Menus {
protected:
  // QX-1 with the name in "nciLocation" (31 bytes), or under another address.
  void openFor(const std::string& address) {
    deviceNameAddress = address;
    open({{1, "&Reports"}});
    lns::sim::clearTraffic(lns::demo::kNetwork);
  }
  std::vector<std::string> traffic() {
    std::vector<std::string> kinds;
    for (const auto& e : lns::sim::traffic(lns::demo::kNetwork, lns::demo::kProgrammable))
      kinds.push_back(e.kind + " " + e.member);
    return kinds;
  }
  std::vector<std::uint8_t> stored() { return lns::sim::nvBytes(lns::demo::kNetwork, lns::demo::kProgrammable, "nciLocation"); }
};

TEST_F(Rename, CheckAndWriteFollowTheAddress) {
  struct Case {
    const char* address;
    bool checkOnly;
    std::int16_t result;
    bool written;
  } cases[] = {
      {"nciLocation", true, 0, false},
      {"nciLocation", false, 0, true},
      {"CF1D", true, 0, false},
      {"CF1D", false, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + (c.checkOnly ? " check" : " write"));
    openFor(c.address);
    const auto before = stored();
    EXPECT_EQ(form().get_MenuToolbar()->SetPhysicalDeviceName("Unit 7", c.checkOnly), c.result);
    if (c.written) {
      std::vector<std::uint8_t> expected{'U', 'n', 'i', 't', ' ', '7'};
      expected.resize(31, 0);
      EXPECT_EQ(stored(), expected);
      auto kinds = traffic();
      EXPECT_NE(std::find(kinds.begin(), kinds.end(), "download DownloadConfigProperties"), kinds.end());
    } else {
      EXPECT_EQ(stored(), before);
    }
    // An empty name writes nothing and is done.
    EXPECT_EQ(form().get_MenuToolbar()->SetPhysicalDeviceName("", false), 0);
    server->ExitApp();
    server.reset();
  }
}

// The commit of pending changes needs an Object Server of 3.2 or later.
TEST_F(Rename, CommitOnlyFromVersion32) {
  struct Case {
    float version;
    std::int16_t mode;
    bool committed;
  } cases[] = {{3.2f, 1, true}, {3.1f, 1, false}, {3.2f, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " mode " + std::to_string(c.mode));
    openFor("nciLocation");
    put_LnsObjSvrVersion(c.version);
    get_LnsSystem()->put_MgmtMode(c.mode);
    ASSERT_EQ(form().get_MenuToolbar()->SetPhysicalDeviceName("Unit 7", false), 0);
    auto kinds = traffic();
    const bool committed = std::find(kinds.begin(), kinds.end(), "commit Commit") != kinds.end();
    EXPECT_EQ(committed, c.committed);
    server->ExitApp();
    server.reset();
  }
}

// The units and rename dialogs are dialogs of the main window with no place of their own: the
// window manager places them over it.
TEST_F(Rename, DialogsBelongToTheMainWindowWhichPlacesThem) {
  openFor("nciLocation");
  otherControls = [](std::string_view progId) -> com::Ptr<com::Object> {
    if (progId != frmOptions::kUnitsProgID) return nullptr;
    return com::make<FakeUnitsControl>();
  };
  std::vector<std::string> dialogs;
  rec.onModal([&](ui::Form& f) {
    QWidget* w = f.window();
    const bool owned = w->windowHandle() && w->windowHandle()->transientParent() == window().window()->windowHandle();
    dialogs.push_back(f.Name() + (owned ? " owned" : " alone") + (w->testAttribute(Qt::WA_Moved) ? " placed" : ""));
    f.Hide();
  });
  form().get_MenuToolbar()->MenuClickTools(0);
  form().get_MenuToolbar()->RunDeviceRename();
  EXPECT_EQ(dialogs, (std::vector<std::string>{"frmOptions owned", "frmRenameDevice owned"}));
  server->ExitApp();
  server.reset();
}

TEST_F(Rename, DialogWritesOnlyAChangedNameThatFits) {
  const std::string current = "QX-1";
  struct Case {
    const char* name;
    std::string typed;
    bool cancel;
    std::vector<std::string> refusals;
    const char* written;  // null: nothing
    bool escape = false;  // Esc in the text box instead of a button
    bool enter = false;   // Enter in the text box instead of OK
  } cases[] = {
      {"same", current, false, {}, nullptr},
      {"padded", "  " + current + " ", false, {}, nullptr},
      {"other case", "qx-1", false, {}, "qx-1"},
      {"Enter", "Unit 7", false, {}, "Unit 7", false, true},
      {"Cancel", "Unit 7", true, {}, nullptr},
      {"Esc", "Unit 7", false, {}, nullptr, true},
      {"too long", std::string(31, 'x'), true, {"at most 30 characters"}, nullptr},
      {"outside the code page", "Unit \xCE\xA9", true, {"cannot store"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openFor("nciLocation");
    lns::sim::setNvBytes(lns::demo::kNetwork, lns::demo::kProgrammable, "nciLocation",
                         [&] {
                           std::vector<std::uint8_t> b(current.begin(), current.end());
                           b.resize(31, 0);
                           return b;
                         }());
    const auto before = stored();
    std::string shown, label;
    bool openAfterOk = false;
    rec.onModal([&](ui::Form& f) {
      auto& d = dynamic_cast<frmRenameDevice&>(f);
      shown = d.txtDeviceName.get_Text();
      label = d.lblLnsDeviceNameTxt.get_Caption();
      d.txtDeviceName.put_Text(c.typed);
      for (const auto& part : c.refusals) rec.expectBox(part, ui::vbOK);
      if (!c.refusals.empty()) {
        d.CmdOK.button()->click();
        openAfterOk = d.get_Visible();
      }
      if (c.escape) {
        pressEscape(d.txtDeviceName.widget());
        EXPECT_FALSE(d.get_Visible());
      } else if (c.enter) {
        pressKey(d.txtDeviceName.widget(), Qt::Key_Return);
        EXPECT_FALSE(d.get_Visible());
      } else
        (c.cancel ? d.CmdCancel : d.CmdOK).button()->click();
    });
    newBoxes();
    if (c.written) rec.expectBox("Device rename successful", ui::vbOK);
    form().get_MenuToolbar()->RunDeviceRename();
    rec.verify();
    EXPECT_EQ(shown, current);
    EXPECT_EQ(label, "QX-1");
    if (!c.refusals.empty()) {
      EXPECT_TRUE(openAfterOk);
    }
    if (c.written) {
      std::vector<std::uint8_t> expected(c.written, c.written + std::strlen(c.written));
      expected.resize(31, 0);
      EXPECT_EQ(stored(), expected);
    } else {
      EXPECT_EQ(stored(), before);
    }
    server->ExitApp();
    server.reset();
  }
}

// The selection covers the given name in characters: "Café" is four, five bytes.
TEST_F(Rename, ActivationSelectsTheGivenNameByCharacters) {
  openFor("nciLocation");
  std::int32_t start = -1, length = -1;
  rec.onModal([&](ui::Form& f) {
    auto& d = dynamic_cast<frmRenameDevice&>(f);
    // Typed on, then the window is activated again.
    d.txtDeviceName.put_Text("Caf\xC3\xA9 au lait");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(d.client()->window(), &activate);
    start = d.txtDeviceName.get_SelStart();
    length = d.txtDeviceName.get_SelLength();
    d.CmdCancel.button()->click();
  });
  auto dialog = com::make<frmRenameDevice>();
  dialog->put_DeviceName("Caf\xC3\xA9");
  dialog->Show(ui::vbModal);
  dialog->Unload();
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, 4);
}

// The main window with no plug-in server; the rest is the real window's.
class NoServerForm : public IPindleMainForm {
public:
  explicit NoServerForm(com::Ptr<IPindleMainForm> real) : real_(std::move(real)) {}
  void put_InWhatsThisMode(bool b) override { real_->put_InWhatsThisMode(b); }
  com::Ptr<CPindleStatus> get_StatusBar() override { return real_->get_StatusBar(); }
  com::Ptr<CTreeViewActive> get_ActiveTree() override { return real_->get_ActiveTree(); }
  com::Ptr<CPindleWorkspace> get_PindleWorkspace() override { return real_->get_PindleWorkspace(); }
  com::Ptr<CMenu_Toolbar> get_MenuToolbar() override { return real_->get_MenuToolbar(); }
  com::Ptr<LnsPlugHost::CPluginServer> get_PluginServer() override { return nullptr; }
  void put_SetStatusTimer(bool b) override { real_->put_SetStatusTimer(b); }
  bool get_TimerStatus() override { return real_->get_TimerStatus(); }
  void put_TimerInterval(std::int32_t v) override { real_->put_TimerInterval(v); }
  void put_InOrbiq(bool b) override { real_->put_InOrbiq(b); }
  bool get_InOrbiq() override { return real_->get_InOrbiq(); }
  void put_OrbiqPIOnly(bool b) override { real_->put_OrbiqPIOnly(b); }
  bool get_OrbiqPIOnly() override { return real_->get_OrbiqPIOnly(); }
  void Refresh() override { real_->Refresh(); }
  void Resize() override { real_->Resize(); }
  void ClearWorkspace() override { real_->ClearWorkspace(); }

private:
  com::Ptr<IPindleMainForm> real_;
};

// Support, the parts the rename needs, and the write itself: the check, the write and the
// dialog flow each end as the result says. With the test plug-in library and no LNS prefix
// every device of the maker has the test plug-in; with it only QX-1 has one.
TEST_F(Rename, UnsupportedMissingOrFailingEndsWithItsBox) {
  struct Case {
    const char* name;
    const char* device;
    bool lnsFlag;
    bool supports;
    bool noServer;
    bool writeFails;
    std::int16_t check, write;  // write: unused after a refusing check
    bool dialog;
    const char* box;
  } cases[] = {
      {"no device-name support", lns::demo::kProgrammable, true, false, false, false, -1, -1, false,
       "Warning: Plug-in does not support device rename"},
      {"no plug-in server", lns::demo::kProgrammable, true, true, true, false, -2, -2, false,
       "Error: Cannot rename device - internal error creating objects"},
      {"no plug-in", lns::demo::kAirHandler, true, true, false, false, -2, -2, false,
       "Error: Cannot rename device - internal error creating objects"},
      {"no nciLocation", lns::demo::kZone, false, true, false, false, 0, -2, true,
       "Error: Cannot rename device - internal error creating objects"},
      {"write fails", lns::demo::kProgrammable, true, true, false, true, 0, -2, true,
       "Error: Cannot rename device - internal error creating objects"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plughost_test::resetScenario();
    plughost_test::scenario().supportsDeviceName = c.supports;
    plughost_test::scenario().commands = [] { return features({{1, "&Reports"}}); };
    deviceNameAddress = "nciLocation";
    start(c.device, c.lnsFlag);
    attach();
    auto real = g_oMainForm;
    if (c.noServer) g_oMainForm = com::make<NoServerForm>(real);
    if (c.writeFails) lns::sim::injectFault(lns::demo::kNetwork, c.device, "nv:nciLocation", "write refused");
    // Zone-1 has no such variable.
    const bool hasName = std::string(c.device) != lns::demo::kZone;
    const auto before = hasName ? lns::sim::nvBytes(lns::demo::kNetwork, c.device, "nciLocation")
                                : std::vector<std::uint8_t>();
    auto menu = real->get_MenuToolbar();
    EXPECT_EQ(menu->SetPhysicalDeviceName("", true), c.check);
    // Support is asked by the check: a write on its own is not refused by it, and the flow
    // below never makes one after a refusing check.
    if (c.check != -1) {
      EXPECT_EQ(menu->SetPhysicalDeviceName("Unit 7", false), c.write);
    }

    bool shown = false;
    rec.onModal([&](ui::Form& f) {
      shown = true;
      auto& d = dynamic_cast<frmRenameDevice&>(f);
      d.txtDeviceName.put_Text("Unit 7");
      d.CmdOK.button()->click();
    });
    newBoxes();
    rec.expectBox(c.box, ui::vbOK);
    menu->RunDeviceRename();
    rec.verify();
    EXPECT_EQ(shown, c.dialog);
    const auto boxes = newBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Device Rename");
    EXPECT_EQ(boxes.back().buttons,
              ui::vbOKOnly + (c.check == -1 ? ui::vbExclamation : ui::vbCritical));
    if (hasName) {
      EXPECT_EQ(lns::sim::nvBytes(lns::demo::kNetwork, c.device, "nciLocation"), before);
    }

    lns::sim::clearFaults(lns::demo::kNetwork);
    g_oMainForm = real;
    server->ExitApp();
    server.reset();
  }
}

// Under another address the dialog opens with no name and the write is not supported.
TEST_F(Rename, OtherAddressEndsWithTheWarning) {
  openFor("CF1D");
  std::string shown = "-";
  rec.onModal([&](ui::Form& f) {
    auto& d = dynamic_cast<frmRenameDevice&>(f);
    shown = d.txtDeviceName.get_Text();
    d.txtDeviceName.put_Text("Unit 7");
    d.CmdOK.button()->click();
  });
  rec.expectBox("Warning: Plug-in does not support device rename", ui::vbOK);
  form().get_MenuToolbar()->RunDeviceRename();
  rec.verify();
  EXPECT_EQ(shown, "");
}

}  // namespace
