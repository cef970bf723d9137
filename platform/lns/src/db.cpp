#include "db.h"

#include "com/error.h"
#include "files/files.h"

namespace lns::detail {

Db::Db(const std::string& path) : path_(path) {
  // A database replaced by a link would take the network's writes elsewhere: refused, as the
  // file writers refuse one.
  if (sqlite3_open_v2(files::ResolveFolderLinks(path).c_str(), &h_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                      nullptr) != SQLITE_OK) {
    std::string msg = h_ ? sqlite3_errmsg(h_) : "out of memory";
    if (h_ && sqlite3_extended_errcode(h_) == SQLITE_CANTOPEN_SYMLINK) msg = "it is a symbolic link";
    if (h_) sqlite3_close(h_);
    h_ = nullptr;
    com::Raise(com::vbErrInvalidCall, "Cannot open the network database " + path + ": " + msg);
  }
  // Several processes of the user work on the same file.
  sqlite3_busy_timeout(h_, 5000);
  // The registry's durability: consistent after a crash; a power cut may lose the last commit.
  // A file or folder that is read-only keeps the journal mode it has, so that reading needs no
  // write access (a database of an older build is in rollback mode); writes then fail alone.
  sqlite3_exec(h_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  try {
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
  } catch (...) {
    // A file that is no database fails here, and no destructor runs for a half-made object.
    close();
    throw;
  }
}

void Db::close() {
  if (dataVersion_) sqlite3_finalize(dataVersion_);
  dataVersion_ = nullptr;
  for (auto& [sql, c] : cache_) sqlite3_finalize(c.st);
  cache_.clear();
  if (h_) sqlite3_close_v2(h_);
  h_ = nullptr;
}

void Db::control(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(h_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(h_);
    sqlite3_free(err);
    com::Raise(com::vbErrInvalidCall, std::string("Network database transaction failed: ") + msg);
  }
}

void Db::beginRead() {
  if (readDepth_ > 0 || depth_ > 0 || !sqlite3_get_autocommit(h_)) {
    ++readDepth_;
    return;
  }
  // Counted only once begun: a BEGIN that failed has no endRead to match it.
  control("BEGIN");
  ++readDepth_;
  snapshot_ = true;
  noteOthersWrites();
}

void Db::endRead() {
  if (--readDepth_ > 0 || !snapshot_) return;
  finishSnapshot();
}

// What was read stays good from one snapshot to the next while no other connection has
// committed meanwhile (SQLite's data version, taken inside the snapshot); this connection's own
// writes change the stamp as they run.
void Db::noteOthersWrites() {
  if (!dataVersion_ &&
      sqlite3_prepare_v3(h_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion_, nullptr) != SQLITE_OK) {
    dataVersion_ = nullptr;
    ++stamp_;
    return;
  }
  std::int64_t version = -1;
  if (sqlite3_step(dataVersion_) == SQLITE_ROW) version = sqlite3_column_int64(dataVersion_, 0);
  sqlite3_reset(dataVersion_);
  if (version < 0 || version != seenVersion_) ++stamp_;
  seenVersion_ = version;
}

void Db::finishSnapshot() {
  snapshot_ = false;
  // A read transaction has nothing to lose: a failed commit leaves nothing behind.
  if (sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Db::Pause::Pause(Db& d) : db(d), resumed(d.snapshot_) {
  if (resumed) db.finishSnapshot();
}

Db::Pause::~Pause() {
  if (!resumed) return;
  ++db.stamp_;
  if (db.readDepth_ > 0 && sqlite3_get_autocommit(db.h_) &&
      sqlite3_exec(db.h_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
    db.snapshot_ = true;
    db.noteOthersWrites();
  }
}

Db::~Db() { close(); }

void Db::fail(std::string_view what) const {
  com::Raise(com::vbErrInvalidCall, std::string(what) + ": " + sqlite3_errmsg(h_));
}

void Db::exec(std::string_view sql, const std::vector<Param>& params) {
  Stmt st(*this, sql, params);
  while (st.step()) {
  }
}

std::optional<std::int64_t> Db::queryInt(std::string_view sql, const std::vector<Param>& params) {
  Stmt st(*this, sql, params);
  if (!st.step() || st.null(0)) return std::nullopt;
  return st.i(0);
}

std::optional<std::string> Db::queryText(std::string_view sql, const std::vector<Param>& params) {
  Stmt st(*this, sql, params);
  if (!st.step() || st.null(0)) return std::nullopt;
  return st.s(0);
}

Stmt::Stmt(Db& db, std::string_view sql, const std::vector<Param>& params) : db_(db) {
  auto it = db.cache_.find(sql);
  if (it != db.cache_.end() && !it->second.busy) {
    st_ = it->second.st;
    busy_ = &it->second.busy;
    *busy_ = true;
  } else {
    unsigned flags = it == db.cache_.end() ? SQLITE_PREPARE_PERSISTENT : 0;
    if (sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()), flags, &st_, nullptr) != SQLITE_OK)
      db.fail("Network database query failed");
    if (it == db.cache_.end()) busy_ = &db.cache_.emplace(std::string(sql), Db::Cached{st_, true}).first->second.busy;
  }
  for (std::size_t k = 0; k < params.size(); ++k) {
    const Param& p = params[k];
    int idx = static_cast<int>(k) + 1;
    int rc = SQLITE_OK;
    switch (p.kind) {
      case Param::Null: rc = sqlite3_bind_null(st_, idx); break;
      case Param::Int: rc = sqlite3_bind_int64(st_, idx, p.i); break;
      case Param::Real: rc = sqlite3_bind_double(st_, idx, p.d); break;
      case Param::Text: rc = sqlite3_bind_text(st_, idx, p.s.data(), static_cast<int>(p.s.size()), SQLITE_TRANSIENT); break;
      case Param::Blob:
        rc = sqlite3_bind_blob(st_, idx, p.b.empty() ? "" : static_cast<const void*>(p.b.data()),
                               static_cast<int>(p.b.size()), SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK) {
      release();
      db.fail("Network database query failed");
    }
  }
}

Stmt::~Stmt() { release(); }

void Stmt::release() {
  if (!st_) return;
  if (busy_) {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    *busy_ = false;
  } else {
    sqlite3_finalize(st_);
  }
  st_ = nullptr;
}

bool Stmt::step() {
  if (!sqlite3_stmt_readonly(st_)) {
    db_.wrote();
    // A write of its own outside a write transaction: not inside the read snapshot.
    if (db_.snapshot_ && db_.depth_ == 0) {
      Db::Pause pause(db_);
      return stepNow();
    }
  }
  return stepNow();
}

bool Stmt::stepNow() {
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.fail("Network database access failed");
}

std::int64_t Stmt::i(int col) const { return sqlite3_column_int64(st_, col); }
double Stmt::d(int col) const { return sqlite3_column_double(st_, col); }
bool Stmt::null(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
std::string Stmt::s(int col) const {
  auto p = sqlite3_column_text(st_, col);
  int n = sqlite3_column_bytes(st_, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}
Bytes Stmt::b(int col) const {
  auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st_, col));
  int n = sqlite3_column_bytes(st_, col);
  return p ? Bytes(p, p + n) : Bytes();
}

}  // namespace lns::detail
