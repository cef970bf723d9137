// The security dialog's checks before the table is committed, and the two buttons that commit
// it (download to the controller, or download and save the ZCF file).
#include <string>

#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "SaveZcf.h"
#include "frmSecurity.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/SecurityUsers.h"
#include "qx740lib/UserLogin.h"
#include "ui/application.h"

namespace LNS_CEA_QX740r03_CTL {

using com::Variant;

namespace {

// Enabled users whose password is shorter than this stop the commit: a three-character password
// fails and a four-character one passes.
constexpr std::size_t kShortestPassword = 4;

// Message-box codes of the checks.
constexpr std::int32_t kStop = 16, kExclamation = 48, kInformation = 64;
// These are the standard message-box button sets and replies: after an OK/Cancel box only OK
// continues, and after a Yes/No box only Yes does.
constexpr std::int32_t kOkOnly = 0, kOkCancel = 1, kYesNo = 4;
constexpr std::int32_t kAnswerOk = 1, kAnswerYes = 6;

// A missing string resource gives empty text instead of failing.
std::string text(int id) { return LoadString(id).value_or(std::string()); }

}  // namespace

// Compares against users 1 to userCount_ and answers the lowest-numbered match. If users 2 and 5
// share a password, user 2 gets 5 and user 5 gets 2. An empty password never matches, so two users
// without passwords both pass.
std::int16_t frmSecurity::FindDuplicatePassword(std::int16_t user) {
  const std::string password = table_->get_Password(user);
  if (password.empty()) return -1;
  for (std::int16_t i = 1; i <= userCount_; ++i)
    if (i != user && table_->get_Password(i) == password) return i;
  return -1;
}

// Four stages run in order, and each runs only if the ones before it passed: short passwords of
// enabled users, duplicate passwords, names left at their default, and a question about rights
// that no enabled user holds.
void frmSecurity::ValidateSecurity(std::int16_t& mousePointer, bool& answer) {
  mousePointer = static_cast<std::int16_t>(ui::ScreenMousePointer());
  ui::SetScreenMousePointer(ui::vbHourglass);
  cmdCancel.put_Enabled(false);
  if (commit_) commit_->put_Enabled(false);
  cmdHelp.put_Enabled(false);

  const Variant title(text(105));
  answer = true;
  bool anyEnabled = false, anySupervisor = false, anyConfig = false, anyFlash = false;
  Variant message;
  std::int16_t userToShow = -1;

  // Disabled users are skipped, so their passwords and rights count for nothing here.
  for (std::int16_t u = 1; u <= userCount_; ++u) {
    if (!table_->get_SecurityEnabled(u)) continue;
    anyEnabled = true;
    if (table_->get_Password(u).size() < kShortestPassword) {
      answer = false;
      message = Variant(std::int32_t(5005));
      userToShow = u;
      break;
    }
    anySupervisor = anySupervisor || table_->get_Supervisor(u);
    anyConfig = anyConfig || table_->get_DownloadConfigAccess(u);
    anyFlash = anyFlash || table_->get_DownloadFlashAccess(u);
  }

  // Unlike the length check, this covers every user, enabled or not.
  if (answer) {
    for (std::int16_t u = 1; u <= userCount_; ++u) {
      const std::int16_t d = FindDuplicatePassword(u);
      if (d < 0) continue;
      answer = false;
      // One pass over the text: a name holding "%s" takes no placeholder of its own.
      message = Variant(FillTextArgs(text(5032), {table_->get_UserLabel(u), table_->get_UserName(u),
                                                   table_->get_UserLabel(d), table_->get_UserName(d)}));
      // The second user of the pair is the one shown. With users 2 and 5 sharing a password, u is
      // 2 and d is 5, so user 5 gets selected.
      userToShow = d;
      break;
    }
  }

  if (!answer) {
    // List indexes start at 0 and users at 1, so user 5 is index 4.
    if (userToShow >= 1) cboUserName.put_ListIndex(userToShow - 1);
    MessageHelper().ShowMessage(message, kStop, kOkOnly, title);
    txtPassword.SetFocus();
  }

  // Each user with a defaulted name asks for confirmation. Cancel stops at that user, selects it
  // and puts the focus on the name box.
  if (answer) {
    for (std::int16_t u = 1; u <= userCount_; ++u) {
      if (!table_->get_NameDefaulted(u)) continue;
      const std::int32_t reply = MessageHelper().ShowMessage(
          Variant(FillTextArgs(text(5103), {table_->get_UserName(u)})), kInformation, kOkCancel, title);
      answer = reply == kAnswerOk;
      if (!answer) {
        cboUserName.put_ListIndex(u - 1);
        cboUserName.SetFocus();
        break;
      }
    }
  }

  if (answer) {
    // Only the first lack in this order is asked about. With no enabled user, the rights are not
    // looked at. If enabled users hold supervisor and config rights but none holds flash, the
    // question is 5210.
    int question = 0;
    if (!anyEnabled) question = 5201;
    else if (!anySupervisor) question = 5208;
    else if (!anyConfig && !anyFlash) question = 5211;
    else if (!anyConfig) question = 5209;
    else if (!anyFlash) question = 5210;
    if (question != 0) {
      // The pointer is put back before the question. With no question it stays an hourglass until
      // the caller restores it.
      ui::SetScreenMousePointer(mousePointer);
      std::int32_t reply = 0;
      // A failure here counts as no Yes: the commit does not go on.
      com::guard([&] { reply = MessageHelper().ShowMessage(Variant(std::int32_t(question)), kExclamation, kYesNo, title); });
      answer = reply == kAnswerYes;
    }
  }
}

// ok is set only by DownloadSecurity. When validation refuses, ok stays false, so commitDone
// enables the buttons again and restores the timer.
void frmSecurity::cmdDownload_Click() {
  const bool timerWasOn = tmrLogout.get_Enabled();
  // The logout timer is off during the commit so its tick handler cannot run partway through.
  tmrLogout.put_Enabled(false);
  std::int16_t pointer = 0;
  bool answer = false, ok = false;
  try {
    ValidateSecurity(pointer, answer);
    if (answer && cache_) cache_->DownloadSecurity(true, ok);
  } catch (...) {
    ui::SetScreenMousePointer(pointer);
    commitDone(false, timerWasOn);
    throw;
  }
  ui::SetScreenMousePointer(pointer);
  noteActivity();
  commitDone(ok, timerWasOn);
}

void frmSecurity::cmdSave_Click() {
  const bool timerWasOn = tmrLogout.get_Enabled();
  tmrLogout.put_Enabled(false);
  std::int16_t pointer = 0;
  bool answer = false, ok = false, saved = false;
  try {
    ValidateSecurity(pointer, answer);
    if (answer && cache_) cache_->DownloadSecurity(true, ok);
    if (ok) {
      // The dialog stays open until the file is written: a cancelled choice, a refusal or a
      // failure must not leave the committed table in memory only.
      com::Ptr<com::Object> noDialog;
      std::int32_t lastStatus = 0;
      saved = SaveZcfFile(noDialog, nullptr, cache_->get_Connection(), false, lastStatus, nullptr, nullptr, &cmdSave,
                          nullptr, nullptr);
    }
  } catch (...) {
    ui::SetScreenMousePointer(pointer);
    commitDone(false, timerWasOn);
    throw;
  }
  ui::SetScreenMousePointer(pointer);
  noteActivity();
  // The dialog closes only once the file is saved. A refused check, a failed download or an
  // unsaved file all leave it open with its buttons enabled.
  commitDone(saved, timerWasOn);
}

// On closing, the buttons stay disabled and the form unloads. Otherwise the buttons come back and
// the timer returns to the state it had before the commit.
void frmSecurity::commitDone(bool closing, bool timerWasOn) {
  if (closing) {
    Unload();
    return;
  }
  if (commit_) commit_->put_Enabled(true);
  cmdCancel.put_Enabled(true);
  cmdHelp.put_Enabled(true);
  tmrLogout.put_Enabled(timerWasOn);
}

}  // namespace LNS_CEA_QX740r03_CTL
