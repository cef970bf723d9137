#pragma once
// Acting on a window once it is ready for a person, never after a fixed time.
#include <functional>

#include <QObject>
#include <QPointer>
#include <QWindow>

class QEvent;
class QWidget;

namespace osw {

// Runs `act` once the window is ready: it has become the active window, or (unless `activated`
// is asked for) it is shown and exposed on the screen, where it may never be activated, as under
// a window manager that gives it no focus. A window whose own activation does work the act
// needs (a feature window shows its device then) asks for `activated`. Queued behind the event
// that told it, or queued at once when the window is ready already; runs once. Nothing runs
// when the window goes first.
class WhenReady : public QObject {
public:
  enum Ready { ActivatedOrExposed, Activated };
  WhenReady(QWidget* window, std::function<void()> act, Ready when = ActivatedOrExposed);
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  bool ready() const;
  void watchNativeWindow();
  void fire();

  QWidget* window_;
  Ready when_;
  QPointer<QWindow> native_;  // a widget may make its native window anew
  std::function<void()> act_;
};

}  // namespace osw
