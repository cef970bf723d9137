// The registry's storage: one SQLite database in the data folder, opened on first use, and the
// error texts of the key functions.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/files.h"
#include "internal.h"

namespace reg {

namespace fs = std::filesystem;

namespace detail {

thread_local std::string tlsLastError;
std::recursive_mutex gMutex;
State gState;

namespace {

// Marks a file as a registry database ("LPRG").
constexpr int kApplicationId = 0x4C505247;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 30000;

LONG codeOfSqlite(int rc) {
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

int pragmaInt(const char* sql) {
  Stmt st(sql);
  return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

void createSchema() {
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
  fs::create_directories(tools, ec);
  std::int64_t lonWorks = insertKey(kSoftwareId, "LonWorks");
  std::string value = tools.string();
  putValue(lonWorks, "LonWorks Path", REG_SZ, value.c_str(), value.size() + 1);
  std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
  exec(stamp.c_str());
}

// At the process's end the connection is closed, so that the last one out folds the log into
// the file and removes it. A thread that still holds the registry keeps it open.
void closeAtExit() {
  std::unique_lock lock(gMutex, std::try_to_lock);
  if (lock.owns_lock() && gState.opener == ::getpid()) closeState();
}

}  // namespace

[[noreturn]] void failSqlite(int rc, const std::string& what) {
  std::string msg = gState.db ? sqlite3_errmsg(gState.db) : sqlite3_errstr(rc);
  throw Failure{codeOfSqlite(rc), "registry database " + gState.path + ": " + what + ": " + msg};
}

void closeState() {
  for (auto& [sql, st] : gState.statements) sqlite3_finalize(st);
  gState.statements.clear();
  if (gState.db) sqlite3_close_v2(gState.db);
  gState.db = nullptr;
  gState.opener = 0;
  gState.handles.clear();
  gState.checkpointOwed = false;
}

void exec(const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(gState.db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw Failure{codeOfSqlite(rc), "registry database " + gState.path + ": " + msg};
  }
}

void execPrepared(const char* sql) {
  Stmt st(sql);
  const int rc = sqlite3_step(st.handle());
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw Failure{codeOfSqlite(rc), "registry database " + gState.path + ": " + sqlite3_errmsg(gState.db)};
  }
}

// Every committed write reaches the database file at once: the log alone would hold it while any
// process keeps the registry open, and a copy of registry.db (a backup) would lack it.
void checkpoint() {
  if (!gState.db) return;
  int logFrames = -1, copied = -1;
  const int rc = sqlite3_wal_checkpoint_v2(gState.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
  gState.checkpointOwed = rc != SQLITE_OK || logFrames != copied;
}

void openDatabase() {
  static const bool closesAtExit = std::atexit(closeAtExit) == 0;
  (void)closesAtExit;
  std::string folder;
  try {
    folder = DataFolder();
  } catch (const Error& e) {
    throw Failure{e.code(), e.what()};
  }
  gState.path = (fs::path(folder) / "registry.db").string();
  // A registry.db replaced by a link would take the registry's writes elsewhere: refused.
  int rc =
      sqlite3_open_v2(files::ResolveFolderLinks(gState.path).c_str(), &gState.db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  gState.opener = ::getpid();
  try {
    if (rc != SQLITE_OK && gState.db && sqlite3_extended_errcode(gState.db) == SQLITE_CANTOPEN_SYMLINK)
      throw Failure{ERROR_CANTOPEN, "registry database " + gState.path + ": cannot open: it is a symbolic link"};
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
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    if (pragmaInt("PRAGMA user_version") != kSchemaVersion || pragmaInt("PRAGMA application_id") != kApplicationId) {
      // Two processes may create the database at once: the second waits and finds it made.
      Tx tx(true);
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
        checkpoint();
      } else if (pragmaInt("PRAGMA application_id") != kApplicationId || version != kSchemaVersion) {
        throw Failure{ERROR_BADDB, "registry database " + gState.path +
                                       ": not a registry database of this version; it was left as it is"};
      }
    }
  } catch (Failure& f) {
    closeState();
    if (f.code == ERROR_BADDB && f.text.find("left as it is") == std::string::npos) {
      f.text += " (the file was left as it is)";
    }
    throw;
  }
}

}  // namespace detail

using namespace detail;

// ---- Data folder ------------------------------------------------------------------------------

std::string DataFolder() {
  try {
    return files::DataFolder();
  } catch (const files::Error& e) {
    throw Error(ERROR_CANTOPEN, e.what());
  }
}

std::string DatabasePath() { return (fs::path(DataFolder()) / "registry.db").string(); }

void CloseDatabase() {
  std::lock_guard lock(gMutex);
  closeState();
}

std::string LastErrorText() { return tlsLastError; }

std::string FormatError(LONG code) {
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

}  // namespace reg
