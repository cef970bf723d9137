#pragma once
// Where networks live: the catalog of networks (and the server-wide settings) and one database
// per network, which holds both the database's copy of the network and the simulated devices.
#include <functional>
#include <memory>
#include <string>

#include "db.h"
#include "lns/errors.h"

namespace lns::detail {

// The catalog database of the data folder, opened once per folder.
std::shared_ptr<Db> catalog();

class NetDb : public Db {
public:
  NetDb(const std::string& path, std::string networkName);
  const std::string& networkName() const { return name_; }

  // Raises the injected failure of a member of a device, if one is armed; device 0 holds the
  // failures of the network's own members.
  void checkFault(std::int64_t deviceId, std::string_view member);
  // Whether the network keeps a traffic log (a setting of the network, off unless turned on).
  bool logging();
  // Appends an entry to the traffic log, when it is kept. Callers whose detail costs a look-up
  // ask logging() first.
  void log(std::int64_t deviceId, std::string_view kind, std::string_view member, std::string_view detail);

  struct Sim {
    int state = 4;
    int commission = 2;  // 0 never, 1 application only, 2 fully
    bool reachable = true;
  };
  Sim sim(std::int64_t deviceId);
  // Raises "no response" for an unreachable device.
  void requireReachable(std::int64_t deviceId);
  std::string deviceName(std::int64_t deviceId);

  // The simulated device's bytes of a network variable (by device index).
  Bytes nvBytes(std::int64_t deviceId, int nvIndex);
  void setNvBytes(std::int64_t deviceId, int nvIndex, const Bytes& value);

private:
  std::string name_;
};

// Raises the injected failure of a member of the Object Server, if one is armed.
void checkServerFault(std::string_view member);

// The database of a network, by name (letter case ignored); raises lnsErrNotFound when the
// catalog has no such network or its database file is missing. Connections are shared within
// the process.
std::shared_ptr<NetDb> openNetwork(const std::string& name);
// Creates a new network with its system, and with whatever `fill` adds to its database; the
// network appears in the catalog only once all of it is written. Raises lnsErrDuplicate when the
// name is taken. `fill` keeps no reference to the database.
std::shared_ptr<NetDb> createNetwork(const std::string& name, const std::function<void(NetDb&)>& fill = {});


}  // namespace lns::detail
