#pragma once
// What the library's dialogs share: their texts from the resource captions with the window
// caption from the hidden title label and the cancel button
// that Esc presses.
#include <vector>

#include "com/event.h"

namespace ui {
class CommandButton;
class Form;
class Label;
}  // namespace ui

namespace LNS_CEA_QX740r03_CTL {

// Localises every control of the form and takes the window caption from the title label.
void LocaliseDialog(ui::Form& form, ui::Label& title);

// Esc on any control of the form presses the button (VB's Cancel property); the form keeps the
// connections for its life. Call it once every control exists.
std::vector<com::ScopedConnection> CancelOnEscape(ui::Form& form, ui::CommandButton& button);

}  // namespace LNS_CEA_QX740r03_CTL
