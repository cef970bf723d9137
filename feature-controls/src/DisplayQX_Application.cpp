// The Application tab: the occupancy schedule and the calculations.
#include "DisplayQX.h"

namespace LNS_CEA_QX740r03_CTL {

void DisplayQX::ShowApplicationTab(bool) {}
void DisplayQX::RefreshScheduleState() {}
void DisplayQX::FillCalculationsGrid() {}
void DisplayQX::FormatRunHoursCell(std::int32_t, std::int32_t, const std::string&, float, std::int32_t) {}
void DisplayQX::FormatTotalCell(std::int32_t, std::int32_t, float) {}
void DisplayQX::UpdateClearCalcButton() {}
void DisplayQX::cmdClearCalc_Click() {}

}  // namespace LNS_CEA_QX740r03_CTL
