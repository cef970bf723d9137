#include "ui/application.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "files/files.h"
#include "internal.h"
#include "ui/twips.h"
#include "ui/windowlist.h"

namespace ui {

bool HasWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool headless() {
  if (!HasWidgetApplication()) return true;
  const QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

namespace {
// On a display with a session bus Qt starts its bus layer (and its thread) by itself; at exit
// that thread must be gone before QtCore ends, or its thread data is left behind. Registered
// while this library loads, before the bus layer can exist, and from this library, which links
// QtCore and so ends before it (as lp_ipc does its own); nothing when the thread already runs.
void awaitBusThreadEnd() { files::AwaitThreadEnd("QDBusConnection"); }
const bool g_busEndOrdered = !files::ThreadRunning("QDBusConnection") && std::atexit(awaitBusThreadEnd) == 0;

std::optional<std::string> g_appTitle;
QPointer<QWidget> g_appWindow;
ui::HWND g_appWindowHandle = 0;

void dropAppWindow() {
  if (g_appWindowHandle) untrackWindow(g_appWindowHandle);
  g_appWindowHandle = 0;
  delete g_appWindow.data();
}

std::filesystem::path programFile() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}
}  // namespace

void SetAppTitle(std::string_view title) {
  g_appTitle = std::string(title);
  if (!HasWidgetApplication()) return;
  if (!g_appWindow) {
    // Never shown: it only carries the title, as the original's hidden application window does.
    auto* w = new QWidget(nullptr, Qt::Window);
    w->setAttribute(Qt::WA_DontShowOnScreen);
    g_appWindow = w;
    g_appWindow->setWindowTitle(qs(*g_appTitle));
    g_appWindowHandle = trackWindow(w, "lonplugAppWindow");
    AtApplicationEnd(dropAppWindow);
    return;
  }
  g_appWindow->setWindowTitle(qs(*g_appTitle));
  republishWindow(g_appWindowHandle);
}

std::string AppPath() { return programFile().parent_path().string(); }
std::string AppEXEName() { return programFile().filename().string(); }

std::string AppTitle() {
  if (g_appTitle) return *g_appTitle;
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

void RefreshActiveWindow() {
  if (!HasWidgetApplication()) return;
  if (QWidget* active = QApplication::activeWindow()) active->repaint();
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
