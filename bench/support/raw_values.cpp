/*
 * Reads and writes one device's network-variable values directly in a network's SQLite file. The
 * constructor finds the network's file through catalog.db under the data folder and opens it. It
 * then resolves the device id and each requested name's index, and keeps two persistent
 * statements. read and write reuse those statements, each inside one transaction. modelVariables
 * supplies the names: the layout's configuration names plus thirteen more.
 */
#include "raw_values.h"

#include <sqlite3.h>

#include <stdexcept>

#include "lns/store.h"
#include "qx740/layout/table.h"

namespace bench {

namespace {
// The persistent flag marks the statement as long-lived. A failed prepare throws with the
// database's message.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  return st;
}
}  // namespace

RawValues::RawValues(const std::string& network, const std::string& device, const std::vector<std::string>& names) {
  const std::string folder = lns::dataFolder() + "/lns/";
  sqlite3* catalog = nullptr;
  sqlite3_open_v2((folder + "catalog.db").c_str(), &catalog, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = prepare(catalog, "SELECT file FROM networks WHERE name = ?");
  sqlite3_bind_text(st, 1, network.c_str(), -1, SQLITE_TRANSIENT);
  // An unknown network leaves the file name empty.
  std::string file = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  sqlite3_finalize(st);
  sqlite3_close(catalog);
  if (sqlite3_open_v2((folder + file).c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the network " + network);
  // As the store writes: consistent after a crash, no sync on every commit.
  sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  st = prepare(db_, "SELECT id FROM devices WHERE name = ?");
  sqlite3_bind_text(st, 1, device.c_str(), -1, SQLITE_TRANSIENT);
  // A device that is not found leaves device_ unchanged.
  if (sqlite3_step(st) == SQLITE_ROW) device_ = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  st = prepare(db_,
               "SELECT n.idx FROM nvs n JOIN devices d ON d.interface_id = n.interface_id WHERE d.id = ? AND n.name = ? "
               "ORDER BY n.idx");
  // Names with no row are skipped, so indexes_ can be shorter than names and positions shift. For
  // example, names {a, b, c} with b missing give indexes for a and c, and write(v, 1) then targets
  // c. A name listed twice uses its lowest idx.
  for (const auto& name : names) {
    sqlite3_bind_int64(st, 1, device_);
    sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) indexes_.push_back(sqlite3_column_int64(st, 0));
    // Resetting lets the same statement be bound again for the next name.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  read_ = prepare(db_, "SELECT value FROM sim_nvs WHERE device_id = ? AND nv_idx = ?");
  write_ = prepare(db_, "UPDATE sim_nvs SET value = ? WHERE device_id = ? AND nv_idx = ?");
}

RawValues::~RawValues() {
  sqlite3_finalize(read_);
  sqlite3_finalize(write_);
  sqlite3_close(db_);
}

// All look-ups share one BEGIN/COMMIT. Each blob is copied into a vector so the copy is part of
// the cost. The result is the total of those sizes, and a missing row adds 0.
std::size_t RawValues::read() {
  std::size_t bytes = 0;
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (auto idx : indexes_) {
    sqlite3_bind_int64(read_, 1, device_);
    sqlite3_bind_int64(read_, 2, idx);
    if (sqlite3_step(read_) == SQLITE_ROW) {
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(read_, 0));
      std::vector<std::uint8_t> value(p, p + sqlite3_column_bytes(read_, 0));
      bytes += value.size();
    }
    sqlite3_reset(read_);
  }
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return bytes;
}

void RawValues::write(const std::vector<std::uint8_t>& value, std::size_t which) {
  // IMMEDIATE takes the write lock at the start. at() throws for a `which` beyond the resolved
  // indexes.
  sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` need not outlive the call.
  sqlite3_bind_blob(write_, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(write_, 2, device_);
  sqlite3_bind_int64(write_, 3, indexes_.at(which));
  sqlite3_step(write_);
  sqlite3_reset(write_);
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

std::vector<std::string> modelVariables() {
  std::vector<std::string> names = qx740::layout::configurationNames();
  for (const char* s : {"nciLocation", "nvoUIStatus01_12", "nvoUIStatus13_24", "nvoUIStatus25_36", "nvoQXCStatus",
                        "nvoBOStatus", "nvoAOStatus01_15", "nvoAOStatus16_30", "nvoBVTStatus", "nvoAVTStatus",
                        "nvoCalcStatus", "nvoLocalBVStatus", "nvoLocalAVStatus"})
    names.emplace_back(s);
  return names;
}

}  // namespace bench
