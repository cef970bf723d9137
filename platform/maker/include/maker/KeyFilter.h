#pragma once
// Key filtering of text boxes.
#include <cstdint>

#include "com/com.h"

class QLineEdit;

namespace maker {

class KeyFilter : public virtual com::Object {
public:
  // Filter modes of KeyPress.
  static constexpr std::int32_t kDigits = 0;  // passwords and other numbers

  ~KeyFilter() override;
  // Selects the whole text, so that typing replaces it. A null box is ignored.
  void GotFocus(QLineEdit* box);
  // keyCode: the character code (VB's KeyAscii); discarded by setting it to 0. Mode 0 admits
  // the digits 0 to 9 and the editing keys (backspace); other modes are error 5.
  void KeyPress(std::int16_t& keyCode, QLineEdit* box, std::int32_t mode);
};

}  // namespace maker
