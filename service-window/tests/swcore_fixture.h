#pragma once
// A run of the service window on a device of the demo network, as a plug-in program starts it.
#include <string>

#include <gtest/gtest.h>

#include "FMainOrbiq.h"
#include "MMain.h"
#include "com/com.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lnspindled5proxy/IOrbiqServer.h"

namespace swcore_test {

using LNSPindleD5Proxy::FMainOrbiq;
using LNSPindleD5Proxy::IOrbiqServer;

// The values StartApp is given, by reference as the plug-in programs pass them.
struct StartValues {
  com::Ptr<com::Object> device;
  com::Ptr<com::Object> system;
  float version = 3.2f;
  bool fileType2 = false;
  std::string description = "Unit Plug-in";
  std::string nvDeviceName = "nciLocation";
  com::Ptr<com::Object> referenced;
  bool lnsFlag = false;
};

inline bool startApp(IOrbiqServer& server, StartValues& v) {
  return server.StartApp(v.device, v.system, v.version, v.fileType2, v.description, v.nvDeviceName, v.referenced,
                         v.lnsFlag);
}

class DemoRun : public ::testing::Test {
protected:
  void SetUp() override {
    lns::demo::make();
    ahu = lns::demo::open(lns::demo::kAirHandler);
  }
  void TearDown() override {
    // No window outlives its test.
    if (auto window = LNSPindleD5Proxy::g_frmMain) window->Unload();
    FMainOrbiq::createdHook() = nullptr;
  }

  StartValues valuesFor(const lns::demo::OpenDevice& d, bool lnsFlag = false) {
    StartValues v;
    v.device = d.device;
    v.system = d.system;
    v.referenced = com::make<com::Collection>();
    v.lnsFlag = lnsFlag;
    return v;
  }

  // A started and shown run on AHU-1, with its OnAppExit counted.
  com::Ptr<IOrbiqServer> startShown() {
    auto server = com::make<IOrbiqServer>();
    server->OnAppExit.connect([this] { ++appExits; });
    auto v = valuesFor(ahu);
    EXPECT_TRUE(startApp(*server, v));
    EXPECT_EQ(server->RunFullAppView(), 0);
    return server;
  }

  static FMainOrbiq& window() {
    if (!LNSPindleD5Proxy::g_frmMain) throw std::runtime_error("no main window");
    return *LNSPindleD5Proxy::g_frmMain;
  }

  lns::demo::OpenDevice ahu;
  int appExits = 0;
};

}  // namespace swcore_test
