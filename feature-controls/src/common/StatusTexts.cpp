/*
 * Reads network variables from the controller's LonMark objects to build the occupancy line and
 * the exception label, turns the controller's second counts into date and time texts, and keeps
 * the status-bar texts, which are loaded once into the shared module state on first use. The
 * occupancy line compares the command the source input last carried with the command in effect.
 * That comparison picks one of three texts: the effective state, a pending release or a pending
 * command. The combo-box helpers do nothing without a control and wrap their control calls in
 * guards, so a failing call does not escape.
 */
#include "StatusTexts.h"

#include <cmath>

#include "QX740Ctl.h"
#include "com/format.h"
#include "qx740/Dax.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/DeviceConnection.h"
#include "qx740lib/ValueList.h"
#include "ui/colors.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/statusbar.h"

namespace LNS_CEA_QX740r03_CTL {

using com::Variant;

namespace {

// Serves both as "not read" for the command in effect and as "no command" for the sent one;
// equality against it decides the occupancy case.
constexpr std::uint8_t kNoCommand = 255;
// The effective occupancy value whose text gets the remaining bypass time appended.
constexpr std::uint8_t kBypass = 2;
constexpr std::int32_t kSecondsPerDay = 86400;
constexpr double kSerialOf1980 = 29221;  // 1 January 1980 as a date serial

// The variable on that object, read from the device; Nothing when the controller has none.
com::Ptr<qx740::DaxNetworkVariable> readVariable(const com::Ptr<qx740::DaxNode>& node, std::int16_t object,
                                                 const std::string& name) {
  // A missing object gives nullptr without looking up the variable; Read refreshes the value
  // before the caller's get_Value.
  auto lm = node->LonMarkObject(object);
  auto nv = lm ? lm->NetworkVariable(name) : nullptr;
  if (nv) nv->Read();
  return nv;
}

}  // namespace

bool IsDeviceOnline(const com::Ptr<qx740lib::DeviceCache>& cache) { return cache && cache->get_IsOnline(); }

std::int16_t OccManCmdIndex(std::uint8_t source) { return source <= 2 ? static_cast<std::int16_t>(source + 1) : 0; }

bool ShowOccupancyStatus(const com::Ptr<qx740lib::DeviceCache>& cache, const qx740lib::ValueList& occupancyTexts,
                         ui::Label& label, std::uint8_t& sentCommand) {
  std::string text;
  bool bold = false;
  try {
    if (!IsDeviceOnline(cache)) {
      text = "Offline";
    } else if (auto connection = cache->get_Connection(); connection && connection->get_DaxNode()) {
      auto node = connection->get_DaxNode();
      const ModuleState& state = State();
      std::uint8_t inEffect = kNoCommand;
      // inEffect stays 255 when object 1 has no nvoOccManCmd, so a sent 255 then still counts as
      // matching.
      if (auto nv = readVariable(node, 1, "nvoOccManCmd")) inEffect = static_cast<std::uint8_t>(nv->get_Value().toLong());
      // Source 0 skips the read, and sentCommand keeps the value from the previous call.
      std::int16_t source = OccManCmdIndex(cache->get_UnitConfig()->get_OccupancySource());
      if (source != 0)
        if (auto nv = readVariable(node, source, "nviOccManCmd")) sentCommand = static_cast<std::uint8_t>(nv->get_Value().toLong());

      // Example: sent 1 with 1 in effect shows the effective text; sent 255 with 1 in effect shows
      // the release pending; sent 3 with 1 in effect shows the text of 3 plus the pending suffix.
      if (sentCommand == inEffect) {
        std::int32_t effective = kNoCommand;
        if (auto nv = readVariable(node, 1, "nvoEffectOccup")) effective = nv->get_Value().toLong();
        text = occupancyTexts.Text(effective);
        if (effective == kBypass)
          if (auto nv = readVariable(node, 1, "nvoBypassTime"))
            text += MessageHelper().FormatArg(state.timeRemaining, nv->get_Value());
        // When both sides hold "no command", the effective state is shown in normal weight.
        bold = inEffect != kNoCommand;
      } else if (sentCommand == kNoCommand) {
        text = state.releasePending;
        bold = true;
      } else {
        text = occupancyTexts.Text(sentCommand) + state.pendingSuffix;
        bold = true;
      }
    }
  } catch (...) {
    // Any failure, including a failed device read, replaces the whole text.
    text = "Err: " + std::to_string(com::errorFromCurrentException().number());
    bold = false;
  }
  label.put_Caption(text);
  label.put_FontBold(bold);
  // Blue marks the bold case; otherwise the system window text colour is used.
  label.put_ForeColor(bold ? ui::RGB(0, 0, 255) : ui::vbWindowText);
  return bold;
}

void ShowExceptionState(const com::Ptr<qx740lib::DeviceConnection>& connection, ui::Label& label,
                        std::string_view caption) {
  // A missing connection, device or controller object is the caller's error, as in VB.
  auto node = connection ? connection->get_DaxNode() : nullptr;
  auto object = node ? node->LonMarkObject(1) : nullptr;
  // Raised rather than returned, so the caller's own handler sees it.
  if (!object) com::Raise(com::vbErrObjectNotSet);
  auto nv = object->NetworkVariable("nvoActiveExceptn");
  if (!nv) {
    label.put_Visible(false);
    return;
  }
  nv->Read();
  label.put_Caption(caption);
  // Any nonzero value shows the label.
  label.put_Visible(nv->get_Value().toLong() != 0);
}

std::string FormatDeviceDate(std::int32_t seconds, std::uint8_t format) {
  // Checked before the format, so an unset date gives "" even with an unknown format.
  if (seconds == 0) return {};
  const char* pattern = format == 0 ? "mm/dd/yyyy" : format == 1 ? "dd/mm/yyyy" : nullptr;
  if (!pattern) return "????";
  // Integer division drops the time of day: 259205 seconds (three days and five seconds) give
  // serial 29224.
  double serial = kSerialOf1980 + seconds / kSecondsPerDay;
  return com::Format(Variant::date(serial), pattern);
}

std::string FormatDeviceTime(std::int32_t seconds, bool twelveHour) {
  if (seconds == kSecondsPerDay) return {};
  // Leftover seconds are dropped: 3725 seconds give 62 minutes, shown as 1:02.
  std::int32_t minutes = (seconds / 3600) * 60 + (seconds / 60) % 60;
  // Hours past midnight (and a negative count) wrap within the day.
  minutes = ((minutes % 1440) + 1440) % 1440;
  // A fraction of a day as a date value, so only its time part is formatted.
  return com::Format(Variant::date(minutes / 1440.0), twelveHour ? "h:Nn AMPM" : "Hh:Nn");
}

void LoadStatusTexts() {
  ModuleState& state = State();
  // Reads resource ids 5400 to 5405; stLoaded has no resource.
  for (int i = stUnknown; i <= stSaving; ++i) {
    auto text = com::guardOr(std::optional<std::string>(), [&] { return LoadString(5400 + i); });
    state.statusText[i] = text ? *text : "Internal Error: Resource Load Error (" + std::to_string(5400 + i) + ")";
  }
  // Set last: SetStatusPanelText takes a non-empty stLoaded text to mean the texts are loaded.
  state.statusText[stLoaded] = "Loaded";
}

void SetStatusPanelText(std::int32_t index, std::int32_t& lastIndex, ui::Panel* panel, std::string_view argument) {
  // Without a panel nothing happens, and lastIndex is left as it was.
  if (!panel) return;
  // With an argument the text is written again even for the same index, since the argument may
  // differ.
  if (argument.empty() && index == lastIndex) return;
  if (index < stUnknown || index > stLoaded) com::Raise(com::vbErrSubscript, "No status text " + std::to_string(index));
  ModuleState& state = State();
  if (state.statusText[stLoaded].empty()) LoadStatusTexts();
  const std::string& text = state.statusText[index];
  panel->put_Text(argument.empty() ? text : MessageHelper().FormatText(text, Variant(argument)));
  // Reached only after a successful write; a raise above leaves lastIndex unchanged.
  lastIndex = index;
}

std::int16_t FindComboItemByData(ui::ComboBox* combo, std::int16_t value) {
  if (!combo) return 0;
  for (std::int32_t i = 0; i < combo->get_ListCount(); ++i)
    if (combo->get_ItemData(i) == value) return static_cast<std::int16_t>(i);
  // A missing combo or no match also gives 0, which cannot be told apart from a match at index 0.
  return 0;
}

void FillComboFromList(const qx740lib::ValueList* list, ui::ComboBox* combo) {
  if (!combo) return;
  com::guard([&] {
    // Cleared even when the list is null, leaving the combo empty.
    combo->Clear();
    if (!list) return;
    // The list counts from 1 and the combo from 0; ItemData goes on the entry just added.
    for (std::int32_t i = 1; i <= list->get_ItemCount(); ++i) {
      combo->AddItem(list->ItemText(i));
      combo->put_ItemData(combo->get_ListCount() - 1, list->ItemValue(i));
    }
  });
}

void LimitComboText(ui::ComboBox* combo, std::int32_t maximum) {
  if (combo) com::guard([&] { combo->LimitText(maximum); });
}

void ReplaceComboText(ui::ComboBox* combo, std::int16_t index, std::string_view editText, std::string_view listText) {
  if (!combo) return;
  std::int32_t start = 0;
  // The caret is read first because setting the list entry and the text can move it; each step has
  // its own guard, so one failure does not skip the others.
  com::guard([&] { start = combo->get_SelStart(); });
  com::guard([&] { combo->put_List(index, listText); });
  com::guard([&] { combo->put_Text(editText); });
  com::guard([&] { combo->put_SelStart(start); });
}

}  // namespace LNS_CEA_QX740r03_CTL
