#pragma once
// What the registry's source files share: the database connection, its statements and
// transactions, and the key helpers the functions are built from. Callers hold gMutex.
#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "registry/registry.h"

namespace reg::detail {

// Fixed rows of every database: the two hives, and SOFTWARE\Classes that HKEY_CLASSES_ROOT
// shows. They cannot be deleted.
constexpr std::int64_t kHklmId = 1;
constexpr std::int64_t kHkcuId = 2;
constexpr std::int64_t kSoftwareId = 3;
constexpr std::int64_t kClassesId = 4;
inline bool isProtected(std::int64_t id) { return id >= kHklmId && id <= kClassesId; }

struct Failure {
  LONG code;
  std::string text;
};

extern thread_local std::string tlsLastError;

std::string fold(std::string_view s);
bool iequal(std::string_view a, std::string_view b);

struct State {
  sqlite3* db = nullptr;
  pid_t opener = 0;  // the process that opened db (a forked child must not close it)
  std::string path;
  std::unordered_map<const char*, sqlite3_stmt*> statements;  // by the call site's SQL text
  std::unordered_map<std::uintptr_t, std::int64_t> handles;
  std::uintptr_t nextHandle = 0x10000;
  bool checkpointOwed = false;  // the last checkpoint left frames in the log (a reader held them)
};

extern std::recursive_mutex gMutex;
extern State gState;

[[noreturn]] void failSqlite(int rc, const std::string& what);
void closeState();
void openDatabase();
void exec(const char* sql);
// The same for a statement of every call (a transaction's start and end): prepared once.
void execPrepared(const char* sql);
// Copies what the log holds into the database file, as far as readers allow; never fails.
// What readers held back is owed, and tried again at the next write call.
void checkpoint();

// A cached prepared statement, reset when the scope ends.
class Stmt {
public:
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
    failSqlite(rc, "query");
  }
  sqlite3_stmt* handle() const { return st_; }
  std::int64_t integer(int col) const { return sqlite3_column_int64(st_, col); }
  std::string text(int col) const {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : std::string();
  }
  std::vector<BYTE> blob(int col) const {
    auto p = static_cast<const BYTE*>(sqlite3_column_blob(st_, col));
    auto n = static_cast<std::size_t>(sqlite3_column_bytes(st_, col));
    return p ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>();
  }

private:
  void check(int rc) {
    if (rc != SQLITE_OK) failSqlite(rc, "bind");
  }
  sqlite3_stmt* st_ = nullptr;
};

// One transaction; rolled back unless committed. Writers take the write lock at the start, so
// that two processes never both read and then both try to write.
class Tx {
public:
  explicit Tx(bool write) { execPrepared(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  ~Tx() {
    if (!done_) sqlite3_exec(gState.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    execPrepared("COMMIT");
    done_ = true;
  }

private:
  bool done_ = false;
};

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
    const auto changesBefore = sqlite3_total_changes64(gState.db);
    {
      Tx tx(write);
      code = f();
      if (code == ERROR_SUCCESS || !write) tx.commit();
    }
    // A write that changed no row left nothing to fold into the file, unless an earlier
    // checkpoint stopped short.
    if (write && ((code == ERROR_SUCCESS && sqlite3_total_changes64(gState.db) != changesBefore) ||
                  gState.checkpointOwed)) {
      checkpoint();
    }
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

// ---- Key helpers (helpers.cpp) --------------------------------------------------------------

std::int64_t insertKey(std::int64_t parent, std::string_view name);
void putValue(std::int64_t key, std::string_view name, DWORD type, const void* data, std::size_t size);
bool keyAlive(std::int64_t id);
// The key id of a handle; ERROR_INVALID_HANDLE or ERROR_KEY_DELETED in `code` otherwise.
std::int64_t keyOf(HKEY key, LONG& code);
HKEY newHandle(std::int64_t id);
// The levels of a key path; ERROR_BAD_PATHNAME for an empty level or a leading "\",
// ERROR_INVALID_PARAMETER for a level that is too long.
LONG splitKeyPath(std::string_view subKey, std::vector<std::string_view>& parts);
LONG splitKeyPath(const char* subKey, std::vector<std::string_view>& parts);  // null: no path
// The key below `from` named by parts, making the levels that are missing; created (when given)
// tells whether the last level was made.
std::int64_t createPath(std::int64_t from, const std::vector<std::string_view>& parts, bool* created = nullptr);
std::int64_t findChild(std::int64_t parent, std::string_view name);
// The key below `from` named by parts, or 0.
std::int64_t walk(std::int64_t from, const std::vector<std::string_view>& parts);
// Resolves (key, subKey) for reading: the key id, or an error code.
LONG resolve(HKEY key, const char* subKey, std::int64_t& id);
std::string valueName(const char* name);
bool hasSubkeys(std::int64_t id);
std::vector<std::int64_t> subtree(std::int64_t id);
void deleteKeyRow(std::int64_t id);
// Copies a name with its null into a buffer of *size bytes.
LONG copyName(const std::string& name, char* buffer, DWORD* size);
// Hands out value data as the query functions do.
LONG copyData(const std::vector<BYTE>& bytes, BYTE* data, DWORD* size);

}  // namespace reg::detail
