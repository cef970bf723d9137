#pragma once
// What the library's dialogs share: their texts from the resource captions with the window
// caption from the hidden title label and the cancel button
// that Esc presses.
namespace ui {
class CommandButton;
class Form;
class Label;
}  // namespace ui

namespace LNS_CEA_QX740r03_CTL {

// Localises every control of the form and takes the window caption from the title label.
void LocaliseDialog(ui::Form& form, ui::Label& title);

// Esc anywhere in the form presses the button (VB's Cancel property).
void CancelOnEscape(ui::Form& form, ui::CommandButton& button);

}  // namespace LNS_CEA_QX740r03_CTL
