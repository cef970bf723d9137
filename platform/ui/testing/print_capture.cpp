/*
 * Records each print request, then answers with a default destination once per cancelNext()
 * (std::exchange disarms the flag) or with the next numbered PDF path in the folder, keeping the
 * request's orientation.
 */
#include "ui/testing/print_capture.h"

#include <utility>

namespace ui::testing {

PrintCapture::PrintCapture(std::string folder) : folder_(std::move(folder)), installed_(setPrintSeam, this) {}

PrintDestination PrintCapture::choosePrinter(const PrintRequest& request) {
  requests_.push_back(request);
  PrintDestination d;
  if (std::exchange(cancelNext_, false)) return d;
  d.kind = PrintDestination::PdfFile;
  d.orientation = request.orientation;
  d.pdfFile = folder_ + "/print-" + std::to_string(files_.size() + 1) + ".pdf";
  files_.push_back(d.pdfFile);
  return d;
}

}  // namespace ui::testing
