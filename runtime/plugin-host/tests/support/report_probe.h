#pragma once
// What the report-control double saw, for the whole process (the double lives in a component
// library created by ProgID; the test reads this).
#include <string>
#include <vector>

namespace plughost_test {

struct ReportProbe {
  std::vector<std::string> calls;  // "SetActiveDevice <node id>", "Upload", "PindleIsHost 1", ...
  int live = 0;                    // report controls alive
  std::string deviceCaption;       // what the last Upload showed
  bool buttonsEnabled = false;
};
ReportProbe& reportProbe();

}  // namespace plughost_test
