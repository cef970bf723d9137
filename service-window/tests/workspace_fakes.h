#pragma once
// Workspace controls made by a test's control factory, and a run of the service window that
// hosts them in place of a plug-in's.
#include <gtest/gtest.h>

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "CPindleStatus.h"
#include "CPindleWorkspace.h"
#include "CViewDevice.h"
#include "interfaces/engunits.h"
#include "interfaces/i709.h"
#include "swattach_fixture.h"
#include "ui/hosting.h"

namespace swattach_test {

using namespace LNSPindleD5Proxy;

// A workspace control: records what the view asks of it.
class FakeWorkspace : public ui::Control, public virtual I709DevicePluginDisplay {
public:
  bool uploadThrows = false;
  bool uploadAnswer = true;
  // A property that raises when read: "SupportsUpload", or "SupportsEngUnits" of the units control.
  std::string raises;
  int uploads = 0;
  std::vector<std::string> statusAtUpload;
  com::Variant active, all;

  com::Variant get_ActiveDevice() override { return active; }
  com::Variant get_AllDevices() override { return all; }
  bool get_SupportsUpload() override {
    if (raises == "SupportsUpload") com::Raise(1002, "no property");
    return true;
  }
  bool get_SupportsDownload() override { return false; }
  bool get_SupportsCompare() override { return false; }
  bool get_SupportsPersistence() override { return false; }
  void SetActiveDevice(com::Variant& vActiveDevice, com::Variant& vAllDevices) override {
    active = vActiveDevice;
    all = vAllDevices;
  }
  bool Upload() override {
    ++uploads;
    statusAtUpload.push_back(LNSPindleD5Proxy::g_oMainForm->get_StatusBar()->get_PindleStat());
    if (uploadThrows) com::Raise(1001, "no answer");
    return uploadAnswer;
  }
  bool Download() override { return false; }
  void Compare(com::Variant&) override {}

protected:
  QWidget* createWidget() override { return new QWidget; }
};

class FakeUnitsWorkspace : public FakeWorkspace, public virtual IWorkspaceEngUnits {
public:
  bool supports = true;
  com::Ptr<com::Object> replacement = com::make<com::Object>();
  std::vector<com::Ptr<com::Object>> applied;
  bool get_SupportsEngUnits() override {
    if (raises == "SupportsEngUnits") com::Raise(1002, "no property");
    return supports;
  }
  bool ApplyEngUnits(com::Variant& vQtyUnits) override {
    applied.push_back(vQtyUnits.toObject());
    vQtyUnits = com::Variant(replacement);
    return true;
  }
};

// A control that is no device display.
class PlainControl : public ui::Control {
protected:
  QWidget* createWidget() override { return new QWidget; }
};

// Makes the controls by ProgID: "Fake.Workspace", "Units.Workspace", "Plain.Control" and the
// fallback workspace when it is enabled; anything else is unknown.
class DeviceView : public Run {
protected:
  void SetUp() override {
    Run::SetUp();
    previous = ui::setControlFactory([this](std::string_view progId) -> com::Ptr<com::Object> {
      made.push_back(std::string(progId));
      if (otherControls)
        if (auto c = otherControls(progId)) return c;
      if (progId == "Fake.Workspace" || (fallbackOk && progId == CViewDevice::kFallbackWorkspace)) {
        auto c = com::make<FakeWorkspace>();
        c->uploadThrows = progId == "Fake.Workspace" && firstUploadThrows;
        if (progId == "Fake.Workspace") c->raises = raisingProperty;
        controls[std::string(progId)] = c;
        return c;
      }
      if (progId == "Units.Workspace") {
        auto c = com::make<FakeUnitsWorkspace>();
        c->supports = unitsSupported;
        c->raises = raisingProperty;
        controls[std::string(progId)] = c;
        return c;
      }
      if (progId == "Plain.Control") return com::make<PlainControl>();
      com::Raise(429, "cannot create");
    });
  }
  void TearDown() override {
    Run::TearDown();
    ui::setControlFactory(previous);
  }

  CPindleWorkspace& workspace() { return *form().get_PindleWorkspace(); }
  com::Ptr<CViewDevice> deviceView() { return com::query<CViewDevice>(workspace().CurrentView()); }
  FakeWorkspace& control(const std::string& progId) { return *com::cast<FakeWorkspace>(controls.at(progId)); }

  ui::ControlFactory previous;
  // Tried first: a control for another ProgID, or Nothing.
  std::function<com::Ptr<com::Object>(std::string_view)> otherControls;
  std::vector<std::string> made;
  std::map<std::string, com::Ptr<com::Object>> controls;
  bool fallbackOk = true;
  bool firstUploadThrows = false;
  bool unitsSupported = true;
  std::string raisingProperty;  // of the named controls, never of the fallback
};

}  // namespace swattach_test
