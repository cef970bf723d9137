#pragma once
// The Object Server, its network interfaces and its networks.
#include "com/event.h"
#include "lns/collections.h"

namespace lns {

// Every event of the Object Server by name, its arguments as Variants (what a host of the
// Object Server control receives).
using ServerEventsByName = com::Event<const std::string&, com::Args&>;

class Networks : public ItemsOf<Network> {
public:
  Networks();
  // Creates a network with its system and a first subsystem; lnsErrDuplicate when the name is taken.
  Ptr<Network> Add(const std::string& name);
  void Remove(const std::string& name);

protected:
  const Table& table() const override;
};

class NetworkInterfaces : public ItemsOf<NetworkInterface> {
public:
  NetworkInterfaces();
};

class ObjectServer : public com::Dispatchable<ObjectServer> {
public:
  // DISPIDs that callers bind to.
  enum : std::int32_t {
    dispNetworks = 1,
    dispComponentApps = 4,
    dispAutoReconnect = 5,
    dispNetworkInterfaces = 6,
    dispIsOpen = 8,
    dispRemote = 9,
    dispActiveRemoteNI = 10,
    dispFlags = 11,
    dispClose = 12,
    dispOpen = 13,
    dispVersion = 18,
  };

  void Open();
  void Close();
  bool get_IsOpen() const { return open_; }
  bool get_Remote() const { return remote_; }
  void put_Remote(bool remote);  // lnsErrInvalidArg while open
  std::int32_t get_Flags() const { return flags_; }
  void put_Flags(std::int32_t flags) { flags_ = flags; }
  bool get_AutoReconnect() const { return autoReconnect_; }
  void put_AutoReconnect(bool v) { autoReconnect_ = v; }
  std::string get_Version() const;  // "3.20" unless the catalog says otherwise
  // These need an open server (lnsErrNotOpen).
  Ptr<Networks> get_Networks() const;
  Ptr<NetworkInterfaces> get_NetworkInterfaces() const;
  Ptr<ComponentApps> get_ComponentApps() const;
  Ptr<NetworkInterface> get_ActiveRemoteNI() const { return activeNI_; }
  void putref_ActiveRemoteNI(Ptr<NetworkInterface> ni) { activeNI_ = std::move(ni); }

  // Events, raised to the typed listeners first and then by name. No network activity of the
  // stand-in raises them; RaiseTestEvent does, for tests.
  com::Event<> OnSessionChange;
  com::Event<std::int32_t, const com::Variant&> OnSystemNotify;
  com::Event<std::int32_t, const com::Variant&, const Ptr<com::Object>&> OnMonitorPointUpdate;
  ServerEventsByName& EventsByName() { return byName_; }
  // Raises the event of that name (letter case ignored, "On" may be left out): OnSessionChange
  // without arguments, OnSystemNotify with number and value, OnMonitorPointUpdate with number
  // (the tag), value and point. lnsErrInvalidArg for another name.
  void RaiseTestEvent(const std::string& name, std::int32_t number, const com::Variant& value,
                      const Ptr<com::Object>& point);

  static const com::DispatchTable<ObjectServer>& dispatchTable();

private:
  void requireOpen() const;
  ServerEventsByName byName_;
  bool open_ = false, remote_ = false, autoReconnect_ = true;
  std::int32_t flags_ = 0;
  Ptr<NetworkInterface> activeNI_;
};

class NetworkInterface : public com::Dispatchable<NetworkInterface> {
public:
  explicit NetworkInterface(std::string name) : name_(std::move(name)) {}
  const std::string& get_Name() const { return name_; }
  static const com::DispatchTable<NetworkInterface>& dispatchTable();

private:
  std::string name_;
};

class Network : public com::Dispatchable<Network> {
public:
  explicit Network(std::string name) : name_(std::move(name)) {}
  // The name as the catalog keeps it.
  std::string get_Name() const;
  void Open();  // lnsErrNotFound when the network has gone
  void Close();
  bool get_IsOpen() const { return db_ != nullptr; }
  Ptr<ItemsOf<System>> get_Systems() const;  // lnsErrNotOpen while closed

  static const com::DispatchTable<Network>& dispatchTable();

private:
  std::string name_;
  std::shared_ptr<detail::NetDb> db_;
};

}  // namespace lns
