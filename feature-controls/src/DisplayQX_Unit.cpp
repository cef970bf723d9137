// The Unit and General tabs: the controller's summary and its identity.
#include "DisplayQX.h"

namespace LNS_CEA_QX740r03_CTL {

void DisplayQX::RefreshUnitTab() {}
void DisplayQX::RefreshGeneralTab() {}

}  // namespace LNS_CEA_QX740r03_CTL
