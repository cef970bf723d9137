#pragma once
// A double of the service window's entry object, registered under its class ID in a test's data
// folder. It records every StartApp (in the process, and as a line in orbiq-double.log in the
// data folder for tests in another process), can raise from StartApp, and opens a hidden window
// captioned with the description; closing that window (its close box, a WM_CLOSE from another
// process, ExitApp) raises OnAppExit, as the service window's end does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "interfaces/orbiq.h"

namespace orbiq_double {

struct StartCall {
  com::Ptr<com::Object> device, system, collection;
  float version = 0;
  bool fileType2 = false, isLnsPi = true;
  std::string description, nameAddress;
};

std::vector<StartCall>& starts();
std::int32_t& runFullAppViews();
// Raised by the next StartApp calls while set.
std::optional<com::Error>& raiseOnStart();
// The object of the last creation (null before any).
com::Ptr<IOrbiqServerApi> last();
// Closes the last object's window as the user would.
void closeWindow();

}  // namespace orbiq_double
