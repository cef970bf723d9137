// The Displays tab: the controller's home and custom displays, one at a time.
#include "DisplayQX.h"

namespace LNS_CEA_QX740r03_CTL {

void DisplayQX::RefreshDisplaysTab() {}
void DisplayQX::cboDisplay_Click() {}
bool DisplayQX::LoadCustomDisplay(std::int16_t) { return false; }
void DisplayQX::SetupDisplayRows(const com::Ptr<qx740lib::CustomDisplay>&) {}
void DisplayQX::FillDisplayRows(const com::Ptr<qx740lib::CustomDisplay>&) {}
void DisplayQX::FillDisplayRow(const com::Ptr<qx740lib::DisplayLine>&, std::int32_t) {}
void DisplayQX::UpdateDisplayOverrideButton() {}
void DisplayQX::vsfgDisplay_DblClick() {}
void DisplayQX::vsfgDisplay_SelChange() {}
void DisplayQX::vsfgDisplay_BeforeEdit(std::int32_t, std::int32_t, bool&) {}
void DisplayQX::vsfgDisplay_StartEdit(std::int32_t, std::int32_t, bool&) {}

}  // namespace LNS_CEA_QX740r03_CTL
