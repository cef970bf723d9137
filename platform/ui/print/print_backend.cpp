// lp_ui_print: the print dialog, the default printer and painting onto a printer, through Qt's
// print support. Loaded by lp_ui at the first print that needs them.
#include "print_backend.h"

#include <algorithm>
#include <cstdio>

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "com/error.h"
#include "internal.h"

namespace ui {

namespace {

class QtPrint final : public PrintBackend {
public:
  // Without the dialog, the default printer is chosen, or a new PDF file (reported on stderr) when
  // no printer is set up; the printer name stays empty for the default.
  PrintDestination choosePrinter(const PrintRequest& r) override {
    PrintDestination d;
    d.orientation = r.orientation;
    const bool noPrinter = QPrinterInfo::availablePrinters().isEmpty();
    if (!r.showDialog) {
      if (noPrinter) {
        d.kind = PrintDestination::PdfFile;
        d.pdfFile = newPrintFile();
        std::fprintf(stderr, "[print] no printer set up; %s: %s\n", r.documentName.c_str(), d.pdfFile.c_str());
      } else {
        d.kind = PrintDestination::Printer;
      }
      return d;
    }
    QPrinter printer;
    printer.setDocName(qs(r.documentName));
    // The printer's own orientation is kept unless the request names one.
    if (r.orientation != printDefault)
      printer.setPageOrientation(qtOrientation(r.orientation));
    // With no printer the dialog opens preset to PDF output into a new file, so it still has
    // somewhere to print.
    if (noPrinter) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(qs(newPrintFile()));
    }
    QPrintDialog dialog(&printer);
    // A cancelled dialog answers a default-constructed destination.
    if (dialog.exec() != QDialog::Accepted) return PrintDestination{};
    // Orientation and copies are read back because the user may have changed them in the dialog.
    d.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? printLandscape : printPortrait;
    d.copies = printer.copyCount();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
      d.kind = PrintDestination::PdfFile;
      d.pdfFile = printer.outputFileName().isEmpty() ? newPrintFile() : ss(printer.outputFileName());
    } else {
      d.kind = PrintDestination::Printer;
      d.printer = ss(printer.printerName());
    }
    return d;
  }

  void printPages(const PrintDestination& d, const PrintRequest& request,
                  const std::function<void(QPagedPaintDevice&)>& paint) override {
    QPrinter printer(QPrinter::HighResolution);
    // An empty name leaves Qt's default printer in place.
    if (!d.printer.empty()) printer.setPrinterName(qs(d.printer));
    printer.setDocName(qs(request.documentName));
    printer.setCreator("lonplug");
    // A copy count of 0 or less becomes 1.
    printer.setCopyCount(std::max(1, d.copies));
    printer.setFullPage(true);
    printer.setPageOrientation(qtOrientation(d.orientation));
    // The printer is checked before any painting, so an unavailable one raises errPrinter with
    // nothing printed.
    if (!printer.isValid()) com::Raise(errPrinter, "Printer error: the printer '" + d.printer + "' is not available");
    paint(printer);
  }
};

}  // namespace

}  // namespace ui

extern "C" ui::PrintBackend* lp_ui_print_backend() {
  // One backend per process, built on the first call.
  static ui::QtPrint backend;
  return &backend;
}
