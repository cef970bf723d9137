// The baseline of the director's road: a process that shows one bare Qt window, published in the
// window list as every window of the system is, and waits to be ended.
#include <QApplication>
#include <QWidget>

#include "ui/windowlist.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(805, 618);
  window.setWindowTitle("Bare");
  const ui::HWND h = ui::trackWindow(&window, "Bare");
  window.show();
  ui::republishWindow(h);
  return QApplication::exec();
}
