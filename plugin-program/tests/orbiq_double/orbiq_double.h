#pragma once
// A stand-in for the service window's entry object: records each StartApp vector and
// RunFullAppView call, answers StartApp as scripted and can raise from it. Registered under the
// service window's class ID in the test's data folder (the component library beside this one).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/error.h"
#include "interfaces/orbiq.h"

namespace orbiq_double {

struct StartAppCall {
  com::Ptr<com::Object> device, system;
  float version = 0;
  bool fileType2 = false;
  std::string description, nameAddress;
  com::Ptr<com::Object> collection;
  bool isLnsPi = false;
};

struct Script {
  bool answer = true;                    // what StartApp answers
  std::optional<com::Error> raise;       // raised by StartApp instead
  std::vector<StartAppCall> calls;
  int runFullAppViews = 0;
};
// The script and record of the process (shared by every double).
Script& script();

class OrbiqDouble : public IOrbiqServerApi {
public:
  bool StartApp(com::Ptr<com::Object>& oLnsAppDevice, com::Ptr<com::Object>& oLnsSystem, float& sLnsObjSvrVersion,
                bool& bSupportsFileType2Config, std::string& sPlugInDescription, std::string& sNVDeviceNameAddress,
                com::Ptr<com::Object>& cCPsRefNVsCol, bool& bIsLNSPI) override;
  std::int32_t RunFullAppView() override;
  bool IsPlugInExist(std::string&) override { return false; }
  void ExitApp() override { OnAppExit.raise(); }
};

}  // namespace orbiq_double
