/*
 * Tests hosting a control created by ProgID on a ui::Form through controls().Add, which returns an
 * extender object that owns the control's placement and events. Events reach the host both by name
 * through the extender's ObjectEvent and through the control's own typed signals, and changes to
 * the argument list go back to the raiser. Each test loads or shows a HostForm before adding, and
 * most install ScopedTestFactory so that "Test.Control" can be created. The tests also cover the
 * design size, visibility, removal, errors from Add, hosting inside a frame, Unload, and focus
 * events.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "test_control.h"
#include "ui/testing/recorder.h"
#include "ui/ui.h"

namespace {

using uitest::TestControl;

// The frame named "ws" gives a test a container other than the form's client area in which to host
// a control.
class HostForm : public ui::Form {
public:
  HostForm() : ui::Form("frmHost") {}
  ui::Frame fraHidden{client(), "ws"};
};

// Returns the number of the com::Error that f throws, or 0 if f returns normally; exceptions of
// any other type pass through uncaught.
int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const com::Error& e) {
    return e.number();
  }
  return 0;
}

TEST(Hosting, NamedEventReachesTheHostAndTypedListenersAlike) {
  uitest::ScopedTestFactory factory;
  HostForm f;
  f.Load();
  auto ext = f.controls().Add("Test.Control", "ctlPIFeature");
  auto ctl = com::query<TestControl>(ext->get_Object());
  ASSERT_TRUE(ctl);

  std::vector<std::string> byName;
  int typed = 0;
  // Events are delivered in the order they are raised: the click first, then ValueChanged, which
  // is what the byName check expects.
  ext->ObjectEvent.connect([&](const std::string& name, com::Args& args) {
    byName.push_back(name);
    if (name == "ValueChanged") {
      EXPECT_EQ(args.at(1).toString(), "nvoTemp");
      // Writing to args.at(0) is seen by the caller after raise returns, so `value` goes from 7 to
      // 42.
      args.at(0) = com::Variant(std::int16_t{42});  // by reference: back to the raiser
    }
  });
  // The typed signal fires alongside ObjectEvent for the same raise, so the click counts once here
  // and once by name.
  ctl->RequestUpload.connect([&] { ++typed; });

  ctl->button->click();  // the control raises it from its own widget
  std::int16_t value = 7;
  ctl->ValueChanged.raise(value, "nvoTemp");
  EXPECT_EQ(byName, (std::vector<std::string>{"RequestUpload", "ValueChanged"}));
  EXPECT_EQ(typed, 1);
  EXPECT_EQ(value, 42);
}

TEST(Hosting, AddedControlIsHiddenAtItsDesignSizeAndRemoveDestroysItsWidget) {
  uitest::ScopedTestFactory factory;
  HostForm f;
  f.Load();
  auto ext = f.controls().Add("Test.Control", "ctlPIFeature");
  QPointer<QWidget> w = ext->widget();
  ASSERT_FALSE(w.isNull());
  EXPECT_EQ(w->parentWidget(), f.client());
  EXPECT_FALSE(ext->get_Visible());
  // A freshly added control is hidden at 600 by 200.
  EXPECT_EQ(ext->get_Width(), 600);
  EXPECT_EQ(ext->get_Height(), 200);
  ext->put_Visible(true);
  ext->Move(30, 30, 610, 210);
  EXPECT_EQ(ext->get_Left(), 30);
  // The expected pixel rectangle matches dividing each twip value by 15 and rounding: 30 gives 2,
  // 610 gives about 40.7 and so 41, and 210 gives 14.
  EXPECT_EQ(w->geometry(), QRect(2, 2, 41, 14));
  EXPECT_TRUE(f.controls().Contains("CTLPIFEATURE"));  // names ignore letter case

  // The weak_ptr shows that Remove releases the control object itself, not only its widget.
  std::weak_ptr<com::Object> object = ext->get_Object();
  f.controls().Remove("ctlPIFeature");
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(object.expired());
  EXPECT_EQ(ext->get_Object(), nullptr);
  // The extender outlives the removal, but any call on it then fails with errControlNotFound, and
  // so does removing the same name a second time.
  EXPECT_EQ(errorOf([&] { ext->put_Visible(true); }), ui::errControlNotFound);
  EXPECT_EQ(errorOf([&] { f.controls().Remove("ctlPIFeature"); }), ui::errControlNotFound);
}

TEST(Hosting, ErrorsOfAdd) {
  uitest::ScopedTestFactory factory;
  HostForm f;
  f.Load();
  f.controls().Add("Test.Control", "ctlPIFeature");
  // Each failure raises its own number, and none of the failed calls adds to the collection, so
  // Count stays 1.
  EXPECT_EQ(errorOf([&] { f.controls().Add("Test.Control", "ctlPIFeature"); }), ui::errControlNameInUse);
  EXPECT_EQ(errorOf([&] { f.controls().Add("Test.NotAControl", "x"); }), com::vbErrTypeMismatch);
  EXPECT_EQ(errorOf([&] { f.controls().Add("No.Such", "y"); }), static_cast<std::int32_t>(0x80040154u));
  EXPECT_EQ(f.controls().Count(), 1);
}

TEST(Hosting, ControlInAFrameAndUnloadRemovesEveryHostedControl) {
  uitest::ScopedTestFactory factory;
  HostForm f;
  f.Load();
  // Moving the frame far off to the left shows that Unload still finds and destroys a control
  // hosted in a frame that is out of view.
  f.fraHidden.Move(-10000, 150, 1995, 1305);
  // Passing the frame's container makes the frame's widget the parent of the hosted widget.
  auto ws = f.controls().Add("Test.Control", "ctlWSFeature", f.fraHidden.container());
  EXPECT_EQ(ws->widget()->parentWidget(), f.fraHidden.widget());
  QPointer<QWidget> w = ws->widget();
  f.Unload();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(f.controls().Count(), 0);
}

TEST(Hosting, RemovingAControlFromItsOwnEventIsSafe) {
  uitest::ScopedTestFactory factory;
  HostForm f;
  f.Load();
  auto ext = f.controls().Add("Test.Control", "ctlPIFeature");
  // The handler removes the control while its own button's click is still running.
  ext->ObjectEvent.connect([&](const std::string&, com::Args&) { f.controls().Remove("ctlPIFeature"); });
  QPointer<QPushButton> b = com::query<TestControl>(ext->get_Object())->button;
  b->click();  // the button is still on the stack: its deletion waits
  // The name leaves the collection at once; flushing DeferredDelete then destroys the button,
  // which nulls the QPointer.
  EXPECT_FALSE(f.controls().Contains("ctlPIFeature"));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(b.isNull());
}

TEST(Hosting, FocusGoesToTheControl) {
  uitest::ScopedTestFactory factory;
  HostForm f;
  f.Show();
  auto ext = f.controls().Add("Test.Control", "ctlPIFeature");
  // SetFocus on the hidden control raises error 5.
  EXPECT_EQ(errorOf([&] { ext->SetFocus(); }), 5);  // hidden
  ext->put_Visible(true);
  QApplication::processEvents();
  ext->SetFocus();
  EXPECT_EQ(QApplication::focusWidget(), ext->widget());
}

// A control of two fields, as an editor hosted by ProgID is.
class TwoFields : public ui::Control {
public:
  // Filled in by createWidget; the test reads these fields to see which inner field holds the
  // focus.
  QLineEdit* first = nullptr;
  QLineEdit* second = nullptr;

protected:
  QWidget* createWidget() override {
    auto* w = new QWidget;
    first = new QLineEdit(w);
    second = new QLineEdit(w);
    second->move(0, 30);
    return w;
  }
};

TEST(Hosting, GotAndLostFocusWhenTheFocusEntersAndLeavesTheControl) {
  auto twoFields = com::make<TwoFields>();
  // Whatever ProgID is asked for, the factory returns the same TwoFields object, for as long as
  // the seam is in scope.
  com::ScopedSeam<ui::ControlFactory> factory{ui::setControlFactory,
                                              [&](std::string_view) -> com::Ptr<com::Object> { return twoFields; }};
  HostForm f;
  ui::TextBox txtOther(f.client());
  txtOther.Move(0, 1500, 1000, 300);
  f.Show();
  QApplication::setActiveWindow(f.window());
  auto ext = f.controls().Add("Test.TwoFields", "ctlEditor");
  ext->put_Visible(true);
  // The focus starts outside the control, and the handlers are connected only afterwards, so the
  // log records just what happens from here on.
  txtOther.SetFocus();
  std::vector<std::string> log;
  ext->GotFocus.connect([&] { log.push_back("got"); });
  ext->LostFocus.connect([&] { log.push_back("lost"); });

  ext->SetFocus();
  EXPECT_EQ(QApplication::focusWidget(), twoFields->first);
  twoFields->second->setFocus(Qt::TabFocusReason);  // within the control: nothing
  EXPECT_EQ(log, std::vector<std::string>{"got"});

  // Another window takes the focus and gives it back: no focus change for the control.
  QWidget other;
  auto* otherField = new QLineEdit(&other);
  other.show();
  QApplication::setActiveWindow(&other);
  otherField->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), otherField);
  // Activating the form again returns the focus to second, the field that held it last, and raises
  // no GotFocus.
  QApplication::setActiveWindow(f.window());
  EXPECT_EQ(QApplication::focusWidget(), twoFields->second);
  EXPECT_EQ(log, std::vector<std::string>{"got"});

  txtOther.SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"got", "lost"}));

  // A handler's error is reported, not thrown into Qt; a removed control raises nothing more.
  ui::testing::Recorder rec;
  rec.expectBox("Invalid procedure call", ui::vbOK);
  // This handler raises an error; the recorder expects it as a message box rather than as an
  // exception, and the earlier handler still logs "got".
  ext->GotFocus.connect([] { com::Raise(5, "Invalid procedure call or argument"); });
  twoFields->first->setFocus();
  rec.verify();
  f.controls().Remove("ctlEditor");
  // Once the control is removed, moving the focus out of it adds no "lost".
  txtOther.SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"got", "lost", "got"}));
}

}  // namespace
