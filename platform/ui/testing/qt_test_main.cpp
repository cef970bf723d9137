// Test main for window tests: a QApplication for the run (never when gtest only lists the
// tests: discovery runs the program at build time, without the test environment), and a
// recorder for every test so that an unexpected message box fails it.
#include <cstring>

#include <QApplication>
#include <gtest/gtest.h>

#include "ui/testing/recorder.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
  if (listing || ::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  ui::testing::RecordEveryTest();
  return RUN_ALL_TESTS();
}
