#pragma once
// The plug-in's user login: access checks against the controller's security user table.
//
// Security is active when an enabled user of the committed table is a supervisor. Then an access
// asks for a login (the login prompt seam) unless a user is logged in for the same device, and
// the logged-in user's rights decide. A login ends after 3 or 30 idle minutes (the user's
// ShortLogout), when the device changes, or when the last holder detaches. Every doubt refuses:
// no table, an unknown access number, a prompt that is cancelled or fails, an error inside.
//
// One login session per process; CacheManager::GetUserLogin gives each holder a UserLogin of
// its own, so that Detach is per holder and GetConnection asks the latest holder that answers.
#include <chrono>
#include <cstdint>
#include <string>

#include "com/com.h"

namespace qx740lib {

class DeviceConnection;
class SecurityUsers;

struct LoginRequest {
  std::string device;  // the device's location text, or empty
  int access = 0;      // the access number asked for, -1 for editing the security table
};

// What asks the user for a name and password. The default refuses (no one to ask).
class LoginPrompt {
public:
  virtual ~LoginPrompt();
  // False: cancelled.
  virtual bool Ask(const LoginRequest& request, std::string& name, std::string& password) = 0;
};
LoginPrompt* setLoginPrompt(LoginPrompt* prompt);  // null: the default; answers the previous one

// The clock of the idle time-out. Null: the steady clock.
using LoginClock = std::chrono::steady_clock::time_point (*)();
LoginClock setLoginClock(LoginClock clock);

class UserLogin : public com::Object {
public:
  UserLogin();
  ~UserLogin() override;

  // Raised to learn the holder's device connection.
  com::Event<com::Ptr<DeviceConnection>&> GetConnection;

  // Access numbers: 0-5 custom displays 1-6, 6 date and time, 7 standard override, 8 schedule,
  // 9 download configuration/SGP.
  void HasAccess(const com::Ptr<SecurityUsers>& users, std::int16_t access, bool& ok);
  bool HasAccess(const com::Ptr<SecurityUsers>& users, std::int16_t access);
  // Whether the table (as edited) turns security on.
  bool SecurityActive(const com::Ptr<SecurityUsers>& users);
  // True with security inactive; otherwise only for a logged-in supervisor.
  bool CanEditSecurity(const com::Ptr<SecurityUsers>& users);
  // No user logged in (an idle time-out ends the login here).
  bool get_IsLoggedOut();
  void NoteActivity();
  // This holder lets go; ok False when it had already.
  void Detach(bool& ok);
  void Detach();

private:
  bool check(const com::Ptr<SecurityUsers>& users, int access);
  bool attached_ = true;
};

}  // namespace qx740lib
