// The common dialog, the help calls and the screens.
#include <fstream>

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "com/error.h"
#include "files/files.h"
#include "ui/application.h"
#include "ui/commondialog.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/testing/recorder.h"

namespace {

// Checks the common save dialog, the two help calls, opening a help file and the screen queries,
// each through the recorder that ui::seams() returns. A test queues the answer (expectFile,
// expectBox) before the call that takes it, then reads the calls the recorder kept. reportDialog
// gives every dialog case the same starting setup.
ui::testing::Recorder& recorder() { return *static_cast<ui::testing::Recorder*>(&ui::seams()); }

ui::CommonDialog reportDialog() {
  ui::CommonDialog dlgSaveFile;
  dlgSaveFile.put_DefaultExt(".csv");
  dlgSaveFile.put_Filter("Comma Separated Value Files (*.csv)|*.csv");
  dlgSaveFile.put_FilterIndex(1);
  dlgSaveFile.put_Flags(0x20080E);
  dlgSaveFile.put_DialogTitle("Save QX740/741 Report File");
  dlgSaveFile.put_InitDir("/data/Reports");
  return dlgSaveFile;
}

TEST(CommonDialog, FlagsReachTheRequestAndTheChosenFileComesBack) {
  struct Case {
    const char* answer;
    const char* fileName;
  } cases[] = {
      {"/data/Reports/unit1.csv", "/data/Reports/unit1.csv"},
      {"/data/Reports/unit1", "/data/Reports/unit1.csv"},  // the default extension added
      {"/data/Reports.old/unit1", "/data/Reports.old/unit1.csv"},
  };
  // Each case queues one answer, which ShowSave then takes.
  for (const Case& c : cases) {
    ui::CommonDialog dlg = reportDialog();
    recorder().expectFile(c.answer);
    dlg.ShowSave();
    EXPECT_EQ(dlg.get_FileName(), c.fileName);
    // The title is the text after the last '/': for "/data/Reports.old/unit1.csv" that is
    // "unit1.csv", so the dot in the folder name does not count as an extension.
    EXPECT_EQ(dlg.get_FileTitle(), c.fileName + std::string(c.fileName).rfind('/') + 1);
  }
  // Only the last dialog call is checked, since every case uses the same setup.
  const auto& call = recorder().calls().back();
  EXPECT_EQ(call.kind, ui::testing::RecordedCall::FileDialog);
  EXPECT_EQ(call.text, "Save QX740/741 Report File");
  EXPECT_EQ(call.buttons, 0x20080E);
  EXPECT_TRUE(0x20080E & ui::cdlOFNOverwritePrompt);
  EXPECT_TRUE(0x20080E & ui::cdlOFNPathMustExist);
}

TEST(CommonDialog, CancelRaises32755OnlyWithCancelError) {
  for (bool cancelError : {true, false}) {
    ui::CommonDialog dlg = reportDialog();
    dlg.put_FileName("proposed.csv");
    dlg.put_CancelError(cancelError);
    // An empty answer is taken as a cancel.
    recorder().expectFile("");
    int error = 0;
    try {
      dlg.ShowSave();
    } catch (const com::Error& e) {
      error = e.number();
    }
    EXPECT_EQ(error, cancelError ? ui::cdlCancel : 0);
    // With CancelError the proposed name survives the raised error; without it the name is
    // cleared.
    EXPECT_EQ(dlg.get_FileName(), cancelError ? "proposed.csv" : "");
  }
}

TEST(Help, BothCallsReachTheSeamWithAllFiveValues) {
  ui::HtmlHelpA(4711, "/help/LNS Plug-ins/LNS-QX740.chm", 15, 17);
  // WinHelpA answers -1 here, yet its call is still recorded below.
  EXPECT_EQ(ui::WinHelpA(4712, "/help/unit.hlp", 1, 0), -1);
  ASSERT_EQ(recorder().calls().size(), 2u);
  struct Expect {
    const char* kind;
    std::int64_t window;
    const char* file;
    std::uint32_t command;
    std::int64_t data;
  } expected[] = {{"HtmlHelp", 4711, "/help/LNS Plug-ins/LNS-QX740.chm", 15, 17}, {"WinHelp", 4712, "/help/unit.hlp", 1, 0}};
  for (int i = 0; i < 2; ++i) {
    const auto& c = recorder().calls()[static_cast<std::size_t>(i)];
    EXPECT_EQ(c.kind, ui::testing::RecordedCall::Help);
    EXPECT_EQ(c.title, expected[i].kind);
    EXPECT_EQ(c.window, expected[i].window);
    EXPECT_EQ(c.text, expected[i].file);
    EXPECT_EQ(c.command, expected[i].command);
    EXPECT_EQ(c.value, expected[i].data);
  }
}

TEST(Help, AUserGetsTheFileInTheDesktopViewerOrAMessageNamingIt) {
  const std::string folder = files::DataFolder();
  const std::string chm = folder + "/LNS-QX740.chm";
  // The file must exist, or the open fails with the not-found box.
  std::ofstream(chm) << "help";
  std::vector<std::vector<std::string>> started;
  // Records program and arguments instead of starting anything, and reports success.
  auto launcher = [&](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    started.push_back(argv);
    return true;
  };
  EXPECT_TRUE(ui::OpenHelpFile({ui::HelpKind::HtmlHelp, 1, chm, 15, 17}, launcher));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", chm}));

  // The name holds shell characters and no such file exists: it must appear only quoted in the
  // box, and started keeps its single entry.
  recorder().expectBox("\"" + folder + "/missing; rm -rf x.chm\" cannot be found", ui::vbOK);
  EXPECT_FALSE(ui::OpenHelpFile({ui::HelpKind::WinHelp, 1, folder + "/missing; rm -rf x.chm", 1, 0}, launcher));
  // Command 2 on an existing file returns false with no box and no launch.
  EXPECT_FALSE(ui::OpenHelpFile({ui::HelpKind::WinHelp, 1, chm, 2 /* quit */, 0}, launcher));
  recorder().expectBox("No viewer could be started", ui::vbOK);
  // A launcher that fails gives the no-viewer box.
  EXPECT_FALSE(ui::OpenHelpFile({ui::HelpKind::HtmlHelp, 1, chm, 15, 0}, [](auto&, auto&) { return false; }));
  EXPECT_EQ(started.size(), 1u);
}

TEST(Screen, TheScreenHoldingAPointInTwips) {
  QScreen* primary = QGuiApplication::primaryScreen();
  ASSERT_NE(primary, nullptr);
  const QRect g = primary->geometry();
  // At 15 twips per pixel, the first point lies 10 pixels inside the primary screen and the second
  // lies far outside any screen; both are expected to give the primary screen's rectangle.
  for (auto [x, y] : {std::pair{15.0 * (g.x() + 10), 15.0 * (g.y() + 10)}, {-1e7, -1e7}}) {
    ui::TwipRect r = ui::ScreenAt(x, y);
    EXPECT_EQ(r.left, 15.0 * g.x());
    EXPECT_EQ(r.width, 15.0 * g.width());
    EXPECT_EQ(r.height, ui::ScreenHeight());
  }
  // The work area at the origin must be wider than zero and no wider than the screen.
  ui::TwipRect work = ui::WorkAreaAt(0, 0);
  EXPECT_LE(work.width, ui::ScreenWidth());
  EXPECT_GT(work.width, 0);
}

}  // namespace
