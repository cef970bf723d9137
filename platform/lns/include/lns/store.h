#pragma once
// The data folder, the catalog of networks, and the control of simulated devices for tools and
// tests. Networks and devices are named; names are looked up, never used as paths.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lns {

// LONPLUG_HOME, else $XDG_DATA_HOME/lonplug, else ~/.local/share/lonplug; created when missing.
std::string dataFolder();

// Server-wide settings kept in the catalog.
std::string serverVersion();  // "3.20" unless set
void setServerVersion(const std::string& version);

// A device is reached by its path, network/system/subsystem/device, and its name becomes part
// of file names (pictures of its windows): a name has 1 to kDeviceNameMax characters, not all
// blanks, and no "/" and no control character. Enough for any name a person gives a device,
// short enough that a file name made from it stays far below the system's limit.
inline constexpr int kDeviceNameMax = 64;
// Raises lnsErrInvalidArg, naming the rule, for a name a device may not have.
void checkDeviceName(std::string_view name);

std::vector<std::string> networkNames();
bool networkExists(const std::string& name);
// Deletes a network and its database file; a broken network (its file missing) too.
void deleteNetwork(const std::string& name);

enum class Commission { None = 0, Partial = 1, Full = 2 };

struct TrafficEntry {
  std::int64_t id = 0;
  std::string time;    // ISO 8601, UTC
  std::string device;  // device name
  std::string kind;    // "nv-write", "cp-write", "commit", "wink", "message", "upload", ...
  std::string member;  // network variable, property or message
  std::string detail;  // bytes in hexadecimal, or other detail
};

// The simulated device named `device` in network `network`. Unknown names raise lnsErrNotFound.
namespace sim {
void setReachable(const std::string& network, const std::string& device, bool reachable);
void setState(const std::string& network, const std::string& device, std::int16_t state);
void setCommission(const std::string& network, const std::string& device, Commission c);
bool reachable(const std::string& network, const std::string& device);
std::int16_t state(const std::string& network, const std::string& device);
Commission commission(const std::string& network, const std::string& device);

// Makes `member` of the device fail with `description`: `times` times, or every time when
// times < 0; the error number is `number`, or lnsErrInjected when 0. Members are named as the
// objects name them ("State", "Wink", "Commit", "UploadConfigProperties", "MessagePoint",
// "SendRequest", "ConfigProperties" of its interface, ...); a network variable's value is
// "nv:<name>", a configuration property's value "cp:<name>", a LonMark object's index
// "lm:<name>". Other members of those objects follow their name after a dot:
// "nv:<name>.Name", "nv:<name>.Description" (writes), "nv:<name>.ConfigProperties",
// "cp:<name>.Name", "cp:<name>.Description" (writes), "lm:<name>.ConfigProperties".
// Letter case is ignored.
void injectFault(const std::string& network, const std::string& device, const std::string& member,
                 const std::string& description, int times = -1, std::int32_t number = 0);
// The same for the members of a network that belong to no device: "Open" (the network's),
// "System.Open" (every Open of its system), "System.OpenEngineered" (an Open in engineered
// mode only), "System.Resync", "System.NetworkInterface" (giving its network service device an
// interface), "Template:<name>.AppDevices" and "Template:<name>.Import" (of the device
// template of that name).
void injectNetworkFault(const std::string& network, const std::string& member, const std::string& description,
                        int times = -1, std::int32_t number = 0);
// Removes the armed failures of one device, or of every device and of the network's own
// members when device is empty.
void clearFaults(const std::string& network, const std::string& device = {});
// The same for the Object Server's members ("Open"); kept in the data folder's catalog, so that
// they reach a server in another process too.
void injectServerFault(const std::string& member, const std::string& description, int times = -1,
                       std::int32_t number = 0);
void clearServerFaults();

// The traffic log, oldest first, of one device or of every device. A network keeps it only
// while it is switched on (setTrafficLog, kept in the network for every process); it is off
// unless turned on, since a log row on every read would cost more than the read.
void setTrafficLog(const std::string& network, bool on);
bool trafficLog(const std::string& network);
std::vector<TrafficEntry> traffic(const std::string& network, const std::string& device = {});
void clearTraffic(const std::string& network);

// A network variable's bytes in the simulated device, by name (the first of that name) or
// by index when `nv` is all digits.
std::vector<std::uint8_t> nvBytes(const std::string& network, const std::string& device, const std::string& nv);
void setNvBytes(const std::string& network, const std::string& device, const std::string& nv,
                const std::vector<std::uint8_t>& value);
// A configuration property's bytes in the simulated device ("name" of a device-level
// property, or "owner/name" with owner "lm:<index>" or "nv:<name>").
std::vector<std::uint8_t> cpBytes(const std::string& network, const std::string& device, const std::string& cp);

// What a simulated device of one program ID does beyond keeping bytes. `react` runs after each
// write of one of its network variables (by a value, a data point or an update message), in the
// write's transaction, and may change other variables of the device; `secret` names the bytes
// of a value that the traffic log never shows. Either may be empty.
class DeviceVariables {
public:
  virtual ~DeviceVariables();
  // A network variable's bytes by name and LonMark object (-1: none); false when absent.
  virtual bool get(std::string_view name, int lm, std::vector<std::uint8_t>& value) = 0;
  virtual void set(std::string_view name, int lm, const std::vector<std::uint8_t>& value) = 0;
};
struct Behaviour {
  std::function<void(DeviceVariables& device, const std::string& nv, int lm)> react;
  std::function<std::vector<bool>(const std::string& nv, int lm, int length)> secret;
};
// Sets (or, with an empty Behaviour, removes) the behaviour of a program ID, for the process.
void setBehaviour(const std::string& programId, Behaviour behaviour);
// The bytes of a value that the behaviour of the program ID keeps secret (all false when none).
std::vector<bool> secretBytes(const std::string& programId, const std::string& nv, int lm, int length);
}  // namespace sim

}  // namespace lns
