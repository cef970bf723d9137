/*
 * Keeps one login that every UserLogin object in the process shares, and decides whether the
 * logged-in user holds a numbered access right. Each UserLogin adds itself to the static Session
 * when built and leaves it on Detach. When the last holder leaves, the login ends. check reads the
 * committed user rows and asks the installed LoginPrompt for a name and password when no valid
 * login exists. It binds the login to the device named by the newest holder that answers
 * GetConnection, so a different device or an idle time-out forces a new question.
 */
#include "qx740lib/UserLogin.h"

#include <algorithm>
#include <vector>

#include "qx740lib/CallLog.h"
#include "qx740lib/DeviceConnection.h"
#include "qx740lib/SecurityUsers.h"
#include "ui/seams.h"

namespace qx740lib {

namespace {

// Answers every question as cancelled, so check refuses rather than logging anyone in while no
// prompt is installed.
class RefusingPrompt : public LoginPrompt {
public:
  bool Ask(const LoginRequest&, std::string&, std::string&) override { return false; }
};

RefusingPrompt& refusing() {
  static RefusingPrompt p;
  return p;
}
// A null prompt slot means the refusing prompt is used; a null clock slot means steady_clock is
// used.
LoginPrompt*& promptSlot() {
  static LoginPrompt* p = nullptr;
  return p;
}
LoginClock& clockSlot() {
  static LoginClock c = nullptr;
  return c;
}
std::chrono::steady_clock::time_point now() {
  auto c = clockSlot();
  return c ? c() : std::chrono::steady_clock::now();
}

constexpr const char* kTitle = "Security";
constexpr int kEditAccess = -1;

// The one login state behind all holders; holders lists the attached UserLogin objects, newest
// last.
struct Session {
  std::vector<UserLogin*> holders;  // in the order they came
  bool loggedIn = false;
  std::size_t user = 0;  // row of the logged-in user
  std::string key;       // the device the login is for
  std::chrono::steady_clock::time_point lastActivity{};
  std::chrono::minutes limit{30};  // the logged-in user's idle time-out

  // Writes to the log only when a login really ends; user is left as it was because loggedIn false
  // makes it unused.
  void logout() {
    if (loggedIn) logCall("Logout");
    loggedIn = false;
    key.clear();
  }
};

Session& session() {
  static Session s;
  return s;
}

std::chrono::minutes idleLimit(const SecurityUser& u) {
  return std::chrono::minutes(u.shortLogout ? 3 : 30);
}

// Access 0 to 5 index display (access 4 reads display[4]), 6 to 9 are single rights, kEditAccess
// is the supervisor flag; any other number is refused.
bool granted(const SecurityUser& u, int access) {
  if (access >= 0 && access <= 5) return u.display[static_cast<std::size_t>(access)];
  switch (access) {
    case 6: return u.dateTime;
    case 7: return u.standardOverride;
    case 8: return u.schedule;
    case 9: return u.downloadConfig;
    case kEditAccess: return u.supervisor;
    default: return false;
  }
}

// The latest holder that names a connection.
com::Ptr<DeviceConnection> holderConnection() {
  // Walks a copy of the list, so a GetConnection handler that builds or detaches a holder does not
  // disturb the loop.
  auto holders = session().holders;
  for (auto it = holders.rbegin(); it != holders.rend(); ++it) {
    com::Ptr<DeviceConnection> c;
    if (com::guard([&] { (*it)->GetConnection.raise(c); })) continue;
    // A holder whose handler leaves c null is passed over, so an older holder can still name the
    // device.
    if (c) return c;
  }
  return nullptr;
}

}  // namespace

LoginPrompt::~LoginPrompt() = default;

// Returns the previous prompt so a caller can put it back; setLoginClock does the same for the
// clock.
LoginPrompt* setLoginPrompt(LoginPrompt* prompt) {
  auto previous = promptSlot();
  promptSlot() = prompt;
  return previous;
}

LoginClock setLoginClock(LoginClock clock) {
  auto previous = clockSlot();
  clockSlot() = clock;
  return previous;
}

UserLogin::UserLogin() { session().holders.push_back(this); }

UserLogin::~UserLogin() {
  if (attached_) Detach();
}

// ok is true only for the call that actually detaches; every later call reports false.
void UserLogin::Detach(bool& ok) {
  auto& s = session();
  ok = attached_;
  if (!attached_) return;
  logCall("Detach");
  attached_ = false;
  GetConnection.disconnectAll();
  s.holders.erase(std::remove(s.holders.begin(), s.holders.end(), this), s.holders.end());
  // Nobody holds the login any more: it ends.
  if (s.holders.empty()) s.logout();
}

void UserLogin::Detach() {
  bool ok = false;
  Detach(ok);
}

// Ends an expired login as a side effect, measured against the limit fixed at login (s.limit), not
// against the current rows.
bool UserLogin::get_IsLoggedOut() {
  auto& s = session();
  if (s.loggedIn && now() - s.lastActivity >= s.limit) s.logout();
  return !s.loggedIn;
}

void UserLogin::NoteActivity() {
  auto& s = session();
  if (s.loggedIn) s.lastActivity = now();
}

// Reads the edited rows, so an uncommitted change shows at once; check goes by the committed rows.
bool UserLogin::SecurityActive(const com::Ptr<SecurityUsers>& users) {
  return users && SecurityUsers::IsActive(users->Edited());
}

bool UserLogin::check(const com::Ptr<SecurityUsers>& users, int access) {
  if (!users) return false;
  // Only kEditAccess and 0 to 9 are known; anything else is refused before any question is asked.
  if (access != kEditAccess && (access < 0 || access > 9)) return false;
  const auto rows = users->Committed();
  if (!SecurityUsers::IsActive(rows)) return true;

  auto& s = session();
  auto conn = holderConnection();
  std::string key;
  std::string device;
  if (conn) {
    key = conn->DeviceKey();
    device = com::guardOr(std::string(), [&] { return conn->LocationText(); });
  }
  // With no device key the login is tied to this table object's address, so another SecurityUsers
  // table needs its own login.
  if (key.empty()) key = "table:" + std::to_string(reinterpret_cast<std::uintptr_t>(users.get()));

  if (s.loggedIn) {
    // A login is stale when the device changed, the user's row is gone or disabled, or the user's
    // own idle limit has passed. The short-circuit keeps rows[s.user] from being read out of
    // range.
    bool stale = s.key != key || s.user >= rows.size() || !rows[s.user].enabled ||
                 now() - s.lastActivity >= idleLimit(rows[s.user]);
    if (stale) s.logout();
  }
  if (!s.loggedIn) {
    std::string name;
    std::string password;
    LoginPrompt* prompt = promptSlot() ? promptSlot() : &refusing();
    if (!prompt->Ask(LoginRequest{device, access}, name, password)) return false;
    // Name and password must match exactly, case included; a row with an empty password never
    // matches.
    auto it = std::find_if(rows.begin(), rows.end(), [&](const SecurityUser& u) {
      return u.enabled && !u.password.empty() && u.name == name && u.password == password;
    });
    // The typed password is overwritten before anything is logged or shown.
    std::fill(password.begin(), password.end(), '\0');
    if (it == rows.end()) {
      logCall("Login refused");
      ui::MsgBox("The user name or password is not valid.", ui::vbCritical, kTitle);
      return false;
    }
    s.loggedIn = true;
    s.user = static_cast<std::size_t>(it - rows.begin());
    s.key = key;
    s.limit = idleLimit(*it);
    logCall("Login " + users->get_UserLabel(static_cast<std::int16_t>(s.user + 1)));
  }
  // Every check, granted or not, restarts the idle time.
  s.lastActivity = now();
  if (granted(rows[s.user], access)) return true;
  // A refused edit right only makes the security dialog read-only: no message for it.
  if (access != kEditAccess) ui::MsgBox("The logged-in user may not use this function.", ui::vbExclamation, kTitle);
  return false;
}

void UserLogin::HasAccess(const com::Ptr<SecurityUsers>& users, std::int16_t access, bool& ok) {
  // Any error raised inside check, such as one from the prompt, becomes false.
  ok = com::guardOr(false, [&] { return check(users, access); });
  logCall("HasAccess(" + std::to_string(access) + ") = " + (ok ? "True" : "False"));
}

bool UserLogin::HasAccess(const com::Ptr<SecurityUsers>& users, std::int16_t access) {
  bool ok = false;
  HasAccess(users, access, ok);
  return ok;
}

bool UserLogin::CanEditSecurity(const com::Ptr<SecurityUsers>& users) {
  return com::guardOr(false, [&] { return check(users, kEditAccess); });
}

}  // namespace qx740lib
