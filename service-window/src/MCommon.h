#pragma once
// Routines the service window's classes share: the stored captions replaced by the library's
// string resources at load, list-view column widths as text, hexadecimal formatting, text and
// byte arrays for network-variable values, and whether the LNS device answers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "com/com.h"

namespace lns {
class AppDevice;
}
namespace ui {
class Form;
class ListView;
struct ControlEntry;
}  // namespace ui

namespace LNSPindleD5Proxy {

// The library's string of that number; nullopt when its table has none.
std::optional<std::string> LoadResString(std::int32_t id);
// The library's string of that number; error 326 when its table has none.
std::string LoadResStringOrRaise(std::int32_t id);

void LoadFormResStrings(ui::Form& form, bool bSetIcon);
void LoadControlResStrings(const ui::ControlEntry& control);
// The leading decimal number before the first colon (0 when there is none), -1 without a colon.
std::int32_t ResIDFromCaption(std::string_view text);
// Save (bRestore False): sWidths becomes every column's width followed by a comma. Restore:
// each column takes the next width; a short or bad list ends the restore at that column.
void ListViewColumnWidths(ui::ListView& lvw, bool bRestore, std::string& sWidths);
std::string FormatHexBytes(std::string_view sHex);
std::string FormatProgramID(std::string_view sProgramID);
// A byte array (one more element than characters, the last 0), or an empty text when a
// character has no single-byte code.
com::Variant StrToBytStr(std::string_view text);
std::string BinToStr(const com::Variant& bytes);
bool IsDeviceCommunicating(const com::Ptr<lns::AppDevice>& device);

}  // namespace LNSPindleD5Proxy
