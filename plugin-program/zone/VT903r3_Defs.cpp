/*
 * Supplies the zone controller's device profile: a function-local static built on the first call
 * from fixed identity strings, the self-documentation table above and the two fix-up entries, then
 * returned by reference for the rest of the process. main hands that reference straight to the
 * library's program runner together with the interface contract, so every field set here is read
 * from one shared object.
 */
#include "VT903r3_Defs.h"

#include <iterator>

#include "plugin_program/SelfDoc.h"

namespace VT903r3_Defs {

namespace {

using plugin_program::TableEntry;

// SelfDocMap: 36 entries, in the order they are added. The device has no configuration network
// variables, so no head is "&" or "~", and CPAsNVMap stays empty.
const TableEntry kSelfDocEntries[] = {
    {"nvoFileDirectory", "@0|8;nvoFileDirectory"},
    {"nviRequest", "@0|1;nviRequest"},
    {"nvoStatus", "@0|2;nvoStatus"},
    {"nviHalvorVar2", "$0#3001;nviHalvorVar2"},
    {"nvoHalvorVar9", "$0#3002;nvoHalvorVar9"},
    {"nvoAlarmMessage", "@0#3003;nvoAlarmMessage"},
    {"nviSpaceTemp", "@1|1;nviSpaceTemp"},
    {"nviSetpoint", "@1|2;nviSetpoint"},
    {"nviSetptOffset", "@1|3;nviSetptOffset"},
    {"nviSetptShift", "@1|4;nviSetptShift"},
    {"nviOccSchedule", "@1|5;nviOccSchedule"},
    {"nviOccManCmd", "@1|6;nviOccManCmd"},
    {"nviOccSensor", "@1|7;nviOccSensor"},
    {"nviApplicMode", "@1|8;nviApplicMode"},
    {"nviHeatCool", "@1|9;nviHeatCool"},
    {"nviComprEnable", "@1|11;nviComprEnable"},
    {"nviAuxHeatEnable", "@1|12;nviAuxHeatEnable"},
    {"nviEconEnable", "@1|13;nviEconEnable"},
    {"nviEmergOverride", "@1|17;nviEmergOverride"},
    {"nviOutdoorTemp", "@1|19;nviOutdoorTemp"},
    {"nviSpaceRH", "@1|20;nviSpaceRH"},
    {"nviSpaceCO2", "@1|22;nviSpaceCO2"},
    {"nvoSpaceTemp", "@1|26;nvoSpaceTemp"},
    {"nvoUnitStatus", "@1|27;nvoUnitStatus"},
    {"nvoEffectSetpt", "@1|28;nvoEffectSetpt"},
    {"nvoEffectOccup", "@1|29;nvoEffectOccup"},
    {"nvoHeatCool", "@1|30;nvoHeatCool"},
    {"nvoSetpoint", "@1|31;nvoSetpoint"},
    {"nvoDischAirTemp", "@1|34;nvoDischAirTemp"},
    {"nvoTerminalLoad", "@1|37;nvoTerminalLoad"},
    {"nvoSpaceRH", "@1|43;nvoSpaceRH"},
    {"nvoOutdoorTemp", "@1|45;nvoOutdoorTemp"},
    {"nvoSpaceCO2", "@1|46;nvoSpaceCO2"},
    {"nviHalvorVar1", "$1#4001;nviHalvorVar1"},
    {"nvoHalvorVar7", "$1#4003;nvoHalvorVar7"},
    {"nviHalvorVar1401", "@1#6001;nviHalvorVar1401"},
};

}  // namespace

// Called through the profile's function member rather than directly; the generic routine receives
// the same device interface unchanged.
void FixSelfDocumentation(const com::Ptr<lns::DeviceInterface>& deviceInterface) {
  plugin_program::FixSelfDocumentationGeneric(deviceInterface);
}

void FixCPDescriptions(const com::Ptr<lns::DeviceInterface>& deviceInterface) {
  plugin_program::FixCPDescriptionsGeneric(deviceInterface);
}

// Every caller gets the same object, so a field changed here affects every later reader of the
// profile.
const plugin_program::DeviceProfile& Profile() {
  // An immediately invoked lambda fills the profile, and the function-local static is initialized
  // only once, on the first call, even under concurrent first calls in C++11 and later.
  static const plugin_program::DeviceProfile profile = [] {
    plugin_program::DeviceProfile p;
    p.programName = "LNS_VT903r3_PI";
    p.projectDescription = "Halvor VT903r3 LNS Plug-in";
    p.plugInName = "Halvor Sentor VT903r3";
    p.progId = "LNS_VT903r3_PI.LNSPlugInAPI";
    p.classId = "{A1DA77AB-5810-4BE9-9FAB-E8BA52BF4D44}";
    p.interfaceId = "{54D596BD-902E-4D36-80FC-D39B8FE58D49}";
    p.programId = "80009C550003040D";
    p.templateName = "0005_VT903r3_NFD_1_09";
    p.nodeSelfDocumentation = "&3.3@0,8500;Sentor VT903";
    p.deviceNameAddress = "CF1D";
    p.supportsFileType2Config = true;
    p.appendCPRefNVColEnabled = true;
    // std::begin and std::end take the array's own length, so adding or removing a table row needs
    // no count to be changed here; entries keep the table's order.
    p.selfDocEntries.assign(std::begin(kSelfDocEntries), std::end(kSelfDocEntries));
    // The profile stores the functions and does not call them; whoever runs the profile decides
    // when they are applied.
    p.FixSelfDocumentation = FixSelfDocumentation;
    p.FixCPDescriptions = FixCPDescriptions;
    return p;
  }();
  // The reference stays valid for the life of the process because it points at the static.
  return profile;
}

}  // namespace VT903r3_Defs
