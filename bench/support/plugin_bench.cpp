/*
 * Starts the plug-in program inside the benchmark's own process. The QApplication is offscreen
 * unless the caller chose a platform. In runInTemporaryHome's setup the servers, profile, Main,
 * the networks and then the API are set up in that order. Teardown lets the API go before
 * EndPlugIn.
 */
#include "plugin_bench.h"

#include <QApplication>

#include <cstdlib>

#include "KR220r2_Defs.h"
#include "bench_home.h"
#include "com/classes.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/MMain.h"
#include "plugin_program/fMain.h"

namespace bench {

int runWithPluginProgram(int argc, char** argv, const char* program, const std::function<void()>& networks,
                         com::Ptr<plugin_program::LNSPlugInAPI>& api) {
  namespace pp = plugin_program;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return runInTemporaryHome(
      argc, argv, program,
      [&] {
        com::registerServer(LNS_CONTROL);
        com::registerServer(ORBIQ_DOUBLE);
        // The handler ignores the exit code and does nothing, so the plug-in cannot end the
        // process.
        pp::setProcessEnd([](int) {});
        pp::SetProfile(&KR220r2_Defs::Profile());
        pp::Main("", true);
        networks();
        api = com::make<pp::LNSPlugInAPI>();
      },
      [&] {
        api.reset();
        pp::EndPlugIn();
      });
}

}  // namespace bench
