/*
 * LocaliseDialog loads the resource strings into the form's controls and copies the title label's
 * caption to the window. CancelOnEscape hooks each control's KeyDown so that Esc, while the button
 * is visible and enabled, clears the key and presses the button. It answers the connections, which
 * the caller must keep alive for the handling to last.
 */
#include "DialogSupport.h"

#include <memory>

#include "MCommonCEAPI.h"
#include "ui/controllist.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace LNS_CEA_QX740r03_CTL {


void LocaliseDialog(ui::Form& form, ui::Label& title) {
  LoadControlResStrings(form.controlList());
  form.put_Caption(title.get_Caption());
}

std::vector<com::ScopedConnection> CancelOnEscape(ui::Form& form, ui::CommandButton& button) {
  std::vector<com::ScopedConnection> links;
  for (const ui::ControlEntry& entry : form.controlList().entries()) {
    if (!entry.control) continue;
    links.emplace_back(entry.control->KeyDown, [&button](std::int16_t& key, std::int16_t) {
      if (key != ui::vbKeyEscape || !button.get_Visible() || !button.get_Enabled()) return;
      key = 0;
      button.put_Value(true);
    });
  }
  // Esc anywhere in the window, the hosted editors included, as long as these connections last.
  if (auto escape = ui::PressOnEscape(form.window(), button))
    links.emplace_back(button.KeyDown, [escape](std::int16_t&, std::int16_t) {});
  return links;
}

}  // namespace LNS_CEA_QX740r03_CTL
