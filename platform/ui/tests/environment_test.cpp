// The test environment itself: offscreen windows draw real text, and count as headless.
#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "ui/application.h"

TEST(Environment, OffscreenWindowsHaveFontsAndNoHuman) {
  QFontMetrics fm(QApplication::font());
  EXPECT_TRUE(fm.inFont(QChar('A'))) << "no font: offscreen windows would draw boxes (fonts-dejavu-core)";
  EXPECT_GT(fm.horizontalAdvance("Upload"), 0);
  EXPECT_TRUE(ui::headless());
}
