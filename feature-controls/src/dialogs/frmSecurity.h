#pragma once
// The security user table dialog: edits the controller's users (name, numeric password,
// permissions) in the device model's table, checks the whole table and commits it: a download
// with the device online, else into the ZCF data followed by a ZCF file save.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "com/com.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace maker {
class KeyFilter;
}
namespace qx740lib {
class DeviceCache;
class SecurityUsers;
class UserLogin;
}  // namespace qx740lib

namespace LNS_CEA_QX740r03_CTL {

class frmSecurity : public ui::Form {
public:
  // Indexes of the permission rows (11, 13 and 14 do not exist).
  static constexpr int kRowSchedule = 8, kRowDateTime = 6, kRowStandardOverride = 7, kRowDownloadConfig = 9,
                       kRowSupervisor = 10, kRowResetMemory = 12, kRowEnabled = 15;
  static const std::vector<int>& RowIndexes();

  frmSecurity();
  ~frmSecurity() override;

  // Once, before the dialog is shown: the device model whose table is edited.
  void InitSecurity(const com::Ptr<qx740lib::DeviceCache>& oCache);

  // The check of the whole table that a commit runs first; answers whether the commit may go
  // on, and hands back the pointer that showed before it. It leaves Cancel, the commit button
  // and Help disabled: the commit enables them again.
  void ValidateSecurity(std::int16_t& mousePointer, bool& answer);
  // Another user with the same non-empty password, or -1.
  std::int16_t FindDuplicatePassword(std::int16_t user);

  bool editRight() const { return editRight_; }
  std::int16_t currentUser() const { return currentUser_; }
  ui::CommandButton* commitButton() const { return commit_; }

  ui::Label lblTitle;
  ui::Label lblName;
  ui::ComboBox cboUserName;
  ui::Frame fraControls;
  ui::Label lblPassword;
  ui::TextBox txtPassword;
  ui::Frame Frame1;
  ui::Frame fraUserAccess;
  ui::Label lblCustomDisplayHdr;
  ui::Frame fraDownloadOptions;
  ui::Frame fraLogoutTimer;
  ui::CommandButton cmdDownload;
  ui::CommandButton cmdSave;
  ui::CommandButton cmdCancel;
  ui::CommandButton cmdHelp;
  ui::Timer tmrLogout;

  ui::CheckBox& chkPermission(int index) const;
  ui::Label& lblPermission(int index) const;
  ui::PictureBox& picPermission(int index) const;
  ui::Label& lblAllowAdjustment(int index) const;
  ui::CheckBox& chkShowPassword() const { return *chkShowPassword_; }
  ui::Label& lblShowPassword() const { return *lblShowPassword_; }
  ui::PictureBox& picShowPassword() const { return *picShowPassword_; }
  ui::OptionButton& optLogoutTimer(int index) const;
  ui::Label& lblLogoutTimer(int index) const;
  ui::PictureBox& picLogoutTimer(int index) const;

protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(bool& cancel) override;

private:
  struct Row {
    std::unique_ptr<ui::PictureBox> pic;
    std::unique_ptr<ui::Label> lbl;
    std::unique_ptr<ui::CheckBox> chk;
  };
  Row makeRow(ui::Frame& frame, int left, int top, int labelWidth, int checkLeft, std::string_view caption);
  void LayoutDownloadOptions();
  void LoadUser();
  void cboUserName_Click();
  void cboUserName_Change();
  void cboUserName_KeyPress(std::int16_t& keyAscii);
  void txtPassword_Change();
  void chkPermission_Click(int index);
  void optLogoutTimer_Click(int index);
  void chkShowPassword_Click();
  void lblPermission_Click(int index);
  void picPermission_KeyUp(int index, std::int16_t& keyCode);
  void picLogoutTimer_KeyUp(int index, std::int16_t& keyCode);
  void arrowToTabStop(ui::ControlBase& from, std::int16_t& keyCode);
  void cmdDownload_Click();
  void cmdSave_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  void tmrLogout_Timer();
  void commitDone(bool closing, bool timerWasOn);
  void followChanged();
  void noteActivity();
  bool readPermission(int index) const;
  void writePermission(int index, bool value);

  std::map<int, Row> rows_;
  std::unique_ptr<ui::Label> lblAllowAdjustment_[2];
  Row showPassword_;
  ui::CheckBox* chkShowPassword_ = nullptr;
  ui::Label* lblShowPassword_ = nullptr;
  ui::PictureBox* picShowPassword_ = nullptr;
  std::unique_ptr<ui::PictureBox> picLogoutTimer_[2];
  std::unique_ptr<ui::Label> lblLogoutTimer_[2];
  std::unique_ptr<ui::OptionButton> optLogoutTimer_[2];
  std::vector<ui::ControlBase*> tabStops_;

  com::Ptr<qx740lib::UserLogin> m_oUser;
  com::Ptr<qx740lib::DeviceCache> cache_;
  com::Ptr<qx740lib::SecurityUsers> table_;
  com::Ptr<maker::KeyFilter> keyFilter_;
  std::int16_t userCount_ = 0;
  bool editRight_ = false;
  std::int16_t currentUser_ = -1;
  bool loading_ = false;
  bool firstActivation_ = true;
  ui::CommandButton* commit_ = nullptr;
  bool inNameChange_ = false;
  bool inSelection_ = false;
  std::vector<com::ScopedConnection> links_;
};

}  // namespace LNS_CEA_QX740r03_CTL
