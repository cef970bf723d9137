// Seams from the environment, for a program that a test starts (or a bus starts for it):
//   LONPLUG_SEAMS_SCRIPT  a file of answers, one line each, taken in order. A message box takes
//                         a line "ANSWER [PART]": ANSWER is ok, cancel, abort, retry, ignore, yes,
//                         no or the number of the answer; PART, when given, must be in the prompt.
//                         A file dialog takes a line: a file name, or "cancel".
//                         A blank line is skipped. An answer the box has no button for is not
//                         taken: the box takes its default and the line waits for a later box.
//   LONPLUG_SEAMS_LOG     every box and dialog appended as a line: title, style, prompt, answer
//                         and "scripted" or "default", separated by tabs; a box that passed over
//                         a line of the script for want of its button says so in a sixth field.
// With either set, nothing is ever shown: a box with no line for it takes its default button.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "ui/seams.h"

namespace ui {

namespace {

const char* const kAnswers[] = {"", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};

int answerOf(const std::string& word) {
  std::string lower;
  for (char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (int i = 1; i <= 7; ++i) {
    if (lower == kAnswers[i] || word == std::to_string(i)) return i;
  }
  return 0;
}

// Whether a box of this style has the button of this answer.
bool hasButton(int buttons, int answer) {
  static const std::vector<int> kSets[6] = {{1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}, {4, 2}};
  int set = buttons & 7;
  if (set > 5) set = 0;
  for (int b : kSets[set])
    if (b == answer) return true;
  return false;
}

// A field of a log line: tabs and line breaks would split it.
std::string field(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '\\': r += "\\\\"; break;
      case '\t': r += "\\t"; break;
      case '\r': r += "\\r"; break;
      case '\n': r += "\\n"; break;
      default: r += c;
    }
  }
  return r;
}

class EnvironmentSeams : public Seams {
public:
  EnvironmentSeams(const char* script, const char* log) : log_(log ? log : "") {
    if (script && *script) {
      std::ifstream in(script);
      if (!in) std::fprintf(stderr, "LONPLUG_SEAMS_SCRIPT: cannot read %s\n", script);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A blank line answers nothing: it neither holds up the lines after it nor names a file.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        lines_.push_back(line);
      }
    }
  }

  int msgBox(const MsgBoxRequest& r) override {
    int answer = defaultAnswer(r.buttons);
    bool scripted = false;
    std::string note;
    if (!lines_.empty()) {
      const std::string& line = lines_.front();
      const auto blank = line.find(' ');
      const int scriptedAnswer = answerOf(line.substr(0, blank));
      const std::string part = blank == std::string::npos ? std::string() : line.substr(blank + 1);
      if (scriptedAnswer && r.prompt.find(part) != std::string::npos) {
        // An answer the box has no button for is not taken: the line waits for a box that has.
        if (hasButton(r.buttons, scriptedAnswer)) {
          answer = scriptedAnswer;
          scripted = true;
          lines_.pop_front();
        } else {
          note = std::string("the script's ") + kAnswers[scriptedAnswer] + " is not a button of this box";
        }
      }
    }
    write(r.title, std::to_string(r.buttons), r.prompt, kAnswers[answer], scripted, note);
    return answer;
  }

  FileDialogResult fileDialog(const FileDialogRequest& r) override {
    FileDialogResult result;
    bool scripted = false;
    if (!lines_.empty()) {
      scripted = true;
      if (lines_.front() != "cancel") {
        result.ok = true;
        result.fileName = lines_.front();
        result.filterIndex = r.filterIndex;
      }
      lines_.pop_front();
    }
    write(r.title, r.save ? "save" : "open", r.fileName, result.ok ? result.fileName : "cancel", scripted);
    return result;
  }

  void sleep(std::uint32_t ms) override { productionSeams().sleep(ms); }
  void showHelp(const HelpRequest& r) override {
    write("help", std::to_string(r.command), r.file + " " + std::to_string(r.data), "", false);
  }
  void modalShown(Form& form, const std::string& formName) override { productionSeams().modalShown(form, formName); }

private:
  void write(const std::string& title, const std::string& style, const std::string& prompt, const std::string& answer,
             bool scripted, const std::string& note = {}) {
    if (log_.empty()) return;
    const std::string line = field(title) + "\t" + field(style) + "\t" + field(prompt) + "\t" + field(answer) + "\t" +
                             (scripted ? "scripted" : "default") + (note.empty() ? "" : "\t" + field(note)) + "\n";
    // Appended whole, and never through a link.
    int fd = ::open(log_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      std::fprintf(stderr, "LONPLUG_SEAMS_LOG: cannot append to %s\n", log_.c_str());
    }
    if (fd >= 0) ::close(fd);
  }

  std::deque<std::string> lines_;
  std::string log_;
};

// In force from the moment the seams are loaded, before any box can be asked for.
const bool g_fromEnvironment = [] {
  const char* script = std::getenv("LONPLUG_SEAMS_SCRIPT");
  const char* log = std::getenv("LONPLUG_SEAMS_LOG");
  if ((!script || !*script) && (!log || !*log)) return false;
  static EnvironmentSeams seams(script, log);
  setSeams(&seams);
  return true;
}();

}  // namespace

}  // namespace ui
