#pragma once
// The printer side of printing, in a library of its own (lp_ui_print, on Qt's print support)
// that lp_ui loads at the first print that needs a printer or the print dialog: a window that
// never prints never maps it. A PDF needs neither.
#include <cstdint>
#include <functional>

#include <QPageLayout>

#include "ui/print.h"

class QPagedPaintDevice;

namespace ui {

// "Printer error": no printer, or no printer side to reach one.
constexpr std::int32_t errPrinter = 482;

inline QPageLayout::Orientation qtOrientation(int o) {
  return o == printLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

class PrintBackend {
public:
  virtual ~PrintBackend() = default;
  // The window system's choice: the print dialog when asked, else the default printer; a PDF
  // in the data folder when no printer is set up.
  virtual PrintDestination choosePrinter(const PrintRequest& request) = 0;
  // Paints the pages onto the printer of the destination; raises error 482 when it is not there.
  virtual void printPages(const PrintDestination& destination, const PrintRequest& request,
                          const std::function<void(QPagedPaintDevice&)>& paint) = 0;
};

// The backend, loaded from the library beside lp_ui at the first call; raises error 482 when
// it cannot be loaded.
PrintBackend& printBackend();

}  // namespace ui

// The one entry point of lp_ui_print.
extern "C" ui::PrintBackend* lp_ui_print_backend();
