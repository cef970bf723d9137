// The hand-over of a launched device to the service window (here its double), the Exit action
// and the mends around an open service window.
#include "com/locale.h"
#include "lns/store.h"
#include "program_fixture.h"
#include "ui/application.h"
#include "ui/seams.h"
#include "ui/windowlist.h"

namespace program_test {
namespace {

namespace pp = plugin_program;

TEST_F(Program, ALaunchHandsTheDeviceAndTheRunValuesToStartApp) {
  com::ScopedSeam comma(com::setDecimalSeparator, ',');
  lns::setServerVersion("3.20");
  auto d = director();
  d->SendCommand(10000, 7, kAhuPath);

  ASSERT_EQ(orbiq_double::starts().size(), 1u);
  const auto& call = orbiq_double::starts()[0];
  auto device = com::query<lns::AppDevice>(call.device);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->get_Name(), "AHU-1");
  EXPECT_EQ(call.system, com::Ptr<com::Object>(pp::g_System));
  EXPECT_FLOAT_EQ(call.version, 3.2f);
  EXPECT_FALSE(call.fileType2);
  EXPECT_EQ(call.description, "Halvor Sentor KR220r2 (AHU-1)");
  EXPECT_EQ(call.nameAddress, "nciLocation");
  EXPECT_EQ(call.collection, com::Ptr<com::Object>(pp::cCPsRefNVsCol));
  EXPECT_FALSE(call.isLnsPi);
  EXPECT_EQ(orbiq_double::runFullAppViews(), 1);

  // The program's hidden application window carries the title, as the instance test needs.
  EXPECT_EQ(ui::AppTitle(), "Halvor Sentor KR220r2 (AHU-1)");
  const ui::HWND app = ui::FindWindow("", "Halvor Sentor KR220r2 (AHU-1)");
  EXPECT_NE(app, 0);
  EXPECT_FALSE(main().get_Visible());
  EXPECT_TRUE(main().get_Enabled());
  EXPECT_TRUE(main().ServiceWindowOpen());
}

TEST_F(Program, OnlyCommand10000OpensTheFullView) {
  auto d = director();
  com::Ptr<com::Object> device = lns::demo::open("AHU-1").device;
  std::int32_t other = 7;
  main().ProcessDeviceCommand(device, other);
  EXPECT_EQ(orbiq_double::starts().size(), 1u);
  EXPECT_EQ(orbiq_double::runFullAppViews(), 0);
}

TEST_F(Program, AVersionThatIsNoNumberReachesTheDirectorAsATypeMismatch) {
  lns::setServerVersion("3.2x");
  auto d = director();
  // The launch checks the version first: a failure while checking is the self-doc stage's.
  rec.expectBox("Error: Cannot launch Halvor Sentor KR220r2 - object self-doc processing error", ui::vbOK);
  const com::Error e = errorOf([&] { d->SendCommand(10000, 7, kAhuPath); });
  EXPECT_EQ(e.number(), 20051);
  EXPECT_TRUE(orbiq_double::starts().empty());
  EXPECT_TRUE(pp::g_LaunchFailed);
  EXPECT_FALSE(main().get_Enabled());
}

TEST_F(Program, AHandOverErrorPassesThroughWithItsOwnSource) {
  orbiq_double::raiseOnStart() = com::Error(1234, "the window cannot start", "OrbiqDouble");
  auto d = director();
  rec.expectBox("Error: Cannot launch Halvor Sentor KR220r2 - cannot process command ", ui::vbOK);
  const com::Error e = errorOf([&] { d->SendCommand(10000, 7, kAhuPath); });
  EXPECT_EQ(e.number(), 1234);
  EXPECT_EQ(e.source(), "OrbiqDouble");
  EXPECT_EQ(e.description(), "the window cannot start");
}

TEST_F(Program, ASecondHandOverWhileTheServiceWindowIsOpenIsRefused) {
  auto d = director();
  d->SendCommand(10000, 7, kAhuPath);
  auto first = orbiq_double::last();
  // The launch's instance test refuses it, before any self-documentation is written.
  rec.expectBox("Cannot launch Halvor Sentor KR220r2 (AHU-1) - multiple instances are not allowed\r\n", ui::vbOK);
  const com::Error e = errorOf([&] { d->SendCommand(10000, 28, "Demo/Building/AHU-1/nodeObject"); });
  EXPECT_EQ(e.number(), 20059);
  EXPECT_EQ(e.source(), kPlugIn);
  EXPECT_EQ(e.description(), "Plugin not launchable");
  EXPECT_EQ(orbiq_double::starts().size(), 1u);
  EXPECT_EQ(main().get_OrbiqServer(), first);
  // The failed command left the main window enabled: the director's release keeps the window.
  EXPECT_TRUE(main().get_Enabled());
  d->put_Visible(true);
  EXPECT_TRUE(main().get_Enabled());
  d.reset();
  EXPECT_FALSE(ended());
  // The first window's exit still reaches the main window, and ends the process.
  orbiq_double::closeWindow();
  EXPECT_EQ(ends(), std::vector<int>{0});
}

// While the service window is open, a command that succeeds and would disable the main window
// leaves it enabled too: the director's release keeps the user's window, whose exit ends.
class CommandWhileTheWindowIsOpen : public Program, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(CommandWhileTheWindowIsOpen, LeavesTheMainWindowEnabledAndTheWindowsExitEnds) {
  auto d = director();
  d->SendCommand(10000, 7, kAhuPath);
  d->SendCommand(GetParam(), 0, "");
  EXPECT_TRUE(main().get_Enabled());
  d.reset();
  EXPECT_FALSE(ended());
  orbiq_double::closeWindow();
  EXPECT_EQ(ends(), std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(RegistrationCommands, CommandWhileTheWindowIsOpen, ::testing::Values(50, 51));

TEST_F(Program, AfterTheServiceWindowsExitANewHandOverIsTaken) {
  auto d = director();
  d->SendCommand(10000, 7, kAhuPath);
  rec.expectBox("A director is using this plug-in.", ui::vbNo);
  orbiq_double::closeWindow();
  rec.verify();
  EXPECT_FALSE(main().ServiceWindowOpen());
  d->SendCommand(10000, 7, kAhuPath);
  EXPECT_EQ(orbiq_double::starts().size(), 2u);
}

TEST_F(Program, ExitAsksWhileDirectorsAreAttached) {
  const std::string one =
      "A director is using this plug-in.  Exiting may cause the director to experience errors.  Are you sure that "
      "you want to exit?";
  const std::string three =
      "There are 3 directors using this plug-in.  Exiting may cause the directors to experience errors.  Are you "
      "sure that you want to exit?";
  auto a = director();
  rec.expectBox(one, ui::vbNo);
  main().mnuExit_Click();
  auto b = director(false);
  auto c = director(false);
  rec.expectBox(three, ui::vbNo);
  main().mnuExit_Click();
  rec.verify();
  EXPECT_FALSE(ended());
  ASSERT_EQ(rec.boxes(), (std::vector<std::string>{one, three}));
  for (const auto& call : rec.calls()) {
    // Yes and No, No the default (Enter), no icon.
    EXPECT_EQ(call.buttons, ui::vbYesNo | ui::vbDefaultButton2);
    EXPECT_EQ(call.title, kPlugIn);
  }
  rec.expectBox(three, ui::vbYes);
  main().mnuExit_Click();
  EXPECT_EQ(ends(), std::vector<int>{0});
}

TEST_F(Program, ExitWithoutDirectorsEndsWithoutAQuestion) {
  main();
  main().mnuExit_Click();
  EXPECT_EQ(ends(), std::vector<int>{0});
  EXPECT_TRUE(rec.boxes().empty());
}

TEST_F(Program, AfterALaunchAndANoTheProcessOutlivesItsDirector) {
  auto d = director();
  d->SendCommand(10000, 7, kAhuPath);
  rec.expectBox("A director is using this plug-in.", ui::vbNo);
  orbiq_double::closeWindow();
  d.reset();
  EXPECT_FALSE(ended());
  EXPECT_EQ(pp::g_DirectorCount, 0);
}

TEST_F(Program, TheCloseBoxOnlyHidesWhileADirectorIsAttached) {
  auto d = director();
  main().Show();
  main().window()->close();
  EXPECT_TRUE(main().loaded());
  EXPECT_FALSE(main().get_Visible());
  EXPECT_FALSE(ended());
}

// A close posted to the hidden main window once no director holds the program: nothing else is
// left to end the process, so the close ends it in the orderly way; an open service window keeps
// it until that window's exit.
TEST_F(Program, APostedCloseWithoutDirectorsEnds) {
  auto d = director();
  auto os = main().ObjectServer();
  pp::fMain& form = main();
  d.reset();
  EXPECT_FALSE(ended());
  ASSERT_TRUE(ui::PostMessage(form.get_hWnd(), ui::WM_CLOSE));
  ui::DoEvents();
  EXPECT_EQ(ends(), std::vector<int>{0});
  EXPECT_FALSE(form.loaded());
  EXPECT_FALSE(pp::g_System);
  EXPECT_FALSE(os->get_IsOpen());
}

TEST_F(Program, APostedCloseWithoutDirectorsLeavesAnOpenServiceWindowToEnd) {
  auto d = director();
  d->SendCommand(10000, 7, kAhuPath);
  d.reset();
  ASSERT_TRUE(ui::PostMessage(main().get_hWnd(), ui::WM_CLOSE));
  ui::DoEvents();
  EXPECT_FALSE(ended());
  orbiq_double::closeWindow();
  EXPECT_EQ(ends(), std::vector<int>{0});
  EXPECT_TRUE(rec.boxes().empty());
}

TEST_F(Program, CloseOrHideHidesWhileADirectorIsAttachedAndElseEnds) {
  auto d = director();
  main().Show();
  main().CloseOrHide();
  EXPECT_FALSE(main().get_Visible());
  EXPECT_FALSE(ended());
  d.reset();
  main().CloseOrHide();
  EXPECT_EQ(ends(), std::vector<int>{0});
}

}  // namespace
}  // namespace program_test

namespace program_test {
namespace {

TEST_F(Program, ALonMarkObjectIsHandedOverAsItsDevice) {
  auto d = director();
  auto ahu = lns::demo::open("AHU-1");
  com::Ptr<com::Object> lm = ahu.device->get_Interface()->get_LonMarkObjects()->Item(com::Variant(std::int32_t(1)));
  std::int32_t command = 10000;
  main().ProcessLonMarkObjectCommand(lm, command);
  ASSERT_EQ(orbiq_double::starts().size(), 1u);
  EXPECT_EQ(com::query<lns::AppDevice>(orbiq_double::starts()[0].device)->get_Name(), "AHU-1");
}

TEST_F(Program, TheMainWindowHostsTheObjectServerTheLogAndTheStatusStrip) {
  main();
  EXPECT_EQ(main().get_Caption(), kPlugIn);
  EXPECT_EQ(main().lblDeviceTemplate.get_Caption(), "Device Template");
  for (const char* name : {"lcaOS", "EchLog", "EchStsBar"}) EXPECT_TRUE(main().controls().Item(name)) << name;
  EXPECT_EQ(main().mnuSaveLog.get_Shortcut(), "Ctrl+S");
  EXPECT_EQ(main().smnuMonitor(1).get_Caption(), "&Disabled");
  EXPECT_FALSE(main().get_Visible());
}

}  // namespace
}  // namespace program_test
