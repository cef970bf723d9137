#pragma once
// Help numbers of controls, and the layouts of grids and positions of windows that the
// library's windows keep in the plug-in settings (all sizes and positions in twips).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "com/com.h"
#include "ui/screen.h"

namespace maker {
class QXCControl;
class SettingsStore;
}  // namespace maker
namespace ui {
class ControlBase;
class Form;
class VSFlexGrid;
}  // namespace ui

namespace LNS_CEA_QX740r03_CTL {

inline constexpr std::int32_t kMinRowHeight = 195;
inline constexpr std::int32_t kMinColWidth = 405;

// Sets HelpContextID, then WhatsThisHelpID, each by itself: a control that lacks one of them
// still gets the other.
void SetHelpIDs(const com::Ptr<com::Object>& control, std::int32_t contextId, std::int32_t whatsThisId);
void SetHelpIDs(ui::ControlBase& control, std::int32_t contextId, std::int32_t whatsThisId);

// A maker control's help: its context, then one help number (number2 -1), two or three part
// numbers, and the help file when one is given. Failures are ignored.
void SetControlHelp(const com::Ptr<maker::QXCControl>& control, std::int32_t contextId, std::int32_t help1,
                    std::int32_t help2, std::int32_t help3, std::string_view helpFile);

// Gives every data row the height of `row` (halved when asked), at least the row minimum, and
// widens `column` (-1: none) to the column minimum. The minimums are the caller's when larger
// than 195 and 405.
void FitGridRows(ui::VSFlexGrid* grid, std::int32_t row, std::int32_t column, std::int32_t minHeight,
                 std::int32_t minWidth, bool halve);
// Applies the stored layout "w0,...,w(n-1),h" raised to the minimums; without one (or one of
// another length, or with a number a grid cannot take) the minimums alone. A piece that is no
// number leaves the grid as it is.
void RestoreGridLayout(ui::VSFlexGrid* grid, maker::SettingsStore* store, std::string_view name,
                       std::int32_t minHeight, std::int32_t minWidth);
void SaveGridLayout(ui::VSFlexGrid* grid, maker::SettingsStore* store, std::string_view name);

// Places the form at its stored "left,top", kept wholly on the screen that holds that point
// (else the primary one); centres it when there is no usable position.
void RestoreFormPosition(ui::Form& form, std::string_view section, std::string_view name);
void SaveFormPosition(ui::Form& form, std::string_view section, std::string_view name);

// The screen (twips) that holds a point; tests put a screen of their own in place.
using ScreenLookup = std::function<ui::TwipRect(double x, double y)>;
ScreenLookup setScreenLookup(ScreenLookup lookup);

}  // namespace LNS_CEA_QX740r03_CTL
