// The seams without the window layer: this program links lp_seams alone.
#include <gtest/gtest.h>

#include "ui/seams.h"

namespace {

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
