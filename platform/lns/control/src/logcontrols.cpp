/*
 * Implements the log control and the status strip. Each control keeps its own data (entries_,
 * fileName_, text_) and mirrors it into a widget reached through a QPointer, so data set before
 * createWidget, or after the widget is gone, is still kept. Save and SaveAs both go through write,
 * which writes the file atomically and raises error 75 with the reason. The dispatch tables expose
 * the members by name, with the fixed DISPIDs the host uses.
 */
#include "lns/logcontrols.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "com/error.h"
#include "files/files.h"
#include "ui/seams.h"

namespace lns {

// ---- LogControl ------------------------------------------------------------------------------

LogControl::LogControl() { setDesignSize(4800, 1440); }

LogControl::~LogControl() = default;

// The widget may be made after entries were added, so it is filled from entries_ at once.
QWidget* LogControl::createWidget() {
  auto* view = new QPlainTextEdit;
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_ = view;
  refreshView();
  return view;
}

// Joins the entries with '\n' and no trailing newline: {"first","second"} shows as
// "first\nsecond".
void LogControl::refreshView() {
  if (!view_) return;
  QString text;
  for (const auto& e : entries_) {
    if (!text.isEmpty()) text += '\n';
    text += QString::fromStdString(e);
  }
  view_->setPlainText(text);
}

void LogControl::AddEntry(const std::string& text) {
  entries_.push_back(text);
  // Appends to an existing view rather than rebuilding the whole text.
  if (view_) view_->appendPlainText(QString::fromStdString(text));
}

void LogControl::Clear() {
  entries_.clear();
  refreshView();
}

void LogControl::write(const std::string& path) {
  std::string data;
  // Every entry ends with "\n" in the file, trailing one included, unlike in the view.
  for (const auto& e : entries_) data += e + "\n";
  const std::string why = files::WriteAtomically(path, data);
  // An empty reason from WriteAtomically means success. Any other reason becomes error 75 under
  // the source "EchLog".
  if (!why.empty()) com::Raise(75, "The log could not be saved: " + why, "EchLog");
  fileName_ = path;
}

bool LogControl::Save() {
  // With no name yet, SaveAs decides the result. That is the only route to false.
  if (fileName_.empty()) return SaveAs();
  write(fileName_);
  return true;
}

bool LogControl::SaveAs() {
  ui::FileDialogRequest request;
  request.save = true;
  request.title = "Save Log As";
  request.filter = "Log files (*.log)|*.log|Text files (*.txt)|*.txt|All files (*.*)|*.*";
  request.defaultExt = "log";
  // The dialog opens on the current file name, if there is one.
  request.fileName = fileName_;
  request.flags = 0x2 | 0x4 | 0x800;  // overwrite prompt, hide read-only, path must exist
  const auto answer = ui::ShowFileDialog(request);
  // Both a cancel and an empty answer return false without writing.
  if (!answer.ok || answer.fileName.empty()) return false;
  write(answer.fileName);
  return true;
}

const com::DispatchTable<LogControl>& LogControl::dispatchTable() {
  // Clear, Save and SaveAs carry the DISPIDs the host calls. AddEntry, Count and FileName are
  // reached by name only.
  return com::DispatchTable<LogControl>::once([](auto& t) {
    t.method("Clear", &LogControl::Clear, dispClear);
    t.method("Save", &LogControl::Save, dispSave);
    t.method("SaveAs", &LogControl::SaveAs, dispSaveAs);
    t.method("AddEntry", &LogControl::AddEntry);
    t.get("Count", &LogControl::get_Count);
    t.get("FileName", &LogControl::get_FileName);
    t.put("FileName", &LogControl::put_FileName);
  });
}

// ---- StatusBarControl ------------------------------------------------------------------------

StatusBarControl::StatusBarControl() { setDesignSize(4800, 300); }

StatusBarControl::~StatusBarControl() = default;

QWidget* StatusBarControl::createWidget() {
  auto* label = new QLabel;
  // A status text is shown as it is, never read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromStdString(text_));
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label_ = label;
  return label;
}

void StatusBarControl::put_Text(const std::string& text) {
  text_ = text;
  // text_ is kept even when no label exists yet, and createWidget shows it later.
  if (label_) label_->setText(QString::fromStdString(text));
}

const com::DispatchTable<StatusBarControl>& StatusBarControl::dispatchTable() {
  return com::DispatchTable<StatusBarControl>::once([](auto& t) {
    // Text is bound to com::DISPID_VALUE for both get and put, as well as to its name.
    t.get("Text", &StatusBarControl::get_Text, com::DISPID_VALUE);
    t.put("Text", &StatusBarControl::put_Text, com::DISPID_VALUE);
  });
}

}  // namespace lns
