// The baseline of the service window's start: a process that shows one bare Qt window, says
// so, and ends.
#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(805, 618);
  window.setWindowTitle("Bare");
  window.show();
  QApplication::processEvents();
  std::printf("window shown\n");
  std::fflush(stdout);
  return 0;
}
