#pragma once
// A thin SQLite layer: one connection, statements with bound parameters only.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lns::detail {

using Bytes = std::vector<std::uint8_t>;

// A value to bind: null, integer, real, text or blob.
struct Param {
  enum Kind { Null, Int, Real, Text, Blob } kind = Null;
  std::int64_t i = 0;
  double d = 0;
  std::string s;
  Bytes b;
  Param() = default;
  Param(std::nullptr_t) {}
  Param(int v) : kind(Int), i(v) {}
  Param(std::int64_t v) : kind(Int), i(v) {}
  Param(bool v) : kind(Int), i(v ? 1 : 0) {}
  Param(double v) : kind(Real), d(v) {}
  Param(const char* v) : kind(Text), s(v) {}
  Param(std::string v) : kind(Text), s(std::move(v)) {}
  Param(std::string_view v) : kind(Text), s(v) {}
  Param(Bytes v) : kind(Blob), b(std::move(v)) {}
};

class Db;

class Stmt {
public:
  Stmt(Db& db, std::string_view sql, const std::vector<Param>& params);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool step();  // true while a row is there
  std::int64_t i(int col) const;
  double d(int col) const;
  std::string s(int col) const;
  Bytes b(int col) const;
  bool null(int col) const;

private:
  bool stepNow();
  Db& db_;
  void release();
  sqlite3_stmt* st_ = nullptr;
  bool* busy_ = nullptr;  // the cache entry's mark, for a cached statement
};

class Db {
public:
  explicit Db(const std::string& path);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void exec(std::string_view sql, const std::vector<Param>& params = {});
  std::optional<std::int64_t> queryInt(std::string_view sql, const std::vector<Param>& params = {});
  std::optional<std::string> queryText(std::string_view sql, const std::vector<Param>& params = {});
  std::int64_t lastId() const { return sqlite3_last_insert_rowid(h_); }
  int changes() const { return sqlite3_changes(h_); }
  const std::string& path() const { return path_; }
  sqlite3* handle() const { return h_; }
  [[noreturn]] void fail(std::string_view what) const;

  // Runs f inside one write transaction (nested calls join the outer one). Inside a read
  // snapshot the snapshot ends first and a fresh one starts after the commit.
  template <class F>
  void transaction(F&& f) {
    if (depth_ > 0) {
      f();
      return;
    }
    Pause pause(*this);
    control("BEGIN IMMEDIATE");
    // What an earlier snapshot kept holds only if no other connection wrote since it began.
    noteOthersWrites();
    ++depth_;
    try {
      f();
    } catch (...) {
      --depth_;
      control("ROLLBACK");
      throw;
    }
    --depth_;
    control("COMMIT");
  }

  // A read snapshot: until the last endRead, statements see one state of the file and take
  // SQLite's locks once. Nested calls join; writes end the snapshot and start a new one.
  void beginRead();
  void endRead();

  // Changes with every write of this connection, and at the start of a snapshot or a write
  // transaction when another connection has written since the last one. What was read under a stamp is still what the
  // file holds while fresh(stamp) is true; outside a snapshot or a write transaction nothing
  // stays fresh, since other processes may write at any time.
  std::uint64_t stamp() const { return stamp_; }
  bool fresh(std::uint64_t stamp) const { return stamp == stamp_ && steady(); }
  // Inside a snapshot or a write transaction: what is read now holds until the next write.
  bool steady() const { return snapshot_ || depth_ > 0; }
  // A number read by `read`, kept while fresh: small look-ups repeated many times in one build.
  template <class F>
  std::int64_t remembered(std::string_view what, std::int64_t key, F&& read) {
    return *kept<std::int64_t>(std::string(what) + "#" + std::to_string(key), std::forward<F>(read));
  }

  // What `read` answers, kept under `key` while fresh: rows asked for again and again in one
  // build (a property's container, its owner).
  template <class T, class F>
  std::shared_ptr<const T> kept(const std::string& key, F&& read) {
    if (!fresh(keptStamp_)) {
      kept_.clear();
      keptStamp_ = stamp_;
    }
    if (auto it = kept_.find(key); it != kept_.end()) return std::static_pointer_cast<const T>(it->second);
    auto v = std::make_shared<const T>(read());
    if (fresh(keptStamp_)) kept_.emplace(key, v);
    return v;
  }

private:
  // Finalizes the cached statements and closes the connection.
  void close();
  friend class Stmt;
  // Ends the snapshot for a write of its own and starts a new one afterwards.
  struct Pause {
    explicit Pause(Db& db);
    ~Pause();
    Db& db;
    bool resumed;
  };
  void control(const char* sql);
  void finishSnapshot();  // ends the read transaction
  void noteOthersWrites();  // at a snapshot's or a write's start: a new stamp when another connection wrote
  sqlite3_stmt* dataVersion_ = nullptr;
  std::int64_t seenVersion_ = -1;
  void wrote() { ++stamp_; }
  // Prepared statements by their text, reused while no other statement of the same text runs.
  struct Cached {
    sqlite3_stmt* st = nullptr;
    bool busy = false;
  };
  std::map<std::string, Cached, std::less<>> cache_;
  sqlite3* h_ = nullptr;
  std::string path_;
  int depth_ = 0;
  int readDepth_ = 0;
  bool snapshot_ = false;
  std::uint64_t stamp_ = 1, keptStamp_ = 0;
  std::map<std::string, std::shared_ptr<const void>, std::less<>> kept_;
};

}  // namespace lns::detail
