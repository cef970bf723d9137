// Object Server, networks, systems, subsystems, templates and component applications.
#include <filesystem>
#include <fstream>
#include <regex>

#include "com/text.h"
#include "lns/store.h"
#include "objects.h"

namespace lns {

using com::Args;
using com::argAt;
using com::make;
using com::Variant;
using detail::NetDb;
using detail::Stmt;

namespace {
std::string need(const std::optional<std::string>& v, const std::string& what) {
  if (!v) raise(lnsErrNotFound, "The " + what + " no longer exists");
  return *v;
}
}  // namespace

// ---- ObjectServer ----------------------------------------------------------------------------

void ObjectServer::Open() {
  detail::catalog();  // the data folder must be usable
  open_ = true;
}

void ObjectServer::Close() {
  open_ = false;
  activeNI_.reset();
}

void ObjectServer::put_Remote(bool remote) {
  if (open_) raise(lnsErrInvalidArg, "The remote flag cannot change while the Object Server is open");
  remote_ = remote;
}

std::string ObjectServer::get_Version() const { return serverVersion(); }

void ObjectServer::requireOpen() const {
  if (!open_) raise(lnsErrNotOpen, "The Object Server is not open");
}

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
  return make<ComponentApps>(detail::catalog(), "server", 0);
}

const com::DispatchTable<ObjectServer>& ObjectServer::dispatchTable() {
  static const com::DispatchTable<ObjectServer> t = [] {
    com::DispatchTable<ObjectServer> t;
    t.get("Networks", &ObjectServer::get_Networks, dispNetworks);
    t.get("ComponentApps", &ObjectServer::get_ComponentApps, dispComponentApps);
    t.get("AutoReconnect", &ObjectServer::get_AutoReconnect, dispAutoReconnect);
    t.put("AutoReconnect", &ObjectServer::put_AutoReconnect);
    t.get("NetworkInterfaces", [](ObjectServer& o, Args&) { return Variant(o.get_NetworkInterfaces()); },
          dispNetworkInterfaces);
    t.get("IsOpen", &ObjectServer::get_IsOpen, dispIsOpen);
    t.get("Remote", &ObjectServer::get_Remote, dispRemote);
    t.put("Remote", &ObjectServer::put_Remote);
    t.get("ActiveRemoteNI", &ObjectServer::get_ActiveRemoteNI, dispActiveRemoteNI);
    t.putref("ActiveRemoteNI", [](ObjectServer& o, Args& a) {
      auto& v = argAt(a, a.size() - 1);
      auto ni = v.as<NetworkInterface>();
      if (!v.isNothing() && !ni) raise(lnsErrInvalidArg, "ActiveRemoteNI takes a network interface");
      o.putref_ActiveRemoteNI(ni);
      return Variant();
    });
    t.get("Flags", &ObjectServer::get_Flags, dispFlags);
    t.put("Flags", &ObjectServer::put_Flags);
    t.method("Close", [](ObjectServer& o, Args&) {
      o.Close();
      return Variant();
    }, dispClose);
    t.method("Open", [](ObjectServer& o, Args&) {
      o.Open();
      return Variant();
    }, dispOpen);
    t.get("Version", &ObjectServer::get_Version, dispVersion);
    t.constant("ClassId", Variant(std::int16_t(clsObjectServer)));
    return t;
  }();
  return t;
}

const com::DispatchTable<NetworkInterface>& NetworkInterface::dispatchTable() {
  static const com::DispatchTable<NetworkInterface> t = [] {
    com::DispatchTable<NetworkInterface> t;
    t.get("Name", &NetworkInterface::get_Name, com::DISPID_VALUE);
    t.constant("ClassId", Variant(std::int16_t(clsNetworkInterface)));
    return t;
  }();
  return t;
}

NetworkInterfaces::NetworkInterfaces() : ItemsOf("network interface") {
  Stmt st(*detail::catalog(), "SELECT name FROM netifs ORDER BY id", {});
  while (st.step()) append(make<NetworkInterface>(st.s(0)), st.s(0));
}

// ---- Networks --------------------------------------------------------------------------------

Networks::Networks() : ItemsOf("network") {
  for (auto& n : networkNames()) append(make<Network>(n), n);
}

Ptr<Network> Networks::Add(const std::string& name) {
  detail::createNetwork(name);
  auto n = make<Network>(name);
  append(n, name);
  return n;
}

void Networks::Remove(const std::string& name) {
  deleteNetwork(name);
  for (std::size_t k = 0; k < names_.size(); ++k)
    if (com::iequals(names_[k], name)) {
      removeAt(k);
      break;
    }
}

const Items::Table& Networks::table() const {
  static const Table t = [] {
    Table t;
    addBaseMembers(t);
    t.method("Add", [](Items& c, Args& a) { return Variant(static_cast<Networks&>(c).Add(argAt(a, 0).toString())); });
    t.method("Remove", [](Items& c, Args& a) {
      static_cast<Networks&>(c).Remove(argAt(a, 0).toString());
      return Variant();
    });
    return t;
  }();
  return t;
}

// ---- Network ---------------------------------------------------------------------------------

std::string Network::get_Name() const {
  if (db_) return db_->networkName();
  return detail::catalog()->queryText("SELECT name FROM networks WHERE name = ?", {name_}).value_or(name_);
}

void Network::Open() {
  if (!db_) db_ = detail::openNetwork(name_);
}

void Network::Close() { db_.reset(); }

Ptr<ItemsOf<System>> Network::get_Systems() const {
  if (!db_) raise(lnsErrNotOpen, "The network " + name_ + " is not open");
  auto c = make<ItemsOf<System>>("system", self(this));
  Stmt st(*db_, "SELECT id, name FROM systems ORDER BY id", {});
  while (st.step()) c->append(make<System>(db_, st.i(0)), st.s(1));
  return c;
}

const com::DispatchTable<Network>& Network::dispatchTable() {
  static const com::DispatchTable<Network> t = [] {
    com::DispatchTable<Network> t;
    t.get("Name", &Network::get_Name);
    t.method("Open", [](Network& o, Args&) {
      o.Open();
      return Variant();
    });
    t.method("Close", [](Network& o, Args&) {
      o.Close();
      return Variant();
    });
    t.get("IsOpen", &Network::get_IsOpen);
    t.get("Systems", &Network::get_Systems);
    t.constant("ClassId", Variant(std::int16_t(clsNetwork)));
    return t;
  }();
  return t;
}

// ---- System ----------------------------------------------------------------------------------

std::string System::get_Name() const {
  return need(db_->queryText("SELECT name FROM systems WHERE id = ?", {id_}), "system");
}

std::int16_t System::get_MgmtMode() const {
  return static_cast<std::int16_t>(db_->queryInt("SELECT mgmt_mode FROM systems WHERE id = ?", {id_}).value_or(0));
}

void System::put_MgmtMode(std::int16_t mode) {
  if (mode != 0 && mode != 1) raise(lnsErrInvalidArg, "The management mode is 0 (on-net) or 1 (off-net)");
  db_->exec("UPDATE systems SET mgmt_mode = ? WHERE id = ?", {int(mode), id_});
}

std::string System::get_Folder() const {
  // Beside the network's database file, named after the file (never after the network's name).
  std::string path = db_->path();
  if (path.size() > 3 && path.compare(path.size() - 3, 3, ".db") == 0) path.resize(path.size() - 3);
  path += "-system" + std::to_string(id_);
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return path;
}

void System::Resync(std::int32_t) { requireOpen(); }

void System::requireOpen() const {
  if (!open_) raise(lnsErrNotOpen, "The system is not open");
}

Ptr<Subsystems> System::get_Subsystems() const {
  requireOpen();
  return make<Subsystems>(db_, id_, 0, self(this));
}

Ptr<TemplateLibrary> System::get_TemplateLibrary() const {
  requireOpen();
  return make<TemplateLibrary>(db_, id_);
}

Ptr<ComponentApps> System::get_ComponentApps() const {
  requireOpen();
  return make<ComponentApps>(db_, "system", id_);
}

const com::DispatchTable<System>& System::dispatchTable() {
  static const com::DispatchTable<System> t = [] {
    com::DispatchTable<System> t;
    t.get("Name", &System::get_Name);
    t.method("Open", [](System& o, Args&) {
      o.Open();
      return Variant();
    });
    t.method("Close", [](System& o, Args&) {
      o.Close();
      return Variant();
    });
    t.get("IsOpen", &System::get_IsOpen);
    t.get("MgmtMode", &System::get_MgmtMode);
    t.put("MgmtMode", &System::put_MgmtMode);
    t.get("Folder", &System::get_Folder);
    t.get("InternetSession", &System::get_InternetSession);
    t.put("InternetSession", &System::put_InternetSession);
    t.get("ResponseTimeout", &System::get_ResponseTimeout);
    t.put("ResponseTimeout", &System::put_ResponseTimeout);
    t.method("Resync", [](System& o, Args& a) {
      o.Resync(a.empty() ? 0 : a[0].toLong());
      return Variant();
    });
    t.get("Subsystems", &System::get_Subsystems);
    t.get("TemplateLibrary", &System::get_TemplateLibrary);
    t.get("ComponentApps", &System::get_ComponentApps);
    t.constant("ClassId", Variant(std::int16_t(clsSystem)));
    return t;
  }();
  return t;
}

// ---- Subsystems ------------------------------------------------------------------------------

Subsystems::Subsystems(std::shared_ptr<NetDb> db, std::int64_t systemId, std::int64_t parentId,
                       Ptr<com::Object> parent)
    : ItemsOf("subsystem", std::move(parent)), db_(std::move(db)), systemId_(systemId), parentId_(parentId) {
  Stmt st(*db_,
          "SELECT id, name FROM subsystems WHERE system_id = ? AND COALESCE(parent_id, 0) = ? ORDER BY id",
          {systemId_, parentId_});
  while (st.step()) append(make<Subsystem>(db_, st.i(0)), st.s(1));
}

Ptr<Subsystem> Subsystems::Add(const std::string& name) {
  if (com::Trim(name).empty()) raise(lnsErrInvalidArg, "A subsystem needs a name");
  if (tryItem(Variant(name))) raise(lnsErrDuplicate, "A subsystem named " + name + " exists already");
  db_->exec("INSERT INTO subsystems(system_id, parent_id, name) VALUES(?, ?, ?)",
            {systemId_, parentId_ ? detail::Param(parentId_) : detail::Param(nullptr), name});
  auto s = make<Subsystem>(db_, db_->lastId());
  append(s, name);
  return s;
}

const Items::Table& Subsystems::table() const {
  static const Table t = [] {
    Table t;
    addBaseMembers(t);
    t.method("Add", [](Items& c, Args& a) { return Variant(static_cast<Subsystems&>(c).Add(argAt(a, 0).toString())); });
    return t;
  }();
  return t;
}

std::string Subsystem::get_Name() const {
  return need(db_->queryText("SELECT name FROM subsystems WHERE id = ?", {id_}), "subsystem");
}

Ptr<AppDevices> Subsystem::get_AppDevices() const { return detail::devicesOfSubsystem(db_, id_, self(this)); }

Ptr<Subsystems> Subsystem::get_Subsystems() const {
  auto sys = db_->queryInt("SELECT system_id FROM subsystems WHERE id = ?", {id_});
  if (!sys) raise(lnsErrNotFound, "The subsystem no longer exists");
  return make<Subsystems>(db_, *sys, id_, self(this));
}

const com::DispatchTable<Subsystem>& Subsystem::dispatchTable() {
  static const com::DispatchTable<Subsystem> t = [] {
    com::DispatchTable<Subsystem> t;
    t.get("Name", &Subsystem::get_Name);
    t.get("AppDevices", &Subsystem::get_AppDevices);
    t.get("Subsystems", &Subsystem::get_Subsystems);
    t.constant("ClassId", Variant(std::int16_t(clsSubsystem)));
    return t;
  }();
  return t;
}

// ---- Templates -------------------------------------------------------------------------------

Ptr<DeviceTemplates> TemplateLibrary::get_DeviceTemplates() const { return make<DeviceTemplates>(db_, systemId_); }

const com::DispatchTable<TemplateLibrary>& TemplateLibrary::dispatchTable() {
  static const com::DispatchTable<TemplateLibrary> t = [] {
    com::DispatchTable<TemplateLibrary> t;
    t.get("DeviceTemplates", &TemplateLibrary::get_DeviceTemplates);
    // The stand-in keeps no hardware or build templates: both are empty.
    t.get("HardwareTemplates", [](TemplateLibrary&, Args&) { return Variant(make<Items>("hardware template")); });
    t.get("BuildTemplates", [](TemplateLibrary&, Args&) { return Variant(make<Items>("build template")); });
    t.constant("ClassId", Variant(std::int16_t(21)));
    return t;
  }();
  return t;
}

DeviceTemplates::DeviceTemplates(std::shared_ptr<NetDb> db, std::int64_t systemId)
    : ItemsOf("device template"), db_(std::move(db)), systemId_(systemId) {
  Stmt st(*db_, "SELECT id, name FROM templates WHERE system_id = ? ORDER BY id", {systemId_});
  while (st.step()) append(make<DeviceTemplate>(db_, st.i(0)), st.s(1));
}

Ptr<DeviceTemplate> DeviceTemplates::ItemByProgramId(const std::string& programId) const {
  auto id = db_->queryInt("SELECT id FROM templates WHERE system_id = ? AND program_id = ? COLLATE NOCASE ORDER BY id",
                          {systemId_, programId});
  if (!id || programId.empty()) raise(lnsErrNotFound, "There is no device template with the program ID " + programId);
  return make<DeviceTemplate>(db_, *id);
}

Ptr<DeviceTemplate> DeviceTemplates::Add(const std::string& name, std::int16_t) {
  if (com::Trim(name).empty()) raise(lnsErrInvalidArg, "A device template needs a name");
  if (tryItem(Variant(name))) raise(lnsErrDuplicate, "A device template named " + name + " exists already");
  std::int64_t id = 0;
  db_->transaction([&] {
    db_->exec("INSERT INTO interfaces DEFAULT VALUES");
    auto ifId = db_->lastId();
    db_->exec("INSERT INTO templates(system_id, name, interface_id) VALUES(?, ?, ?)", {systemId_, name, ifId});
    id = db_->lastId();
  });
  auto t = make<DeviceTemplate>(db_, id);
  append(t, name);
  return t;
}

void DeviceTemplates::Remove(const std::string& name) {
  auto id = db_->queryInt("SELECT id FROM templates WHERE system_id = ? AND name = ? COLLATE NOCASE", {systemId_, name});
  if (!id) raise(lnsErrNotFound, "There is no device template named " + name);
  if (db_->queryInt("SELECT COUNT(*) FROM devices WHERE template_id = ?", {*id}).value_or(0) > 0)
    raise(lnsErrInUse, "The device template " + name + " is used by devices");
  db_->transaction([&] {
    auto ifId = db_->queryInt("SELECT interface_id FROM templates WHERE id = ?", {*id}).value_or(0);
    db_->exec("DELETE FROM component_apps WHERE owner_kind = 'template' AND owner_id = ?", {*id});
    db_->exec("DELETE FROM component_apps WHERE owner_kind = 'lm' AND owner_id IN "
              "(SELECT id FROM lmobjects WHERE interface_id = ?)",
              {ifId});
    db_->exec("DELETE FROM lmobjects WHERE interface_id = ?", {ifId});
    db_->exec("DELETE FROM nvs WHERE interface_id = ?", {ifId});
    db_->exec("DELETE FROM cps WHERE interface_id = ?", {ifId});
    db_->exec("DELETE FROM templates WHERE id = ?", {*id});
    db_->exec("DELETE FROM interfaces WHERE id = ?", {ifId});
  });
  for (std::size_t k = 0; k < names_.size(); ++k)
    if (com::iequals(names_[k], name)) {
      removeAt(k);
      break;
    }
}

const Items::Table& DeviceTemplates::table() const {
  static const Table t = [] {
    Table t;
    addBaseMembers(t);
    t.method("ItemByProgramId",
             [](Items& c, Args& a) { return Variant(static_cast<DeviceTemplates&>(c).ItemByProgramId(argAt(a, 0).toString())); });
    t.method("Add", [](Items& c, Args& a) {
      return Variant(static_cast<DeviceTemplates&>(c).Add(argAt(a, 0).toString(), a.size() > 1 ? a[1].toInteger() : 1));
    });
    t.method("Remove", [](Items& c, Args& a) {
      static_cast<DeviceTemplates&>(c).Remove(argAt(a, 0).toString());
      return Variant();
    });
    return t;
  }();
  return t;
}

std::string DeviceTemplate::get_Name() const {
  return need(db_->queryText("SELECT name FROM templates WHERE id = ?", {id_}), "device template");
}

std::string DeviceTemplate::get_ProgramId() const {
  return need(db_->queryText("SELECT program_id FROM templates WHERE id = ?", {id_}), "device template");
}

void DeviceTemplate::Import(const std::string& xifPath) {
  std::ifstream in(xifPath, std::ios::binary);
  if (!in) raise(lnsErrNotFound, "Cannot read the external interface file " + xifPath);
  static const std::regex pid(
      R"(^\s*([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}))");
  std::string line;
  for (int n = 0; n < 200 && std::getline(in, line); ++n) {
    std::smatch m;
    if (std::regex_search(line, m, pid)) {
      std::string id;
      for (int k = 1; k <= 8; ++k) id += m[k].str();
      db_->exec("UPDATE templates SET program_id = ?, xif = ? WHERE id = ?", {com::UCase(id), xifPath, id_});
      return;
    }
  }
  raise(lnsErrBadValue, "The file " + xifPath + " is not an external interface file: it names no program ID");
}

Ptr<ComponentApps> DeviceTemplate::get_ComponentApps() const { return make<ComponentApps>(db_, "template", id_); }

Ptr<DeviceInterface> DeviceTemplate::get_DeviceInterface() const {
  auto ifId = db_->queryInt("SELECT interface_id FROM templates WHERE id = ?", {id_});
  if (!ifId) raise(lnsErrNotFound, "The device template no longer exists");
  return make<DeviceInterface>(db_, *ifId, 0);
}

Ptr<AppDevices> DeviceTemplate::get_AppDevices() const { return detail::devicesOfTemplate(db_, id_, self(this)); }

const com::DispatchTable<DeviceTemplate>& DeviceTemplate::dispatchTable() {
  static const com::DispatchTable<DeviceTemplate> t = [] {
    com::DispatchTable<DeviceTemplate> t;
    t.get("Name", &DeviceTemplate::get_Name);
    t.get("ProgramId", &DeviceTemplate::get_ProgramId);
    t.method("Import", [](DeviceTemplate& o, Args& a) {
      o.Import(argAt(a, 0).toString());
      return Variant();
    });
    t.get("ComponentApps", &DeviceTemplate::get_ComponentApps);
    t.get("DeviceInterface", &DeviceTemplate::get_DeviceInterface);
    t.get("AppDevices", &DeviceTemplate::get_AppDevices);
    t.constant("ClassId", Variant(std::int16_t(clsDeviceTemplate)));
    return t;
  }();
  return t;
}

// ---- Component applications ------------------------------------------------------------------

ComponentApps::ComponentApps(std::shared_ptr<detail::Db> db, std::string ownerKind, std::int64_t ownerId)
    : ItemsOf("component application"), db_(std::move(db)), ownerKind_(std::move(ownerKind)), ownerId_(ownerId) {
  Stmt st(*db_, "SELECT id, name FROM component_apps WHERE owner_kind = ? AND owner_id = ? ORDER BY id",
          {ownerKind_, ownerId_});
  while (st.step()) append(make<ComponentApp>(db_, st.i(0)), st.s(1));
}

Ptr<ComponentApp> ComponentApps::Add(const std::string& name, const std::string& progId, std::int16_t objectClassId) {
  if (com::Trim(name).empty()) raise(lnsErrInvalidArg, "A component application needs a name");
  if (tryItem(Variant(name))) raise(lnsErrDuplicate, "A component application named " + name + " exists already");
  db_->exec("INSERT INTO component_apps(owner_kind, owner_id, name, prog_id, class_id) VALUES(?, ?, ?, ?, ?)",
            {ownerKind_, ownerId_, name, progId, int(objectClassId)});
  auto c = make<ComponentApp>(db_, db_->lastId());
  append(c, name);
  return c;
}

void ComponentApps::Remove(const Variant& index) {
  auto item = std::dynamic_pointer_cast<ComponentApp>(itemObject(index));
  db_->exec("DELETE FROM component_apps WHERE id = ?", {item->rowId()});
  for (std::size_t k = 0; k < items_.size(); ++k)
    if (items_[k] == item) {
      removeAt(k);
      break;
    }
}

const Items::Table& ComponentApps::table() const {
  static const Table t = [] {
    Table t;
    addBaseMembers(t);
    t.method("Add", [](Items& c, Args& a) {
      return Variant(
          static_cast<ComponentApps&>(c).Add(argAt(a, 0).toString(), argAt(a, 1).toString(), argAt(a, 2).toInteger()));
    });
    t.method("Remove", [](Items& c, Args& a) {
      static_cast<ComponentApps&>(c).Remove(argAt(a, 0));
      return Variant();
    });
    return t;
  }();
  return t;
}


std::string ComponentApp::text(const char* column) const {
  // column is one of the fixed names below, never outside input.
  Stmt st(*db_, std::string("SELECT ") + column + " FROM component_apps WHERE id = ?", {id_});
  if (!st.step()) raise(lnsErrNotFound, "The component application no longer exists");
  return st.s(0);
}
std::int64_t ComponentApp::number(const char* column) const {
  Stmt st(*db_, std::string("SELECT ") + column + " FROM component_apps WHERE id = ?", {id_});
  if (!st.step()) raise(lnsErrNotFound, "The component application no longer exists");
  return st.i(0);
}
void ComponentApp::setText(const char* column, const std::string& v) {
  db_->exec(std::string("UPDATE component_apps SET ") + column + " = ? WHERE id = ?", {v, id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The component application no longer exists");
}
void ComponentApp::setNumber(const char* column, std::int64_t v) {
  db_->exec(std::string("UPDATE component_apps SET ") + column + " = ? WHERE id = ?", {v, id_});
  if (db_->changes() == 0) raise(lnsErrNotFound, "The component application no longer exists");
}

std::string ComponentApp::get_Name() const { return text("name"); }
std::string ComponentApp::get_ProgId() const { return text("prog_id"); }
std::int16_t ComponentApp::get_ObjectClassId() const { return static_cast<std::int16_t>(number("class_id")); }
std::int32_t ComponentApp::get_CommandId() const { return static_cast<std::int32_t>(number("command_id")); }
void ComponentApp::put_CommandId(std::int32_t v) { setNumber("command_id", v); }
std::string ComponentApp::get_Description() const { return text("description"); }
void ComponentApp::put_Description(const std::string& v) { setText("description", v); }
std::string ComponentApp::get_Version() const { return text("version"); }
void ComponentApp::put_Version(const std::string& v) { setText("version", v); }
std::string ComponentApp::get_Option() const { return text("option"); }
void ComponentApp::put_Option(const std::string& v) { setText("option", v); }
bool ComponentApp::get_DefaultAction() const { return number("default_action") != 0; }
void ComponentApp::put_DefaultAction(bool v) { setNumber("default_action", v ? 1 : 0); }

const com::DispatchTable<ComponentApp>& ComponentApp::dispatchTable() {
  static const com::DispatchTable<ComponentApp> t = [] {
    com::DispatchTable<ComponentApp> t;
    t.get("Name", &ComponentApp::get_Name);
    t.get("ProgId", &ComponentApp::get_ProgId);
    t.get("ObjectClassId", &ComponentApp::get_ObjectClassId);
    t.get("CommandId", &ComponentApp::get_CommandId);
    t.put("CommandId", &ComponentApp::put_CommandId);
    t.get("Description", &ComponentApp::get_Description);
    t.put("Description", &ComponentApp::put_Description);
    t.get("Version", &ComponentApp::get_Version);
    t.put("Version", &ComponentApp::put_Version);
    t.get("Option", &ComponentApp::get_Option);
    t.put("Option", &ComponentApp::put_Option);
    t.get("DefaultAction", &ComponentApp::get_DefaultAction);
    t.put("DefaultAction", &ComponentApp::put_DefaultAction);
    t.constant("ClassId", Variant(std::int16_t(clsComponentApp)));
    return t;
  }();
  return t;
}

}  // namespace lns
