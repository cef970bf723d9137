#pragma once
// The floor of a device read: the simulated device's bytes of a set of network variables read
// straight from the network's database file with one prepared statement, in one read
// transaction, every value copied out.
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

class RawValues {
public:
  // The variables of `device` in `network` by name (each name's first variable).
  RawValues(const std::string& network, const std::string& device, const std::vector<std::string>& names);
  ~RawValues();
  RawValues(const RawValues&) = delete;
  RawValues& operator=(const RawValues&) = delete;
  // Reads every value; answers the bytes read.
  std::size_t read();
  // Writes each value back as it is, in one write transaction (the floor of a write).
  void write(const std::vector<std::uint8_t>& value, std::size_t which);
  std::size_t found() const { return indexes_.size(); }

private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
  std::int64_t device_ = 0;
  std::vector<std::int64_t> indexes_;
};

// The variables the controller's device model reads for a full refresh with its status objects:
// every configuration variable, the device name and the status variables.
std::vector<std::string> modelVariables();

}  // namespace bench
