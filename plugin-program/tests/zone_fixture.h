#pragma once
// A zone-controller profile for tests: the zone build's 36-entry self-documentation table with
// the generic fix-ups, the referenced-properties collection switched on, and a CP-as-NV map of
// the test's choice.
#include <iterator>
#include <vector>

#include "plugin_program/DeviceProfile.h"
#include "plugin_program/SelfDoc.h"

namespace zone_fixture {

namespace pp = plugin_program;

inline const pp::TableEntry kZoneSelfDoc[] = {
    {"nvoFileDirectory", "@0|8;nvoFileDirectory"}, {"nviRequest", "@0|1;nviRequest"},
    {"nvoStatus", "@0|2;nvoStatus"},               {"nviHalvorVar2", "$0#3001;nviHalvorVar2"},
    {"nvoHalvorVar9", "$0#3002;nvoHalvorVar9"},   {"nvoAlarmMessage", "@0#3003;nvoAlarmMessage"},
    {"nviSpaceTemp", "@1|1;nviSpaceTemp"},         {"nviSetpoint", "@1|2;nviSetpoint"},
    {"nviSetptOffset", "@1|3;nviSetptOffset"},     {"nviSetptShift", "@1|4;nviSetptShift"},
    {"nviOccSchedule", "@1|5;nviOccSchedule"},     {"nviOccManCmd", "@1|6;nviOccManCmd"},
    {"nviOccSensor", "@1|7;nviOccSensor"},         {"nviApplicMode", "@1|8;nviApplicMode"},
    {"nviHeatCool", "@1|9;nviHeatCool"},           {"nviComprEnable", "@1|11;nviComprEnable"},
    {"nviAuxHeatEnable", "@1|12;nviAuxHeatEnable"}, {"nviEconEnable", "@1|13;nviEconEnable"},
    {"nviEmergOverride", "@1|17;nviEmergOverride"}, {"nviOutdoorTemp", "@1|19;nviOutdoorTemp"},
    {"nviSpaceRH", "@1|20;nviSpaceRH"},            {"nviSpaceCO2", "@1|22;nviSpaceCO2"},
    {"nvoSpaceTemp", "@1|26;nvoSpaceTemp"},        {"nvoUnitStatus", "@1|27;nvoUnitStatus"},
    {"nvoEffectSetpt", "@1|28;nvoEffectSetpt"},    {"nvoEffectOccup", "@1|29;nvoEffectOccup"},
    {"nvoHeatCool", "@1|30;nvoHeatCool"},          {"nvoSetpoint", "@1|31;nvoSetpoint"},
    {"nvoDischAirTemp", "@1|34;nvoDischAirTemp"},  {"nvoTerminalLoad", "@1|37;nvoTerminalLoad"},
    {"nvoSpaceRH", "@1|43;nvoSpaceRH"},            {"nvoOutdoorTemp", "@1|45;nvoOutdoorTemp"},
    {"nvoSpaceCO2", "@1|46;nvoSpaceCO2"},          {"nviHalvorVar1", "$1#4001;nviHalvorVar1"},
    {"nvoHalvorVar7", "$1#4003;nvoHalvorVar7"},    {"nviHalvorVar1401", "@1#6001;nviHalvorVar1401"},
};

inline pp::DeviceProfile zoneProfile(std::vector<pp::TableEntry> cpAsNv = {}) {
  pp::DeviceProfile p;
  p.plugInName = "Halvor Sentor VT903r3";
  p.nodeSelfDocumentation = "&3.3@0,8500;Sentor VT903";
  p.deviceNameAddress = "CF1D";
  p.supportsFileType2Config = true;
  p.appendCPRefNVColEnabled = true;
  p.selfDocEntries.assign(std::begin(kZoneSelfDoc), std::end(kZoneSelfDoc));
  p.cpAsNvEntries = std::move(cpAsNv);
  p.FixSelfDocumentation = pp::FixSelfDocumentationGeneric;
  p.FixCPDescriptions = pp::FixCPDescriptionsGeneric;
  return p;
}

}  // namespace zone_fixture
