// The seams without the window layer: this program links lp_seams alone.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ui/seams.h"

namespace {

// With no window layer linked, the production seams are the headless ones. A box writes "[title]
// text" to standard error, with "[lonplug]" when no title is given, and answers with its default
// button: Retry/Cancel with vbDefaultButton2 gives vbCancel. A file dialog reports not ok.
TEST(SeamsWithoutWindows, ProductionAnswersHeadless) {
  EXPECT_EQ(&ui::productionSeams(), &ui::headlessSeams());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ui::MsgBox("Device not found", ui::vbRetryCancel | ui::vbDefaultButton2, "Service"), ui::vbCancel);
  EXPECT_EQ(ui::MsgBox("Saved"), ui::vbOK);
  EXPECT_FALSE(ui::ShowFileDialog({}).ok);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[Service] Device not found\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[lonplug] Saved\n"), std::string::npos) << err;
}

// fileDialogRefusal gives an empty text to accept and otherwise a reason that names the parent
// folder. The check applies only with kPathMustExist set, and a bare name has no parent folder to
// check.
TEST(FileDialogRefusal, PathMustExistRefusesANameInAFolderThatIsNotThere) {
  char made[] = "/tmp/lp_seams_XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::filesystem::path dir = made;
  { std::ofstream(dir / "notes.txt") << "x"; }
  constexpr int kOverwritePrompt = 0x2, kPathMustExist = 0x800;
  struct Case {
    const char* what;
    int flags;
    std::filesystem::path chosen;
    bool refused;
  } cases[] = {
      {"existing folder", kPathMustExist, dir / "new.csv", false},
      {"missing folder", kPathMustExist | kOverwritePrompt, dir / "gone" / "new.csv", true},
      {"a file where the folder should be", kPathMustExist, dir / "notes.txt" / "new.csv", true},
      {"missing folder, no flag", kOverwritePrompt, dir / "gone" / "new.csv", false},
      {"bare name", kPathMustExist, "new.csv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::FileDialogRequest r;
    r.save = true;
    r.flags = c.flags;
    const std::string why = ui::fileDialogRefusal(r, c.chosen.string());
    EXPECT_EQ(!why.empty(), c.refused) << why;
    if (c.refused) {
      // For the missing folder the reason must contain dir/gone; for the file in the way,
      // dir/notes.txt.
      EXPECT_NE(why.find(c.chosen.parent_path().string()), std::string::npos) << why;
    }
  }
  // The temporary folder is removed whatever the cases found.
  std::filesystem::remove_all(dir);
}

// A seam that answers every box with one fixed value, so nested scopes can be told apart by the
// answer they give.
struct Answering : ui::Seams {
  explicit Answering(int a) : answer(a) {}
  int msgBox(const ui::MsgBoxRequest&) override { return answer; }
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest&) override { return {}; }
  void sleep(std::uint32_t) override {}
  void showHelp(const ui::HelpRequest&) override {}
  int answer;
};

TEST(ScopedSeam, NestedScopesPutBackWhatWasThere) {
  Answering yes(ui::vbYes), no(ui::vbNo);
  {
    // The outer scope's previous is nullptr because nothing was installed before it. Putting
    // nullptr back restores the production seams, as the final check shows.
    com::ScopedSeam outer(ui::setSeams, &yes);
    EXPECT_EQ(outer.previous(), nullptr);
    {
      com::ScopedSeam inner(ui::setSeams, &no);
      EXPECT_EQ(inner.previous(), &yes);
      EXPECT_EQ(ui::MsgBox("?"), ui::vbNo);
    }
    EXPECT_EQ(ui::MsgBox("?"), ui::vbYes);
  }
  EXPECT_EQ(&ui::seams(), &ui::productionSeams());
}

}  // namespace
