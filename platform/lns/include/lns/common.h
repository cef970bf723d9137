#pragma once
// What all areas of the LNS Object Server stand-in share: the pointer and byte types, the class
// IDs the objects report, and the names of its classes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "com/dispatch.h"
#include "com/enum.h"
#include "com/variant.h"
#include "lns/errors.h"

namespace lns {

namespace detail {
class Db;
class NetDb;
struct NvRow;
struct CpRow;
struct LmRow;
}  // namespace detail

using com::Ptr;
using Bytes = std::vector<std::uint8_t>;

// Class IDs as the objects report them through "ClassId".
enum ObjectClass : std::int16_t {
  clsObjectServer = 0,
  clsNetwork = 1,
  clsSystem = 3,
  clsSubsystem = 5,
  clsAppDevice = 7,
  clsChannel = 12,
  clsNetworkInterface = 14,
  clsInterface = 19,
  clsNetworkVariable = 22,
  clsConfigProperty = 26,
  clsLonMarkObject = 28,
  clsComponentApp = 30,
  clsDeviceTemplate = 36,
  clsNetworkServiceDevice = 40,
};

class ObjectServer;
class Network;
class NetworkInterface;
class System;
class NetworkServiceDevice;
class Subsystem;
class TemplateLibrary;
class DeviceTemplate;
class ComponentApp;
class Channel;
class DeviceCounters;
class AppDevice;
class DeviceInterface;
class NetworkVariable;
class ConfigProperty;
class LonMarkObject;
class TestResults;
class DataPoint;
class MessagePoint;

class Items;
template <class T>
class ItemsOf;
class Networks;
class NetworkInterfaces;
class Subsystems;
class DeviceTemplates;
class ComponentApps;
class AppDevices;
class NetworkVariables;
class ConfigProperties;
class LonMarkObjects;

// The ProgID under which this library registers the Object Server (regsvr liblp_lns.so).
inline constexpr const char* kObjectServerProgId = "LcaObjectServerLib.LcaObjectServer";

}  // namespace lns
