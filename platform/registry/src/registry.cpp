/*
 * Keeps a registry-style tree of keys and values in an SQLite file in the user's data folder, with
 * the Reg* calls and a path-based layer over them. The database opens on the first call through
 * run, which takes gMutex, wraps the call in one transaction and turns failures into an error code
 * plus per-thread text for LastErrorText. Keys are rows linked by parent id and matched through a
 * lowercased copy of their name. Handles are counters mapped to key ids in memory and checked
 * against the table on each use. CloseDatabase drops the connection, the cached statements and
 * every handle.
 */
#include "registry/registry.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace reg {

namespace fs = std::filesystem;

const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

namespace {

// Fixed rows of every database: the two hives, and SOFTWARE\Classes that HKEY_CLASSES_ROOT
// shows. They cannot be deleted.
constexpr std::int64_t kHklmId = 1;
constexpr std::int64_t kHkcuId = 2;
constexpr std::int64_t kSoftwareId = 3;
constexpr std::int64_t kClassesId = 4;
// Ids 1 to 4 are the rows createSchema inserts by hand; AUTOINCREMENT gives every later key a
// higher id, so this range covers just those rows.
bool isProtected(std::int64_t id) { return id >= kHklmId && id <= kClassesId; }

// Marks a file as a registry database ("LPRG").
constexpr int kApplicationId = 0x4C505247;
// Stored as user_version; a stamped file of any other version is refused, not converted.
constexpr int kSchemaVersion = 1;
// How long a call waits for another process's lock; after that, SQLITE_BUSY becomes
// ERROR_CANTWRITE.
constexpr int kBusyTimeoutMs = 30000;

// Thrown inside run and openDatabase; run returns its code and stores its text.
struct Failure {
  LONG code;
  std::string text;
};

// Kept per thread, so each thread reads the text of its own last call.
thread_local std::string tlsLastError;

// Lowercases only ASCII A to Z. Other bytes, UTF-8 letters included, stay as they are, so names
// that differ only there are different keys.
std::string fold(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

bool iequal(std::string_view a, std::string_view b) { return fold(a) == fold(b); }

struct State {
  sqlite3* db = nullptr;
  std::string path;
  std::unordered_map<const char*, sqlite3_stmt*> statements;  // by the call site's SQL text
  std::unordered_map<std::uintptr_t, std::int64_t> handles;
  // Handles count up from here. closeState does not reset the counter, so a handle from before
  // CloseDatabase is never handed out again and gives ERROR_INVALID_HANDLE.
  std::uintptr_t nextHandle = 0x10000;
};

// Held by run, RegCloseKey and CloseDatabase. The connection is opened without SQLite's own mutex,
// so this lock alone serialises its use.
std::recursive_mutex gMutex;
State gState;

LONG codeOfSqlite(int rc) {
  // The low byte of an extended code is its primary code, so SQLITE_BUSY_SNAPSHOT maps as
  // SQLITE_BUSY does; any code not listed becomes ERROR_CANTREAD.
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
      return ERROR_BADDB;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_CANTOPEN;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_CANTWRITE;
    default:
      return ERROR_CANTREAD;
  }
}

[[noreturn]] void failSqlite(int rc, const std::string& what) {
  // The connection's message is more precise; without a connection, the generic text for rc is
  // used.
  std::string msg = gState.db ? sqlite3_errmsg(gState.db) : sqlite3_errstr(rc);
  throw Failure{codeOfSqlite(rc), "registry database " + gState.path + ": " + what + ": " + msg};
}

void closeState() {
  // Statements are finalized first, as sqlite3_close_v2 would otherwise keep the connection alive
  // until they are. Handles are dropped because their ids belong to the file just closed.
  for (auto& [sql, st] : gState.statements) sqlite3_finalize(st);
  gState.statements.clear();
  if (gState.db) sqlite3_close_v2(gState.db);
  gState.db = nullptr;
  gState.handles.clear();
}

// A cached prepared statement, reset when the scope ends.
class Stmt {
public:
  // Each statement is prepared once per SQL pointer and kept until closeState. Each call site
  // passes a literal, so its pointer stays the same across calls.
  explicit Stmt(const char* sql) {
    auto it = gState.statements.find(sql);
    if (it != gState.statements.end()) {
      st_ = it->second;
    } else {
      int rc = sqlite3_prepare_v3(gState.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
      if (rc != SQLITE_OK) failSqlite(rc, "prepare");
      gState.statements.emplace(sql, st_);
    }
  }
  ~Stmt() {
    // Resetting at scope end lets the next Stmt of the same SQL start fresh, and clearing keeps
    // one call's bindings from carrying over.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& bind(int i, std::int64_t v) {
    check(sqlite3_bind_int64(st_, i, v));
    return *this;
  }
  Stmt& bind(int i, std::string_view v) {
    check(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Stmt& bindBlob(int i, const void* data, std::size_t size) {
    // A zero-length blob, never NULL: the column is NOT NULL.
    check(sqlite3_bind_blob(st_, i, size ? data : "", static_cast<int>(size), SQLITE_TRANSIENT));
    return *this;
  }
  // True while there is a row.
  bool step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Any other result throws, SQLITE_BUSY after the timeout included; failSqlite never returns,
    // so no return follows.
    failSqlite(rc, "query");
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(st_, col); }
  std::string text(int col) const {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }
  std::vector<BYTE> blob(int col) const {
    auto p = static_cast<const BYTE*>(sqlite3_column_blob(st_, col));
    auto n = static_cast<std::size_t>(sqlite3_column_bytes(st_, col));
    // A zero-length blob comes back as a null pointer, hence the empty vector.
    return p ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>();
  }

private:
  void check(int rc) {
    if (rc != SQLITE_OK) failSqlite(rc, "bind");
  }
  sqlite3_stmt* st_ = nullptr;
};

void exec(const char* sql) {
  char* err = nullptr;
  // Runs every statement in sql; SQLite's error text is freed before the throw.
  int rc = sqlite3_exec(gState.db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw Failure{codeOfSqlite(rc), "registry database " + gState.path + ": " + msg};
  }
}

// One transaction; rolled back unless committed. Writers take the write lock at the start, so
// that two processes never both read and then both try to write.
class Tx {
public:
  // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout; a plain BEGIN
  // takes its read lock at the first query.
  explicit Tx(bool write) { exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  ~Tx() {
    // The ROLLBACK result is ignored, since this may run while a Failure unwinds and must not
    // throw.
    if (!done_) sqlite3_exec(gState.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    exec("COMMIT");
    done_ = true;
  }

private:
  bool done_ = false;
};

int pragmaInt(const char* sql) {
  Stmt st(sql);
  return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

std::int64_t insertKey(std::int64_t parent, std::string_view name) {
  Stmt st("INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
  st.bind(1, parent).bind(2, name).bind(3, fold(name));
  st.step();
  // This is the id of this insert, since gMutex serialises every use of the connection.
  return sqlite3_last_insert_rowid(gState.db);
}

void putValue(std::int64_t key, std::string_view name, DWORD type, const void* data, std::size_t size) {
  // Upsert on (key, fold): setting "Path" over an existing "PATH" keeps that row, its id and its
  // spelling, and replaces only type and data.
  Stmt st(
      "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  st.bind(1, key).bind(2, name).bind(3, fold(name)).bind(4, static_cast<std::int64_t>(type)).bindBlob(5, data, size);
  st.step();
}

void createSchema() {
  // The UNIQUE pairs make names unique per parent and per key in any ASCII case. The fixed rows
  // get explicit ids so they match kHklmId to kClassesId. This runs inside openDatabase's write
  // transaction, so tables, rows and stamp commit together.
  exec(
      "CREATE TABLE keys("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " parent INTEGER NOT NULL,"
      " name TEXT NOT NULL,"
      " fold TEXT NOT NULL,"
      " UNIQUE(parent, fold));"
      "CREATE TABLE vals("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " key INTEGER NOT NULL,"
      " name TEXT NOT NULL,"
      " fold TEXT NOT NULL,"
      " type INTEGER NOT NULL,"
      " data BLOB NOT NULL,"
      " UNIQUE(key, fold));"
      "INSERT INTO keys(id, parent, name, fold) VALUES"
      " (1, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),"
      " (2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user'),"
      " (3, 1, 'SOFTWARE', 'software'),"
      " (4, 3, 'Classes', 'classes');");
  // The tool folder of the data folder, where tools and their files are looked for.
  fs::path tools = fs::path(gState.path).parent_path() / "LonWorks";
  std::error_code ec;
  // Errors creating the folder are ignored here; the path value is written either way.
  fs::create_directories(tools, ec);
  std::int64_t lonWorks = insertKey(kSoftwareId, "LonWorks");
  std::string value = tools.string();
  // The size counts the terminating null, as WriteString does.
  putValue(lonWorks, "LonWorks Path", REG_SZ, value.c_str(), value.size() + 1);
  std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
  // A later open checks this stamp to accept the file.
  exec(stamp.c_str());
}

void openDatabase() {
  std::string folder;
  try {
    folder = DataFolder();
  } catch (const Error& e) {
    // Rethrown as a Failure so that run returns the folder error's code.
    throw Failure{e.code(), e.what()};
  }
  gState.path = (fs::path(folder) / "registry.db").string();
  // NOMUTEX leaves all locking of this connection to gMutex.
  int rc = sqlite3_open_v2(gState.path.c_str(), &gState.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  try {
    if (rc != SQLITE_OK) failSqlite(rc, "cannot open");
    sqlite3_busy_timeout(gState.db, kBusyTimeoutMs);
    // A file of another kind is refused before anything (the journal mode included) touches it.
    if (pragmaInt("PRAGMA application_id") != kApplicationId) {
      Stmt tables("SELECT count(*) FROM sqlite_master");
      tables.step();
      if (tables.integer(0) != 0) {
        throw Failure{ERROR_BADDB, "registry database " + gState.path +
                                       ": the file is an SQLite database of another kind; it was left as it is"};
      }
    }
    // WAL lets other processes read while one writes; NORMAL syncs at checkpoints rather than at
    // each commit.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    // A stamped database of this version skips the write transaction entirely.
    if (pragmaInt("PRAGMA user_version") != kSchemaVersion || pragmaInt("PRAGMA application_id") != kApplicationId) {
      // Two processes may create the database at once: the second waits and finds it made.
      Tx tx(true);
      // Read again under the write lock, since another process may have created the schema after
      // the first check.
      int version = pragmaInt("PRAGMA user_version");
      if (version == 0) {
        Stmt tables("SELECT count(*) FROM sqlite_master");
        tables.step();
        if (tables.integer(0) != 0) {
          throw Failure{ERROR_BADDB, "registry database " + gState.path +
                                         ": the file is an SQLite database of another kind; it was left as it is"};
        }
        createSchema();
        tx.commit();
      } else if (pragmaInt("PRAGMA application_id") != kApplicationId || version != kSchemaVersion) {
        throw Failure{ERROR_BADDB, "registry database " + gState.path +
                                       ": not a registry database of this version; it was left as it is"};
      }
    }
  } catch (Failure& f) {
    // The half-opened connection is closed, so the next call starts the open from the beginning.
    closeState();
    // Every ERROR_BADDB message, SQLite's own included, ends by saying the file was left as it is.
    if (f.code == ERROR_BADDB && f.text.find("left as it is") == std::string::npos) {
      f.text += " (the file was left as it is)";
    }
    throw;
  }
}

// Runs one API call under the lock: opens the database when needed and turns failures into
// codes and LastErrorText.
// Each call is one transaction: a write commits only when it succeeded, and a read sees one
// state of the database (and takes its locks once).
template <class F>
LONG run(bool write, F&& f) {
  std::lock_guard lock(gMutex);
  try {
    if (!gState.db) openDatabase();
    LONG code;
    {
      Tx tx(write);
      // f runs inside the transaction, and Tx's destructor rolls back a write that returns an
      // error, so RegDeleteKey's ERROR_ACCESS_DENIED leaves nothing changed. A read still commits,
      // even when RegQueryValueEx returns ERROR_MORE_DATA.
      code = f();
      if (code == ERROR_SUCCESS || !write) tx.commit();
    }
    // Codes that f returns get their standard text; a Failure keeps the text it was thrown with.
    tlsLastError = code == ERROR_SUCCESS ? std::string() : FormatError(code);
    return code;
  } catch (const Failure& e) {
    tlsLastError = e.text;
    return e.code;
  } catch (const std::bad_alloc&) {
    tlsLastError = FormatError(ERROR_OUTOFMEMORY);
    return ERROR_OUTOFMEMORY;
  }
}

bool keyAlive(std::int64_t id) {
  Stmt st("SELECT 1 FROM keys WHERE id = ?1");
  st.bind(1, id);
  return st.step();
}

// The key id of a handle; ERROR_INVALID_HANDLE or ERROR_KEY_DELETED in `code` otherwise.
std::int64_t keyOf(HKEY key, LONG& code) {
  code = ERROR_SUCCESS;
  // The predefined handles never enter the map and point at protected rows, so they need no check
  // that the key exists. HKEY_CLASSES_ROOT is row 4, SOFTWARE\Classes under HKEY_LOCAL_MACHINE.
  if (key == HKEY_LOCAL_MACHINE) return kHklmId;
  if (key == HKEY_CURRENT_USER) return kHkcuId;
  if (key == HKEY_CLASSES_ROOT) return kClassesId;
  auto it = gState.handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == gState.handles.end()) {
    code = ERROR_INVALID_HANDLE;
    return 0;
  }
  // Deleting a key leaves handles to it in the map, so each use checks the row and gives
  // ERROR_KEY_DELETED once the row is gone.
  if (!keyAlive(it->second)) {
    code = ERROR_KEY_DELETED;
    return 0;
  }
  return it->second;
}

HKEY newHandle(std::int64_t id) {
  std::uintptr_t h = gState.nextHandle++;
  gState.handles.emplace(h, id);
  return reinterpret_cast<HKEY>(h);
}

// The levels of a key path; ERROR_BAD_PATHNAME for an empty level or a leading "\",
// ERROR_INVALID_PARAMETER for a level that is too long.
LONG splitKeyPath(const char* subKey, std::vector<std::string_view>& parts) {
  parts.clear();
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::string_view s(subKey);
  // One trailing backslash is dropped. "A\B\" gives A and B, while "A\\B", "\A" and a lone "\"
  // each give an empty level and ERROR_BAD_PATHNAME.
  if (s.back() == '\\') s.remove_suffix(1);
  std::size_t start = 0;
  // The loop runs once more after the last separator, since start may equal size, so a path ending
  // in two backslashes yields an empty last level.
  while (start <= s.size()) {
    std::size_t end = s.find('\\', start);
    if (end == std::string_view::npos) end = s.size();
    std::string_view part = s.substr(start, end - start);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    // The limit counts bytes of the level.
    if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    parts.push_back(part);
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

std::int64_t findChild(std::int64_t parent, std::string_view name) {
  // Matches the folded name, so "Software" finds the "SOFTWARE" row; 0 means no child, as ids
  // start at 1.
  Stmt st("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  st.bind(1, parent).bind(2, fold(name));
  return st.step() ? st.integer(0) : 0;
}

// The key below `from` named by parts, or 0.
std::int64_t walk(std::int64_t from, const std::vector<std::string_view>& parts) {
  std::int64_t id = from;
  for (auto part : parts) {
    id = findChild(id, part);
    if (!id) return 0;
  }
  return id;
}

// Resolves (key, subKey) for reading: the key id, or an error code.
LONG resolve(HKEY key, const char* subKey, std::int64_t& id) {
  LONG code;
  std::int64_t base = keyOf(key, code);
  if (code != ERROR_SUCCESS) return code;
  std::vector<std::string_view> parts;
  code = splitKeyPath(subKey, parts);
  if (code != ERROR_SUCCESS) return code;
  id = walk(base, parts);
  // A missing level anywhere on the path gives ERROR_FILE_NOT_FOUND.
  return id ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// Null names the default value, which is stored under the empty name.
std::string valueName(const char* name) { return name ? std::string(name) : std::string(); }

bool hasSubkeys(std::int64_t id) {
  Stmt st("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
  st.bind(1, id);
  return st.step();
}

std::vector<std::int64_t> subtree(std::int64_t id) {
  // The recursive query starts at id and adds the children of every row found, so the list holds
  // the key and all its descendants.
  Stmt st(
      "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub s ON k.parent = s.id) "
      "SELECT id FROM sub");
  st.bind(1, id);
  std::vector<std::int64_t> ids;
  while (st.step()) ids.push_back(st.integer(0));
  return ids;
}

void deleteKeyRow(std::int64_t id) {
  {
    // Values go first, so none is left pointing at the removed key. Subkeys are untouched; callers
    // check or delete them.
    Stmt st("DELETE FROM vals WHERE key = ?1");
    st.bind(1, id);
    st.step();
  }
  Stmt st("DELETE FROM keys WHERE id = ?1");
  st.bind(1, id);
  st.step();
}

// Copies a name with its null into a buffer of *size bytes.
LONG copyName(const std::string& name, char* buffer, DWORD* size) {
  if (!buffer || !size) return ERROR_INVALID_PARAMETER;
  // The null must fit. A 5-byte name needs a *size of at least 6, and on success *size becomes 5,
  // the length without the null; on ERROR_MORE_DATA *size keeps its value.
  if (name.size() + 1 > *size) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Hands out value data as the query functions do.
LONG copyData(const std::vector<BYTE>& bytes, BYTE* data, DWORD* size) {
  // Both pointers null asks for nothing and succeeds; data without size is refused.
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  auto n = static_cast<DWORD>(bytes.size());
  if (!data) {
    *size = n;
    return ERROR_SUCCESS;
  }
  // A 10-byte value with *size 4 sets *size to 10, copies nothing and returns ERROR_MORE_DATA.
  if (*size < n) {
    *size = n;
    return ERROR_MORE_DATA;
  }
  if (n) std::memcpy(data, bytes.data(), n);
  *size = n;
  return ERROR_SUCCESS;
}

}  // namespace

// ---- Data folder ------------------------------------------------------------------------------

std::string DataFolder() {
  fs::path folder;
  // The first non-empty setting wins. The first variable is used as it is, while XDG_DATA_HOME and
  // HOME each get their own subfolders appended.
  const char* home = std::getenv("LONPLUG_HOME");
  if (home && *home) {
    folder = home;
  } else {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) {
      folder = fs::path(xdg) / "lonplug";
    } else {
      const char* userHome = std::getenv("HOME");
      if (!userHome || !*userHome) {
        throw Error(ERROR_CANTOPEN, "no data folder: neither LONPLUG_HOME, XDG_DATA_HOME nor HOME is set");
      }
      folder = fs::path(userHome) / ".local" / "share" / "lonplug";
    }
  }
  std::error_code ec;
  // A relative setting is resolved against the working directory at the time of this call.
  folder = fs::absolute(folder, ec);
  if (ec) throw Error(ERROR_CANTOPEN, "data folder " + folder.string() + ": " + ec.message());
  fs::create_directories(folder, ec);
  // A file already at the path leaves ec clear, hence the is_directory check.
  if (ec || !fs::is_directory(folder)) {
    throw Error(ERROR_CANTOPEN,
                "cannot create the data folder " + folder.string() + ": " + (ec ? ec.message() : "not a folder"));
  }
  return folder.string();
}

// The same file that openDatabase uses; like DataFolder, this may create the folder.
std::string DatabasePath() { return (fs::path(DataFolder()) / "registry.db").string(); }

// Every open handle is dropped with the state, and the next call opens the database again.
void CloseDatabase() {
  std::lock_guard lock(gMutex);
  closeState();
}

// The text of this thread's last call; empty after a success.
std::string LastErrorText() { return tlsLastError; }

std::string FormatError(LONG code) {
  // Fixed texts for the codes returned here; any other code gets a generic text with its number.
  switch (code) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_INVALID_HANDLE: return "The handle is invalid.";
    case ERROR_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_BAD_PATHNAME: return "The specified path is invalid.";
    case ERROR_MORE_DATA: return "More data is available.";
    case ERROR_NO_MORE_ITEMS: return "No more data is available.";
    case ERROR_BADDB: return "The configuration registry database is corrupt.";
    case ERROR_CANTOPEN: return "The configuration registry key could not be opened.";
    case ERROR_CANTREAD: return "The configuration registry key could not be read.";
    case ERROR_CANTWRITE: return "The configuration registry key could not be written.";
    case ERROR_KEY_DELETED: return "Illegal operation attempted on a registry key that has been marked for deletion.";
    default: return "Registry error " + std::to_string(code) + ".";
  }
}

// ---- Key functions -----------------------------------------------------------------------------

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
  // Access rights and options are ignored; any handle can be used both to read and to write.
  if (!result) return ERROR_INVALID_PARAMETER;
  return run(false, [&]() -> LONG {
    std::int64_t id = 0;
    LONG code = resolve(key, subKey, id);
    if (code != ERROR_SUCCESS) return code;
    *result = newHandle(id);
    return ERROR_SUCCESS;
  });
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, const void*, HKEY* result,
                    DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  return run(true, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    std::vector<std::string_view> parts;
    code = splitKeyPath(subKey, parts);
    if (code != ERROR_SUCCESS) return code;
    bool created = false;
    // created ends up describing the last level only.
    for (auto part : parts) {
      std::int64_t child = findChild(id, part);
      created = !child;
      id = child ? child : insertKey(id, part);
    }
    *result = newHandle(id);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY key) {
  // Outside run: no database is opened, and the last-error text is set here.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  std::lock_guard lock(gMutex);
  bool closed = gState.handles.erase(reinterpret_cast<std::uintptr_t>(key)) > 0;
  tlsLastError = closed ? std::string() : FormatError(ERROR_INVALID_HANDLE);
  return closed ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  return run(false, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    Stmt st("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
    // A null name reads the default value; names match in any ASCII case.
    st.bind(1, id).bind(2, fold(valueName(name)));
    if (!st.step()) return ERROR_FILE_NOT_FOUND;
    if (type) *type = static_cast<DWORD>(st.integer(0));
    return copyData(st.blob(1), data, size);
  });
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  // Null data is allowed only with size 0, which is stored as a zero-length blob.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  std::string vname = valueName(name);
  if (vname.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  return run(true, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    putValue(id, vname, type, data, size);
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY key, const char* name) {
  return run(true, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    Stmt st("DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    st.bind(1, id).bind(2, fold(valueName(name)));
    st.step();
    // Counts the rows of the delete just stepped.
    if (sqlite3_changes(gState.db) == 0) return ERROR_FILE_NOT_FOUND;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
  return run(true, [&]() -> LONG {
    std::int64_t id = 0;
    LONG code = resolve(key, subKey, id);
    if (code != ERROR_SUCCESS) return code;
    // Fixed rows are never removed, and a key with subkeys is refused.
    if (isProtected(id) || hasSubkeys(id)) return ERROR_ACCESS_DENIED;
    deleteKeyRow(id);
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteTree(HKEY key, const char* subKey) {
  return run(true, [&]() -> LONG {
    std::int64_t id = 0;
    LONG code = resolve(key, subKey, id);
    if (code != ERROR_SUCCESS) return code;
    // With no subKey, the key itself is emptied of values and subkeys but kept, so a hive can be
    // cleared. Any other protected key in the tree refuses the whole call first.
    bool keepRoot = !subKey || !*subKey;
    std::vector<std::int64_t> ids = subtree(id);
    for (std::int64_t k : ids) {
      if (isProtected(k) && !(keepRoot && k == id)) return ERROR_ACCESS_DENIED;
    }
    if (keepRoot) {
      Stmt st("DELETE FROM vals WHERE key = ?1");
      st.bind(1, id);
      st.step();
    }
    for (std::int64_t k : ids) {
      if (!(keepRoot && k == id)) deleteKeyRow(k);
    }
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, char* keyClass, DWORD* classSize,
                  void*) {
  return run(false, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    // Subkeys come in folded-name order, one row per index; adding or removing keys between calls
    // shifts the later indexes.
    Stmt st("SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
    st.bind(1, id).bind(2, static_cast<std::int64_t>(index));
    if (!st.step()) return ERROR_NO_MORE_ITEMS;
    code = copyName(st.text(0), name, nameSize);
    if (code == ERROR_SUCCESS && keyClass && classSize && *classSize > 0) {
      keyClass[0] = '\0';
      *classSize = 0;
    }
    return code;
  });
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data,
                  DWORD* dataSize) {
  return run(false, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    // Values come in the order they were first set, since an upsert keeps the row id.
    Stmt st("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    st.bind(1, id).bind(2, static_cast<std::int64_t>(index));
    if (!st.step()) return ERROR_NO_MORE_ITEMS;
    code = copyName(st.text(0), name, nameSize);
    if (code != ERROR_SUCCESS) return code;
    if (type) *type = static_cast<DWORD>(st.integer(1));
    return copyData(st.blob(2), data, dataSize);
  });
}

// ---- Convenience layer -------------------------------------------------------------------------

bool ParseKeyPath(std::string_view path, HKEY& hive, std::string& subKey) {
  // The text before the first backslash names the hive, in short or long form and any ASCII case;
  // the rest is passed on unchecked. "hkcu\Software\X" gives HKEY_CURRENT_USER and "Software\X",
  // and "HKCU" alone gives an empty subKey.
  std::size_t cut = path.find('\\');
  std::string_view head = path.substr(0, cut);
  subKey = cut == std::string_view::npos ? std::string() : std::string(path.substr(cut + 1));
  if (iequal(head, "HKLM") || iequal(head, "HKEY_LOCAL_MACHINE")) {
    hive = HKEY_LOCAL_MACHINE;
  } else if (iequal(head, "HKCU") || iequal(head, "HKEY_CURRENT_USER")) {
    hive = HKEY_CURRENT_USER;
  } else if (iequal(head, "HKCR") || iequal(head, "HKEY_CLASSES_ROOT")) {
    hive = HKEY_CLASSES_ROOT;
  } else {
    return false;
  }
  return true;
}

std::string HiveName(HKEY hive) {
  if (hive == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (hive == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (hive == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  return {};
}

namespace {

// Uses the text that run stored for this thread, so it must follow the failing call at once.
[[noreturn]] void raise(LONG code) { throw Error(code, LastErrorText()); }

// An open key of a path, closed when the scope ends.
class OpenKey {
public:
  // Null handle (and no error) when the key does not exist and create is false.
  OpenKey(std::string_view path, bool create) {
    HKEY hive;
    std::string sub;
    if (!ParseKeyPath(path, hive, sub)) {
      throw Error(ERROR_BAD_PATHNAME, "unknown registry hive in \"" + std::string(path) + "\"");
    }
    // With create, this goes through the write path and makes any missing levels; otherwise the
    // key is only opened for reading.
    LONG rc = create ? RegCreateKeyEx(hive, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &key_, nullptr)
                     : RegOpenKeyEx(hive, sub.c_str(), 0, KEY_READ, &key_);
    if (rc == ERROR_FILE_NOT_FOUND && !create) {
      key_ = nullptr;
    } else if (rc != ERROR_SUCCESS) {
      key_ = nullptr;
      raise(rc);
    }
  }
  ~OpenKey() {
    // Closing removes the map entry, so no handle outlives the object.
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

// The value's type and bytes, in one transaction; false when the key or value is missing.
bool readValue(std::string_view keyPath, std::string_view name, DWORD& type, std::vector<BYTE>& bytes) {
  HKEY hive;
  std::string sub;
  if (!ParseKeyPath(keyPath, hive, sub)) {
    throw Error(ERROR_BAD_PATHNAME, "unknown registry hive in \"" + std::string(keyPath) + "\"");
  }
  // Resolving and reading in one run means the key cannot change between the two steps, and no
  // handle is made.
  LONG rc = run(false, [&]() -> LONG {
    std::int64_t id = 0;
    LONG code = resolve(hive, sub.c_str(), id);
    if (code != ERROR_SUCCESS) return code;
    Stmt st("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
    st.bind(1, id).bind(2, fold(name));
    if (!st.step()) return ERROR_FILE_NOT_FOUND;
    type = static_cast<DWORD>(st.integer(0));
    bytes = st.blob(1);
    return ERROR_SUCCESS;
  });
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if (rc != ERROR_SUCCESS) raise(rc);
  return true;
}

}  // namespace

std::optional<std::string> ReadString(std::string_view keyPath, std::string_view name) {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  if (!readValue(keyPath, name, type, bytes)) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::string s(bytes.begin(), bytes.end());
  // Cut at the first null; data without a null is returned whole, and REG_EXPAND_SZ is not
  // expanded.
  return s.substr(0, s.find('\0'));
}

std::optional<DWORD> ReadDword(std::string_view keyPath, std::string_view name) {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  if (!readValue(keyPath, name, type, bytes)) return std::nullopt;
  // Only exactly 4 bytes count, and they are read in host byte order.
  if (type != REG_DWORD || bytes.size() != 4) return std::nullopt;
  DWORD v;
  std::memcpy(&v, bytes.data(), 4);
  return v;
}

namespace {

// Creates the key with its missing levels and sets the value, in one transaction.
void writeValue(std::string_view keyPath, std::string_view name, DWORD type, const void* data, std::size_t size) {
  HKEY hive;
  std::string sub;
  if (!ParseKeyPath(keyPath, hive, sub)) {
    throw Error(ERROR_BAD_PATHNAME, "unknown registry hive in \"" + std::string(keyPath) + "\"");
  }
  if (name.size() > kMaxValueNameLength) throw Error(ERROR_INVALID_PARAMETER, "value name too long");
  LONG rc = run(true, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(hive, code);
    std::vector<std::string_view> parts;
    code = splitKeyPath(sub.c_str(), parts);
    if (code != ERROR_SUCCESS) return code;
    // Missing levels are made in the same transaction as the value, so a failure leaves neither
    // behind.
    for (auto part : parts) {
      std::int64_t child = findChild(id, part);
      id = child ? child : insertKey(id, part);
    }
    putValue(id, name, type, data, size);
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) raise(rc);
}

}  // namespace

void WriteString(std::string_view keyPath, std::string_view name, std::string_view value) {
  std::string data(value);
  // The size counts the terminating null: "abc" is stored as 4 bytes.
  writeValue(keyPath, name, REG_SZ, data.c_str(), data.size() + 1);
}

void WriteDword(std::string_view keyPath, std::string_view name, DWORD value) {
  writeValue(keyPath, name, REG_DWORD, &value, 4);
}

bool KeyExists(std::string_view keyPath) {
  // A missing key gives a null handle and false; other failures throw.
  OpenKey key(keyPath, false);
  return key.get() != nullptr;
}

bool DeleteKeyTree(std::string_view keyPath) {
  HKEY hive;
  std::string sub;
  if (!ParseKeyPath(keyPath, hive, sub)) {
    throw Error(ERROR_BAD_PATHNAME, "unknown registry hive in \"" + std::string(keyPath) + "\"");
  }
  // An empty subKey would make RegDeleteTree clear the whole hive, so it is refused here.
  if (sub.empty()) throw Error(ERROR_ACCESS_DENIED, "a hive cannot be deleted");
  LONG rc = RegDeleteTree(hive, sub.c_str());
  // A path that does not exist is reported as false rather than thrown.
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if (rc != ERROR_SUCCESS) raise(rc);
  return true;
}

}  // namespace reg
