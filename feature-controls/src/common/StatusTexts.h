#pragma once
// Small routines the status display and the dialogs share: the unit's occupancy line, the
// exception label, the controller's date and time texts, the status-bar texts of configuration
// files and four combo-box helpers.
#include <cstdint>
#include <string>
#include <string_view>

#include "com/com.h"

namespace qx740lib {
class DeviceCache;
class DeviceConnection;
class ValueList;
}  // namespace qx740lib

namespace ui {
class Label;
class Panel;
class ComboBox;
}  // namespace ui

namespace LNS_CEA_QX740r03_CTL {

// Indexes of the status-bar texts.
enum StatusTextIndex : std::int32_t {
  stUnknown = 0,
  stReady = 1,
  stChanged = 2,
  stZcfLoaded = 3,
  stOpening = 4,
  stSaving = 5,
  stLoaded = 6,  // not shown: marks the texts as loaded
};

bool IsDeviceOnline(const com::Ptr<qx740lib::DeviceCache>& cache);
// The LonMark object the manual occupancy command comes from: source 0, 1, 2 give 1, 2, 3;
// anything else 0 (the sent command is then not read).
std::int16_t OccManCmdIndex(std::uint8_t source);

// Writes the unit's operating status into the label and answers whether it is shown bold
// (a command pending or in effect). sentCommand is the command last read from the source's
// input; it is kept when that cannot be read. An error shows "Err: " and its number.
bool ShowOccupancyStatus(const com::Ptr<qx740lib::DeviceCache>& cache, const qx740lib::ValueList& occupancyTexts,
                         ui::Label& label, std::uint8_t& sentCommand);
// Shows the label with the caption while an exception schedule is active; hides it otherwise
// or when the controller has no such variable. Errors pass to the caller.
void ShowExceptionState(const com::Ptr<qx740lib::DeviceConnection>& connection, ui::Label& label,
                        std::string_view caption);

// Device dates count seconds from 1 January 1980; 0 is no date (""). Format 0 month first,
// 1 day first, any other "????".
std::string FormatDeviceDate(std::int32_t seconds, std::uint8_t format);
// Device times count seconds from midnight; 86400 is no time ("").
std::string FormatDeviceTime(std::int32_t seconds, bool twelveHour);

// Loads the status-bar texts into the module state; a missing text becomes a visible error
// text with its number.
void LoadStatusTexts();
// Shows status text index (0 to 6; another is error 9) on the panel, "%s" filled with the
// argument. The same index without an argument is not written again.
void SetStatusPanelText(std::int32_t index, std::int32_t& lastIndex, ui::Panel* panel, std::string_view argument);

// The index of the first item whose ItemData is the value; 0 also when none has it.
std::int16_t FindComboItemByData(ui::ComboBox* combo, std::int16_t value);
// Refills the combo box with the list's texts, each with its value as ItemData; the first
// failure ends the filling.
void FillComboFromList(const qx740lib::ValueList* list, ui::ComboBox* combo);
void LimitComboText(ui::ComboBox* combo, std::int32_t maximum);
// Sets list entry index and the edit text while the caret stays where the user types.
void ReplaceComboText(ui::ComboBox* combo, std::int16_t index, std::string_view editText, std::string_view listText);

}  // namespace LNS_CEA_QX740r03_CTL
