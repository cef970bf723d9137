/*
 * Keeps a box to digits: focus selects all its text, and any key but 0 to 9 or Backspace is
 * cancelled by setting its code to 0.
 */
#include "maker/KeyFilter.h"

#include <QLineEdit>

namespace maker {

namespace {
constexpr std::int16_t kBackspace = 8;
}

KeyFilter::~KeyFilter() = default;

void KeyFilter::GotFocus(QLineEdit* box) {
  if (box) box->selectAll();
}

void KeyFilter::KeyPress(std::int16_t& keyCode, QLineEdit*, std::int32_t mode) {
  if (mode != kDigits) com::Raise(com::vbErrInvalidCall, "Unknown key filter mode " + std::to_string(mode));
  const bool digit = keyCode >= '0' && keyCode <= '9';
  if (!digit && keyCode != kBackspace) keyCode = 0;
}

}  // namespace maker
