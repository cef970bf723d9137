// Test main for window tests: a QApplication for the run (never when gtest only lists the
// tests: discovery runs the program at build time, without the test environment), and a
// recorder for every test so that an unexpected message box fails it.
#include <cstring>
#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

#include "ui/testing/recorder.h"

namespace {
class RecorderPerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { recorder_ = std::make_unique<ui::testing::Recorder>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { recorder_.reset(); }
  std::unique_ptr<ui::testing::Recorder> recorder_;
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
  if (listing || ::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new RecorderPerTest);
  return RUN_ALL_TESTS();
}
