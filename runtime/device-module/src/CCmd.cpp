/*
 * Implements a plug-in command's execute step, which shows the module's "not implemented" message
 * formatted with the command's name, and the setter that guards its ID.
 */
#include "CCmd.h"

#include "ModuleObjects.h"
#include "res/res.h"

namespace LNS_CEA_QX740r03_PI {

CCmd::~CCmd() { m_picture.reset(); }

void CCmd::put_CommandID(std::int16_t value) {
  if (value > 0) m_id = value;
}

void CCmd::Execute(std::int32_t&, com::Variant&) {
  if (m_id == 3) return;
  auto text = res::LoadResString(5004);
  // Raises error 326 when string 5004 is missing; no message is shown then.
  if (!text) com::Raise(326, "Resource with identifier '5004' not found");
  auto& messages = moduleMessageHelper();
  // Both parameters are left untouched; the tests check this.
  messages.ShowMessage(messages.FormatText(*text, m_name), 48, 0, com::Variant(true));
}

}  // namespace LNS_CEA_QX740r03_PI
