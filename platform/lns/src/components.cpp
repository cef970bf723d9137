// Component applications.

#include "com/text.h"
#include "objects.h"

namespace lns {

using com::make;
using com::Variant;
using detail::Stmt;

// ---- Component applications ------------------------------------------------------------------

ComponentApps::ComponentApps(std::shared_ptr<detail::Db> db, std::string ownerKind, std::int64_t ownerId)
    : ItemsOf("component application"), db_(std::move(db)), ownerKind_(std::move(ownerKind)), ownerId_(ownerId) {
  // Loads the owner's rows in id order and registers each under its name, so the collection keeps
  // insertion order.
  Stmt st(*db_, "SELECT id, name FROM component_apps WHERE owner_kind = ? AND owner_id = ? ORDER BY id",
          {ownerKind_, ownerId_});
  while (st.step()) append(make<ComponentApp>(db_, st.i(0)), st.s(1));
}

// A name that is blank after trimming is refused, and a name the collection already resolves
// raises lnsErrDuplicate before any row is written.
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
  // itemObject resolves the index the same way as the collection's other lookups; the row is
  // deleted first, then the entry with the same object pointer is dropped from items_.
  auto item = std::dynamic_pointer_cast<ComponentApp>(itemObject(index));
  db_->exec("DELETE FROM component_apps WHERE id = ?", {item->rowId()});
  for (std::size_t k = 0; k < items_.size(); ++k)
    if (items_[k] == item) {
      removeAt(k);
      break;
    }
}

const Items::Table& ComponentApps::table() const {
  return Table::once([](Table& t) {
    addBaseMembers(t);
    t.method("Add", &ComponentApps::Add);
    t.method("Remove", &ComponentApps::Remove);
  });
}

// Reads one column of this object's row on every call, nothing cached, and raises lnsErrNotFound
// when the row has been deleted.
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
  // A zero change count means no row has this id any more, so a write to a deleted application
  // raises instead of silently doing nothing.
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
// Stored as 0 or 1; any non-zero value read back counts as true.
bool ComponentApp::get_DefaultAction() const { return number("default_action") != 0; }
void ComponentApp::put_DefaultAction(bool v) { setNumber("default_action", v ? 1 : 0); }

// Built once; Name, ProgId and ObjectClassId get no put entry, so through dispatch they stay
// read-only after Add, and ClassId is a fixed constant.
const com::DispatchTable<ComponentApp>& ComponentApp::dispatchTable() {
  return com::DispatchTable<ComponentApp>::once([](auto& t) {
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
  });
}

}  // namespace lns
