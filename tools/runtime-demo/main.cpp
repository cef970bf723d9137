// runtime-demo [output folder]
//
// The device plug-in runtime end to end on the demo network: a node over the programmable
// controller, the plug-in server that finds its device module, the "&Reports" feature in the
// modal feature window hosting the report control, then the device plug-in's workspace control,
// the status display, in a window of its own as the service window's device view hosts it. Runs
// in a data folder of its own (removed at the end), so the caller's registrations and networks
// stay as they are. With no display it runs offscreen, into the output folder (default:
// runtime-demo-out): the report window's picture, All Configuration Data saved to
// QX-1-report.csv and printed to QX-1-report.pdf; a picture of each tab of the status display
// (status-N-Tab.png), of the clock dialog its Set Date/Time button opens (clock-dialog.png) and of
// the override dialog of its binary outputs tab (override-dialog.png).
// It exits with 1 when the folder, a picture or a report cannot be made, with 2 for an argument
// it does not take. Ended by SIGTERM at any moment, it takes no further step, closes its windows,
// removes its data folder and exits with 128 + the signal's number.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTabBar>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "com/classes.h"
#include "com/com.h"
#include "com/scoped_seam.h"
#include "files/files.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lns/store.h"
#include "lnsnetlink/CPelNetNode.h"
#include "lnsplughost/CPluginServer.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/hosting.h"
#include "ui/print.h"
#include "ui/windowlist.h"

namespace {

namespace fs = std::filesystem;

// The run was ended from outside (SIGTERM): no further step is taken.
bool ended() { return ui::EndSignal() != 0; }

// The production seams, except that a modal window shown with no one to close it is pictured,
// its reports are made into the output folder, and it is closed after a moment.
class DemoSeams : public ui::Seams, public ui::PrintSeam {
public:
  explicit DemoSeams(fs::path out) : out_(std::move(out)) {}
  int msgBox(const ui::MsgBoxRequest& r) override { return ui::productionSeams().msgBox(r); }
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest& r) override {
    if (!ui::headless()) return ui::productionSeams().fileDialog(r);
    ui::FileDialogResult answer;
    answer.ok = true;
    answer.fileName = csvFile();
    answer.filterIndex = 1;
    return answer;
  }
  void sleep(std::uint32_t ms) override { ui::productionSeams().sleep(ms); }
  void showHelp(const ui::HelpRequest& r) override { ui::productionSeams().showHelp(r); }
  ui::PrintDestination choosePrinter(const ui::PrintRequest& request) override {
    ui::PrintDestination d;
    d.kind = ui::PrintDestination::PdfFile;
    d.pdfFile = pdfFile();
    d.orientation = request.orientation;
    return d;
  }
  // The run was ended, or the dialog has gone meanwhile: its timer does nothing.
  static bool over(const com::Ptr<ui::Form>& dialog) { return ended() || !dialog->loaded(); }

  void modalShown(ui::Form& form, const std::string&) override {
    if (!ui::headless()) return;
    auto keep = com::self<ui::Form>(&form);
    if (form.Name() == "frmLogin") {
      // The controller's security: the demo controller's service user logs in.
      QTimer::singleShot(300, [keep] {
        if (over(keep)) return;
        auto edits = keep->window()->findChildren<QLineEdit*>();
        for (auto* edit : edits) edit->setText(edit->echoMode() == QLineEdit::Password ? "5678" : "Service");
        press(keep->window(), "OK");
      });
      return;
    }
    if (form.Name() == "frmSetDateTime") {
      // The clock dialog of the status display: pictured, then cancelled.
      QTimer::singleShot(500, [this, keep] {
        if (over(keep)) return;
        clockPictured_ = picture(keep->window(), "clock-dialog.png");
        if (ended()) return;
        press(keep->window(), "Cancel");
      });
      return;
    }
    if (form.Name() == "cfrmOverride") {
      // The override dialog of the binary outputs tab: pictured, then closed.
      QTimer::singleShot(500, [this, keep] {
        if (over(keep)) return;
        overridePictured_ = picture(keep->window(), "override-dialog.png");
        if (ended()) return;
        press(keep->window(), "&Close");
      });
      return;
    }
    QTimer::singleShot(1000, [this, keep] {
      if (over(keep)) return;
      const std::string picture = (out_ / "report-window.png").string();
      std::string why;
      if (ui::SavePicturePng(keep->window(), picture, &why)) {
        std::printf("picture: %s\n", picture.c_str());
        pictured_ = true;
      } else {
        std::fprintf(stderr, "runtime-demo: cannot save the picture: %s\n", why.c_str());
      }
      // As a user would, by their captions: every section, then both reports.
      bool pressed = true;
      for (const char* caption : {"All Configuration Data", "&Save to File ...", "&Print"}) {
        if (ended()) return;
        pressed = press(keep->window(), caption) && pressed;
      }
      for (const auto& file : {csvFile(), pdfFile()}) {
        if (ended()) return;
        if (fs::exists(file)) {
          std::printf("report: %s\n", file.c_str());
        } else {
          std::fprintf(stderr, "runtime-demo: the report %s was not written\n", files::Echo(file).c_str());
          pressed = false;
        }
      }
      if (ended()) return;
      reported_ = pressed;
      keep->Hide();
    });
  }
  bool pictured() const { return pictured_; }
  bool reported() const { return reported_; }
  bool clockPictured() const { return clockPictured_; }

  // A picture of a window in the output folder.
  bool picture(QWidget* window, const std::string& name) {
    const std::string file = (out_ / name).string();
    std::string why;
    if (!ui::SavePicturePng(window, file, &why)) {
      std::fprintf(stderr, "runtime-demo: cannot save the picture %s: %s\n", files::Echo(file).c_str(), why.c_str());
      return false;
    }
    std::printf("picture: %s\n", file.c_str());
    return true;
  }

  // The status display as a user goes through it: each of its tabs pictured, then the clock
  // dialog opened from the Unit tab.
  // Each step turns the event loop, where the run may be ended from outside: the window and its
  // tabs are gone then, and the steps stop.
  bool pictureStatusDisplay(QWidget* shown) {
    QPointer<QWidget> window = shown;
    auto bars = window->findChildren<QTabBar*>();
    if (bars.isEmpty()) {
      std::fprintf(stderr, "runtime-demo: the status display shows no tabs\n");
      return false;
    }
    QPointer<QTabBar> tabs = bars.front();
    auto gone = [&] { return ended() || !window || !tabs; };
    bool all = tabs->count() >= 9;
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->tabText(i).trimmed().isEmpty()) continue;
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      if (gone()) return false;
      all = picture(window, "status-" + std::to_string(i) + "-" + tabs->tabText(i).toStdString() + ".png") && all;
      if (gone()) return false;
    }
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    if (gone()) return false;
    const bool clock = press(window, "Set Date/Ti&me ...") && clockPictured_;
    if (gone()) return false;
    // The override dialog, once, from the binary outputs tab.
    tabs->setCurrentIndex(3);
    QApplication::processEvents();
    if (gone()) return false;
    bool overridden = false;
    for (auto* button : window->findChildren<QAbstractButton*>()) {
      if (button->text() == "&Override ..." && button->isVisible() && button->isEnabled()) {
        button->click();
        if (gone()) return false;
        overridden = overridePictured_;
        break;
      }
    }
    if (!overridden) std::fprintf(stderr, "runtime-demo: the override dialog was not pictured\n");
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    return !gone() && clock && overridden && all;
  }

private:
  std::string csvFile() const { return (out_ / "QX-1-report.csv").string(); }
  std::string pdfFile() const { return (out_ / "QX-1-report.pdf").string(); }
  static bool press(QWidget* window, const char* caption) {
    for (auto* button : window->findChildren<QAbstractButton*>()) {
      if (button->text() == caption && button->isEnabled()) {
        button->click();
        return true;
      }
    }
    std::fprintf(stderr, "runtime-demo: nothing enabled called \"%s\" in the window\n", caption);
    return false;
  }
  fs::path out_;
  bool pictured_ = false;
  bool reported_ = false;
  bool clockPictured_ = false;
  bool overridePictured_ = false;
};

// One line of the run's account; false when the run has been ended meanwhile and goes no further.
bool say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  return !ended();
}

// The device plug-in's workspace control in a window, as the service window's device view hosts
// it: created by its ProgID, bound to the node, brought up to date. (The modeless feature window
// keeps its workspace hidden.)
class WorkspaceWindow : public ui::Form {
public:
  WorkspaceWindow() : ui::Form("frmWorkspaceDemo") { Move(0, 0, 9900, 7500); }
  void Host(const std::string& progID, const com::Ptr<I709Node>& node) {
    m_ctl = controls().Add(progID, "ctlWorkspace");
    auto display = com::query<I709DevicePluginDisplay>(m_ctl->get_Object());
    if (!display) com::Raise(com::vbErrTypeMismatch, progID + " is no device plug-in display");
    com::Variant device{node}, devices{com::make<com::Collection>()};
    display->SetActiveDevice(device, devices);
    Form_Resize();
    m_ctl->put_Visible(true);
    display->Upload();
  }

protected:
  void Form_Resize() override {
    if (m_ctl) m_ctl->Move(0, 0, get_ScaleWidth(), get_ScaleHeight());
  }

private:
  com::Ptr<ui::ControlExtender> m_ctl;
};

// Each step may turn the event loop, where a SIGTERM ends the run: no further step is taken then
// (the windows are unloaded by the end itself, or by the last turn of the loop below).
int run(DemoSeams& seams) {
  if (ended()) return 1;
  com::registerServer(DEVICE_MODULE);
  com::registerServer(CONTROL_LIBRARY);
  com::registerServer(MAKER_CONTROLS);
  lns::demo::make();
  lns::sim::setTrafficLog(lns::demo::kNetwork, true);  // the run reports the device's traffic
  if (!say("demo network made: " + std::string(lns::demo::kNetwork))) return 1;

  auto demo = lns::demo::open(lns::demo::kProgrammable);
  auto& system = demo.system;
  auto& device = demo.device;

  auto node = com::make<LnsNetLink::CPelNetNode>();
  float version = 3.2f;
  bool fileType2 = false;
  auto referenced = com::make<com::Collection>();
  node->InitDevice(device, system, version, fileType2, referenced);
  if (!say("node " + node->get_UniqueNodeNum() + ", program ID " + node->get_ProgramID())) return 1;

  auto plugins = com::make<LnsPlugHost::CPluginServer>();
  // The device plug-ins go while the application exists, however the run ends.
  struct Release {
    com::Ptr<LnsPlugHost::CPluginServer>& server;
    ~Release() {
      com::guard([&] { server->ReleaseAllPlugins(); });
    }
  } release{plugins};
  std::string workspace;
  plugins->WorkspaceAvailable.connect([&](const std::string& id) {
    say("workspace control: " + id);
    workspace = id;
  });
  // The plug-in's requests reach the device only while the run goes on.
  plugins->RequestUpload.connect([&] {
    if (!ended()) say(std::string("upload requested: ") + (node->UploadFromDevice() ? "done" : "failed"));
  });
  plugins->RequestDownload.connect([&] {
    if (!ended()) say(std::string("download requested: ") + (node->DownloadToDevice() ? "done" : "failed"));
  });
  com::Variant vDevice{com::Ptr<I709Node>(node)}, vDevices{com::make<com::Collection>()};
  const bool found = plugins->SetCurrentPlugin(vDevice, vDevices, true, true);
  if (ended()) return 1;
  if (!found) {
    say("no device plug-in for " + node->get_ProgramID());
    return 1;
  }
  if (!say("device plug-in: " + plugins->get_CurrentProgramID())) return 1;

  std::int16_t reports = -1;
  std::vector<std::string> features;
  com::forEach(plugins->get_Features()->get_NewEnum(), [&](const com::Variant& item) {
    auto feature = item.as<LnsPlugHost::CPIFeature>();
    features.push_back("feature " + std::to_string(feature->get_ID()) + ": " + feature->get_MenuText());
    if (feature->get_MenuText() == "&Reports") reports = feature->get_ID();
  });
  for (const auto& line : features)
    if (!say(line)) return 1;
  if (reports < 0) {
    say("the plug-in has no \"&Reports\" feature");
    return 1;
  }

  // As the service window runs a feature: the node uploads first, then the feature runs.
  if (!say(std::string("configuration upload: ") + (node->UploadFromDevice() ? "done" : "failed"))) return 1;
  plugins->InitFeatureUI("Reports - " + std::string(lns::demo::kProgrammable), nullptr);
  plugins->RunFeature(reports, 0);
  if (ended() || !say("feature window closed")) return 1;
  int uploads = 0;
  for (const auto& t : lns::sim::traffic(lns::demo::kNetwork, lns::demo::kProgrammable)) uploads += t.kind == "upload";
  if (!say("device traffic: " + std::to_string(uploads) + " upload entries")) return 1;

  // The device plug-in's workspace, the status display, until the user closes its window
  // (offscreen: its tabs and the clock dialog pictured, then closed from code).
  auto window = com::make<WorkspaceWindow>();
  // An end from outside that came while no event loop ran unloads the window (in the loop's turn
  // here) before the run's objects go.
  struct UnloadAtEnd {
    ~UnloadAtEnd() {
      if (ended()) QApplication::processEvents();
    }
  } unloadAtEnd;
  window->put_Caption("Status - " + std::string(lns::demo::kProgrammable));
  window->Show(ui::vbModeless);
  if (workspace.empty()) {
    say("the device plug-in announced no workspace control");
    return 1;
  }
  window->Host(workspace, node);
  if (ended() || !say("status display shown")) return 1;
  int rc = 0;
  if (ui::headless()) {
    if (!seams.pictureStatusDisplay(window->window())) rc = 1;
    if (ended()) return 1;
    window->Unload();
  }
  while (window->loaded() && !ended()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (ended()) return 1;
  say("status display closed");
  return rc;
}

// The folder for temporary files: TMPDIR when set, else /tmp.
std::string tempFolder() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

}  // namespace

int main(int argc, char** argv) {
  // A SIGTERM from the start is caught: the run then ends in order, its data folder removed.
  ui::InstallEndHandlers();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, also into a pipe
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    if (argc == 2) std::fprintf(stderr, "runtime-demo: unknown option %s\n", files::Echo(argv[1]).c_str());
    std::fprintf(stderr, "usage: runtime-demo [output folder]\n");
    return 2;
  }
  std::error_code ec;
  const fs::path out = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path("runtime-demo-out"), ec);
  if (!ec) fs::create_directories(out, ec);
  if (ec || !fs::is_directory(out)) {
    std::fprintf(stderr, "runtime-demo: cannot make the output folder %s: %s\n", files::Echo(out.string()).c_str(),
                 ec ? ec.message().c_str() : "a file of that name is in the way");
    return 1;
  }

  const std::string temp = tempFolder();
  if (!fs::is_directory(temp, ec)) {
    std::fprintf(stderr, "runtime-demo: the temporary folder %s (TMPDIR) is not a folder\n", files::Echo(temp).c_str());
    return 1;
  }
  std::string home = (fs::path(temp) / "lonplug-runtime-demo.XXXXXX").string();
  if (!mkdtemp(home.data())) {
    std::perror("runtime-demo: data folder");
    return 1;
  }
  setenv("LONPLUG_HOME", home.c_str(), 1);
  // Where the session names no runtime folder, Qt makes one in TMPDIR and leaves it: the run's
  // own goes with its data folder.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); !runtime || !*runtime) {
    const fs::path own = fs::path(home) / "runtime";
    if (::mkdir(own.c_str(), 0700) == 0) setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
  }
  // As an installation leaves it: the plug-ins' folder, where the report offers its folder.
  fs::create_directories(fs::path(home) / "LNS Plug-ins", ec);
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

  int rc = 1;
  {
    QApplication app(argc, argv);
    ui::InstallEndHandlers();
    DemoSeams seams(out);
    {
      com::ScopedSeam demoSeams(ui::setSeams, &seams);
      com::ScopedSeam<ui::PrintSeam*> demoPrints(ui::setPrintSeam, ui::headless() ? &seams : nullptr);
      auto error = com::guard([&] { rc = run(seams); });
      if (error) std::fprintf(stderr, "runtime-demo: error %d: %s\n", error->number(), error->description().c_str());
    }
    // Offscreen, the picture is what the run leaves behind.
    if (rc == 0 && ui::headless() && !(seams.pictured() && seams.reported())) rc = 1;
  }
  fs::remove_all(home, ec);
  if (const int status = ui::EndedBySignalStatus("runtime-demo")) return status;
  return rc;
}
