// The status display's designed sizes, shared by its form and its layout routines.
#pragma once

namespace LNS_CEA_QX740r03_CTL::design {

// The designed size of the control and its parts, in twips.
constexpr double kDesignWidth = 9600;
constexpr double kDesignHeight = 6600;
constexpr double kTabHeight = 360;
constexpr double kFrameLeft = 120;   // inner frames and the name frame within fraBase
constexpr double kFrameTop = 120;
constexpr double kButtonWidth = 1800;
constexpr double kButtonHeight = 375;
constexpr double kLabelHeight = 255;

}  // namespace LNS_CEA_QX740r03_CTL::design
