/*
 * Keeps one process-wide CallLog pointer, and logCall appends a line to it only while a log is
 * set.
 */
#include "qx740lib/CallLog.h"

namespace qx740lib {

namespace {
CallLog*& slot() {
  static CallLog* log = nullptr;
  return log;
}
}  // namespace

// Returns the log that was set before, so a caller can put it back when done.
CallLog* setCallLog(CallLog* log) {
  auto previous = slot();
  slot() = log;
  return previous;
}

void logCall(std::string_view line) {
  if (auto log = slot()) log->calls.emplace_back(line);
}

}  // namespace qx740lib
