#include "ui/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "ui/twips.h"

namespace ui {

bool HasWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

namespace {
QScreen* primaryScreen() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}
}  // namespace

double ScreenWidth() {
  QScreen* screen = primaryScreen();
  return screen ? twipsFromPixels(screen->geometry().width()) : 0;
}

double ScreenHeight() {
  QScreen* screen = primaryScreen();
  return screen ? twipsFromPixels(screen->geometry().height()) : 0;
}

bool AtApplicationEnd(void (*routine)()) {
  if (!QCoreApplication::instance()) return false;
  qAddPostRoutine(routine);
  return true;
}

}  // namespace ui
