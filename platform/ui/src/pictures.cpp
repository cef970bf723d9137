// Pictures of a run with no display: what a person would have seen of each form, saved as the
// form unloads, so that a headless run can still be looked at afterwards.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <QBuffer>
#include <QByteArray>

#include "files/files.h"
#include "internal.h"
#include "ui/application.h"
#include "ui/form.h"

namespace ui {

std::string PicturesFolder() {
  const char* folder = std::getenv("LONPLUG_PICTURES");
  if (!folder || !*folder || !HasWidgetApplication() || !headless()) return {};
  return folder;
}

namespace {

// A name part as a file name part: no folder separators, never empty.
std::string namePart(std::string s, const char* fallback) {
  for (char& c : s)
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  return s.empty() || s == "." || s == ".." ? fallback : s;
}

void complain(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "%s: cannot save the picture %s: %s\n", namePart(AppEXEName(), "lonplug").c_str(), file.c_str(),
               why.c_str());
}

}  // namespace

void SaveUnloadPicture(const QPixmap& picture, const std::string& formName) {
  namespace fs = std::filesystem;
  const std::string setting = PicturesFolder();
  if (setting.empty() || picture.isNull()) return;
  std::error_code ec;
  const fs::path folder = fs::absolute(setting, ec);
  if (!ec) fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    complain(setting, "the folder cannot be made");
    return;
  }
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    complain(formName, "the window could not be pictured");
    return;
  }
  const std::string base = namePart(AppEXEName(), "lonplug") + "-" + namePart(formName, "form");
  // The first free name, taken with an exclusive create so that processes picturing side by
  // side never share one; the picture then replaces the empty file in one step.
  for (int n = 1; n < 10000; ++n) {
    const std::string file = (folder / (base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png")).string();
    const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      complain(file, std::strerror(errno));
      return;
    }
    ::close(fd);
    const std::string failed =
        files::WriteAtomically(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    if (!failed.empty()) {
      std::error_code ignored;
      fs::remove(file, ignored);
      complain(file, failed);
    }
    return;
  }
  complain((folder / (base + ".png")).string(), "every numbered name is taken");
}

}  // namespace ui
