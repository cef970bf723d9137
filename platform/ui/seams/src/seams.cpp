/*
 * Holds the process-wide seam choice and the headless answers. seams() takes an installed seam
 * first, else productionSeams(), which takes the window layer's seams or, with none, the Headless
 * ones. The free calls MsgBox, ShowFileDialog, Sleep, ShowHelp, HtmlHelpA and WinHelpA each go
 * through seams(). Headless writes each box, dialog and help request to standard error and answers
 * as pressing Enter on a box would.
 */
#include "ui/seams.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace ui {

Seams::~Seams() = default;
// Does nothing by default, so with a seam that does not override it the modal loop starts at once.
void Seams::modalShown(Form&, const std::string&) {}

// The low three bits choose the button set and bits 8 and 9 the default button. Example:
// vbYesNoCancel | vbDefaultButton2 is 259, giving set 3 and which 1, so vbNo; vbOKOnly |
// vbDefaultButton3 asks for a third button the box lacks and gets vbOK.
int defaultAnswer(int buttons) {
  int set = buttons & 7;
  int which = (buttons & 0x300) >> 8;  // 0, 1, 2: first, second, third button
  static const int kButtons[6][3] = {
      {vbOK, vbOK, vbOK},          {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
      {vbYes, vbNo, vbCancel},     {vbYes, vbNo, vbNo},        {vbRetry, vbCancel, vbCancel},
  };
  static const int kCount[6] = {1, 2, 3, 3, 2, 2};
  // Set values 6 and 7 have no row in the table and are read as OK only.
  if (set > 5) set = 0;
  // A default button the box does not have: the first one.
  if (which >= kCount[set]) which = 0;
  return kButtons[set][which];
}

// The title falls back from the request to appTitle to the fixed name; Headless passes no
// appTitle.
int headlessMsgBox(const MsgBoxRequest& r, std::string_view appTitle) {
  std::string title = r.title;
  if (title.empty()) title = appTitle;
  if (title.empty()) title = "lonplug";
  std::fprintf(stderr, "[%s] %s\n", title.c_str(), r.prompt.c_str());
  return defaultAnswer(r.buttons);
}

namespace {

class Headless : public Seams {
public:
  int msgBox(const MsgBoxRequest& r) override { return headlessMsgBox(r); }
  FileDialogResult fileDialog(const FileDialogRequest& r) override {
    std::fprintf(stderr, "[file dialog] %s: cancelled (no display)\n", r.title.c_str());
    return {};
  }
  // The one headless answer that really waits.
  void sleep(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void showHelp(const HelpRequest& r) override {
    std::fprintf(stderr, "[help] %s %s command %u data %lld\n", r.kind == HelpKind::WinHelp ? "WinHelp" : "HtmlHelp",
                 r.file.c_str(), static_cast<unsigned>(r.command), static_cast<long long>(r.data));
  }
};

// Kept apart so an installed seam hides the window layer's without losing it: setSeams(nullptr)
// returns to the window layer's seams.
Seams* g_window = nullptr;
Seams* g_seams = nullptr;

}  // namespace

Seams& headlessSeams() {
  static Headless h;
  return h;
}

Seams& productionSeams() { return g_window ? *g_window : headlessSeams(); }

Seams* setWindowSeams(Seams* s) { return std::exchange(g_window, s); }

Seams& seams() { return g_seams ? *g_seams : productionSeams(); }

Seams* setSeams(Seams* s) { return std::exchange(g_seams, s); }

int MsgBox(std::string_view prompt, int buttons, std::string_view title) {
  return seams().msgBox(MsgBoxRequest{std::string(prompt), buttons, std::string(title)});
}
FileDialogResult ShowFileDialog(const FileDialogRequest& request) { return seams().fileDialog(request); }
void Sleep(std::uint32_t ms) { seams().sleep(ms); }
void ShowHelp(const HelpRequest& request) { seams().showHelp(request); }

// A name with no folder part, such as "a.txt", passes; a folder whose status cannot be read counts
// as missing and is refused.
std::string fileDialogRefusal(const FileDialogRequest& r, std::string_view chosen) {
  constexpr int kPathMustExist = 0x800;
  if (!(r.flags & kPathMustExist)) return {};
  const std::filesystem::path folder = std::filesystem::path(chosen).parent_path();
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return {};
  return folder.string() + "\nThe folder does not exist.\nCheck the path and try again.";
}

bool helpClosesViewer(const HelpRequest& r) {
  return r.kind == HelpKind::WinHelp ? r.command == 2 /* HELP_QUIT */ : r.command == 0x12 /* HH_CLOSE_ALL */;
}

// Both return a fixed value whatever the seam did, so the result never tells whether help was
// shown.
std::int32_t HtmlHelpA(std::int64_t hwndCaller, std::string_view file, std::uint32_t command, std::int64_t data) {
  ShowHelp(HelpRequest{HelpKind::HtmlHelp, hwndCaller, std::string(file), command, data});
  return 0;
}

std::int32_t WinHelpA(std::int64_t hwnd, std::string_view file, std::uint32_t command, std::int64_t data) {
  ShowHelp(HelpRequest{HelpKind::WinHelp, hwnd, std::string(file), command, data});
  return -1;
}

}  // namespace ui
