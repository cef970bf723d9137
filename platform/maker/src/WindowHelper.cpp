/*
 * Centres forms and reports scroll bar sizes, converting pixel measurements to twips with
 * ui::twipsFromPixels.
 */
#include "maker/WindowHelper.h"

#include <algorithm>

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "ui/form.h"
#include "ui/twips.h"

namespace maker {

namespace {
// The usual scroll bar of the platform the system was designed for, when no style is there.
constexpr int kDefaultScrollBarPixels = 17;

// Uses the current style's scroll bar extent, or 17 pixels when there is no application or style;
// height and width share this one value.
std::int32_t scrollBarTwips() {
  int pixels = kDefaultScrollBarPixels;
  if (qApp && QApplication::style()) pixels = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return static_cast<std::int32_t>(ui::twipsFromPixels(pixels));
}
}  // namespace

WindowHelper::~WindowHelper() = default;

void WindowHelper::CenterForm(ui::Form& form, ui::Form* owner) {
  double left = 0, top = 0, width = 0, height = 0;
  if (owner) {
    left = owner->get_Left();
    top = owner->get_Top();
    width = owner->get_Width();
    height = owner->get_Height();
  } else {
    QScreen* screen = qApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    left = ui::twipsFromPixels(area.left());
    top = ui::twipsFromPixels(area.top());
    width = ui::twipsFromPixels(area.width());
    height = ui::twipsFromPixels(area.height());
  }
  // With an owner at left 1000 and 6000 twips wide, a form 4000 wide goes to x = 1000 + (6000 -
  // 4000) / 2 = 2000.
  double x = left + (width - form.get_Width()) / 2;
  double y = top + (height - form.get_Height()) / 2;
  // Only the screen case is clamped; over an owner, a larger form may reach past the owner's left
  // or top.
  if (!owner) {
    x = std::max(x, left);
    y = std::max(y, top);
  }
  form.Move(x, y);
}

std::int32_t WindowHelper::ScrollBarHeight() { return scrollBarTwips(); }
std::int32_t WindowHelper::ScrollBarWidth() { return scrollBarTwips(); }

}  // namespace maker
