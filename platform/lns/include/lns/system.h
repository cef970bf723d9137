#pragma once
// A network's system and its subsystems.
#include "lns/collections.h"

namespace lns {

class Subsystems : public ItemsOf<Subsystem> {
public:
  Subsystems(std::shared_ptr<detail::NetDb> db, std::int64_t systemId, std::int64_t parentId, Ptr<com::Object> parent);
  Ptr<Subsystem> Add(const std::string& name);

protected:
  const Table& table() const override;

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t systemId_, parentId_;
};

// The system's own device on the network: the network interface it opens the system through.
// Kept in the network's database, so every process sees the same one.
class NetworkServiceDevice : public com::Dispatchable<NetworkServiceDevice> {
public:
  NetworkServiceDevice(std::shared_ptr<detail::NetDb> db, std::int64_t systemId)
      : db_(std::move(db)), systemId_(systemId) {}
  // Nothing when it has none: the system's next Open is then in engineered mode. A new network's
  // device has the first network interface ("LON1").
  Ptr<NetworkInterface> get_NetworkInterface() const;
  void putref_NetworkInterface(const Ptr<NetworkInterface>& ni);
  std::int16_t get_ClassId() const { return clsNetworkServiceDevice; }
  static const com::DispatchTable<NetworkServiceDevice>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t systemId_;
};

class System : public com::Dispatchable<System> {
public:
  System(std::shared_ptr<detail::NetDb> db, std::int64_t id) : db_(std::move(db)), id_(id) {}
  std::string get_Name() const;
  // Opens through the network service device's interface, or in engineered mode when the
  // device has none (the stand-in's devices answer alike in both).
  void Open();
  void Close() { open_ = false; }
  bool get_IsOpen() const { return open_; }
  // How the last Open opened the system; false while closed.
  bool get_EngineeredMode() const { return open_ && engineered_; }
  // Also while closed: the interface is chosen before the Open.
  Ptr<NetworkServiceDevice> get_NetworkServiceDevice() const;
  // 0 on-net, 1 off-net (writes of configuration values wait in the database for a commit).
  std::int16_t get_MgmtMode() const;
  void put_MgmtMode(std::int16_t mode);
  // The system's folder in the data folder (made on first read).
  std::string get_Folder() const;
  // The settings a remote client sets when it opens the system; kept in the object only.
  bool get_InternetSession() const { return internetSession_; }
  void put_InternetSession(bool v) { internetSession_ = v; }
  std::int32_t get_ResponseTimeout() const { return responseTimeout_; }
  void put_ResponseTimeout(std::int32_t ms) { responseTimeout_ = ms; }
  void Resync(std::int32_t flags);

  // These need an open system (lnsErrNotOpen).
  Ptr<Subsystems> get_Subsystems() const;
  Ptr<class TemplateLibrary> get_TemplateLibrary() const;
  Ptr<ComponentApps> get_ComponentApps() const;

  static const com::DispatchTable<System>& dispatchTable();

private:
  void requireOpen() const;
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_;
  bool open_ = false, engineered_ = false, internetSession_ = false;
  std::int32_t responseTimeout_ = 0;
};

class Subsystem : public com::Dispatchable<Subsystem> {
public:
  Subsystem(std::shared_ptr<detail::NetDb> db, std::int64_t id) : db_(std::move(db)), id_(id) {}
  std::string get_Name() const;
  Ptr<AppDevices> get_AppDevices() const;
  Ptr<Subsystems> get_Subsystems() const;
  static const com::DispatchTable<Subsystem>& dispatchTable();

private:
  std::shared_ptr<detail::NetDb> db_;
  std::int64_t id_;
};

}  // namespace lns
