/*
 * Edits the controller's user security table one user at a time. InitSecurity takes the device
 * cache and the login object and decides the edit right; Form_Load lays out the controls for the
 * device; Form_Activate fills the user names once; each selection loads that user's password,
 * permissions and logout choice. Every edit goes straight into the table, and the commit button
 * (Download online, Save offline) is enabled while the table reports changes. Each row is a
 * picture box holding a label, plus a check box, kept in rows_ by index. Arrow keys move through
 * tabStops_ and through the rowAbove table. A one-second timer closes the dialog once the login
 * reports a logout.
 */
#include "frmSecurity.h"

#include <algorithm>

#include "DialogSupport.h"
#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "StatusTexts.h"
#include "maker/KeyFilter.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/SecurityUsers.h"
#include "qx740lib/StatusManager.h"
#include "qx740lib/UserLogin.h"
#include "ui/application.h"

namespace LNS_CEA_QX740r03_CTL {

namespace {

// Upper limit for the name field; Form_Load lowers it to the table's own name length when that is
// shorter.
constexpr std::int32_t kNameLength = 24;
constexpr std::int32_t kPasswordLength = 8;
constexpr int kRowHeight = 255;
// Vertical distance between the rows of Frame1, in the same units as Move.
constexpr int kRowStep = 285;
// Not a key of rows_: the Show Password row is kept outside rows_.
constexpr int kShowPasswordRow = -1;  // the Show Password row in the arrow-key table

// The row an Up (or Left) key on a row's picture box moves to: up through a group, wrapping
// within it.
int rowAbove(int row) {
  // Example: Up on row 3 moves to 2, and on row 0 it wraps to 7; rows 9 and 12 lead to each other;
  // Show Password, 15 and 10 form a cycle.
  switch (row) {
    case 0: return 7;
    case 8: return 5;
    case 6: return 8;
    case 7: return 6;
    case 9: return 12;
    case 12: return 9;
    case kShowPasswordRow: return 15;
    case 10: return kShowPasswordRow;
    case 15: return 10;
    default: return row - 1;  // 1 to 5
  }
}

// Keeps a flag set for a scope, also when a handler fails.
class Raised {
public:
  // Setting the flag here and clearing it in the destructor means an exception thrown in between
  // still leaves the flag cleared.
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

private:
  bool& flag_;
};

// Relies on the four arrow key codes running consecutively from Left to Down.
bool isArrow(std::int16_t key) { return key >= ui::vbKeyLeft && key <= ui::vbKeyDown; }
bool isBack(std::int16_t key) { return key == ui::vbKeyLeft || key == ui::vbKeyUp; }


}  // namespace

const std::vector<int>& frmSecurity::RowIndexes() {
  // Thirteen indexes with gaps: 11, 13 and 14 have no row.
  static const std::vector<int> rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15};
  return rows;
}

frmSecurity::Row frmSecurity::makeRow(ui::Frame& frame, int left, int top, int labelWidth, int checkLeft,
                                      std::string_view caption) {
  // The label sits inside a picture box so the box can take the focus and receive KeyUp; the check
  // box sits beside it at checkLeft.
  Row row;
  row.pic = std::make_unique<ui::PictureBox>(frame.container());
  row.pic->put_BorderStyle(ui::vbBSNoBorder);
  row.pic->Move(left, top, labelWidth, kRowHeight);
  row.lbl = std::make_unique<ui::Label>(row.pic->container(), caption);
  row.lbl->Move(0, 0, labelWidth, kRowHeight);
  row.chk = std::make_unique<ui::CheckBox>(frame.container(), "----");
  row.chk->Move(checkLeft, top, 255, kRowHeight);
  // The order of pushes is the order arrowToTabStop walks: the picture box, then its check box.
  tabStops_.push_back(row.pic.get());
  tabStops_.push_back(row.chk.get());
  return row;
}

frmSecurity::frmSecurity()
    : ui::Form("frmSecurity"),
      lblTitle(client(), "2500:Security"),
      lblName(client(), "2501:User Name:"),
      cboUserName(client(), ui::vbComboDropdown),
      fraControls(client()),
      lblPassword(fraControls.container(), "2502:User Password:"),
      txtPassword(fraControls.container()),
      Frame1(fraControls.container()),
      fraUserAccess(fraControls.container(), "2504:Operator Display Access"),
      lblCustomDisplayHdr(fraUserAccess.container(), "2505:Display"),
      fraDownloadOptions(fraControls.container(), "2516:Pindle/SGP Options"),
      fraLogoutTimer(fraControls.container(), "2519:Logout Timer"),
      cmdDownload(client(), "2510:&Download"),
      cmdSave(client(), "2513:&Save"),
      cmdCancel(client(), "2511:&Cancel"),
      cmdHelp(client(), "2512:&Help"),
      tmrLogout(1000, false),
      keyFilter_(com::make<maker::KeyFilter>()) {
  EnsureStarted();
  put_Caption("Security");
  put_BorderStyle(ui::vbFixedDialog);
  put_MinButton(false);
  put_MaxButton(false);
  put_ShowInTaskbar(false);
  Move(0, 0, 5040, 6840);
  lblTitle.put_Visible(false);
  lblTitle.Move(120, 6480, 1500, 255);

  lblName.Move(120, 180, 1455, 255);
  cboUserName.Move(1680, 120, 3135, 315);
  tabStops_.push_back(&cboUserName);

  fraControls.put_BorderStyle(0);
  fraControls.Move(0, 555, 9615, 5175);
  lblPassword.Move(120, 75, 1455, 255);
  txtPassword.Move(1680, 30, 1215, 315);
  txtPassword.put_MaxLength(kPasswordLength);
  tabStops_.push_back(&txtPassword);

  // Design order top to bottom: enable, supervisor, Show Password (load reorders them).
  Frame1.put_BorderStyle(0);
  Frame1.Move(120, 480, 4695, 825);
  rows_[kRowEnabled] = makeRow(Frame1, 285, 0, 4350, 0, "2503:Enable security access for this user?");
  rows_[kRowSupervisor] = makeRow(Frame1, 285, kRowStep, 4350, 0, "2515:Security Supervisor");
  // Show Password gets a row like the others but stays outside rows_; the raw pointers are used by
  // its handlers.
  showPassword_ = makeRow(Frame1, 285, 2 * kRowStep, 4350, 0, "2514:Show Password");
  chkShowPassword_ = showPassword_.chk.get();
  lblShowPassword_ = showPassword_.lbl.get();
  picShowPassword_ = showPassword_.pic.get();
  // Hidden until Form_Load moves Frame1 and shows them.
  for (auto* c : std::initializer_list<ui::ControlBase*>{chkShowPassword_, picShowPassword_, rows_[kRowSupervisor].chk.get(),
                                                         rows_[kRowSupervisor].pic.get()})
    c->put_Visible(false);

  fraUserAccess.Move(120, 1380, 4695, 3165);
  lblCustomDisplayHdr.Move(405, 420, 2400, 255);
  lblAllowAdjustment_[0] = std::make_unique<ui::Label>(fraUserAccess.container(), "2506:Allow Adjustment");
  lblAllowAdjustment_[0]->Move(3315, 240, 1215, 435);
  int top = 720;
  const char* displayRows[] = {"Custom Display 1", "Custom Display 2", "Custom Display 3",
                               "Custom Display 4", "Custom Display 5", "Custom Display 6"};
  // Six custom display rows (0 to 5), 270 apart, keep placeholder captions until Form_Load renames
  // them; schedule, date and override continue at the same spacing.
  for (int i = 0; i < 6; ++i, top += 270) rows_[i] = makeRow(fraUserAccess, 405, top, 2850, 3720, displayRows[i]);
  rows_[kRowSchedule] = makeRow(fraUserAccess, 405, top, 2850, 3720, "2507:Schedule");
  top += 270;
  rows_[kRowDateTime] = makeRow(fraUserAccess, 405, top, 2850, 3720, "2508:Date and Time");
  top += 270;
  rows_[kRowStandardOverride] = makeRow(fraUserAccess, 405, top, 2850, 3720, "2509:Standard Override");

  fraDownloadOptions.Move(4935, 1380, 4575, 1215);
  lblAllowAdjustment_[1] = std::make_unique<ui::Label>(fraDownloadOptions.container(), "2506:Allow Adjustment");
  lblAllowAdjustment_[1]->Move(3315, 240, 1215, 435);
  rows_[kRowDownloadConfig] = makeRow(fraDownloadOptions, 120, 720, 3135, 3720, "2517:Download Configuration/SGP");
  rows_[kRowResetMemory] = makeRow(fraDownloadOptions, 120, 990, 3135, 3720, "2518:Reset Memory/Flash Download");
  // Hidden until LayoutDownloadOptions finds security active.
  fraDownloadOptions.put_Visible(false);

  fraLogoutTimer.Move(4935, 2715, 4575, 1005);
  const char* logoutTexts[] = {"2521:30 minute timeout", "2520:3 minute timeout"};
  // Index 1 ("3 minute") is built first, so it takes the top row at 300 and comes before index 0
  // in the tab stops.
  for (int i : {1, 0}) {
    const int rowTop = i == 1 ? 300 : 600;
    optLogoutTimer_[i] = std::make_unique<ui::OptionButton>(fraLogoutTimer.container());
    optLogoutTimer_[i]->Move(120, rowTop, 255, kRowHeight);
    picLogoutTimer_[i] = std::make_unique<ui::PictureBox>(fraLogoutTimer.container());
    picLogoutTimer_[i]->put_BorderStyle(ui::vbBSNoBorder);
    picLogoutTimer_[i]->Move(405, rowTop, 3000, kRowHeight);
    lblLogoutTimer_[i] = std::make_unique<ui::Label>(picLogoutTimer_[i]->container(), logoutTexts[i]);
    lblLogoutTimer_[i]->Move(0, 0, 3000, kRowHeight);
    tabStops_.push_back(picLogoutTimer_[i].get());
    tabStops_.push_back(optLogoutTimer_[i].get());
  }
  // The 30-minute option stays selected until LoadUser reads the user's choice.
  optLogoutTimer_[0]->put_Value(true);
  fraLogoutTimer.put_Visible(false);

  cmdDownload.Move(1200, 5880, 1215, 375);
  cmdDownload.put_Enabled(false);
  cmdSave.Move(120, 6360, 1215, 375);
  cmdSave.put_Enabled(false);
  // Hidden; Form_Load moves it into Download's place when the device is offline.
  cmdSave.put_Visible(false);
  cmdCancel.Move(2535, 5880, 1215, 375);
  cmdHelp.Move(3870, 5880, 1215, 375);
  for (ui::ControlBase* b : std::initializer_list<ui::ControlBase*>{&cmdDownload, &cmdSave, &cmdCancel, &cmdHelp})
    tabStops_.push_back(b);

  links_.emplace_back(cboUserName.Click, [this] { cboUserName_Click(); });
  links_.emplace_back(cboUserName.Change, [this] { cboUserName_Change(); });
  links_.emplace_back(cboUserName.KeyPress, [this](std::int16_t& key) { cboUserName_KeyPress(key); });
  links_.emplace_back(txtPassword.Change, [this] { txtPassword_Change(); });
  links_.emplace_back(txtPassword.GotFocus, [this] { keyFilter_->GotFocus(txtPassword.edit()); });
  links_.emplace_back(txtPassword.KeyPress,
                      [this](std::int16_t& key) { keyFilter_->KeyPress(key, txtPassword.edit(), maker::KeyFilter::kDigits); });
  // The index is copied into i, so each lambda keeps its own row.
  for (auto& [index, row] : rows_) {
    const int i = index;
    links_.emplace_back(row.chk->Click, [this, i] { chkPermission_Click(i); });
    links_.emplace_back(row.lbl->Click, [this, i] { lblPermission_Click(i); });
    links_.emplace_back(row.lbl->DblClick, [this, i] { lblPermission_Click(i); });
    links_.emplace_back(row.pic->KeyUp, [this, i](std::int16_t& key, std::int16_t) { picPermission_KeyUp(i, key); });
    // An arrow key on a check box walks the tab stops, while an arrow key on a picture box goes to
    // a row's check box.
    links_.emplace_back(row.chk->KeyDown, [this, c = row.chk.get()](std::int16_t& key, std::int16_t) { arrowToTabStop(*c, key); });
  }
  links_.emplace_back(chkShowPassword_->Click, [this] { chkShowPassword_Click(); });
  links_.emplace_back(lblShowPassword_->Click, [this] { lblPermission_Click(kShowPasswordRow); });
  links_.emplace_back(lblShowPassword_->DblClick, [this] { lblPermission_Click(kShowPasswordRow); });
  links_.emplace_back(picShowPassword_->KeyUp,
                      [this](std::int16_t& key, std::int16_t) { picPermission_KeyUp(kShowPasswordRow, key); });
  links_.emplace_back(chkShowPassword_->KeyDown, [this](std::int16_t& key, std::int16_t) { arrowToTabStop(*chkShowPassword_, key); });
  for (int i : {0, 1}) {
    // A click on a logout label selects its option and moves the focus there.
    auto select = [this, i] {
      optLogoutTimer_[i]->put_Value(true);
      optLogoutTimer_[i]->SetFocus();
    };
    links_.emplace_back(optLogoutTimer_[i]->Click, [this, i] { optLogoutTimer_Click(i); });
    links_.emplace_back(lblLogoutTimer_[i]->Click, select);
    links_.emplace_back(lblLogoutTimer_[i]->DblClick, select);
    links_.emplace_back(picLogoutTimer_[i]->KeyUp, [this, i](std::int16_t& key, std::int16_t) { picLogoutTimer_KeyUp(i, key); });
    links_.emplace_back(optLogoutTimer_[i]->KeyDown,
                        [this, o = optLogoutTimer_[i].get()](std::int16_t& key, std::int16_t) { arrowToTabStop(*o, key); });
  }
  links_.emplace_back(cmdDownload.Click, [this] { cmdDownload_Click(); });
  links_.emplace_back(cmdSave.Click, [this] { cmdSave_Click(); });
  links_.emplace_back(cmdCancel.Click, [this] { cmdCancel_Click(); });
  links_.emplace_back(cmdHelp.Click, [this] { cmdHelp_Click(); });
  links_.emplace_back(tmrLogout.Tick, [this] { tmrLogout_Timer(); });
  for (auto& link : CancelOnEscape(*this, cmdCancel)) links_.push_back(std::move(link));
}

frmSecurity::~frmSecurity() {
  links_.clear();
  // Guarded, so a failing detach does not leave the destructor.
  if (m_oUser) com::guard([&] { m_oUser->Detach(); });
}

ui::CheckBox& frmSecurity::chkPermission(int index) const {
  auto it = rows_.find(index);
  // Raised for any index not in rows_, kShowPasswordRow included.
  if (it == rows_.end()) com::Raise(ui::errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist");
  return *it->second.chk;
}
ui::Label& frmSecurity::lblPermission(int index) const {
  // Called only for its check of the index.
  chkPermission(index);
  return *rows_.at(index).lbl;
}
ui::PictureBox& frmSecurity::picPermission(int index) const {
  chkPermission(index);
  return *rows_.at(index).pic;
}
// Any index other than 0 maps to element 1.
ui::Label& frmSecurity::lblAllowAdjustment(int index) const { return *lblAllowAdjustment_[index == 0 ? 0 : 1]; }
ui::OptionButton& frmSecurity::optLogoutTimer(int index) const { return *optLogoutTimer_[index == 0 ? 0 : 1]; }
ui::Label& frmSecurity::lblLogoutTimer(int index) const { return *lblLogoutTimer_[index == 0 ? 0 : 1]; }
ui::PictureBox& frmSecurity::picLogoutTimer(int index) const { return *picLogoutTimer_[index == 0 ? 0 : 1]; }

void frmSecurity::InitSecurity(const com::Ptr<qx740lib::DeviceCache>& oCache) {
  m_oUser = CacheManager().GetUserLogin();
  // The handler answers the cache's connection when asked, and nothing when there is no cache.
  links_.emplace_back(m_oUser->GetConnection, [this](com::Ptr<qx740lib::DeviceConnection>& oConn) {
    if (cache_) oConn = cache_->get_Connection();
  });
  cache_ = oCache;
  if (!cache_) {
    // Without a cache no users are listed and nothing can be edited.
    userCount_ = 0;
    editRight_ = false;
    return;
  }
  userCount_ = cache_->get_Connection()->get_Revision()->get_Users();
  auto users = cache_->get_SecurityUsers();
  // When security is not active on the table, anyone may edit; otherwise only a login allowed to
  // edit security may.
  editRight_ = m_oUser->SecurityActive(users) ? m_oUser->CanEditSecurity(users) : true;
}

void frmSecurity::Form_Load() {
  LocaliseDialog(*this, lblTitle);
  if (cache_) {
    // Example: a revision with 4 custom displays renames the labels of rows 0 to 2; any count
    // above 7 still stops at 6. Rows beyond the count keep their placeholders.
    const int displays = std::min(cache_->get_Connection()->get_Revision()->get_CDs() - 1, 6);
    auto manager = cache_->get_StatusManager();
    for (int n = 1; n <= displays; ++n) lblPermission(n - 1).put_Caption(manager->CustomDisplay(static_cast<std::int16_t>(n))->get_Name());
    table_ = cache_->get_SecurityUsers();
  }
  // The field holds no more than the table stores: a longer name would only be refused.
  const std::size_t nameLength = table_ ? std::min<std::size_t>(kNameLength, table_->get_NameLength()) : kNameLength;
  LimitComboText(&cboUserName, static_cast<std::int32_t>(nameLength));

  if (IsDeviceOnline(cache_)) {
    // commit_ is the button that followChanged enables and disables.
    commit_ = &cmdDownload;
  } else {
    // Offline, Save takes Download's place.
    cmdSave.Move(cmdDownload.get_Left(), cmdDownload.get_Top());
    cmdSave.put_Visible(true);
    cmdDownload.put_Visible(false);
    commit_ = &cmdSave;
  }

  // Show Password joins the supervisor group at the top right: Show Password, supervisor,
  // enable, top to bottom.
  Frame1.Move(fraDownloadOptions.get_Left(), txtPassword.get_Top());
  Frame1.put_Width(std::min(Frame1.get_Width(), fraControls.get_Width() - Frame1.get_Left()));  // ends inside fraControls
  Row& enabled = rows_[kRowEnabled];
  // The tops are swapped so Show Password moves to the enabled row's place and the enabled row
  // moves to where Show Password was.
  const double checkTop = chkShowPassword_->get_Top(), picTop = picShowPassword_->get_Top();
  chkShowPassword_->put_Top(enabled.chk->get_Top());
  enabled.chk->put_Top(checkTop);
  picShowPassword_->put_Top(enabled.pic->get_Top());
  enabled.pic->put_Top(picTop);
  chkShowPassword_->put_Visible(true);
  picShowPassword_->put_Visible(true);
  rows_[kRowSupervisor].chk->put_Visible(true);
  rows_[kRowSupervisor].pic->put_Visible(true);

  LayoutDownloadOptions();

  // The buttons line up under the download options, with the gap they have as designed.
  const double gap = cmdHelp.get_Left() - (cmdCancel.get_Left() + cmdCancel.get_Width());
  // Widened by the download options frame plus a margin, even while that frame is hidden.
  put_Width(get_Width() + fraDownloadOptions.get_Width() + 120);
  // Help's right edge is aligned with the frame's right edge: fraControls' offset plus the frame's
  // own position and width.
  cmdHelp.put_Left(fraControls.get_Left() + fraDownloadOptions.get_Left() + fraDownloadOptions.get_Width() -
                   cmdHelp.get_Width());
  cmdCancel.put_Left(cmdHelp.get_Left() - gap - cmdCancel.get_Width());
  cmdDownload.put_Left(cmdCancel.get_Left() - gap - cmdDownload.get_Width());
  // Save and Download get the same left edge, since only one of them shows.
  cmdSave.put_Left(cmdCancel.get_Left() - gap - cmdSave.get_Width());

  txtPassword.put_PasswordChar("*");

  // Without the edit right every check box, both options and the password are disabled.
  for (auto& [index, row] : rows_) row.chk->put_Enabled(editRight_);
  chkShowPassword_->put_Enabled(editRight_);
  optLogoutTimer_[0]->put_Enabled(editRight_);
  optLogoutTimer_[1]->put_Enabled(editRight_);
  fraControls.put_Enabled(editRight_);
  txtPassword.put_Enabled(editRight_);
  // Without the edit right the name can be chosen but not changed, by keys or the clipboard.
  cboUserName.put_Locked(!editRight_);

  WindowHelper().CenterForm(*this);
}

void frmSecurity::LayoutDownloadOptions() {
  // Visible only while the table's security is active; this is checked again after a supervisor or
  // enabled change.
  const bool visible = m_oUser && cache_ && m_oUser->SecurityActive(cache_->get_SecurityUsers());
  fraDownloadOptions.put_Visible(visible);
  for (int i : {kRowDownloadConfig, kRowResetMemory}) {
    rows_[i].chk->put_Visible(visible);
    rows_[i].pic->put_Visible(visible);
  }
}

void frmSecurity::Form_Activate() {
  // Only the first activation fills the names; later activations keep the selection and the edits.
  if (!firstActivation_) return;
  ui::HourglassPointer busy;
  cboUserName.Clear();
  if (cache_) {
    // Names come from table_, using user numbers from 1 up to the revision's user count.
    for (std::int16_t u = 1; u <= userCount_; ++u) cboUserName.AddItem(table_->get_UserName(u));
    if (userCount_ > 0) cboUserName.put_ListIndex(0);
  }
  // The logout timer runs only while security is active.
  if (m_oUser && cache_) tmrLogout.put_Enabled(m_oUser->SecurityActive(cache_->get_SecurityUsers()));
  firstActivation_ = false;
}

bool frmSecurity::readPermission(int index) const {
  const std::int16_t u = currentUser_;
  // Maps a row index to its table property; a custom display row reads display index+1, so row 2
  // reads display 3.
  switch (index) {
    case kRowSchedule: return table_->get_ScheduleAccess(u);
    case kRowDateTime: return table_->get_DateTimeAccess(u);
    case kRowStandardOverride: return table_->get_StandardOverrideAccess(u);
    case kRowDownloadConfig: return table_->get_DownloadConfigAccess(u);
    case kRowResetMemory: return table_->get_ResetMemoryAccess(u);
    case kRowSupervisor: return table_->get_Supervisor(u);
    case kRowEnabled: return table_->get_SecurityEnabled(u);
    default: return table_->get_CustomDisplayAccess(u, static_cast<std::int16_t>(index + 1));
  }
}

// Two rows stand for two permissions each: both are written from the one box.
void frmSecurity::writePermission(int index, bool value) {
  const std::int16_t u = currentUser_;
  switch (index) {
    case kRowSchedule: table_->put_ScheduleAccess(u, value); break;
    case kRowDateTime: table_->put_DateTimeAccess(u, value); break;
    case kRowStandardOverride: table_->put_StandardOverrideAccess(u, value); break;
    case kRowDownloadConfig:
      table_->put_DownloadConfigAccess(u, value);
      table_->put_DownloadSgpAccess(u, value);
      break;
    case kRowResetMemory:
      table_->put_ResetMemoryAccess(u, value);
      table_->put_DownloadFlashAccess(u, value);
      break;
    case kRowSupervisor:
      table_->put_Supervisor(u, value);
      // Supervisor and enabled can change whether security is active, so the download options are
      // laid out again.
      LayoutDownloadOptions();
      break;
    case kRowEnabled:
      table_->put_SecurityEnabled(u, value);
      LayoutDownloadOptions();
      break;
    default: table_->put_CustomDisplayAccess(u, static_cast<std::int16_t>(index + 1), value); break;
  }
}

void frmSecurity::LoadUser() {
  // loading_ is set so that Change and Click handlers fired by the updates below write nothing
  // back to the table.
  Raised loading(loading_);
  // List index 0 is user 1.
  currentUser_ = static_cast<std::int16_t>(cboUserName.get_ListIndex() + 1);
  txtPassword.put_Text(table_->get_Password(currentUser_));
  for (auto& [index, row] : rows_) row.chk->put_Value(readPermission(index) ? ui::vbChecked : ui::vbUnchecked);
  // A short logout selects option 1, the 3-minute timeout.
  optLogoutTimer_[table_->get_ShortLogout(currentUser_) ? 1 : 0]->put_Value(true);
  noteActivity();
}

void frmSecurity::cboUserName_Click() {
  // inSelection_ stops re-entry while a user loads; a negative index (no selection) is ignored.
  if (inSelection_ || !table_ || cboUserName.get_ListIndex() < 0) return;
  Raised guard(inSelection_);
  LoadUser();
}

void frmSecurity::cboUserName_KeyPress(std::int16_t& keyAscii) {
  // Setting the key to 0 discards it.
  if (!editRight_) keyAscii = 0;
}

void frmSecurity::cboUserName_Change() {
  if (loading_ || inNameChange_ || currentUser_ < 1 || !table_) return;
  // put_Text below raises Change again; the flag makes that nested call return at once.
  Raised guard(inNameChange_);
  if (!editRight_) {
    // Nothing may change the name without the right: the table's name comes back.
    cboUserName.put_Text(table_->get_UserName(currentUser_));
    return;
  }
  const std::string typed = cboUserName.get_Text();
  table_->put_UserName(currentUser_, typed);
  const std::string stored = table_->get_UserName(currentUser_);
  // The list entry shows the name the table stored, which may differ from the typed one; the edit
  // box keeps the typed text and the caret stays where it was.
  ReplaceComboText(&cboUserName, static_cast<std::int16_t>(currentUser_ - 1), typed, stored);
  followChanged();
}

void frmSecurity::txtPassword_Change() {
  // currentUser_ is 0 until the first user loads, so earlier changes are ignored.
  if (loading_ || currentUser_ < 1 || !table_) return;
  table_->put_Password(currentUser_, txtPassword.get_Text());
  followChanged();
}

void frmSecurity::chkPermission_Click(int index) {
  if (loading_ || currentUser_ < 1 || !table_) return;
  // The box's current value is written as it stands.
  writePermission(index, chkPermission(index).get_Value() == ui::vbChecked);
  followChanged();
  noteActivity();
}

void frmSecurity::optLogoutTimer_Click(int index) {
  if (loading_ || currentUser_ < 1 || !table_) return;
  // Index 1 is the short (3 minute) timeout.
  table_->put_ShortLogout(currentUser_, index == 1);
  followChanged();
  noteActivity();
}

void frmSecurity::chkShowPassword_Click() {
  // An empty password character shows the text in clear; not gated by loading_, so it applies at
  // any time.
  txtPassword.put_PasswordChar(chkShowPassword_->get_Value() == ui::vbChecked ? "" : "*");
  noteActivity();
}

void frmSecurity::lblPermission_Click(int index) {
  ui::CheckBox& box = index == kShowPasswordRow ? *chkShowPassword_ : chkPermission(index);
  // A disabled box (no edit right) ignores clicks on its label.
  if (!box.get_Enabled()) return;
  // Toggles the box, then focuses it so further keys go there.
  box.put_Value(box.get_Value() == ui::vbUnchecked ? ui::vbChecked : ui::vbUnchecked);
  box.SetFocus();
}

void frmSecurity::picPermission_KeyUp(int index, std::int16_t& keyCode) {
  if (!isArrow(keyCode)) return;
  // Right or Down goes to the row's own check box; Left or Up goes to the check box of the row
  // rowAbove names; Show Password is reached through its pointer rather than rows_.
  const int target = isBack(keyCode) ? rowAbove(index) : index;
  (target == kShowPasswordRow ? *chkShowPassword_ : chkPermission(target)).SetFocus();
}

void frmSecurity::picLogoutTimer_KeyUp(int index, std::int16_t& keyCode) {
  if (!isArrow(keyCode)) return;
  // Back selects the other option (1 - index), forward selects the row's own option.
  ui::OptionButton& option = *optLogoutTimer_[isBack(keyCode) ? 1 - index : index];
  option.put_Value(true);
  option.SetFocus();
}

// An arrow key on a check box or option moves to the previous or next tab stop that can take
// the focus.
void frmSecurity::arrowToTabStop(ui::ControlBase& from, std::int16_t& keyCode) {
  if (!isArrow(keyCode)) return;
  const int step = isBack(keyCode) ? -1 : 1;
  // The key is consumed before the lookup, even when the control is not a tab stop.
  keyCode = 0;
  auto at = std::find(tabStops_.begin(), tabStops_.end(), &from);
  if (at == tabStops_.end()) return;
  const int n = static_cast<int>(tabStops_.size());
  int i = static_cast<int>(at - tabStops_.begin());
  // At most one full round, wrapping at both ends; hidden or disabled stops are skipped. Example:
  // Up on the first stop lands on the last usable one.
  for (int tries = 0; tries < n; ++tries) {
    i = (i + step + n) % n;
    ui::ControlBase* c = tabStops_[i];
    if (c->widget() && c->widget()->isVisibleTo(client()) && c->widget()->isEnabled()) {
      c->SetFocus();
      return;
    }
  }
}

void frmSecurity::followChanged() {
  // Follows the table's changed flag, so the button is disabled again once the table reports no
  // changes.
  if (commit_ && table_) commit_->put_Enabled(table_->get_Changed());
}

void frmSecurity::noteActivity() {
  if (m_oUser) m_oUser->NoteActivity();
}

void frmSecurity::cmdCancel_Click() { Unload(); }

void frmSecurity::cmdHelp_Click() {
  // The Help button has the focus while it is clicked; its number is the dialog's topic.
  ShowHtmlHelpTopic(static_cast<std::int32_t>(get_hWnd()), cmdHelp.get_HelpContextID());
  noteActivity();
}

void frmSecurity::tmrLogout_Timer() {
  // Checked on every one-second tick; the timer stops before the dialog closes.
  if (m_oUser && m_oUser->get_IsLoggedOut()) {
    tmrLogout.put_Enabled(false);
    cmdCancel_Click();
  }
}

void frmSecurity::Form_Unload(bool&) {
  tmrLogout.put_Enabled(false);
  // The edit is ended before the references are dropped; clearing commit_ makes any later
  // followChanged do nothing.
  if (table_) table_->EndEdit();
  table_.reset();
  cache_.reset();
  commit_ = nullptr;
  if (m_oUser) {
    bool ok = false;
    m_oUser->Detach(ok);
    m_oUser.reset();
  }
}

}  // namespace LNS_CEA_QX740r03_CTL
