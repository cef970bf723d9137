/*
 * Carries out the steps both host windows share. It calls into the hosted display with Variants
 * built from the window's own references and takes back whatever the control left in them. It also
 * turns control events and action-menu items into display calls and host requests.
 */
#include "WindowSupport.h"

namespace LnsPlugHost::detail {

com::Ptr<com::Collection> devicesFrom(const com::Variant& devices) {
  return com::cast<com::Collection>(devices.toObject());
}

void setActiveDevice(I709DevicePluginDisplay& display, com::Ptr<I709Node>& device, com::Ptr<com::Collection>& devices) {
  com::Variant vDevice(device), vDevices(devices);
  display.SetActiveDevice(vDevice, vDevices);
  // The control may have replaced either object, and the window keeps whatever the Variants hold
  // after the call.
  device = com::cast<I709Node>(vDevice.toObject());
  devices = devicesFrom(vDevices);
}

void compare(I709DevicePluginDisplay& display, com::Ptr<I709Node>& device) {
  com::Variant vDevice(device);
  display.Compare(vDevice);
  device = com::cast<I709Node>(vDevice.toObject());
}

void relayControlEvent(const std::string& eventName, I709DevicePluginDisplay* display, const HostRequests& host) {
  // Names are compared exactly, so "requestupload" matches nothing. An upload request reaches the
  // host before the display uploads; a download request reaches it only when Download returns
  // true, and the display uploads in either case.
  if (eventName == "RequestUpload") {
    host.upload.raise();
    if (display) display->Upload();
  } else if (eventName == "RequestDownload") {
    if (display && display->Download()) host.download.raise();
    if (display) display->Upload();
  } else if (eventName == "RequestNameChange") {
    host.nameChange.raise();
  }
}

void runDisplayItem(std::int16_t index, I709DevicePluginDisplay& display, com::Ptr<I709Node>& device,
                    const HostRequests& host) {
  switch (index) {
    case itemUpload: display.Upload(); break;
    case itemDownload:
      // Only a download the control carried out is asked of the host, as on its own event.
      if (display.Download()) host.download.raise();
      display.Upload();
      break;
    case itemCompare: compare(display, device); break;
    default: break;  // "&Save..." does nothing
  }
}

}  // namespace LnsPlugHost::detail
