#pragma once
// The controller's security user table, edited in place by the security dialog and committed
// by DeviceCache::DownloadSecurity. Users are numbered from 1; a number outside 1 to Count is
// error 9. Edits stay apart from the committed table until a commit; EndEdit drops the ones
// not committed. Access checks read the committed table only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "com/com.h"

namespace qx740lib {

struct SecurityUser {
  std::string name;
  std::string password;
  bool enabled = false;
  bool supervisor = false;
  std::array<bool, 6> display{};  // custom displays 1 to 6
  bool dateTime = false;
  bool standardOverride = false;
  bool schedule = false;
  bool downloadConfig = false;
  bool downloadSgp = false;
  bool resetMemory = false;
  bool downloadFlash = false;
  bool shortLogout = false;  // 3 idle minutes instead of 30
  bool nameDefaulted = false;

  bool operator==(const SecurityUser&) const = default;
};

class SecurityUsers : public com::Object {
public:
  static constexpr std::size_t kPasswordLength = 8;

  // nameLength: the longest name the controller stores.
  explicit SecurityUsers(std::int16_t count = 8, std::size_t nameLength = 24);
  ~SecurityUsers() override;

  std::int16_t get_Count() const { return static_cast<std::int16_t>(users_.size()); }
  // The default name of a user, also its label in messages: "User n".
  std::string get_UserLabel(std::int16_t user) const;

  // A blank name becomes the default name and marks it defaulted; a name longer than the
  // controller stores is error 5 and changes nothing.
  std::string get_UserName(std::int16_t user) const;
  std::size_t get_NameLength() const { return nameLength_; }
  void put_UserName(std::int16_t user, const std::string& name);
  bool get_NameDefaulted(std::int16_t user) const;
  // A password longer than kPasswordLength is error 5 (whose text never holds it).
  std::string get_Password(std::int16_t user) const;
  void put_Password(std::int16_t user, const std::string& password);

  bool get_SecurityEnabled(std::int16_t user) const;
  void put_SecurityEnabled(std::int16_t user, bool v);
  bool get_Supervisor(std::int16_t user) const;
  void put_Supervisor(std::int16_t user, bool v);
  // display 1 to 6; another number is error 9.
  bool get_CustomDisplayAccess(std::int16_t user, std::int16_t display) const;
  void put_CustomDisplayAccess(std::int16_t user, std::int16_t display, bool v);
  bool get_DateTimeAccess(std::int16_t user) const;
  void put_DateTimeAccess(std::int16_t user, bool v);
  bool get_StandardOverrideAccess(std::int16_t user) const;
  void put_StandardOverrideAccess(std::int16_t user, bool v);
  bool get_ScheduleAccess(std::int16_t user) const;
  void put_ScheduleAccess(std::int16_t user, bool v);
  bool get_DownloadConfigAccess(std::int16_t user) const;
  void put_DownloadConfigAccess(std::int16_t user, bool v);
  bool get_DownloadSgpAccess(std::int16_t user) const;
  void put_DownloadSgpAccess(std::int16_t user, bool v);
  bool get_ResetMemoryAccess(std::int16_t user) const;
  void put_ResetMemoryAccess(std::int16_t user, bool v);
  bool get_DownloadFlashAccess(std::int16_t user) const;
  void put_DownloadFlashAccess(std::int16_t user, bool v);
  bool get_ShortLogout(std::int16_t user) const;
  void put_ShortLogout(std::int16_t user, bool v);

  // Edits not yet committed.
  bool get_Changed() const { return users_ != committed_; }
  // Ends an edit: uncommitted edits are dropped.
  void EndEdit() { users_ = committed_; }

  // For the device model: the table as read from the controller (also committed), the edited
  // rows, the committed rows, and the commit after a successful write.
  void Load(std::vector<SecurityUser> users);
  const std::vector<SecurityUser>& Edited() const { return users_; }
  const std::vector<SecurityUser>& Committed() const { return committed_; }
  void Commit() { committed_ = users_; }

  // Security is active when an enabled user is a supervisor (in the rows given).
  static bool IsActive(const std::vector<SecurityUser>& users);

private:
  SecurityUser& row(std::int16_t user);
  const SecurityUser& row(std::int16_t user) const;

  std::vector<SecurityUser> users_;
  std::vector<SecurityUser> committed_;
  std::size_t nameLength_;
};

}  // namespace qx740lib
