// Test main for logic tests: no window system, and a recorder for every test so that an
// unexpected message box fails it.
#include <gtest/gtest.h>

#include "ui/testing/recorder.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ui::testing::RecordEveryTest();
  return RUN_ALL_TESTS();
}
