#pragma once
// A run of the service window over the demo network, started as a plug-in program starts it:
// IOrbiqServer.StartApp with the device's LNS objects, the window loaded hidden.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FMainOrbiq.h"
#include "IPindleMainForm.h"
#include "MMain.h"
#include "com/classes.h"
#include "com/com.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lns/store.h"
#include "lnspindled5proxy/IOrbiqServer.h"
#include "ui/testing/recorder.h"

namespace swattach_test {

inline constexpr const char* kUnableToDisplay =
    "Unable to display information about this device. The required plug-in file is not available.";

class Run : public ::testing::Test {
protected:
  void SetUp() override { lns::demo::make(); }

  void TearDown() override {
    if (server) server->ExitApp();
  }

  // A null device name hands over Nothing for the device.
  void start(const char* device, bool lnsFlag, bool fileType2 = false) {
    com::Ptr<com::Object> oDevice, oSystem;
    if (device) {
      demo = lns::demo::open(device);
      oDevice = demo.device;
      oSystem = demo.system;
    }
    com::Ptr<com::Object> referenced = com::make<com::Collection>();
    float version = 3.2f;
    std::string description = "Unit Service", nvName = deviceNameAddress;
    server = com::make<LNSPindleD5Proxy::IOrbiqServer>();
    ASSERT_TRUE(server->StartApp(oDevice, oSystem, version, fileType2, description, nvName, referenced, lnsFlag));
    ASSERT_TRUE(LNSPindleD5Proxy::g_oMainForm);
  }

  // RunFullAppView; a node without a device gives up its InitDevice with the node's own box.
  std::int32_t attach() {
    if (!demo.device) rec.expectBox("InitDevice", ui::vbOK);
    auto result = server->RunFullAppView();
    rec.verify();
    return result;
  }

  // The boxes since the last call.
  std::vector<ui::testing::RecordedCall> newBoxes() {
    std::vector<ui::testing::RecordedCall> boxes(rec.calls().begin() + static_cast<std::ptrdiff_t>(seen), rec.calls().end());
    seen = rec.calls().size();
    return boxes;
  }

  static LNSPindleD5Proxy::IPindleMainForm& form() { return *LNSPindleD5Proxy::g_oMainForm; }
  static LNSPindleD5Proxy::FMainOrbiq& window() { return *LNSPindleD5Proxy::g_frmMain; }

  ui::testing::Recorder rec;
  std::size_t seen = 0;
  std::string deviceNameAddress = "nvoDeviceName";
  lns::demo::OpenDevice demo;
  com::Ptr<LNSPindleD5Proxy::IOrbiqServer> server;
};

}  // namespace swattach_test
