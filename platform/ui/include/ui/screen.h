#pragma once
// The screens in twips (the primary screen's size is in ui/application.h).
namespace ui {

struct TwipRect {
  double left = 0, top = 0, width = 0, height = 0;
};

// The screen that holds the point (twips, desktop coordinates); the primary screen when no
// screen holds it; all zero without a screen.
TwipRect ScreenAt(double x, double y);
// Its area without the desktop's panels.
TwipRect WorkAreaAt(double x, double y);

}  // namespace ui
