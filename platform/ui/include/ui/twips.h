#pragma once
// Twips in the logic, pixels at the widget boundary: 15 twips to a pixel (96 dpi).
#include <cmath>

class QWidget;

namespace ui {

constexpr int kTwipsPerPixel = 15;

inline int pixelsFromTwips(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline double twipsFromPixels(int pixels) { return static_cast<double>(pixels) * kTwipsPerPixel; }

// One length as the logic last set it. It reads back exactly as set while the widget still has
// the pixels it was given, so that 1000 twips stay 1000 and not 1005; once the widget has
// another size (the user resized it) it reads the pixels.
class TwipLength {
public:
  double get(int currentPixels) const {
    return set_ && currentPixels == pixels_ ? twips_ : twipsFromPixels(currentPixels);
  }
  int set(double twips) {
    twips_ = twips;
    pixels_ = pixelsFromTwips(twips);
    set_ = true;
    return pixels_;
  }

private:
  double twips_ = 0;
  int pixels_ = 0;
  bool set_ = false;
};

// Position and size of a child widget in twips, relative to its container. Negative sizes are
// error 380 (invalid property value).
class TwipGeometry {
public:
  double Left(const QWidget* w) const;
  double Top(const QWidget* w) const;
  double Width(const QWidget* w) const;
  double Height(const QWidget* w) const;
  void setLeft(QWidget* w, double v);
  void setTop(QWidget* w, double v);
  void setWidth(QWidget* w, double v);
  void setHeight(QWidget* w, double v);

private:
  TwipLength left_, top_, width_, height_;
};

}  // namespace ui
