#include "cfrmOverride.h"

#include <cmath>

#include "DialogSupport.h"
#include "Layouts.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "StatusTexts.h"
#include "com/format.h"
#include "maker/controls/PIExtDataLine.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/UserLogin.h"
#include "ui/application.h"
#include "ui/controllist.h"
#include "ui/seams.h"

namespace LNS_CEA_QX740r03_CTL {

using com::Variant;

namespace {

constexpr int kButtonCount = 4;

std::int16_t rounded(double twips) { return static_cast<std::int16_t>(std::lround(twips)); }

// Window titles by point kind (index 0 serves the unit's occupancy command).
constexpr std::pair<int, const char*> kTitles[] = {
    {0, "2279:OccStat Title"}, {1, "2271:AV Title"},       {3, "2272:BV Title"},       {6, "2261:AO Title"},
    {7, "2260:BO Title"},      {8, "2273:NVI(M) Title"},   {9, "2274:NVO(M) Title"},   {10, "2275:NVI(S) Title"},
    {11, "2276:NVO(S) Title"}, {12, "2277:NVI(D) Title"}, {13, "2278:NVO(D) Title"},
};

}  // namespace

cfrmOverride::cfrmOverride()
    : ui::Form("cfrmOverride"),
      lblName(client(), "2262:Name:"),
      cboName(client()),
      lblCurrentStatus(client(), "2263:Current Status"),
      lblCurrentValue(client()),
      lblOverride(client(), "2264:(Override)"),
      lblMinOnOff(client(), "2281:(Minimum On/Off)"),
      fraBinaryOverride(client(), "Override/Change"),
      fraAnalogOverride(client(), "Override/Change"),
      fraEnumOverride(client(), "Override/Change"),
      fraSnvtSwitchOverride(client(), "Override/Change"),
      cboEnumList(fraEnumOverride.container()),
      cmdOverride(client(), "2266:&Override"),
      cmdRelease(client(), "2267:&Release"),
      cmdClose(client(), "2268:&Close"),
      cmdHelp(client(), "2269:&Help"),
      lblOverrideFrame(client(), "2265:OverrideFrame"),
      lblChangeFrame(client(), "2280:ChangeFrame"),
      lblOverrideCmd(client(), "2266:OverrideCmd"),
      lblChangeCmd(client(), "2270:ChangeCmd"),
      tmrLogout(1000, false) {
  EnsureStarted();
  put_Caption("Override");
  put_BorderStyle(ui::vbFixedDialog);
  put_MinButton(false);
  put_MaxButton(false);
  put_WhatsThisButton(true);
  put_ShowInTaskbar(false);
  Move(0, 0, 5715, 3660);

  lblName.Move(120, 180, 615, 255);
  cboName.Move(840, 120, 4680, 315);
  lblCurrentStatus.Move(120, 600, 1215, 255);
  lblCurrentValue.Move(1440, 600, 2400, 255);
  lblOverride.Move(4200, 600, 915, 255);
  lblOverride.put_Visible(false);
  lblMinOnOff.Move(3960, 840, 1500, 255);
  lblMinOnOff.put_Visible(false);

  for (ui::Frame* frame : {&fraBinaryOverride, &fraAnalogOverride, &fraEnumOverride, &fraSnvtSwitchOverride}) {
    frame->Move(120, 1140, 4680, 1095);
    frame->put_Visible(false);
  }
  // Option 1 (the active state) sits above option 0.
  optBinaryOverride[1] = std::make_unique<ui::OptionButton>(fraBinaryOverride.container());
  optBinaryOverride[0] = std::make_unique<ui::OptionButton>(fraBinaryOverride.container());
  optBinaryOverride[1]->Move(240, 300, 4200, 255);
  optBinaryOverride[0]->Move(240, 660, 4200, 255);

  edlAnalogValue = controls().Add(maker::PIExtDataLine::kProgID, "edlAnalogValue", fraAnalogOverride.container());
  edlAnalogValue->Move(240, 360, 4200, 375);
  edlAnalogValue->put_Visible(true);
  analog_ = com::cast<maker::PIExtDataLine>(edlAnalogValue->get_Object());
  analog_->get_Limits()->put_MinimumValue("0");
  analog_->get_Limits()->put_MaximumValue("100");
  analog_->put_MaxLength(8);

  cboEnumList.Move(240, 360, 4200, 315);

  const char* switchCaptions[] = {"1405:Off", "1406:On", "1412:Not Used"};
  for (int i = 0; i < 3; ++i) {
    optSwitchOverride[i] = std::make_unique<ui::OptionButton>(fraSnvtSwitchOverride.container(), switchCaptions[i]);
    optSwitchOverride[i]->Move(240, 240 + i * 270, 1500, 255);
  }
  edlSwitchValue = controls().Add(maker::PIExtDataLine::kProgID, "edlSwitchValue", fraSnvtSwitchOverride.container());
  edlSwitchValue->Move(1920, 480, 2520, 375);
  edlSwitchValue->put_Visible(true);
  level_ = com::cast<maker::PIExtDataLine>(edlSwitchValue->get_Object());
  level_->get_Limits()->put_MinimumValue("0");
  level_->get_Limits()->put_MaximumValue("100");
  level_->get_Limits()->put_ValueFormat("0.0");
  level_->get_DataValue()->SetText("0.0", "%", maker::kKeepLabel);
  level_->put_MaxLength(5);

  cmdOverride.Move(120, 2520, 1215, 375);
  cmdOverride.put_Default(true);
  cmdRelease.Move(1560, 2520, 1215, 375);
  cmdClose.Move(3000, 2520, 1215, 375);
  cmdHelp.Move(4440, 2520, 1080, 375);

  for (ui::Label* hidden : {&lblOverrideFrame, &lblChangeFrame, &lblOverrideCmd, &lblChangeCmd}) {
    hidden->Move(120, 3000, 1000, 255);
    hidden->put_Visible(false);
  }
  for (auto [index, caption] : kTitles) {
    auto label = std::make_unique<ui::Label>(client(), caption);
    label->Move(120, 3000, 1000, 255);
    label->put_Visible(false);
    lblTitle.emplace(index, std::move(label));
  }

  links_.emplace_back(cboName.Click, [this] {
    (void)com::guard([&] { RefreshStatus(true); });
    noteActivity();
  });
  links_.emplace_back(cboEnumList.Click, [this] { noteActivity(); });
  for (auto& option : optBinaryOverride) links_.emplace_back(option->Click, [this] { noteActivity(); });
  for (int i = 0; i < 3; ++i)
    links_.emplace_back(optSwitchOverride[i]->Click, [this, i] { (void)com::guard([&] { optSwitchOverride_Click(i); }); });
  for (auto* editor : {analog_.get(), level_.get()})
    links_.emplace_back(editor->Change, [this] { noteActivity(); });
  links_.emplace_back(cmdOverride.Click, [this] { cmdOverride_Click(); });
  links_.emplace_back(cmdRelease.Click, [this] { cmdRelease_Click(); });
  links_.emplace_back(cmdClose.Click, [this] { cmdClose_Click(); });
  links_.emplace_back(cmdHelp.Click, [this] { cmdHelp_Click(); });
  links_.emplace_back(tmrLogout.Tick, [this] { tmrLogout_Timer(); });

  // A control that loses the focus while a command starts is where the focus goes back to.
  std::vector<ui::ControlBase*> recorded = {&cboName, &cboEnumList};
  for (auto& o : optBinaryOverride) recorded.push_back(o.get());
  for (auto& o : optSwitchOverride) recorded.push_back(o.get());
  for (ui::ControlBase* control : recorded)
    links_.emplace_back(control->LostFocus, [this, control] { record({control, nullptr}); });
  for (auto* extender : {edlAnalogValue.get(), edlSwitchValue.get()})
    links_.emplace_back(extender->LostFocus, [this, extender] { record({nullptr, extender}); });

  for (auto& link : CancelOnEscape(*this, cmdClose)) links_.push_back(std::move(link));
}

cfrmOverride::~cfrmOverride() {
  links_.clear();
  userLink_ = com::ScopedConnection();
  m_colUnits.reset();
  if (m_oUser) (void)com::guard([&] { m_oUser->Detach(); });
  m_oUser.reset();
  m_oCache.reset();
}

maker::PIExtDataLine& cfrmOverride::analogEditor() const { return *analog_; }
maker::PIExtDataLine& cfrmOverride::switchEditor() const { return *level_; }

// ---- The holder's side ----

ui::ComboBox& cfrmOverride::SelectionBox() {
  if (!loaded()) Load();
  return cboName;
}

void cfrmOverride::putref_UnitCol(const com::Ptr<qx740lib::ValueList>& colUnits) {
  m_colUnits.reset();
  m_colUnits = colUnits;
}

void cfrmOverride::SelectedPoint(const com::Ptr<qx740lib::DeviceCache>& oCache, std::int32_t lSelection,
                                 bool bFromCustom, bool bUnitOverride) {
  if (!loaded()) Load();
  m_oCache = oCache;
  if (!m_oUser) {
    m_oUser = CacheManager().GetUserLogin();
    if (m_oUser)
      userLink_ = com::ScopedConnection(m_oUser->GetConnection, [this](com::Ptr<qx740lib::DeviceConnection>& oConn) {
        if (m_oCache) oConn = m_oCache->get_Connection();
      });
  }

  // Help numbers of the mode: custom display, unit occupancy, or the other tabs.
  const int mode = bFromCustom ? 0 : bUnitOverride ? 1 : 2;
  const std::int32_t context = std::array{14, 16, 15}[mode];
  auto help = [&](ui::ControlBase& control, std::int32_t custom, std::int32_t unit, std::int32_t other) {
    const std::int32_t id = std::array{custom, unit, other}[mode];
    if (id >= 0) SetHelpIDs(control, context, id);
  };
  help(lblName, 678, 678, 690);
  help(cboName, 678, 678, 690);
  help(lblCurrentStatus, 679, 720, 691);
  help(lblCurrentValue, 679, 720, 691);
  help(lblOverride, 680, 680, 692);
  help(fraBinaryOverride, 681, -1, 693);
  help(fraAnalogOverride, 681, -1, 693);
  help(*optBinaryOverride[0], 683, -1, 695);
  help(*optBinaryOverride[1], 682, -1, 694);
  help(fraSnvtSwitchOverride, 681, -1, -1);
  help(*optSwitchOverride[1], 683, -1, -1);
  help(*optSwitchOverride[2], 682, -1, -1);
  help(fraEnumOverride, -1, 719, -1);
  help(cboEnumList, -1, 719, -1);
  help(cmdOverride, -1, 716, -1);
  help(cmdRelease, 688, 717, 688);
  help(cmdClose, 689, 718, 689);
  help(cmdHelp, 0, 0, 0);
  auto analog = com::query<maker::QXCControl>(edlAnalogValue->get_Object());
  auto level = com::query<maker::QXCControl>(edlSwitchValue->get_Object());
  if (mode == 0) {
    SetControlHelp(analog, context, 684, 684, 685, HelpFile());
    SetControlHelp(level, context, 684, 684, 685, "");
  } else if (mode == 2) {
    SetControlHelp(analog, context, 696, 696, 697, HelpFile());
  }

  for (std::int32_t i = 0; i < cboName.get_ListCount(); ++i) {
    if (cboName.get_ItemData(i) == lSelection) {
      cboName.put_ListIndex(i);
      break;
    }
  }
}

void cfrmOverride::StatusUpdate() { RefreshStatus(false); }

void cfrmOverride::ShowModal() {
  m_closed = false;
  Show(ui::vbModal);
  if (loaded()) Unload();
}

// ---- Loading and closing ----

void cfrmOverride::Form_Load() {
  lblCurrentStatus.put_AutoSize(true);
  lblOverride.put_AutoSize(true);
  lblCurrentValue.put_AutoSize(false);
  LoadControlResStrings(controlList());
  lblCurrentValue.put_Left(lblCurrentStatus.get_Left() + lblCurrentStatus.get_Width() + 120);
  lblCurrentValue.put_Width(lblOverride.get_Left() - lblCurrentValue.get_Left() - 120);
  for (ui::Frame* frame : {&fraBinaryOverride, &fraAnalogOverride, &fraEnumOverride, &fraSnvtSwitchOverride})
    frame->put_Left(cboName.get_Left());
  WindowHelper().CenterForm(*this);
  RestoreFormPosition(*this, kSection, kPositionValue);
  m_iLeft = rounded(get_Left());
  m_iTop = rounded(get_Top());
}

void cfrmOverride::Form_Activate() {
  if (!m_firstActivate) return;
  m_firstActivate = false;
  if (m_oUser && m_oCache) tmrLogout.put_Enabled(m_oUser->SecurityActive(m_oCache->get_SecurityUsers()));
}

void cfrmOverride::Form_Unload(bool&) {
  tmrLogout.put_Enabled(false);
  m_focusTarget = {};
  if (rounded(get_Left()) != m_iLeft || rounded(get_Top()) != m_iTop) SaveFormPosition(*this, kSection, kPositionValue);
}

void cfrmOverride::cmdClose_Click() {
  m_colUnits.reset();
  m_closed = true;
  Hide();
}

void cfrmOverride::tmrLogout_Timer() {
  const bool out = com::guardOr(false, [&] { return m_oUser && m_oUser->get_IsLoggedOut(); });
  if (!out) return;
  tmrLogout.put_Enabled(false);
  cmdClose_Click();
}

void cfrmOverride::cmdHelp_Click() {
  // The Help button is the active control while it is clicked.
  (void)com::guard([&] { ShowHtmlHelpTopic(static_cast<std::int32_t>(get_hWnd()), cmdHelp.get_HelpContextID()); });
  noteActivity();
}

void cfrmOverride::noteActivity() {
  if (m_oUser) (void)com::guard([&] { m_oUser->NoteActivity(); });
}

// ---- The status of the selected point ----

std::string cfrmOverride::formatted(const Variant& value, const std::string& format) const {
  return com::Format(value, format);
}

void cfrmOverride::FillEnumList(std::int32_t listId) {
  cboEnumList.Clear();
  auto list = NewValueList();
  if (!list->Load(listId)) return;
  FillComboFromList(list.get(), &cboEnumList);
}

void cfrmOverride::RefreshStatus(bool layout) {
  if (cboName.get_ListIndex() < 0) return;
  const std::int32_t word = cboName.get_ItemData(cboName.get_ListIndex());
  const std::int32_t kind = SelectionKind(word);
  const std::int32_t low = SelectionRow(word);

  OverridePoint point;
  point.iSNVTtype = m_iSNVTtype;
  point.iIdentifier = m_iIdentifier;
  const bool failed = com::guard([&] { NewSelection.raise(word, point); }).has_value();
  m_iSNVTtype = point.iSNVTtype;
  m_iIdentifier = point.iIdentifier;

  if (failed) {
    lblCurrentValue.put_Caption(kDataError);
  } else {
    const bool output = kind == 6 || kind == 7;
    const bool unit = !output && low == 0;
    if (layout)
      for (ui::Frame* frame : {&fraBinaryOverride, &fraAnalogOverride, &fraEnumOverride, &fraSnvtSwitchOverride})
        frame->put_Visible(false);
    (void)com::guard([&] { lblCurrentValue.put_Caption(point.sValue); });

    std::string frameCaption;
    (void)com::guard([&] {
      const bool notReleased = unit && com::guardOr(true, [&] { return point.vValue.toDouble() != 255; });
      if (output) {
        const bool minimum = point.bytPriority == 1, overridden = point.bytPriority == 2;
        cmdOverride.put_Enabled(!minimum);
        m_savedEnabled[0] = !minimum;
        cmdOverride.put_Caption(lblOverrideCmd.get_Caption());
        cmdRelease.put_Visible(true);
        cmdRelease.put_Enabled(overridden);
        m_savedEnabled[1] = overridden;
        lblOverride.put_Visible(overridden);
        lblMinOnOff.put_Visible(minimum);
        frameCaption = lblOverrideFrame.get_Caption();
        cmdOverride.put_WhatsThisHelpID(687);
      } else if (!unit) {
        cmdOverride.put_Caption(lblChangeCmd.get_Caption());
        cmdRelease.put_Visible(false);
        cmdRelease.put_Enabled(false);
        m_savedEnabled[1] = false;
        lblOverride.put_Visible(false);
        lblMinOnOff.put_Visible(false);
        frameCaption = lblChangeFrame.get_Caption();
        cmdOverride.put_WhatsThisHelpID(686);
      } else {
        cmdOverride.put_Caption(lblOverrideCmd.get_Caption());
        cmdRelease.put_Visible(true);
        cmdRelease.put_Enabled(notReleased);
        m_savedEnabled[1] = notReleased;
        lblOverride.put_Visible(notReleased);
        lblMinOnOff.put_Visible(false);
        frameCaption = lblOverrideFrame.get_Caption();
        cmdOverride.put_WhatsThisHelpID(716);
      }
    });

    if (layout) (void)com::guard([&] {
      enum class Shown { None, Analog, Binary, Enum, Switch } shown = Shown::None;
      std::int32_t listId = 0;
      if (kind == 1 || kind == 6) shown = Shown::Analog;
      else if (kind == 3 || kind == 7) shown = Shown::Binary;
      else if (kind >= 8 && kind <= 13) {
        switch (m_iSNVTtype) {
          case 95: shown = Shown::Switch; break;
          case 109: case 128: shown = Shown::Enum; listId = 1501; break;
          case 108: shown = Shown::Enum; listId = 1502; break;
          case 103: shown = Shown::Enum; listId = 1503; break;
          default: shown = Shown::Analog; break;
        }
      }
      const std::string format = MessageHelper().PrecisionFormat(point.bytPrecision);
      auto setLimits = [&](maker::PIExtDataLine& editor) {
        auto limits = editor.get_Limits();
        limits->put_ValueFormat(format);
        limits->put_MinimumValue(Variant(point.sngMinValue).toString());
        limits->put_MaximumValue(Variant(point.sngMaxValue).toString());
      };
      switch (shown) {
        case Shown::None: break;
        case Shown::Binary:
          (void)com::guard([&] {
            const bool inactive = point.vValue.toDouble() == 0;
            optBinaryOverride[inactive ? 0 : 1]->put_Value(true);
          });
          optBinaryOverride[0]->put_Caption(point.sBinaryOffDescr);
          optBinaryOverride[1]->put_Caption(point.sBinaryOnDescr);
          fraBinaryOverride.put_Caption(frameCaption);
          fraBinaryOverride.put_Visible(true);
          break;
        case Shown::Analog: {
          analog_->put_HasDecimals(point.bytPrecision > 0);
          setLimits(*analog_);
          std::string units;
          if (point.iDisplayUnits != -1 && m_colUnits) units = m_colUnits->Text(point.iDisplayUnits);
          (void)com::guard([&] { analog_->get_DataValue()->SetText(formatted(point.vValue, format), units, maker::kKeepLabel); });
          fraAnalogOverride.put_Caption(frameCaption);
          fraAnalogOverride.put_Visible(true);
          break;
        }
        case Shown::Enum:
          FillEnumList(listId);
          (void)com::guard([&] {
            if (cboEnumList.get_ListCount() > 0)
              cboEnumList.put_ListIndex(FindComboItemByData(&cboEnumList, point.vValue.toInteger()));
          });
          fraEnumOverride.put_Caption(frameCaption);
          fraEnumOverride.put_Visible(true);
          break;
        case Shown::Switch: {
          setLimits(*level_);
          double value = com::guardOr(-1.0, [&] { return point.vValue.toDouble(); });
          int option = 2;
          if (value == 0) option = 0;
          else if (value > 0 && value <= 100) option = 1;
          else value = -1;
          optSwitchOverride[option]->put_Value(true);
          const std::string text = formatted(Variant(value > 0 ? value : 0.0), format);
          level_->get_DataValue()->SetText(text, maker::kKeepUnits, maker::kKeepLabel);
          edlSwitchValue->put_Enabled(value > 0);
          fraSnvtSwitchOverride.put_Caption(frameCaption);
          fraSnvtSwitchOverride.put_Visible(true);
          break;
        }
      }
    });
  }

  (void)com::guard([&] {
    auto it = lblTitle.find(low == 0 ? 0 : kind);
    if (it != lblTitle.end()) put_Caption(it->second->get_Caption());
  });
}

void cfrmOverride::optSwitchOverride_Click(int index) {
  auto limits = level_->get_Limits();
  const std::string format = limits->get_ValueFormat();
  const Variant value = index == 1 ? Variant(PointWriter::Val(limits->get_MaximumValue())) : Variant(0.0);
  level_->get_DataValue()->SetText(formatted(value, format), maker::kKeepUnits, maker::kKeepLabel);
  edlSwitchValue->put_Enabled(index == 1);
  noteActivity();
}

// ---- Override and Release ----

void cfrmOverride::cmdOverride_Click() { runCommand(false); }
void cfrmOverride::cmdRelease_Click() { runCommand(true); }

void cfrmOverride::record(FocusTarget target) {
  if (m_recording) m_focusTarget = target;
}

void cfrmOverride::beginBusy() {
  m_busy = true;
  m_savedPointer = ui::ScreenMousePointer();
  ui::CommandButton* buttons[kButtonCount] = {&cmdOverride, &cmdRelease, &cmdClose, &cmdHelp};
  for (int i = 0; i < kButtonCount; ++i) m_savedEnabled[i] = buttons[i]->get_Enabled();
  ui::SetScreenMousePointer(ui::vbHourglass);
  for (auto* button : buttons) button->put_Enabled(false);
}

void cfrmOverride::endBusy() {
  ui::SetScreenMousePointer(m_savedPointer);
  ui::CommandButton* buttons[kButtonCount] = {&cmdOverride, &cmdRelease, &cmdClose, &cmdHelp};
  for (int i = 0; i < kButtonCount; ++i) buttons[i]->put_Enabled(m_savedEnabled[i]);
  m_busy = false;
}

void cfrmOverride::runCommand(bool release) {
  if (m_busy) return;
  // The buttons go off before pending messages run, so that a queued click cannot start the
  // command again; a logout (or a close) among those messages ends the command unwritten.
  m_recording = true;
  m_focusTarget = {&cmdOverride, nullptr};
  (void)com::guard([&] { cmdOverride.SetFocus(); });
  beginBusy();
  ui::DoEvents();
  m_recording = false;
  // Without security nobody is ever logged in: only a running logout check counts.
  const bool loggedOut =
      tmrLogout.get_Enabled() && com::guardOr(false, [&] { return m_oUser && m_oUser->get_IsLoggedOut(); });
  if (m_closed || !loaded() || loggedOut || cboName.get_ListIndex() < 0) {
    endBusy();
    return;
  }

  const std::int32_t word = SelectedWord();
  const std::int32_t kind = SelectionKind(word);
  const std::int32_t low = SelectionRow(word);
  com::Ptr<qx740lib::DeviceConnection> connection;
  (void)com::guard([&] { GetConnection.raise(connection); });

  (void)com::guard([&] {
    PointWriter writer(*this);
    if (!release) {
      switch (kind) {
        case 1: writer.WriteVarRequest(true, connection); break;
        case 3: writer.WriteVarRequest(false, connection); break;
        case 6: writer.WriteAopRequest(false, connection); break;
        case 7: writer.WriteBopRequest(false, connection); break;
        case 8: case 10: case 12: writer.WriteInputNv(kind, connection); break;
        default: ui::MsgBox(kNoOverride, ui::vbOKOnly); break;
      }
    } else {
      switch (kind) {
        case 6: writer.WriteAopRequest(true, connection); break;
        case 7: writer.WriteBopRequest(true, connection); break;
        case 8: case 10: case 12:
          if (low == 0) writer.ReleaseInputNv(kind, connection);
          break;
        default: break;
      }
    }
  });

  (void)com::guard([&] { Updated.raise(kind, release ? low : static_cast<std::int32_t>(m_iIdentifier)); });
  (void)com::guard([&] { RefreshStatus(true); });
  endBusy();
  // A disabled target is skipped; one that cannot take the focus is ignored.
  (void)com::guard([&] {
    if (auto* control = m_focusTarget.control; control && control->get_Enabled()) control->SetFocus();
    if (auto* editor = m_focusTarget.editor; editor && editor->get_Enabled()) editor->SetFocus();
  });
  noteActivity();
}

// ---- What the writes read ----

std::string cfrmOverride::SelectedText() {
  const std::int32_t index = cboName.get_ListIndex();
  return index < 0 ? std::string() : cboName.get_List(index);
}

std::int32_t cfrmOverride::SelectedWord() {
  const std::int32_t index = cboName.get_ListIndex();
  return index < 0 ? 0 : cboName.get_ItemData(index);
}

int cfrmOverride::BinaryOption() { return optBinaryOverride[1]->get_Value() ? 1 : 0; }

int cfrmOverride::SwitchOption() {
  for (int i = 0; i < 3; ++i)
    if (optSwitchOverride[i]->get_Value()) return i;
  return -1;
}

com::Ptr<maker::QXCControl> cfrmOverride::EditorControl(Editor editor) {
  return com::query<maker::QXCControl>((editor == Editor::Analog ? edlAnalogValue : edlSwitchValue)->get_Object());
}

std::int32_t cfrmOverride::EnumValue() {
  const std::int32_t index = cboEnumList.get_ListIndex();
  if (index < 0) com::Raise(com::vbErrInvalidCall, "No value is chosen");
  return cboEnumList.get_ItemData(index);
}

void cfrmOverride::SetFocusTarget(Editor editor) {
  m_focusTarget = {nullptr, (editor == Editor::Analog ? edlAnalogValue : edlSwitchValue).get()};
}

}  // namespace LNS_CEA_QX740r03_CTL
