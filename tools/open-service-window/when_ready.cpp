/*
 * Waits until a widget's window is ready for a person, then queues one action. The constructor
 * fires at once when the window is ready already. Otherwise it filters the widget for activation
 * and show, and the native window for expose. fire removes the native filter and queues the act
 * with the widget as its context, so the act is dropped if the widget is destroyed first. It then
 * clears the act and deletes the watcher.
 */
#include "when_ready.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace osw {

WhenReady::WhenReady(QWidget* window, std::function<void()> act, Ready when)
    : QObject(window), window_(window), when_(when), act_(std::move(act)) {
  if (ready()) {
    fire();
    return;
  }
  window->installEventFilter(this);
  watchNativeWindow();
}

bool WhenReady::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowActivate: fire(); break;
    // The native window exists once the widget is shown.
    case QEvent::Show: watchNativeWindow(); break;
    case QEvent::Expose:
      if (when_ == ActivatedOrExposed && watched == native_ && ready()) fire();
      break;
    default: break;
  }
  return false;
}

bool WhenReady::ready() const {
  if (window_->isActiveWindow()) return true;
  if (when_ == Activated) return false;
  const QWindow* native = window_->windowHandle();
  return window_->isVisible() && native && native->isExposed();
}

void WhenReady::watchNativeWindow() {
  QWindow* native = window_->windowHandle();
  if (!native || native == native_) return;
  native_ = native;
  native->installEventFilter(this);
}

void WhenReady::fire() {
  // act_ is emptied on the first firing, so a second activation or expose arriving before the
  // deferred delete does nothing.
  if (!act_) return;
  if (native_) native_->removeEventFilter(this);
  QTimer::singleShot(0, parent(), std::move(act_));
  act_ = nullptr;
  deleteLater();
}

}  // namespace osw
