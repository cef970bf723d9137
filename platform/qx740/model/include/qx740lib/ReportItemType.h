#pragma once
// Point kinds of display lines, override entries and report rows, shared by the device model
// and the control library.
#include <cstdint>

namespace qx740lib {

enum ReportItemType : std::int32_t {
  ritNone = 0,
  ritAVLocal = 1,
  ritAVSentor = 2,
  ritBVLocal = 3,
  ritBVSentor = 4,
  ritUIValue = 5,
  ritAOValue = 6,
  ritBOValue = 7,
  ritNviQX = 8,
  ritNvoQX = 9,
  ritNviSCC = 10,
  ritNvoSCC = 11,
  ritNviDAC = 12,
  ritNvoDAC = 13,
  ritPSIInput = 14,
  ritNviCalcInput = 256,
};

}  // namespace qx740lib
