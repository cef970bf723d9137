// Reads in one snapshot: rows are read once, yet every write, of this process or another, is seen
// by the reads that follow it.
#include <sqlite3.h>

#include <optional>
#include <string>

#include "db.h"
#include "fixture.h"

using com::Variant;
using lns::Bytes;

namespace {

// A second connection to the network's file: what another process would do.
class OtherProcess {
public:
  OtherProcess() {
    std::string folder = lns::dataFolder() + "/lns/";
    sqlite3* catalog = nullptr;
    sqlite3_open((folder + "catalog.db").c_str(), &catalog);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(catalog, "SELECT file FROM networks WHERE name = 'Test'", -1, &st, nullptr);
    std::string file = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    sqlite3_close(catalog);
    sqlite3_open((folder + file).c_str(), &db_);
    sqlite3_busy_timeout(db_, 5000);
  }
  ~OtherProcess() { sqlite3_close(db_); }
  void describe(const char* nv, const char* text) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "UPDATE nvs SET description = ? WHERE name = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, text, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, nv, -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_);
    sqlite3_finalize(st);
  }
  // As `netdb traffic-log NETWORK on|off` does.
  void trafficLog(bool on) {
    std::string sql = std::string("INSERT OR REPLACE INTO meta(key, value) VALUES('traffic_log', '") + (on ? "on" : "off") + "')";
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }

private:
  sqlite3* db_ = nullptr;
};

using Snapshot = LnsFixture;

TEST_F(Snapshot, WritesOfThisProcessAreSeenInsideTheSnapshot) {
  auto outside = nvs->Item(Variant("nviSpaceTemp"));
  lns::ReadTransaction snapshot(*device);
  auto inside = device->get_Interface()->get_NetworkVariables()->Item(Variant("nviSpaceTemp"));
  EXPECT_EQ(inside->get_Description(), "@1|1;nviSpaceTemp");

  // Through another object of the same row, and through nested snapshots.
  {
    lns::ReadTransaction nested(*device);
    outside->put_Description("changed");
  }
  EXPECT_EQ(inside->get_Description(), "changed");

  // Values come from the device on every read.
  inside->GetDataPoint(0)->put_Value(Variant(com::Array::bytes({1, 2})));
  EXPECT_EQ(inside->get_Value(), "01 02");
  lns::sim::setNvBytes("Test", "Dev", "nviSpaceTemp", {3, 4});
  EXPECT_EQ(inside->get_Value(), "03 04");

  // A failure armed after the rows were read still hits.
  lns::sim::injectFault("Test", "Dev", "nv:nviSpaceTemp", "Value lost", 1);
  EXPECT_EQ(errorOf([&] { inside->get_Value(); }), lns::lnsErrInjected);
  EXPECT_EQ(inside->get_Value(), "03 04");

  // A property uploaded inside the snapshot reads as uploaded.
  auto cp = device->get_Interface()->get_ConfigProperties()->Item(Variant("SCPTdevice"));
  lns::sim::clearTraffic("Test");
  device->get_Interface()->UploadConfigProperties(1);
  EXPECT_EQ(cp->get_Value().toBytes(), (Bytes{1, 2}));
  cp->put_Value(Variant(com::Array::bytes({5, 6})));
  EXPECT_EQ(cp->get_Value().toBytes(), (Bytes{5, 6}));
  EXPECT_EQ(lns::sim::cpBytes("Test", "Dev", "SCPTdevice"), (Bytes{5, 6}));
}

TEST_F(Snapshot, ContainersReadOnceStillShowWrites) {
  lns::ReadTransaction snapshot(*device);
  auto unit = device->get_Interface()->get_LonMarkObjects()->Item(Variant("Unit"));
  auto cp = unit->get_ConfigProperties()->Item(Variant("SCPTlocation"));
  auto container = cp->get_Container();
  ASSERT_EQ(container->get_Count(), 1);
  EXPECT_EQ(com::getProperty(container->get_Parent(), "Type"), Variant(std::int16_t(8508)));
  cp->put_Description("new");
  unit->put_Type(9000);
  container = cp->get_Container();
  EXPECT_EQ(container->Item(Variant(1))->get_Description(), "new");
  EXPECT_EQ(com::getProperty(container->get_Parent(), "Type"), Variant(std::int16_t(9000)));
}

TEST_F(Snapshot, WritesOfAnotherProcessAreSeenOnceTheSnapshotEnds) {
  OtherProcess other;
  auto nv = nvs->Item(Variant("nviSpaceTemp"));
  {
    lns::ReadTransaction snapshot(*device);
    EXPECT_EQ(nv->get_Description(), "@1|1;nviSpaceTemp");
    other.describe("nviSpaceTemp", "from elsewhere");
    // The snapshot holds still while it lasts.
    EXPECT_EQ(nv->get_Description(), "@1|1;nviSpaceTemp");
  }
  EXPECT_EQ(nv->get_Description(), "from elsewhere");
  // A row read before a snapshot is read again inside it.
  other.describe("nviSpaceTemp", "again");
  lns::ReadTransaction next(*device);
  EXPECT_EQ(nv->get_Description(), "again");
  EXPECT_EQ(nvs->Item(Variant("nviSpaceTemp"))->get_Description(), "again");
}

// A write transaction reads what the file holds when it starts, not what an earlier snapshot
// (ended or the one it runs inside) read before another process wrote.
TEST_F(Snapshot, AWriteTransactionSeesWritesOfAnotherProcessBeforeItsOwn) {
  OtherProcess other;
  auto commitsLogged = [&] {
    int n = 0;
    for (auto& t : lns::sim::traffic("Test", "Dev")) n += t.kind == "commit";
    return n;
  };
  for (bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "inside the snapshot" : "after the snapshot");
    lns::sim::setTrafficLog("Test", false);
    std::optional<lns::ReadTransaction> snapshot(std::in_place, *device);
    EXPECT_FALSE(lns::sim::trafficLog("Test"));
    if (!inside) snapshot.reset();
    other.trafficLog(true);
    device->Commit();  // nothing pending: it reads the setting before it writes anything
    EXPECT_EQ(commitsLogged(), 1);
    snapshot.reset();
    EXPECT_TRUE(lns::sim::trafficLog("Test"));
    lns::sim::clearTraffic("Test");
  }
}

}  // namespace

// A snapshot whose BEGIN failed is not counted: the next one begins, and ends with its endRead.
TEST(SnapshotCount, ABeginThatFailedLeavesNoSnapshotOpen) {
  lns::detail::Db db(lns::dataFolder() + "/begin-fails.db");
  // The authorizer refuses the BEGIN as it is prepared, as a failing BEGIN would.
  auto refuseBegin = [](void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_TRANSACTION ? SQLITE_DENY : SQLITE_OK;
  };
  sqlite3_set_authorizer(db.handle(), refuseBegin, nullptr);
  EXPECT_ANY_THROW(db.beginRead());
  sqlite3_set_authorizer(db.handle(), nullptr, nullptr);

  db.beginRead();
  EXPECT_FALSE(sqlite3_get_autocommit(db.handle())) << "the snapshot began";
  db.endRead();
  EXPECT_TRUE(sqlite3_get_autocommit(db.handle())) << "and ended";
}
