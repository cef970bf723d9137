#include "maker/MessageHelper.h"

#include "ui/seams.h"

namespace maker {

MessageHelper::MessageHelper(StringLookup strings, std::string title)
    : strings_(std::move(strings)), title_(std::move(title)) {}

MessageHelper::~MessageHelper() = default;

std::string MessageHelper::FormatText(std::string_view text, const com::Variant& argument) {
  return com::ReplaceFirst(text, "%s", argument.toString());
}

std::string MessageHelper::FormatArg(std::string_view text, const com::Variant& value) {
  return com::ReplaceFirst(text, "%0", value.toString());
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
