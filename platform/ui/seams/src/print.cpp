/*
 * Chooses where a print goes: printSeam takes a seam installed with setPrintSeam first, then the
 * window system's, then HeadlessPrint, and ChoosePrinter asks whichever it finds. HeadlessPrint
 * names a fresh PDF through newPrintFile, keeps the requested orientation and reports the file on
 * standard error.
 */
#include "ui/print.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "com/error.h"
#include "files/files.h"

namespace ui {

PrintSeam::~PrintSeam() = default;

std::string newPrintFile() {
  std::string folder;
  try {
    folder = files::DataFolder() + "/prints";
  } catch (const files::Error& e) {
    com::Raise(75, std::string("Path/File access error: no data folder for prints (") + e.what() + ")");
  }
  std::error_code ec;
  // Its error code is ignored because the is_directory check below decides: a folder that already
  // exists passes, and one that could not be made raises error 75.
  std::filesystem::create_directory(folder, ec);
  if (!std::filesystem::is_directory(folder))
    com::Raise(75, "Path/File access error: the print folder '" + folder + "' cannot be made");
  // Time, process and a counter: unique among the user's processes, and sorted by time.
  static std::atomic<int> counter{0};
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  // Names read print-<date>-<time>-<pid>-<n>.pdf; the counter keeps apart prints that one process
  // makes within the same second.
  return folder + "/print-" + stamp + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".pdf";
}

namespace {

class HeadlessPrint : public PrintSeam {
public:
  PrintDestination choosePrinter(const PrintRequest& r) override {
    PrintDestination d;
    d.kind = PrintDestination::PdfFile;
    d.pdfFile = newPrintFile();
    d.orientation = r.orientation;
    std::fprintf(stderr, "[print] %s: %s\n", r.documentName.c_str(), d.pdfFile.c_str());
    return d;
  }
};

// Kept as two pointers so a test seam installed over the window seam leaves it in place, and
// setPrintSeam(nullptr) falls back to it.
PrintSeam* g_window = nullptr;
PrintSeam* g_seam = nullptr;

}  // namespace

PrintSeam& headlessPrintSeam() {
  static HeadlessPrint h;
  return h;
}

PrintSeam* setWindowPrintSeam(PrintSeam* s) { return std::exchange(g_window, s); }
PrintSeam* setPrintSeam(PrintSeam* s) { return std::exchange(g_seam, s); }

PrintSeam& printSeam() {
  if (g_seam) return *g_seam;
  return g_window ? *g_window : headlessPrintSeam();
}

PrintDestination ChoosePrinter(const PrintRequest& request) { return printSeam().choosePrinter(request); }

}  // namespace ui
