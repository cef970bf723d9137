#pragma once
// Controls for the host-window tests, created by ProgID through a test factory: a display
// control with scripted answers that logs every call, and a control that is no display.
#include <QPushButton>

#include "com/classes.h"
#include "fakes.h"
#include "interfaces/halvor.h"
#include "ui/hosting.h"

namespace plughost_test {

struct DisplayScript {
  bool upload = true, download = false, compare = false, persistence = false;
  bool downloadAnswer = false;
  bool uploadFails = false;
  double width = 600, height = 200;
  // What SetActiveDevice and Compare put into the device Variant (unchanged when null).
  com::Ptr<I709Node> replaceDevice;
};

inline std::vector<std::string>& controlLog() {
  static std::vector<std::string> log;
  return log;
}
inline DisplayScript& displayScript() {
  static DisplayScript s;
  return s;
}

class ScriptedDisplay : public ui::Control,
                        public I709DevicePluginDisplay,
                        public IHalvorPIDisplay_Persist,
                        public I709NodeConnectionPoint {
public:
  ScriptedDisplay() : script(displayScript()) { setDesignSize(script.width, script.height); }

  ui::ControlEvent<> RequestUpload{this, "RequestUpload"};
  ui::ControlEvent<> RequestDownload{this, "RequestDownload"};
  ui::ControlEvent<> RequestNameChange{this, "RequestNameChange"};
  ui::ControlEvent<> requestupload{this, "requestupload"};

  com::Variant get_ActiveDevice() override { return {}; }
  com::Variant get_AllDevices() override { return {}; }
  bool get_SupportsUpload() override { return script.upload; }
  bool get_SupportsDownload() override { return script.download; }
  bool get_SupportsCompare() override { return script.compare; }
  bool get_SupportsPersistence() override { return script.persistence; }
  void SetActiveDevice(com::Variant& device, com::Variant& devices) override {
    auto node = device.as<I709Node>();
    controlLog().push_back("SetActiveDevice " + (node ? node->get_UniqueNodeNum() : std::string("?")) +
                           (devices.as<com::Collection>() ? " list" : ""));
    if (script.replaceDevice) device = com::Variant(script.replaceDevice);
  }
  bool Upload() override {
    controlLog().push_back("Upload");
    if (script.uploadFails) com::Raise(3001, "The device did not answer");
    return true;
  }
  bool Download() override {
    controlLog().push_back("Download");
    return script.downloadAnswer;
  }
  void Compare(com::Variant& device) override {
    controlLog().push_back("Compare");
    if (script.replaceDevice) device = com::Variant(script.replaceDevice);
  }
  void put_PindleIsHost(bool& value) override { controlLog().push_back(std::string("PindleIsHost ") + (value ? "1" : "0")); }
  bool DownloadToDevice(com::Variant&) override { return false; }
  bool ForceObjectUpload(com::Variant&) override { return false; }
  bool IsEqual(com::Ptr<com::Object>) override { return false; }
  bool ImportZCFFile(std::string) override { return false; }
  bool get_SupportsZCFDownload() override { return false; }
  void Terminate() override {}
  void OnServicePin() override {}
  void OnExplicitMessage(std::string, std::string, std::int32_t) override {}

  DisplayScript script;

protected:
  QWidget* createWidget() override { return new QPushButton("feature"); }
};

// A control that is no display: hosting works, set-up does not.
class PlainControl : public ui::Control {
public:
  PlainControl() { setDesignSize(600, 200); }

protected:
  QWidget* createWidget() override { return new QWidget; }
};

// A control that is no display but raises the host's requests.
class EventsOnlyControl : public ui::Control {
public:
  EventsOnlyControl() { setDesignSize(600, 200); }
  ui::ControlEvent<> RequestUpload{this, "RequestUpload"};
  ui::ControlEvent<> RequestDownload{this, "RequestDownload"};
  ui::ControlEvent<> RequestNameChange{this, "RequestNameChange"};

protected:
  QWidget* createWidget() override { return new QWidget; }
};

inline com::Ptr<com::Object> windowTestFactory(std::string_view progId) {
  if (progId == "Test.Display") return com::make<ScriptedDisplay>();
  if (progId == "Test.Plain") return com::make<PlainControl>();
  if (progId == "Test.Events") return com::make<EventsOnlyControl>();
  return com::CreateObject(progId);  // registered classes, such as the report double
}

// Installs the test factory, a clean log and the default script for its lifetime.
struct ScopedWindowControls {
  ScopedWindowControls() {
    controlLog().clear();
    displayScript() = DisplayScript();
  }
  com::ScopedSeam<ui::ControlFactory> factory{ui::setControlFactory, windowTestFactory};
};

inline int errorOf(const std::function<void()>& f) {
  auto e = com::guard(f);
  return e ? e->number() : 0;
}

}  // namespace plughost_test
