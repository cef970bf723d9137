#pragma once
// The seams for tests: records every message box, file dialog, sleep and help call, answers
// message boxes and file dialogs from a script, and fails the running test on a box nobody
// scripted (or a scripted box that never came). Installed for its lifetime (a ScopedSeam); the test main
// installs one for every test, so an unexpected box fails any test.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/seams.h"

namespace ui::testing {

// Gives every test of the run a Recorder of its own (the test mains call it).
void RecordEveryTest();

struct RecordedCall {
  enum Kind { Box, FileDialog, Sleep, Help, Modal } kind;
  std::string text;   // box prompt, dialog title, help file, form name
  std::string title;  // box title; help: "HtmlHelp" or "WinHelp"
  int buttons = 0;    // box style; file dialog: its flags
  int answer = 0;     // box answer
  std::int64_t value = 0;  // sleep milliseconds, help data (the topic)
  std::int64_t window = 0;   // help: the caller's window handle
  std::uint32_t command = 0; // help: the viewer's command
};

class Recorder : public Seams {
public:
  Recorder();
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The next box must contain `promptPart` in its prompt; it is answered with `answer`.
  Recorder& expectBox(std::string promptPart, int answer);
  // The next file dialog is answered with this file name (empty: cancelled).
  Recorder& expectFile(std::string fileName, int filterIndex = 1);
  // Called with each form shown modally, before its modal loop starts.
  void onModal(std::function<void(Form&)> action) { onModal_ = std::move(action); }

  const std::vector<RecordedCall>& calls() const { return calls_; }
  std::vector<std::string> boxes() const;  // prompts of every box, in order
  // Fails the test for scripted answers left over; clears them.
  void verify();

  int msgBox(const MsgBoxRequest& request) override;
  FileDialogResult fileDialog(const FileDialogRequest& request) override;
  void sleep(std::uint32_t milliseconds) override;
  void showHelp(const HelpRequest& request) override;
  void modalShown(Form& form, const std::string& formName) override;

private:
  struct BoxAnswer {
    std::string part;
    int answer;
  };
  struct FileAnswer {
    std::string fileName;
    int filterIndex;
  };
  std::deque<BoxAnswer> boxes_;
  std::deque<FileAnswer> files_;
  std::vector<RecordedCall> calls_;
  std::function<void(Form&)> onModal_;
  com::ScopedSeam<Seams*> installed_;
};

}  // namespace ui::testing
