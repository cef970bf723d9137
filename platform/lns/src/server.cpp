// Object Server, networks, systems and subsystems.
#include <filesystem>

#include "com/text.h"
#include "files/files.h"
#include "lns/store.h"
#include "objects.h"

namespace lns {

using com::Args;
using com::argAt;
using com::make;
using com::Variant;
using detail::NetDb;
using detail::need;
using detail::Stmt;

// ---- ObjectServer ----------------------------------------------------------------------------

void ObjectServer::Open() {
  // An armed server failure raises here before open_ is set, so a failed Open leaves the server
  // closed.
  detail::checkServerFault("Open");  // the data folder must be usable, too
  open_ = true;
}

void ObjectServer::Close() {
  // Dropping the active interface means a reopened server starts with none set.
  open_ = false;
  activeNI_.reset();
}

// The flag can change only while closed, and it keeps its value across Close and Open.
void ObjectServer::put_Remote(bool remote) {
  if (open_) raise(lnsErrInvalidArg, "The remote flag cannot change while the Object Server is open");
  remote_ = remote;
}

std::string ObjectServer::get_Version() const { return serverVersion(); }

// Guards every collection getter below with lnsErrNotOpen.
void ObjectServer::requireOpen() const {
  if (!open_) raise(lnsErrNotOpen, "The Object Server is not open");
}

// Each call builds a new collection read from the catalog, so networks added since the last call
// appear.
Ptr<Networks> ObjectServer::get_Networks() const {
  requireOpen();
  return make<Networks>();
}

Ptr<NetworkInterfaces> ObjectServer::get_NetworkInterfaces() const {
  requireOpen();
  return make<NetworkInterfaces>();
}

Ptr<ComponentApps> ObjectServer::get_ComponentApps() const {
  requireOpen();
  // Server-wide component applications are those recorded under owner kind "server" and owner id
  // 0.
  return make<ComponentApps>(detail::catalog(), "server", 0);
}

void ObjectServer::RaiseTestEvent(const std::string& name, std::int32_t number, const Variant& value,
                                  const Ptr<com::Object>& point) {
  // Names are matched without case and with or without the "on" prefix. For example, SystemNotify,
  // onSystemNotify and ONSYSTEMNOTIFY all raise OnSystemNotify.
  std::string n = com::LCase(name);
  if (n.rfind("on", 0) != 0) n = "on" + n;
  if (n == "onsessionchange") {
    // Each event is raised twice: once on the typed event, and once by name with its arguments
    // packed in a com::Args.
    OnSessionChange.raise();
    com::Args none;
    byName_.raise("OnSessionChange", none);
  } else if (n == "onsystemnotify") {
    OnSystemNotify.raise(number, value);
    com::Args args{Variant(number), value};
    byName_.raise("OnSystemNotify", args);
  } else if (n == "onmonitorpointupdate") {
    OnMonitorPointUpdate.raise(number, value, point);
    com::Args args{Variant(number), value, Variant(point)};
    byName_.raise("OnMonitorPointUpdate", args);
  } else {
    // Any other name is refused, with the caller's text passed through files::Echo for the
    // message.
    raise(lnsErrInvalidArg, "The Object Server has no event named " + files::Echo(name));
  }
}

const com::DispatchTable<ObjectServer>& ObjectServer::dispatchTable() {
  // Maps each scripting name to its getter, setter, method or constant, with the dispatch ids
  // given here.
  return com::DispatchTable<ObjectServer>::once([](auto& t) {
    t.get("Networks", &ObjectServer::get_Networks, dispNetworks);
    t.get("ComponentApps", &ObjectServer::get_ComponentApps, dispComponentApps);
    t.get("AutoReconnect", &ObjectServer::get_AutoReconnect, dispAutoReconnect);
    t.put("AutoReconnect", &ObjectServer::put_AutoReconnect);
    t.get("NetworkInterfaces", &ObjectServer::get_NetworkInterfaces, dispNetworkInterfaces);
    t.get("IsOpen", &ObjectServer::get_IsOpen, dispIsOpen);
    t.get("Remote", &ObjectServer::get_Remote, dispRemote);
    t.put("Remote", &ObjectServer::put_Remote);
    t.get("ActiveRemoteNI", &ObjectServer::get_ActiveRemoteNI, dispActiveRemoteNI);
    // The assigned value is the handler's last argument. Nothing reaches putref_ActiveRemoteNI as
    // a null interface, and any object that is not a network interface raises lnsErrInvalidArg.
    t.putref("ActiveRemoteNI", [](ObjectServer& o, Args& a) {
      auto& v = argAt(a, a.size() - 1);
      auto ni = v.as<NetworkInterface>();
      if (!v.isNothing() && !ni) raise(lnsErrInvalidArg, "ActiveRemoteNI takes a network interface");
      o.putref_ActiveRemoteNI(ni);
      return Variant();
    });
    t.get("Flags", &ObjectServer::get_Flags, dispFlags);
    t.put("Flags", &ObjectServer::put_Flags);
    t.method("Close", &ObjectServer::Close, dispClose);
    t.method("Open", &ObjectServer::Open, dispOpen);
    t.get("Version", &ObjectServer::get_Version, dispVersion);
    // The number, value and point may be left out; they default to 0, an empty Variant and no
    // object.
    t.method("RaiseTestEvent", &ObjectServer::RaiseTestEvent,
             com::defaults(std::int32_t(0), Variant(), Ptr<com::Object>()));
    t.constant("ClassId", Variant(std::int16_t(clsObjectServer)));
  });
}

const com::DispatchTable<NetworkInterface>& NetworkInterface::dispatchTable() {
  return com::DispatchTable<NetworkInterface>::once([](auto& t) {
    // Name is the default member of an interface object.
    t.get("Name", &NetworkInterface::get_Name, com::DISPID_VALUE);
    t.constant("ClassId", Variant(std::int16_t(clsNetworkInterface)));
  });
}

NetworkInterfaces::NetworkInterfaces() : ItemsOf("network interface") {
  // There is one item per catalog row in id order, each keyed by its name; the catalog schema
  // always inserts LON1, so the list is never empty.
  Stmt st(*detail::catalog(), "SELECT name FROM netifs ORDER BY id", {});
  while (st.step()) append(make<NetworkInterface>(st.s(0)), st.s(0));
}

// ---- Networks --------------------------------------------------------------------------------

Networks::Networks() : ItemsOf("network") {
  // networkNames gives nothing when no catalog exists, so the collection is empty and no catalog
  // is made.
  for (auto& n : networkNames()) append(make<Network>(n), n);
}

Ptr<Network> Networks::Add(const std::string& name) {
  // createNetwork raises for an empty or duplicate name before anything is appended, so the
  // collection grows only on success.
  detail::createNetwork(name);
  auto n = make<Network>(name);
  append(n, name);
  return n;
}

void Networks::Remove(const std::string& name) {
  // The network is deleted first, so an unknown or in-use network raises and leaves the collection
  // as it was. Then the first item whose name matches without case is dropped.
  deleteNetwork(name);
  for (std::size_t k = 0; k < names_.size(); ++k)
    if (com::iequals(names_[k], name)) {
      removeAt(k);
      break;
    }
}

const Items::Table& Networks::table() const {
  return Table::once([](Table& t) {
    // The base collection members are added first, then Add and Remove.
    addBaseMembers(t);
    t.method("Add", &Networks::Add);
    t.method("Remove", &Networks::Remove);
  });
}

// ---- Network ---------------------------------------------------------------------------------

std::string Network::get_Name() const {
  // While open, the name comes from the open database. While closed, it comes from the catalog,
  // whose NOCASE column returns the stored spelling, or from name_ once the row is gone.
  if (db_) return db_->networkName();
  return detail::catalog()->queryText("SELECT name FROM networks WHERE name = ?", {name_}).value_or(name_);
}

void Network::Open() {
  // Opening twice keeps the first connection.
  if (db_) return;
  auto db = detail::openNetwork(name_);
  // A network-wide Open failure (owner 0) raises before db_ is set, so the network stays closed.
  db->checkFault(0, "Open");
  db_ = std::move(db);
}

// Drops only this object's reference; the store's cache of open networks keeps its own.
void Network::Close() { db_.reset(); }

Ptr<ItemsOf<System>> Network::get_Systems() const {
  if (!db_) raise(lnsErrNotOpen, "The network " + name_ + " is not open");
  // The collection's parent is this network, and every System shares this one connection.
  auto c = make<ItemsOf<System>>("system", self(this));
  Stmt st(*db_, "SELECT id, name FROM systems ORDER BY id", {});
  while (st.step()) c->append(make<System>(db_, st.i(0)), st.s(1));
  return c;
}

const com::DispatchTable<Network>& Network::dispatchTable() {
  return com::DispatchTable<Network>::once([](auto& t) {
    t.get("Name", &Network::get_Name);
    t.method("Open", &Network::Open);
    t.method("Close", &Network::Close);
    t.get("IsOpen", &Network::get_IsOpen);
    t.get("Systems", &Network::get_Systems);
    t.constant("ClassId", Variant(std::int16_t(clsNetwork)));
  });
}

// ---- System ----------------------------------------------------------------------------------

std::string System::get_Name() const {
  // The name is read on each call rather than held, so a rename is seen at once.
  return need(db_->queryText("SELECT name FROM systems WHERE id = ?", {id_}), "system");
}

std::int16_t System::get_MgmtMode() const {
  // A missing system row reads as 0.
  return static_cast<std::int16_t>(db_->queryInt("SELECT mgmt_mode FROM systems WHERE id = ?", {id_}).value_or(0));
}

void System::put_MgmtMode(std::int16_t mode) {
  // Only 0 and 1 pass; the update raises nothing when the system row is gone.
  if (mode != 0 && mode != 1) raise(lnsErrInvalidArg, "The management mode is 0 (on-net) or 1 (off-net)");
  db_->exec("UPDATE systems SET mgmt_mode = ? WHERE id = ?", {int(mode), id_});
}

std::string System::get_Folder() const {
  // Beside the network's database file, named after the file (never after the network's name).
  std::string path = db_->path();
  // For example, /d/lns/net-3.db with system 1 gives /d/lns/net-3-system1. A path not ending in
  // .db is kept whole before the suffix. Creation errors are ignored and the path is returned
  // anyway.
  if (path.size() > 3 && path.compare(path.size() - 3, 3, ".db") == 0) path.resize(path.size() - 3);
  path += "-system" + std::to_string(id_);
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return path;
}

void System::Open() {
  db_->checkFault(0, "System.Open");
  // A service device with no interface, a NULL in nsd, means engineered mode, which must also pass
  // its own armed failure. open_ and engineered_ change only after both checks pass.
  bool engineered = !get_NetworkServiceDevice()->get_NetworkInterface();
  if (engineered) db_->checkFault(0, "System.OpenEngineered");
  open_ = true;
  engineered_ = engineered;
}

// A new object is made on each call; it reads the nsd table only when its interface is asked for.
Ptr<NetworkServiceDevice> System::get_NetworkServiceDevice() const { return make<NetworkServiceDevice>(db_, id_); }

// The argument is accepted and not used. Resync only checks that the system is open and raises any
// armed failure.
void System::Resync(std::int32_t) {
  requireOpen();
  db_->checkFault(0, "System.Resync");
}

void System::requireOpen() const {
  if (!open_) raise(lnsErrNotOpen, "The system is not open");
}

Ptr<Subsystems> System::get_Subsystems() const {
  requireOpen();
  // Parent id 0 selects the top-level subsystems.
  return make<Subsystems>(db_, id_, 0, self(this));
}

Ptr<TemplateLibrary> System::get_TemplateLibrary() const {
  requireOpen();
  return make<TemplateLibrary>(db_, id_);
}

Ptr<ComponentApps> System::get_ComponentApps() const {
  requireOpen();
  // These are the component applications owned by this system, read from the network's own
  // database.
  return make<ComponentApps>(db_, "system", id_);
}

const com::DispatchTable<System>& System::dispatchTable() {
  return com::DispatchTable<System>::once([](auto& t) {
    t.get("Name", &System::get_Name);
    t.method("Open", &System::Open);
    t.method("Close", &System::Close);
    t.get("IsOpen", &System::get_IsOpen);
    t.get("EngineeredMode", &System::get_EngineeredMode);
    t.get("NetworkServiceDevice", &System::get_NetworkServiceDevice);
    t.get("MgmtMode", &System::get_MgmtMode);
    t.put("MgmtMode", &System::put_MgmtMode);
    t.get("Folder", &System::get_Folder);
    t.get("InternetSession", &System::get_InternetSession);
    t.put("InternetSession", &System::put_InternetSession);
    t.get("ResponseTimeout", &System::get_ResponseTimeout);
    t.put("ResponseTimeout", &System::put_ResponseTimeout);
    // Resync's argument defaults to 0.
    t.method("Resync", &System::Resync, com::defaults(0));
    t.get("Subsystems", &System::get_Subsystems);
    t.get("TemplateLibrary", &System::get_TemplateLibrary);
    t.get("ComponentApps", &System::get_ComponentApps);
    t.constant("ClassId", Variant(std::int16_t(clsSystem)));
  });
}

// ---- NetworkServiceDevice ------------------------------------------------------------------

namespace {
// What a system's device has before anyone sets it: the interface the catalog always holds.
constexpr const char* kFirstNetworkInterface = "LON1";
}  // namespace

Ptr<NetworkInterface> NetworkServiceDevice::get_NetworkInterface() const {
  Stmt st(*db_, "SELECT netif FROM nsd WHERE system_id = ?", {systemId_});
  // With no row yet, the system uses the interface the catalog schema always inserts. A row
  // holding NULL means the interface was cleared, which System::Open treats as engineered mode.
  if (!st.step()) return make<NetworkInterface>(kFirstNetworkInterface);
  if (st.null(0)) return nullptr;
  return make<NetworkInterface>(st.s(0));
}

void NetworkServiceDevice::putref_NetworkInterface(const Ptr<NetworkInterface>& ni) {
  // The failure check and the catalog lookup apply only when setting an interface; clearing to
  // Nothing skips both.
  if (ni) db_->checkFault(0, "System.NetworkInterface");
  // Only an interface this computer has can carry the system.
  if (ni && !Stmt(*detail::catalog(), "SELECT 1 FROM netifs WHERE name = ?", {ni->get_Name()}).step())
    raise(lnsErrInvalidArg, "No such network interface: " + files::Echo(ni->get_Name()));
  // INSERT OR REPLACE keeps one row per system, since system_id is the key. Nothing stores NULL
  // rather than deleting the row, so a cleared interface stays distinct from the default.
  db_->exec("INSERT OR REPLACE INTO nsd(system_id, netif) VALUES(?, ?)",
            {systemId_, ni ? detail::Param(ni->get_Name()) : detail::Param(nullptr)});
}

const com::DispatchTable<NetworkServiceDevice>& NetworkServiceDevice::dispatchTable() {
  return com::DispatchTable<NetworkServiceDevice>::once([](auto& t) {
    t.get("NetworkInterface", &NetworkServiceDevice::get_NetworkInterface);
    // As with ActiveRemoteNI, Nothing clears the interface, and any object that is not a network
    // interface raises.
    t.putref("NetworkInterface", [](NetworkServiceDevice& d, Args& a) {
      auto& v = argAt(a, a.size() - 1);
      auto ni = v.as<NetworkInterface>();
      if (!v.isNothing() && !ni) raise(lnsErrInvalidArg, "NetworkInterface takes a network interface or Nothing");
      d.putref_NetworkInterface(ni);
      return Variant();
    });
    t.get("ClassId", &NetworkServiceDevice::get_ClassId);
  });
}

// ---- Subsystems ------------------------------------------------------------------------------

Subsystems::Subsystems(std::shared_ptr<NetDb> db, std::int64_t systemId, std::int64_t parentId,
                       Ptr<com::Object> parent)
    : ItemsOf("subsystem", std::move(parent)), db_(std::move(db)), systemId_(systemId), parentId_(parentId) {
  // Top-level subsystems have a NULL parent_id, which COALESCE maps to 0, so a parentId of 0
  // selects them.
  Stmt st(*db_,
          "SELECT id, name FROM subsystems WHERE system_id = ? AND COALESCE(parent_id, 0) = ? ORDER BY id",
          {systemId_, parentId_});
  while (st.step()) append(make<Subsystem>(db_, st.i(0)), st.s(1));
}

Ptr<Subsystem> Subsystems::Add(const std::string& name) {
  // A name made only of spaces is refused; the name is then stored untrimmed.
  if (com::Trim(name).empty()) raise(lnsErrInvalidArg, "A subsystem needs a name");
  // Only siblings in this collection are checked, through tryItem; subsystems under other parents
  // may share the name.
  if (tryItem(Variant(name))) raise(lnsErrDuplicate, "A subsystem named " + name + " exists already");
  db_->exec("INSERT INTO subsystems(system_id, parent_id, name) VALUES(?, ?, ?)",
            {systemId_, parentId_ ? detail::Param(parentId_) : detail::Param(nullptr), name});
  // lastId is read right after the insert on the same connection, so it is this row's id.
  auto s = make<Subsystem>(db_, db_->lastId());
  append(s, name);
  return s;
}

const Items::Table& Subsystems::table() const {
  return Table::once([](Table& t) {
    addBaseMembers(t);
    t.method("Add", &Subsystems::Add);
  });
}

std::string Subsystem::get_Name() const {
  return need(db_->queryText("SELECT name FROM subsystems WHERE id = ?", {id_}), "subsystem");
}

Ptr<AppDevices> Subsystem::get_AppDevices() const { return detail::devicesOfSubsystem(db_, id_, self(this)); }

Ptr<Subsystems> Subsystem::get_Subsystems() const {
  // The system id is read from the subsystem's own row, so a deleted subsystem raises
  // lnsErrNotFound instead of listing children under a stale system.
  auto sys = db_->queryInt("SELECT system_id FROM subsystems WHERE id = ?", {id_});
  if (!sys) raise(lnsErrNotFound, "The subsystem no longer exists");
  return make<Subsystems>(db_, *sys, id_, self(this));
}

const com::DispatchTable<Subsystem>& Subsystem::dispatchTable() {
  return com::DispatchTable<Subsystem>::once([](auto& t) {
    t.get("Name", &Subsystem::get_Name);
    t.get("AppDevices", &Subsystem::get_AppDevices);
    t.get("Subsystems", &Subsystem::get_Subsystems);
    t.constant("ClassId", Variant(std::int16_t(clsSubsystem)));
  });
}

}  // namespace lns
