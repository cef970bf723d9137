// Every window of the plug-in program: each caption fits its control in the designed font.
#include <QApplication>

#include "lns_fixture.h"
#include "plugin_program/fRegisterPlugIn.h"
#include "ui/testing/captions.h"

namespace {

using ui::testing::CaptionFaults;
using ui::testing::Joined;

// Takes all of its setup from LnsFixture.
class Captions : public LnsFixture {};

// Each window is shown or loaded, and pending events are processed, before its captions are
// measured. Joined gives an empty string when there is no fault.
TEST_F(Captions, EveryWindowFits) {
  pp::fMain& main = pp::MainForm();
  main.Show();
  QApplication::processEvents();
  EXPECT_EQ(Joined(CaptionFaults(main)), "");

  pp::ShowRegisterWindow();
  auto registration = pp::RegisterWindow();
  ASSERT_TRUE(registration);
  QApplication::processEvents();
  EXPECT_EQ(Joined(CaptionFaults(*registration)), "");
  pp::ReleaseRegisterWindow();

  // put_DisplayStatus shows the progress window when it is hidden, so it has a layout to measure.
  pp::Progress().put_DisplayStatus("Initializating plug-in . . .");
  QApplication::processEvents();
  EXPECT_EQ(Joined(CaptionFaults(pp::Progress())), "");

  // fHidden is only loaded, never shown, then unloaded again.
  auto hidden = com::make<pp::fHidden>();
  hidden->Load();
  EXPECT_EQ(Joined(CaptionFaults(*hidden)), "");
  hidden->Unload();
}

}  // namespace
