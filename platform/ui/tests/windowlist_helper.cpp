// Helper process of the window-list tests.
//   windowlist_helper show <caption>   publishes a hidden form, prints "ready <hwnd>", waits for
//                                      a line on standard input, then exits
//   windowlist_helper find <caption>   prints the handle found (0 when none) and its visibility
#include <cstdio>
#include <iostream>
#include <string>

#include <QApplication>

#include "ui/ui.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QApplication app(argc, argv);
  const std::string mode = argv[1], caption = argv[2];
  if (mode == "show") {
    ui::Form f("frmHelper");
    f.Load();
    f.put_Caption(caption);
    std::cout << "ready " << f.get_hWnd() << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
  }
  if (mode == "find") {
    ui::HWND h = ui::FindWindow("", caption);
    std::cout << h << " " << (ui::IsWindowVisible(h) ? 1 : 0) << " " << ui::GetWindowText(h) << std::endl;
    return 0;
  }
  return 2;
}
