#pragma once
// The font the forms were laid out for. Every size and position of a form is in twips drawn for
// an 8-point sans serif at 96 dpi (11 pixels); with a wider face captions no longer fit their
// controls. Forms and user controls start with it, their controls inherit it; a form that names
// another font sets it on its window after construction.
#include <QFont>
#include <QString>

namespace ui {

// The designed face is a metric-compatible stand-in installed by the dependency step.
inline constexpr const char* kDesignedFontFamily = "Liberation Sans";
inline constexpr int kDesignedFontPixels = 11;

QFont DesignedFont();
// Whether a widget's font is the designed one as drawn (family and size; bold is the
// control's own FontBold).
bool IsDesignedFont(const QFont& font);

}  // namespace ui
