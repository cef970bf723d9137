/*
 * StartApp records its arguments in the shared script, throws the scripted error when one is set,
 * and otherwise returns the scripted answer; RunFullAppView only counts its calls and returns -1.
 */
#include "orbiq_double.h"

namespace orbiq_double {

Script& script() {
  static Script s;
  return s;
}

bool OrbiqDouble::StartApp(com::Ptr<com::Object>& oLnsAppDevice, com::Ptr<com::Object>& oLnsSystem,
                           float& sLnsObjSvrVersion, bool& bSupportsFileType2Config, std::string& sPlugInDescription,
                           std::string& sNVDeviceNameAddress, com::Ptr<com::Object>& cCPsRefNVsCol, bool& bIsLNSPI) {
  script().calls.push_back({oLnsAppDevice, oLnsSystem, sLnsObjSvrVersion, bSupportsFileType2Config, sPlugInDescription,
                            sNVDeviceNameAddress, cCPsRefNVsCol, bIsLNSPI});
  if (script().raise) throw *script().raise;
  return script().answer;
}

std::int32_t OrbiqDouble::RunFullAppView() {
  ++script().runFullAppViews;
  return -1;
}

}  // namespace orbiq_double
