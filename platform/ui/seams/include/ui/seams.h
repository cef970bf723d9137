#pragma once
// Everything that asks a human or waits goes through one process-wide seam: message boxes, file
// dialogs, Sleep, help viewers, and the start of every modal loop. This part has no window
// system: logic libraries link it alone. Its default answers as a run with no display does: a
// box takes its default button and writes its text to standard error, a file dialog answers
// "cancelled". The window layer (lp_ui) puts the real Qt dialogs in place when it is loaded, and
// they answer likewise while no widget application or no display exists. Tests install a
// recorder with com::ScopedSeam.
#include <cstdint>
#include <string>
#include <string_view>

#include "com/scoped_seam.h"

namespace ui {

class Form;

enum VbMsgBoxStyle : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
  vbApplicationModal = 0,
  vbSystemModal = 4096,
};

enum VbMsgBoxResult : int {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7,
};

struct MsgBoxRequest {
  std::string prompt;
  int buttons = vbOKOnly;  // buttons + icon + default button, as VB's MsgBox takes them
  std::string title;       // empty: the application's title
};

// The answer a box gives on Enter: its default button.
int defaultAnswer(int buttons);

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter;  // VB form: "Text files (*.txt)|*.txt|All files (*.*)|*.*"
  int filterIndex = 1;
  std::string initDir;
  std::string fileName;
  std::string defaultExt;
  int flags = 0;  // the common dialog's Flags (cdlOFN...): overwrite prompt, path must exist, ...
};

// Why a file dialog may not take the name the user chose under the request's flags (the dialog
// then tells the user and stays open); empty when it may. With "path must exist" (0x800) the
// name's folder must be an existing folder.
std::string fileDialogRefusal(const FileDialogRequest& request, std::string_view chosen);

struct FileDialogResult {
  bool ok = false;  // false: cancelled
  std::string fileName;
  int filterIndex = 0;
};

// The two help calls of the system: HTML Help (HtmlHelpA) and WinHelp (WinHelpA).
enum class HelpKind : int { HtmlHelp = 0, WinHelp = 1 };

struct HelpRequest {
  HelpKind kind = HelpKind::HtmlHelp;
  std::int64_t window = 0;  // the calling window's handle (0: none)
  std::string file;         // help file path
  std::uint32_t command = 0;  // the viewer's command (topic by number, contents, quit, ...)
  std::int64_t data = 0;      // the command's data (a topic number)
};

// Commands that only close the viewer (WinHelp's HELP_QUIT, HTML Help's HH_CLOSE_ALL).
bool helpClosesViewer(const HelpRequest& request);

class Seams {
public:
  virtual ~Seams();
  virtual int msgBox(const MsgBoxRequest& request) = 0;
  virtual FileDialogResult fileDialog(const FileDialogRequest& request) = 0;
  virtual void sleep(std::uint32_t milliseconds) = 0;
  virtual void showHelp(const HelpRequest& request) = 0;
  // A form has just been shown modally; its modal loop starts when this returns (unless the
  // form was hidden or unloaded meanwhile). Lets headless runs and tests act on modal forms.
  virtual void modalShown(Form& form, const std::string& formName);
};

// The production seams: the window layer's real dialogs when it is loaded, else the headless
// answers.
Seams& productionSeams();
// The headless answers alone.
Seams& headlessSeams();
// Puts the production seams of a window system in place (null: none); answers the previous
// ones. The window layer calls it once when it is loaded.
Seams* setWindowSeams(Seams* seams);
// The seams in force.
Seams& seams();
// Installs seams (null: production again); answers the previous ones. Hold it with
// com::ScopedSeam.
Seams* setSeams(Seams* seams);

// The calls the system makes.
int MsgBox(std::string_view prompt, int buttons = vbOKOnly, std::string_view title = {});
FileDialogResult ShowFileDialog(const FileDialogRequest& request);
void Sleep(std::uint32_t milliseconds);
void ShowHelp(const HelpRequest& request);
// The platform calls, through the help seam. HtmlHelpA answers 0 (no viewer window of ours);
// WinHelpA answers True (-1).
std::int32_t HtmlHelpA(std::int64_t hwndCaller, std::string_view file, std::uint32_t command, std::int64_t data);
std::int32_t WinHelpA(std::int64_t hwnd, std::string_view file, std::uint32_t command, std::int64_t data);

// A box with no one to answer it: its text on standard error under its title (else appTitle,
// else "lonplug"), then its default button.
int headlessMsgBox(const MsgBoxRequest& request, std::string_view appTitle = {});

}  // namespace ui
