#pragma once
// The print seam for tests: records every print request and answers with a PDF file in a
// folder the test names (print-1.pdf, print-2.pdf, ...), or with a cancelled dialog when told.
// Installed for its lifetime (a ScopedSeam).
#include <string>
#include <vector>

#include "com/scoped_seam.h"
#include "ui/print.h"

namespace ui::testing {

class PrintCapture : public PrintSeam {
public:
  explicit PrintCapture(std::string folder);
  PrintCapture(const PrintCapture&) = delete;
  PrintCapture& operator=(const PrintCapture&) = delete;

  // The next request is answered as a cancelled print dialog.
  void cancelNext() { cancelNext_ = true; }
  const std::vector<PrintRequest>& requests() const { return requests_; }
  // The PDF files handed out, in order.
  const std::vector<std::string>& files() const { return files_; }

  PrintDestination choosePrinter(const PrintRequest& request) override;

private:
  std::string folder_;
  bool cancelNext_ = false;
  std::vector<PrintRequest> requests_;
  std::vector<std::string> files_;
  com::ScopedSeam<PrintSeam*> installed_;
};

}  // namespace ui::testing
