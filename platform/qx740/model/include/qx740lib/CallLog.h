#pragma once
// The model's call log: one line per call a caller made that reached the controller or decided
// an access ("Refresh(True)", "HasAccess(7) = False"), and each model or login let go
// ("Release(<neuron id>, 0)", "Detach"). Off unless a test installs one; it never
// holds a password.
#include <string>
#include <string_view>
#include <vector>

namespace qx740lib {

struct CallLog {
  std::vector<std::string> calls;
};

// Installs a log (null: none); answers the previous one. Hold it with com::ScopedSeam.
CallLog* setCallLog(CallLog* log);
void logCall(std::string_view line);

}  // namespace qx740lib
