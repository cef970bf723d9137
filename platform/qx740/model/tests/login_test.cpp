/*
 * Tests UserLogin against a scripted prompt, a settable clock, a call log and a message-box
 * recorder. Each test uses the fixture's holder and a fresh table. TearDown detaches that holder,
 * which ends the shared login, so no test inherits another test's session.
 */
#include <gtest/gtest.h>

#include <deque>

#include "com/scoped_seam.h"
#include "interfaces/testing/fake_node.h"
#include "qx740lib/CallLog.h"
#include "qx740lib/DeviceConnection.h"
#include "qx740lib/SecurityUsers.h"
#include "qx740lib/UserLogin.h"
#include "ui/testing/recorder.h"

using namespace qx740lib;

namespace {

// Answers logins from a script; counts the questions.
struct ScriptedPrompt : LoginPrompt {
  // Each Ask takes the next name and password. An empty queue answers as cancelled, and raise
  // makes Ask throw error 5 instead.
  std::deque<std::pair<std::string, std::string>> answers;  // empty: cancelled
  int asked = 0;
  bool raise = false;
  bool Ask(const LoginRequest&, std::string& name, std::string& password) override {
    ++asked;
    if (raise) com::Raise(5, "prompt failed");
    if (answers.empty()) return false;
    std::tie(name, password) = answers.front();
    answers.pop_front();
    return true;
  }
};

// The fake time starts at the clock's epoch and moves only when a test adds to it.
std::chrono::steady_clock::time_point g_now{};
std::chrono::steady_clock::time_point testClock() { return g_now; }

// Users: 1 supervisor with every right; 2 only displays 2 and 5, the schedule and date/time,
// short logout; 3 disabled.
com::Ptr<SecurityUsers> table() {
  auto users = com::make<SecurityUsers>(8);
  std::vector<SecurityUser> rows(8);
  // Rows 3 to 7 keep their defaults; the refusal test uses one of them as "User 4" with an empty
  // password.
  rows[0] = {"Boss", "1111", true, true, {true, true, true, true, true, true}, true, true, true, true, true, true, true};
  rows[1].name = "Op";
  rows[1].password = "2222";
  rows[1].enabled = true;
  // Indexes 1 and 4 are the displays counted as 2 and 5 above, so access numbers 1 and 4 are
  // granted.
  rows[1].display[1] = rows[1].display[4] = true;
  rows[1].schedule = rows[1].dateTime = true;
  rows[1].shortLogout = true;
  rows[2].name = "Gone";
  rows[2].password = "3333";
  rows[2].display.fill(true);
  users->Load(rows);
  return users;
}

com::Ptr<DeviceConnection> deviceConnection(const std::string& nid) {
  auto node = com::make<lonplug_testing::FakeNode>();
  node->nid = nid;
  return com::make<DeviceConnection>(node, nullptr);
}

class Login : public ::testing::Test {
protected:
  ScriptedPrompt prompt;
  // Members are built in order, so the seams are in place before login and users are made.
  com::ScopedSeam<LoginPrompt*> promptSeam{setLoginPrompt, &prompt};
  com::ScopedSeam<LoginClock> clockSeam{setLoginClock, &testClock};
  CallLog log;
  com::ScopedSeam<CallLog*> logSeam{setCallLog, &log};
  ui::testing::Recorder boxes;
  com::Ptr<UserLogin> login = com::make<UserLogin>();
  com::Ptr<SecurityUsers> users = table();

  // Detaching the last holder logs out, which resets the shared session for the next test.
  void TearDown() override { login->Detach(); }
};

}  // namespace

TEST_F(Login, AccessRowsOfTheLoggedInUser) {
  prompt.answers = {{"Op", "2222"}};
  // Access number -> granted for user 2.
  const std::vector<std::pair<int, bool>> rows = {{0, false}, {1, true}, {2, false}, {3, false}, {4, true},
                                                  {5, false}, {6, true}, {7, false}, {8, true}, {9, false}};
  for (auto [access, want] : rows) {
    // Each refused number expects its "may not use" box; none of 0 to 9 is the edit right.
    if (!want) boxes.expectBox("may not use", ui::vbOK);
    EXPECT_EQ(login->HasAccess(users, static_cast<std::int16_t>(access)), want) << "access " << access;
  }
  EXPECT_EQ(prompt.asked, 1) << "one login serves every check";
  EXPECT_FALSE(login->CanEditSecurity(users)) << "not a supervisor";
  // -1 is the edit right, refused without a box; 10 and 256 fall outside 0 to 9.
  for (std::int16_t bad : {-1, 10, 256}) EXPECT_FALSE(login->HasAccess(users, bad));
  for (const auto& line : log.calls) EXPECT_EQ(line.find("2222"), std::string::npos);
}

TEST_F(Login, SecurityInactiveGrantsWithoutAsking) {
  users->put_Supervisor(1, false);
  // Once this change is committed, SecurityActive reports false and every check is granted with no
  // question.
  users->Commit();
  EXPECT_FALSE(login->SecurityActive(users));
  EXPECT_TRUE(login->HasAccess(users, 7));
  EXPECT_TRUE(login->CanEditSecurity(users));
  EXPECT_EQ(prompt.asked, 0);
  // Edits count for the layout at once, but not for access until committed.
  users->put_Supervisor(1, true);
  EXPECT_TRUE(login->SecurityActive(users));
  EXPECT_TRUE(login->HasAccess(users, 7));
}

TEST_F(Login, RefusalsFailClosed) {
  bool ok = true;
  login->HasAccess(nullptr, 1, ok);
  EXPECT_FALSE(ok) << "no table";

  EXPECT_FALSE(login->HasAccess(users, 1)) << "prompt cancelled";

  prompt.raise = true;
  EXPECT_FALSE(login->HasAccess(users, 1)) << "prompt raised";
  prompt.raise = false;

  // Covers a wrong password, a disabled user, the name in the wrong case and a row with an empty
  // password; each gets the "not valid" box.
  for (auto answer : {std::pair<std::string, std::string>{"Op", "2223"}, {"Gone", "3333"}, {"op", "2222"}, {"User 4", ""}}) {
    prompt.answers = {answer};
    boxes.expectBox("not valid", ui::vbOK);
    EXPECT_FALSE(login->HasAccess(users, 1)) << answer.first;
  }
  for (const auto& box : boxes.boxes()) EXPECT_EQ(box.find("2223"), std::string::npos);
  EXPECT_TRUE(login->get_IsLoggedOut());
}

TEST_F(Login, IdleLogoutAfterTheUsersTime) {
  prompt.answers = {{"Op", "2222"}, {"Boss", "1111"}};
  ASSERT_TRUE(login->HasAccess(users, 8));
  // Op has the 3 minute limit: after 2 minutes, activity, then 2 more, only 2 minutes are idle;
  // one more reaches 3 and logs out.
  g_now += std::chrono::minutes(2);
  login->NoteActivity();
  g_now += std::chrono::minutes(2);
  EXPECT_FALSE(login->get_IsLoggedOut()) << "activity restarted the 3 minutes";
  g_now += std::chrono::minutes(1);
  EXPECT_TRUE(login->get_IsLoggedOut());

  // Boss's login sets a 30 minute limit, so 29 idle minutes keep it and 30 end it.
  ASSERT_TRUE(login->HasAccess(users, 7)) << "a new login";
  EXPECT_EQ(prompt.asked, 2);
  g_now += std::chrono::minutes(29);
  EXPECT_FALSE(login->get_IsLoggedOut()) << "30 minutes for a long logout";
  g_now += std::chrono::minutes(1);
  EXPECT_TRUE(login->get_IsLoggedOut());
}

TEST_F(Login, TwoHoldersAndDetach) {
  auto a = deviceConnection("A");
  auto b = deviceConnection("B");
  auto second = com::make<UserLogin>();
  // The first holder answers device A; the newer second holder leaves the pointer null.
  login->GetConnection.connect([&](com::Ptr<DeviceConnection>& c) { c = a; });
  second->GetConnection.connect([&](com::Ptr<DeviceConnection>&) {});  // answers Nothing

  prompt.answers = {{"Boss", "1111"}, {"Boss", "1111"}};
  // The newest holder is asked first; its null answer is passed over, so the login is bound to A.
  ASSERT_TRUE(second->HasAccess(users, 7)) << "the latest holder that answers is asked: device A";
  // A further handler on the newer holder now answers B; the test expects that to count as another
  // device and need a login of its own.
  second->GetConnection.connect([&](com::Ptr<DeviceConnection>& c) { c = b; });
  ASSERT_TRUE(login->HasAccess(users, 7)) << "device B now: a login of its own";
  EXPECT_EQ(prompt.asked, 2);

  bool ok = false;
  second->Detach(ok);
  EXPECT_TRUE(ok);
  second->Detach(ok);
  EXPECT_FALSE(ok) << "once per holder";
  EXPECT_FALSE(login->get_IsLoggedOut()) << "a holder is left";
  login->Detach();
  EXPECT_TRUE(login->get_IsLoggedOut()) << "the last holder ends the login";
}
