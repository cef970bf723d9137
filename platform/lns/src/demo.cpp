/*
 * Builds sample device descriptions for a demonstration network and opens one device of it through
 * the object server. Each description fills in a name, subsystem, program id, template,
 * self-documentation and LonMark objects, then derives its network variables. For the two fixed
 * devices, each name/self-doc pair from the included tables goes through shapeOf for type, length
 * and a sample value, and through blockOf for its block. For the programmable controller, the
 * variables are copied straight from a controller image. make hands all three descriptions to
 * makeNetwork, and open walks server, network, system and subsystem down to the named device,
 * opening each level before asking it for its children.
 */
#include "lns/demo.h"

#include <map>

#include "com/error.h"
#include "com/text.h"
#include "lns/store.h"
#include "store.h"

namespace lns::demo {

namespace {

// One row of the included tables, used for both fixed devices: a network variable's name and its
// self-documentation string, which blockOf and typeNumberOf parse.
struct AhuNv {
  const char* name;
  const char* selfDoc;
};

#include "demo_ahu.inc"
#include "demo_zone.inc"

using B = std::vector<std::uint8_t>;

// Two bytes, high byte first, and bits above 16 are dropped: be16(2150) gives {0x08, 0x66}, since
// 2150 = 8 × 256 + 102.
B be16(int v) { return {static_cast<std::uint8_t>((v >> 8) & 0xFF), static_cast<std::uint8_t>(v & 0xFF)}; }

// Type and length of a network variable from its name, with a plausible value. Standard types:
// 105 temperature (0.01 degC), 81 percent (0.005 %), 29 ppm, 113 pressure (Pa), 95 switch,
// 108 HVAC mode, 109 occupancy, 103 emergency, 112 HVAC status, 84 time stamp, 36 text,
// 128 time-of-day event, 123 minutes, 107 seconds, 92/93 object request/status.
struct Shape {
  int type;
  int length;
  B value;
};

// Exact names are tested first, then substrings in a fixed order, and the first hit wins, so the
// order settles overlaps. "nciDuctStatSP" holds both "Stat" and "SP" and becomes pressure (113),
// because the "Stat" test comes before the temperature test. A name that matches nothing gets type
// 0 and zero bytes: 40 for three named structures, 4 for other "nci" names, otherwise 2.
Shape shapeOf(const std::string& name, const std::string& deviceName) {
  auto has = [&](const char* s) { return name.find(s) != std::string::npos; };
  auto is = [&](const char* s) { return name == s; };
  if (is("nciLocation")) return {36, 31, textBytes(deviceName, 31)};
  if (is("nvoAlarmMessage")) return {36, 31, textBytes("P No alarm", 31)};
  if (is("nviTimeSet") || is("nvoTimeSet")) return {84, 7, {0x07, 0xE8, 6, 14, 9, 30, 0}};
  if (is("nviOccSchedule") || is("nvoOccSchedule") || is("nvoOccTOD")) return {128, 5, {0, 1, 0, 120, 0}};
  if (is("nvoUnitStatus")) return {112, 10, {1, 0x00, 0x00, 0x00, 0x00, 0x27, 0x10, 0x00, 0x00, 0x00}};
  if (is("nciSetpoints")) return {106, 12, {0x08, 0x98, 0x08, 0xFC, 0x09, 0x60, 0x07, 0xD0, 0x07, 0x6C, 0x06, 0xA4}};
  if (is("nviRequest")) return {92, 3, {0, 0, 0}};
  if (is("nvoStatus")) return {93, 4, {0, 0, 0, 0}};
  if (has("ApplicMode") || has("HeatCool")) return {108, 1, {0}};
  if (has("EmergOverride")) return {103, 1, {0}};
  // Only the manual occupancy command starts at 255; every other occupancy variable starts at 0.
  if (has("OccManCmd") || has("OccSensor") || has("EffectOccup") || has("Occupancy") || has("DeviceOccup"))
    return {109, 1, {has("OccManCmd") ? std::uint8_t(255) : std::uint8_t(0)}};
  if (has("BypassTime") || has("MinOutTm") || has("HrtBt")) return {123, 2, be16(60)};
  if (has("DevMajVer")) return {0, 1, {2}};
  if (has("DevMinVer")) return {0, 1, {67}};
  if (has("HvacType")) return {0, 1, {1}};
  if (has("RH")) return {81, 2, be16(9000)};
  if (has("CO2") || has("PPM")) return {29, 2, be16(650)};
  if (has("Press") || has("Stat") || has("DSPress")) return {113, 2, be16(250)};
  if (has("Damper") || has("Pos") || has("Load") || has("Percent")) return {81, 2, be16(6000)};
  if (has("Enable") || has("Switch") || has("FanStatus") || has("FanOnOff") || has("Override"))
    return {95, 2, {200, 1}};
  if (has("Flow")) return {15, 2, be16(420)};
  if (has("Volts")) return {44, 2, be16(24)};
  if (has("Current")) return {2, 2, be16(12)};
  if (has("Count")) return {8, 2, be16(0)};
  if (has("Temp") || has("Tmp") || has("SP") || has("Setpt") || has("Setpoint")) return {105, 2, be16(2150)};
  // The maker's own structures: a few are long enough to travel as explicit messages.
  if (is("nciDeviceConfig") || is("nciUIDef") || is("nciAHBIPDef")) return {0, 40, B(40, 0)};
  if (name.rfind("nci", 0) == 0) return {0, 4, B(4, 0)};
  return {0, 2, B(2, 0)};
}

// The functional block a self-documentation string documents: "@b|m", "$b#n", "&1,b,..." and
// "~1,b,..."; everything else belongs to the node object (0).
int blockOf(const std::string& sd) {
  if (sd.empty()) return 0;
  // Only one digit is read after '@' or '$', so "@12|..." gives 1. The '&'/'~' form reads the
  // number after "1," with atoi, so "&1,12,0,34" gives 12, and a field that is no number gives 0.
  if ((sd[0] == '@' || sd[0] == '$') && sd.size() > 1 && std::isdigit(static_cast<unsigned char>(sd[1]))) return sd[1] - '0';
  if ((sd[0] == '&' || sd[0] == '~') && sd.size() > 4 && sd[1] == '1' && sd[2] == ',')
    return std::atoi(sd.c_str() + 3);
  return 0;
}

int typeNumberOf(const std::string& sd) {
  // The last comma-separated field of the head ("&1,2,0\x80,34" gives 34).
  std::string head = sd.substr(0, sd.find(';'));
  auto comma = head.rfind(',');
  return comma == std::string::npos ? 0 : std::atoi(head.c_str() + comma + 1);
}

// Every name not starting with "nvo" counts as an input, "nci" configuration variables included;
// type, length and starting value come from shapeOf, the block from the caller.
NvSpec nv(const std::string& name, const std::string& device, int lm, const std::string& sd = {}) {
  Shape s = shapeOf(name, device);
  NvSpec n;
  n.name = name;
  n.type = s.type;
  n.length = s.length;
  n.value = s.value;
  n.input = name.rfind("nvo", 0) != 0;
  n.lmIndex = lm;
  n.selfDoc = sd;
  return n;
}

}  // namespace

DeviceDescription airHandler() {
  DeviceDescription d;
  d.name = kAirHandler;
  d.subsystem = kSubsystem;
  d.programId = "80009C560A030403";
  d.templateName = "0001_KR220_V2D_2_0_67";
  d.deviceSelfDoc = "&3.3@0,8508,8610;Sentor KR220 s/w part# 7315-2864-09 Rev# 2";
  d.lonMarkObjects = {{0, "NodeObject", "Node object", 0, -1, 0},
                      {1, "UnitController", "Unit controller", 8508, -1, 0},
                      {2, "DischargeAir", "Discharge air controller", 8610, -1, 0}};
  for (const AhuNv& e : kAhuNvs) {
    std::string sd = e.selfDoc;
    NvSpec n = nv(e.name, d.name, blockOf(sd), sd);
    // Self-documentation opening with '&' or '~' marks the variable with cpFlag 1; the other forms
    // leave the flag as NvSpec sets it.
    if (sd[0] == '&' || sd[0] == '~') n.cpFlag = 1;
    d.networkVariables.push_back(n);
  }
  // Properties the device keeps in configuration network variables: the property's type name,
  // the LonMark object that holds it (-1: the block the network variable documents), and the
  // network variable (with its index where the name occurs twice).
  struct CpNv {
    const char* type;
    int lm;
    const char* nvName;
    int nvIndex;
  };
  // nvIndex -1 means the first variable with that name. An explicit index picks one of two
  // variables sharing a name, one per block, as the two nciBypassTime entries do for blocks 2 and
  // 1.
  static const CpNv kCps[] = {
      {"SCPTbypassTime", 2, "nciBypassTime", 4},     {"SCPTbypassTime", 1, "nciBypassTime", 5},
      {"SCPTdischargeAirCoolingSetpoint", -1, "nciDAClSP", -1},
      {"SCPTdischargeAirHeatingSetpoint", -1, "nciDAHtSP", -1},
      {"SCPTdevMajVer", -1, "nciDevMajVer", -1},     {"SCPTdevMinVer", -1, "nciDevMinVer", -1},
      {"SCPTductStaticPressureLimit", -1, "nciDuctStatLim", -1},
      {"SCPTductStaticPressureSetpoint", -1, "nciDuctStatSP", -1},
      {"SCPTexhaustEnablePosition", -1, "nciExhStartPos", -1},
      {"SCPThvacType", 2, "nciHvacType", 52},        {"SCPThvacType", 1, "nciHvacType", 53},
      {"SCPTlocation", 2, "nciLocation", 56},        {"SCPTlocation", 1, "nciLocation", 57},
      {"SCPTmixedAirLowLimitSetpoint", -1, "nciMALowLimitSP", -1},
      {"SCPTmaxDischargeAirCoolingSetpoint", -1, "nciMaxDAClSP", -1},
      {"SCPTmaxDischargeAirHeatingSetpoint", -1, "nciMaxDAHtSP", -1},
      {"SCPTmaxDuctStaticPressureSetpoint", -1, "nciMaxDuctStatSP", -1},
      {"SCPTminDischargeAirCoolingSetpoint", -1, "nciMinDAClSP", -1},
      {"SCPTminDischargeAirHeatingSetpoint", -1, "nciMinDAHtSP", -1},
      {"SCPTminDuctStaticPressureSetpoint", -1, "nciMinDuctStatSP", -1},
      {"SCPTminSendTime", 2, "nciMinOutTm", 71},     {"SCPTminSendTime", 1, "nciMinOutTm", 72},
      {"SCPToutdoorAirTempSetpoint", -1, "nciOATSP", -1},
      {"SCPTsetPnts", 2, "nciSetpoints", 91},        {"SCPTsetPnts", 1, "nciSetpoints", 92},
      {"SCPThumSetpt", -1, "nciSpaceRHSetpt", -1},
  };
  // A name not found leaves idx at -1, and at() on that index throws std::out_of_range instead of
  // producing a property.
  for (const CpNv& c : kCps) {
    int idx = c.nvIndex;
    if (idx < 0)
      for (std::size_t k = 0; k < d.networkVariables.size(); ++k)
        if (d.networkVariables[k].name == c.nvName) {
          idx = static_cast<int>(k);
          break;
        }
    const NvSpec& holder = d.networkVariables.at(static_cast<std::size_t>(idx));
    CpSpec cp;
    cp.name = c.type;
    cp.scope = 0;
    // The type index comes from the holder's self-doc head and the element size from the holder's
    // length, so property and variable agree in size.
    cp.typeIndex = typeNumberOf(holder.selfDoc);
    cp.elemSize = holder.length;
    // With {"SCPTbypassTime", 2, "nciBypassTime", 4} the owner is "lm:2" and the holder "4"; with
    // lm -1 the owner is the block that the holder's self-doc names, through holder.lmIndex.
    cp.owner = "lm:" + std::to_string(c.lm >= 0 ? c.lm : holder.lmIndex);
    cp.holder = std::to_string(idx);
    d.configProperties.push_back(cp);
  }
  return d;
}

DeviceDescription zoneController() {
  DeviceDescription d;
  d.name = kZone;
  d.subsystem = kSubsystem;
  d.programId = "80009C550003040D";
  d.templateName = "0005_VT903r3_NFD_1_09";
  d.deviceSelfDoc = "&3.3@0,8500;Sentor VT903";
  d.lonMarkObjects = {{0, "NodeObject", "Node object", 0, -1, 0}, {1, "ZoneController", "Zone controller", 8500, 6, 0}};
  // Zone variables take their block from the self-documentation; unlike the air handler, no cpFlag
  // is set here.
  for (const AhuNv& e : kZoneNvs) d.networkVariables.push_back(nv(e.name, d.name, blockOf(e.selfDoc), e.selfDoc));
  // Properties as files: device-level, of the zone block, and of single network variables.
  auto cp = [&](const char* name, int index, int size, std::string owner, B value) {
    CpSpec c;
    c.name = name;
    c.typeIndex = index;
    c.elemSize = size;
    c.owner = std::move(owner);
    c.value = std::move(value);
    d.configProperties.push_back(c);
  };
  cp("SCPTlocation", 17, 31, "", textBytes("Zone 1, second floor", 31));
  cp("SCPTsetPnts", 60, 12, "lm:1", {0x08, 0x98, 0x08, 0xFC, 0x09, 0x60, 0x07, 0xD0, 0x07, 0x6C, 0x06, 0xA4});
  cp("SCPTbypassTime", 34, 2, "lm:1", be16(120));
  cp("SCPTmaxRcvTime", 48, 2, "nv:nviSpaceTemp", be16(300));
  cp("SCPTmaxSendTime", 49, 2, "nv:nvoSpaceTemp", be16(60));
  cp("SCPTminDeltaTemp", 64, 2, "nv:nvoSpaceTemp", be16(50));
  return d;
}

// The default controller builds its image from kProgrammable alone and reuses that name for the
// device.
DeviceDescription programmable() { return programmable(kProgrammable, qx740::layout::ControllerImage(kProgrammable)); }

DeviceDescription programmable(const std::string& name, const qx740::layout::ControllerImage& image) {
  DeviceDescription d;
  d.name = name;
  d.subsystem = kSubsystem;
  d.programId = qx740::layout::kProgramId;
  d.templateName = "0001_QX740_1_03";
  d.deviceSelfDoc = "&3.3@0,0,8500,8610;Sentor QX740";
  d.lonMarkObjects = {{0, "NodeObject", "Node object", 0, -1, 0},
                      {1, "Controller", "Programmable controller", 0, -1, 0},
                      {2, "SCC", "Space comfort controller", 8500, -1, 0},
                      {3, "DAC", "Discharge air controller", 8610, -1, 0}};
  // Variables are copied from the image as they are: the length is the byte count of the current
  // value, so a 2-byte value gives length 2.
  for (const auto& v : image.variables()) {
    NvSpec n;
    n.name = v.name;
    n.length = static_cast<int>(v.bytes.size());
    n.type = v.snvt;
    n.input = v.input;
    n.lmIndex = v.lm;
    n.value = v.bytes;
    d.networkVariables.push_back(std::move(n));
  }
  return d;
}

// All three devices go into one network, in this order.
void make(const std::string& network) {
  makeNetwork(network, {airHandler(), zoneController(), programmable()});
}

// Each level is opened before its collections are read. The system is taken by the variant 1 and
// the device by its name within kSubsystem; the device is returned without an Open call of its
// own.
OpenDevice open(const std::string& device, const std::string& network) {
  OpenDevice o;
  o.server = com::make<ObjectServer>();
  o.server->Open();
  o.network = o.server->get_Networks()->Item(com::Variant(network));
  o.network->Open();
  o.system = o.network->get_Systems()->Item(com::Variant(1));
  o.system->Open();
  o.device = o.system->get_Subsystems()->Item(com::Variant(kSubsystem))->get_AppDevices()->Item(com::Variant(device));
  return o;
}

}  // namespace lns::demo
