// The start-up: the command line's switches and their exit statuses, the registration window
// with its deregistration modes, the progress window and the program's title window.
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "com/text.h"
#include "plugin_program/fProgress.h"
#include "plugin_program/fRegisterPlugIn.h"
#include "program_fixture.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/windowlist.h"

namespace program_test {
namespace {

namespace pp = plugin_program;

// The registration routines, recorded, answering as told.
struct Routines {
  std::vector<std::string> calls;  // "register" or "deregister <mode>", then " messages" when asked
  bool answer = true;
  bool raises = false;
  // Builds the pair Main and the registration window call; each records its call, raises error 5
  // when raises is set, and otherwise returns answer.
  pp::RegistrationRoutines routines() {
    return {[this](bool messages) {
              calls.push_back(std::string("register") + (messages ? " messages" : ""));
              if (raises) com::Raise(5, "broken");
              return answer;
            },
            [this](std::int32_t mode, bool messages) {
              calls.push_back("deregister " + std::to_string(mode) + (messages ? " messages" : ""));
              if (raises) com::Raise(5, "broken");
              return answer;
            }};
  }
};

// Installs the recorded routines and a recorder of process ends through seams for each test;
// routines must be declared before seam, because seam's initializer calls routines.routines().
class Start : public ::testing::Test {
protected:
  void SetUp() override { pp::SetProfile(&KR220r2_Defs::Profile()); }
  Routines routines;
  com::ScopedSeam<pp::RegistrationRoutines> seam{pp::setRegistrationRoutines, routines.routines()};
  // Process ends go to recordEnd instead of ending the test process; tests read their statuses
  // through ends().
  com::ScopedSeam<pp::ProcessEnd> end{pp::setProcessEnd, &recordEnd};
  ui::testing::Recorder rec;
};

// Each switch line runs one routine once, without messages, and Main returns 0 only when it
// returns true, and 1 when it returns false or raises. Switches and the mode match regardless of
// case and surrounding blanks; a blank or empty line runs nothing, returns kServe and opens the
// registration window.
TEST_F(Start, TheCommandLineRunsOneSwitchAndEndsWithItsOutcome) {
  struct Row {
    const char* line;
    const char* action;  // "" for none: the registration window opens
  };
  const Row rows[] = {
      {"/regplugin", "register"},
      {"  /RegPlugIn  ", "register"},
      {"/deregplugin", "deregister 0"},
      {"/deregplugin /deregmode:-1", "deregister -1"},
      {"/deregplugin /deregmode:0", "deregister 0"},
      {"/DeregPlugin /DEREGMODE:1", "deregister 1"},
      {"   ", ""},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.line + "\"");
    // An empty action marks a line that is no switch.
    if (*row.action) {
      for (auto [answer, raises, status] :
           {std::tuple{true, false, 0}, std::tuple{false, false, 1}, std::tuple{true, true, 1}}) {
        routines.calls.clear();
        routines.answer = answer;
        routines.raises = raises;
        EXPECT_EQ(pp::Main(row.line, false), status);
        EXPECT_EQ(routines.calls, std::vector<std::string>{row.action});
      }
      // A switch run never opens a window.
      EXPECT_FALSE(pp::RegisterWindow());
      EXPECT_TRUE(ui::LoadedForms().empty());
    } else {
      routines.calls.clear();
      EXPECT_EQ(pp::Main(row.line, false), pp::kServe);
      EXPECT_TRUE(routines.calls.empty());
      ASSERT_TRUE(pp::RegisterWindow());
      EXPECT_TRUE(pp::RegisterWindow()->get_Visible());
    }
  }
}

// The tests run with no display: where nobody could close the registration window, any line
// that is no switch is a usage error that names the switches, a bare word as much as a near miss.
TEST_F(Start, WithNoDisplayALineThatIsNoSwitchIsAUsageErrorAndOpensNoWindow) {
  // These expectations hold only without a display, so the test first requires that.
  ASSERT_TRUE(ui::headless());
  // Covers doubled blanks between switches, a mode outside -1 to 1, extra words, a misspelling, a
  // mode without /deregplugin, a switch after a word, and switches without the slash.
  const char* const lines[] = {
      "/deregplugin  /deregmode:1", "/deregplugin /deregmode:2", "/regplugin now", "/regplugn",
      "/regplugin /silent",         "-x",                        "/deregmode:1",   "now /regplugin",
      "regplugin",                  "regplugin now",             "setup.log",      " deregplugin ",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    routines.calls.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pp::Main(line, false), pp::kUsageError);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The message quotes the trimmed line, so " deregplugin " is echoed as "deregplugin".
    EXPECT_NE(err.find(std::string("\"") + com::Trim(line) + "\" is no switch of this program"), std::string::npos) << err;
    for (const char* known : {"/regplugin", "/deregplugin", "/deregmode:-1|0|1", "/regserver", "/unregserver"})
      EXPECT_NE(err.find(known), std::string::npos) << known;
    EXPECT_TRUE(routines.calls.empty());
    EXPECT_FALSE(pp::RegisterWindow());
  }
  // The echo of the line is cut and shows control bytes as codes.
  ::testing::internal::CaptureStderr();
  // A line holding an escape byte and 200 letters: the echo prints the escape as \x1B, keeps only
  // the first 74 letters and ends with "...", and the raw escape byte never reaches stderr.
  EXPECT_EQ(pp::Main("/x\x1b[2J" + std::string(200, 'a'), false), pp::kUsageError);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"/x\\x1B[2J" + std::string(74, 'a') + "...\""), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
}

// With the director flag set even "/regplugin" runs no routine and opens no window, while Main
// still builds both maps with their counts for the profile set in SetUp and an empty collection.
TEST_F(Start, AStartByADirectorNeverLooksAtTheCommandLine) {
  EXPECT_EQ(pp::Main("/regplugin", true), pp::kServe);
  EXPECT_TRUE(routines.calls.empty());
  EXPECT_FALSE(pp::RegisterWindow());
  // The tables and the collection are there, the collection empty.
  ASSERT_TRUE(pp::CPAsNVMap() && pp::SelfDocMap() && pp::cCPsRefNVsCol);
  EXPECT_EQ(pp::CPAsNVMap()->Count(), 26);
  EXPECT_EQ(pp::SelfDocMap()->Count(), 167);
  EXPECT_EQ(pp::cCPsRefNVsCol->Count(), 0);
}

// The title is a hidden top-level window with an empty class name; setting a new title renames
// that same window, so a search for the old title then finds nothing.
TEST_F(Start, TheTitleIsAHiddenTopLevelWindowOfTheWindowList) {
  pp::Main("", true);
  EXPECT_EQ(ui::AppTitle(), kPlugIn);
  const ui::HWND h = ui::FindWindow("", kPlugIn);
  ASSERT_NE(h, 0);
  EXPECT_FALSE(ui::IsWindowVisible(h));
  ui::SetAppTitle("Halvor Sentor KR220r2 (AHU-1)");
  EXPECT_EQ(ui::GetWindowText(h), "Halvor Sentor KR220r2 (AHU-1)");
  EXPECT_EQ(ui::FindWindow("", kPlugIn), 0);
  // App.Path and App.EXEName name the test program itself.
  EXPECT_EQ(ui::AppEXEName(), "plugin_program_tests");
  EXPECT_TRUE(std::filesystem::path(ui::AppPath()).is_absolute());
}

// Each mode in a process of its own: the window's unload ends the process.
struct ModeRow {
  int index;  // -1: nothing selected
  const char* call;
};
// Parameterized over the list index selected before Deregister is clicked.
class DeregisterMode : public Start, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(DeregisterMode, TheRegistrationWindowDeregistersInTheChosenModeAndEnds) {
  pp::Main("", false);
  auto w = pp::RegisterWindow();
  ASSERT_EQ(w->cmbDeregMode.get_ListCount(), 3);
  EXPECT_EQ(w->cmbDeregMode.get_List(0), "Minimal Mode");
  EXPECT_EQ(w->cmbDeregMode.get_List(1), "Complete Mode");
  EXPECT_EQ(w->cmbDeregMode.get_List(2), "Exhaustive Mode");
  EXPECT_EQ(w->cmbDeregMode.get_ListIndex(), 1);
  // The list already starts at index 1, so that row leaves the selection as it is.
  if (GetParam().index != 1) w->cmbDeregMode.put_ListIndex(GetParam().index);
  // Deregister passes the list index minus one with messages: Minimal (0) gives -1, Complete (1)
  // gives 0, Exhaustive (2) gives 1, and no selection (-1) gives -2; the window then unloads and
  // the process ends with 0.
  w->bDeregister_Click();
  EXPECT_EQ(routines.calls, std::vector<std::string>{GetParam().call});
  EXPECT_FALSE(w->loaded());
  EXPECT_EQ(ends(), std::vector<int>{0});
}

// 1 is the list's own choice: Complete Mode.
INSTANTIATE_TEST_SUITE_P(Modes, DeregisterMode,
                         ::testing::Values(ModeRow{1, "deregister 0 messages"}, ModeRow{0, "deregister -1 messages"},
                                           ModeRow{2, "deregister 1 messages"}, ModeRow{-1, "deregister -2 messages"}));

// The Register button calls the routine with messages, then the process ends with status 0.
TEST_F(Start, RegisterRegistersWithMessagesAndTheCloseBoxEndsWithoutIt) {
  pp::Main("", false);
  pp::RegisterWindow()->bRegister_Click();
  EXPECT_EQ(routines.calls, std::vector<std::string>{"register messages"});
  EXPECT_EQ(ends(), std::vector<int>{0});
}

// The routines read the three buttons while running; all six readings, three per click, must be
// disabled so no second click can start another routine. Main runs again so a registration window
// is loaded for the Deregister click.
TEST_F(Start, TheRegistrationWindowTakesNoSecondClickWhileARoutineRuns) {
  // Register, Deregister and Exit enabled, seen from inside each routine.
  std::vector<bool> seen;
  auto look = [&] {
    auto w = pp::RegisterWindow();
    for (bool on : {w->bRegister.get_Enabled(), w->bDeregister.get_Enabled(), w->bExit.get_Enabled()})
      seen.push_back(on);
  };
  // Replaces the fixture's routines for this test only.
  com::ScopedSeam<pp::RegistrationRoutines> watching{pp::setRegistrationRoutines,
                                                     pp::RegistrationRoutines{[&](bool) {
                                                                                look();
                                                                                return true;
                                                                              },
                                                                              [&](std::int32_t, bool) {
                                                                                look();
                                                                                return true;
                                                                              }}};
  pp::Main("", false);
  pp::RegisterWindow()->bRegister_Click();
  pp::Main("", false);
  pp::RegisterWindow()->bDeregister_Click();
  EXPECT_EQ(seen, std::vector<bool>(6, false));
}

// Closing through the window itself unloads it, runs no routine and ends with status 0.
TEST_F(Start, TheCloseBoxOfTheRegistrationWindowEndsWithoutRegistering) {
  pp::Main("", false);
  auto w = pp::RegisterWindow();
  EXPECT_EQ(w->get_Caption(), kPlugIn);
  w->window()->close();
  EXPECT_FALSE(w->loaded());
  EXPECT_TRUE(routines.calls.empty());
  EXPECT_EQ(ends(), std::vector<int>{0});
}

// The progress window is loaded by its first status text, not by Main; while it shows, the screen
// pointer is the hourglass, and after ReleaseProgress the pointer is back to default and the
// status reads "Initializating plug-in . . .".
TEST_F(Start, TheProgressWindowShowsItsStatusWithTheHourglass) {
  pp::Main("", true);
  EXPECT_FALSE(pp::ProgressLoaded());
  pp::Progress().put_DisplayStatus("Registering plug-in . . .");
  EXPECT_TRUE(pp::ProgressLoaded());
  EXPECT_TRUE(pp::Progress().get_Visible());
  EXPECT_EQ(pp::Progress().get_Caption(), kPlugIn);
  EXPECT_EQ(pp::Progress().Status.get_Caption(), "Registering plug-in . . .");
  EXPECT_EQ(ui::ScreenMousePointer(), ui::vbHourglass);
  pp::ReleaseProgress();
  EXPECT_EQ(ui::ScreenMousePointer(), ui::vbDefault);
  EXPECT_EQ(pp::Progress().Status.get_Caption(), "Initializating plug-in . . .");
}

// Both windows as a person would see them; the pictures go to LONPLUG_DIALOG_PICTURES when set.
TEST_F(Start, TheRegistrationAndProgressWindowsRender) {
  const char* pictures = std::getenv("LONPLUG_DIALOG_PICTURES");
  // Falls back to LONPLUG_HOME when the pictures variable is unset or empty, so LONPLUG_HOME must
  // then be set.
  const std::string folder = pictures && *pictures ? pictures : std::getenv("LONPLUG_HOME");
  pp::Main("", false);
  pp::Progress().put_DisplayStatus("Initializing plug-in . . .");
  std::string why;
  EXPECT_TRUE(ui::SavePicturePng(pp::RegisterWindow()->window(), folder + "/fRegisterPlugIn.png", &why)) << why;
  EXPECT_TRUE(ui::SavePicturePng(pp::Progress().window(), folder + "/fProgress.png", &why)) << why;
  // A file over 1000 bytes counts as an actual picture rather than an empty one.
  EXPECT_GT(std::filesystem::file_size(folder + "/fRegisterPlugIn.png"), 1000u);
  EXPECT_GT(std::filesystem::file_size(folder + "/fProgress.png"), 1000u);
}

}  // namespace
}  // namespace program_test
