#pragma once
// Makes networks and devices from compact descriptions (tests, tools and the demo network).
//
// Text form, one item per line, `#` starts a comment; values with blanks go in double quotes:
//
//   device AHU-1 pid=80009C560A030403 state=4 commission=full|partial|none reachable=yes|no
//          channel=1 subsystem=Building template=<name> doc=<documentation text>
//          selfdoc=<device self-documentation string> neuron=<12 hex digits> auth=yes|no
//   lm <index> <name> type=<number> desc=<text> primary=<nv index> test=<number>
//   nv <name> len=<bytes> type=<snvt> in|out lm=<object index> sel=<selector> cp=<flag>
//          desc=<description> sd=<device self-documentation> value=<hex digits>|text:<text>
//   cp <name> scope=<n> index=<n> size=<element bytes> count=<elements> owner=lm:<i>|nv:<name>
//          desc=<text> fp=<functional profile name> holder=<nv name or index> value=<hex>|text:<text>
//
// Network variables take their indices in the order given (from 0); the selector defaults to
// 0x3FFF less the index; a missing value is zeros; text values are padded with zeros. Numbers
// are decimal or 0x-hexadecimal, each within its setting's range (a property holds at most
// 65535 bytes in all); the error names the setting and the line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lns/store.h"

namespace lns {

struct NvSpec {
  std::string name;
  int length = 2;
  int type = 0;
  int selector = -1;
  int cpFlag = 0;
  bool input = true;
  int lmIndex = -1;
  std::string description, selfDoc;
  std::vector<std::uint8_t> value;  // empty: zeros
};

struct CpSpec {
  std::string name;
  int scope = 0, typeIndex = 0, elemSize = 2, elemCount = 1;
  std::string owner;  // "" the device, "lm:<index>", "nv:<name>"
  std::string description, fpName;
  std::string holder;  // the network variable that holds the value on the device (name or index)
  std::vector<std::uint8_t> value;
};

struct LmSpec {
  int index = 0;
  std::string name, description;
  int type = 0, primaryNv = -1, testResult = 0;
};

struct DeviceDescription {
  std::string name, subsystem = "Devices", programId, documentation, deviceSelfDoc, templateName, neuronId;
  std::int16_t state = 4;
  Commission commission = Commission::Full;
  bool reachable = true, authentication = false;
  int channel = 1;
  std::vector<LmSpec> lonMarkObjects;
  std::vector<NvSpec> networkVariables;
  std::vector<CpSpec> configProperties;
};

// lnsErrBadValue with the line number for a line it cannot read.
DeviceDescription parseDevice(std::string_view text);
// Creates the network (with its system) when it does not exist yet.
void ensureNetwork(const std::string& network);
// Adds the device, its subsystem and template when missing, and its simulated device.
// lnsErrDuplicate when the network has a device of that name already.
void addDevice(const std::string& network, const DeviceDescription& device);
// Makes a new network with these devices; it appears only once all of them are in it.
// lnsErrDuplicate when a network of that name exists.
void makeNetwork(const std::string& network, const std::vector<DeviceDescription>& devices);

// Bytes of a text, ANSI, padded with zeros to `length` (lnsErrBadValue when longer).
std::vector<std::uint8_t> textBytes(std::string_view text, int length);

}  // namespace lns
