#pragma once
// The caption check for the components' tests: ui::CaptionFaults, and its faults as one text.
#include <string>
#include <vector>

#include "ui/captions.h"

namespace ui::testing {

using ui::CaptionFaults;

// All faults as one text for a test's message, "" when there are none.
inline std::string Joined(const std::vector<std::string>& faults) {
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  return all;
}

}  // namespace ui::testing
