// InitDevice and every collection of the demo air-handler (209 network variables), beside a raw
// SQLite read of the same rows; one network-variable read and write by each value path (data
// point, explicit messages, "RAW" text), beside a raw SQLite read or write of the same value.
// Each prints its ratio to its floor in the same run. Targets: a read within 3 times raw.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "bench_home.h"
#include "ratio.h"
#include "raw_values.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lns/store.h"
#include "lnsnetlink/CPelNetNode.h"

namespace {

// Device text that main parses and adds to the demo network: nvoShort holds 2 bytes and nciLong
// holds 40. BM_NvRead and BM_NvWrite attach to this device.
constexpr const char* kBenchDevice = R"(
device Bench pid=80009C560A030403 subsystem=Building
nv nvoShort len=2 value=0866
nv nciLong len=40 value=text:long
)";

// The constructor opens the server, the demo network and its system 1, in that order. device() and
// attach() use the system it sets.
struct Open {
  com::Ptr<lns::ObjectServer> server = com::make<lns::ObjectServer>();
  com::Ptr<lns::System> system;
  Open() {
    server->Open();
    auto net = server->get_Networks()->Item(com::Variant(lns::demo::kNetwork));
    net->Open();
    system = net->get_Systems()->Item(com::Variant(1));
    system->Open();
  }
  com::Ptr<lns::AppDevice> device(const char* name) {
    return system->get_Subsystems()->Item(com::Variant(lns::demo::kSubsystem))->get_AppDevices()->Item(com::Variant(name));
  }
  // Returns a new node adapter bound to the device by InitDevice at the given version, with file
  // type 2 off and an empty reference collection.
  com::Ptr<LnsNetLink::CPelNetNode> attach(com::Ptr<lns::AppDevice> device, float version) {
    auto node = com::make<LnsNetLink::CPelNetNode>();
    bool fileType2 = false;
    com::Ptr<com::Collection> refs = com::make<com::Collection>();
    node->InitDevice(device, system, version, fileType2, refs);
    return node;
  }
};


// The floor: the air-handler's rows (its LonMark objects, network variables and configuration
// properties) read straight from the network's file, each row whole.
class RawRows {
public:
  // Looks up the network's database file by name in catalog.db and opens it read-only. It then
  // finds the air-handler's interface id and prepares one statement per table. read() reuses these
  // statements until the destructor finalizes them.
  RawRows() {
    std::string folder = lns::dataFolder() + "/lns/";
    sqlite3* catalog = open(folder + "catalog.db");
    std::string file = text(catalog, "SELECT file FROM networks WHERE name = ?", lns::demo::kNetwork);
    sqlite3_close(catalog);
    db_ = open(folder + file);
    // If no device row matches, text returns an empty string and std::stoll throws.
    interfaceId_ = std::stoll(text(db_, "SELECT interface_id FROM devices WHERE name = ?", lns::demo::kAirHandler));
    for (const char* sql :
         {"SELECT id, name, description, idx, type, primary_nv, test_result, interface_id FROM lmobjects "
          "WHERE interface_id = ? ORDER BY idx",
          "SELECT id, idx, length, type, selector, cp_flag, lm_idx, name, direction, description, interface_id "
          "FROM nvs WHERE interface_id = ? ORDER BY idx",
          "SELECT id, name, owner_kind, description, fp_name, interface_id, owner_idx, type_scope, type_index, "
          "elem_size, elem_count, holder_nv FROM cps WHERE interface_id = ? ORDER BY id"}) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
      statements_.push_back(st);
    }
  }
  ~RawRows() {
    for (auto* st : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  // Every column of every row, numbers as numbers and texts copied out.
  std::size_t read() {
    std::size_t rows = 0;
    for (auto* st : statements_) {
      // The interface id is bound again on each read, after the previous read's reset.
      sqlite3_bind_int64(st, 1, interfaceId_);
      while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
          if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
            std::string s(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                          static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
            benchmark::DoNotOptimize(s);
          } else {
            benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
          }
        }
      }
      // Resetting lets the next read() step through the statement again from its first row.
      sqlite3_reset(st);
    }
    return rows;
  }

private:
  static sqlite3* open(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
  }
  static std::string text(sqlite3* db, const char* sql, const char* arg) {
    sqlite3_stmt* st = nullptr;
    std::string r;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, arg, -1, SQLITE_TRANSIENT);
    // Only the first column of the first row is taken; the result is empty when no row matches.
    if (sqlite3_step(st) == SQLITE_ROW) r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return r;
  }
  sqlite3* db_ = nullptr;
  std::int64_t interfaceId_ = 0;
  std::vector<sqlite3_stmt*> statements_;
};

void BM_RawRowsOfTheAirHandler(benchmark::State& state) {
  RawRows raw;
  for (auto _ : state)
    if (raw.read() == 0) state.SkipWithError("the air-handler has rows");
  // One extra read after the loop, which reports how many rows the floor covers.
  state.counters["rows"] = static_cast<double>(raw.read());
}
BENCHMARK(BM_RawRowsOfTheAirHandler)->Unit(benchmark::kMillisecond);

void BM_InitDeviceAndCollections(benchmark::State& state) {
  Open open;
  auto ahu = open.device(lns::demo::kAirHandler);
  RawRows raw;
  bench::loopWithBaseline(
      state,
      [&] {
        // Each iteration attaches a new node and then gets both collections, so InitDevice and the
        // collection builds are timed together.
        auto node = open.attach(ahu, 3.2f);
        auto cps = node->get_ConfigurationProperties();
        auto nvs = node->get_NetworkVariables();
        // The run is skipped unless the collection holds exactly 209 network variables.
        if (nvs->get_Count() != 209) state.SkipWithError("the air-handler has 209 network variables");
        benchmark::DoNotOptimize(cps->get_Count());
      },
      [&] { benchmark::DoNotOptimize(raw.read()); });
}
BENCHMARK(BM_InitDeviceAndCollections)->Unit(benchmark::kMillisecond);

// Argument: 0 data point (3.2, 2 bytes), 1 explicit messages (3.2, 40 bytes), 2 "RAW" text (3.0).
struct Path {
  // version goes to InitDevice, nv is the item key looked up in the collection, and length sets
  // the byte count. length also picks which name the raw floor reads.
  float version;
  const char* nv;
  int length;
};
// Indexed by the benchmark argument from DenseRange(0, 2). For example, argument 1 gives version
// 3.2, item "1" and 40 bytes, so the floor reads kNames[1], nciLong.
constexpr Path kPaths[] = {{3.2f, "0", 2}, {3.2f, "1", 40}, {3.0f, "0", 2}};

const char* const kNames[] = {"nvoShort", "nciLong"};

void BM_NvRead(benchmark::State& state) {
  Open open;
  const Path& p = kPaths[state.range(0)];
  auto node = open.attach(open.device("Bench"), p.version);
  auto nv = node->get_NetworkVariables()->Item(com::Variant(p.nv));
  // A length of 2 picks nvoShort; any other length picks nciLong.
  bench::RawValues raw(lns::demo::kNetwork, "Bench", {kNames[p.length == 2 ? 0 : 1]});
  bench::loopWithBaseline(state, [&] { benchmark::DoNotOptimize(nv->get_Value()); },
                          [&] { benchmark::DoNotOptimize(raw.read()); });
}
BENCHMARK(BM_NvRead)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_NvWrite(benchmark::State& state) {
  Open open;
  const Path& p = kPaths[state.range(0)];
  auto node = open.attach(open.device("Bench"), p.version);
  auto nv = node->get_NetworkVariables()->Item(com::Variant(p.nv));
  // The written value is length bytes, each set to 7; the floor writes the same bytes.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(p.length), 7);
  com::Variant value(com::Array::bytes(bytes));
  bench::RawValues raw(lns::demo::kNetwork, "Bench", {kNames[p.length == 2 ? 0 : 1]});
  bench::loopWithBaseline(state, [&] { nv->put_Value(value); }, [&] { raw.write(bytes, 0); });
}
BENCHMARK(BM_NvWrite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

// Setup builds the demo network, then adds the Bench device to it.
int main(int argc, char** argv) {
  return bench::runInTemporaryHome(argc, argv, "nodeadapter_bench", [] {
    lns::demo::make();
    lns::addDevice(lns::demo::kNetwork, lns::parseDevice(kBenchDevice));
  });
}
