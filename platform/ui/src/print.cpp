// The print seam of a run with a display, and the loading of the printer side (lp_ui_print) at
// its first use: Qt's print support is a large library that a window which never prints would
// otherwise map and relocate at its start.
#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "com/error.h"
#include "print_backend.h"
#include "ui/application.h"
#include "ui/print.h"

namespace ui {

namespace {

// The folder of this library, made absolute while it loads: the loader may have found it by a
// relative search path, which a later change of the working folder would send elsewhere.
const std::filesystem::path g_folder = [] {
  Dl_info where{};
  if (!dladdr(reinterpret_cast<const void*>(&printBackend), &where) || !where.dli_fname || !*where.dli_fname) return std::filesystem::path();
  std::error_code ec;
  auto file = std::filesystem::absolute(where.dli_fname, ec);
  return ec ? std::filesystem::path() : file.parent_path();
}();

class WindowPrint final : public PrintSeam {
public:
  PrintDestination choosePrinter(const PrintRequest& r) override {
    if (headless()) return headlessPrintSeam().choosePrinter(r);
    return printBackend().choosePrinter(r);
  }
};

const bool g_installed = [] {
  static WindowPrint seam;
  setWindowPrintSeam(&seam);
  return true;
}();

}  // namespace

PrintBackend& printBackend() {
  static std::mutex lock;
  static PrintBackend* backend = nullptr;
  std::lock_guard<std::mutex> hold(lock);
  if (backend) return *backend;
  // Beside this library, never by the search path.
  std::string why = "cannot tell the folder of the window library";
  if (!g_folder.empty()) {
    const auto file = g_folder / "liblp_ui_print.so";
    if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (auto entry = reinterpret_cast<PrintBackend* (*)()>(dlsym(handle, "lp_ui_print_backend"))) {
        backend = entry();
        return *backend;
      }
      why = file.string() + " has no print backend";
    } else {
      const char* error = dlerror();
      why = error ? error : file.string() + " cannot be loaded";
    }
  }
  com::Raise(errPrinter, "Printer error: printing is not available: " + why);
}

}  // namespace ui
