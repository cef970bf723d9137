/*
 * Holds the air-handler controller's fixed data and Profile, which assembles that data once into
 * the DeviceProfile the shared program code reads. Three tables feed it. The first pairs
 * configuration-property names, some ending in ':' and a number, with marker texts. The second
 * pairs network-variable names with self-documentation texts. The third pairs positions in the
 * device's network-variable collection, counted from 1, with texts that FixSelfDocumentation uses
 * at those positions instead of the lookup by name. Profile also stores the program's names,
 * identifiers and template, and the two fix-up functions.
 */
#include "KR220r2_Defs.h"

#include "com/error.h"

namespace KR220r2_Defs {

namespace {

using plugin_program::FixUpPosition;
using plugin_program::TableEntry;

// CPAsNVMap: 26 entries, in the order they are added.
const TableEntry kCPAsNVEntries[] = {
    {"SCPTbypassTime:2", "CPAsNV;nciBypassTime:4"},
    {"SCPTbypassTime:1", "CPAsNV;nciBypassTime:5"},
    {"SCPTdischargeAirCoolingSetpoint", "CPAsNV;nciDAClSP"},
    {"SCPTdischargeAirHeatingSetpoint", "CPAsNV;nciDAHtSP"},
    {"SCPTdevMajVer", "CPAsNV;nciDevMajVer"},
    {"SCPTdevMinVer", "CPAsNV;nciDevMinVer"},
    {"SCPTductStaticPressureLimit", "CPAsNV;nciDuctStatLim"},
    {"SCPTductStaticPressureSetpoint", "CPAsNV;nciDuctStatSP"},
    {"SCPTexhaustEnablePosition", "CPAsNV;nciExhStartPos"},
    {"SCPThvacType:2", "CPAsNV;nciHvacType:52"},
    {"SCPThvacType:1", "CPAsNV;nciHvacType:53"},
    {"SCPTlocation:2", "CPAsNV;nciLocation:56"},
    {"SCPTlocation:1", "CPAsNV;nciLocation:57"},
    {"SCPTmixedAirLowLimitSetpoint", "CPAsNV;nciMALowLimitSP"},
    {"SCPTmaxDischargeAirCoolingSetpoint", "CPAsNV;nciMaxDAClSP"},
    {"SCPTmaxDischargeAirHeatingSetpoint", "CPAsNV;nciMaxDAHtSP"},
    {"SCPTmaxDuctStaticPressureSetpoint", "CPAsNV;nciMaxDuctStatSP"},
    {"SCPTminDischargeAirCoolingSetpoint", "CPAsNV;nciMinDAClSP"},
    {"SCPTminDischargeAirHeatingSetpoint", "CPAsNV;nciMinDAHtSP"},
    {"SCPTminDuctStaticPressureSetpoint", "CPAsNV;nciMinDuctStatSP"},
    {"SCPTminSendTime:2", "CPAsNV;nciMinOutTm:71"},
    {"SCPTminSendTime:1", "CPAsNV;nciMinOutTm:72"},
    {"SCPToutdoorAirTempSetpoint", "CPAsNV;nciOATSP"},
    {"SCPTsetPnts:2", "CPAsNV;nciSetpoints:91"},
    {"SCPTsetPnts:1", "CPAsNV;nciSetpoints:92"},
    {"SCPThumSetpt", "CPAsNV;nciSpaceRHSetpt"},
};

// SelfDocMap: 167 entries, by key without regard to case. "\\x80" and its kin are four
// characters in the string, as the device documentation writes them.
const TableEntry kSelfDocEntries[] = {
    {"nciAHBIPDef", "~0,,6\\x88,10;nciAHBIPDef"},
    {"nciApplication", "~1,2,4\\x88,2;nciApplication"},
    {"nciBootVer", "~0,,6\\xA4,29;nciBootVer"},
    {"nciBypassTime", "&1,2,0\\x80,34;nciBypassTime"},
    {"nciCmpMinOff", "~0,,6\\x80,36;nciCmpMinOff"},
    {"nciCmpMinOn", "~0,,6\\x80,57;nciCmpMinOn"},
    {"nciCool", "~1,2,4\\xA4,9;nciCool"},
    {"nciCoolCap", "~0,,6\\x88,24;nciCoolCap"},
    {"nciCoolLockout", "~0,,6\\x80,30;nciCoolLockout"},
    {"nciCRC", "~0,,3\\x88,1"},  // head only
    {"nciDAClSP", "&1,2,0\\x80,183;nciDAClSP"},
    {"nciDAHtSP", "&1,2,0\\x80,184;nciDAHtSP"},
    {"nciDATCool", "~0,,6\\x88,13;nciDATCool"},
    {"nciDATDX", "~0,,6\\x88,32;nciDATDX"},
    {"nciDATEcon", "~0,,6\\x88,14;nciDATEcon"},
    {"nciDATEH", "~0,,6\\x88,33;nciDATEH"},
    {"nciDATFB", "~0,,6\\x88,16;nciDATFB"},
    {"nciDATHeat", "~0,,6\\x88,15;nciDATHeat"},
    {"nciDATLowLimit", "~0,,6\\x80,34;nciDATLowLimit"},
    {"nciDaytime", "~1,2,4\\x80,6;nciDaytime"},
    {"nciDaytimeTerm", "~1,2,4\\x80,15;nciDaytimeTerm"},
    {"nciDefrostSetpt", "~0,,6\\x80,69;nciDefrostSetpt"},
    {"nciDevBuildNum", "~1,0,3\\xA4,3;nciDevBuildNum"},
    {"nciDeviceConfig", "~0,,3\\x80,2;nciDeviceConfig"},
    {"nciDevMajVer", "&1,0,0\\x84,165;nciDevMajVer"},
    {"nciDevMinVer", "&1,0,0\\xA4,166;nciDevMinVer"},
    {"nciDHReheatStage", "~0,,6\\x80,31;nciDHReheatStage"},
    {"nciDischAirLimts", "~1,2,6\\x80,35;nciDischAirLimts"},
    {"nciDSPress", "~0,,6\\x88,12;nciDSPress"},
    {"nciDuctStatLim", "&1,2,0\\x80,192;nciDuctStatLim"},
    {"nciDuctStatSP", "&1,2,0\\x80,189;nciDuctStatSP"},
    {"nciEconConfig", "~1,2,4\\x80,4;nciEconConfig"},
    {"nciEconVent", "~1,2,4\\x80,11;nciEconVent"},
    {"nciExhaustConfig", "~1,1,4\\x80,8;nciExhaustConfig"},
    {"nciExhConfig1", "~0,,6\\x80,5;nciExhConfig1"},
    {"nciExhRet", "~1,2,4\\x80,12;nciExhRet"},
    {"nciExhStartPos", "&1,2,0\\x80,202;nciExhStartPos"},
    {"nciFanConfig1", "~0,,6\\x80,3;nciFanConfig1"},
    {"nciFBHeatMod", "~0,,6\\x80,2;nciFBHeatMod"},
    {"nciFreezeAvoid", "~1,2,4\\x80,13;nciFreezeAvoid"},
    {"nciHeatCap", "~0,,6\\x88,25;nciHeatCap"},
    {"nciHeatStages", "~0,,6\\x80,70;nciHeatStages"},
    {"nciHumRatioPID", "~0,,6\\x88,62;nciHumRatioPID"},
    {"nciHumRatioStage", "~0,,6\\x88,63;nciHumRatioStage"},
    {"nciHvacType", "&1,2,0\\x80,169;nciHvacType"},
    {"nciLanguages", "~1,0,6\\xA4,74;nciLanguages"},
    {"nciLoaderVer", "~0,,6\\xA4,64;nciLoaderVer"},
    {"nciLocation", "&1,2,0\\x80,17;nciLocation"},
    {"nciLowAmbLock", "~0,,6\\x88,8;nciLowAmbLock"},
    {"nciMALowLimitSP", "&1,2,0\\x80,196;nciMALowLimitSP"},
    {"nciMATCal", "~0,,6\\x88,6;nciMATCal"},
    {"nciMATHeat", "~0,,6\\x88,26;nciMATHeat"},
    {"nciMATLLSP", "~1,1,6\\x80,1;nciMATLLSP"},
    {"nciMATOffset", "~0,,6\\x80,4;nciMATOffset"},
    {"nciMaxDAClSP", "&1,2,0\\x80,205;nciMaxDAClSP"},
    {"nciMaxDAHtSP", "&1,2,0\\x80,207;nciMaxDAHtSP"},
    {"nciMaxDuctStatSP", "&1,2,0\\x80,190;nciMaxDuctStatSP"},
    {"nciMaxHeatDelay", "~1,2,6\\x80,59;nciMaxHeatDelay"},
    {"nciMinDAClSP", "&1,2,0\\x80,206;nciMinDAClSP"},
    {"nciMinDAHtSP", "&1,2,0\\x80,208;nciMinDAHtSP"},
    {"nciMinDuctStatSP", "&1,2,0\\x80,191;nciMinDuctStatSP"},
    {"nciMinOutTm", "&1,2,0\\x80,52;nciMinOutTm"},
    {"nciOADRampTime", "~0,,6\\x80,27;nciOADRampTime"},
    {"nciOAMinPos", "&2,172,0\\x80,23;nciOAMinPos"},
    {"nciOATSP", "&1,2,0\\x80,199;nciOATSP"},
    {"nciOutDef", "~0,,6\\x88,11;nciOutDef"},
    {"nciPersonality2", "~1,2,4\\x80,3;nciPersonality2"},
    {"nciPreheat", "~1,2,4\\xA4,8;nciPreheat"},
    {"nciPreVentSP", "~0,,6\\x80,28;nciPreVentSP"},
    {"nciPurge", "~1,0,6\\x80,75;nciPurge"},
    {"nciRcvHrtBt", "&2,106.113.114.123.126.128.129.136,0\\x80,48;nciRcvHrtBt"},
    {"nciReheat", "~1,2,4\\xA4,10;nciReheat"},
    {"nciSensor1Cal", "~1,2,4\\x80,5;nciSensor1Cal"},
    {"nciSequence", "~0,,6\\x88,9;nciSequence"},
    {"nciSetpoints", "&1,2,0\\x80,60;nciSetpoints"},
    {"nciSndHrtBt",
     "&2,148.149.151.152.153.154.155.159.160.161.162.163.165.166.168.172.174.176.179.181.183.185.204.207,0\\x80,49;"
     "nciSndHrtBt"},
    {"nciSpaceCool", "~0,,6\\x88,17;nciSpaceCool"},
    {"nciSpaceHeat", "~0,,6\\x88,18;nciSpaceHeat"},
    {"nciSpaceRHOffset", "~1,1,4\\x80,10;nciSpaceRHOffset"},
    {"nciSpaceRHSetpt", "&1,1,0\\x80,36;nciSpaceRHSetpt"},
    {"nciSteam", "~0,,6\\x88,7;nciSteam"},
    {"nciSupplyFan", "~1,2,4\\x80,7;nciSupplyFan"},
    {"nciUICal", "~0,,6\\x88,60;nciUICal"},
    {"nciUIDef", "~0,,6\\x80,58;nciUIDef"},
    {"nciUnoccSpRHOfst", "~1,1,4\\x80,22;nciUnoccSpRHOfst"},
    {"nciUnoccSpRHStpt", "~1,1,4\\x80,21;nciUnoccSpRHStpt"},
    {"nviApplicMode", "@2|3;nviApplicMode"},
    {"nviAuxHeatEnable", "@1|12;nviAuxHeatEnable"},
    {"nviComprEnable", "@1|11;nviComprEnable"},
    {"nviDAClSP", "@2|7;nviDAClSP"},
    {"nviDAHtSP", "@2|8;nviDAHtSP"},
    {"nviDuctStaticSP", "@2|6;nviDuctStaticSP"},
    {"nviDuctStatPress", "@2|5;nviDuctStatPress"},
    {"nviEconEnable", "@2|17;nviEconEnable"},
    {"nviEmergOverride", "@2|4;nviEmergOverride"},
    {"nviHalvorAHU1400", "$0#6001;nviHalvorAHU1400"},
    {"nviHalvorAHU1402", "$0#6010;nviHalvorAHU1402"},
    {"nviHalvorAHU1403", "$0#6011;nviHalvorAHU1403"},
    {"nviHalvorVar1", "$1#4001;nviHalvorVar1"},
    {"nviHalvorVar1401", "$0#6002;nviHalvorVar1401"},
    {"nviHalvorVar2", "$0#3001"},  // head only
    {"nviHeatCool", "@1|9;nviHeatCool"},
    {"nviOAMinPos", "@2|18;nviOAMinPos"},
    {"nviOccManCmd", "@2|2;nviOccManCmd"},
    {"nviOccSchedule", "@2|1;nviOccSchedule"},
    {"nviOccSensor", "@1|7;nviOccSensor"},
    {"nviOutdoorTemp", "@2|20;nviOutdoorTemp"},
    {"nviPriCoolEnable", "@2|15;nviPriCoolEnable"},
    {"nviPriHeatEnable", "@2|16;nviPriHeatEnable"},
    {"nviRequest", "@0|1"},  // head only
    {"nviSetpoint", "@1|2;nviSetpoint"},
    {"nviSetptOffset", "@1|3;nviSetptOffset"},
    {"nviSetptShift", "@1|4;nviSetptShift"},
    {"nviSourceTemp", "@1|18;nviSourceTemp"},
    {"nviSpaceRH", "@1|20;nviSpaceRH"},
    {"nviSpaceTemp", "@2|26;nviSpaceTemp"},
    {"nviTimeSet", "@0|3"},  // head only
    {"nviValveOverride", "@2#4001;nviValveOverride"},
    {"nvoAlarmMessage", "@0#3003;nvoAlarmMessage"},
    {"nvoApplicMode", "@2|41;nvoApplicMode"},
    {"nvoDischAirTemp", "@2|35;nvoDischAirTemp"},
    {"nvoDuctStatPress", "@2|38;nvoDuctStatPress"},
    {"nvoEconEnabled", "@2|55;nvoEconEnabled"},
    {"nvoEffDATempSP", "@2|37;nvoEffDATempSP"},
    {"nvoEffDuctStatSP", "@2|39;nvoEffDuctStatSP"},
    {"nvoEffectOccup", "@2|42;nvoEffectOccup"},
    {"nvoEffectSetpt", "@1|28;nvoEffectSetpt"},
    {"nvoEnterWaterTmp", "@1#4005;nvoEnterWaterTmp"},
    {"nvoExhFanOnOff", "@2|47;nvoExhFanOnOff"},
    {"nvoExhFanStatus", "@2|46;nvoExhFanStatus"},
    {"nvoFBDamper", "@2#4003;nvoFBDamper"},
    {"nvoHalvorAHU1700", "$0#6003;nvoHalvorAHU1700"},
    {"nvoHalvorAHU1701", "$0#6004;nvoHalvorAHU1701"},
    {"nvoHalvorVar1702", "$0#6005;nvoHalvorVar1702"},
    {"nvoHalvorVar1703", "$0#6006;nvoHalvorVar1703"},
    {"nvoHalvorVar1704", "$0#6007;nvoHalvorVar1704"},
    {"nvoHalvorVar1705", "$0#6008;nvoHalvorVar1705"},
    {"nvoHalvorVar1706", "$0#6009;nvoHalvorVar1706"},
    {"nvoHalvorVar1707", "$0#6012;nvoHalvorVar1707"},
    {"nvoHalvorVar1708", "$0#6013;nvoHalvorVar1708"},
    {"nvoHalvorVar1709", "$0#6014;nvoHalvorVar1709"},
    {"nvoHalvorVar1710", "$0#6015;nvoHalvorVar1710"},
    {"nvoHalvorVar1711", "$0#6016;nvoHalvorVar1711"},
    {"nvoHalvorVar1712", "$0#6027;nvoHalvorVar1712"},
    {"nvoHalvorVar1713", "$0#6028;nvoHalvorVar1713"},
    {"nvoHalvorVar1714", "$0#6029;nvoHalvorVar1714"},
    {"nvoHalvorVar1715", "$0#6030;nvoHalvorVar1715"},
    {"nvoHalvorVar7", "$2#4002;nvoHalvorVar7"},
    {"nvoHalvorVar9", "$0#3002"},  // head only
    {"nvoHeatCool", "@2|40;nvoHeatCool"},
    {"nvoLocalDSPress", "@2#4005;nvoLocalDSPress"},
    {"nvoLocalOATemp", "@2|58;nvoLocalOATemp"},
    {"nvoLocalSpaceTmp", "@1|65;nvoLocalSpaceTmp"},
    {"nvoMATemp", "@2|65;nvoMATemp"},
    {"nvoMATSP", "$0#6017;nvoMATSP"},
    {"nvoMixedAirTemp", "@1|64;nvoMixedAirTemp"},
    {"nvoOADamper", "@2|56;nvoOADamper"},
    {"nvoOccSchedule", "@2#4010;nvoOccSchedule"},
    {"nvoOutdoorTemp", "@2|59;nvoOutdoorTemp"},
    {"nvoSetpoint", "@1|31;nvoSetpoint"},
    {"nvoSpaceCO2", "@2#4007;nvoSpaceCO2"},
    {"nvoSpaceRH", "@2|68;nvoSpaceRH"},
    {"nvoSpaceTemp", "@2|66;nvoSpaceTemp"},
    {"nvoStatus", "@0|2"},  // head only
    {"nvoTerminalLoad", "@1|37;nvoTerminalLoad"},
    {"nvoTimeSet", "@0#3004;nvoTimeSet"},
    {"nvoUnitStatus", "@2|36;nvoUnitStatus"},
};

// FixUpPositionTable: 42 positions in the network-variable collection (from 1).
const FixUpPosition kFixUpPositions[] = {
    {3, "~1,1,4\\x88,3;nciApplication"},
    {6, "&1,1,0\\x80,34;nciBypassTime"},
    {10, "~1,1,4\\xA4,15;nciCool"},
    {32, "~1,1,4\\x80,6;nciDischAirLimts"},
    {37, "~1,1,4\\x80,7;nciEconConfig"},
    {39, "~1,1,4\\x80,17;nciEconVent"},
    {43, "~1,1,4\\x80,18;nciExhRet"},
    {48, "~1,1,4\\x80,12;nciFreezeAvoid"},
    {54, "&1,1,0\\x80,169;nciHvacType"},
    {58, "&1,1,0\\x80,17;nciLocation"},
    {73, "&1,1,0\\x80,52;nciMinOutTm"},
    {76, "&2,173,0\\x80,23;nciOAMinPos"},
    {80, "~1,1,4\\x80,5;nciPersonality2"},
    {82, "~1,1,4\\xA4,14;nciPreheat"},
    {86, "&2,107.108.109.155.188.124.125.127.132.133.134.135.137,0\\x80,48;nciRcvHrtBt"},
    {88, "~1,1,4\\xA4,16;nciReheat"},
    {90, "~1,1,4\\x80,9;nciSensor1Cal"},
    {93, "&1,1,0\\x80,60;nciSetpoints"},
    {95, "&2,150.156.157.158.164.167.169.171.173.175.177.178.180.182.184.185.186.205.208,0\\x80,49;nciSndHrtBt"},
    {102, "~1,1,4\\x80,13;nciSupplyFan"},
    {108, "@1|8;nviApplicMode"},
    {116, "@1|13;nviEconEnable"},
    {118, "@1|17;nviEmergOverride"},
    {121, "@1|59;nviOAMinPos"},
    {123, "@1|6;nviOccManCmd"},
    {125, "@1|5;nviOccSchedule"},
    {128, "@1|19;nviOutdoorTemp"},
    {138, "@1|1;nviSpaceTemp"},
    {147, "@1|15;nviValveOverride"},
    {151, "@1|34;nvoDischAirTemp"},
    {157, "@1|29;nvoEffectOccup"},
    {163, "@1#4007;nvoFBDamper"},
    {165, "@1|30;nvoHeatCool"},
    {170, "@1#4008;nvoMATemp"},
    {174, "@1|42;nvoOADamper"},
    {176, "@1#4018;nvoOccSchedule"},
    {178, "@1|45;nvoOutdoorTemp"},
    {181, "@1|46;nvoSpaceCO2"},
    {183, "@1|43;nvoSpaceRH"},
    {185, "@1|26;nvoSpaceTemp"},
    {206, "$1#4003;nvoHalvorVar7"},
    {209, "@1|27;nvoUnitStatus"},
};

}  // namespace

// Returns the program's single profile. It is built on the first call, and every later call
// returns the same object. The reference therefore stays valid until the process ends, and callers
// that read a field such as fixUpPositions on each call all see the same data.
const plugin_program::DeviceProfile& Profile() {
  // A function-local static initialised by a lambda that is called at once. The language runs the
  // lambda a single time, and a thread that calls during the first build waits for it to finish.
  // Because the object is const, no caller can change the profile once it is built.
  static const plugin_program::DeviceProfile profile = [] {
    // Fields are filled on a local object that is then returned whole, so the static is never seen
    // half set.
    plugin_program::DeviceProfile p;
    p.programName = "LNS_KR220r2_PI";
    p.projectDescription = "Halvor KR220r2 LNS Plug-in";
    // plugInName reaches further than the other texts. CRegistry::AppKey puts it in every
    // app-setting key path under the current user. InitPlugInCommands uses it as both the name and
    // the description of each command record. Changing it therefore moves where user settings are
    // stored and renames the launch command.
    p.plugInName = "Halvor Sentor KR220r2";
    // progId is programName followed by the name of the LNSPlugInAPI interface that main serves.
    p.progId = "LNS_KR220r2_PI.LNSPlugInAPI";
    // classId and interfaceId are GUID texts in the brace form the registry uses.
    p.classId = "{5C1E7B6B-1B88-4EBB-B4C3-B6A6462B36F4}";
    p.interfaceId = "{9EE1F3D6-3F24-42FC-AA79-E245BBDBB32B}";
    // programId and templateName are copied, with the plug-in name, into each command record that
    // InitPlugInCommands fills.
    p.programId = "80009C560A030403";
    p.templateName = "0001_KR220_V2D_2_0_67";
    // The node's own self-documentation, kept exactly as written and separate from the
    // per-variable texts in the tables.
    p.nodeSelfDocumentation = "&3.3@0,8508,8610;Sentor KR220 s/w part# 7315-2864-09 Rev# 2";
    // Names a network variable that also has a row in the self-documentation table and a
    // replacement at position 58 of the fix-up table.
    p.deviceNameAddress = "nciLocation";
    p.supportsFileType2Config = false;
    p.appendCPRefNVColEnabled = false;
    // Each table is copied into the profile's vector in its written order through std::begin and
    // std::end. Adding or removing a row therefore needs no count to be kept anywhere else.
    p.cpAsNvEntries.assign(std::begin(kCPAsNVEntries), std::end(kCPAsNVEntries));
    // Rows not marked head only have a text that ends in ';' and the row's own key, as in
    // "nciCool" with "~1,2,4\\xA4,9;nciCool". Head-only rows are copied like the rest.
    p.selfDocEntries.assign(std::begin(kSelfDocEntries), std::end(kSelfDocEntries));
    // The rows run by ascending position, but FixSelfDocumentation searches the whole vector with
    // find_if for each variable, so the order does not change the result. For example, at position
    // 54 it writes "&1,1,0\\x80,169;nciHvacType" in place of the named row's "&1,2,0..." text. If
    // the name that SelfDocKey takes from that text does not match the variable found at 54
    // (ignoring case), it raises vbErrInvalidCall instead.
    p.fixUpPositions.assign(std::begin(kFixUpPositions), std::end(kFixUpPositions));
    // Stored as plain function pointers to this namespace's functions. Each one raises
    // vbErrObjectNotSet when the device's interface passed to it is not set.
    p.FixSelfDocumentation = FixSelfDocumentation;
    // FixCPDescriptions tries a property's name first, then the name followed by ':' and the
    // LonMark object's index counted from zero. For the third object (j = 3) the second lookup
    // gives keys of the form "SCPTbypassTime:2".
    p.FixCPDescriptions = FixCPDescriptions;
    // If any step above throws, for example when an assign cannot allocate, the static stays
    // unbuilt and the next call runs the lambda again.
    return p;
  }();
  return profile;
}

}  // namespace KR220r2_Defs
