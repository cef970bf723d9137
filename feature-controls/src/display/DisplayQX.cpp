// The status display: its form, binding to a device, life cycle, tabs, refresh and layout.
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

_DisplayQX::~_DisplayQX() = default;
OverrideDialog::~OverrideDialog() = default;
SetDateTimeDialog::~SetDateTimeDialog() = default;

using namespace design;

namespace {

// The library's own clock dialog, the default of the Set Date/Time button.
class ClockDialog : public SetDateTimeDialog {
public:
  void Initialize(const com::Ptr<qx740lib::DeviceCache>& cache) override { m_cache = cache; }
  void ShowModal() override { ShowSetDateTime(m_cache); }

private:
  com::Ptr<qx740lib::DeviceCache> m_cache;
};

DisplayQX::SetDateTimeFactory& dateTimeFactory() {
  static DisplayQX::SetDateTimeFactory factory = [] { return com::Ptr<SetDateTimeDialog>(com::make<ClockDialog>()); };
  return factory;
}
DisplayQX::OverrideClickHandler& overrideHandler() {
  static DisplayQX::OverrideClickHandler handler = [](DisplayQX& display, std::int16_t index) {
    display.OverrideCommand(index);
  };
  return handler;
}

template <class... A, class F>
com::ScopedConnection link(com::Event<A...>& event, F f) {
  return com::ScopedConnection(event, typename com::Event<A...>::Handler(std::move(f)));
}

}  // namespace

DisplayQX::SetDateTimeFactory DisplayQX::setSetDateTimeFactory(SetDateTimeFactory factory) {
  auto previous = std::move(dateTimeFactory());
  dateTimeFactory() = std::move(factory);
  return previous;
}

DisplayQX::OverrideClickHandler DisplayQX::setOverrideClickHandler(OverrideClickHandler handler) {
  auto previous = std::move(overrideHandler());
  overrideHandler() = std::move(handler);
  return previous;
}

DisplayQX::DisplayQX() : ui::UserControl(kDesignWidth, kDesignHeight) {
  EnsureStarted();
  buildForm();
  connectEvents();
}

DisplayQX::~DisplayQX() {
  // The control list outlives nothing of ours: take the maker's controls off it first.
  for (auto& ext : hosted_) controlList().remove(ext.get());
  links_.clear();
  gridLinks_.clear();
}

// ---- The form ----

com::Ptr<ui::ControlExtender> DisplayQX::placeMakerControl(const com::Ptr<ui::IControl>& control,
                                                           const std::string& name, QWidget* container,
                                                           double left, double top, double width, double height) {
  QWidget* w = control->ControlWidget();
  auto ext = com::make<ui::ControlExtender>(name, control, w);
  control->Sited(ext);
  w->setParent(container);
  controlList().add(ext.get());
  ext->Move(left, top, width, height);
  ext->put_Visible(true);
  hosted_.push_back(ext);
  return ext;
}

maker::PIShowDateTime* DisplayQX::DateTimeDisplay(const com::Ptr<ui::ControlExtender>& extender) const {
  if (!extender) return nullptr;
  return dynamic_cast<maker::PIShowDateTime*>(extender->get_Object().get());
}

void DisplayQX::buildForm() {
  QWidget* root = container();
  SSTabDisplay = std::make_unique<ui::SSTab>(root, 10);
  SSTabDisplay->put_TabHeight(kTabHeight);
  SSTabDisplay->Move(0, 0, kDesignWidth, kDesignHeight);
  const char* captions[10] = {"1900:Unit", "1901:Displays", "1902:Inputs", "1903:BOs", "1904:AOs",
                              "1905:BVs",  "1906:AVs",      " 1907:Application", "1912:General", " "};
  for (int t = 0; t < 10; ++t) SSTabDisplay->put_TabCaption(t, captions[t]);

  const double baseW = kDesignWidth - 60, baseH = kDesignHeight - kTabHeight - 60;
  const double innerW = baseW - kFrameLeft - 120, innerH = baseH - kFrameTop - 120;
  for (int t = 0; t < 9; ++t) {
    auto& f = fraBase.add(t, std::make_unique<ui::Frame>(SSTabDisplay->container(t)));
    f.Move(30, kTabHeight + 30, baseW, baseH);
  }
  auto inner = [&](int index, int tab, const char* caption, double left, double top, double width, double height,
                   QWidget* in = nullptr) -> ui::Frame& {
    auto& f = fraInner.add(index, std::make_unique<ui::Frame>(in ? in : fraBase(tab).container(), caption));
    f.Move(left, top, width, height);
    return f;
  };
  auto label = [](QWidget* in, const char* caption, double left, double top, double width,
                  double height = kLabelHeight) {
    auto l = std::make_unique<ui::Label>(in, caption);
    l->Move(left, top, width, height);
    return l;
  };
  auto button = [](QWidget* in, const char* caption, double left, double top, double width = kButtonWidth) {
    auto b = std::make_unique<ui::CommandButton>(in, caption);
    b->Move(left, top, width, kButtonHeight);
    return b;
  };

  // Unit: the name frame with status, diagnostic, clock and buttons; the module frame below.
  {
    QWidget* base = fraBase(0).container();
    const double nameH = 1860;
    fraName = std::make_unique<ui::Frame>(base, "QX740 Device Name");
    fraName->Move(kFrameLeft, kFrameTop, innerW, nameH);
    QWidget* in = fraName->container();
    const double buttonLeft = innerW - kButtonWidth - 150;
    lblOpStatus = label(in, "2160:Operating Status:", 120, 330, 1800);
    lblOpStatusText = label(in, "", 2040, 330, buttonLeft - 2040 - 120);
    cmdOverride.add(0, button(in, "2172:&Override Unit ...", buttonLeft, 270));
    lblAlarmMsg = label(in, "2163:Diagnostic:", 120, 780, 1800);
    lblAlarmMsgText = label(in, "", 2040, 780, innerW - 2040 - 150);
    pisdtDate = placeMakerControl(com::make<maker::PIShowDateTime>(maker::PIShowDateTime::Parts::Date), "pisdtDate",
                                  in, 120, 1200, 2400, 480);
    pisdtTime = placeMakerControl(com::make<maker::PIShowDateTime>(maker::PIShowDateTime::Parts::Time), "pisdtTime",
                                  in, 2640, 1200, 2400, 480);
    DateTimeDisplay(pisdtDate)->put_Caption("2161:Date:");
    DateTimeDisplay(pisdtTime)->put_Caption("2162:Time:");
    cmdSetDateTime = button(in, "2006:Set Date/Ti&me ...", buttonLeft, 1260);
    lblDeviceName = label(base, "5421:[QX740/741 Device]", kFrameLeft, kFrameTop + nameH + 60, 3000);
    lblDeviceName->put_Visible(false);
    auto& modules = inner(0, 0, "2370:I/O Module Communication Status", kFrameLeft, kFrameTop + nameH + 120, innerW,
                          innerH - nameH - 120);
    modules.put_Visible(false);
    for (int i = 0; i < 4; ++i) {
      std::string hdr = std::to_string(2371 + i) + ":Expansion Module " + std::to_string(i + 1) + ":";
      lblModuleHdr.add(i, label(modules.container(), hdr.c_str(), 120, 330 + i * 360, 1800));
      lblModuleStatus.add(i, label(modules.container(), "", 2040, 330 + i * 360, innerW - 2040 - 150));
    }
  }

  // The grids: one fixed header row, one data row as designed; column 0 numbers the rows.
  auto grid = [&](int tab, QWidget* in, double top, const std::vector<const char*>& headers,
                  const std::vector<std::int32_t>& widths, double width, double height) {
    auto g = com::make<ui::VSFlexGrid>(in);
    g->put_Cols(static_cast<std::int32_t>(headers.size()));
    g->put_Rows(2);
    g->put_FixedRows(1);
    g->put_FixedCols(1);
    for (std::size_t c = 0; c < headers.size(); ++c) {
      g->put_TextMatrix(0, static_cast<std::int32_t>(c), headers[c]);
      g->put_ColWidth(static_cast<std::int32_t>(c), widths[c]);
    }
    g->put_Editable(ui::flexEDNone);
    g->put_AllowUserResizing(ui::flexResizeBoth);
    g->put_Tag(std::to_string(tab));
    g->Move(120, top, width, height);
    return g;
  };
  const double gridW = innerW - 120 - 150;

  // Displays
  {
    auto& f = inner(1, 1, "2040:Custom/Operator Displays", kFrameLeft, kFrameTop, innerW, innerH);
    QWidget* in = f.container();
    lblDisplay = label(in, "2180:Display:", 120, 330, 900);
    cboDisplay = std::make_unique<ui::ComboBox>(in);
    cboDisplay->Move(1080, 270, 3600, 315);
    cmdOverride.add(1, button(in, "2181:&Override ...", innerW - kButtonWidth - 150, 240));
    lblDspOverride = label(in, "2181:&Override ...", 4800, 330, 1200);
    lblDspChange = label(in, "2182:&Change ...", 4800, 330, 1200);
    lblDspOverride->put_Visible(false);
    lblDspChange->put_Visible(false);
    vsfgDisplay = grid(1, in, 720, {"", "2183:Name", "2184:Value", "2185:Control Source"}, {495, 3000, 1800, 3000},
                       gridW, innerH - 720 - 150);
  }
  // Inputs
  {
    auto& f = inner(2, 2, "2190:Inputs (Hardware)", kFrameLeft, kFrameTop, innerW, innerH);
    vsfgInputs = grid(2, f.container(), 300, {"", "2191:Name", "2192:Type", "2193:Value", "2194:Raw Value"},
                      {495, 2700, 1500, 1800, 1500}, gridW, innerH - 300 - 150);
  }
  // BOs and AOs: the override button above the grid.
  {
    auto& f = inner(3, 3, "2200:Binary Outputs (Hardware)", kFrameLeft, kFrameTop, innerW, innerH);
    cmdOverride.add(3, button(f.container(), "2201:&Override ...", innerW - kButtonWidth - 150, 240));
    vsfgBOs = grid(3, f.container(), 720, {"", "2202:Name", "2203:Value", "2204:Control Source"},
                   {495, 3000, 1800, 2700}, gridW, innerH - 720 - 150);
  }
  {
    auto& f = inner(4, 4, "2210:Analog Outputs (Hardware)", kFrameLeft, kFrameTop, innerW, innerH);
    cmdOverride.add(4, button(f.container(), "2211:&Override ...", innerW - kButtonWidth - 150, 240));
    vsfgAOs = grid(4, f.container(), 720,
                   {"", "2212:Name", "2213:Type", "2214:Value", "2215:Raw Value", "2216:Control Source"},
                   {495, 2400, 1200, 1500, 1200, 2400}, gridW, innerH - 720 - 150);
  }
  // BVs and AVs: the group frame above the grid.
  auto variables = [&](int tab, int viewIndex, const char* caption, const char* viewCaption, const char* group0,
                       const char* group1, ControlSet<ui::OptionButton>& options,
                       const std::vector<const char*>& headers) {
    auto& f = inner(tab, tab, caption, kFrameLeft, kFrameTop, innerW, innerH);
    auto& view = inner(viewIndex, tab, viewCaption, 120, 240, innerW - 120 - 150, 960, f.container());
    for (int i = 0; i < 2; ++i) {
      auto o = std::make_unique<ui::OptionButton>(view.container(), i == 0 ? group0 : group1);
      o->Move(120, 300 + i * 300, innerW - 120 - 150 - 120 - 150, kLabelHeight);
      options.add(i, std::move(o));
    }
    return grid(tab, f.container(), 1260, headers, {495, 3000, 1800, 2700}, gridW, innerH - 1260 - 150);
  };
  vsfgBVs = variables(5, 15, "2220:Binary Variables ", "2221:View", "2132:Sentor Orbiq Binary Variables (1 - 30)",
                      "2133:Local Binary Variables (1 - 120)", optBVGroup,
                      {"", "2222:Name", "2223:Value", "2224:Control Source"});
  vsfgAVs = variables(6, 16, "2230:Analog Variables ", "2231:View", "2151:Sentor Orbiq Analog Variables (1 - 30)",
                      "2152:Local Analog Variables (1 - 120)", optAVGroup,
                      {"", "2232:Name", "2233:Value", "2234:Control Source"});
  // Application: the schedule frame above the calculations frame.
  {
    const double schedH = 1260;
    auto& sched = inner(17, 7, "2240:Schedule", kFrameLeft, kFrameTop, innerW, schedH);
    QWidget* in = sched.container();
    lblSchedState = label(in, "2242:Current State:", 120, 330, 1500);
    lblSchedStateText = label(in, "", 1680, 330, 2700);
    lblSchedException = label(in, "2251:(Exception)", innerW - 2100 - 150, 330, 2100);
    pisdtDayTime = placeMakerControl(com::make<maker::PIShowDateTime>(maker::PIShowDateTime::Parts::DayTime),
                                     "pisdtDayTime", in, 120, 690, 4500, 480);
    DateTimeDisplay(pisdtDayTime)->put_Caption("2243:Current Day and Time:");
    const double calcTop = kFrameTop + schedH + 60;
    auto& calcs = inner(7, 7, "2241:Calculations", kFrameLeft, calcTop, innerW, innerH - schedH - 60);
    cmdClearCalc = button(calcs.container(), "2252:Clear Calculation", innerW - kButtonWidth - 150, 240);
    vsfgCalculations = grid(7, calcs.container(), 720,
                            {"", "2244:Name", "2245:Type", "2246:Units", "2247:Today", "2248:Current\nPeriod",
                             "2249:Yesterday", "2250:Last\nPeriod"},
                            {405, 2100, 1200, 900, 1050, 1050, 1050, 1050}, gridW, innerH - schedH - 60 - 720 - 150);
    vsfgCalculations->put_RowHeight(0, 480);
  }
  // General: caption labels on the left, values beside them; the self documentation last.
  {
    auto& f = inner(8, 8, "2164:General", kFrameLeft, kFrameTop, innerW, innerH);
    QWidget* in = f.container();
    const double valueLeft = 2880, valueW = innerW - valueLeft - 150;
    struct Row {
      std::unique_ptr<ui::Label>* caption;
      std::unique_ptr<ui::Label>* value;
      const char* text;
    } rows[] = {
        {&lblName, &lblNameText, "2165:Name/Location ID:"},
        {&lblNID, &lblNIDText, "2166:Neuron ID:"},
        {&lblState, &lblStateText, "2167:Device State/Mode:"},
        {&lblMfgID, &lblMfgIDText, "2168:Manufacturer ID:"},
        {&lblFirmware, &lblFirmwareText, "2176:Firmware Revision:"},
        {&lblSelfDoc, &lblSelfDocText, "2169:Self Documentation String:"},
    };
    double top = 360;
    for (auto& r : rows) {
      *r.caption = label(in, r.text, 120, top, 2640);
      const bool selfDoc = r.value == &lblSelfDocText;
      *r.value = label(in, "", valueLeft, top, valueW, selfDoc ? 735 : kLabelHeight);
      top += 420;
    }
  }
}

void DisplayQX::connectEvents() {
  links_.push_back(link(SSTabDisplay->Click, [this](std::int16_t previous) { SSTabDisplay_Click(previous); }));
  for (int i : cmdOverride.Indices())
    // A model failure while the point list fills reaches the event's wrapper: one message.
    links_.push_back(link(cmdOverride(i).Click, [this, i] { cmdOverride_Click(static_cast<std::int16_t>(i)); }));
  links_.push_back(link(cmdSetDateTime->Click, [this] { quietly([&] { cmdSetDateTime_Click(); }); }));
  links_.push_back(link(cmdClearCalc->Click, [this] { quietly([&] { cmdClearCalc_Click(); }); }));
  links_.push_back(link(cboDisplay->Click, [this] { quietly([&] { cboDisplay_Click(); }); }));
  for (int i = 0; i < 2; ++i) {
    auto index = static_cast<std::int16_t>(i);
    links_.push_back(link(optBVGroup(i).Click, [this, index] { quietly([&] { optBVGroup_Click(index); }); }));
    links_.push_back(link(optAVGroup(i).Click, [this, index] { quietly([&] { optAVGroup_Click(index); }); }));
  }
  // The grids' own events (the tab's grid events of m_vsfgGrid follow the current tab).
  links_.push_back(link(vsfgDisplay->DblClick, [this] { quietly([&] { vsfgDisplay_DblClick(); }); }));
  links_.push_back(link(vsfgDisplay->SelChange, [this] { quietly([&] { vsfgDisplay_SelChange(); }); }));
  links_.push_back(link(vsfgDisplay->BeforeEdit, [this](std::int32_t r, std::int32_t c, bool& cancel) {
    quietly([&] { vsfgDisplay_BeforeEdit(r, c, cancel); });
  }));
  links_.push_back(link(vsfgDisplay->StartEdit, [this](std::int32_t r, std::int32_t c, bool& cancel) {
    quietly([&] { vsfgDisplay_StartEdit(r, c, cancel); });
  }));
  links_.push_back(link(vsfgInputs->SelChange, [this] { quietly([&] { vsfgInputs_SelChange(); }); }));
  links_.push_back(link(vsfgBOs->SelChange, [this] { quietly([&] { vsfgBOs_SelChange(); }); }));
  links_.push_back(link(vsfgBOs->DblClick, [this] { quietly([&] { vsfgBOs_DblClick(); }); }));
  links_.push_back(link(vsfgAOs->DblClick, [this] { quietly([&] { vsfgAOs_DblClick(); }); }));
  links_.push_back(link(vsfgAOs->Click, [this] { quietly([&] { vsfgAOs_Click(); }); }));
  links_.push_back(link(vsfgBVs->Click, [this] { quietly([&] { vsfgBVs_Click(); }); }));
  links_.push_back(link(vsfgAVs->Click, [this] { quietly([&] { vsfgAVs_Click(); }); }));
  links_.push_back(link(vsfgCalculations->SelChange, [this] { quietly([&] { UpdateClearCalcButton(); }); }));
}

// ---- Life cycle ----

void DisplayQX::UserControl_Initialize() {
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

void DisplayQX::UserControl_Hide() {
  m_vsfgGrid = nullptr;
  gridLinks_.clear();
}

void DisplayQX::UserControl_Terminate() {
  if (m_bUserMode) SaveGridLayouts();
  if (m_colStatus) {
    (void)com::guard([&] {
      while (m_colStatus->Count() > 0) {
        auto entry = com::query<qx740lib::StatusObject>(m_colStatus->Item(std::int32_t(1)).toObject());
        if (entry) entry->Terminate();
        m_colStatus->Remove(std::int32_t(1));
      }
    });
    m_colStatus = nullptr;
  }
  objectLinks_.clear();
  m_oStatusInputs = nullptr;
  m_oStatusBOs = nullptr;
  m_oStatusAOs = nullptr;
  m_oStatusBVTs = nullptr;
  m_oStatusAVTs = nullptr;
  m_oStatusPSI = nullptr;
  m_oStatusCalc = nullptr;
  m_vlUnits = m_vlInputTypes = m_vlOverrideSources = m_vlOccupancy = m_vlCalcTypes = m_vlModuleStatus = nullptr;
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
  oConn = Need(m_oCache).get_Connection();
}

void DisplayQX::putref_frmOverride(const com::Ptr<OverrideDialog>& dialog) {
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

std::int16_t DisplayQX::SetBusyCursor() { return static_cast<std::int16_t>(ui::ScreenMousePointer()); }
void DisplayQX::RestoreCursor(std::int16_t pointer) { ui::SetScreenMousePointer(pointer); }

// ---- Interfaces ----

void DisplayQX::ResizeInputsTab() { LayoutGridTab(2, *vsfgInputs); }

com::Variant DisplayQX::get_ActiveDevice() {
  auto connection = Need(m_oCache).get_Connection();
  return com::Variant(Need(connection).get_ActiveNode());
}

com::Variant DisplayQX::get_AllDevices() { return com::Variant::nothing(); }

void DisplayQX::SetActiveDevice(com::Variant& vActiveDevice, com::Variant&) {
  auto node = vActiveDevice.as<I709Node>();
  if (!node) return;
  // A rebinding lets the former device's models go first, so that a failed look-up shows no
  // former device.
  if (m_oCache) (void)com::guard([&] { m_oCache->Release(); });
  if (m_oCacheMode1) (void)com::guard([&] { m_oCacheMode1->Release(); });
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
  if (m_oCache) {
    (void)com::guard([&] {
      auto manager = m_oCache->get_StatusManager();
      Need(manager).RegisterStatusObjects(m_oStatusInputs, m_oStatusBOs, m_oStatusAOs, m_oCache->get_LocalBinaryStatus(),
                                     m_oStatusBVTs, m_oCache->get_LocalAnalogStatus(), m_oStatusAVTs, m_oStatusPSI);
      manager->SetOverrideSourceList(m_vlOverrideSources);
    });
  }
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
  fraName->put_Caption(lblDeviceName->get_Caption());
}

bool DisplayQX::Upload() {
  (void)com::guard([&] { UploadRefresh(); });
  return true;
}

void DisplayQX::cmdOverride_Click(std::int16_t Index) {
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
    auto& factory = dateTimeFactory();
    m_frmSetDateTime = factory ? factory() : nullptr;
  });
  if (m_frmSetDateTime) {
    (void)com::guard([&] { m_frmSetDateTime->Initialize(m_oCache); });
    (void)com::guard([&] { m_frmSetDateTime->ShowModal(); });
  }
  (void)com::guard([&] { RefreshUnitTab(); });
  m_frmSetDateTime = nullptr;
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
    for (int i : fraBase.Indices()) fraBase(i).put_Enabled(false);
    if (fraBase.Exists(tab)) fraBase(tab).put_Enabled(true);
  });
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
  const std::int32_t context = tab >= 0 && tab <= 7 ? tab + 2 : 0;
  SSTabDisplay->put_HelpContextID(context);
  if (auto ext = Extender()) ext->put_HelpContextID(context);
  if (m_oUser) m_oUser->NoteActivity();
}

bool DisplayQX::UploadRefresh() {
  if (m_oCache) (void)com::guard([&] { m_oCache->Refresh(true); });
  if (m_colStatus) {
    for (std::int32_t i = 1; i <= m_colStatus->Count(); ++i)
      (void)com::guard([&] {
        auto status = com::query<qx740lib::StatusObject>(m_colStatus->Item(i).toObject());
        if (status) status->Refresh();
      });
  }
  if (m_bTabsEnabled) {
    (void)com::guard([&] { ShowCurrentTab(true); });
  } else {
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
std::int16_t tagOf(const ui::VSFlexGrid& grid) {
  return static_cast<std::int16_t>(com::Variant(grid.get_Tag()).toInteger());
}
}  // namespace

void DisplayQX::m_vsfgGrid_AfterScroll() {
  if (m_vsfgGrid) RefreshCurrentTab(tagOf(*m_vsfgGrid));
}

void DisplayQX::m_vsfgGrid_BeforeUserResize(std::int32_t Row, std::int32_t, bool& Cancel) {
  if (m_vsfgGrid && Row >= 0 && Row < m_vsfgGrid->get_FixedRows()) Cancel = true;
}

void DisplayQX::m_vsfgGrid_AfterUserResize(std::int32_t Row, std::int32_t Col) {
  if (!m_vsfgGrid) return;
  ui::VSFlexGrid* grid = m_vsfgGrid;
  const std::int16_t t = tagOf(*grid);
  bool halve = false;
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
  if (t >= 0 && t < static_cast<std::int16_t>(m_bColsChanged.size())) m_bColsChanged[t] = true;
  RefreshCurrentTab(t);
}

}  // namespace LNS_CEA_QX740r03_CTL
