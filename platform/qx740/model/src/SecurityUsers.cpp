/*
 * Keeps each user's name, password and access flags, numbered from 1, together with a committed
 * copy of the table taken at construction and on Load. Every accessor goes through row(), which
 * raises a subscript error outside 1..Count. Setters check lengths before they change anything. A
 * blank name turns back into the user's "User n" label. IsActive tests a given table for a user
 * who is both enabled and supervisor.
 */
#include "qx740lib/SecurityUsers.h"

#include <algorithm>

namespace qx740lib {

namespace {
// Only spaces and tabs count as blank, and an empty string is blank too because all_of over
// nothing is true.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}
std::size_t displayIndex(std::int16_t display) {
  // Custom displays are numbered 1 to 6 and map to slots 0 to 5; any other number raises a
  // subscript error.
  if (display < 1 || display > 6) com::Raise(com::vbErrSubscript);
  return static_cast<std::size_t>(display - 1);
}
}  // namespace

SecurityUsers::SecurityUsers(std::int16_t count, std::size_t nameLength) : nameLength_(nameLength) {
  // A negative count gives an empty table instead of a huge resize.
  users_.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
  // Each row starts with its label as its name, so user 3 is named "User 3".
  for (std::int16_t u = 1; u <= get_Count(); ++u) row(u).name = get_UserLabel(u);
  committed_ = users_;
}
SecurityUsers::~SecurityUsers() = default;

SecurityUser& SecurityUsers::row(std::int16_t user) {
  if (user < 1 || user > get_Count()) com::Raise(com::vbErrSubscript);
  return users_[static_cast<std::size_t>(user - 1)];
}
const SecurityUser& SecurityUsers::row(std::int16_t user) const {
  if (user < 1 || user > get_Count()) com::Raise(com::vbErrSubscript);
  return users_[static_cast<std::size_t>(user - 1)];
}

std::string SecurityUsers::get_UserLabel(std::int16_t user) const {
  // row is called only to raise for an unknown user before the label is built.
  row(user);
  return "User " + std::to_string(user);
}

std::string SecurityUsers::get_UserName(std::int16_t user) const { return row(user).name; }
void SecurityUsers::put_UserName(std::int16_t user, const std::string& name) {
  auto& r = row(user);
  // The length check comes before any change, so a name that is too long leaves the row as it was.
  if (name.size() > nameLength_) {
    com::Raise(com::vbErrInvalidCall, "A user name has at most " + std::to_string(nameLength_) + " characters");
  }
  // A blank name stores the label and marks the name as defaulted; any other name clears that
  // mark.
  if (blank(name)) {
    r.name = get_UserLabel(user);
    r.nameDefaulted = true;
  } else {
    r.name = name;
    r.nameDefaulted = false;
  }
}
bool SecurityUsers::get_NameDefaulted(std::int16_t user) const { return row(user).nameDefaulted; }

std::string SecurityUsers::get_Password(std::int16_t user) const { return row(user).password; }
void SecurityUsers::put_Password(std::int16_t user, const std::string& password) {
  auto& r = row(user);
  if (password.size() > kPasswordLength) {
    com::Raise(com::vbErrInvalidCall, "A password has at most " + std::to_string(kPasswordLength) + " characters");
  }
  r.password = password;
}

// Defines a getter and a setter for each access flag, and each one is range-checked through row.
#define QX_FLAG(Name, field)                                                        \
  bool SecurityUsers::get_##Name(std::int16_t user) const { return row(user).field; } \
  void SecurityUsers::put_##Name(std::int16_t user, bool v) { row(user).field = v; }
QX_FLAG(SecurityEnabled, enabled)
QX_FLAG(Supervisor, supervisor)
QX_FLAG(DateTimeAccess, dateTime)
QX_FLAG(StandardOverrideAccess, standardOverride)
QX_FLAG(ScheduleAccess, schedule)
QX_FLAG(DownloadConfigAccess, downloadConfig)
QX_FLAG(DownloadSgpAccess, downloadSgp)
QX_FLAG(ResetMemoryAccess, resetMemory)
QX_FLAG(DownloadFlashAccess, downloadFlash)
QX_FLAG(ShortLogout, shortLogout)
#undef QX_FLAG

bool SecurityUsers::get_CustomDisplayAccess(std::int16_t user, std::int16_t display) const {
  return row(user).display[displayIndex(display)];
}
void SecurityUsers::put_CustomDisplayAccess(std::int16_t user, std::int16_t display, bool v) {
  // The user is checked before the display number.
  auto& r = row(user);
  r.display[displayIndex(display)] = v;
}

// The table takes the size of the loaded vector, so Count follows what the controller gave.
void SecurityUsers::Load(std::vector<SecurityUser> users) {
  for (std::size_t i = 0; i < users.size(); ++i) {
    // A blank name read from the controller shows as the default name; only a name the user
    // blanks counts as defaulted.
    if (blank(users[i].name)) users[i].name = "User " + std::to_string(i + 1);
    users[i].nameDefaulted = false;
  }
  users_ = std::move(users);
  // The loaded table becomes the new committed copy.
  committed_ = users_;
}

bool SecurityUsers::IsActive(const std::vector<SecurityUser>& users) {
  // An empty table, or one with no enabled supervisor, gives false.
  return std::any_of(users.begin(), users.end(), [](const SecurityUser& u) { return u.enabled && u.supervisor; });
}

}  // namespace qx740lib
