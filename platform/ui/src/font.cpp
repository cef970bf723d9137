#include "ui/font.h"

#include <QFontInfo>

namespace ui {

QFont DesignedFont() {
  QFont font(QString::fromLatin1(kDesignedFontFamily));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kDesignedFontPixels);
  return font;
}

bool IsDesignedFont(const QFont& font) {
  // What is drawn, not what was asked for: a missing face falls back silently.
  const QFontInfo drawn(font);
  return drawn.family() == QString::fromLatin1(kDesignedFontFamily) && drawn.pixelSize() == kDesignedFontPixels &&
         !drawn.italic();
}

}  // namespace ui
