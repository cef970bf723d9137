// A program with the window layer and without ours of the bus, as the caller tool is: Qt's bus
// layer (and its thread) started through Qt directly, as Qt does by itself on a display, and no
// connection left open. Exit 3 when lp_ipc is loaded after all: its own wait would then hide
// whether the window layer's works.
#include <dlfcn.h>

#include <QDBusConnection>
#include <QString>

#include "ui/application.h"

int main() {
  if (::dlopen("liblp_ipc.so", RTLD_NOW | RTLD_NOLOAD)) return 3;
  (void)QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("early"));
  QDBusConnection::disconnectFromBus(QStringLiteral("early"));
  // A call into lp_ui keeps it a library the program needs.
  return ui::HasWidgetApplication() ? 1 : 0;
}
