#pragma once
// A thin SQLite layer: one connection, statements with bound parameters only.
#include <sqlite3.h>

#include <cstdint>
#include <map>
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

  // Runs f inside one write transaction (nested calls join the outer one).
  template <class F>
  void transaction(F&& f) {
    if (depth_ > 0) {
      f();
      return;
    }
    exec("BEGIN IMMEDIATE");
    ++depth_;
    try {
      f();
    } catch (...) {
      --depth_;
      exec("ROLLBACK");
      throw;
    }
    --depth_;
    exec("COMMIT");
  }

private:
  friend class Stmt;
  // Prepared statements by their text, reused while no other statement of the same text runs.
  struct Cached {
    sqlite3_stmt* st = nullptr;
    bool busy = false;
  };
  std::map<std::string, Cached, std::less<>> cache_;
  sqlite3* h_ = nullptr;
  std::string path_;
  int depth_ = 0;
};

}  // namespace lns::detail
