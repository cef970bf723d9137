/*
 * Shows the controller's clock in a date/time editor and, on Set, writes the edited time and date
 * and the daylight-saving flag back to the controller. ShowSetDateTime creates the dialog, calls
 * Initialize with the device model before showing it modally, and unloads it afterwards if it is
 * still loaded. Form_Load sizes and places the window and wires help, and the first activation
 * starts the logout timer when security is active. When the controller's clock cannot be read, the
 * editor gets the computer's time, which setComputerClock can replace.
 */
#include "frmSetDateTime.h"

#include <cmath>
#include <ctime>
#include <optional>

#include "DialogSupport.h"
#include "Layouts.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "SaveZcf.h"
#include "maker/controls/PISetDateTime.h"
#include "maker/controls/QXCControl.h"
#include "qx740/Dax.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/UserLogin.h"
#include "ui/application.h"

namespace LNS_CEA_QX740r03_CTL {

using com::Variant;

namespace {

constexpr const char* kSection = "SetDateTime";
constexpr const char* kPositionValue = "Position";

// A function-local static, so the replaceable clock exists on first use. An empty clock makes
// now() fall back to the system clock.
ComputerClock& computerClock() {
  static ComputerClock clock;
  return clock;
}

// Local time as a day serial plus a fraction of a day: 18:00:00 adds 64800 / 86400 = 0.75.
double systemClock() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return com::dateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

// Gregorian leap rule: 2000 is a leap year and 1900 is not, so 29 February 1900 is rejected.
bool isCalendarDate(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

double now() {
  auto& clock = computerClock();
  return clock ? clock() : systemClock();
}

std::int32_t field(const com::Ptr<qx740::DaxFields>& fields, const char* name) {
  return fields->Item(Variant(name))->get_Value(0).toLong();
}

// The controller's clock fields as a date; a combination that is no date raises.
double composeDate(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                   std::int32_t second) {
  // Any field out of range raises, for example month 13 or second 60. sdtDateTime_RequestDateTime
  // catches this and shows the computer's time instead.
  if (!isCalendarDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59)
    com::Raise(com::vbErrTypeMismatch, "The controller's clock holds no valid date");
  return com::dateSerial(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// Rounds to the nearest twip, with halves going away from zero: 1234.5 gives 1235. Moves smaller
// than a twip therefore do not count as moved.
std::int16_t rounded(double twips) { return static_cast<std::int16_t>(std::lround(twips)); }

}  // namespace

// Swaps in the given clock and hands back the one it replaced, so a caller can restore it. Passing
// an empty clock returns to the system clock.
ComputerClock setComputerClock(ComputerClock clock) {
  std::swap(computerClock(), clock);
  return clock;
}

void ShowSetDateTime(const com::Ptr<qx740lib::DeviceCache>& cache) {
  auto dialog = com::make<frmSetDateTime>();
  dialog->Initialize(cache);
  dialog->Show(ui::vbModal);
  if (dialog->loaded()) dialog->Unload();
}

frmSetDateTime::frmSetDateTime()
    : ui::Form("frmSetDateTime"),
      lblTitle(client(), "2450:Form Title"),
      cmdSet(client(), "2451:Set"),
      cmdClose(client(), "2452:Cancel"),
      cmdHelp(client(), "2453:Help"),
      tmrLogout(1000, false) {
  EnsureStarted();
  put_Caption("Set Date / Time");
  put_BorderStyle(ui::vbFixedDialog);
  put_MinButton(false);
  put_MaxButton(false);
  put_WhatsThisButton(true);
  put_ShowInTaskbar(false);
  Move(0, 0, kClientWidth, kClientHeight);
  lblTitle.put_Visible(false);
  lblTitle.Move(120, 120, 2000, 255);

  // The editor control is added at run time, and editor_ is its object, whose events are connected
  // below.
  sdtDateTime = controls().Add(maker::PISetDateTime::kProgID, "sdtDateTime");
  sdtDateTime->Move(240, 240, 4170, 3000);
  sdtDateTime->put_Visible(true);
  editor_ = com::cast<maker::PISetDateTime>(sdtDateTime->get_Object());

  cmdSet.Move(240, 3600, 1215, 375);
  cmdClose.Move(1718, 3600, 1215, 375);
  cmdHelp.Move(3195, 3600, 1215, 375);
  // Cancel comes first in the tab order.
  QWidget::setTabOrder(cmdClose.widget(), sdtDateTime->widget());
  QWidget::setTabOrder(sdtDateTime->widget(), cmdSet.widget());
  QWidget::setTabOrder(cmdSet.widget(), cmdHelp.widget());

  links_.emplace_back(cmdSet.Click, [this] { cmdSet_Click(); });
  links_.emplace_back(cmdClose.Click, [this] { cmdClose_Click(); });
  links_.emplace_back(cmdHelp.Click, [this] { cmdHelp_Click(); });
  links_.emplace_back(tmrLogout.Tick, [this] { tmrLogout_Timer(); });
  links_.emplace_back(editor_->RequestDateTime, [this](Variant& date, bool& dst) { sdtDateTime_RequestDateTime(date, dst); });
  links_.emplace_back(editor_->UserActivity, [this] { sdtDateTime_UserActivity(); });
  // The connections that CancelOnEscape returns are kept with the others so they last as long as
  // the form.
  for (auto& link : CancelOnEscape(*this, cmdClose)) links_.push_back(std::move(link));
}

frmSetDateTime::~frmSetDateTime() {
  // Handlers are disconnected first, so none runs while the form is being destroyed. Detach is
  // guarded so that no error leaves the destructor.
  links_.clear();
  if (m_oUser) com::guard([&] { m_oUser->Detach(); });
}

maker::PISetDateTime& frmSetDateTime::editor() const { return *editor_; }

void frmSetDateTime::Initialize(const com::Ptr<qx740lib::DeviceCache>& oCache) {
  m_oUser = CacheManager().GetUserLogin();
  // The handler reads m_oCache when it is called, so once Form_Unload resets the cache it leaves
  // oConn as it was.
  links_.emplace_back(m_oUser->GetConnection, [this](com::Ptr<qx740lib::DeviceConnection>& oConn) {
    if (m_oCache) oConn = m_oCache->get_Connection();
  });
  m_oCache = oCache;
  // A null cache leaves the connection and unit config null. Reading then falls back to the
  // computer's clock, and Set reports an error.
  m_oConn = oCache ? oCache->get_Connection() : nullptr;
  m_oUnitConfig = oCache ? oCache->get_UnitConfig() : nullptr;
}

void frmSetDateTime::Form_Load() {
  fitClientArea();
  WindowHelper().CenterForm(*this);
  RestoreFormPosition(*this, kSection, kPositionValue);
  // The position is taken after restoring, so Form_Unload saves only when the user has moved the
  // window.
  m_iLeft = rounded(get_Left());
  m_iTop = rounded(get_Top());
  LocaliseDialog(*this, lblTitle);

  SetHelpIDs(cmdSet, kHelpTopic, 632);
  SetHelpIDs(cmdClose, kHelpTopic, 638);
  SetHelpIDs(cmdHelp, kHelpTopic, 0);
  // Guarded: if the editor's part help cannot be set, the dialog still works without it.
  com::guard([&] {
    auto control = com::query<maker::QXCControl>(sdtDateTime->get_Object());
    if (!control || !control->get_HasHelp()) return;
    auto help = control->get_HelpInfo();
    std::vector<Variant> parts;
    for (std::int32_t id : {-1, 627, 628, 629, 630, 631}) parts.emplace_back(id);
    help->SetPartHelpIDs(Variant(com::Array::variants(std::move(parts))));
    help->put_HelpFile(HelpFile());
  });

  if (m_oUnitConfig) editor_->put_TimeFormat(static_cast<std::int32_t>(m_oUnitConfig->get_TimeFormat()));
  editor_->put_DisplayFlag(editor_->get_DisplayFlag());
}

// The designed size is the client area's; the frame, known once the window has one, comes on top.
void frmSetDateTime::fitClientArea() {
  // The frame's share is Width minus ScaleWidth. With a client width of 4650, Width 4800 and
  // ScaleWidth 4650, the target is 4800. The window is resized only when it is off by at least one
  // twip.
  const double width = kClientWidth + get_Width() - get_ScaleWidth();
  const double height = kClientHeight + get_Height() - get_ScaleHeight();
  if (std::abs(width - get_Width()) >= 1) put_Width(width);
  if (std::abs(height - get_Height()) >= 1) put_Height(height);
}

void frmSetDateTime::Form_Activate() {
  // Runs only on the first activation.
  if (!m_bFirstActivate) return;
  fitClientArea();
  cmdClose.SetFocus();
  // The timer runs only while security is active for this device's users.
  if (m_oUser && m_oCache) tmrLogout.put_Enabled(m_oUser->SecurityActive(m_oCache->get_SecurityUsers()));
  m_bFirstActivate = false;
}

void frmSetDateTime::sdtDateTime_RequestDateTime(Variant& date, bool& dst) {
  // Any failure here shows the computer's time: no device, no clock variable, a failed read, or a
  // date that is not valid. dst is already set if the unit config was read.
  try {
    if (m_oUnitConfig) dst = m_oUnitConfig->get_DstEnabled();
    auto node = m_oConn ? m_oConn->get_DaxNode() : nullptr;
    if (!node) com::Raise(com::vbErrObjectNotSet, "No device is active");
    auto nv = node->LonMarkObject(0)->NetworkVariable("nvoTimeSet");
    if (!nv) com::Raise(com::vbErrObjectNotSet, "The controller has no clock variable");
    nv->Read();
    auto fields = nv->get_Fields();
    const std::int32_t month = field(fields, "month"), day = field(fields, "day"), year = field(fields, "year");
    const std::int32_t hour = field(fields, "hour"), minute = field(fields, "minute"), second = field(fields, "second");
    date = Variant::date(composeDate(year, month, day, hour, minute, second));
  } catch (...) {
    date = Variant::date(now());
  }
}

// Every step is guarded and the later steps still run, so an entered mode is always left. Only the
// first error is kept and reported.
void frmSetDateTime::cmdSet_Click() {
  {
    std::optional<ui::HourglassPointer> busy(std::in_place);
    std::optional<com::Error> firstError;
    auto attempt = [&](auto&& step) {
      if (auto error = com::guard(step); error && !firstError) firstError = error;
    };

    bool dst = false;
    Variant time, date;
    attempt([&] { editor_->GetDateTime(dst, time, date); });
    com::Ptr<qx740::DaxNode> node;
    attempt([&] {
      node = m_oConn ? m_oConn->get_DaxNode() : nullptr;
      if (!node) com::Raise(com::vbErrObjectNotSet, "No device is active");
    });

    com::Ptr<qx740::DaxNetworkVariable> timeSet;
    if (node) attempt([&] { timeSet = node->LonMarkObject(0)->NetworkVariable("nviTimeSet"); });
    if (timeSet) {
      int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, unused = 0;
      // The clock part comes from time and the calendar part from date; fields not wanted go to
      // unused.
      attempt([&] { com::civilFromSerial(time.toDate().serial, unused, unused, unused, hour, minute, second); });
      attempt([&] { com::civilFromSerial(date.toDate().serial, year, month, day, unused, unused, unused); });
      auto fields = timeSet->get_Fields();
      const std::initializer_list<std::pair<const char*, int>> order = {
          {"hour", hour}, {"minute", minute}, {"second", second}, {"month", month}, {"day", day}, {"year", year}};
      for (auto [name, value] : order)
        attempt([&] { fields->Item(Variant(name))->put_Value(0, Variant(static_cast<std::int32_t>(value))); });
      // A record only partly set never goes out: 30 December 1899 is no date to give a controller.
      if (!firstError) attempt([&] { timeSet->Send(127, true); });
    }

    com::Ptr<qx740::DaxNetworkVariable> config;
    // The config is read, its DST field is set, and it is sent only inside the entered mode. The
    // unit config takes the new flag only after that send succeeds.
    if (node) attempt([&] { config = node->LonMarkObject(1)->NetworkVariable("nciQXC_cfg"); });
    if (config) {
      attempt([&] { config->Read(); });
      attempt([&] { config->get_Fields()->Item(Variant("dstEnabled"))->put_Value(0, Variant(std::int32_t(dst ? 1 : 0))); });
      com::Ptr<qx740::DaxModeControl> mode;
      attempt([&] {
        mode = node->get_ModeControl();
        mode->Enter(2, 1);
      });
      if (!firstError)
        attempt([&] {
          config->Send(127, true);
          if (m_oUnitConfig) m_oUnitConfig->put_DstEnabled(dst);
        });
      // The mode is left whenever it was obtained, even after a failed send.
      if (mode) attempt([&] { mode->Leave(2); });
    }

    busy.reset();  // the pointer is back before the message
    if (firstError) {
      // Guarded, so an error while showing the message still lets the dialog unload.
      com::guard([&] {
        MessageHelper().ShowMessage(Variant(FillTextArgs(LoadString(5052).value_or(""), {firstError->description()})), 16, 0);
      });
    }
    noteActivity();
  }
  // Set unloads the dialog whether or not the writes succeeded.
  Unload();
}

void frmSetDateTime::cmdClose_Click() { Unload(); }

void frmSetDateTime::cmdHelp_Click() {
  // The Help button is the active control while it is clicked.
  ShowHtmlHelpTopic(static_cast<std::int32_t>(get_hWnd()), cmdHelp.get_HelpContextID());
  noteActivity();
}

void frmSetDateTime::sdtDateTime_UserActivity() { noteActivity(); }

// Checked on each tick; a logged-out user closes the dialog as Cancel would.
void frmSetDateTime::tmrLogout_Timer() {
  if (m_oUser && m_oUser->get_IsLoggedOut()) {
    tmrLogout.put_Enabled(false);
    cmdClose_Click();
  }
}

void frmSetDateTime::noteActivity() {
  if (m_oUser) m_oUser->NoteActivity();
}

// Unloading is never refused. The timer is stopped first so no tick arrives afterwards.
void frmSetDateTime::Form_Unload(bool&) {
  tmrLogout.put_Enabled(false);
  if (rounded(get_Left()) != m_iLeft || rounded(get_Top()) != m_iTop) SaveFormPosition(*this, kSection, kPositionValue);
  m_oCache.reset();
  m_oConn.reset();
  m_oUnitConfig.reset();
  if (m_oUser) {
    m_oUser->Detach();
    m_oUser.reset();
  }
}

}  // namespace LNS_CEA_QX740r03_CTL
