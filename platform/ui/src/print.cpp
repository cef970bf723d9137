// The print seam of a run with a display: the print dialog when asked, else the default printer;
// a PDF in the data folder's prints folder when no printer is set up.
#include <cstdio>

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "internal.h"
#include "ui/application.h"
#include "ui/print.h"

namespace ui {

namespace {

class WindowPrint final : public PrintSeam {
public:
  PrintDestination choosePrinter(const PrintRequest& r) override {
    if (headless()) return headlessPrintSeam().choosePrinter(r);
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
    if (r.orientation != printDefault)
      printer.setPageOrientation(r.orientation == printLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (noPrinter) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(qs(newPrintFile()));
    }
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return PrintDestination{};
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
};

const bool g_installed = [] {
  static WindowPrint seam;
  setWindowPrintSeam(&seam);
  return true;
}();

}  // namespace

}  // namespace ui
