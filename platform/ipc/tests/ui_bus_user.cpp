// A program with the window layer and without ours of the bus, as the caller tool is: Qt's bus
// layer (and its thread) started by Qt itself, as on a display, no connection left open.
#include <QDBusConnection>
#include <QString>

#include "ui/application.h"

int main() {
  (void)QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("early"));
  QDBusConnection::disconnectFromBus(QStringLiteral("early"));
  return ui::HasWidgetApplication() ? 1 : 0;
}
