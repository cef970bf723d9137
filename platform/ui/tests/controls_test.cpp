// The common controls: VB's events and errors, access keys, the design-order control list and
// the life of a user control.
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "res/res.h"
#include "image_plugins.h"
#include "test_control.h"
#include "ui/controls_common.h"
#include "ui/testing/recorder.h"
#include "ui/ui.h"
#include "ui/usercontrol.h"

namespace {

// Gives the number of the com::Error that f throws, or 0 when f returns; other exceptions escape
// and fail the test.
int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const com::Error& e) {
    return e.number();
  }
  return 0;
}

// Sends one key event straight to target and returns after it is handled, whatever has focus; text
// is the typed character, empty for keys such as the arrows, and type can make it a release.
void key(QWidget* target, int qtKey, const QString& text = {}, QEvent::Type type = QEvent::KeyPress) {
  QKeyEvent e(type, qtKey, Qt::NoModifier, text);
  QApplication::sendEvent(target, &e);
}

// Members are built in declaration order, the order the control-list test expects; the option
// buttons and lblRow are made inside the frame's and the picture box's containers rather than in
// client().
class ControlsForm : public ui::Form {
public:
  ControlsForm() : ui::Form("frmControls") {}
  ui::Menu mnuFile{*this, "&File"};
  ui::Label lblName{client(), "2262:Name:"};
  ui::ComboBox cboName{client()};
  ui::Frame fraOptions{client(), "Options"};
  ui::OptionButton optA{fraOptions.container(), "A"};
  ui::OptionButton optB{fraOptions.container(), "B"};
  ui::CheckBox chkShow{client(), "Show"};
  ui::PictureBox picRow{client()};
  ui::Label lblRow{picRow.container(), "Row"};
  ui::TextBox txtPassword{client()};
  ui::CommandButton cmdOK{client(), "OK"};
};

TEST(AccessKeys, CaptionsDrawAsVbDrawsThem) {
  // An ampersand marks the next character as the access key and a doubled one shows a single
  // ampersand: "&&&Save" is "&&" shown as "&", then "&S", giving "&Save" with key S; in "&One
  // &Two" only the first marker counts, though both vanish, and a lone trailing one stays.
  struct Case {
    const char* caption;
    const char* shown;
    char key;
  } cases[] = {
      {"Set Date/Ti&me ...", "Set Date/Time ...", 'm'},
      {"R&D && Co", "RD & Co", 'D'},
      {"Smith && Sons", "Smith & Sons", 0},
      {"&&&Save", "&Save", 'S'},
      {"&One &Two", "One Two", 'O'},
      {"Trailing &", "Trailing &", 0},
      {"Plain", "Plain", 0},
  };
  QWidget host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ui::Label lbl(&host, c.caption);
    EXPECT_EQ(lbl.get_Caption(), c.caption);
    EXPECT_EQ(lbl.displayText(), c.shown);
    EXPECT_EQ(lbl.accessKey(), c.key);
    // What Qt draws: the plain text, the key underlined, no "&" doubled.
    QString drawn = lbl.label()->text();
    // With a key, the label holds rich text with that letter in <u>; without one, it holds the
    // shown text as plain text.
    if (lbl.label()->textFormat() == Qt::RichText) {
      EXPECT_TRUE(drawn.contains("<u>" + QString(QChar(c.key)) + "</u>"));
    } else {
      EXPECT_EQ(drawn.toStdString(), c.shown);
    }
  }
}

TEST(ControlList, EveryControlJoinsItsFormInDesignOrderWithItsKind) {
  // Kept alive for the whole test, around the Add of "Test.Control" below.
  uitest::ScopedTestFactory factory;
  ControlsForm f;
  using K = ui::ControlKind;
  auto kinds = [&] {
    std::vector<K> r;
    for (auto& e : f.controlList().entries()) r.push_back(e.kind);
    return r;
  };
  // Eleven entries: the menu first, then every control, with nested ones (the options in the
  // frame, lblRow in the picture box) in their place.
  EXPECT_EQ(kinds(), (std::vector<K>{K::Menu, K::Label, K::ComboBox, K::Frame, K::OptionButton, K::OptionButton,
                                     K::CheckBox, K::PictureBox, K::Label, K::TextBox, K::CommandButton}));
  // An entry points at a control through control, at a menu through menu, and at a control added
  // by name through hosted.
  EXPECT_EQ(f.controlList()[1].control, &f.lblName);
  EXPECT_EQ(f.controlList()[0].menu, &f.mnuFile);
  EXPECT_EQ(ui::kindName(f.controlList()[2].kind), "ComboBox");

  // Made at run time: array elements and hosted controls come last; gone ones leave.
  {
    ui::ControlArray<ui::CheckBox> chkPermission(f.client(), "-----");
    chkPermission.Load(3);
    auto ext = f.controls().Add("Test.Control", "ctlExtra");
    // 11 design-time entries, plus elements 0 and 3 of the array, plus the hosted control, make
    // 14; removing the hosted one and unloading 3 leaves 12, and element 0 goes when the array
    // leaves the block, back to 11.
    auto n = f.controlList().Count();
    EXPECT_EQ(n, 14u);
    EXPECT_EQ(f.controlList()[n - 1].kind, K::Other);
    EXPECT_EQ(f.controlList()[n - 1].hosted, ext.get());
    f.controls().Remove("ctlExtra");
    chkPermission.Unload(3);
    EXPECT_EQ(f.controlList().Count(), 12u);
  }
  EXPECT_EQ(kinds().size(), 11u);
}

TEST(ControlEvents, ValueSetFromCodeRaisesClickBeforeTheSetterReturns) {
  // Each case sets a value on a fresh form whose combo box holds a and b, and counts the Click of
  // the control it touches; a value equal to the old one, ListIndex -1 with nothing chosen, and
  // AddItem raise none.
  struct Case {
    const char* what;
    std::function<void(ControlsForm&)> set;
    std::function<com::Event<>&(ControlsForm&)> event;
    int clicks;
  };
  auto chk = [](ControlsForm& f) -> com::Event<>& { return f.chkShow.Click; };
  auto optB = [](ControlsForm& f) -> com::Event<>& { return f.optB.Click; };
  auto cbo = [](ControlsForm& f) -> com::Event<>& { return f.cboName.Click; };
  const Case cases[] = {
      {"check 1", [](ControlsForm& f) { f.chkShow.put_Value(1); }, chk, 1},
      {"check 0 unchanged", [](ControlsForm& f) { f.chkShow.put_Value(0); }, chk, 0},
      {"check 1 then 0", [](ControlsForm& f) { f.chkShow.put_Value(1), f.chkShow.put_Value(0); }, chk, 2},
      {"option True", [](ControlsForm& f) { f.optB.put_Value(true); }, optB, 1},
      {"option True twice", [](ControlsForm& f) { f.optB.put_Value(true), f.optB.put_Value(true); }, optB, 1},
      {"option of the other selected", [](ControlsForm& f) { f.optA.put_Value(true); }, optB, 0},
      {"list index", [](ControlsForm& f) { f.cboName.put_ListIndex(1); }, cbo, 1},
      {"list index same", [](ControlsForm& f) { f.cboName.put_ListIndex(1), f.cboName.put_ListIndex(1); }, cbo, 1},
      {"list index none", [](ControlsForm& f) { f.cboName.put_ListIndex(-1); }, cbo, 0},
      {"items added", [](ControlsForm& f) { f.cboName.AddItem("c"); }, cbo, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlsForm f;
    f.cboName.AddItem("a");
    f.cboName.AddItem("b");
    int clicks = 0;
    std::string seen;
    // The handler snapshots all three values while it runs; matching that snapshot against the
    // values after the setter shows the Click came after the change.
    c.event(f).connect([&] {
      ++clicks;
      seen = std::to_string(f.chkShow.get_Value()) + (f.optB.get_Value() ? "B" : "-") + std::to_string(f.cboName.get_ListIndex());
    });
    c.set(f);
    EXPECT_EQ(clicks, c.clicks);
    // The handler saw the new value already.
    if (clicks) {
      EXPECT_EQ(seen, std::to_string(f.chkShow.get_Value()) + (f.optB.get_Value() ? "B" : "-") +
                          std::to_string(f.cboName.get_ListIndex()));
    }
  }
}

TEST(ControlEvents, ArraysPassTheElementsIndex) {
  QWidget host;
  // Each array starts with element 0; Load adds 6 and 12, and the gaps between them stay.
  ui::ControlArray<ui::CheckBox> chkPermission(&host, "-----");
  ui::ControlArray<ui::Label> lblPermission(&host, "Custom Display 1");
  for (int i : {6, 12}) chkPermission.Load(i), lblPermission.Load(i);
  std::vector<std::string> log;
  // The element's index arrives as the event argument, and the value read through it is already
  // the new one.
  chkPermission.Click.connect([&](std::int16_t i) { log.push_back("chk " + std::to_string(i) + "=" + std::to_string(chkPermission(i).get_Value())); });
  lblPermission.DblClick.connect([&](std::int16_t i) { log.push_back("dbl " + std::to_string(i)); });
  chkPermission(12).put_Value(ui::vbChecked);
  chkPermission(0).put_Value(ui::vbChecked);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  lblPermission(6).put_Visible(true);
  QApplication::sendEvent(lblPermission(6).widget(), &dbl);
  EXPECT_EQ(log, (std::vector<std::string>{"chk 12=1", "chk 0=1", "dbl 6"}));
}

// Enabled is the control's own property: element 0 inside a disabled frame is still Enabled,
// and so are the elements loaded from it, which follow the frame when it is enabled again.
TEST(ControlArrays, LoadCopiesTheOwnEnabledNotTheContainers) {
  ControlsForm f;
  ui::ControlArray<ui::CommandButton> cmdDevice(f.fraOptions.container(), "PIButtons");
  f.fraOptions.put_Enabled(false);
  EXPECT_TRUE(cmdDevice(0).get_Enabled());
  // The widget follows the disabled frame, while the property keeps the control's own True.
  EXPECT_FALSE(cmdDevice(0).widget()->isEnabled());
  ui::CommandButton& one = cmdDevice.Load(1);
  EXPECT_TRUE(one.get_Enabled());
  cmdDevice(0).put_Enabled(false);
  ui::CommandButton& two = cmdDevice.Load(2);
  // Load copies element 0's Enabled as it is at that moment: True for 1, False for 2 after element
  // 0 was disabled.
  EXPECT_FALSE(two.get_Enabled());
  f.fraOptions.put_Enabled(true);
  EXPECT_TRUE(one.widget()->isEnabled());
  // Re-enabling the frame returns each widget to its own Enabled: 1 on, 2 off.
  EXPECT_FALSE(two.widget()->isEnabled());
}

TEST(ControlEvents, OptionsOfOneContainerFormAGroupThatCodeMayClear) {
  ControlsForm f;
  f.optA.put_Value(true);
  f.optB.put_Value(true);
  // Choosing B clears A; clearing B from code then leaves the group with neither set.
  EXPECT_FALSE(f.optA.get_Value());
  f.optB.put_Value(false);
  EXPECT_FALSE(f.optA.get_Value());
  EXPECT_FALSE(f.optB.get_Value());
  // An option in another container is another group.
  ui::OptionButton optOther(f.client(), "Other");
  optOther.put_Value(true);
  f.optA.put_Value(true);
  // optOther sits directly in client(), not in the frame, so choosing A leaves it set.
  EXPECT_TRUE(optOther.get_Value());
}

TEST(ControlErrors, BadIndexesAndSizesAreVbErrors) {
  ControlsForm f;
  f.cboName.AddItem("a");
  // The combo box holds one item, "a", at index 0; each failing call has its own number: List and
  // ItemData 381, ListIndex 380, RemoveItem and AddItem 5, Text on this drop-down list 383.
  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  } cases[] = {
      {"List beyond the end", [&] { (void)f.cboName.get_List(1); }, 381},
      {"List negative", [&] { f.cboName.put_List(-1, "x"); }, 381},
      {"ItemData beyond", [&] { (void)f.cboName.get_ItemData(1); }, 381},
      {"ItemData put beyond", [&] { f.cboName.put_ItemData(5, 1); }, 381},
      {"ListIndex beyond", [&] { f.cboName.put_ListIndex(1); }, 380},
      {"ListIndex below -1", [&] { f.cboName.put_ListIndex(-2); }, 380},
      {"RemoveItem beyond", [&] { f.cboName.RemoveItem(3); }, 5},
      {"AddItem past the end", [&] { f.cboName.AddItem("z", 3); }, 5},
      {"Text not in a drop-down list", [&] { f.cboName.put_Text("zz"); }, 383},
      {"check box value 3", [&] { f.chkShow.put_Value(3); }, 380},
      {"negative width", [&] { f.txtPassword.put_Width(-1); }, 380},
      {"negative height", [&] { f.picRow.put_Height(-15); }, 380},
      {"negative MaxLength", [&] { f.txtPassword.put_MaxLength(-1); }, 380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(errorOf(c.call), c.error);
  }
  // No failing call changed the list.
  EXPECT_EQ(f.cboName.get_ListCount(), 1);
}

TEST(ComboBox, ItemsCarryDataAndTheEditableFieldKeepsWhatWasTyped) {
  QWidget host;
  // The editable style: its text may be anything typed or set, with no item chosen.
  ui::ComboBox cbo(&host, ui::vbComboDropdown);
  host.show();
  cbo.put_Text("typed");
  for (int i = 0; i < 3; ++i) {
    cbo.AddItem("user " + std::to_string(i + 1));
    // NewIndex is the index the last AddItem used, so the items get data 100, 101, 102.
    cbo.put_ItemData(cbo.get_NewIndex(), 100 + i);
  }
  EXPECT_EQ(cbo.get_Text(), "typed");
  EXPECT_EQ(cbo.get_ListIndex(), -1);
  EXPECT_EQ(cbo.get_ItemData(2), 102);
  // Inserting at 0 shifts the others with their data: 102 moves from index 2 to 3, and "user 1"
  // moves to index 1.
  cbo.AddItem("first", 0);
  EXPECT_EQ(cbo.get_NewIndex(), 0);
  EXPECT_EQ(cbo.get_ItemData(3), 102);

  // Choosing an item is a Click, not a Change; changing an entry keeps the edit field as it is.
  int clicks = 0, changes = 0;
  cbo.Click.connect([&] { ++clicks; });
  cbo.Change.connect([&] { ++changes; });
  cbo.put_ListIndex(1);
  EXPECT_EQ(cbo.get_Text(), "user 1");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 0);
  cbo.put_Text("Bob");
  cbo.put_SelStart(2);
  // Renaming item 1 touches neither the edit text nor the caret; the single Change came from
  // put_Text("Bob").
  cbo.put_List(1, "Robert");
  EXPECT_EQ(cbo.get_List(1), "Robert");
  EXPECT_EQ(cbo.get_Text(), "Bob");
  EXPECT_EQ(cbo.get_SelStart(), 2);
  EXPECT_EQ(changes, 1);

  // LimitText caps typing at 4 characters, so of six letters only abcd are kept.
  cbo.LimitText(4);
  cbo.put_Text("");
  cbo.SetFocus();
  // Qt's letter key codes are consecutive, so Key_A plus the letter's offset is that letter's key.
  for (char c : std::string("abcdef")) key(cbo.combo()->lineEdit(), Qt::Key_A + (c - 'a'), QString(QChar(c)));
  EXPECT_EQ(cbo.get_Text(), "abcd");

  cbo.RemoveItem(1);
  EXPECT_EQ(cbo.get_ListIndex(), -1);

  // The user's choice in a drop-down list, by the arrow key: one Click, the index set.
  ui::ComboBox list(&host);
  list.AddItem("a");
  list.AddItem("b");
  int listClicks = 0;
  list.Click.connect([&] {
    ++listClicks;
    EXPECT_EQ(list.get_ListIndex(), 0);
  });
  // The default style is a drop-down list; Down on the combo with nothing chosen picks item 0 and
  // raises one Click, whose handler already sees index 0.
  key(list.combo(), Qt::Key_Down);
  EXPECT_EQ(listClicks, 1);
  cbo.Clear();
  EXPECT_EQ(cbo.get_ListCount(), 0);
  // Clear also resets NewIndex to -1.
  EXPECT_EQ(cbo.get_NewIndex(), -1);
}

TEST(ComboBox, TypingNeverCompletesFromTheList) {
  QWidget host;
  ui::ComboBox cbo(&host, ui::vbComboDropdown);
  for (const char* item : {"Operator", "Service", "Supervisor"}) cbo.AddItem(item);
  host.show();
  int clicks = 0;
  cbo.Click.connect([&] { ++clicks; });
  cbo.SetFocus();
  // No completer, so typing "Op" is not filled out to "Operator", and Return chooses no item.
  EXPECT_EQ(cbo.combo()->completer(), nullptr);
  key(cbo.combo()->lineEdit(), Qt::Key_O, "O");
  key(cbo.combo()->lineEdit(), Qt::Key_P, "p");
  // Lets any queued work run, so a late completion would show in the text.
  QApplication::processEvents();
  EXPECT_EQ(cbo.get_Text(), "Op");
  key(cbo.combo()->lineEdit(), Qt::Key_Return, "\r");
  EXPECT_EQ(cbo.get_Text(), "Op");
  EXPECT_EQ(cbo.get_ListIndex(), -1);
  EXPECT_EQ(clicks, 0);
}

TEST(ControlEvents, KeyPressReplacesOrDiscardsTheCharacter) {
  ControlsForm f;
  f.txtPassword.put_PasswordChar("*");
  f.txtPassword.put_MaxLength(8);
  // The key comes by reference: setting it to 0 drops the character and any other code replaces
  // it, so typing 1, a, 2 yields "92", well inside MaxLength 8.
  f.txtPassword.KeyPress.connect([](std::int16_t& k) {
    if (k >= 'a' && k <= 'z') k = 0;           // letters refused
    else if (k == '1') k = '9';                // a replaced key
  });
  for (auto [qk, t] : std::vector<std::pair<int, QString>>{{Qt::Key_1, "1"}, {Qt::Key_A, "a"}, {Qt::Key_2, "2"}})
    key(f.txtPassword.edit(), qk, t);
  EXPECT_EQ(f.txtPassword.get_Text(), "92");
  EXPECT_EQ(f.txtPassword.edit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.txtPassword.edit()->displayText(), "**");
  // An empty PasswordChar shows the real characters again.
  f.txtPassword.put_PasswordChar("");
  EXPECT_EQ(f.txtPassword.edit()->displayText(), "92");

  // An editable combo box gets its keys in its edit field: one KeyPress each.
  ui::ComboBox cbo(f.client(), ui::vbComboDropdown);
  int presses = 0;
  // The handler drops every key; one press per key shows that the combo and its edit field do not
  // both raise KeyPress.
  cbo.KeyPress.connect([&](std::int16_t& k) { ++presses, k = 0; });
  f.Show();
  cbo.SetFocus();
  key(cbo.combo()->lineEdit(), Qt::Key_X, "x");
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(cbo.get_Text(), "");
}

TEST(CheckBox, UserClicksCycleUncheckedAndCheckedWhateverCodeSetBefore) {
  // Code may set 2 (grayed), but a user click from 2 goes to 1 and then alternates; only "grayed,
  // then checked" starts at 1, so its first click goes to 0.
  struct Case {
    const char* what;
    std::vector<int> fromCode;
    std::vector<int> afterEachClick;
  } cases[] = {
      {"never grayed", {}, {1, 0, 1}},
      {"grayed", {2}, {1, 0, 1}},
      {"grayed, then unchecked", {2, 0}, {1, 0, 1}},
      {"grayed, then checked", {2, 1}, {0, 1, 0}},
  };
  QWidget host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::CheckBox chk(&host);
    for (int v : c.fromCode) chk.put_Value(v);
    std::vector<int> seen, after;
    chk.Click.connect([&] { seen.push_back(chk.get_Value()); });
    for (std::size_t i = 0; i < c.afterEachClick.size(); ++i) {
      chk.box()->click();
      after.push_back(chk.get_Value());
    }
    EXPECT_EQ(after, c.afterEachClick);
    EXPECT_EQ(seen, c.afterEachClick);  // one Click each, with the new value
  }
}

TEST(TextBox, MaxLengthLimitsTypingOnly) {
  QWidget host;
  ui::TextBox txt(&host);
  txt.put_MaxLength(5);
  std::vector<std::string> changes;
  txt.Change.connect([&] { changes.push_back(txt.get_Text()); });
  txt.put_Text("HelloWorld");  // from code: kept whole
  EXPECT_EQ(txt.get_Text(), "HelloWorld");
  EXPECT_EQ(changes, std::vector<std::string>{"HelloWorld"});

  // The user can shorten it, not lengthen it, until it fits.
  key(txt.edit(), Qt::Key_X, "x");
  EXPECT_EQ(txt.get_Text(), "HelloWorld");
  // Backspace at the end drops the d, yet 9 characters still exceed 5, so the next x is refused
  // again.
  key(txt.edit(), Qt::Key_Backspace);
  key(txt.edit(), Qt::Key_X, "x");
  EXPECT_EQ(txt.get_Text(), "HelloWorl");
  txt.edit()->setCursorPosition(2);
  // Five Deletes at caret 2 remove "lloWo", leaving "He" + "rl"; one more letter now fits, so "a"
  // gives "Hearl" and "b" is refused.
  for (int i = 0; i < 5; ++i) key(txt.edit(), Qt::Key_Delete);
  EXPECT_EQ(txt.get_Text(), "Herl");
  EXPECT_EQ(txt.edit()->cursorPosition(), 2);  // the caret stays where the user left it
  for (auto [k, t] : {std::pair{Qt::Key_A, "a"}, {Qt::Key_B, "b"}}) key(txt.edit(), k, t);
  EXPECT_EQ(txt.get_Text(), "Hearl");

  // A shorter text from code, then typing up to MaxLength; a smaller MaxLength cuts nothing.
  txt.put_Text("abc");
  for (auto [k, t] : {std::pair{Qt::Key_D, "d"}, {Qt::Key_E, "e"}, {Qt::Key_F, "f"}}) key(txt.edit(), k, t);
  EXPECT_EQ(txt.get_Text(), "abcde");
  // MaxLength 2 leaves the longer text alone; 0 lifts the limit, so the f is taken.
  txt.put_MaxLength(2);
  EXPECT_EQ(txt.get_Text(), "abcde");
  txt.put_MaxLength(0);
  key(txt.edit(), Qt::Key_F, "f");
  EXPECT_EQ(txt.get_Text(), "abcdef");
}

TEST(ControlEvents, KeyUpGivesVbKeyCodesAndFocusMovesGiveGotAndLostFocus) {
  ControlsForm f;
  f.Show();
  // Focus events reach widgets only in the active window, so the form is made active before
  // SetFocus.
  QApplication::setActiveWindow(f.window());
  std::vector<std::string> log;
  f.picRow.KeyUp.connect([&](std::int16_t& code, std::int16_t shift) { log.push_back("up " + std::to_string(code) + "/" + std::to_string(shift)); });
  f.picRow.GotFocus.connect([&] { log.push_back("got pic"); });
  f.picRow.LostFocus.connect([&] { log.push_back("lost pic"); });
  f.chkShow.GotFocus.connect([&] { log.push_back("got chk"); });

  f.picRow.SetFocus();
  // The expected log pairs each released key with its code: Left 37, Up 38, Right 39, Down 40,
  // Return 13, F1 112, all with shift 0.
  for (int k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return, Qt::Key_F1})
    key(f.picRow.widget(), k, {}, QEvent::KeyRelease);
  f.chkShow.SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"got pic", "up 37/0", "up 38/0", "up 39/0", "up 40/0", "up 13/0", "up 112/0",
                                            "lost pic", "got chk"}));
  // Out of the tab order, still focusable from code.
  f.chkShow.put_TabStop(false);
  EXPECT_FALSE(f.chkShow.get_TabStop());
  // TabStop False maps to Qt::ClickFocus rather than Qt::NoFocus.
  EXPECT_EQ(f.chkShow.widget()->focusPolicy(), Qt::ClickFocus);
}

TEST(ControlLook, ForeColorBoldAndHelpNumbersAndArraysCopyThem) {
  QWidget host;
  ui::ControlArray<ui::Label> lblModuleStatus(&host, "Comm Up");
  ui::Label& l = lblModuleStatus(0);
  // A label's ForeColor starts as vbButtonText.
  EXPECT_EQ(l.get_ForeColor(), ui::vbButtonText);
  l.put_ForeColor(ui::RGB(255, 0, 0));
  l.put_FontBold(true);
  l.put_WhatsThisHelpID(772);
  l.put_HelpContextID(2);
  EXPECT_EQ(l.label()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_TRUE(l.label()->font().bold());
  // Load copies the colour, the boldness, WhatsThisHelpID and the caption of element 0 as they
  // stand.
  ui::Label& copy = lblModuleStatus.Load(1);
  EXPECT_EQ(copy.get_ForeColor(), ui::RGB(255, 0, 0));
  EXPECT_TRUE(copy.get_FontBold());
  EXPECT_EQ(copy.get_WhatsThisHelpID(), 772);
  EXPECT_EQ(copy.get_Caption(), "Comm Up");
  l.put_ForeColor(ui::vbWindowText);
  // vbWindowText is drawn with the application palette's Text colour.
  EXPECT_EQ(l.label()->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::Text));
}

TEST(PictureBox, TheWarningIconFillsTheBox) {
  QWidget host;
  struct Case {
    int width, height, side;  // pixels
  } cases[] = {{32, 32, 32}, {48, 20, 20}, {0, 0, 32}};
  for (const auto& c : cases) {
    ui::PictureBox box(&host);
    box.widget()->resize(c.width, c.height);
    box.ShowWarningIcon();
    const QPixmap icon = box.get_Picture();
    ASSERT_FALSE(icon.isNull()) << c.width << "x" << c.height;
    EXPECT_EQ(icon.width(), c.side) << c.width << "x" << c.height;
    EXPECT_EQ(icon.height(), c.side) << c.width << "x" << c.height;
  }
}

// A bitmap resource is read as what it is: no image plug-in is loaded to find out (each costs
// the loader a library or two before a window's first picture).
TEST(PictureBox, ABitmapResourceLoadsNoImagePlugIn) {
  // A 2 x 2 bitmap of 24 bits: file header, info header, two rows of 6 bytes padded to 8.
  std::vector<std::uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                   40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                   16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int row = 0; row < 2; ++row) bmp.insert(bmp.end(), {0, 0, 255, 0, 255, 0, 0, 0});
  auto picture = res::Picture::fromBytes(bmp);
  ASSERT_TRUE(picture);
  QWidget host;
  ui::PictureBox box(&host);
  // The plug-in mappings are compared before and after the picture is set, so any plug-in loaded
  // for it would show.
  const auto before = ui_test::imagePlugInMappings();
  box.putref_Picture(picture);
  EXPECT_EQ(box.get_Picture().size(), QSize(2, 2));
  EXPECT_EQ(ui_test::imagePlugInMappings(), before);
}

TEST(ControlEvents, LabelAndPictureClicksWithDoubleClicks) {
  ControlsForm f;
  f.Show();
  std::vector<std::string> log;
  f.lblName.Click.connect([&] { log.push_back("click"); });
  f.lblName.DblClick.connect([&] { log.push_back("dbl"); });
  QWidget* w = f.lblName.widget();
  auto mouse = [&](QEvent::Type t) {
    QMouseEvent e(t, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  // Press, release, double-click press, release: VB gives Click then DblClick.
  mouse(QEvent::MouseButtonPress);
  mouse(QEvent::MouseButtonRelease);
  mouse(QEvent::MouseButtonDblClick);
  mouse(QEvent::MouseButtonRelease);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "dbl"}));
  // Disabled, the label raises nothing for a release.
  f.lblName.put_Enabled(false);
  mouse(QEvent::MouseButtonRelease);
  EXPECT_EQ(log.size(), 2u);
}

// Down, moves while held, up, then the click; twips from the box's corner, the held buttons on a
// move; a disabled box raises nothing.
TEST(ControlEvents, PictureBoxMouseDownMoveUp) {
  ControlsForm f;
  f.Show();
  std::vector<std::string> log;
  auto record = [&](const char* name) {
    return [&log, name](std::int16_t button, std::int16_t shift, double x, double y) {
      log.push_back(std::string(name) + " " + std::to_string(button) + " " + std::to_string(shift) + " " +
                    std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    };
  };
  f.picRow.MouseDown.connect(record("down"));
  f.picRow.MouseMove.connect(record("move"));
  f.picRow.MouseUp.connect(record("up"));
  f.picRow.Click.connect([&] { log.push_back("click"); });
  QWidget* w = f.picRow.widget();
  auto mouse = [&](QEvent::Type t, QPointF at, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
    QMouseEvent e(t, at, w->mapToGlobal(at), button, held, mods);
    QApplication::sendEvent(w, &e);
  };
  // At 15 twips per pixel, the press at 2,3 reads 30,45 with left button 1 and Shift 1; the move
  // at 10,3 has no button of its own but reports held 1 at 150,45; the release gives 180,60 and
  // then Click; a right press with Ctrl reads 2 and 2 at 15,15.
  mouse(QEvent::MouseButtonPress, {2, 3}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  mouse(QEvent::MouseMove, {10, 3}, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  mouse(QEvent::MouseButtonRelease, {12, 4}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  mouse(QEvent::MouseButtonPress, {1, 1}, Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
  EXPECT_EQ(log, (std::vector<std::string>{"down 1 1 30,45", "move 1 0 150,45", "up 1 0 180,60", "click",
                                           "down 2 2 15,15"}));
  log.clear();
  f.picRow.put_Enabled(false);
  mouse(QEvent::MouseButtonPress, {2, 3}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  EXPECT_TRUE(log.empty());
}

// A user control that records its events.
class RecordingUserControl : public ui::UserControl {
public:
  // 3000 by 1500 is the starting size, hence the first Resize of 3000.
  RecordingUserControl() : ui::UserControl(3000, 1500) {}
  ui::Label lblInside{container(), "Inside"};
  ui::CommandButton cmdCancel{container(), "&Cancel"};
  std::vector<std::string> log;
  bool userModeAtInit = false;

protected:
  void UserControl_Initialize() override { log.push_back("Initialize"); }
  void UserControl_InitProperties() override {
    // User mode is read here, after the factory set it and before the host shows anything.
    userModeAtInit = get_AmbientUserMode();
    log.push_back("InitProperties");
  }
  void UserControl_ReadProperties() override { log.push_back("ReadProperties"); }
  void UserControl_Resize() override { log.push_back("Resize " + std::to_string(static_cast<int>(get_Width()))); }
  void UserControl_Show() override { log.push_back("Show"); }
  void UserControl_Hide() override { log.push_back("Hide"); }
  // Logs the caption's length, 6 for "Inside", to show the inner controls still exist while
  // Terminate runs.
  void UserControl_Terminate() override { log.push_back("Terminate " + std::to_string(lblInside.get_Caption().size())); }
};

struct UserControlFactory {
  std::shared_ptr<RecordingUserControl> last;
  bool userMode = true;
  // Every creation through the seam makes a new control, sets its ambient user mode before
  // returning it, and keeps it in last for the test.
  com::ScopedSeam<ui::ControlFactory> seam{ui::setControlFactory, [this](std::string_view) -> com::Ptr<com::Object> {
                                             last = com::make<RecordingUserControl>();
                                             last->put_AmbientUserMode(userMode);
                                             return last;
                                           }};
};

TEST(UserControl, HostedLifeRunsVbEventsInOrder) {
  UserControlFactory factory;
  ui::Form f("frmHost");
  f.Load();
  // Adding the control by name runs Initialize, InitProperties and the first Resize before Add
  // returns.
  auto ext = f.controls().Add("Test.UserControl", "ctlReport");
  auto& log = factory.last->log;
  EXPECT_EQ(log, (std::vector<std::string>{"Initialize", "InitProperties", "Resize 3000"}));
  EXPECT_TRUE(factory.last->userModeAtInit);
  log.clear();

  ext->put_Width(4500);  // Resize before the setter returns, also while hidden
  EXPECT_EQ(log, (std::vector<std::string>{"Resize 4500"}));
  ext->put_Visible(true);
  f.Show();
  f.Hide();
  EXPECT_EQ(log, (std::vector<std::string>{"Resize 4500", "Show", "Hide"}));

  // The extender carries the host's help number; the control's own list holds its controls.
  ext->put_HelpContextID(17);
  // A help number set on the extender reads back through the control's Extender().
  EXPECT_EQ(factory.last->Extender()->get_HelpContextID(), 17);
  EXPECT_EQ(factory.last->controlList().Count(), 2u);
  // The form's list holds only the hosted control; the user control's two members stay in its own
  // list.
  EXPECT_EQ(f.controlList().Count(), 1u);

  log.clear();
  // Holding a reference keeps the control alive after Remove, so its log can be read; Remove ran
  // Terminate once, and a second Terminate adds nothing.
  auto keep = factory.last;
  f.controls().Remove("ctlReport");
  EXPECT_EQ(keep->log, (std::vector<std::string>{"Terminate 6"}));  // its controls still there
  keep->Terminate();
  EXPECT_EQ(keep->log.size(), 1u);
}

TEST(UserControl, DesignModeRestoredInstanceAndParentHide) {
  UserControlFactory factory;
  // User mode off: InitProperties sees false.
  factory.userMode = false;
  ui::Form f("frmHost");
  f.Load();
  f.controls().Add("Test.UserControl", "ctlDesign");
  EXPECT_FALSE(factory.last->userModeAtInit);

  // Made and dropped without a host: nothing left behind (the sanitizer run checks).
  { RecordingUserControl alone; alone.InitNew(); }

  // A restored instance: ReadProperties, never InitProperties.
  RecordingUserControl restored;
  // The calls run in this order, widget, LoadProperties, InitNew, and its widget is then put into
  // the form's client area.
  restored.ControlWidget();
  restored.LoadProperties();
  restored.InitNew();
  restored.ControlWidget()->setParent(f.client());
  EXPECT_EQ(restored.log, (std::vector<std::string>{"Initialize", "ReadProperties"}));

  // Parent.Hide ends the modal Show of the form that holds the control.
  auto ext = f.controls().Item("ctlDesign");
  ext->put_Visible(true);
  factory.last->cmdCancel.Click.connect([&] { factory.last->ParentHide(); });
  // The seams in force are the per-test Recorder the test main installs, so the cast reaches its
  // onModal.
  ui::testing::Recorder& rec = *static_cast<ui::testing::Recorder*>(&ui::seams());
  // onModal runs before the modal loop starts: the click runs the Cancel handler, whose ParentHide
  // ends the modal Show, so Show returns with the form hidden.
  rec.onModal([&](ui::Form&) { factory.last->cmdCancel.button()->click(); });
  f.Show(ui::vbModal);
  EXPECT_FALSE(f.get_Visible());
  restored.Terminate();
}

}  // namespace
