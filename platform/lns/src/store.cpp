/*
 * Keeps the object model's data in SQLite files under the data folder. One catalog database lists
 * the networks, network interfaces, settings and server-wide failures. Each network has its own
 * database holding its systems, devices, interfaces, simulated device state, armed failures and
 * traffic log. Connections are opened once per path and kept for the process's life. A new network
 * database is built under a temporary name and renamed into place inside the catalog transaction
 * that records it. Armed failures are counted down and raised by checkFaultIn, and the sim
 * functions read and set simulated values by network, device and member name.
 */
#include "store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "com/error.h"
#include "com/text.h"
#include "files/files.h"
#include "lns/store.h"

namespace lns {

// Attaches kErrorSource to every error numbered by LnsError.
void raise(LnsError number, const std::string& description) { com::Raise(number, description, kErrorSource); }

namespace {

// Errors are collected in ec instead of thrown, then raised as vbErrInvalidCall with the system's
// message; a folder that already exists is no error.
void makeDirs(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) com::Raise(com::vbErrInvalidCall, "Cannot create the folder " + path + ": " + ec.message());
}

// Called each time a path is built, so the folder is made again if it disappeared since the last
// call.
std::string lnsFolder() {
  std::string f = dataFolder() + "/lns";
  makeDirs(f);
  return f;
}

const char* kCatalogSchema = R"(
CREATE TABLE IF NOT EXISTS networks(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  file TEXT NOT NULL, created TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS netifs(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE);
INSERT OR IGNORE INTO netifs(name) VALUES('LON1');
CREATE TABLE IF NOT EXISTS component_apps(id INTEGER PRIMARY KEY, owner_kind TEXT NOT NULL, owner_id INTEGER NOT NULL,
  name TEXT NOT NULL, prog_id TEXT NOT NULL, class_id INTEGER NOT NULL, command_id INTEGER NOT NULL DEFAULT 0,
  description TEXT NOT NULL DEFAULT '', version TEXT NOT NULL DEFAULT '', option TEXT NOT NULL DEFAULT '',
  default_action INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS faults(id INTEGER PRIMARY KEY, device_id INTEGER NOT NULL, member TEXT NOT NULL COLLATE NOCASE,
  number INTEGER NOT NULL, description TEXT NOT NULL, remaining INTEGER NOT NULL);
)";

const char* kNetworkSchema = R"(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS systems(id INTEGER PRIMARY KEY, name TEXT NOT NULL, mgmt_mode INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS subsystems(id INTEGER PRIMARY KEY, system_id INTEGER NOT NULL REFERENCES systems(id),
  parent_id INTEGER REFERENCES subsystems(id), name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS interfaces(id INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS templates(id INTEGER PRIMARY KEY, system_id INTEGER NOT NULL, name TEXT NOT NULL,
  program_id TEXT NOT NULL DEFAULT '', xif TEXT NOT NULL DEFAULT '', interface_id INTEGER NOT NULL REFERENCES interfaces(id));
CREATE TABLE IF NOT EXISTS devices(id INTEGER PRIMARY KEY, subsystem_id INTEGER NOT NULL REFERENCES subsystems(id),
  template_id INTEGER, interface_id INTEGER NOT NULL REFERENCES interfaces(id), name TEXT NOT NULL,
  program_id TEXT NOT NULL, channel INTEGER NOT NULL DEFAULT 1, neuron_id TEXT NOT NULL DEFAULT '',
  documentation TEXT NOT NULL DEFAULT '', auth INTEGER NOT NULL DEFAULT 0, subnet INTEGER NOT NULL DEFAULT 1,
  node INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS lmobjects(id INTEGER PRIMARY KEY, interface_id INTEGER NOT NULL, idx INTEGER NOT NULL,
  name TEXT NOT NULL, description TEXT NOT NULL DEFAULT '', type INTEGER NOT NULL DEFAULT 0,
  primary_nv INTEGER NOT NULL DEFAULT -1, test_result INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS lmscopes(lm_id INTEGER PRIMARY KEY, scope INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS nvs(id INTEGER PRIMARY KEY, interface_id INTEGER NOT NULL, lm_idx INTEGER NOT NULL DEFAULT -1,
  idx INTEGER NOT NULL, name TEXT NOT NULL, length INTEGER NOT NULL, type INTEGER NOT NULL DEFAULT 0,
  selector INTEGER NOT NULL, cp_flag INTEGER NOT NULL DEFAULT 0, direction TEXT NOT NULL DEFAULT 'in',
  description TEXT NOT NULL DEFAULT '', UNIQUE(interface_id, idx));
CREATE TABLE IF NOT EXISTS cps(id INTEGER PRIMARY KEY, interface_id INTEGER NOT NULL, owner_kind TEXT NOT NULL,
  owner_idx INTEGER NOT NULL DEFAULT -1, name TEXT NOT NULL, type_scope INTEGER NOT NULL DEFAULT 0,
  type_index INTEGER NOT NULL DEFAULT 0, elem_size INTEGER NOT NULL, elem_count INTEGER NOT NULL DEFAULT 1,
  description TEXT NOT NULL DEFAULT '', fp_name TEXT NOT NULL DEFAULT '', value BLOB NOT NULL,
  dirty INTEGER NOT NULL DEFAULT 0, holder_nv INTEGER NOT NULL DEFAULT -1);
CREATE TABLE IF NOT EXISTS component_apps(id INTEGER PRIMARY KEY, owner_kind TEXT NOT NULL, owner_id INTEGER NOT NULL,
  name TEXT NOT NULL, prog_id TEXT NOT NULL, class_id INTEGER NOT NULL, command_id INTEGER NOT NULL DEFAULT 0,
  description TEXT NOT NULL DEFAULT '', version TEXT NOT NULL DEFAULT '', option TEXT NOT NULL DEFAULT '',
  default_action INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS sim_devices(device_id INTEGER PRIMARY KEY, state INTEGER NOT NULL DEFAULT 4,
  commission INTEGER NOT NULL DEFAULT 2, reachable INTEGER NOT NULL DEFAULT 1, self_doc TEXT NOT NULL DEFAULT '',
  model_no INTEGER NOT NULL DEFAULT 8, chip_ver INTEGER NOT NULL DEFAULT 14, error_log INTEGER NOT NULL DEFAULT 0,
  lost INTEGER NOT NULL DEFAULT 0, missed INTEGER NOT NULL DEFAULT 0, rx_full INTEGER NOT NULL DEFAULT 0,
  reset_cause INTEGER NOT NULL DEFAULT 2, timeouts INTEGER NOT NULL DEFAULT 0, xmit_errors INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS sim_nvs(device_id INTEGER NOT NULL, nv_idx INTEGER NOT NULL, value BLOB NOT NULL,
  self_doc TEXT NOT NULL DEFAULT '', PRIMARY KEY(device_id, nv_idx));
CREATE TABLE IF NOT EXISTS sim_cps(device_id INTEGER NOT NULL, cp_id INTEGER NOT NULL, value BLOB NOT NULL,
  PRIMARY KEY(device_id, cp_id));
CREATE TABLE IF NOT EXISTS faults(id INTEGER PRIMARY KEY, device_id INTEGER NOT NULL, member TEXT NOT NULL COLLATE NOCASE,
  number INTEGER NOT NULL, description TEXT NOT NULL, remaining INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS traffic(id INTEGER PRIMARY KEY, at TEXT NOT NULL, device_id INTEGER NOT NULL,
  kind TEXT NOT NULL, member TEXT NOT NULL, detail TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS nsd(system_id INTEGER PRIMARY KEY, netif TEXT);
)";

// Runs the whole script inside db.transaction. The error text is copied before sqlite3_free
// releases it, and an absent message gives an empty text.
void execScript(detail::Db& db, const char* script) {
  db.transaction([&] {
    char* err = nullptr;
    if (sqlite3_exec(db.handle(), script, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "";
      sqlite3_free(err);
      com::Raise(com::vbErrInvalidCall, "Cannot prepare the database " + db.path() + ": " + msg);
    }
  });
}

// The number of tables of a database that a schema script makes.
int tablesIn(const char* script) {
  // Counts each occurrence of the text, stepping one character past each match: kCatalogSchema
  // gives 5 and kNetworkSchema gives 17.
  int n = 0;
  for (const char* p = script; (p = std::strstr(p, "CREATE TABLE")); ++p) ++n;
  return n;
}

int tableCount(detail::Db& db) {
  // Counts every table in the file, not only those a script names; a new or empty file gives 0.
  return static_cast<int>(db.queryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").value_or(0));
}

// The schema is written only when tables are missing, so that reading needs no write access.
void ensureSchema(detail::Db& db, const char* script) {
  // For example, a network file with 16 of the 17 tables runs the whole script. Its IF NOT EXISTS
  // clauses leave the 16 untouched and create the missing one.
  if (tableCount(db) < tablesIn(script)) execScript(db, script);
}

// A database in WAL mode can be read from a read-only folder only while its -wal and -shm
// files exist, so they stay when the connection closes (the log emptied: a size limit makes
// the last close truncate it).
void keepWal(detail::Db& db) {
  int on = 1;
  // Set on the connection so that the last close leaves the -wal and -shm files in place instead
  // of deleting them.
  sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &on);
  db.exec("PRAGMA journal_size_limit = 1048576");
}

void removeDbFiles(const std::string& path) {
  // std::remove failures are ignored, so suffixes with no file are skipped quietly; the empty
  // suffix removes the database file itself.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
}

// The only file names a network database has: the catalog's row number in "net-<n>.db". A
// catalog that names anything else is not followed.
std::string netFileFor(std::int64_t id) { return "net-" + std::to_string(id) + ".db"; }

// For example, row 7 must name net-7.db; a row naming net-8.db or any other path raises
// lnsErrBadValue before the path is used.
std::string netPath(std::int64_t id, const std::string& file, const std::string& network) {
  if (file != netFileFor(id))
    raise(lnsErrBadValue, "The catalog names an unexpected file for the network " + files::Echo(network));
  return lnsFolder() + "/" + file;
}

// Networks are built under "new-<pid>-<16 hexadecimal digits>.db" (with SQLite's -wal, -shm
// and -journal beside it) and renamed when whole. A build whose process has ended was stopped:
// its files are removed when the catalog is next opened and before every new build.
constexpr std::string_view kBuildPrefix = "new-";
// The 16 digits are the two 8-digit lowercase hexadecimal numbers that newBuildPath prints.
constexpr std::size_t kBuildRandomDigits = 16;

// Returns the process id that owns a build file, or 0 for any name that is not exactly one. For
// example, new-4242-0123456789abcdef.db-wal gives 4242. Upper-case digits, fewer than 16 digits or
// an unknown suffix give 0, so the catalog and net-<n>.db files never match.
long buildWriter(std::string_view name) {
  if (name.substr(0, kBuildPrefix.size()) != kBuildPrefix) return 0;
  name.remove_prefix(kBuildPrefix.size());
  const long pid = files::TakeProcessId(name);
  // After the process id, the rest must hold at least '-', 16 digits and the 3 characters of .db.
  if (pid == 0 || name.size() < 1 + kBuildRandomDigits + 3 || name[0] != '-') return 0;
  for (char c : name.substr(1, kBuildRandomDigits))
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return 0;
  const std::string_view rest = name.substr(1 + kBuildRandomDigits);
  for (std::string_view suffix : {".db", ".db-wal", ".db-shm", ".db-journal"})
    if (rest == suffix) return pid;
  return 0;
}

void removeAbandonedBuilds(const std::string& folder) { files::RemoveLeftovers(folder, buildWriter); }

// O_EXCL makes creation fail when the name exists, so two builds never share a file even if the
// random digits repeat. O_NOFOLLOW refuses a symbolic link at the name. Only EEXIST is retried,
// for up to 16 names; any other error, or 16 collisions, raises with errno's text. The empty file
// is closed here and later opened by SQLite as the new database.
std::string newBuildPath(const std::string& folder) {
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%ld-%08x%08x.db", kBuildPrefix.data(), static_cast<long>(::getpid()), rd(), rd());
    std::string path = folder + "/" + buf;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) break;
  }
  com::Raise(com::vbErrInvalidCall, "Cannot make a new network database in " + folder + ": " + std::strerror(errno));
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Makes the rename that published a network durable. A folder that cannot be opened is skipped,
  // and fsync's result is not checked.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Gives UTC time to the second in the %Y-%m-%dT%H:%M:%SZ form, used for network creation times and
// traffic entries.
std::string nowText() {
  auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

// Turns the files library's error into a com error with the same text, so callers handle one error
// kind.
std::string dataFolder() {
  try {
    return files::DataFolder();
  } catch (const files::Error& e) {
    com::Raise(com::vbErrInvalidCall, e.what());
  }
}

namespace detail {

// The map is keyed by full path, so a changed data folder gets its own connection while calls with
// the same folder share one. Only the first opening of a path clears abandoned builds and sets up
// WAL and the schema.
std::shared_ptr<Db> catalog() {
  static std::map<std::string, std::shared_ptr<Db>> open;
  std::string path = lnsFolder() + "/catalog.db";
  auto& slot = open[path];
  if (!slot) {
    removeAbandonedBuilds(lnsFolder());
    auto db = std::make_shared<Db>(path);
    keepWal(*db);
    ensureSchema(*db, kCatalogSchema);
    slot = db;
  }
  return slot;
}

namespace {
// One connection per network database for the process's life: opening a network again costs a
// look at the file, not a new connection with its schema checks. A connection stays only while
// its path names the file it opened (a network deleted and made again elsewhere gets a new one).
struct OpenNetwork {
  std::shared_ptr<NetDb> db;
  // Device and inode identify the file this connection opened; openNetwork compares them with a
  // fresh stat on every call.
  dev_t device = 0;
  ino_t inode = 0;
};
std::map<std::string, OpenNetwork>& openNetworks() {
  static std::map<std::string, OpenNetwork> m;
  return m;
}
// Held by anyone besides the process's own table.
bool inUse(const std::string& path) {
  // The map holds one reference itself, so a count above 1 means a Network object or another
  // caller still holds the connection. A path not in the map is never in use.
  auto it = openNetworks().find(path);
  return it != openNetworks().end() && it->second.db.use_count() > 1;
}
}  // namespace

NetDb::NetDb(const std::string& path, std::string networkName) : Db(path), name_(std::move(networkName)) {}

// The catalog's name column compares without case, so any spelling finds the network, and realName
// is the stored spelling. The file is checked with stat before the cache is consulted, so a
// deleted file raises even while a connection to it is kept.
std::shared_ptr<NetDb> openNetwork(const std::string& name) {
  auto cat = catalog();
  Stmt st(*cat, "SELECT id, name, file FROM networks WHERE name = ?", {name});
  if (!st.step()) raise(lnsErrNotFound, "Unknown network: " + files::Echo(name));
  std::string realName = st.s(1);
  std::string path = netPath(st.i(0), st.s(2), realName);
  // Opening never makes a database: a missing file is a broken network, not an empty one.
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
    raise(lnsErrNotFound, "The database file of the network " + files::Echo(realName) + " is missing");
  auto& slot = openNetworks()[path];
  // With the same path, device and inode, the file is the one this connection opened, and it is
  // reused as is.
  if (slot.db && slot.device == file.st_dev && slot.inode == file.st_ino) return slot.db;
  auto p = std::make_shared<NetDb>(path, realName);
  // A file with no tables, such as one truncated to zero bytes, is refused rather than given a
  // fresh schema; ensureSchema only fills in the missing tables of a file that has some.
  if (tableCount(*p) == 0) raise(lnsErrNotFound, "The database file of the network " + files::Echo(realName) + " is empty");
  keepWal(*p);
  ensureSchema(*p, kNetworkSchema);
  slot = OpenNetwork{p, file.st_dev, file.st_ino};
  return p;
}

// The build file is fully written and its connection closed before the catalog row is added. The
// rename is the last step inside the catalog transaction, so the row and the published file go
// together.
std::shared_ptr<NetDb> createNetwork(const std::string& name, const std::function<void(NetDb&)>& fill) {
  if (com::Trim(name).empty()) raise(lnsErrInvalidArg, "A network needs a name");
  auto duplicate = [&] { raise(lnsErrDuplicate, "A network with the name " + files::Echo(name) + " exists already"); };
  auto cat = catalog();
  // This early check only avoids a wasted build; the check inside the catalog transaction is the
  // one that decides.
  if (networkExists(name)) duplicate();

  // Built under a file name no catalog row names, then published in one step: other processes
  // see the whole network or none.
  const std::string folder = lnsFolder();
  removeAbandonedBuilds(folder);
  const std::string building = newBuildPath(folder);
  std::string published;
  // Removes the build files, and also the published files once the rename has happened, so an
  // error after the rename, such as the catalog commit failing, leaves no file without its row.
  auto discard = [&] {
    removeDbFiles(building);
    if (!published.empty()) removeDbFiles(published);
  };
  try {
    {
      auto db = std::make_shared<NetDb>(building, name);
      // execScript is used rather than ensureSchema because the new file has no tables. keepWal is
      // not applied, so closing this connection removes its -wal file.
      execScript(*db, kNetworkSchema);
      db->transaction([&] {
        db->exec("INSERT OR REPLACE INTO meta(key, value) VALUES('name', ?)", {name});
        db->exec("INSERT INTO systems(name) VALUES(?)", {name});
      });
      if (fill) fill(*db);
      // A fill callback that kept its own reference would stop the connection closing at the end
      // of this block, so that case is refused.
      if (db.use_count() != 1) com::Raise(com::vbErrInvalidCall, "The new network " + files::Echo(name) + " is still in use");
    }
    // Closing the last connection has folded the log into the file.
    std::error_code ec;
    // A -wal file still beside the build means the log was not folded into the database, and
    // publishing is refused.
    if (std::filesystem::exists(building + "-wal", ec))
      com::Raise(com::vbErrInvalidCall, "The new network " + files::Echo(name) + " could not be completed");
    cat->transaction([&] {
      if (cat->queryInt("SELECT id FROM networks WHERE name = ?", {name})) duplicate();
      // The row is inserted with an empty file first to obtain its id, and the file name is
      // derived from that id; for example, id 12 gives net-12.db.
      cat->exec("INSERT INTO networks(name, file, created) VALUES(?, '', ?)", {name, nowText()});
      auto id = cat->lastId();
      cat->exec("UPDATE networks SET file = ? WHERE id = ?", {netFileFor(id), id});
      // A file under this name can only be the leftover of a publication that did not commit.
      std::string target = folder + "/" + netFileFor(id);
      // Removing before the rename also clears any stale -wal or -shm that would otherwise be read
      // along with the new file.
      removeDbFiles(target);
      if (std::rename(building.c_str(), target.c_str()) != 0)
        com::Raise(com::vbErrInvalidCall, "Cannot publish the new network " + files::Echo(name) + ": " + std::strerror(errno));
      published = target;
    });
  } catch (const com::Error& e) {
    discard();
    // Two processes that make the same name at once: the loser hears what a late one would.
    if (e.number() != lnsErrDuplicate && e.description().find("UNIQUE constraint failed") != std::string::npos) duplicate();
    throw;
  } catch (...) {
    discard();
    throw;
  }
  syncFolder(folder);
  // Reopens by name through the usual path, so the returned connection gets keepWal, the schema
  // check and a cache entry like any other.
  return openNetwork(name);
}

namespace {
// Raises the failure armed for a member of an owner (a device, or 0 for what belongs to no
// device), counting it down.
void checkFaultIn(Db& db, std::int64_t owner, std::string_view member) {
  // Most owners have no armed failure: one look per snapshot spares a look per member.
  bool armed = !db.steady() || db.remembered("faults", owner, [&] {
    // While the database is steady, whether an owner has any armed row is remembered for the
    // snapshot; otherwise every call looks again.
    return db.queryInt("SELECT EXISTS(SELECT 1 FROM faults WHERE device_id = ?)", {owner}).value_or(0);
  });
  if (!armed) return;
  // Only the oldest armed row for this member fires, and the member is matched without case by the
  // column's collation.
  Stmt st(db, "SELECT id, number, description, remaining FROM faults WHERE device_id = ? AND member = ? ORDER BY id",
          {owner, std::string(member)});
  if (!st.step()) return;
  auto id = st.i(0);
  auto number = static_cast<std::int32_t>(st.i(1));
  auto description = st.s(2);
  auto remaining = st.i(3);
  // remaining counts the failures still to raise. At 1 the row is deleted after this raise, above
  // 1 it counts down, and -1 never changes, so it fires on every call. For example, arming with
  // times 2 raises on the next two calls and not on the third.
  if (remaining > 0) {
    if (remaining == 1)
      db.exec("DELETE FROM faults WHERE id = ?", {id});
    else
      db.exec("UPDATE faults SET remaining = remaining - 1 WHERE id = ?", {id});
  }
  // A stored number of 0 raises lnsErrInjected instead.
  com::Raise(number ? number : lnsErrInjected, description, kErrorSource);
}

void armFault(Db& db, std::int64_t owner, const std::string& member, const std::string& description, int times,
              std::int32_t number) {
  // Any negative times is stored as -1, which checkFaultIn never counts down.
  db.exec("INSERT INTO faults(device_id, member, number, description, remaining) VALUES(?, ?, ?, ?, ?)",
          {owner, member, std::int64_t(number), description, std::int64_t(times < 0 ? -1 : times)});
}
}  // namespace

// Owner 0 holds failures of the network itself rather than of a device.
void NetDb::checkFault(std::int64_t deviceId, std::string_view member) { checkFaultIn(*this, deviceId, member); }

// Server-wide failures live in the catalog, always under owner 0.
void checkServerFault(std::string_view member) { checkFaultIn(*catalog(), 0, member); }

bool NetDb::logging() {
  // Only the exact text "on" enables logging; a missing key or any other text reads as off. While
  // the database is steady, the answer is remembered once per snapshot.
  auto read = [&] { return queryText("SELECT value FROM meta WHERE key = 'traffic_log'").value_or("") == "on" ? 1 : 0; };
  return (steady() ? remembered("traffic_log", 0, read) : read()) != 0;
}

void NetDb::log(std::int64_t deviceId, std::string_view kind, std::string_view member, std::string_view detail) {
  // Nothing is written while logging is off.
  if (!logging()) return;
  exec("INSERT INTO traffic(at, device_id, kind, member, detail) VALUES(?, ?, ?, ?, ?)",
       {nowText(), deviceId, std::string(kind), std::string(member), std::string(detail)});
}

NetDb::Sim NetDb::sim(std::int64_t deviceId) {
  auto read = [&] {
    Stmt st(*this, "SELECT state, commission, reachable FROM sim_devices WHERE device_id = ?", {deviceId});
    if (!st.step()) raise(lnsErrNotFound, "The device has no simulated device");
    // A device with no sim_devices row raises lnsErrNotFound, and any nonzero reachable value
    // counts as true.
    return Sim{static_cast<int>(st.i(0)), static_cast<int>(st.i(1)), st.i(2) != 0};
  };
  // Asked before every value a device answers: once per snapshot.
  if (steady()) return *kept<Sim>("sim#" + std::to_string(deviceId), read);
  return read();
}

void NetDb::requireReachable(std::int64_t deviceId) {
  // An unreachable device raises lnsErrNoResponse with the fixed kNoResponseText.
  if (!sim(deviceId).reachable) raise(lnsErrNoResponse, kNoResponseText);
}

std::string NetDb::deviceName(std::int64_t deviceId) {
  auto n = queryText("SELECT name FROM devices WHERE id = ?", {deviceId});
  // A device id whose row has been deleted raises lnsErrNotFound.
  if (!n) raise(lnsErrNotFound, "The device no longer exists");
  return *n;
}

Bytes NetDb::nvBytes(std::int64_t deviceId, int nvIndex) {
  Stmt st(*this, "SELECT value FROM sim_nvs WHERE device_id = ? AND nv_idx = ?", {deviceId, nvIndex});
  if (!st.step()) raise(lnsErrNotFound, "The device has no network variable with the index " + std::to_string(nvIndex));
  // The bytes are returned as stored, with no check against the variable's declared length;
  // sim::setNvBytes does that check before writing.
  return st.b(0);
}

void NetDb::setNvBytes(std::int64_t deviceId, int nvIndex, const Bytes& value) {
  exec("UPDATE sim_nvs SET value = ? WHERE device_id = ? AND nv_idx = ?", {value, deviceId, nvIndex});
  // changes() counts the rows the UPDATE touched, so 0 means there is no row for this device and
  // index even though the statement itself succeeded.
  if (changes() == 0)
    raise(lnsErrNotFound, "The device has no network variable with the index " + std::to_string(nvIndex));
}

}  // namespace detail

using detail::catalog;
using detail::openNetwork;

namespace {
bool haveCatalog();
}

std::string serverVersion() {
  // Falls back to the built-in version text when there is no catalog yet, without creating one, or
  // when no version setting is stored.
  if (!haveCatalog()) return "3.20";
  return catalog()->queryText("SELECT value FROM settings WHERE key = 'version'").value_or("3.20");
}

void setServerVersion(const std::string& version) {
  // Unlike reading, writing creates the catalog if needed.
  catalog()->exec("INSERT OR REPLACE INTO settings(key, value) VALUES('version', ?)", {version});
}

namespace {
// Reading asks nothing of a data folder that has no networks yet, so that it may be read-only.
// A networks' folder that is no folder is damage, not the absence of networks; a catalog that
// is a link, even to nowhere, is there (and refused when opened).
bool haveCatalog() {
  namespace fs = std::filesystem;
  const std::string folder = dataFolder() + "/lns";
  std::error_code ec;
  const auto kind = fs::status(folder, ec).type();
  // Returns false only when the lns folder is absent; any other kind of entry that is not a folder
  // raises. fs::file_type::none means the status call itself failed, and its message is given.
  if (kind == fs::file_type::not_found) return false;
  if (kind != fs::file_type::directory)
    com::Raise(com::vbErrInvalidCall, "The folder of the networks " + folder +
                                          (kind == fs::file_type::none ? ": " + ec.message() : " is not a folder"));
  const auto catalogKind = fs::symlink_status(folder + "/catalog.db", ec).type();
  // symlink_status looks at the entry itself, so a link to a missing target still counts as
  // present.
  return catalogKind != fs::file_type::not_found && catalogKind != fs::file_type::none;
}
}  // namespace

std::vector<std::string> networkNames() {
  std::vector<std::string> r;
  // No catalog means no networks, and none is created just to read an empty list.
  if (!haveCatalog()) return r;
  detail::Stmt st(*catalog(), "SELECT name FROM networks ORDER BY id", {});
  while (st.step()) r.push_back(st.s(0));
  return r;
}

bool networkExists(const std::string& name) {
  if (!haveCatalog()) return false;
  // The name comparison follows the column's NOCASE collation.
  return catalog()->queryInt("SELECT id FROM networks WHERE name = ?", {name}).has_value();
}

void checkDeviceName(std::string_view name) {
  // A name of spaces fails as empty after trimming. A name with a slash or with a control
  // character such as a tab fails. Length is counted by com::Len against kDeviceNameMax.
  if (com::Trim(name).empty()) raise(lnsErrInvalidArg, "A device needs a name");
  bool control = false;
  for (std::size_t k = 0; k < name.size() && !control; ++k) control = files::ControlCharacterAt(name, k);
  if (control || name.find('/') != std::string_view::npos || com::Len(name) > kDeviceNameMax)
    raise(lnsErrInvalidArg, "A device name has 1 to " + std::to_string(kDeviceNameMax) +
                                " characters, without \"/\" or control characters: " + files::Echo(name));
}

// The steps run in this order: the in-use check, then dropping the cached connection, then
// deleting the catalog row, and last removing the files. An unknown name raises before anything
// changes.
void deleteNetwork(const std::string& name) {
  auto cat = catalog();
  detail::Stmt st(*cat, "SELECT id, name, file FROM networks WHERE name = ?", {name});
  if (!st.step()) raise(lnsErrNotFound, "Unknown network: " + files::Echo(name));
  auto id = st.i(0);
  std::string realName = st.s(1), file = st.s(2);
  // A row that names a foreign file loses only its row: the file is not the store's.
  std::string path = file == netFileFor(id) ? lnsFolder() + "/" + file : std::string();
  // Only the cache's own reference may remain; a Network object still holding the connection
  // blocks deletion with lnsErrInUse.
  if (detail::inUse(path)) raise(lnsErrInUse, "The network " + files::Echo(realName) + " is in use");
  detail::openNetworks().erase(path);  // closes the process's own connection
  cat->exec("DELETE FROM networks WHERE id = ?", {id});
  if (!path.empty()) removeDbFiles(path);
}

namespace sim {

namespace {
std::int64_t deviceId(detail::NetDb& db, const std::string& device) {
  // Names are matched without case and ordered by id, so among names that differ only in case the
  // lowest id comes first.
  auto id = db.queryInt("SELECT id FROM devices WHERE name = ? COLLATE NOCASE ORDER BY id", {device});
  if (!id) raise(lnsErrNotFound, "Unknown device " + files::Echo(device) + " in the network " + db.networkName());
  return *id;
}

int nvIndexOf(detail::NetDb& db, std::int64_t dev, const std::string& nv) {
  // Text of digits is first tried as an index, and fewer than 6 digits keeps stoi within int (at
  // most 99999). For example, "12" returns 12 when the device has a simulated value at index 12.
  // Otherwise it is looked up as a name, like any other text.
  bool digits = !nv.empty() && std::all_of(nv.begin(), nv.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  if (digits && nv.size() < 6) {
    int idx = std::stoi(nv);
    if (db.queryInt("SELECT nv_idx FROM sim_nvs WHERE device_id = ? AND nv_idx = ?", {dev, idx})) return idx;
  }
  // The name is matched without case against the variables of the device's interface, lowest index
  // first.
  auto idx = db.queryInt(
      "SELECT n.idx FROM nvs n JOIN devices d ON d.interface_id = n.interface_id WHERE d.id = ? AND n.name = ? "
      "COLLATE NOCASE ORDER BY n.idx",
      {dev, nv});
  if (!idx) raise(lnsErrNotFound, "Unknown network variable " + files::Echo(nv) + " of the device " + db.deviceName(dev));
  return static_cast<int>(*idx);
}
}  // namespace

void setReachable(const std::string& network, const std::string& device, bool reachable) {
  auto db = openNetwork(network);
  // Each setter opens the network and finds the device by name, so unknown names raise before any
  // update. An update that matches no sim_devices row changes nothing and raises nothing.
  db->exec("UPDATE sim_devices SET reachable = ? WHERE device_id = ?", {reachable, deviceId(*db, device)});
}
void setState(const std::string& network, const std::string& device, std::int16_t state) {
  auto db = openNetwork(network);
  db->exec("UPDATE sim_devices SET state = ? WHERE device_id = ?", {int(state), deviceId(*db, device)});
}
void setCommission(const std::string& network, const std::string& device, Commission c) {
  auto db = openNetwork(network);
  db->exec("UPDATE sim_devices SET commission = ? WHERE device_id = ?", {static_cast<int>(c), deviceId(*db, device)});
}
bool reachable(const std::string& network, const std::string& device) {
  auto db = openNetwork(network);
  // These getters read through NetDb::sim, so a device without a simulated row raises
  // lnsErrNotFound.
  return db->sim(deviceId(*db, device)).reachable;
}
std::int16_t state(const std::string& network, const std::string& device) {
  auto db = openNetwork(network);
  return static_cast<std::int16_t>(db->sim(deviceId(*db, device)).state);
}
Commission commission(const std::string& network, const std::string& device) {
  auto db = openNetwork(network);
  return static_cast<Commission>(db->sim(deviceId(*db, device)).commission);
}

void injectFault(const std::string& network, const std::string& device, const std::string& member,
                 const std::string& description, int times, std::int32_t number) {
  // Zero times arms nothing and does not open the network, so an unknown network is not reported.
  if (times == 0) return;
  auto db = openNetwork(network);
  detail::armFault(*db, deviceId(*db, device), member, description, times, number);
}

void injectNetworkFault(const std::string& network, const std::string& member, const std::string& description,
                        int times, std::int32_t number) {
  if (times == 0) return;
  // Owner 0 is the owner that NetDb::checkFault(0, ...) consults, as Network::Open and
  // System::Open do.
  detail::armFault(*openNetwork(network), 0, member, description, times, number);
}

void injectServerFault(const std::string& member, const std::string& description, int times, std::int32_t number) {
  if (times == 0) return;
  // Armed in the catalog under owner 0, where checkServerFault looks.
  detail::armFault(*catalog(), 0, member, description, times, number);
}

void clearServerFaults() {
  // Without a catalog there is nothing to clear, and none is created.
  if (haveCatalog()) catalog()->exec("DELETE FROM faults");
}

void clearFaults(const std::string& network, const std::string& device) {
  auto db = openNetwork(network);
  // An empty device name clears every failure of the network, including those under owner 0.
  if (device.empty())
    db->exec("DELETE FROM faults");
  else
    db->exec("DELETE FROM faults WHERE device_id = ?", {deviceId(*db, device)});
}

std::vector<TrafficEntry> traffic(const std::string& network, const std::string& device) {
  auto db = openNetwork(network);
  // -1 stands for all devices: dev is bound twice, and "? < 0" then lets every row through.
  std::int64_t dev = device.empty() ? -1 : deviceId(*db, device);
  // The LEFT JOIN keeps entries whose device is gone or whose owner is 0, giving them an empty
  // device name.
  detail::Stmt st(*db,
                  "SELECT t.id, t.at, COALESCE(d.name, ''), t.kind, t.member, t.detail FROM traffic t "
                  "LEFT JOIN devices d ON d.id = t.device_id WHERE ? < 0 OR t.device_id = ? ORDER BY t.id",
                  {dev, dev});
  std::vector<TrafficEntry> r;
  while (st.step()) r.push_back({st.i(0), st.s(1), st.s(2), st.s(3), st.s(4), st.s(5)});
  return r;
}

void clearTraffic(const std::string& network) { openNetwork(network)->exec("DELETE FROM traffic"); }

void setTrafficLog(const std::string& network, bool on) {
  // Stores "on" or "off", the text that NetDb::logging reads.
  openNetwork(network)->exec("INSERT OR REPLACE INTO meta(key, value) VALUES('traffic_log', ?)", {on ? "on" : "off"});
}

bool trafficLog(const std::string& network) { return openNetwork(network)->logging(); }

std::vector<std::uint8_t> nvBytes(const std::string& network, const std::string& device, const std::string& nv) {
  auto db = openNetwork(network);
  auto dev = deviceId(*db, device);
  return db->nvBytes(dev, nvIndexOf(*db, dev, nv));
}

void setNvBytes(const std::string& network, const std::string& device, const std::string& nv,
                const std::vector<std::uint8_t>& value) {
  auto db = openNetwork(network);
  auto dev = deviceId(*db, device);
  int idx = nvIndexOf(*db, dev, nv);
  auto len = db->queryInt(
      "SELECT n.length FROM nvs n JOIN devices d ON d.interface_id = n.interface_id WHERE d.id = ? AND n.idx = ?",
      {dev, idx});
  // The length is checked only when the interface declares the variable. For example, a 2-byte
  // variable given 3 bytes raises lnsErrWrongLength saying it takes 2 bytes, not 3.
  if (len && static_cast<std::size_t>(*len) != value.size())
    raise(lnsErrWrongLength, "The network variable " + files::Echo(nv) + " takes " + std::to_string(*len) + " bytes, not " +
                                 std::to_string(value.size()));
  db->setNvBytes(dev, idx, value);
}

std::vector<std::uint8_t> cpBytes(const std::string& network, const std::string& device, const std::string& cp) {
  auto db = openNetwork(network);
  auto dev = deviceId(*db, device);
  // A name without a slash means an interface property: owner kind "if" and owner index -1.
  std::string kind = "if", name = cp;
  std::int64_t ownerIdx = -1;
  // The text before the first slash names the owner: lm:<index> selects an lm owner by index, and
  // nv:<variable> selects the owning variable.
  if (auto slash = cp.find('/'); slash != std::string::npos) {
    std::string owner = cp.substr(0, slash);
    name = cp.substr(slash + 1);
    if (owner.rfind("lm:", 0) == 0) {
      kind = "lm";
      std::string digits = owner.substr(3);
      // from_chars must consume the whole text, so "lm:3x/Gain" and "lm:/Gain" both raise.
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ownerIdx);
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        raise(lnsErrInvalidArg, "Unknown owner " + files::Echo(owner) + " (use lm:<index> or nv:<name>)");
    } else if (owner.rfind("nv:", 0) == 0) {
      kind = "nv";
      // The variable is resolved like any other, so nv:12/Gain may mean index 12.
      ownerIdx = nvIndexOf(*db, dev, owner.substr(3));
    } else {
      raise(lnsErrInvalidArg, "Unknown owner " + files::Echo(owner) + " (use lm:<index> or nv:<name>)");
    }
  }
  detail::Stmt st(*db,
                  "SELECT c.id, c.holder_nv FROM cps c JOIN devices d ON d.interface_id = c.interface_id WHERE d.id = ? "
                  "AND c.owner_kind = ? AND c.owner_idx = ? AND c.name = ? COLLATE NOCASE ORDER BY c.id",
                  {dev, kind, ownerIdx, name});
  if (!st.step()) raise(lnsErrNotFound, "Unknown configuration property " + files::Echo(cp) + " of the device " + files::Echo(device));
  auto cpId = st.i(0);
  auto holder = static_cast<int>(st.i(1));
  // A property held in a variable has no value of its own; its bytes are that variable's simulated
  // bytes.
  if (holder >= 0) return db->nvBytes(dev, holder);
  detail::Stmt v(*db, "SELECT value FROM sim_cps WHERE device_id = ? AND cp_id = ?", {dev, cpId});
  if (!v.step()) raise(lnsErrNotFound, "The device keeps no value for the property " + files::Echo(cp));
  return v.b(0);
}

}  // namespace sim
}  // namespace lns
