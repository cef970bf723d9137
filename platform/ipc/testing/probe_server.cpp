// The probe: a local server with one class whose members show what the layer carries (values,
// errors, nested loops, message boxes) and how its objects come and go.
#include <QApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "com/dispatch.h"
#include "files/files.h"
#include "ipc/ipc.h"
#include "ui/seams.h"

extern const char* const probeContract;

namespace {

std::int32_t g_constructions = 0;
std::int32_t g_live = 0;
bool g_endOnRelease = false;
QEventLoop* g_waiting = nullptr;
QWidget* g_window = nullptr;  // a window of the process, kept until its end
std::string g_woken;

class Probe : public com::Dispatchable<Probe> {
public:
  Probe() {
    ++g_constructions;
    ++g_live;
  }
  ~Probe() override {
    // The last object of a process asked to end ends it, as a program's exit path would.
    if (--g_live == 0 && g_endOnRelease) ipc::EndProcess(0);
  }

  std::int16_t Echo16(std::int16_t v) { return v; }
  std::int32_t Echo32(std::int32_t v) { return v; }
  bool EchoBool(bool v) { return v; }
  std::string EchoText(std::string v) { return v; }
  void Fail(std::int32_t number, std::string source, std::string description) {
    throw com::Error(number, std::move(description), std::move(source));
  }
  std::int32_t get_Constructions() const { return g_constructions; }
  std::int32_t get_Live() const { return g_live; }
  std::string get_Text() const { return text_; }
  void put_Text(std::string v) { text_ = std::move(v); }
  bool get_EndOnRelease() const { return g_endOnRelease; }
  void put_EndOnRelease(bool v) { g_endOnRelease = v; }
  // Waits in a nested loop until another call wakes it.
  std::string WaitNested() {
    QEventLoop loop;
    g_waiting = &loop;
    loop.exec();
    g_waiting = nullptr;
    return g_woken;
  }
  bool get_Waiting() const { return g_waiting != nullptr; }
  std::string get_DataFolder() const { return files::DataFolder(); }
  void Wake(std::string text) {
    g_woken = std::move(text);
    if (g_waiting) g_waiting->quit();
  }
  std::int32_t Ask(std::string prompt, std::int32_t buttons) { return ui::MsgBox(prompt, buttons, "Probe"); }
  bool get_WindowShown() const { return g_window && g_window->isVisible(); }
  void put_WindowShown(bool shown) {
    if (!g_window) {
      g_window = new QWidget;
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        delete g_window;
        g_window = nullptr;
      });
    }
    g_window->setVisible(shown);
  }
  std::string AskFile(std::string title) {
    ui::FileDialogRequest r;
    r.title = std::move(title);
    auto answer = ui::ShowFileDialog(r);
    return answer.ok ? answer.fileName : std::string();
  }

  static const com::DispatchTable<Probe>& dispatchTable() {
    return com::DispatchTable<Probe>::once([](auto& t) {
      t.method("Echo16", &Probe::Echo16).method("Echo32", &Probe::Echo32).method("EchoBool", &Probe::EchoBool);
      t.method("EchoText", &Probe::EchoText).method("Fail", &Probe::Fail);
      t.get("Constructions", &Probe::get_Constructions).get("Live", &Probe::get_Live);
      t.get("Text", &Probe::get_Text).put("Text", &Probe::put_Text);
      t.get("EndOnRelease", &Probe::get_EndOnRelease).put("EndOnRelease", &Probe::put_EndOnRelease);
      t.get("Waiting", &Probe::get_Waiting).get("DataFolder", &Probe::get_DataFolder);
      t.method("WaitNested", &Probe::WaitNested).method("Wake", &Probe::Wake);
      t.method("Ask", &Probe::Ask).method("AskFile", &Probe::AskFile);
      t.get("WindowShown", &Probe::get_WindowShown).put("WindowShown", &Probe::put_WindowShown);
    });
  }

private:
  std::string text_;
};

}  // namespace

namespace {
// Whether the run left its connection to the bus open for the static destruction after main.
bool busLeftOpen() {
  // Asking Qt's bus layer about a connection would start it (and its thread) in a run that never
  // used the bus, such as a registration switch's.
  if (!files::ThreadRunning("QDBusConnection") || !QDBusConnection(QStringLiteral("qt_default_session_bus")).isConnected()) return false;
  std::fputs("the bus connection is left open\n", stderr);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  // PROBE_END_EARLY: the program ends (EndProcess) before its loop runs, as a start-up that
  // finds nothing to do does.
  const bool endEarly = std::getenv("PROBE_END_EARLY") != nullptr;
  // PROBE_BUS_FIRST: Qt's bus layer (and its thread) is started before anything of ours uses the
  // bus, as Qt on a display does by itself; no connection is left open. A switch run then ends
  // with that thread and without any Qt plug-in loaded.
  if (std::getenv("PROBE_BUS_FIRST")) {
    (void)QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("early"));
    QDBusConnection::disconnectFromBus(QStringLiteral("early"));
  }
  const int code = ipc::ServerMain(argc, argv,
                                   {ipc::ServerClass{"{5B0C7E21-93A4-4E4B-9D2A-6C1F0E7A4B11}", "LonplugTest.Probe",
                                                     probeContract, [] { return com::make<Probe>(); }}},
                                   [endEarly] {
                                     if (endEarly) {
                                       std::atexit([] {
                                         if (busLeftOpen()) std::_Exit(3);
                                       });
                                       ipc::EndProcess(4);
                                     }
                                     return ipc::kServe;
                                   });
  return busLeftOpen() ? 3 : code;
}
