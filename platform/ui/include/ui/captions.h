#pragma once
// The caption check of a form: every caption (label, command button, check box, option button,
// frame, tab) must fit its control through the font metrics in use, and every control must be
// drawn in the designed font. A fault names the form, the control and the text.
//
// With LONPLUG_CAPTION_FAULTS naming a file, every form that was shown is checked as it unloads
// (as the pictures are taken): a line "checked <form>" and one "fault: ..." per fault are added
// to the file, so that a run on a real display can be checked with its real fonts.
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Form;
class UserControl;

// One line per fault, for example
//   ReportQX: CheckBox #3 (index 2) in Frame #1 "Report Options": "Analog Variables ..." needs 231 px, has 214 px
// Controls hidden by their own Visible are skipped (they hold texts that are never shown);
// controls on tabs that are not current, in hidden frames and in hosted user controls are
// checked.
std::vector<std::string> CaptionFaults(Form& form);
std::vector<std::string> CaptionFaults(UserControl& control, std::string_view name);

// The check of a form as it unloads, into the file LONPLUG_CAPTION_FAULTS names (nothing when
// the variable is not set).
void RecordCaptionCheck(Form& form);

}  // namespace ui
