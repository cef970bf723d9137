// The status display's form, built in code in twips: the tabs and every control on them.
#include "DisplayQX.h"
#include "DisplayQXDesign.h"

#include <algorithm>

#include "Layouts.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "com/classes.h"
#include "com/dispatch.h"
#include "maker/controls/PIShowDateTime.h"
#include "ui/application.h"
#include "ui/grid.h"

namespace LNS_CEA_QX740r03_CTL {

using namespace design;

// Wraps the control's widget in a ControlExtender, sites the control on it, parents the widget to
// the container and registers it in controlList. Keeping it in hosted_ ties the extender's life to
// the form. The returned extender is what DateTimeDisplay casts back.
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

// Null for a null extender or when the hosted object is not a PIShowDateTime; buildForm
// dereferences the result directly after placing one.
maker::PIShowDateTime* DisplayQX::DateTimeDisplay(const com::Ptr<ui::ControlExtender>& extender) const {
  if (!extender) return nullptr;
  return dynamic_cast<maker::PIShowDateTime*>(extender->get_Object().get());
}

// Makes ten tabs and a base frame for the first nine only, so the blank tenth tab has none. The
// inner frames are keyed 0 to 8 by tab, 15 and 16 for the variable views and 17 for the schedule.
void DisplayQX::buildForm() {
  QWidget* root = container();
  SSTabDisplay = std::make_unique<ui::SSTab>(root, 10);
  SSTabDisplay->put_TabHeight(kTabHeight);
  SSTabDisplay->Move(0, 0, kDesignWidth, kDesignHeight);
  const char* captions[10] = {"1900:Unit", "1901:Displays", "1902:Inputs", "1903:BOs", "1904:AOs",
                              "1905:BVs",  "1906:AVs",      " 1907:Application", "1912:General", " "};
  for (int t = 0; t < 10; ++t) SSTabDisplay->put_TabCaption(t, captions[t]);

  // baseW = 9600 - 60 = 9540 and baseH = 6600 - 360 - 60 = 6180; innerW = 9540 - 240 = 9300 and
  // innerH = 6180 - 240 = 5940.
  const double baseW = kDesignWidth - 60, baseH = kDesignHeight - kTabHeight - 60;
  const double innerW = baseW - kFrameLeft - 120, innerH = baseH - kFrameTop - 120;
  for (int t = 0; t < 9; ++t) {
    auto& f = fraBase.add(t, std::make_unique<ui::Frame>(SSTabDisplay->container(t)));
    // Each base frame sits 30 twips in from the tab's edge and 30 twips below the tab strip.
    f.Move(30, kTabHeight + 30, baseW, baseH);
  }
  // index is the key in fraInner, separate from tab. The frame goes into in when given, otherwise
  // into the tab's base frame.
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
    // buttonLeft = 9300 - 1800 - 150 = 7350, which leaves the status text 7350 - 2040 - 120 = 5190
    // twips wide.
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
    // Hidden, just below the name frame at top 120 + 1860 + 60 = 2040.
    lblDeviceName = label(base, "5421:[QX740/741 Device]", kFrameLeft, kFrameTop + nameH + 60, 3000);
    lblDeviceName->put_Visible(false);
    // The module frame starts at 120 + 1860 + 120 = 2100 and is 5940 - 1860 - 120 = 3960 twips
    // high; it starts hidden.
    auto& modules = inner(0, 0, "2370:I/O Module Communication Status", kFrameLeft, kFrameTop + nameH + 120, innerW,
                          innerH - nameH - 120);
    modules.put_Visible(false);
    for (int i = 0; i < 4; ++i) {
      // Rows are 360 apart. For example, i = 2 gives "2373:Expansion Module 3:" at top 1050.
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
  // gridW = 9300 - 120 - 150 = 9030.
  const double gridW = innerW - 120 - 150;

  // Displays
  {
    auto& f = inner(1, 1, "2040:Custom/Operator Displays", kFrameLeft, kFrameTop, innerW, innerH);
    QWidget* in = f.container();
    lblDisplay = label(in, "2180:Display:", 120, 330, 900);
    cboDisplay = std::make_unique<ui::ComboBox>(in);
    cboDisplay->Move(1080, 270, 3600, 315);
    // cmdOverride is keyed 0, 1, 3 and 4; the Inputs tab has no override button.
    cmdOverride.add(1, button(in, "2181:&Override ...", innerW - kButtonWidth - 150, 240));
    // Both labels are hidden and sit in the same place; only their captions are used, copied onto
    // cmdOverride(1).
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
      // Width 9300 - 120 - 150 - 120 - 150 = 8760.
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
    // calcTop = 120 + 1260 + 60 = 1440. The calculations frame is 5940 - 1260 - 60 = 4620 high,
    // and its grid is 4620 - 720 - 150 = 3750.
    const double calcTop = kFrameTop + schedH + 60;
    auto& calcs = inner(7, 7, "2241:Calculations", kFrameLeft, calcTop, innerW, innerH - schedH - 60);
    cmdClearCalc = button(calcs.container(), "2252:Clear Calculation", innerW - kButtonWidth - 150, 240);
    vsfgCalculations = grid(7, calcs.container(), 720,
                            {"", "2244:Name", "2245:Type", "2246:Units", "2247:Today", "2248:Current\nPeriod",
                             "2249:Yesterday", "2250:Last\nPeriod"},
                            {405, 2100, 1200, 900, 1050, 1050, 1050, 1050}, gridW, innerH - schedH - 60 - 720 - 150);
    // The header row is 480 tall so that the two-line captions such as "Current\nPeriod" fit.
    vsfgCalculations->put_RowHeight(0, 480);
  }
  // General: caption labels on the left, values beside them; the self documentation last.
  {
    auto& f = inner(8, 8, "2164:General", kFrameLeft, kFrameTop, innerW, innerH);
    QWidget* in = f.container();
    const double valueLeft = 2880, valueW = innerW - valueLeft - 150;
    // Each row pairs the member slots for a caption label and its value label; rows are placed 420
    // apart from 360, so the sixth one lands at 2460.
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
      // The self documentation value is found by address. It is made 735 tall instead of 255, and
      // it is the last row, so the taller label overlaps nothing below it.
      const bool selfDoc = r.value == &lblSelfDocText;
      *r.value = label(in, "", valueLeft, top, valueW, selfDoc ? 735 : kLabelHeight);
      top += 420;
    }
  }
}

}  // namespace LNS_CEA_QX740r03_CTL
