#pragma once
// The device's self-documentation in the open LNS database: the node string into the application
// device, a self-documentation string into each network variable's description and "CPAsNV"
// markers into the descriptions of configuration properties held in network variables. The
// launch calls the writer and the two hooks; the hooks call the fix-ups of the installed profile.
// The generic fix-ups serve profiles without a position table (the zone build).
#include <string>

#include "com/com.h"

namespace lns {
class DeviceInterface;
}

namespace plugin_program {

// Sets the application device's self-documentation to `text`. Errors propagate.
void WriteNodeSelfDocumentation(com::Ptr<com::Object>& appDevice, const std::string& text);

// The profile's FixSelfDocumentation and FixCPDescriptions with the device's interface.
void DeviceFixSelfDocumentation(com::Ptr<lns::DeviceInterface>& deviceInterface);
void DeviceFixCPDescriptions(com::Ptr<lns::DeviceInterface>& deviceInterface);

// Adds each configuration property of the network variable to cCPsRefNVsCol under its name (a
// name already there keeps its first property); does nothing unless the profile enables it.
// Reaching the variable's collection, its count or an item is not guarded.
void AppendCPRefNVCol(com::Ptr<com::Object>& networkVariable);

// Each network variable gets the SelfDocMap item of its name, else of the name in its own
// self-documentation text; one found neither way raises 20051 (earlier ones keep what was
// written, later ones are not visited).
void FixSelfDocumentationGeneric(const com::Ptr<lns::DeviceInterface>& deviceInterface);
// Device-level properties by name, LonMark objects' properties by functional-profile name, each
// looked up in CPAsNVMap; a hit writes the marker into the description. Never fails.
void FixCPDescriptionsGeneric(const com::Ptr<lns::DeviceInterface>& deviceInterface);

// The key a self-documentation text names: the part after its first ";" up to a second ";", or
// the whole text when it has none.
std::string SelfDocKey(const std::string& selfDoc);

}  // namespace plugin_program
