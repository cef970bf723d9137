#include "ui/application.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QProcess>
#include <QThread>

#include "com/text.h"
#include "internal.h"
#include "ui/form.h"
#include "ui/help.h"

namespace ui {

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// VB's "desc|pattern|desc|pattern" as Qt's "desc (pattern);;...".
QString qtFilter(const std::string& vbFilter) {
  auto parts = com::Split(vbFilter, "|");
  QStringList out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = q(parts[i + 1]).replace(';', ' ');
    out << q(parts[i]) + " (" + pattern + ")";
  }
  return out.join(";;");
}

// A file dialog that keeps the user in it while the chosen name may not be taken.
class CheckedFileDialog : public QFileDialog {
public:
  CheckedFileDialog(const FileDialogRequest& r, const QString& start, const QString& filter)
      : QFileDialog(nullptr, q(r.title), start, filter), request_(r) {}

  void accept() override {
    const QStringList files = selectedFiles();
    const std::string why = files.isEmpty() ? std::string() : fileDialogRefusal(request_, files.first().toStdString());
    if (!why.empty()) {
      QMessageBox::warning(this, windowTitle(), q(why));
      return;
    }
    QFileDialog::accept();
  }

private:
  const FileDialogRequest& request_;
};

class Production final : public Seams {
public:
  // A program ended from outside waits for nobody: from then on a box or a file dialog is
  // answered as with no display.
  int msgBox(const MsgBoxRequest& r) override {
    if (headless() || EndSignal()) return headlessMsgBox(r, AppTitle());
    std::string title = r.title.empty() ? AppTitle() : r.title;
    QMessageBox box;
    box.setWindowTitle(q(title));
    box.setText(q(r.prompt));
    switch (r.buttons & 0x70) {
      case vbCritical: box.setIcon(QMessageBox::Critical); break;
      case vbQuestion: box.setIcon(QMessageBox::Question); break;
      case vbExclamation: box.setIcon(QMessageBox::Warning); break;
      case vbInformation: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    struct B {
      int answer;
      QMessageBox::StandardButton qt;
    };
    static const std::vector<B> kSets[6] = {
        {{vbOK, QMessageBox::Ok}},
        {{vbOK, QMessageBox::Ok}, {vbCancel, QMessageBox::Cancel}},
        {{vbAbort, QMessageBox::Abort}, {vbRetry, QMessageBox::Retry}, {vbIgnore, QMessageBox::Ignore}},
        {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}, {vbCancel, QMessageBox::Cancel}},
        {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}},
        {{vbRetry, QMessageBox::Retry}, {vbCancel, QMessageBox::Cancel}},
    };
    int set = r.buttons & 7;
    if (set > 5) set = 0;
    int def = defaultAnswer(r.buttons);
    for (auto& b : kSets[set]) {
      QPushButton* button = box.addButton(b.qt);
      if (b.answer == def) box.setDefaultButton(button);
    }
    box.exec();
    for (auto& b : kSets[set]) {
      if (box.clickedButton() == box.button(b.qt)) return b.answer;
    }
    // Closed without a button: Cancel where there is one, else the default.
    for (auto& b : kSets[set]) {
      if (b.answer == vbCancel) return vbCancel;
    }
    return def;
  }

  FileDialogResult fileDialog(const FileDialogRequest& r) override {
    if (headless() || EndSignal()) return headlessSeams().fileDialog(r);
    FileDialogResult result;
    QString start = q(r.initDir);
    if (!r.fileName.empty()) start = start.isEmpty() ? q(r.fileName) : start + "/" + q(r.fileName);
    QString filter = qtFilter(r.filter);
    QStringList filters = filter.split(";;");
    QString selected = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? filters[r.filterIndex - 1] : QString();
    CheckedFileDialog dlg(r, start, filter);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The common dialog's flags: overwrite prompt (2), path must exist (0x800), file must exist
    // (0x1000). No flags at all: the dialog's own ways (an open picks an existing file, a save
    // asks before overwriting).
    constexpr int kOverwritePrompt = 0x2, kPathMustExist = 0x800, kFileMustExist = 0x1000;
    // A desktop's own dialog closes before we could refuse a name: ours stays open.
    if (r.flags & kPathMustExist) dlg.setOption(QFileDialog::DontUseNativeDialog);
    const bool mustExist = r.flags == 0 || (r.flags & kFileMustExist);
    dlg.setFileMode(r.save || !mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (r.save && r.flags != 0 && !(r.flags & kOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.defaultExt.empty()) dlg.setDefaultSuffix(q(r.defaultExt));
    if (!selected.isEmpty()) dlg.selectNameFilter(selected);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return result;
    result.ok = true;
    result.fileName = dlg.selectedFiles().first().toStdString();
    result.filterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return result;
  }

  void sleep(std::uint32_t ms) override { QThread::msleep(ms); }

  void showHelp(const HelpRequest& r) override {
    if (headless()) return headlessSeams().showHelp(r);
    OpenHelpFile(r, [](const std::string& program, const std::vector<std::string>& args) {
      QStringList a;
      for (auto& s : args) a << q(s);
      return QProcess::startDetached(q(program), a);
    });
  }
};

Seams& windowSeams() {
  static Production p;
  return p;
}

// The real dialogs are in force from the moment this library is loaded.
const bool g_installed = [] {
  setWindowSeams(&windowSeams());
  return true;
}();

}  // namespace

}  // namespace ui
