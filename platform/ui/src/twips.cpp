/*
 * Reads and sets a widget's position and size in twips through a member of TwipGeometry for each
 * coordinate. A null widget reads as 0 and ignores a set, but a negative width or height raises
 * error 380 even then.
 */
#include "ui/twips.h"

#include <QWidget>

#include "com/error.h"

namespace ui {

namespace {
void checkSize(double v) {
  if (v < 0) com::Raise(380, "Invalid property value");
}
}  // namespace

double TwipGeometry::Left(const QWidget* w) const { return w ? left_.get(w->x()) : 0; }
double TwipGeometry::Top(const QWidget* w) const { return w ? top_.get(w->y()) : 0; }
double TwipGeometry::Width(const QWidget* w) const { return w ? width_.get(w->width()) : 0; }
double TwipGeometry::Height(const QWidget* w) const { return w ? height_.get(w->height()) : 0; }

void TwipGeometry::setLeft(QWidget* w, double v) {
  if (w) w->move(left_.set(v), w->y());
}
void TwipGeometry::setTop(QWidget* w, double v) {
  if (w) w->move(w->x(), top_.set(v));
}
void TwipGeometry::setWidth(QWidget* w, double v) {
  checkSize(v);
  if (w) w->resize(width_.set(v), w->height());
}
void TwipGeometry::setHeight(QWidget* w, double v) {
  checkSize(v);
  if (w) w->resize(w->width(), height_.set(v));
}

}  // namespace ui
