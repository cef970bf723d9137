// The security user table dialog and the check of the table before a commit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <cctype>
#include <filesystem>
#include <functional>

#include "SaveZcf.h"
#include "com/classes.h"
#include "dialogs_fixture.h"
#include "frmSecurity.h"
#include "lns/store.h"
#include "qx740/testing/ControllerBuilder.h"
#include "qx740lib/SecurityUsers.h"
#include "qx740lib/UserLogin.h"
#include "ui/guard.h"

using namespace LNS_CEA_QX740r03_CTL;
using namespace dialogs_test;
using qx740lib::SecurityUsers;

namespace {

// One table description line for the first user. The cases that pass it expect security active:
// the download options shown and the logout timer running.
const char* kSupervisor = "nciUserNames.user[0].supervisor = 1";

std::string text(int id) { return LoadString(id).value(); }
// The resource text with its "%s" placeholders filled in order.
std::string filled(int id, std::initializer_list<std::string_view> args) { return FillTextArgs(text(id), args); }

// Activating the window and processing events gives the dialog real focus, which the focus checks
// depend on.
com::Ptr<frmSecurity> open(const com::Ptr<qx740lib::DeviceCache>& cache) {
  auto dialog = com::make<frmSecurity>();
  dialog->InitSecurity(cache);
  dialog->Show();
  dialog->window()->activateWindow();
  QApplication::processEvents();
  return dialog;
}

QWidget* focused() { return QApplication::focusWidget(); }
// A control counts as focused if the focus widget is its own or one inside it, such as the line
// edit of an editable combo box.
bool hasFocus(ui::ControlBase& c) { return focused() && (focused() == c.widget() || c.widget()->isAncestorOf(focused())); }

// A table for the checks: every user named, with no password and no right.
void clean(SecurityUsers& t) {
  // Users are numbered from 1 up to Count.
  for (std::int16_t u = 1; u <= t.get_Count(); ++u) {
    t.put_UserName(u, "Name " + std::to_string(u));
    t.put_Password(u, "");
    t.put_SecurityEnabled(u, false);
    t.put_Supervisor(u, false);
    t.put_DownloadConfigAccess(u, false);
    t.put_DownloadSgpAccess(u, false);
    t.put_ResetMemoryAccess(u, false);
    t.put_DownloadFlashAccess(u, false);
  }
}

// An enabled supervisor with both download rights.
void good(SecurityUsers& t, std::int16_t u, const std::string& password) {
  // The SGP and reset-memory rights stay as clean left them.
  t.put_SecurityEnabled(u, true);
  t.put_Supervisor(u, true);
  t.put_DownloadConfigAccess(u, true);
  t.put_DownloadFlashAccess(u, true);
  t.put_Password(u, password);
}

// Logs in as whom it is told.
class ScriptedLogin : public qx740lib::LoginPrompt {
public:
  ScriptedLogin(std::string name, std::string password) : name_(std::move(name)), password_(std::move(password)) {}
  // Never refuses: each prompt answers with the stored name and password.
  bool Ask(const qx740lib::LoginRequest&, std::string& name, std::string& password) override {
    name = name_;
    password = password_;
    return true;
  }

private:
  std::string name_, password_;
};

}  // namespace

// Each case starts from clean, edits the table and runs ValidateSecurity. The checks cover the
// boxes in order (buttons value and title text 105), the answer, the selected user and where the
// focus lands. Per the case names, answer 7 is No, 6 is Yes and 2 is Cancel.
TEST(SecurityValidation, MessagesAnswerSelectionAndFocus) {
  enum Focus { Unchanged, Password, Name };
  struct Box {
    std::string prompt;
    int buttons;  // icon and buttons
    int answer;
  };
  struct Case {
    const char* name;
    std::function<void(SecurityUsers&)> table;
    std::vector<Box> boxes;
    bool answer;
    int selected;  // user selected afterwards
    Focus focus;
  } cases[] = {
      {"a sound table commits without a question",
       [](SecurityUsers& t) {
         good(t, 1, "01234");
         t.put_Password(2, "1234");  // a leading zero makes another password
         t.put_Password(3, "1");     // disabled: too short is no fault
       },
       {}, true, 1, Unchanged},
      {"an enabled user's short password",
       [](SecurityUsers& t) {
         good(t, 1, "1234");
         t.put_SecurityEnabled(3, true);
         t.put_Password(3, "123");
       },
       {{text(5005), 16, 1}}, false, 3, Password},
      {"users 2 and 5 share a password",
       [](SecurityUsers& t) {
         good(t, 1, "1111");
         good(t, 2, "5555");
         t.put_Password(5, "5555");  // disabled, still counted
       },
       {{filled(5032, {"User 2", "Name 2", "User 5", "Name 5"}), 16, 1}}, false, 5, Password},
      {"a name holding %s names the right users",
       [](SecurityUsers& t) {
         good(t, 1, "4321");
         t.put_UserName(1, "A%sB");
         t.put_Password(2, "4321");
       },
       {{"The password for User 1 (A%sB) is duplicated by User 2 (Name 2).", 16, 1}}, false, 2, Password},
      {"defaulted names, Cancel at the second",
       [](SecurityUsers& t) {
         good(t, 1, "1234");
         t.put_UserName(4, "");
         t.put_UserName(6, "");
       },
       {{filled(5103, {"User 4"}), 65, 1}, {filled(5103, {"User 6"}), 65, 2}}, false, 6, Name},
      {"defaulted names confirmed",
       [](SecurityUsers& t) {
         good(t, 1, "1234");
         t.put_UserName(4, "");
       },
       {{filled(5103, {"User 4"}), 65, 1}}, true, 1, Unchanged},
      {"no enabled user, No", [](SecurityUsers&) {}, {{text(5201), 52, 7}}, false, 1, Unchanged},
      {"no enabled user, Yes", [](SecurityUsers&) {}, {{text(5201), 52, 6}}, true, 1, Unchanged},
      {"no supervisor",
       [](SecurityUsers& t) {
         good(t, 1, "1234");
         t.put_Supervisor(1, false);
       },
       {{text(5208), 52, 6}}, true, 1, Unchanged},
      {"neither download right",
       [](SecurityUsers& t) {
         good(t, 1, "1234");
         t.put_DownloadConfigAccess(1, false);
         t.put_DownloadFlashAccess(1, false);
         t.put_DownloadFlashAccess(2, true);  // a disabled user's right does not count
       },
       {{text(5211), 52, 6}}, true, 1, Unchanged},
      {"no configuration download",
       [](SecurityUsers& t) {
         good(t, 1, "1234");
         t.put_DownloadConfigAccess(1, false);
       },
       {{text(5209), 52, 7}}, false, 1, Unchanged},
      {"no flash download",
       [](SecurityUsers& t) {
         good(t, 1, "1234");
         t.put_DownloadFlashAccess(1, false);
       },
       {{text(5210), 52, 6}}, true, 1, Unchanged},
  };
  for (const auto& c : cases) {
    auto cache = zcfCache("QX-S");
    auto dialog = open(cache);
    auto table = cache->get_SecurityUsers();
    clean(*table);
    c.table(*table);
    // Focus starts on row 0's check box, so Unchanged means the validation left it there.
    dialog->chkPermission(0).SetFocus();
    QApplication::processEvents();
    ui::testing::Recorder recorder;
    for (const auto& b : c.boxes) recorder.expectBox(b.prompt, b.answer);
    std::int16_t pointer = -1;
    // Preset to the opposite of the expected value, so the test proves ValidateSecurity wrote it.
    bool answer = !c.answer;
    dialog->ValidateSecurity(pointer, answer);
    QApplication::processEvents();
    EXPECT_EQ(answer, c.answer) << c.name;
    ASSERT_EQ(recorder.calls().size(), c.boxes.size()) << c.name;
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(recorder.calls()[i].buttons, c.boxes[i].buttons) << c.name << " box " << i;
      EXPECT_EQ(recorder.calls()[i].title, text(105)) << c.name << " box " << i;
    }
    // ListIndex is 0-based and users are 1-based, hence the + 1.
    EXPECT_EQ(dialog->cboUserName.get_ListIndex() + 1, c.selected) << c.name;
    EXPECT_EQ(dialog->currentUser(), c.selected) << c.name;
    ui::ControlBase& focus = c.focus == Password ? static_cast<ui::ControlBase&>(dialog->txtPassword)
                             : c.focus == Name   ? static_cast<ui::ControlBase&>(dialog->cboUserName)
                                                 : static_cast<ui::ControlBase&>(dialog->chkPermission(0));
    EXPECT_TRUE(hasFocus(focus)) << c.name;
    // The commit puts these back.
    EXPECT_FALSE(dialog->cmdCancel.get_Enabled()) << c.name;
    EXPECT_FALSE(dialog->cmdHelp.get_Enabled()) << c.name;
    // Unloaded each time, since every case opens its own dialog on a fresh cache.
    dialog->Unload();
  }
}

// Each case pairs a row with the table members it writes for user 3. Rows 0 to 5 are custom
// displays 1 to 6, and rows 9 and 12 each set two members at once.
TEST(SecurityDialog, EachRowWritesItsPermissions) {
  using Reader = std::function<bool(SecurityUsers&, std::int16_t)>;
  struct Case {
    int row;
    std::vector<Reader> members;
  } cases[] = {
      {0, {[](SecurityUsers& t, std::int16_t u) { return t.get_CustomDisplayAccess(u, 1); }}},
      {5, {[](SecurityUsers& t, std::int16_t u) { return t.get_CustomDisplayAccess(u, 6); }}},
      {8, {[](SecurityUsers& t, std::int16_t u) { return t.get_ScheduleAccess(u); }}},
      {6, {[](SecurityUsers& t, std::int16_t u) { return t.get_DateTimeAccess(u); }}},
      {7, {[](SecurityUsers& t, std::int16_t u) { return t.get_StandardOverrideAccess(u); }}},
      {9,
       {[](SecurityUsers& t, std::int16_t u) { return t.get_DownloadConfigAccess(u); },
        [](SecurityUsers& t, std::int16_t u) { return t.get_DownloadSgpAccess(u); }}},
      {12,
       {[](SecurityUsers& t, std::int16_t u) { return t.get_ResetMemoryAccess(u); },
        [](SecurityUsers& t, std::int16_t u) { return t.get_DownloadFlashAccess(u); }}},
      {10, {[](SecurityUsers& t, std::int16_t u) { return t.get_Supervisor(u); }}},
      {15, {[](SecurityUsers& t, std::int16_t u) { return t.get_SecurityEnabled(u); }}},
  };
  auto cache = zcfCache("QX-S");
  auto dialog = open(cache);
  auto table = cache->get_SecurityUsers();
  dialog->cboUserName.put_ListIndex(2);  // user 3: no rights, not enabled
  for (const auto& c : cases) {
    for (int value : {ui::vbChecked, ui::vbUnchecked}) {
      // Checked, then unchecked, each read back from the table, so the row ends unchecked.
      dialog->chkPermission(c.row).put_Value(value);
      for (const auto& read : c.members) EXPECT_EQ(read(*table, 3), value == ui::vbChecked) << "row " << c.row;
    }
    EXPECT_EQ(dialog->chkPermission(c.row).get_Value(), ui::vbUnchecked);
  }
  // The other users kept theirs; the texts of the display rows are the displays' names.
  EXPECT_FALSE(table->get_Supervisor(1));
  // Row 3 is the fourth display, so its caption is "Display 4".
  EXPECT_EQ(dialog->lblPermission(3).get_Caption(), "Display 4");
}

// For user 3, the download options appear only once both Enabled and Supervisor are checked, and
// unchecking Enabled alone hides them again.
TEST(SecurityDialog, SupervisorAndEnableShowTheDownloadOptionsAtOnce) {
  auto cache = zcfCache("QX-S");
  auto dialog = open(cache);
  EXPECT_FALSE(dialog->fraDownloadOptions.get_Visible());
  dialog->cboUserName.put_ListIndex(2);
  dialog->chkPermission(frmSecurity::kRowEnabled).put_Value(ui::vbChecked);
  EXPECT_FALSE(dialog->fraDownloadOptions.get_Visible());
  dialog->chkPermission(frmSecurity::kRowSupervisor).put_Value(ui::vbChecked);
  EXPECT_TRUE(dialog->fraDownloadOptions.get_Visible());
  EXPECT_TRUE(dialog->chkPermission(9).get_Visible());
  EXPECT_TRUE(dialog->picPermission(12).get_Visible());
  picture(*dialog, "frmSecurity");
  dialog->chkPermission(frmSecurity::kRowEnabled).put_Value(ui::vbUnchecked);
  EXPECT_FALSE(dialog->fraDownloadOptions.get_Visible());
  // The edit right and the logout check stay as they were at the opening.
  EXPECT_TRUE(dialog->editRight());
  EXPECT_FALSE(dialog->tmrLogout.get_Enabled());
}

// The login prompt is installed only while the dialog opens, so the edit right is decided then.
// With kSupervisor, "Operator/1234" gets the right and "Service/5678" does not. With an empty
// table nobody is asked, and the right is given.
TEST(SecurityDialog, TheEditRightFollowsSecurityAndTheLogin) {
  struct Case {
    const char* name;
    const char* table;
    const char* login;  // "name/password", or none
    bool editRight;
    bool securityActive;
  } cases[] = {
      {"security inactive", "", nullptr, true, false},
      {"active, nobody logs in", kSupervisor, nullptr, false, true},
      {"active, an operator logs in", kSupervisor, "Service/5678", false, true},
      {"active, the supervisor logs in", kSupervisor, "Operator/1234", true, true},
  };
  for (const auto& c : cases) {
    std::unique_ptr<ScriptedLogin> login;
    if (c.login) {
      const std::string who = c.login;
      // Split at the slash: "Service/5678" gives the name "Service" and the password "5678".
      login = std::make_unique<ScriptedLogin>(who.substr(0, who.find('/')), who.substr(who.find('/') + 1));
    }
    auto previous = qx740lib::setLoginPrompt(login.get());
    auto dialog = open(zcfCache("QX-S", c.table, std::string(c.name) + ".zcf"));
    qx740lib::setLoginPrompt(previous);
    EXPECT_EQ(dialog->editRight(), c.editRight) << c.name;
    EXPECT_EQ(dialog->fraControls.get_Enabled(), c.editRight) << c.name;
    EXPECT_EQ(dialog->txtPassword.get_Enabled(), c.editRight) << c.name;
    EXPECT_EQ(dialog->chkPermission(0).get_Enabled(), c.editRight) << c.name;
    EXPECT_EQ(dialog->chkShowPassword().get_Enabled(), c.editRight) << c.name;
    EXPECT_EQ(dialog->fraDownloadOptions.get_Visible(), c.securityActive) << c.name;
    EXPECT_EQ(dialog->tmrLogout.get_Enabled(), c.securityActive) << c.name;
    // Without the edit right, the typed key is set to 0 and swallowed.
    std::int16_t key = 'x';
    dialog->cboUserName.KeyPress.raise(key);
    EXPECT_EQ(key, c.editRight ? 'x' : 0) << c.name;
    // Everyone sees every user.
    EXPECT_EQ(dialog->cboUserName.get_ListCount(), 8) << c.name;
    EXPECT_EQ(dialog->cboUserName.get_List(1), "Service") << c.name;
    dialog->Unload();
  }
}

// Offline, the commit button is Save, which is shown in Download's place.
TEST(SecurityDialog, OfflineSaveInDownloadsPlaceAndTheButtonLayoutInTwips) {
  auto dialog = open(zcfCache("QX-S"));
  EXPECT_EQ(dialog->commitButton(), &dialog->cmdSave);
  EXPECT_TRUE(dialog->cmdSave.get_Visible());
  EXPECT_FALSE(dialog->cmdDownload.get_Visible());
  EXPECT_EQ(dialog->cmdSave.get_Top(), dialog->cmdDownload.get_Top());
  // Widened by the download options (4575) and 120; Help's right edge under the options' right
  // edge (4935 + 4575); the designed gap of 120 between the buttons.
  EXPECT_EQ(dialog->get_Width(), 5040 + 4575 + 120);
  // Worked out: the width is 9735, Help starts at 8295, Cancel at 6960 and Save at 5625, which is
  // exactly where Download sits.
  EXPECT_EQ(dialog->cmdHelp.get_Left(), 4935 + 4575 - 1215);
  EXPECT_EQ(dialog->cmdCancel.get_Left(), 8295 - 120 - 1215);
  EXPECT_EQ(dialog->cmdSave.get_Left(), 6960 - 120 - 1215);
  EXPECT_EQ(dialog->cmdDownload.get_Left(), 5625);
  // The supervisor group moved to the top right: Show Password, supervisor, enable.
  EXPECT_EQ(dialog->Frame1.get_Left(), dialog->fraDownloadOptions.get_Left());
  EXPECT_EQ(dialog->Frame1.get_Top(), dialog->txtPassword.get_Top());
  EXPECT_LE(dialog->Frame1.get_Left() + dialog->Frame1.get_Width(), dialog->fraControls.get_Width());
  // The two grouping frames draw no border.
  EXPECT_EQ(dialog->Frame1.get_BorderStyle(), 0);
  EXPECT_EQ(dialog->fraControls.get_BorderStyle(), 0);
  // From top to bottom: Show Password, then Supervisor, then Enabled.
  EXPECT_LT(dialog->chkShowPassword().get_Top(), dialog->chkPermission(frmSecurity::kRowSupervisor).get_Top());
  EXPECT_LT(dialog->chkPermission(frmSecurity::kRowSupervisor).get_Top(),
            dialog->chkPermission(frmSecurity::kRowEnabled).get_Top());
  EXPECT_EQ(dialog->get_Caption(), text(2500));
}

TEST(SecurityDialog, ThePasswordIsMaskedUntilShowPasswordAndEditsFollowChanged) {
  auto cache = zcfCache("QX-S");
  auto dialog = open(cache);
  EXPECT_EQ(dialog->txtPassword.get_Text(), "1234");
  // The password is masked with '*' and limited to 8 characters.
  EXPECT_EQ(dialog->txtPassword.get_PasswordChar(), "*");
  EXPECT_EQ(dialog->txtPassword.get_MaxLength(), 8);
  dialog->chkShowPassword().put_Value(ui::vbChecked);
  EXPECT_EQ(dialog->txtPassword.get_PasswordChar(), "");
  dialog->lblShowPassword().Click.raise();  // the row's text ticks and clears the box
  EXPECT_EQ(dialog->chkShowPassword().get_Value(), ui::vbUnchecked);
  EXPECT_EQ(dialog->txtPassword.get_PasswordChar(), "*");

  // The commit button follows the table's uncommitted edits.
  EXPECT_FALSE(dialog->cmdSave.get_Enabled());
  dialog->txtPassword.put_Text("9876");
  EXPECT_EQ(cache->get_SecurityUsers()->get_Password(1), "9876");
  EXPECT_TRUE(dialog->cmdSave.get_Enabled());
  // Putting the committed value back disables Save again, so the button follows whether the table
  // differs from what was committed, not whether any edit was made.
  dialog->txtPassword.put_Text("1234");
  EXPECT_FALSE(dialog->cmdSave.get_Enabled());

  // The name: the list shows what the table holds, the field what was typed.
  dialog->cboUserName.put_Text("");
  // An empty name leaves "User 1" in the table and the list, yet Save still enables.
  EXPECT_EQ(cache->get_SecurityUsers()->get_UserName(1), "User 1");
  EXPECT_EQ(dialog->cboUserName.get_List(0), "User 1");
  EXPECT_EQ(dialog->cboUserName.get_Text(), "");
  EXPECT_EQ(dialog->currentUser(), 1);
  EXPECT_TRUE(dialog->cmdSave.get_Enabled());

  // A name longer than the table holds, set by code: cut to the field's length, no message.
  dialog->cboUserName.put_Text(std::string(30, 'n'));
  // The field and the table hold the same value, cut to the table's name length.
  EXPECT_EQ(cache->get_SecurityUsers()->get_UserName(1), dialog->cboUserName.get_Text());
  dialog->cboUserName.put_Text("Chief");
  EXPECT_EQ(cache->get_SecurityUsers()->get_UserName(1), "Chief");
  EXPECT_TRUE(dialog->loaded());
}

// Sends a press and a release for the key through sendEvent, which delivers them at once.
void type(QWidget* target, int qtKey, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent e(t, qtKey, modifiers, text);
    QApplication::sendEvent(target, &e);
  }
}
void typeText(QWidget* target, const std::string& text) {
  // Turns each letter into Qt's key code by its offset from A, with the character itself as the
  // event text.
  for (char c : text) type(target, Qt::Key_A + (std::toupper(c) - 'A'), QString(QChar(c)));
}
// The line edit inside the editable user-name combo box.
QLineEdit* nameField(frmSecurity& dialog) { return static_cast<QComboBox*>(dialog.cboUserName.widget())->lineEdit(); }

TEST(SecurityDialog, TheNameFieldHoldsWhatTheTableStoresAndNeverCompletes) {
  auto cache = zcfCache("QX-S");
  auto table = cache->get_SecurityUsers();
  auto dialog = open(cache);
  QLineEdit* field = nameField(*dialog);
  // The dialog's 24 characters, and the controller's table holds as many.
  const std::size_t longest = 24;
  // The table's name length and the field's maximum are both 24.
  EXPECT_EQ(table->get_NameLength(), longest);
  EXPECT_EQ(field->maxLength(), static_cast<int>(longest));

  // Typed past the table's length: no box (the recorder fails on any), the field and table agree.
  dialog->cboUserName.SetFocus();
  field->selectAll();
  // Typing 32 characters leaves 24 in both the field and the table, with no message box.
  typeText(field, std::string(longest + 8, 'n'));
  EXPECT_EQ(dialog->cboUserName.get_Text(), std::string(longest, 'n'));
  EXPECT_EQ(table->get_UserName(1), std::string(longest, 'n'));

  // A prefix of another user's name stays what was typed, Enter included: no jump to that user.
  dialog->cboUserName.put_ListIndex(1);
  ASSERT_EQ(dialog->currentUser(), 2);
  table->put_UserName(1, "Operator");
  dialog->cboUserName.put_List(0, "Operator");
  dialog->cboUserName.SetFocus();
  field->selectAll();
  typeText(field, "op");
  type(field, Qt::Key_Return, "\r");
  QApplication::processEvents();
  EXPECT_EQ(dialog->cboUserName.get_Text(), "op");
  EXPECT_EQ(dialog->currentUser(), 2);
  EXPECT_EQ(table->get_UserName(2), "op");
  EXPECT_EQ(table->get_UserName(1), "Operator");
}

// The operator login gives no edit right. Delete, Backspace, Ctrl+X, cut() and a typed letter each
// leave the field and the table as they were. The table ends with nothing marked changed.
TEST(SecurityDialog, WithoutTheEditRightNoKeyOrCutChangesTheName) {
  ScriptedLogin operatorLogin("Service", "5678");  // no supervisor: no edit right
  auto previous = qx740lib::setLoginPrompt(&operatorLogin);
  auto cache = zcfCache("QX-S", kSupervisor, "locked.zcf");
  auto dialog = open(cache);
  qx740lib::setLoginPrompt(previous);
  ASSERT_FALSE(dialog->editRight());
  QLineEdit* field = nameField(*dialog);
  EXPECT_TRUE(field->isReadOnly());
  const std::string shown = dialog->cboUserName.get_Text();
  ASSERT_FALSE(shown.empty());
  const std::function<void()> edits[] = {
      [&] { field->selectAll(), type(field, Qt::Key_Delete); },
      [&] { field->end(false), type(field, Qt::Key_Backspace); },
      [&] { field->selectAll(), type(field, Qt::Key_X, {}, Qt::ControlModifier); },
      [&] { field->selectAll(), field->cut(); },
      [&] { field->selectAll(), type(field, Qt::Key_Z, "z"); },
  };
  dialog->cboUserName.SetFocus();
  ASSERT_EQ(dialog->cboUserName.get_Text(), shown);
  int n = 0;
  for (const auto& edit : edits) {
    edit();
    EXPECT_EQ(dialog->cboUserName.get_Text(), shown) << "edit " << n;
    EXPECT_EQ(cache->get_SecurityUsers()->get_UserName(1), shown) << "edit " << n++;
  }
  EXPECT_FALSE(cache->get_SecurityUsers()->get_Changed());
}

// Wherever the focus is, Help makes one Help call with topic 0 and HelpFile(), and the dialog
// stays open.
TEST(SecurityDialog, HelpShowsTopicZeroWhateverHasTheFocus) {
  auto dialog = open(zcfCache("QX-S"));
  for (ui::ControlBase* focus : std::initializer_list<ui::ControlBase*>{&dialog->cboUserName, &dialog->txtPassword, &dialog->cmdCancel}) {
    focus->SetFocus();
    ui::testing::Recorder recorder;
    dialog->cmdHelp.put_Value(true);
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].kind, ui::testing::RecordedCall::Help);
    EXPECT_EQ(recorder.calls()[0].value, 0);
    EXPECT_EQ(recorder.calls()[0].text, HelpFile());
  }
  EXPECT_TRUE(dialog->loaded());
}

// User 3 is made an enabled supervisor so rows 9 and 12 show. Per the cases, Up and Left step
// backwards and wrap within each group: 0 to 5, then 8, 6, 7; then 9 and 12; then Show Password,
// 10 and 15. Down and Right keep the focus on the row's own check box.
TEST(SecurityDialog, ArrowKeysWalkTheRows) {
  auto cache = zcfCache("QX-S");
  auto dialog = open(cache);
  dialog->cboUserName.put_ListIndex(2);
  dialog->chkPermission(frmSecurity::kRowEnabled).put_Value(ui::vbChecked);
  dialog->chkPermission(frmSecurity::kRowSupervisor).put_Value(ui::vbChecked);  // the download rows show
  constexpr int kShow = -1;
  struct Case {
    int from;  // the row whose picture box gets the key (-1 Show Password)
    std::int16_t key;
    int to;
  } cases[] = {
      {0, ui::vbKeyUp, 7},    {3, ui::vbKeyLeft, 2},  {8, ui::vbKeyUp, 5},          {6, ui::vbKeyUp, 8},
      {7, ui::vbKeyUp, 6},    {9, ui::vbKeyUp, 12},   {12, ui::vbKeyLeft, 9},       {kShow, ui::vbKeyUp, 15},
      {10, ui::vbKeyUp, kShow}, {15, ui::vbKeyUp, 10}, {4, ui::vbKeyDown, 4},       {8, ui::vbKeyRight, 8},
  };
  // The key goes to the row's picture box, and the focus should land on the target row's check
  // box.
  for (const auto& c : cases) {
    ui::PictureBox& pic = c.from == kShow ? dialog->picShowPassword() : dialog->picPermission(c.from);
    ui::CheckBox& target = c.to == kShow ? dialog->chkShowPassword() : dialog->chkPermission(c.to);
    std::int16_t key = c.key;
    pic.KeyUp.raise(key, 0);
    QApplication::processEvents();
    EXPECT_TRUE(hasFocus(target)) << c.from << " key " << c.key;
  }
  // On a check box an arrow goes to the next or previous tab stop: the rows' picture boxes.
  std::int16_t down = ui::vbKeyDown;
  dialog->chkPermission(0).KeyDown.raise(down, 0);
  // The arrow is consumed: Down from row 0's check box goes to row 1's picture box, and Up goes to
  // row 0's.
  EXPECT_EQ(down, 0);
  EXPECT_TRUE(hasFocus(dialog->picPermission(1)));
  std::int16_t up = ui::vbKeyUp;
  dialog->chkPermission(0).KeyDown.raise(up, 0);
  EXPECT_TRUE(hasFocus(dialog->picPermission(0)));
}

// An online cache makes Download the commit button. A failed write keeps the dialog, its buttons,
// the logout timer and the edit. Once the device is reachable again, the download closes the
// dialog and writes nciUserNames.
TEST(SecurityDialog, AFailedDownloadKeepsTheDialogAndItsEdits) {
  qx740::testing::ControllerBuilder builder;
  // Gives the first user the supervisor flag and both download rights.
  builder.describe(std::string(kSupervisor) + "\nnciUserNames.user[0].downloadConfig = 1\nnciUserNames.user[0].downloadFlash = 1");
  com::Ptr<qx740lib::DeviceCache> cache;
  bool ok = false;
  // The cache and the success flag come back through output parameters.
  CacheManager().GetDeviceCache(builder.build(), revision(), 0, cache, ok);
  ASSERT_TRUE(ok);
  ScriptedLogin login("Operator", "1234");
  auto previous = qx740lib::setLoginPrompt(&login);
  auto dialog = open(cache);
  qx740lib::setLoginPrompt(previous);
  ASSERT_TRUE(dialog->editRight());
  EXPECT_EQ(dialog->commitButton(), &dialog->cmdDownload);
  EXPECT_TRUE(dialog->tmrLogout.get_Enabled());
  dialog->txtPassword.put_Text("4321");
  EXPECT_TRUE(dialog->cmdDownload.get_Enabled());

  lns::sim::setReachable(builder.network(), builder.name(), false);
  {
    // The model tells of the failure; the dialog adds no message of its own.
    ui::testing::Recorder recorder;
    recorder.expectBox("The security table could not be written to the device.", ui::vbOK);
    dialog->cmdDownload.put_Value(true);
    EXPECT_EQ(recorder.boxes().size(), 1u);
  }
  EXPECT_TRUE(dialog->loaded());
  EXPECT_TRUE(dialog->cmdDownload.get_Enabled());
  EXPECT_TRUE(dialog->cmdCancel.get_Enabled());
  EXPECT_TRUE(dialog->cmdHelp.get_Enabled());
  EXPECT_TRUE(dialog->tmrLogout.get_Enabled());
  EXPECT_EQ(cache->get_SecurityUsers()->get_Password(1), "4321");

  lns::sim::setReachable(builder.network(), builder.name(), true);
  // Cleared so the traffic check sees only the second download's writes.
  lns::sim::clearTraffic(builder.network());
  dialog->cmdDownload.put_Value(true);
  EXPECT_FALSE(dialog->loaded());
  bool wrote = false;
  for (const auto& t : lns::sim::traffic(builder.network(), builder.name())) wrote = wrote || t.member == "nciUserNames";
  EXPECT_TRUE(wrote);
  EXPECT_EQ(cache->get_SecurityUsers()->Committed()[0].password, "4321");
}

// Cancelling the file choice keeps the dialog open without a box; a missing folder keeps it open
// with a box; a written file closes it. The saved file's nciUserNames then matches the connection,
// and the new password is committed.
TEST(SecurityDialog, OfflineSaveStaysOpenUntilTheFileIsWritten) {
  // Clears any file name remembered by earlier tests.
  ClearZcfFileName();
  auto cache = zcfCache("QX-S", std::string(kSupervisor) +
                                    "\nnciUserNames.user[0].downloadConfig = 1\nnciUserNames.user[0].downloadFlash = 1");
  ScriptedLogin login("Operator", "1234");
  auto previous = qx740lib::setLoginPrompt(&login);
  auto dialog = open(cache);
  qx740lib::setLoginPrompt(previous);
  dialog->txtPassword.put_Text("2468");
  const std::string file = home() + "/saved.zcf";
  struct Step {
    const char* name;
    std::string answer;  // the file chosen ("" cancels)
    bool closes;
  } steps[] = {
      {"choice cancelled", "", false},
      {"folder missing", home() + "/missing/x.zcf", false},
      {"written", file, true},
  };
  for (const auto& s : steps) {
    ui::testing::Recorder recorder;
    recorder.expectFile(s.answer);
    if (!s.closes && !s.answer.empty()) recorder.expectBox("could not be saved", ui::vbOK);
    dialog->cmdSave.put_Value(true);
    EXPECT_EQ(dialog->loaded(), !s.closes) << s.name;
    // The dialog has unloaded, so its buttons are not checked.
    if (s.closes) break;
    EXPECT_TRUE(dialog->cmdSave.get_Enabled()) << s.name;
    EXPECT_TRUE(dialog->cmdCancel.get_Enabled()) << s.name;
    EXPECT_TRUE(dialog->cmdHelp.get_Enabled()) << s.name;
    EXPECT_TRUE(dialog->tmrLogout.get_Enabled()) << s.name;
  }
  const maker::ZcfContents saved = maker::ReadZcfFile(file);
  auto connection = cache->get_Connection();
  const auto names = std::find_if(saved.values.begin(), saved.values.end(), [](auto& v) { return v.first == "nciUserNames"; });
  ASSERT_NE(names, saved.values.end());
  // The bytes written to the file match what the connection now reads for nciUserNames.
  EXPECT_EQ(names->second, connection->ReadConfiguration("nciUserNames"));
  EXPECT_EQ(cache->get_SecurityUsers()->Committed()[0].password, "2468");
}
