// The caller tool's wait for a window: it acts once the window is ready, whether the window is
// activated or, where nothing ever activates it, only shown on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <optional>

#include "when_ready.h"

namespace {

// As a window manager that gives no window the focus: the window never hears its activation.
class NoActivation : public QObject {
public:
  explicit NoActivation(QObject* window) : window_(window) { qApp->installEventFilter(this); }
  ~NoActivation() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    return watched == window_ && (e->type() == QEvent::WindowActivate || e->type() == QEvent::ActivationChange);
  }

private:
  QObject* window_;
};

// Turns the event loop until `done` holds, a bounded number of rounds.
template <class F>
bool settle(F done) {
  for (int i = 0; i < 200 && !done(); ++i) QApplication::processEvents(QEventLoop::AllEvents);
  return done();
}

TEST(WhenReady, ActsOnceWhenTheWindowIsActivatedOrOnlyShown) {
  for (bool activated : {true, false}) {
    SCOPED_TRACE(activated ? "activated" : "never activated");
    QDialog window;
    std::optional<NoActivation> refusing;
    if (!activated) refusing.emplace(&window);
    int acted = 0;
    bool visibleThen = false;
    new osw::WhenReady(&window, [&] {
      ++acted;
      visibleThen = window.isVisible();
    });
    window.show();
    EXPECT_EQ(acted, 0);  // never inside the show itself
    ASSERT_TRUE(settle([&] { return acted > 0; }));
    EXPECT_TRUE(visibleThen);
    window.hide();
    window.show();
    settle([] { return false; });
    EXPECT_EQ(acted, 1);
  }
}

// A window whose activation does work of its own is acted on only after it has done it.
TEST(WhenReady, AWindowThatMustBeActivatedIsActedOnAfterItsActivation) {
  struct Window : QDialog {
    bool activated = false;
    bool event(QEvent* e) override {
      if (e->type() == QEvent::WindowActivate) activated = true;
      return QDialog::event(e);
    }
  } window;
  // As under a window manager that activates a window a moment after it is exposed.
  struct LateActivation : QObject {
    QObject* window;
    bool held = false;
    explicit LateActivation(QObject* w) : window(w) { qApp->installEventFilter(this); }
    ~LateActivation() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (watched != window || e->type() != QEvent::WindowActivate || held) return false;
      held = true;
      QTimer::singleShot(50, window, [w = window] { QCoreApplication::postEvent(w, new QEvent(QEvent::WindowActivate)); });
      return true;
    }
  } late(&window);
  int acted = 0;
  bool activatedThen = false;
  new osw::WhenReady(
      &window,
      [&] {
        ++acted;
        activatedThen = window.activated;
      },
      osw::WhenReady::Activated);
  window.show();
  for (int i = 0; i < 400 && acted == 0; ++i) {
    QApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(5);
  }
  ASSERT_EQ(acted, 1);
  EXPECT_TRUE(activatedThen);
}

TEST(WhenReady, AWindowReadyAlreadyIsActedOnOnceTheCallerReturns) {
  QDialog window;
  window.show();
  ASSERT_TRUE(settle([&] { return window.isActiveWindow(); }));
  int acted = 0;
  new osw::WhenReady(&window, [&] { ++acted; });
  EXPECT_EQ(acted, 0);
  EXPECT_TRUE(settle([&] { return acted == 1; }));
}

TEST(WhenReady, NothingRunsForAWindowThatGoesFirst) {
  int acted = 0;
  {
    auto* window = new QDialog;
    new osw::WhenReady(window, [&] { ++acted; });
    delete window;
  }
  {
    // Ready, its act queued, then gone before the queue is turned.
    QPointer<QDialog> window = new QDialog;
    window->show();
    settle([&] { return window->isActiveWindow(); });
    new osw::WhenReady(window, [&] { ++acted; });
    delete window;
  }
  settle([] { return false; });
  EXPECT_EQ(acted, 0);
}

}  // namespace
