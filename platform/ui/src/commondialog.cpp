/*
 * Carries the dialog's properties into a request for ShowFileDialog and writes the answer back.
 * ShowOpen and ShowSave both pass through show. On success, show updates fileName_ and
 * filterIndex_; on cancel, it either raises cdlCancel or clears the name.
 */
#include "ui/commondialog.h"

#include "com/error.h"
#include "ui/seams.h"

namespace ui {

namespace {
std::size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }
}  // namespace

// Takes what follows the last slash or backslash, so "dir\a.txt" gives "a.txt"; a name without
// either comes back whole.
std::string CommonDialog::get_FileTitle() const {
  const std::size_t sep = lastSeparator(fileName_);
  return sep == std::string::npos ? fileName_ : fileName_.substr(sep + 1);
}

void CommonDialog::put_DefaultExt(std::string_view v) {
  // Only one leading dot is dropped: ".txt" is stored as "txt".
  if (!v.empty() && v.front() == '.') v.remove_prefix(1);
  defaultExt_ = std::string(v);
}

void CommonDialog::ShowOpen() { show(false); }
void CommonDialog::ShowSave() { show(true); }

void CommonDialog::show(bool save) {
  FileDialogRequest r;
  r.save = save;
  r.title = title_;
  r.filter = filter_;
  r.filterIndex = filterIndex_;
  r.initDir = initDir_;
  r.fileName = fileName_;
  r.defaultExt = defaultExt_;
  r.flags = flags_;
  const FileDialogResult answer = ShowFileDialog(r);
  if (!answer.ok || answer.fileName.empty()) {
    if (cancelError_) com::Raise(cdlCancel, "Cancel was selected.", "CommonDialog");
    fileName_.clear();
    return;
  }
  fileName_ = answer.fileName;
  if (answer.filterIndex > 0) filterIndex_ = answer.filterIndex;
  const std::string title = get_FileTitle();
  // The extension is added only when the title has no dot: "report" with "txt" becomes
  // "report.txt", while "a.b" stays as it is.
  if (!defaultExt_.empty() && !title.empty() && title.find('.') == std::string::npos) fileName_ += "." + defaultExt_;
}

}  // namespace ui
