/*
 * Reports, in twips, the screen under a point given in twips: either its whole geometry or its
 * available work area.
 */
#include "ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/twips.h"

namespace ui {

namespace {
QScreen* screenAt(double x, double y) {
  // Without a QGuiApplication there are no screens to ask, so both queries give a default
  // TwipRect.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  QScreen* s = QGuiApplication::screenAt(QPoint(pixelsFromTwips(x), pixelsFromTwips(y)));
  // A point on no screen falls back to the primary screen.
  return s ? s : QGuiApplication::primaryScreen();
}
TwipRect twips(const QRect& r) {
  return {twipsFromPixels(r.x()), twipsFromPixels(r.y()), twipsFromPixels(r.width()), twipsFromPixels(r.height())};
}
}  // namespace

TwipRect ScreenAt(double x, double y) {
  QScreen* s = screenAt(x, y);
  return s ? twips(s->geometry()) : TwipRect{};
}

TwipRect WorkAreaAt(double x, double y) {
  QScreen* s = screenAt(x, y);
  return s ? twips(s->availableGeometry()) : TwipRect{};
}

}  // namespace ui
