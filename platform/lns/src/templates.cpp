// The template library and device templates.
#include <fstream>
#include <regex>

#include "com/text.h"
#include "files/files.h"
#include "objects.h"

namespace lns {

using com::Args;
using com::make;
using com::Variant;
using detail::NetDb;
using detail::need;
using detail::Stmt;

// ---- Templates -------------------------------------------------------------------------------

Ptr<DeviceTemplates> TemplateLibrary::get_DeviceTemplates() const { return make<DeviceTemplates>(db_, systemId_); }

// Each property name maps to its getter; DeviceTemplates builds a fresh collection from the shared
// database and system id on every read, so it reflects the database at that moment.
const com::DispatchTable<TemplateLibrary>& TemplateLibrary::dispatchTable() {
  return com::DispatchTable<TemplateLibrary>::once([](auto& t) {
    t.get("DeviceTemplates", &TemplateLibrary::get_DeviceTemplates);
    // The stand-in keeps no hardware or build templates: both are empty.
    t.get("HardwareTemplates", [](TemplateLibrary&, Args&) { return Variant(make<Items>("hardware template")); });
    t.get("BuildTemplates", [](TemplateLibrary&, Args&) { return Variant(make<Items>("build template")); });
    t.constant("ClassId", Variant(std::int16_t(21)));
  });
}

DeviceTemplates::DeviceTemplates(std::shared_ptr<NetDb> db, std::int64_t systemId)
    : ItemsOf("device template"), db_(std::move(db)), systemId_(systemId) {
  // The collection is filled once here, in id order, with every template of the system; later
  // changes made elsewhere do not show in it, while Add and Remove below keep this instance in
  // step with the database.
  Stmt st(*db_, "SELECT id, name FROM templates WHERE system_id = ? ORDER BY id", {systemId_});
  while (st.step()) append(make<DeviceTemplate>(db_, st.i(0)), st.s(1));
}

Ptr<DeviceTemplate> DeviceTemplates::ItemByProgramId(const std::string& programId) const {
  // The program id matches without regard to letter case, and ordering by id makes the first row
  // the earliest matching template.
  auto id = db_->queryInt("SELECT id FROM templates WHERE system_id = ? AND program_id = ? COLLATE NOCASE ORDER BY id",
                          {systemId_, programId});
  // An empty program id is refused even when the query finds a row, so a blank id never matches
  // any template.
  if (!id || programId.empty())
    raise(lnsErrNotFound, "There is no device template with the program ID " + files::Echo(programId));
  return make<DeviceTemplate>(db_, *id);
}

// The second argument is accepted and ignored.
Ptr<DeviceTemplate> DeviceTemplates::Add(const std::string& name, std::int16_t) {
  // A name of only whitespace is refused; a name that passes is stored as given, untrimmed.
  if (com::Trim(name).empty()) raise(lnsErrInvalidArg, "A device template needs a name");
  if (tryItem(Variant(name))) raise(lnsErrDuplicate, "A device template named " + name + " exists already");
  std::int64_t id = 0;
  // The interface row and the template row are written in one transaction, so a failure leaves
  // neither. The interface id must be read before the template insert, which changes lastId.
  db_->transaction([&] {
    db_->exec("INSERT INTO interfaces DEFAULT VALUES");
    auto ifId = db_->lastId();
    db_->exec("INSERT INTO templates(system_id, name, interface_id) VALUES(?, ?, ?)", {systemId_, name, ifId});
    id = db_->lastId();
  });
  auto t = make<DeviceTemplate>(db_, id);
  // Appending the new template lets the caller find it in this collection without rebuilding it.
  append(t, name);
  return t;
}

void DeviceTemplates::Remove(const std::string& name) {
  // The lookup ignores letter case, and a template still used by any device is refused before
  // anything is deleted.
  auto id = db_->queryInt("SELECT id FROM templates WHERE system_id = ? AND name = ? COLLATE NOCASE", {systemId_, name});
  if (!id) raise(lnsErrNotFound, "There is no device template named " + files::Echo(name));
  if (db_->queryInt("SELECT COUNT(*) FROM devices WHERE template_id = ?", {*id}).value_or(0) > 0)
    raise(lnsErrInUse, "The device template " + name + " is used by devices");
  // Rows go child before parent: component apps of the template, then those and the scopes of the
  // interface's lm objects, the lm objects, the interface's network variables and configuration
  // properties, the template row, and last the interface it referred to. One transaction keeps a
  // failure from leaving part of them.
  db_->transaction([&] {
    auto ifId = db_->queryInt("SELECT interface_id FROM templates WHERE id = ?", {*id}).value_or(0);
    db_->exec("DELETE FROM component_apps WHERE owner_kind = 'template' AND owner_id = ?", {*id});
    db_->exec("DELETE FROM component_apps WHERE owner_kind = 'lm' AND owner_id IN "
              "(SELECT id FROM lmobjects WHERE interface_id = ?)",
              {ifId});
    db_->exec("DELETE FROM lmscopes WHERE lm_id IN (SELECT id FROM lmobjects WHERE interface_id = ?)", {ifId});
    db_->exec("DELETE FROM lmobjects WHERE interface_id = ?", {ifId});
    db_->exec("DELETE FROM nvs WHERE interface_id = ?", {ifId});
    db_->exec("DELETE FROM cps WHERE interface_id = ?", {ifId});
    db_->exec("DELETE FROM templates WHERE id = ?", {*id});
    db_->exec("DELETE FROM interfaces WHERE id = ?", {ifId});
  });
  // Only the first in-memory entry whose name matches, ignoring case, is dropped.
  for (std::size_t k = 0; k < names_.size(); ++k)
    if (com::iequals(names_[k], name)) {
      removeAt(k);
      break;
    }
}

const Items::Table& DeviceTemplates::table() const {
  return Table::once([](Table& t) {
    addBaseMembers(t);
    t.method("ItemByProgramId", &DeviceTemplates::ItemByProgramId);
    t.method("Add", &DeviceTemplates::Add, com::defaults(1));
    t.method("Remove", &DeviceTemplates::Remove);
  });
}

std::string DeviceTemplate::get_Name() const {
  return need(db_->queryText("SELECT name FROM templates WHERE id = ?", {id_}), "device template");
}

std::string DeviceTemplate::get_ProgramId() const {
  return need(db_->queryText("SELECT program_id FROM templates WHERE id = ?", {id_}), "device template");
}

// The armed failure is checked first, before the file is opened; device 0 holds the network's own
// members.
void DeviceTemplate::Import(const std::string& xifPath) {
  db_->checkFault(0, "Template:" + get_Name() + ".Import");
  std::ifstream in(xifPath, std::ios::binary);
  if (!in) raise(lnsErrNotFound, "Cannot read the external interface file " + xifPath);
  // Eight pairs of hex digits, each joined to the next by any single character, at the start of a
  // line after optional whitespace; for example "  9f:00:01:02:03:04:05:06" gives the id
  // 9F00010203040506.
  static const std::regex pid(
      R"(^\s*([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}).([0-9A-Fa-f]{2}))");
  std::string line;
  // Only the first 200 lines are searched, and the first match wins.
  for (int n = 0; n < 200 && std::getline(in, line); ++n) {
    std::smatch m;
    if (std::regex_search(line, m, pid)) {
      std::string id;
      for (int k = 1; k <= 8; ++k) id += m[k].str();
      // The id is stored upper case together with the path exactly as it was passed.
      db_->exec("UPDATE templates SET program_id = ?, xif = ? WHERE id = ?", {com::UCase(id), xifPath, id_});
      return;
    }
  }
  raise(lnsErrBadValue, "The file " + xifPath + " is not an external interface file: it names no program ID");
}

Ptr<ComponentApps> DeviceTemplate::get_ComponentApps() const { return make<ComponentApps>(db_, "template", id_); }

Ptr<DeviceInterface> DeviceTemplate::get_DeviceInterface() const {
  auto ifId = db_->queryInt("SELECT interface_id FROM templates WHERE id = ?", {id_});
  // A template deleted since this object was made has no interface row, so this raises
  // lnsErrNotFound.
  if (!ifId) raise(lnsErrNotFound, "The device template no longer exists");
  return make<DeviceInterface>(db_, *ifId, 0);
}

Ptr<AppDevices> DeviceTemplate::get_AppDevices() const {
  db_->checkFault(0, "Template:" + get_Name() + ".AppDevices");
  return detail::devicesOfTemplate(db_, id_, self(this));
}

const com::DispatchTable<DeviceTemplate>& DeviceTemplate::dispatchTable() {
  return com::DispatchTable<DeviceTemplate>::once([](auto& t) {
    t.get("Name", &DeviceTemplate::get_Name);
    t.get("ProgramId", &DeviceTemplate::get_ProgramId);
    t.method("Import", &DeviceTemplate::Import);
    t.get("ComponentApps", &DeviceTemplate::get_ComponentApps);
    t.get("DeviceInterface", &DeviceTemplate::get_DeviceInterface);
    t.get("AppDevices", &DeviceTemplate::get_AppDevices);
    t.constant("ClassId", Variant(std::int16_t(clsDeviceTemplate)));
  });
}

}  // namespace lns
