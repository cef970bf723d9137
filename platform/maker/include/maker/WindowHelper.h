#pragma once
// Window placement and system metrics, in twips.
#include <cstdint>

#include "com/com.h"

namespace ui {
class Form;
}

namespace maker {

class WindowHelper : public virtual com::Object {
public:
  ~WindowHelper() override;
  // Centres the form on its owner, or (owner null) on the screen's available area; a form
  // larger than the area goes to its top-left corner.
  void CenterForm(ui::Form& form, ui::Form* owner = nullptr);
  std::int32_t ScrollBarHeight();
  std::int32_t ScrollBarWidth();
};

}  // namespace maker
