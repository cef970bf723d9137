/*
 * Implements the override dialog behind the OverrideDialog interface. The constructor builds every
 * control in twips and ties each control event to a handler through links_. The four value frames
 * share one rectangle and start hidden, and one hidden title label is kept per point kind. The
 * holder calls SelectionBox, putref_UnitCol and SelectedPoint, which load the form on demand.
 * SelectedPoint fetches the user login once, sets the help numbers for the mode and selects the
 * combo entry; ShowModal then runs the dialog and unloads it after it is hidden. While the dialog
 * is open, clicks and edits report activity to the login, and the logout timer closes the dialog
 * once the user is logged out.
 */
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

OverrideDialog::~OverrideDialog() = default;

using com::Variant;

namespace {

// Window positions are compared as rounded whole twips, so fractional values do not count as a
// move.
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
  // The form is 5715 by 3660 twips; controls placed at top 3000 lie below the command buttons.
  Move(0, 0, 5715, 3660);

  lblName.Move(120, 180, 615, 255);
  cboName.Move(840, 120, 4680, 315);
  lblCurrentStatus.Move(120, 600, 1215, 255);
  lblCurrentValue.Move(1440, 600, 2400, 255);
  lblOverride.Move(4200, 600, 915, 255);
  lblOverride.put_Visible(false);
  lblMinOnOff.Move(3960, 840, 1500, 255);
  lblMinOnOff.put_Visible(false);

  // All four frames share the same position and start hidden.
  for (ui::Frame* frame : {&fraBinaryOverride, &fraAnalogOverride, &fraEnumOverride, &fraSnvtSwitchOverride}) {
    frame->Move(120, 1140, 4680, 1095);
    frame->put_Visible(false);
  }
  // Option 1 (the active state) sits above option 0.
  optBinaryOverride[1] = std::make_unique<ui::OptionButton>(fraBinaryOverride.container());
  optBinaryOverride[0] = std::make_unique<ui::OptionButton>(fraBinaryOverride.container());
  optBinaryOverride[1]->Move(240, 300, 4200, 255);
  optBinaryOverride[0]->Move(240, 660, 4200, 255);

  // The editor is added by ProgID; analog_ keeps its typed interface for limits and events,
  // starting at 0 to 100 with at most 8 characters.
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
  // The level editor takes 0 to 100 with one decimal and a "%" label; 5 characters fit "100.0".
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
  // Each title label is kept in lblTitle under its point-kind index.
  for (auto [index, caption] : kTitles) {
    auto label = std::make_unique<ui::Label>(client(), caption);
    label->Move(120, 3000, 1000, 255);
    label->put_Visible(false);
    lblTitle.emplace(index, std::move(label));
  }

  // Refresh errors are swallowed so the activity is still reported.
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
  // The extended editors are recorded in the second slot of the focus record.
  for (auto* extender : {edlAnalogValue.get(), edlSwitchValue.get()})
    links_.emplace_back(extender->LostFocus, [this, extender] { record({nullptr, extender}); });

  // Escape presses the Close button.
  for (auto& link : CancelOnEscape(*this, cmdClose)) links_.push_back(std::move(link));
}

cfrmOverride::~cfrmOverride() {
  // The event links go first, so no handler runs on members being torn down. The login link is
  // dropped before the login is detached, so its GetConnection handler no longer refers to this
  // dialog.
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
  // The connection handler reads m_oCache when the event fires, so it always follows the latest
  // cache.
  m_oCache = oCache;
  // The login is fetched and connected only once; later calls reuse it.
  if (!m_oUser) {
    m_oUser = CacheManager().GetUserLogin();
    if (m_oUser)
      userLink_ = com::ScopedConnection(m_oUser->GetConnection, [this](com::Ptr<qx740lib::DeviceConnection>& oConn) {
        if (m_oCache) oConn = m_oCache->get_Connection();
      });
  }

  // Help numbers of the mode: custom display, unit occupancy, or the other tabs.
  const int mode = bFromCustom ? 0 : bUnitOverride ? 1 : 2;
  // The help context is 14 for a custom display, 16 for unit occupancy and 15 for the other tabs.
  const std::int32_t context = std::array{14, 16, 15}[mode];
  // An id of -1 leaves that control's help as it is in this mode.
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
  // The extended editors get help only in the custom-display and other-tab modes; the level editor
  // only in the first.
  if (mode == 0) {
    SetControlHelp(analog, context, 684, 684, 685, HelpFile());
    SetControlHelp(level, context, 684, 684, 685, "");
  } else if (mode == 2) {
    SetControlHelp(analog, context, 696, 696, 697, HelpFile());
  }

  // Picks the entry whose ItemData equals the selection; if none matches, the list index is left
  // unchanged.
  for (std::int32_t i = 0; i < cboName.get_ListCount(); ++i) {
    if (cboName.get_ItemData(i) == lSelection) {
      cboName.put_ListIndex(i);
      break;
    }
  }
}

void cfrmOverride::StatusUpdate() { RefreshStatus(false); }

void cfrmOverride::ShowModal() {
  // m_closed becomes true only through Close, so after a modal run it tells whether the dialog was
  // closed by command.
  m_closed = false;
  Show(ui::vbModal);
  // Close only hides the form, so the form is unloaded here once the modal run returns.
  if (loaded()) Unload();
}

// ---- Loading and closing ----

void cfrmOverride::Form_Load() {
  // AutoSize is set before the resource strings load, so the labels take the size of their loaded
  // texts. lblCurrentValue then fills the gap with 120-twip margins: a status label at 120 with
  // width 1215 puts the value at 1455.
  lblCurrentStatus.put_AutoSize(true);
  lblOverride.put_AutoSize(true);
  lblCurrentValue.put_AutoSize(false);
  LoadControlResStrings(controlList());
  lblCurrentValue.put_Left(lblCurrentStatus.get_Left() + lblCurrentStatus.get_Width() + 120);
  lblCurrentValue.put_Width(lblOverride.get_Left() - lblCurrentValue.get_Left() - 120);
  for (ui::Frame* frame : {&fraBinaryOverride, &fraAnalogOverride, &fraEnumOverride, &fraSnvtSwitchOverride})
    frame->put_Left(cboName.get_Left());
  // The form is centred first; a saved position then replaces that, and the result is remembered
  // to detect a move.
  WindowHelper().CenterForm(*this);
  RestoreFormPosition(*this, kSection, kPositionValue);
  m_iLeft = rounded(get_Left());
  m_iTop = rounded(get_Top());
}

void cfrmOverride::Form_Activate() {
  if (!m_firstActivate) return;
  m_firstActivate = false;
  // The logout timer runs only when security is active for the cache's users, and this is checked
  // on the first activation only.
  if (m_oUser && m_oCache) tmrLogout.put_Enabled(m_oUser->SecurityActive(m_oCache->get_SecurityUsers()));
}

void cfrmOverride::Form_Unload(bool&) {
  tmrLogout.put_Enabled(false);
  m_focusTarget = {};
  // The position is saved only when the user moved the form.
  if (rounded(get_Left()) != m_iLeft || rounded(get_Top()) != m_iTop) SaveFormPosition(*this, kSection, kPositionValue);
}

void cfrmOverride::cmdClose_Click() {
  m_colUnits.reset();
  m_closed = true;
  Hide();
}

void cfrmOverride::tmrLogout_Timer() {
  // An error while asking counts as not logged out.
  const bool out = com::guardOr(false, [&] { return m_oUser && m_oUser->get_IsLoggedOut(); });
  if (!out) return;
  tmrLogout.put_Enabled(false);
  // Closing hides the form, which ends the modal run in ShowModal.
  cmdClose_Click();
}

void cfrmOverride::cmdHelp_Click() {
  // The Help button is the active control while it is clicked.
  (void)com::guard([&] { ShowHtmlHelpTopic(static_cast<std::int32_t>(get_hWnd()), cmdHelp.get_HelpContextID()); });
  noteActivity();
}

void cfrmOverride::noteActivity() {
  // Without a login nothing is reported, and reporting errors are ignored.
  if (m_oUser) (void)com::guard([&] { m_oUser->NoteActivity(); });
}

}  // namespace LNS_CEA_QX740r03_CTL
