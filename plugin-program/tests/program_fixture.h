#pragma once
// The program in the test's process: the air-handler profile (or the one a fixture names), the
// Object Server control and the service-window double registered in the test's data folder, the demo network, a recorder of
// the boxes, and the end of the process recorded instead of done.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "KR220r2_Defs.h"
#include "com/classes.h"
#include "com/com.h"
#include "com/scoped_seam.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "orbiq_double.h"
#include "plugin_program/LNSPlugInAPI.h"
#include "plugin_program/MMain.h"
#include "plugin_program/ProcessState.h"
#include "plugin_program/fMain.h"
#include "ui/testing/recorder.h"

namespace program_test {

inline constexpr const char* kPlugIn = "Halvor Sentor KR220r2";
inline constexpr const char* kAhuPath = "Demo/Building/AHU-1";

inline std::vector<int>& ends() {
  static std::vector<int> v;
  return v;
}
inline void recordEnd(int code) { ends().push_back(code); }

// The error a call raised (number 0 when none).
template <class F>
com::Error errorOf(F&& f) {
  auto e = com::guard(std::forward<F>(f));
  return e ? *e : com::Error(0, "");
}

class Program : public ::testing::Test {
protected:
  // The build the process plays.
  virtual const plugin_program::DeviceProfile& profile() const { return KR220r2_Defs::Profile(); }

  void SetUp() override {
    plugin_program::SetProfile(&profile());
    com::registerServer(LNS_CONTROL_LIB);
    com::registerServer(ORBIQ_DOUBLE_LIB);
    lns::demo::make();
    // What a start by a director does before the first object.
    ASSERT_EQ(plugin_program::Main("", true), plugin_program::kServe);
  }

  // A director's object, with the demo network opened through it.
  com::Ptr<plugin_program::LNSPlugInAPI> director(bool openDemo = true) {
    auto d = com::make<plugin_program::LNSPlugInAPI>();
    if (openDemo) d->put_networkName(lns::demo::kNetwork);
    return d;
  }

  static bool ended() { return !ends().empty(); }
  static plugin_program::fMain& main() { return plugin_program::MainForm(); }

  com::ScopedSeam<plugin_program::ProcessEnd> end_{plugin_program::setProcessEnd, &recordEnd};
  ui::testing::Recorder rec;
};

}  // namespace program_test
