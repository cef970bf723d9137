#pragma once
// Message texts and boxes, settings sections and number formats of a plug-in library.
//
// A library makes one MessageHelper and gives it its own string table, so that messages given
// by number are that library's, and its own title for boxes shown with the title -1.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "com/com.h"
#include "interfaces/qxrevision.h"
#include "maker/SettingsStore.h"

namespace maker {

using StringLookup = std::function<std::optional<std::string>(int)>;

class MessageHelper : public virtual com::Object {
public:
  explicit MessageHelper(StringLookup strings = {}, std::string title = {});
  ~MessageHelper() override;

  // The text with its first "%s" replaced by the argument (CStr).
  std::string FormatText(std::string_view text, const com::Variant& argument);
  // The text with its first numbered placeholder filled with the value: "%0" takes a whole
  // number as it is, "%00" and "%000" give at least two or three digits ("07"), "%0.0" one
  // decimal place (rounded half away from zero). A value that is not a number goes in as CStr.
  std::string FormatArg(std::string_view text, const com::Variant& value);

  // A modal box. message: a text, or a number of the library's string table (error 5 when the
  // table has none). The two characters "\n" in a message become line breaks. title: a text,
  // or -1 (True, Empty or missing alike) for the library's title. answer: 1 for OK, 6 for Yes...
  void ShowMessage(const com::Variant& message, std::int32_t iconStyle, std::int32_t buttonStyle,
                   const com::Variant& title, std::int32_t& answer);
  std::int32_t ShowMessage(const com::Variant& message, std::int32_t iconStyle, std::int32_t buttonStyle,
                           const com::Variant& title = com::Variant(std::int32_t(-1)));

  // Opens the section below HKEY_CURRENT_USER\<revision.BaseRegKey>. For reading, a section
  // that was never written is not opened (ok False); for writing it is created. No revision,
  // an empty section or a section holding "\" gives ok False; store is then Nothing.
  void OpenSettings(com::Ptr<SettingsStore>& store, const com::Ptr<IQXRevision>& revision, std::string_view section,
                    bool write, bool& ok);

  // Number patterns of VB's Format: "0" for 0 decimals, "0.00" for 2. Negative is error 5.
  std::string PrecisionFormat(std::int32_t decimals);
  std::string DecimalFormat(std::int32_t decimals);

  // The controller's LonMark object of an input network-variable kind: 8 its own object (1),
  // 10 the SCC object (2), 12 the DAC object (3). Other kinds are error 5, index untouched.
  void LonMarkObjectIndex(std::int32_t kind, std::int16_t& index);

  const std::string& Title() const { return title_; }

private:
  StringLookup strings_;
  std::string title_;
};

}  // namespace maker
