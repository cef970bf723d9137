/*
 * Checks two maker helpers against a real Qt line edit and the primary screen. KeyFilter selects a
 * box's whole text when the box gets focus, and in digit mode passes only digits and backspace.
 * WindowHelper reports equal, positive scroll-bar sizes and centres a form on the screen's
 * available area or over an owner form.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>

#include "maker/KeyFilter.h"
#include "maker/WindowHelper.h"
#include "ui/form.h"

using namespace maker;

namespace {

TEST(KeyFilter, DigitsAndBackspaceOnly) {
  KeyFilter filter;
  QLineEdit box;
  box.setText("1234");
  filter.GotFocus(&box);
  EXPECT_EQ(box.selectedText(), "1234");
  // Moving focus to no box must not raise.
  filter.GotFocus(nullptr);
  struct Case {
    std::int16_t in, out;
  } cases[] = {{'0', '0'}, {'9', '9'}, {8, 8}, {'a', 0}, {' ', 0}, {'-', 0}, {13, 0}};
  for (auto c : cases) {
    std::int16_t key = c.in;
    filter.KeyPress(key, &box, KeyFilter::kDigits);
    EXPECT_EQ(key, c.out) << c.in;
  }
  std::int16_t key = '1';
  // A mode the filter does not know, here 3, must raise an error.
  EXPECT_TRUE(com::guard([&] { filter.KeyPress(key, &box, 3); }));
}

TEST(WindowHelper, CentresOnTheScreenAndGivesScrollBarSizes) {
  WindowHelper helper;
  EXPECT_GT(helper.ScrollBarHeight(), 0);
  EXPECT_EQ(helper.ScrollBarHeight() % 15, 0);
  EXPECT_EQ(helper.ScrollBarWidth(), helper.ScrollBarHeight());

  ui::Form form("frmCentre");
  form.Load();
  form.Move(0, 0, 3000, 2000);
  helper.CenterForm(form);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Screen pixels are multiplied by 15 to compare with form units: the left edge plus half the
  // width the form leaves free, with a tolerance of one pixel.
  const double expectedLeft = area.left() * 15 + (area.width() * 15 - form.get_Width()) / 2;
  EXPECT_NEAR(form.get_Left(), expectedLeft, 15);
  const double expectedTop = area.top() * 15 + (area.height() * 15 - form.get_Height()) / 2;
  EXPECT_NEAR(form.get_Top(), expectedTop, 15);

  ui::Form owner("frmOwner");
  owner.Load();
  owner.Move(1500, 1500, 9000, 6000);
  helper.CenterForm(form, &owner);
  // Given an owner, the form is centred on the owner's rectangle instead of the screen.
  EXPECT_NEAR(form.get_Left(), 1500 + (9000 - form.get_Width()) / 2, 15);
}

}  // namespace
