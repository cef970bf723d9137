#pragma once
// The service window's entry object as its callers see it: the plug-in programs create it by its
// class ID and reach StartApp, RunFullAppView and OnAppExit through this interface, so that a
// test can put a double of its own under the same class ID.
#include <cstdint>
#include <string>

#include "com/com.h"

// The class ID of the service window's creatable class IOrbiqServer.
inline constexpr const char* kOrbiqServerCLSID = "{A885E506-B13B-4CC6-B5BE-13DD1F7AE5D5}";

class IOrbiqServerApi : public virtual com::Object {
public:
  ~IOrbiqServerApi() override;
  // Every parameter is by reference and none is written back. oLnsAppDevice is an LNS
  // application device, oLnsSystem an LNS system, cCPsRefNVsCol a collection.
  virtual bool StartApp(com::Ptr<com::Object>& oLnsAppDevice, com::Ptr<com::Object>& oLnsSystem,
                        float& sLnsObjSvrVersion, bool& bSupportsFileType2Config, std::string& sPlugInDescription,
                        std::string& sNVDeviceNameAddress, com::Ptr<com::Object>& cCPsRefNVsCol, bool& bIsLNSPI) = 0;
  // -1 when the device and its device plug-in were attached, 0 when not.
  virtual std::int32_t RunFullAppView() = 0;
  virtual bool IsPlugInExist(std::string& sProgramID) = 0;
  virtual void ExitApp() = 0;

  // Raised once when the run ends (the window closed, or ExitApp).
  com::Event<> OnAppExit;
};
