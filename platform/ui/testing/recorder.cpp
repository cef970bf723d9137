/*
 * Implements the per-test seams: every call is appended to calls_, box and file answers come from
 * the front of their queues, and a leftover or unmatched script becomes a gtest failure. A
 * listener builds a fresh Recorder as each test starts and destroys it as the test ends, so the
 * destructor's verify() reports the answers that test scripted but never used.
 */
#include "ui/testing/recorder.h"

#include <memory>

#include <gtest/gtest.h>


namespace ui::testing {

namespace {
// gtest owns the appended listener; each Recorder lives from OnTestStart to OnTestEnd, so its
// ScopedSeam is installed around exactly one test body.
class RecorderPerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { recorder_ = std::make_unique<Recorder>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { recorder_.reset(); }
  std::unique_ptr<Recorder> recorder_;
};
}  // namespace

void RecordEveryTest() { ::testing::UnitTest::GetInstance()->listeners().Append(new RecorderPerTest); }

Recorder::Recorder() : installed_(setSeams, this) {}

Recorder::~Recorder() { verify(); }

Recorder& Recorder::expectBox(std::string part, int answer) {
  boxes_.push_back({std::move(part), answer});
  return *this;
}

Recorder& Recorder::expectFile(std::string fileName, int filterIndex) {
  files_.push_back({std::move(fileName), filterIndex});
  return *this;
}

std::vector<std::string> Recorder::boxes() const {
  std::vector<std::string> r;
  for (auto& c : calls_)
    if (c.kind == RecordedCall::Box) r.push_back(c.text);
  return r;
}

void Recorder::verify() {
  for (auto& b : boxes_) ADD_FAILURE() << "expected message box never shown: \"" << b.part << "\"";
  for (auto& f : files_) ADD_FAILURE() << "expected file dialog never shown (answer \"" << f.fileName << "\")";
  boxes_.clear();
  files_.clear();
}

int Recorder::msgBox(const MsgBoxRequest& r) {
  int answer;
  // Only the front entry is tried: a box whose prompt lacks the expected part fails the test and
  // leaves that entry queued for the next box.
  if (!boxes_.empty() && r.prompt.find(boxes_.front().part) != std::string::npos) {
    answer = boxes_.front().answer;
    boxes_.pop_front();
  } else {
    ADD_FAILURE() << "unexpected message box: \"" << r.prompt << "\""
                  << (boxes_.empty() ? std::string() : " (expected \"" + boxes_.front().part + "\")");
    answer = defaultAnswer(r.buttons);
  }
  calls_.push_back({RecordedCall::Box, r.prompt, r.title, r.buttons, answer, 0, 0, 0});
  return answer;
}

FileDialogResult Recorder::fileDialog(const FileDialogRequest& r) {
  FileDialogResult result;
  if (!files_.empty()) {
    // An empty scripted name means cancelled: ok is false, but the name and filter index are still
    // copied.
    result.ok = !files_.front().fileName.empty();
    result.fileName = files_.front().fileName;
    result.filterIndex = files_.front().filterIndex;
    files_.pop_front();
  } else {
    ADD_FAILURE() << "unexpected file dialog: \"" << r.title << "\"";
  }
  // answer holds 1 or 0 for ok, so calls() shows whether each dialog was accepted.
  calls_.push_back({RecordedCall::FileDialog, r.title, {}, r.flags, result.ok ? 1 : 0, 0, 0, 0});
  return result;
}

void Recorder::sleep(std::uint32_t ms) { calls_.push_back({RecordedCall::Sleep, {}, {}, 0, 0, ms, 0, 0}); }

void Recorder::showHelp(const HelpRequest& r) {
  calls_.push_back({RecordedCall::Help, r.file, r.kind == HelpKind::WinHelp ? "WinHelp" : "HtmlHelp", 0, 0, r.data, r.window, r.command});
}

void Recorder::modalShown(Form& form, const std::string& formName) {
  calls_.push_back({RecordedCall::Modal, formName, {}, 0, 0, 0, 0, 0});
  if (onModal_) onModal_(form);
}

}  // namespace ui::testing
