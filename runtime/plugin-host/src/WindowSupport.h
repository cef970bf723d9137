#pragma once
// What the two host windows share.
#include <string>

#include "com/com.h"
#include "interfaces/i709.h"

namespace LnsPlugHost {

// The items "&Upload" (0), "&Download" (1), "&Save..." (2) and "&Compare..." (3) that both
// windows' action menus carry, then a separator.
enum DisplayItem : std::int16_t { itemUpload = 0, itemDownload = 1, itemSave = 2, itemCompare = 3, itemSeparator = 4 };

namespace detail {

// The device list a window keeps: Set from the Variant (Nothing stays Nothing, anything but a
// collection is a type mismatch).
com::Ptr<com::Collection> devicesFrom(const com::Variant& devices);

// SetActiveDevice with Variants that refer to the window's own references, taken back after the
// call: the control may replace them.
void setActiveDevice(I709DevicePluginDisplay& display, com::Ptr<I709Node>& device, com::Ptr<com::Collection>& devices);
// Compare with the window's device, taken back likewise.
void compare(I709DevicePluginDisplay& display, com::Ptr<I709Node>& device);

// The host's side of a window: the requests it relays to the server.
struct HostRequests {
  com::Event<>& upload;
  com::Event<>& download;
  com::Event<>& nameChange;
};

// An event of the hosted control, by its exact name: the requests reach the host whatever the
// control is; only a display (may be null) is asked to upload or download.
void relayControlEvent(const std::string& eventName, I709DevicePluginDisplay* display, const HostRequests& host);

void runDisplayItem(std::int16_t index, I709DevicePluginDisplay& display, com::Ptr<I709Node>& device,
                    const HostRequests& host);

}  // namespace detail
}  // namespace LnsPlugHost
