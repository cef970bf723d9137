/*
 * Returns the one process-wide ReportProbe, created on first use.
 */
#include "report_probe.h"

namespace plughost_test {

ReportProbe& reportProbe() {
  static ReportProbe probe;
  return probe;
}

}  // namespace plughost_test
