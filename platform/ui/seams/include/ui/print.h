#pragma once
// Where a print goes is asked through a seam of its own: a printer the user picks in the print
// dialog, or a PDF file. Production with a display shows the print dialog when asked and uses
// the default printer otherwise; a run with no display, or with no printer set up, prints to a
// PDF in the "prints" folder of the data folder. Tests install their own with com::ScopedSeam
// and name the PDF. The painting itself is the caller's (the grid's PrintGrid).
#include <cstdint>
#include <string>

namespace ui {

enum PrintOrientation : int { printDefault = 0, printPortrait = 1, printLandscape = 2 };

struct PrintRequest {
  std::string documentName;  // the job's name, also the printed title
  bool showDialog = false;
  int orientation = printDefault;
  std::int32_t marginLeftRight = 1440;  // twips from the paper's edges
  std::int32_t marginTopBottom = 1440;
};

struct PrintDestination {
  enum Kind { Cancelled, Printer, PdfFile } kind = Cancelled;
  std::string printer;  // Printer: its name (empty: the default printer)
  std::string pdfFile;  // PdfFile: the file that receives the PDF
  int orientation = printDefault;  // as requested, or as the dialog changed it
  int copies = 1;
};

class PrintSeam {
public:
  virtual ~PrintSeam();
  virtual PrintDestination choosePrinter(const PrintRequest& request) = 0;
};

// A new PDF file name in the data folder's "prints" folder (made when missing); never built
// from the document name. Raises error 75 naming the folder when it cannot be made.
std::string newPrintFile();

// The PDF-in-the-data-folder answer of a run with no display.
PrintSeam& headlessPrintSeam();
// The window system's seam (null: none); answers the previous one. lp_ui calls it once.
PrintSeam* setWindowPrintSeam(PrintSeam* seam);
// Installs a seam (null: production again); answers the previous one. Hold it with
// com::ScopedSeam.
PrintSeam* setPrintSeam(PrintSeam* seam);
PrintSeam& printSeam();

PrintDestination ChoosePrinter(const PrintRequest& request);

}  // namespace ui
