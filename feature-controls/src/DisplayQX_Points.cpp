// The point grids: Inputs, BOs, AOs, BVs and AVs.
#include "DisplayQX.h"

namespace LNS_CEA_QX740r03_CTL {

// Defines the DisplayQX members for the five point tabs: a Show and a Fill method for each tab,
// the group option handlers of the BV and AV tabs, and the grids' click, double-click and
// selection-change handlers. As defined here every body is empty, so each call returns at once and
// changes nothing.
void DisplayQX::ShowInputsTab(bool) {}
void DisplayQX::ShowBinaryOutputsTab(bool) {}
void DisplayQX::ShowAnalogOutputsTab(bool) {}
void DisplayQX::ShowBinaryVariablesTab(bool) {}
void DisplayQX::ShowAnalogVariablesTab(bool) {}
void DisplayQX::FillInputsGrid() {}
void DisplayQX::FillBinaryOutputsGrid() {}
void DisplayQX::FillAnalogOutputsGrid() {}
void DisplayQX::FillBinaryVariablesGrid() {}
void DisplayQX::FillAnalogVariablesGrid() {}
void DisplayQX::optBVGroup_Click(std::int16_t) {}
void DisplayQX::optAVGroup_Click(std::int16_t) {}
void DisplayQX::vsfgInputs_SelChange() {}
void DisplayQX::vsfgBOs_SelChange() {}
void DisplayQX::vsfgBOs_DblClick() {}
void DisplayQX::vsfgAOs_DblClick() {}
void DisplayQX::vsfgAOs_Click() {}
void DisplayQX::vsfgBVs_Click() {}
void DisplayQX::vsfgAVs_Click() {}

}  // namespace LNS_CEA_QX740r03_CTL
