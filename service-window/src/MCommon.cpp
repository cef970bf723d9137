/*
 * Replaces stored captions with the library's string resources: LoadFormResStrings walks a copy of
 * the window's control list and hands each entry to LoadControlResStrings, which picks the texts
 * by control kind, reads each one's number through ResIDFromCaption and captionNumber, and puts
 * LoadResStringOrRaise's string in its place when that number is 0 or more. The other routines are
 * independent helpers: column widths as comma text, dashed hexadecimal and program-ID formatting,
 * text to and from zero-terminated byte arrays through com::toAnsi and com::fromAnsi, and a device
 * test that reads the device's state.
 */
#include "MCommon.h"

#include <cmath>
#include <cstdlib>

#include "lns/device.h"
#include "res/res.h"
#include "ui/controllist.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"
#include "ui/listview.h"
#include "ui/menu.h"
#include "ui/sstab.h"
#include "ui/statusbar.h"

namespace LNSPindleD5Proxy {

namespace {

constexpr std::int32_t kErrResourceNotFound = 326;
constexpr int kFormIcon = 101;

// The number a caller takes as a 16-bit resource number.
std::int16_t captionNumber(std::string_view text) {
  // A caption such as "40000:x" yields 40000, which is above 32767, so it raises overflow instead
  // of wrapping to a negative number that would be skipped.
  std::int32_t id = ResIDFromCaption(text);
  if (id > 32767 || id < -32768) com::Raise(com::vbErrOverflow);
  return static_cast<std::int16_t>(id);
}

// One text: replaced when it names a resource (a number of 0 or more).
template <class Get, class Put>
void localise(Get get, Put put) {
  // A text without a colon gives -1 and is left as it is; a colon with no number in front of it
  // gives 0, so string 0 is loaded.
  std::int16_t id = captionNumber(get());
  if (id >= 0) put(LoadResStringOrRaise(id));
}

template <class T>
T& as(const ui::ControlEntry& c) {
  // The entry's kind decides the cast, so a control whose type does not match its kind raises type
  // mismatch and stops the whole walk.
  auto* t = dynamic_cast<T*>(c.control);
  if (!t) com::Raise(com::vbErrTypeMismatch);
  return *t;
}

template <class T>
void localiseCaption(const ui::ControlEntry& c) {
  auto& t = as<T>(c);
  localise([&] { return t.get_Caption(); }, [&](const std::string& s) { t.put_Caption(s); });
}

}  // namespace

std::optional<std::string> LoadResString(std::int32_t id) { return res::LoadResString(id); }

std::string LoadResStringOrRaise(std::int32_t id) {
  auto text = res::LoadResString(id);
  if (!text) com::Raise(kErrResourceNotFound, "Resource with identifier '" + std::to_string(id) + "' not found");
  return *text;
}

void LoadFormResStrings(ui::Form& form, bool bSetIcon) {
  // The icon is set before any caption, so it is in place even when a later caption raises 326.
  if (bSetIcon) form.putref_Icon(res::LoadResPicture(kFormIcon, res::vbResIcon));
  // A copy: a handler might add or remove controls while we walk.
  auto entries = form.controlList().entries();
  for (const auto& c : entries) LoadControlResStrings(c);
}

void LoadControlResStrings(const ui::ControlEntry& c) {
  using K = ui::ControlKind;
  switch (c.kind) {
    case K::Label: localiseCaption<ui::Label>(c); return;
    case K::CommandButton: localiseCaption<ui::CommandButton>(c); return;
    case K::Frame: localiseCaption<ui::Frame>(c); return;
    case K::OptionButton: localiseCaption<ui::OptionButton>(c); return;
    case K::CheckBox: localiseCaption<ui::CheckBox>(c); return;
    case K::Menu:
      if (c.menu) localise([&] { return c.menu->get_Caption(); }, [&](const std::string& s) { c.menu->put_Caption(s); });
      return;
    case K::SSTab: {
      auto& tab = as<ui::SSTab>(c);
      // Tabs are counted from 0, while list columns and status panels below are counted from 1.
      for (int i = 0; i < tab.get_Tabs(); ++i)
        localise([&] { return tab.get_TabCaption(i); }, [&](const std::string& s) { tab.put_TabCaption(i, s); });
      return;
    }
    case K::ListView: {
      auto& list = as<ui::ListView>(c);
      for (int i = 1; i <= list.ColumnCount(); ++i) {
        auto& column = list.Column(i);
        localise([&] { return column.get_Text(); }, [&](const std::string& s) { column.put_Text(s); });
      }
      return;
    }
    case K::StatusBar: {
      auto& bar = as<ui::StatusBar>(c);
      for (int i = 1; i <= bar.PanelCount(); ++i) {
        auto& panel = bar.Panels(i);
        // Each panel has two texts, and either one may name a resource on its own.
        localise([&] { return panel.get_ToolTipText(); }, [&](const std::string& s) { panel.put_ToolTipText(s); });
        localise([&] { return panel.get_Text(); }, [&](const std::string& s) { panel.put_Text(s); });
      }
      return;
    }
    default:
      // Every other control, hosted ones included. A control has one kind, so a tabbed dialog
      // is always taken as one.
      return;
  }
}

std::int32_t ResIDFromCaption(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return -1;
  // Only the trimmed text before the first colon is read: "  -2.5abc: Name" gives "-2.5abc".
  std::string before = com::Trim(text.substr(0, colon));
  // The leading decimal number: sign, digits, a fraction; anything after it is ignored.
  std::size_t i = 0;
  bool negative = false;
  // Traced: "-2.5abc" sets negative, adds 2 and then .5, stops at "a", and rounds -2.5 to -2.
  if (i < before.size() && (before[i] == '-' || before[i] == '+')) negative = before[i++] == '-';
  double value = 0;
  bool any = false;
  for (; i < before.size() && before[i] >= '0' && before[i] <= '9'; ++i) {
    value = value * 10 + (before[i] - '0');
    any = true;
  }
  if (i < before.size() && before[i] == '.') {
    double scale = 0.1;
    for (++i; i < before.size() && before[i] >= '0' && before[i] <= '9'; ++i, scale /= 10) {
      value += (before[i] - '0') * scale;
      any = true;
    }
  }
  // A sign alone, or letters only, as in "-:" or "abc:", gives 0 and not -1.
  if (!any) return 0;
  if (negative) value = -value;
  // Rounded as a whole number is rounded: halves to the even number.
  value = std::nearbyint(value);
  if (value > 2147483647.0 || value < -2147483648.0) com::Raise(com::vbErrOverflow);
  return static_cast<std::int32_t>(value);
}

void ListViewColumnWidths(ui::ListView& lvw, bool bRestore, std::string& sWidths) {
  if (!bRestore) {
    sWidths.clear();
    for (int i = 1; i <= lvw.ColumnCount(); ++i)
      sWidths += com::Variant(static_cast<float>(lvw.Column(i).get_Width())).toString() + ",";
    return;
  }
  for (int i = 1; i <= lvw.ColumnCount(); ++i) {
    auto comma = sWidths.find(',');
    // The restore uses up sWidths: each width that is applied is erased from the front. Fewer
    // widths than columns stop the restore at the first column that has none, and extra widths are
    // left over.
    if (comma == std::string::npos) return;
    double width = 0;
    // A width that does not convert, or that the column rejects, stops the restore and stays in
    // sWidths with the rest.
    if (com::guard([&] { width = com::Variant(sWidths.substr(0, comma)).toSingle(); })) return;
    if (com::guard([&] { lvw.Column(i).put_Width(width); })) return;
    sWidths.erase(0, comma + 1);
  }
}

std::string FormatHexBytes(std::string_view sHex) {
  // "0A1B2C" gives "0A-1B-2C"; an odd length drops the lone last character, so "0A1B2" gives
  // "0A-1B". An empty text gives an empty result.
  std::string out(sHex.substr(0, 2));
  // Each further pair whose first character is not the text's last.
  for (std::size_t i = 2; i + 1 < sHex.size(); i += 2) {
    out += '-';
    out += sHex.substr(i, 2);
  }
  return out;
}

std::string FormatProgramID(std::string_view id) {
  // Parts past the end are empty and substr shortens a part at the end, so "ABCDEF" gives
  // "ABCDEF---"; sixteen characters give 6-4-4-2.
  auto part = [&](std::size_t from, std::size_t n) { return from < id.size() ? std::string(id.substr(from, n)) : std::string(); };
  return part(0, 6) + "-" + part(6, 4) + "-" + part(10, 4) + "-" + part(14, 2);
}

com::Variant StrToBytStr(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  // Character by character: one that has no single-byte code fails the whole conversion.
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    // A UTF-8 lead byte sets the character's length; a stray continuation byte is taken alone, and
    // a cut-off sequence is shortened by substr.
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::string_view ch = text.substr(i, n);
    auto ansi = com::toAnsi(ch);
    // A "?" that stands for some other character means it has no single-byte code, and the result
    // is then an empty text, not an array.
    if (ansi.size() != 1 || (ansi[0] == '?' && ch != "?")) return com::Variant(std::string());
    bytes.push_back(ansi[0]);
    i += n;
  }
  // "AB" gives three bytes, the last one 0.
  bytes.push_back(0);
  return com::Variant(com::Array::bytes(std::move(bytes)));
}

std::string BinToStr(const com::Variant& bytes) {
  std::vector<std::uint8_t> data;
  // A value that does not convert to bytes gives an empty text.
  if (com::guard([&] { data = bytes.toBytes(); })) return {};
  std::string raw;
  for (auto b : data) {
    // Conversion stops at the first zero, so the terminator from StrToBytStr and anything after it
    // are dropped.
    if (b == 0) break;
    raw += static_cast<char>(b);
  }
  return com::fromAnsi(raw);
}

bool IsDeviceCommunicating(const com::Ptr<lns::AppDevice>& device) {
  // A null device, or a state read that raises, counts as not communicating; the state's value
  // itself is never looked at.
  return !com::guard([&] {
    if (!device) com::Raise(com::vbErrObjectNotSet);
    (void)device->get_State();
  });
}

}  // namespace LNSPindleD5Proxy
