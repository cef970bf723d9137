// open-service-window NETWORK DEVICE [--lns-flag true|false] [--feature TEXT] [--csv FILE] [--pdf FILE]
//                     [--out DIR] [--pictures]
//
// Plays a plug-in program's hand-over of one device to the service window, in the data folder
// of the caller (where the components are registered and the network lives): opens the network,
// its first system and the device, creates the service window's entry object by its CLSID,
// StartApp with the device, the system, the Object Server's version, file type 2 False, the
// description "Service Window (DEVICE)", the device-name address "nciLocation", an empty
// collection and the LNS flag (default False), then RunFullAppView, and waits for OnAppExit.
//
// --feature TEXT presses the feature button of that caption (as "&Reports") once the window is
// up; when the feature window is a report, its All Configuration Data is saved to the CSV file
// and printed to the PDF file (default DIR/report.csv and DIR/report.pdf).
// With a display the windows then stay until the user closes them. With no display it runs
// offscreen: the windows are pictured as they unload (into LONPLUG_PICTURES, else into DIR,
// default service-window-out), the feature window is closed once its report is made, then
// ExitApp.
// --pictures, with no display, also pictures each tab of the device's status display (as
// DEVICE-status-*.png), and opens the dialogs its buttons open and the controller's security and
// schedule-copy dialogs, each pictured as it unloads, before the feature runs.
//
// Exit code: 0 after exactly one OnAppExit, 1 for bad arguments, an unknown network, device or
// feature, 2 when the service window fails (an error, StartApp refused, a report not made),
// 128 + the signal's number when SIGTERM ended the run (the windows still close in order).
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "com/classes.h"
#include "com/com.h"
#include "com/scoped_seam.h"
#include "files/files.h"
#include "lns/lns.h"
#include "lnspindled5proxy/IOrbiqServer.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/print.h"

#include "pictures.h"
#include "when_ready.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBadInput = 1;
constexpr int kServiceWindowFailed = 2;

struct Options {
  std::string network;
  std::string device;
  bool lnsFlag = false;
  std::string feature;  // empty: none
  fs::path out = "service-window-out";
  fs::path csv;  // empty: out/report.csv
  fs::path pdf;  // empty: out/report.pdf
  bool pictures = false;
};

void usage() {
  std::fprintf(stderr,
               "usage: open-service-window NETWORK DEVICE [--lns-flag true|false] [--feature TEXT] [--csv FILE]\n"
               "                           [--pdf FILE] [--out DIR] [--pictures]\n");
}

// Answers false (after saying why) for anything but the documented arguments.
bool parse(int argc, char** argv, Options& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "open-service-window: %s needs a value\n", files::Echo(a).c_str());
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (a == "--lns-flag") {
      std::string v;
      if (!value(v)) return false;
      if (v == "true" || v == "True" || v == "1") {
        o.lnsFlag = true;
      } else if (v == "false" || v == "False" || v == "0") {
        o.lnsFlag = false;
      } else {
        std::fprintf(stderr, "open-service-window: --lns-flag takes true or false, not \"%s\"\n", files::Echo(v).c_str());
        return false;
      }
    } else if (a == "--feature") {
      if (!value(o.feature)) return false;
      if (o.feature.empty()) {
        std::fprintf(stderr, "open-service-window: --feature needs a menu text\n");
        return false;
      }
    } else if (a == "--out" || a == "--csv" || a == "--pdf") {
      std::string v;
      if (!value(v)) return false;
      if (v.empty()) {
        std::fprintf(stderr, "open-service-window: %s needs a %s\n", a.c_str(), a == "--out" ? "folder" : "file");
        return false;
      }
      (a == "--out" ? o.out : a == "--csv" ? o.csv : o.pdf) = v;
    } else if (a == "--pictures") {
      o.pictures = true;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "open-service-window: unknown option %s\n", files::Echo(a).c_str());
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2 || positional[0].empty() || positional[1].empty()) return false;
  o.network = positional[0];
  o.device = positional[1];
  if (o.csv.empty()) o.csv = o.out / "report.csv";
  if (o.pdf.empty()) o.pdf = o.out / "report.pdf";
  return true;
}

void say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// The first enabled button of that caption in the window; null when none.
QAbstractButton* findButton(QWidget* window, const std::string& caption) {
  for (auto* button : window->findChildren<QAbstractButton*>())
    if (button->text().toStdString() == caption && button->isVisible() && button->isEnabled()) return button;
  return nullptr;
}

// The production seams, except that the tool makes a feature window's report itself as a user
// would (All Configuration Data, saved, printed) into the files it was given, once the window is
// ready; with no display a modal window that no one would close is handled too: the
// controller's login answered, the feature window closed once its report is made, any other
// dialog closed once it is up.
class ToolSeams : public ui::Seams, public ui::PrintSeam {
public:
  ToolSeams(fs::path csv, fs::path pdf) : csv_(std::move(csv)), pdf_(std::move(pdf)) {}
  int msgBox(const ui::MsgBoxRequest& r) override { return ui::productionSeams().msgBox(r); }
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest& r) override {
    if (!reporting_) return ui::productionSeams().fileDialog(r);
    ui::FileDialogResult answer;
    answer.ok = true;
    answer.fileName = csv_.string();
    answer.filterIndex = 1;
    return answer;
  }
  void sleep(std::uint32_t ms) override { ui::productionSeams().sleep(ms); }
  void showHelp(const ui::HelpRequest& r) override { ui::productionSeams().showHelp(r); }
  ui::PrintDestination choosePrinter(const ui::PrintRequest& request) override {
    ui::PrintDestination d;
    d.kind = ui::PrintDestination::PdfFile;
    d.pdfFile = pdf_.string();
    d.orientation = request.orientation;
    return d;
  }
  void modalShown(ui::Form& form, const std::string&) override {
    auto keep = com::self<ui::Form>(&form);
    if (form.Name() == "frmLogin") {
      if (!ui::headless()) return;  // on screen the user logs in
      // The demo controller's service user, typed once the dialog is up.
      new osw::WhenReady(keep->window(), [keep] {
        for (auto* edit : keep->window()->findChildren<QLineEdit*>())
          edit->setText(edit->echoMode() == QLineEdit::Password ? "5678" : "Service");
        if (auto* ok = findButton(keep->window(), "OK")) ok->click();
      });
      return;
    }
    if (!armed_) {
      // No one would close it: closed once it is up and drawn (a dialog opened to be looked at
      // is pictured as it unloads).
      if (ui::headless())
        new osw::WhenReady(keep->window(), [keep] {
          QApplication::processEvents();
          keep->Hide();
        });
      return;
    }
    armed_ = false;
    featureRan_ = true;
    // The feature window the tool opened: once it is active and so has shown the device, its
    // report as a user makes it.
    new osw::WhenReady(keep->window(), [this, keep] {
      bool made = true;
      {
        reporting_ = true;
        com::ScopedSeam<ui::PrintSeam*> prints(ui::setPrintSeam, this);
        for (const char* caption : {"All Configuration Data", "&Save to File ...", "&Print"}) {
          if (auto* button = findButton(keep->window(), caption)) {
            // The report keeps its options: an option already chosen stays chosen.
            if (!button->isCheckable() || !button->isChecked()) button->click();
          } else {
            std::fprintf(stderr, "open-service-window: nothing enabled called \"%s\" in the feature window\n", caption);
            made = false;
          }
        }
        reporting_ = false;
      }
      for (const auto& file : {csv_, pdf_}) {
        if (!writtenNow(file)) {
          std::fprintf(stderr, "open-service-window: the report %s was not written\n", files::Echo(file.string()).c_str());
          made = false;
        }
      }
      if (made)
        for (const auto& file : {csv_, pdf_}) say("report: " + file.string());
      featureReported_ = made;
      if (ui::headless()) keep->Hide();
    }, osw::WhenReady::Activated);
  }
  // The next modal window is the feature window the tool opens: its report is made.
  void armReport() { armed_ = true; }
  bool featureRan() const { return featureRan_; }
  bool featureReported() const { return featureReported_; }

private:
  // A report file made by this run: a regular file (a link is not followed) written since the
  // start, not one left by an earlier run, nor a folder that changed meanwhile.
  bool writtenNow(const fs::path& file) const {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;
    const auto written = fs::last_write_time(file, ec);
    return !ec && written >= started_;
  }

  fs::path csv_, pdf_;
  fs::file_time_type started_ = fs::file_time_type::clock::now();
  bool reporting_ = false;
  bool armed_ = false;
  bool featureRan_ = false;
  bool featureReported_ = false;
};

// The device of that name in the system or any of its subsystems; Nothing when there is none.
com::Ptr<lns::AppDevice> findDevice(const com::Ptr<lns::Subsystems>& subsystems, const std::string& name) {
  for (const auto& subsystem : subsystems->all()) {
    com::Ptr<lns::AppDevice> device;
    com::guard([&] { device = subsystem->get_AppDevices()->Item(com::Variant(name)); });
    if (device) return device;
    if (auto deeper = findDevice(subsystem->get_Subsystems(), name)) return deeper;
  }
  return nullptr;
}

// The main window of the run: the visible top-level window with the run's caption.
QWidget* mainWindow(const std::string& caption) {
  for (auto* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle().toStdString() == caption) return w;
  return nullptr;
}

int run(const Options& o, ToolSeams& seams) {
  auto objectServer = com::make<lns::ObjectServer>();
  objectServer->Open();
  com::Ptr<lns::Network> network;
  com::guard([&] { network = objectServer->get_Networks()->Item(com::Variant(o.network)); });
  if (!network) {
    std::fprintf(stderr, "open-service-window: no network \"%s\"\n", files::Echo(o.network).c_str());
    return kBadInput;
  }
  network->Open();
  com::Ptr<lns::System> system;
  com::guard([&] { system = network->get_Systems()->Item(com::Variant(1)); });
  if (!system) {
    std::fprintf(stderr, "open-service-window: the network \"%s\" has no system\n", files::Echo(o.network).c_str());
    return kBadInput;
  }
  system->Open();
  auto device = findDevice(system->get_Subsystems(), o.device);
  if (!device) {
    std::fprintf(stderr, "open-service-window: no device \"%s\" in the network \"%s\"\n", files::Echo(o.device).c_str(),
                 files::Echo(o.network).c_str());
    return kBadInput;
  }

  // As the plug-in program hands the device over.
  auto server = com::cast<LNSPindleD5Proxy::IOrbiqServer>(com::CreateInstance(LNSPindleD5Proxy::IOrbiqServer::kCLSID));
  int exits = 0;
  com::ScopedConnection heard(server->OnAppExit, [&] {
    ++exits;
    say("OnAppExit");
  });
  com::Ptr<com::Object> oDevice = device, oSystem = system;
  float version = com::Variant(objectServer->get_Version()).toSingle();
  bool fileType2 = false;
  std::string description = "Service Window (" + o.device + ")";
  std::string address = "nciLocation";
  com::Ptr<com::Object> referenced = com::make<com::Collection>();
  bool lnsFlag = o.lnsFlag;
  if (!server->StartApp(oDevice, oSystem, version, fileType2, description, address, referenced, lnsFlag)) {
    std::fprintf(stderr, "open-service-window: the service window refused the device\n");
    return kServiceWindowFailed;
  }
  const std::int32_t attached = server->RunFullAppView();
  say(attached ? "window shown: device and plug-in attached" : "window shown: no plug-in attached");
  QApplication::processEvents();

  int rc = 0;
  // A step that fails still has the windows closed in order below: a window left to the static
  // destruction after the application's end crashed the tool.
  auto steps = [&] {
    if (ui::headless()) {
      // Each step turns the event loop, where the program may be ended from outside: its windows
      // are gone then, and the steps stop.
      QPointer<QWidget> window = mainWindow(description);
      auto ended = [&] { return ui::EndSignal() != 0 || !window; };
      if (ui::EndSignal()) return;
      if (!window) {
        std::fprintf(stderr, "open-service-window: no window captioned \"%s\" is shown\n", files::Echo(description).c_str());
        rc = kServiceWindowFailed;
      }
      if (rc == 0 && o.pictures && !ui::PicturesFolder().empty()) {
        const std::string folder = ui::PicturesFolder();
        const int tabs = osw::pictureStatusTabs(window, folder, o.device);
        if (ended()) return;
        say("pictured " + std::to_string(tabs) + " tabs of the status display");
        if (tabs == 0) {
          std::fprintf(stderr, "open-service-window: the window shows no status display to picture\n");
          rc = kServiceWindowFailed;
        } else {
          for (const char* caption : {"&Override Unit ...", "Set Date/Ti&me ..."}) {
            if (auto* button = findButton(window, caption)) {
              button->click();  // returns when the dialog has been closed, pictured as it unloaded
              if (ended()) return;
              say(std::string("pictured the dialog of \"") + caption + "\"");
            } else {
              std::fprintf(stderr, "open-service-window: no button \"%s\" to picture its dialog\n", caption);
              rc = kServiceWindowFailed;
            }
          }
          const bool shown = osw::showControllerDialogs();
          if (ended()) return;
          if (shown)
            say("pictured the security and schedule-copy dialogs");
          else
            rc = kServiceWindowFailed;
        }
      }
      if (rc == 0 && !o.feature.empty()) {
        if (auto* button = findButton(window, o.feature)) {
          seams.armReport();
          button->click();  // returns when the feature window has closed
          if (ended()) return;
          if (!seams.featureReported()) rc = kServiceWindowFailed;
          say("feature window closed");
        } else {
          std::fprintf(stderr, "open-service-window: the window offers no feature \"%s\"\n",
                       files::Echo(o.feature).c_str());
          rc = kBadInput;
        }
      }
    } else {
      if (!o.feature.empty()) {
        QTimer::singleShot(0, [&] {
          QWidget* window = mainWindow(description);
          if (auto* button = window ? findButton(window, o.feature) : nullptr) {
            seams.armReport();
            button->click();
          } else {
            std::fprintf(stderr, "open-service-window: the window offers no feature \"%s\"\n",
                         files::Echo(o.feature).c_str());
          }
        });
      }
      while (exits == 0 && !ui::EndSignal()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (seams.featureRan() && !seams.featureReported()) rc = kServiceWindowFailed;
    }
  };
  if (auto failed = com::guard(steps)) {
    std::fprintf(stderr, "open-service-window: error %d: %s\n", failed->number(), failed->description().c_str());
    rc = kServiceWindowFailed;
  }
  // An end from outside that came after the last event loop unloads the windows first, as any
  // end from outside does.
  if (ui::EndSignal()) QApplication::processEvents();
  if (exits == 0) server->ExitApp();
  QApplication::processEvents();
  heard.reset();
  server.reset();
  com::guard([&] { system->Close(); });
  com::guard([&] { network->Close(); });
  com::guard([&] { objectServer->Close(); });
  if (exits != 1) {
    std::fprintf(stderr, "open-service-window: OnAppExit came %d times\n", exits);
    return kServiceWindowFailed;
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  ui::InstallEndHandlers();  // a SIGTERM while the application starts is not lost either
  Options o;
  if (!parse(argc, argv, o)) {
    usage();
    return kBadInput;
  }
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

  QApplication app(argc, argv);
  ui::InstallEndHandlers();
  // The folders the run writes into: the pictures' (with no display) and the reports'.
  std::vector<fs::path> folders;
  if (!o.feature.empty()) {
    for (fs::path* file : {&o.csv, &o.pdf}) {
      std::error_code ec;
      *file = fs::absolute(*file, ec);
      folders.push_back(file->parent_path());
    }
  }
  if (ui::headless() && ui::PicturesFolder().empty()) {
    std::error_code ec;
    o.out = fs::absolute(o.out, ec);
    setenv("LONPLUG_PICTURES", o.out.c_str(), 1);
    folders.push_back(o.out);
  }
  for (const auto& folder : folders) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
      std::fprintf(stderr, "open-service-window: cannot make the output folder %s\n", files::Echo(folder.string()).c_str());
      return kBadInput;
    }
  }
  ToolSeams seams(o.csv, o.pdf);
  int rc = kServiceWindowFailed;
  {
    com::ScopedSeam toolSeams(ui::setSeams, &seams);
    auto error = com::guard([&] { rc = run(o, seams); });
    if (error) {
      std::fprintf(stderr, "open-service-window: error %d: %s\n", error->number(), error->description().c_str());
      rc = kServiceWindowFailed;
    }
  }
  if (const int status = ui::EndedBySignalStatus("open-service-window")) return status;
  return rc;
}
