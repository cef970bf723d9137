// Every window of the service window over the demo network, with its real neighbours: each
// caption fits its control in the designed font (the hosted status display, the feature buttons
// loaded for the plug-in, the report feature's window and the dialogs included).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "frmOptions.h"
#include "frmRenameDevice.h"
#include "swattach_fixture.h"
#include "ui/testing/captions.h"

namespace {

using namespace LNSPindleD5Proxy;
using ui::testing::CaptionFaults;
using ui::testing::Joined;

class Captions : public swattach_test::Run {
protected:
  void SetUp() override {
    for (const char* library : {DEVICE_MODULE, CONTROL_LIBRARY, MAKER_CONTROLS}) com::registerServer(library);
    Run::SetUp();
  }
};

TEST_F(Captions, QX1sWindowAndItsReportFit) {
  start(lns::demo::kProgrammable, true);
  ASSERT_EQ(attach(), -1);
  QApplication::processEvents();
  EXPECT_EQ(Joined(CaptionFaults(window())), "");

  int reports = -1;
  for (int i : window().cmdDevice.Indices())
    if (i > 0 && window().cmdDevice(i).get_Caption() == "&Reports") reports = i;
  ASSERT_GT(reports, 0);
  std::string checked;
  rec.onModal([&](ui::Form& f) {
    QApplication::processEvents();
    checked = f.Name();
    EXPECT_EQ(Joined(CaptionFaults(f)), "");
    f.Hide();
  });
  window().cmdDevice(reports).button()->click();
  rec.onModal({});
  EXPECT_EQ(checked, "FFeatureDisplay");
  server->ExitApp();
  server.reset();
}

TEST_F(Captions, TheErrorViewFits) {
  start(lns::demo::kAirHandler, false);
  attach();
  QApplication::processEvents();
  EXPECT_EQ(Joined(CaptionFaults(window())), "");
}

TEST_F(Captions, TheDialogsFit) {
  auto rename = com::make<frmRenameDevice>();
  rename->put_DeviceName("QX-1");
  rename->Show();
  QApplication::processEvents();
  EXPECT_EQ(Joined(CaptionFaults(*rename)), "");
  rename->Unload();

  auto options = com::make<frmOptions>();
  options->Show();
  QApplication::processEvents();
  EXPECT_EQ(Joined(CaptionFaults(*options)), "");
  options->Unload();
}

}  // namespace
