#pragma once
// What the two host windows share.
#include <QIcon>

#include "com/com.h"
#include "interfaces/i709.h"

namespace LnsPlugHost::detail {

// A picture object (a bitmap or icon resource) as a window icon; none for anything else.
QIcon iconFromPicture(const com::Ptr<com::Object>& picture);

// The device list a window keeps: Set from the Variant (Nothing stays Nothing, anything but a
// collection is a type mismatch).
com::Ptr<com::Collection> devicesFrom(const com::Variant& devices);

// SetActiveDevice with Variants that refer to the window's own references, taken back after the
// call: the control may replace them.
void setActiveDevice(I709DevicePluginDisplay& display, com::Ptr<I709Node>& device, com::Ptr<com::Collection>& devices);
// Compare with the window's device, taken back likewise.
void compare(I709DevicePluginDisplay& display, com::Ptr<I709Node>& device);

}  // namespace LnsPlugHost::detail
