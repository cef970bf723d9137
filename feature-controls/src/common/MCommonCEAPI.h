#pragma once
// Resource captions: design texts "number:default" replaced by the library's string of that
// number when a window loads; the tolerant string loader; the library's help topics.
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {
class ControlList;
struct ControlEntry;
}  // namespace ui

namespace LNS_CEA_QX740r03_CTL {

// HTML Help's "show the topic of this number" command.
inline constexpr std::uint32_t kHelpContext = 15;

// The number before the first ":" (blanks trimmed), or -1 when the text is no resource caption.
std::int32_t ResIDFromCaption(std::string_view text);

// Replaces the control's resource captions. For the standard kinds a number the string table
// lacks is an error to the caller (326); for any other control every failure is swallowed.
void LoadControlResStrings(const ui::ControlEntry& control);
// Every control of the list, in its order (what a window's load handler does).
void LoadControlResStrings(const ui::ControlList& controls);

// The string of that number; "" below 1; "Error ResID #<n>" when the table lacks it.
std::string LoadResStringSafe(std::int16_t id);

// Opens the topic of the library's help file for the window.
void ShowHtmlHelpTopic(std::int32_t window, std::int32_t topic);

}  // namespace LNS_CEA_QX740r03_CTL
