#include "ui/application.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include "com/text.h"
#include "internal.h"

namespace ui {

bool headless() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
  const QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

std::string AppTitle() {
  if (!QCoreApplication::instance()) return "lonplug";
  std::string t = QCoreApplication::applicationName().toStdString();
  return t.empty() ? "lonplug" : t;
}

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

class Production final : public Seams {
public:
  int msgBox(const MsgBoxRequest& r) override {
    if (headless()) return headlessMsgBox(r, AppTitle());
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
    if (headless()) return headlessSeams().fileDialog(r);
    FileDialogResult result;
    QString start = q(r.initDir);
    if (!r.fileName.empty()) start = start.isEmpty() ? q(r.fileName) : start + "/" + q(r.fileName);
    QString filter = qtFilter(r.filter);
    QStringList filters = filter.split(";;");
    QString selected = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? filters[r.filterIndex - 1] : QString();
    QFileDialog dlg(nullptr, q(r.title), start, filter);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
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
    QDesktopServices::openUrl(QUrl::fromLocalFile(q(r.file)));
  }
};

Seams& windowSeams() {
  static Production p;
  return p;
}

int g_screenPointer = 0;

// The real dialogs are in force from the moment this library is loaded.
const bool g_installed = [] {
  setWindowSeams(&windowSeams());
  return true;
}();

}  // namespace

void DoEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Qt::CursorShape cursorShape(int pointer) {
  switch (pointer) {
    case vbArrow: return Qt::ArrowCursor;
    case vbCrosshair: return Qt::CrossCursor;
    case vbIbeam: return Qt::IBeamCursor;
    case vbSizeWE: return Qt::SizeHorCursor;
    case vbHourglass: return Qt::WaitCursor;
    case vbNoDrop: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}

int ScreenMousePointer() { return g_screenPointer; }

void SetScreenMousePointer(int pointer) {
  if (pointer == g_screenPointer) return;
  bool app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (app) {
    if (g_screenPointer != vbDefault) QGuiApplication::restoreOverrideCursor();
    if (pointer != vbDefault) QGuiApplication::setOverrideCursor(QCursor(cursorShape(pointer)));
  }
  g_screenPointer = pointer;
}

HourglassPointer::HourglassPointer() : saved_(ScreenMousePointer()) { SetScreenMousePointer(vbHourglass); }
HourglassPointer::~HourglassPointer() { SetScreenMousePointer(saved_); }

}  // namespace ui
