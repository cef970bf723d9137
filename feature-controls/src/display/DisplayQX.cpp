// The status display: its events, binding to a device, life cycle, tabs, refresh and layout.
#include "DisplayQX.h"
#include "DisplayQXDesign.h"

#include <algorithm>

#include "Layouts.h"
#include "com/classes.h"
#include "com/dispatch.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "frmSetDateTime.h"
#include "lns_cea_qx740r03_pi/ModClass.h"
#include "maker/SettingsStore.h"
#include "maker/controls/PIShowDateTime.h"
#include "qxrevision/Revision.h"
#include "ui/application.h"
#include "ui/grid.h"

namespace LNS_CEA_QX740r03_CTL {

// Defaulted out of line, these give both abstract bases a single place where their virtual
// destructors are defined.
_DisplayQX::~_DisplayQX() = default;
SetDateTimeDialog::~SetDateTimeDialog() = default;

using namespace design;

namespace {

// The library's own clock dialog, the default of the Set Date/Time button.
class ClockDialog : public SetDateTimeDialog {
public:
  // Only stores the model. ShowModal hands it to ShowSetDateTime, which returns once the dialog
  // has closed. Without an Initialize first, a null cache is passed on.
  void Initialize(const com::Ptr<qx740lib::DeviceCache>& cache) override { m_cache = cache; }
  void ShowModal() override { ShowSetDateTime(m_cache); }

private:
  com::Ptr<qx740lib::DeviceCache> m_cache;
};

// A function-local static holds the one factory. It is built on first use and replaced by
// setSetDateTimeFactory. The default makes a new ClockDialog on every call, so each click gets a
// fresh dialog.
DisplayQX::SetDateTimeFactory& dateTimeFactory() {
  static DisplayQX::SetDateTimeFactory factory = [] { return com::Ptr<SetDateTimeDialog>(com::make<ClockDialog>()); };
  return factory;
}
// The same single-instance pattern as the factory. By default a click is forwarded to
// OverrideCommand with the button's index.
DisplayQX::OverrideClickHandler& overrideHandler() {
  static DisplayQX::OverrideClickHandler handler = [](DisplayQX& display, std::int16_t index) {
    display.OverrideCommand(index);
  };
  return handler;
}

// A is deduced from the event, so the lambda is converted to that event's exact Handler type
// whatever its own parameter list looks like.
template <class... A, class F>
com::ScopedConnection link(com::Event<A...>& event, F f) {
  return com::ScopedConnection(event, typename com::Event<A...>::Handler(std::move(f)));
}

}  // namespace

// The current factory is moved out before the new one is stored, and it is returned so a caller
// (such as a test) can put it back later. Storing an empty factory makes cmdSetDateTime_Click open
// no dialog at all.
DisplayQX::SetDateTimeFactory DisplayQX::setSetDateTimeFactory(SetDateTimeFactory factory) {
  auto previous = std::move(dateTimeFactory());
  dateTimeFactory() = std::move(factory);
  return previous;
}

// The same swap as for the factory. An empty handler makes every Override click do nothing,
// because cmdOverride_Click checks the handler before calling it.
DisplayQX::OverrideClickHandler DisplayQX::setOverrideClickHandler(OverrideClickHandler handler) {
  auto previous = std::move(overrideHandler());
  overrideHandler() = std::move(handler);
  return previous;
}

// The order matters: buildForm creates the controls that connectEvents dereferences, so connecting
// events first would reach null controls.
DisplayQX::DisplayQX() : ui::UserControl(kDesignWidth, kDesignHeight) {
  EnsureStarted();
  buildForm();
  connectEvents();
}

DisplayQX::~DisplayQX() {
  // The control list outlives nothing of ours: take the maker's controls off it first.
  for (auto& ext : hosted_) controlList().remove(ext.get());
  // The event links are dropped here, after the hosted controls are removed, so no handler can run
  // on a control that is being destroyed.
  links_.clear();
  gridLinks_.clear();
}

// ---- The form's events (the form itself is built in DisplayQX_Form.cpp) ----

void DisplayQX::connectEvents() {
  // A click may wait in a dialog or box while the window unloads and lets the control go (the
  // program ended from outside): each handler keeps the control until it returns.
  auto on = [this](auto& event, auto handler) {
    // Every handler runs inside this wrapper. It holds a reference to the control (keep) for the
    // length of the call, so a handler waiting in a modal box survives the control being released
    // meanwhile.
    links_.push_back(link(event, [this, handler](auto&&... args) {
      auto keep = com::self(this);
      handler(std::forward<decltype(args)>(args)...);
    }));
  };
  on(SSTabDisplay->Click, [this](std::int16_t previous) { SSTabDisplay_Click(previous); });
  // Only the indices that actually exist are connected; asking cmdOverride for any other index
  // would raise. These handlers are not wrapped in quietly.
  for (int i : cmdOverride.Indices())
    // A model failure while the point list fills reaches the event's wrapper: one message.
    on(cmdOverride(i).Click, [this, i] { cmdOverride_Click(static_cast<std::int16_t>(i)); });
  on(cmdSetDateTime->Click, [this] { quietly([&] { cmdSetDateTime_Click(); }); });
  on(cmdClearCalc->Click, [this] { quietly([&] { cmdClearCalc_Click(); }); });
  on(cboDisplay->Click, [this] { quietly([&] { cboDisplay_Click(); }); });
  // Both option groups have exactly the elements 0 and 1. The index is captured by value, so each
  // handler keeps its own number.
  for (int i = 0; i < 2; ++i) {
    auto index = static_cast<std::int16_t>(i);
    on(optBVGroup(i).Click, [this, index] { quietly([&] { optBVGroup_Click(index); }); });
    on(optAVGroup(i).Click, [this, index] { quietly([&] { optAVGroup_Click(index); }); });
  }
  // The grids' own events (the tab's grid events of m_vsfgGrid follow the current tab).
  on(vsfgDisplay->DblClick, [this] { quietly([&] { vsfgDisplay_DblClick(); }); });
  on(vsfgDisplay->SelChange, [this] { quietly([&] { vsfgDisplay_SelChange(); }); });
  // cancel is passed by reference, so the handler can veto the edit by setting it.
  on(vsfgDisplay->BeforeEdit, [this](std::int32_t r, std::int32_t c, bool& cancel) {
    quietly([&] { vsfgDisplay_BeforeEdit(r, c, cancel); });
  });
  on(vsfgDisplay->StartEdit, [this](std::int32_t r, std::int32_t c, bool& cancel) {
    quietly([&] { vsfgDisplay_StartEdit(r, c, cancel); });
  });
  on(vsfgInputs->SelChange, [this] { quietly([&] { vsfgInputs_SelChange(); }); });
  on(vsfgBOs->SelChange, [this] { quietly([&] { vsfgBOs_SelChange(); }); });
  on(vsfgBOs->DblClick, [this] { quietly([&] { vsfgBOs_DblClick(); }); });
  on(vsfgAOs->DblClick, [this] { quietly([&] { vsfgAOs_DblClick(); }); });
  on(vsfgAOs->Click, [this] { quietly([&] { vsfgAOs_Click(); }); });
  on(vsfgBVs->Click, [this] { quietly([&] { vsfgBVs_Click(); }); });
  on(vsfgAVs->Click, [this] { quietly([&] { vsfgAVs_Click(); }); });
  on(vsfgCalculations->SelChange, [this] { quietly([&] { UpdateClearCalcButton(); }); });
}

// ---- Life cycle ----

void DisplayQX::UserControl_Initialize() {
  // The texts the rows show are loaded once. The model pointers start null, so SetActiveDevice and
  // Terminate both see no bound device yet.
  m_sBinState[0] = LoadResStringSafe(1400);
  m_sBinState[1] = LoadResStringSafe(1401);
  m_sFailText = LoadResStringSafe(1402);
  m_sOnText = LoadResStringSafe(1403);
  m_sCancelText = LoadResStringSafe(1404);
  m_colStatus = com::make<com::Collection>();
  m_bTabsEnabled = false;
  m_bCacheOK = false;
  m_oCache = nullptr;
  m_oCacheMode1 = nullptr;
  m_oRevision = nullptr;
}

void DisplayQX::UserControl_InitProperties() { InitControl(); }
void DisplayQX::UserControl_ReadProperties() { InitControl(); }

// Both property paths end here. In design mode it returns at once, leaving m_bUserMode false, so
// Terminate then skips SaveGridLayouts and nothing else is created. The user login's connection
// requests are answered from the bound model through AnswerConnection.
void DisplayQX::InitControl() {
  m_bUserMode = get_AmbientUserMode();
  if (!m_bUserMode) return;
  CreateValueLists();
  CreateStatusObjects();
  RestoreGridLayouts();
  ClearColsChanged();
  m_oUser = CacheManager().GetUserLogin();
  objectLinks_.push_back(link(m_oUser->GetConnection, [this](com::Ptr<qx740lib::DeviceConnection>& c) { AnswerConnection(c); }));
}

// Dropping the grid and its links stops scroll and resize handling while the control is hidden.
// The next tab click connects them again.
void DisplayQX::UserControl_Hide() {
  m_vsfgGrid = nullptr;
  gridLinks_.clear();
}

void DisplayQX::UserControl_Terminate() {
  // The flag is set first. A cmdSetDateTime_Click still waiting in its modal dialog then stops
  // when the dialog returns, instead of refreshing a control that has ended.
  m_bTerminated = true;
  if (m_bUserMode) SaveGridLayouts();
  if (m_colStatus) {
    (void)com::guard([&] {
      // Item 1 is taken again and again (the collection is 1-based) until the collection is empty.
      // The whole loop sits in one guard, so a failure ends the emptying early, yet m_colStatus is
      // still released.
      while (m_colStatus->Count() > 0) {
        auto entry = com::query<qx740lib::StatusObject>(m_colStatus->Item(std::int32_t(1)).toObject());
        if (entry) entry->Terminate();
        m_colStatus->Remove(std::int32_t(1));
      }
    });
    m_colStatus = nullptr;
  }
  // The connection links are cleared before the user login is detached and released.
  objectLinks_.clear();
  m_oStatusInputs = nullptr;
  m_oStatusBOs = nullptr;
  m_oStatusAOs = nullptr;
  m_oStatusBVTs = nullptr;
  m_oStatusAVTs = nullptr;
  m_oStatusPSI = nullptr;
  m_oStatusCalc = nullptr;
  m_vlUnits = m_vlInputTypes = m_vlOverrideSources = m_vlOccupancy = m_vlCalcTypes = m_vlModuleStatus = nullptr;
  // Passing null also clears the override dialog's three connections.
  putref_frmOverride(nullptr);
  // Errors of the outside calls from here on are the model's; the control goes on releasing.
  if (m_oUser) {
    (void)com::guard([&] { m_oUser->Detach(); });
    m_oUser = nullptr;
  }
  if (m_oCache) {
    (void)com::guard([&] { m_oCache->Release(); });
    m_oCache = nullptr;
  }
  m_oRevision = nullptr;
  if (m_oCacheMode1) {
    (void)com::guard([&] { m_oCacheMode1->Release(); });
    m_oCacheMode1 = nullptr;
  }
}

void DisplayQX::AnswerConnection(com::Ptr<qx740lib::DeviceConnection>& oConn) {
  // Need raises 91 when no model is bound, so a request made before binding fails inside the
  // object that asked.
  oConn = Need(m_oCache).get_Connection();
}

void DisplayQX::putref_frmOverride(const com::Ptr<OverrideDialog>& dialog) {
  // The old dialog's connections are cut before the new one is stored, so only the held dialog's
  // events reach this control. Passing null leaves all of its links empty.
  overrideLink_ = com::ScopedConnection();
  m_frmOverride = dialog;
  overrideLinks_.clear();
  if (dialog) {
    overrideLink_ = link(dialog->GetConnection, [this](com::Ptr<qx740lib::DeviceConnection>& c) { AnswerConnection(c); });
    overrideLinks_.push_back(link(dialog->NewSelection, [this](std::int32_t word, OverridePoint& point) {
      frmOverride_NewSelection(word, point);
    }));
    overrideLinks_.push_back(link(dialog->Updated, [this](std::int32_t type, std::int32_t point) {
      frmOverride_Updated(type, point);
    }));
  }
}

// Answers the screen's current pointer so that RestoreCursor can put it back later.
std::int16_t DisplayQX::SetBusyCursor() { return static_cast<std::int16_t>(ui::ScreenMousePointer()); }
void DisplayQX::RestoreCursor(std::int16_t pointer) { ui::SetScreenMousePointer(pointer); }

// ---- Interfaces ----

void DisplayQX::ResizeInputsTab() { LayoutGridTab(2, *vsfgInputs); }

// Raises 91 when no model is bound, or when the model has no connection.
com::Variant DisplayQX::get_ActiveDevice() {
  auto connection = Need(m_oCache).get_Connection();
  return com::Variant(Need(connection).get_ActiveNode());
}

// Always answers Nothing.
com::Variant DisplayQX::get_AllDevices() { return com::Variant::nothing(); }

void DisplayQX::SetActiveDevice(com::Variant& vActiveDevice, com::Variant&) {
  // A variant that isn't a node is ignored, and the current binding stays.
  auto node = vActiveDevice.as<I709Node>();
  if (!node) return;
  // A rebinding lets the former device's models go first, so that a failed look-up shows no
  // former device.
  if (m_oCache) (void)com::guard([&] { m_oCache->Release(); });
  if (m_oCacheMode1) (void)com::guard([&] { m_oCacheMode1->Release(); });
  // The pointers are cleared outside the guards, so the former models are dropped even when
  // Release raises.
  m_oCache = nullptr;
  m_oCacheMode1 = nullptr;
  m_bCacheOK = false;
  ClearShownDevice();

  (void)com::guard([&] { m_oRevision = com::make<qxrevision::Revision>(); });
  (void)com::guard([&] {
    bool ok = false;
    com::Ptr<qx740lib::DeviceCache> cache;
    CacheManager().GetDeviceCache(node, m_oRevision, 0, cache, ok);
    m_oCache = cache;
    m_bCacheOK = ok;
  });
  (void)com::guard([&] {
    bool ok = false;
    com::Ptr<qx740lib::DeviceCache> cache;
    CacheManager().GetDeviceCache(node, m_oRevision, 1, cache, ok);
    m_oCacheMode1 = cache;
  });
  (void)com::guard([&] { ClearZcfFileName(); });
  // The status objects are registered only when a mode-0 model exists.
  if (m_oCache) {
    (void)com::guard([&] {
      auto manager = m_oCache->get_StatusManager();
      Need(manager).RegisterStatusObjects(m_oStatusInputs, m_oStatusBOs, m_oStatusAOs, m_oCache->get_LocalBinaryStatus(),
                                     m_oStatusBVTs, m_oCache->get_LocalAnalogStatus(), m_oStatusAVTs, m_oStatusPSI);
      manager->SetOverrideSourceList(m_vlOverrideSources);
    });
  }
  // The module is told about the new device only when the look-up reported success. If
  // CreateInstance yields nothing, Need raises inside the guard and the call is skipped.
  if (m_bCacheOK) {
    (void)com::guard([&] {
      auto mod = com::CreateInstance(LNS_CEA_QX740r03_PI::kModCLSID);
      (void)Need(mod);
      com::callMethod(mod, "UpdateActiveDevice", {vActiveDevice});
    });
  }
}

void DisplayQX::ClearShownDevice() {
  // Every row is read again from the next device; until then the tabs show nothing.
  for (int t = 1; t <= 7; ++t) {
    ui::VSFlexGrid* grid = GridOfTab(t);
    (void)com::guard([&] { grid->Clear(ui::flexClearScrollable, ui::flexClearEverything); });
    ResetRowMarks(grid);
  }
  (void)com::guard([&] { cboDisplay->Clear(); });
  for (auto* label : {lblOpStatusText.get(), lblAlarmMsgText.get(), lblSchedStateText.get(), lblNameText.get(),
                      lblNIDText.get(), lblStateText.get(), lblMfgIDText.get(), lblFirmwareText.get(),
                      lblSelfDocText.get()})
    label->put_Caption("");
  for (int i = 0; i < 4; ++i) lblModuleStatus(i).put_Caption("");
  // The frame goes back to the caption of the device-name label.
  fraName->put_Caption(lblDeviceName->get_Caption());
}

// Always answers true, even when the refresh fails inside its guard.
bool DisplayQX::Upload() {
  (void)com::guard([&] { UploadRefresh(); });
  return true;
}

void DisplayQX::cmdOverride_Click(std::int16_t Index) {
  // The handler may be empty after setOverrideClickHandler, and then a click does nothing.
  if (overrideHandler()) overrideHandler()(*this, Index);
}

void DisplayQX::cmdSetDateTime_Click() {
  // An access check that raises refuses: no dialog opens unchecked.
  bool granted = com::guardOr(false, [&] {
    bool ok = false;
    auto users = Need(m_oCache).get_SecurityUsers();
    Need(m_oUser).HasAccess(users, 6, ok);
    return ok;
  });
  if (!granted) return;
  (void)com::guard([&] {
    // An empty factory leaves m_frmSetDateTime null, so no dialog opens and the refresh below
    // still runs.
    auto& factory = dateTimeFactory();
    m_frmSetDateTime = factory ? factory() : nullptr;
  });
  if (m_frmSetDateTime) {
    (void)com::guard([&] { m_frmSetDateTime->Initialize(m_oCache); });
    (void)com::guard([&] { m_frmSetDateTime->ShowModal(); });
  }
  m_frmSetDateTime = nullptr;
  // Checked after the dialog is released, because Terminate may have run while the modal dialog
  // was open.
  if (m_bTerminated) return;  // ended while the dialog was up: nothing left to refresh
  (void)com::guard([&] { RefreshUnitTab(); });
  (void)com::guard([&] { Need(m_oUser).NoteActivity(); });
}

// ---- Tabs and refresh ----

ui::VSFlexGrid* DisplayQX::GridOfTab(int tab) const {
  switch (tab) {
    case 1: return vsfgDisplay.get();
    case 2: return vsfgInputs.get();
    case 3: return vsfgBOs.get();
    case 4: return vsfgAOs.get();
    case 5: return vsfgBVs.get();
    case 6: return vsfgAVs.get();
    case 7: return vsfgCalculations.get();
    default: return nullptr;
  }
}

void DisplayQX::ShowCurrentTab(bool bReset) {
  // The nine tabs, 0 to 8. Tabs 2 to 7 take the reset flag; the others are always read again in
  // full.
  switch (SSTabDisplay->get_Tab()) {
    case 0: RefreshUnitTab(); break;
    case 1: RefreshDisplaysTab(); break;
    case 2: ShowInputsTab(bReset); break;
    case 3: ShowBinaryOutputsTab(bReset); break;
    case 4: ShowAnalogOutputsTab(bReset); break;
    case 5: ShowBinaryVariablesTab(bReset); break;
    case 6: ShowAnalogVariablesTab(bReset); break;
    case 7: ShowApplicationTab(bReset); break;
    case 8: RefreshGeneralTab(); break;
    default: break;
  }
}

void DisplayQX::SSTabDisplay_Click(std::int16_t) {
  const int tab = SSTabDisplay->get_Tab();
  (void)com::guard([&] {
    // Every tab frame is disabled, and then only the current tab's frame, if it has one, is
    // enabled again.
    for (int i : fraBase.Indices()) fraBase(i).put_Enabled(false);
    if (fraBase.Exists(tab)) fraBase(tab).put_Enabled(true);
  });
  // The previous grid's links go first, so on tabs 0 and 8 (which have no grid) no grid events are
  // handled at all.
  gridLinks_.clear();
  m_vsfgGrid = GridOfTab(tab);
  if (m_vsfgGrid) {
    auto* g = m_vsfgGrid;
    gridLinks_.push_back(link(g->AfterScroll, [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
      quietly([&] { m_vsfgGrid_AfterScroll(); });
    }));
    gridLinks_.push_back(link(g->BeforeUserResize, [this](std::int32_t r, std::int32_t c, bool& cancel) {
      quietly([&] { m_vsfgGrid_BeforeUserResize(r, c, cancel); });
    }));
    gridLinks_.push_back(link(g->AfterUserResize, [this](std::int32_t r, std::int32_t c) {
      quietly([&] { m_vsfgGrid_AfterUserResize(r, c); });
    }));
  }
  (void)com::guard([&] { ShowCurrentTab(false); });
  // Tabs 0 to 7 map to tab + 2, so tab 3 gets help context 5. Tab 8 and any other value get 0.
  const std::int32_t context = tab >= 0 && tab <= 7 ? tab + 2 : 0;
  SSTabDisplay->put_HelpContextID(context);
  if (auto ext = Extender()) ext->put_HelpContextID(context);
  // m_oUser is null until InitControl has run in user mode.
  if (m_oUser) m_oUser->NoteActivity();
}

bool DisplayQX::UploadRefresh() {
  // The model and every status object read one state of the device.
  std::shared_ptr<void> scope;
  // scope lives until the function returns, so the model refresh, every status refresh and the tab
  // display all read under the same scope.
  if (m_oCache) (void)com::guard([&] { scope = m_oCache->ReadScope(); });
  if (m_oCache) (void)com::guard([&] { m_oCache->Refresh(true); });
  if (m_colStatus) {
    // Count is read again on every pass. Each item is refreshed in its own guard, so one failing
    // item doesn't stop the rest.
    for (std::int32_t i = 1; i <= m_colStatus->Count(); ++i)
      (void)com::guard([&] {
        auto status = com::query<qx740lib::StatusObject>(m_colStatus->Item(i).toObject());
        if (status) status->Refresh();
      });
  }
  if (m_bTabsEnabled) {
    (void)com::guard([&] { ShowCurrentTab(true); });
  } else {
    // On the first upload the tabs are enabled and tab 0 is selected, instead of redisplaying a
    // current tab. Later uploads redisplay the current tab with reset.
    m_bTabsEnabled = true;
    (void)com::guard([&] {
      SSTabDisplay->put_Enabled(true);
      SSTabDisplay->put_Tab(9);
      SSTabDisplay->put_Tab(0);
      SSTabDisplay->put_Tabs(9);
    });
  }
  return true;
}

// Only the grid tabs 2 to 7 are refilled. Tab 1 and the tabs without grids do nothing on scroll.
void DisplayQX::RefreshCurrentTab(std::int16_t tab) {
  switch (tab) {
    case 2: FillInputsGrid(); break;
    case 3: FillBinaryOutputsGrid(); break;
    case 4: FillAnalogOutputsGrid(); break;
    case 5: FillBinaryVariablesGrid(); break;
    case 6: FillAnalogVariablesGrid(); break;
    case 7: FillCalculationsGrid(); break;
    default: break;
  }
}

namespace {
// The grid's Tag holds its tab number, the same number GridOfTab and RefreshCurrentTab use.
std::int16_t tagOf(const ui::VSFlexGrid& grid) {
  return static_cast<std::int16_t>(com::Variant(grid.get_Tag()).toInteger());
}
}  // namespace

void DisplayQX::m_vsfgGrid_AfterScroll() {
  if (m_vsfgGrid) RefreshCurrentTab(tagOf(*m_vsfgGrid));
}

void DisplayQX::m_vsfgGrid_BeforeUserResize(std::int32_t Row, std::int32_t, bool& Cancel) {
  // Resizing a fixed (heading) row is refused. Rows below the fixed rows may still be resized.
  if (m_vsfgGrid && Row >= 0 && Row < m_vsfgGrid->get_FixedRows()) Cancel = true;
}

void DisplayQX::m_vsfgGrid_AfterUserResize(std::int32_t Row, std::int32_t Col) {
  if (!m_vsfgGrid) return;
  ui::VSFlexGrid* grid = m_vsfgGrid;
  const std::int16_t t = tagOf(*grid);
  bool halve = false;
  // On the Calculations tab, n counts the calculation rows from 1. With 1 fixed row, Row 3 gives
  // calculation 2. Only a row within the revision's count whose calculation type is 2 fits at half
  // height.
  if (t == 7) {
    const std::int32_t n = Row - grid->get_FixedRows();
    if (n > 0 && m_oRevision && n <= m_oRevision->get_Calcs()) {
      // Before binding there is no model: the row keeps its own size rule.
      (void)com::guard([&] {
        auto calculations = Need(m_oCache).get_Calculations();
        auto item = com::query<qx740lib::CalculationItem>(Need(calculations).Item(static_cast<std::int16_t>(n)));
        halve = item && item->get_CalcType() == 2;
      });
    }
  }
  FitGridRows(grid, Row, Col, -1, -1, halve);
  // The bounds check keeps a tag outside 0 to 9 from marking anything. A valid tag flags that
  // tab's columns as changed.
  if (t >= 0 && t < static_cast<std::int16_t>(m_bColsChanged.size())) m_bColsChanged[t] = true;
  RefreshCurrentTab(t);
}

}  // namespace LNS_CEA_QX740r03_CTL
