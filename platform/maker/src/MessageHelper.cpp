#include "maker/MessageHelper.h"

#include <cmath>

#include "ui/seams.h"

namespace maker {

MessageHelper::MessageHelper(StringLookup strings, std::string title)
    : strings_(std::move(strings)), title_(std::move(title)) {}

MessageHelper::~MessageHelper() = default;

std::string MessageHelper::FormatText(std::string_view text, const com::Variant& argument) {
  return com::ReplaceFirst(text, "%s", argument.toString());
}

namespace {

// The value in a pattern of zeros with an optional decimal part ("0", "00", "0.0"): at least as
// many integer digits as the pattern has before the point, rounded half away from zero to the
// digits after it. A value that is not a number, or too large, is its CStr.
std::string formatNumber(const com::Variant& value, std::size_t intDigits, std::size_t decimals) {
  if (value.isEmpty() || value.isNull() || !value.isNumeric()) return value.toString();
  const double v = value.toDouble();
  const double scaled = std::round(std::fabs(v) * std::pow(10.0, static_cast<double>(decimals)));
  if (!std::isfinite(scaled) || scaled >= 1e18) return value.toString();
  std::string digits = std::to_string(static_cast<long long>(scaled));
  if (digits.size() < intDigits + decimals) digits.insert(0, intDigits + decimals - digits.size(), '0');
  std::string out = (v < 0 && scaled != 0) ? "-" : "";
  out += digits.substr(0, digits.size() - decimals);
  if (decimals > 0) out += "." + digits.substr(digits.size() - decimals);
  return out;
}

}  // namespace

std::string MessageHelper::FormatArg(std::string_view text, const com::Variant& value) {
  // The placeholder is "%" and a number pattern: "%0", "%00" (two digits), "%0.0"... A full stop
  // not followed by a zero ends the placeholder ("%0.  UI-%0").
  const auto start = text.find("%0");
  if (start == std::string_view::npos) return std::string(text);
  std::size_t end = start + 1;
  while (end < text.size() && text[end] == '0') ++end;
  const std::size_t intDigits = end - start - 1;
  std::size_t decimals = 0;
  if (end + 1 < text.size() && text[end] == '.' && text[end + 1] == '0') {
    ++end;
    while (end < text.size() && text[end] == '0') ++end, ++decimals;
  }
  return std::string(text.substr(0, start)) + formatNumber(value, intDigits, decimals) + std::string(text.substr(end));
}

void MessageHelper::ShowMessage(const com::Variant& message, std::int32_t iconStyle, std::int32_t buttonStyle,
                                const com::Variant& title, std::int32_t& answer) {
  std::string text;
  if (message.isString()) {
    text = message.toString();
  } else {
    const std::int32_t id = message.toLong();
    std::optional<std::string> found;
    if (strings_) found = strings_(id);
    if (!found) com::Raise(com::vbErrInvalidCall, "Message " + std::to_string(id) + " is not in the string table");
    text = *found;
  }
  // Message resources keep their line breaks as the two characters "\n".
  text = com::ReplaceAll(text, "\\n", "\n");

  std::string caption = title_;
  if (title.isString()) caption = title.toString();
  answer = ui::MsgBox(text, iconStyle + buttonStyle, caption);
}

std::int32_t MessageHelper::ShowMessage(const com::Variant& message, std::int32_t iconStyle,
                                        std::int32_t buttonStyle, const com::Variant& title) {
  std::int32_t answer = 0;
  ShowMessage(message, iconStyle, buttonStyle, title, answer);
  return answer;
}

void MessageHelper::OpenSettings(com::Ptr<SettingsStore>& store, const com::Ptr<IQXRevision>& revision,
                                 std::string_view section, bool write, bool& ok) {
  store.reset();
  ok = false;
  if (!revision || section.empty() || section.find('\\') != std::string_view::npos) return;
  const std::string base = revision->get_BaseRegKey();
  if (base.empty()) return;
  auto opened = com::make<SettingsStore>();
  if (!opened->Open(base + "\\" + std::string(section), write)) return;
  store = opened;
  ok = true;
}

std::string MessageHelper::PrecisionFormat(std::int32_t decimals) {
  if (decimals < 0) com::Raise(com::vbErrInvalidCall, "Decimal places cannot be negative");
  return decimals == 0 ? std::string("0") : "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

std::string MessageHelper::DecimalFormat(std::int32_t decimals) { return PrecisionFormat(decimals); }

void MessageHelper::LonMarkObjectIndex(std::int32_t kind, std::int16_t& index) {
  switch (kind) {
    case 8: index = 1; break;   // the controller's own object
    case 10: index = 2; break;  // space comfort controller
    case 12: index = 3; break;  // discharge air controller
    default: com::Raise(com::vbErrInvalidCall, "No LonMark object for point kind " + std::to_string(kind));
  }
}

}  // namespace maker
