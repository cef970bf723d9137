/*
 * Test doubles for the two host windows and their timers. Each fake records the calls it receives
 * as text in one shared log and can be set to fail, to replace the device or to run test code
 * while modal. A FakeTimer fires only when a test calls elapse, and each FakeOrbiqWindow owns one
 * fake exit timer and one fake start timer for tests to drive.
 */
#pragma once
// Doubles of a device node and of the two host windows.
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "interfaces/i709.h"
#include "interfaces/testing/fake_node.h"
#include "lnsplughost/HostWindowFactory.h"
#include "com/scoped_seam.h"

namespace plughost_test {

using lonplug_testing::FakeNode;

class FakeTimer : public LnsPlugHost::IHostTimer {
public:
  void put_Interval(std::int32_t ms) override { interval = ms; }
  void put_Enabled(bool on) override { enabled = on; }
  bool get_Enabled() override { return enabled; }
  // What the window system does when the interval has passed.
  void elapse() {
    // Nothing fires while the timer is disabled or its interval is 0 or less.
    if (enabled && interval > 0) Timer.raise();
  }
  std::int32_t interval = 0;
  bool enabled = false;
};

// Every call a window received, in order, shared by all windows of a test.
inline std::vector<std::string>& windowLog() {
  // It is never cleared here, so a test that checks the order must clear it first.
  static std::vector<std::string> log;
  return log;
}

class FakeFeatureWindow : public LnsPlugHost::IFeatureWindow {
public:
  void InitFeatureWindow(bool& tool, std::string& caption, com::Ptr<com::Object>&) override {
    // The tool flag shows as "tool " before the caption, as in "Init tool Reports".
    windowLog().push_back("Init " + std::string(tool ? "tool " : "") + caption);
  }
  void ShowFeature(std::string& progId, com::Variant& device, com::Variant&, bool& showHelp) override {
    windowLog().push_back("ShowFeature " + progId + (showHelp ? " help" : " nohelp"));
    // The call is logged before the failure is raised, so the log shows the attempt as well.
    if (failShow) com::Raise(429, "cannot create " + progId);
    // Overwrites the caller's device Variant in the same way a control that replaces the device
    // would.
    if (replaceDevice) device = *replaceDevice;
  }
  void ShowModal(std::int32_t owner) override {
    windowLog().push_back("ShowModal " + std::to_string(owner));
    // Runs the test's code while the modal show is in progress.
    if (whileModal) whileModal(*this);
  }
  void Unload() override { windowLog().push_back("Unload"); }
  com::Ptr<com::Object> HostedConnectionPoint() override { return hosted; }

  bool failShow = false;
  std::optional<com::Variant> replaceDevice;
  std::function<void(FakeFeatureWindow&)> whileModal;
  com::Ptr<com::Object> hosted;
};

class FakeOrbiqWindow : public LnsPlugHost::IOrbiqWindow {
public:
  void SetFeatureCaption(std::string c) override { windowLog().push_back("SetFeatureCaption " + c); }
  void SetDevices(com::Variant&, com::Variant&) override { windowLog().push_back("SetDevices"); }
  void LoadWorkspace(std::string p) override { windowLog().push_back("LoadWorkspace " + p); }
  void FeatureInit(std::string p, std::int16_t id, com::Ptr<LnsPlugHost::CPIFeatures>, bool) override {
    windowLog().push_back("FeatureInit " + p + " " + std::to_string(id));
  }
  void SwitchFeature(std::string c, std::string p, std::int16_t id) override {
    windowLog().push_back("SwitchFeature " + c + " " + p + " " + std::to_string(id));
  }
  void HideFeatureUI() override { windowLog().push_back("HideFeatureUI"); }
  com::Ptr<com::Object> HostedConnectionPoint() override { return hosted; }
  // Every fake Orbiq window reports the same fixed handle.
  std::int32_t hWnd() override { return 4242; }
  void ShowModeless() override { windowLog().push_back("ShowModeless"); }
  void Refresh() override { windowLog().push_back("Refresh"); }
  void Unload() override { windowLog().push_back("Unload orbiq"); }
  com::Ptr<LnsPlugHost::IHostTimer> tmrExit() override { return exitTimer; }
  com::Ptr<LnsPlugHost::IHostTimer> tmrStart() override { return startTimer; }

  com::Ptr<FakeTimer> exitTimer = com::make<FakeTimer>();
  com::Ptr<FakeTimer> startTimer = com::make<FakeTimer>();
  com::Ptr<com::Object> hosted;
};

}  // namespace plughost_test
