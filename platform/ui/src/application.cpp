#include "ui/application.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "internal.h"
#include "ui/twips.h"

namespace ui {

bool HasWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool headless() {
  if (!HasWidgetApplication()) return true;
  const QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

std::string AppTitle() {
  if (!QCoreApplication::instance()) return "lonplug";
  std::string t = QCoreApplication::applicationName().toStdString();
  return t.empty() ? "lonplug" : t;
}

namespace {
int g_screenPointer = 0;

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


void DoEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Qt::CursorShape cursorShape(int pointer) {
  switch (pointer) {
    case vbArrow: return Qt::ArrowCursor;
    case vbCrosshair: return Qt::CrossCursor;
    case vbIbeam: return Qt::IBeamCursor;
    case vbSizeWE: return Qt::SizeHorCursor;
    case vbHourglass: return Qt::WaitCursor;
    case vbNoDrop: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}

int ScreenMousePointer() { return g_screenPointer; }

void SetScreenMousePointer(int pointer) {
  if (pointer == g_screenPointer) return;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (g_screenPointer != vbDefault) QGuiApplication::restoreOverrideCursor();
    if (pointer != vbDefault) QGuiApplication::setOverrideCursor(QCursor(cursorShape(pointer)));
  }
  g_screenPointer = pointer;
}

HourglassPointer::HourglassPointer() : saved_(ScreenMousePointer()) { SetScreenMousePointer(vbHourglass); }
HourglassPointer::~HourglassPointer() { SetScreenMousePointer(saved_); }

}  // namespace ui
