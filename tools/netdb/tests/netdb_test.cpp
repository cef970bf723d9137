// The netdb tool run as a user runs it: its own process, its own data folder.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "com/error.h"
#include "lns/builder.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lns/store.h"
#include "testing_tools/run_program.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using testing_tools::Outcome;

// Runs the netdb program as a separate process through testing_tools, giving each call a data
// folder (LONPLUG_HOME by default), optional standard input and optionally an unprivileged user,
// then checks the exit code, stdout and stderr. Some tests also drive the lns library in the test
// process on the same folder, or edit the SQLite files through sql, to set up states that netdb
// must then list, refuse or clean up. They cover all-or-nothing creation under kills and races,
// leftover build files, links and edited catalog rows, read-only folders, listing formats, and
// argument and description checks. home() builds a std::string from getenv's result, so
// LONPLUG_HOME must be set.
std::string home() { return std::getenv("LONPLUG_HOME"); }

// One invocation of the program: its words after the program name, its data folder, its standard
// input, and whether it runs unprivileged.
struct Call {
  std::vector<std::string> args;
  std::string home;
  std::string input;
  bool asNobody;  // as an unprivileged user, where the tests run as root
  explicit Call(std::vector<std::string> a, std::string h = ::home(), std::string in = {}, bool nobody = false)
      : args(std::move(a)), home(std::move(h)), input(std::move(in)), asNobody(nobody) {}
};

// Puts NETDB_PROGRAM in front as argv[0]. start returns without waiting, so a caller can kill the
// process or run several at once.
testing_tools::Started startNetdb(const Call& r) {
  std::vector<std::string> args = r.args;
  args.insert(args.begin(), NETDB_PROGRAM);
  return testing_tools::start(args, {r.home, r.input, r.asNobody});
}

// Waits for the process and returns its exit code and output.
Outcome netdbAs(const Call& r) { return testing_tools::finish(startNetdb(r)); }

Outcome netdb(std::vector<std::string> args) { return netdbAs(Call(std::move(args))); }

// Runs SQL on a database file, as an older build or someone with an editor might have.
void sql(const std::string& path, const std::string& statement) {
  sqlite3* h = nullptr;
  // An ASSERT failing here returns from sql only; the calling test continues.
  ASSERT_EQ(sqlite3_open(path.c_str(), &h), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(h, statement.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(h);
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  // Searching resumes one past each match, so overlapping matches count: "aa" occurs twice in
  // "aaa".
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// ---- all or nothing ------------------------------------------------------------------------

TEST(NetdbDemo, KilledAtAnyInstantLeavesTheWholeNetworkOrNone) {
  // Times one complete demo build so the kill delays can be scaled to it.
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(netdb({"demo"}).code, 0);
  auto full = std::chrono::steady_clock::now() - start;

  std::mt19937 random(std::random_device{}());
#ifdef LONPLUG_SANITIZED
  // Fewer runs when built with sanitizers.
  const int kRuns = 8;
#else
  const int kRuns = 36;
#endif
  int whole = 0, none = 0, leftovers = 0;
  for (int k = 0; k < kRuns; ++k) {
    std::string folder = home() + "/kill-" + std::to_string(k);
    fs::create_directories(folder);
    // Spread over the whole run and a little beyond, each instant at random within its share.
    double share = (k + std::uniform_real_distribution<double>(0, 1)(random)) / kRuns;
    auto delay = std::chrono::duration_cast<std::chrono::microseconds>(full * 1.3 * share);
    // Each run uses its own folder so one kill's leftovers cannot affect another run.
    auto running = startNetdb(Call({"demo"}, folder));
    std::this_thread::sleep_for(delay);
    testing_tools::kill(running);

    // Counts the runs that left a "new-" file right after the kill; this feeds only the printed
    // summary.
    for (auto& e : fs::recursive_directory_iterator(folder))
      if (e.path().filename().string().rfind("new-", 0) == 0) {
        ++leftovers;
        break;
      }
    auto listing = netdbAs(Call({}, folder));
    ASSERT_EQ(listing.code, 0) << listing.err;
    // A network made only in part would be listed as broken.
    ASSERT_THAT(listing.out, Not(HasSubstr("broken"))) << "after " << delay.count() << " us";
    if (listing.out.find("No networks") != std::string::npos) {
      ++none;
      // Nothing is in the way of making it again.
      auto again = netdbAs(Call({"demo"}, folder));
      ASSERT_EQ(again.code, 0) << again.err;
    } else {
      ++whole;
      // A whole network shows every device and variable count of a complete demo.
      EXPECT_EQ(countOf(listing.out, "  Building/"), 3) << listing.out;
      EXPECT_THAT(listing.out, HasSubstr("209 network variables"));
      // A whole network blocks a second demo of the same name.
      EXPECT_THAT(netdbAs(Call({"demo"}, folder)).err, HasSubstr("exists already"));
    }
    // A stopped build leaves nothing behind once the next network is made.
    for (auto& e : fs::recursive_directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().rfind("new-", 0), std::string::npos) << e.path();
  }
  std::printf("%d kills: %d left the whole network, %d none (%d during the build)\n", kRuns, whole, none, leftovers);
  EXPECT_EQ(whole + none, kRuns);
}

// A build stopped by a kill leaves its files under a name that no catalog row names. The next
// process that opens the catalog removes them, and nothing that is not such a leftover: not a
// build whose process runs, not a name of another pattern, not a link nor what it points at.
TEST(NetdbCatalog, OpeningItRemovesTheFilesOfAStoppedBuild) {
  ASSERT_EQ(netdb({"create", "Kept"}).code, 0);
  const fs::path lns = fs::path(home()) / "lns";
  // The child exits at once. After waitpid its pid belongs to no running process, which gives a
  // pid for a stopped build.
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string dead = "new-" + std::to_string(ended) + "-";
  // Names matching the pattern: the dead pid, 16 lowercase hex digits, then .db or one of its
  // side-file suffixes.
  const std::vector<std::string> stale = {dead + "0123456789abcdef.db", dead + "0123456789abcdef.db-wal",
                                          dead + "0123456789abcdef.db-shm", dead + "fedcba9876543210.db-journal"};
  // Near misses that must stay: pid 1, which is running, an uppercase digit, 15 digits, and a
  // further ".old" suffix.
  const std::vector<std::string> kept = {"new-1-0123456789abcdef.db", dead + "0123456789abcdeF.db",
                                         dead + "0123456789abcde.db", dead + "0123456789abcdef.db.old"};
  for (const auto& name : stale) std::ofstream(lns / name) << "stopped";
  for (const auto& name : kept) std::ofstream(lns / name) << "keep";
  std::ofstream(lns / "victim") << "keep";
  // A link whose name matches the pattern; both the link and its target must be left as they are.
  fs::create_symlink(lns / "victim", lns / (dead + "00000000ffffffff.db"));

  // Listing opens the catalog, which removes the leftovers.
  auto listing = netdb({});
  ASSERT_EQ(listing.code, 0) << listing.err;
  EXPECT_THAT(listing.out, HasSubstr("Network Kept"));
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(lns / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(lns / name)) << name;
  EXPECT_TRUE(fs::is_symlink(lns / (dead + "00000000ffffffff.db")));
  EXPECT_EQ(testing_tools::slurp((lns / "victim").string()), "keep");
  EXPECT_EQ(netdb({"list", "Kept"}).code, 0);
}

// A networks' folder that is a file is damage, as a damaged catalog is: said, with a failure,
// never an empty list.
TEST(NetdbList, ANetworksFolderThatIsAFileIsAnError) {
  // A regular file where the networks' folder should be.
  std::ofstream(home() + "/lns") << "not a folder";
  // Both listing every network and listing one must fail with exit code 1.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"list", "Demo"}}) {
    auto r = netdb(args);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_THAT(r.err, HasSubstr("The folder of the networks " + home() + "/lns is not a folder"));
    EXPECT_THAT(r.out, Not(HasSubstr("No networks")));
  }
}

// A database of the store replaced by a link would take the writes into the file elsewhere (with
// its -wal and -shm beside it): refused, naming the file, the file elsewhere left as it was.
TEST(NetdbCatalog, ADatabaseFileThatIsALinkIsRefused) {
  const fs::path lns = fs::path(home()) / "lns", elsewhere = fs::path(home()) / "elsewhere";
  // Each database the store keeps, with one command that reads it and one that writes it.
  struct Case {
    const char* file;
    std::vector<std::string> read, write;
  } cases[] = {
      {"net-1.db", {"list", "N"}, {"traffic-log", "N", "on"}},
      {"catalog.db", {}, {"create", "M"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(lns);
    fs::remove_all(elsewhere);
    ASSERT_EQ(netdb({"create", "N"}).code, 0);
    fs::create_directories(elsewhere);
    // The real file moves elsewhere, a link takes its place, and the side files are removed so
    // that only the link is left.
    fs::rename(lns / c.file, elsewhere / c.file);
    for (const char* side : {"-wal", "-shm"}) fs::remove(lns / (std::string(c.file) + side));
    fs::create_symlink(elsewhere / c.file, lns / c.file);
    const std::string before = testing_tools::slurp((elsewhere / c.file).string());
    for (const auto& args : {c.read, c.write}) {
      auto r = netdb(args);
      EXPECT_EQ(r.code, 1) << r.out;
      EXPECT_THAT(r.err, HasSubstr((lns / c.file).string() + ": it is a symbolic link"));
    }
    EXPECT_EQ(testing_tools::slurp((elsewhere / c.file).string()), before);
    // Only the moved file is elsewhere, so no side files were created beside the link's target.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1) << "no -wal, no -shm";
    EXPECT_TRUE(fs::is_symlink(lns / c.file));
  }
}

// A network made by an older build, whose catalog row came before its system.
TEST(NetdbList, ShowsABrokenNetworkAndListsTheOthers) {
  ASSERT_EQ(netdb({"create", "NoSystem"}).code, 0);
  ASSERT_EQ(netdb({"create", "NoFile"}).code, 0);
  ASSERT_EQ(netdb({"demo"}).code, 0);
  // The first network created uses net-1.db and the second net-2.db, which is what makes NoSystem
  // lose its systems and NoFile lose its file.
  sql(home() + "/lns/net-1.db", "DELETE FROM systems");
  fs::remove(home() + "/lns/net-2.db");

  auto all = netdb({});
  EXPECT_EQ(all.code, 0) << all.err;
  EXPECT_THAT(all.out, HasSubstr("Network NoSystem  broken: "));
  EXPECT_THAT(all.out, HasSubstr("Network NoFile  broken: The database file of the network NoFile is missing"));
  // The intact demo is still listed in full beside the broken networks.
  EXPECT_EQ(countOf(all.out, "  Building/"), 3) << all.out;

  // Opening it makes no new empty database in its place.
  auto list = netdb({"list", "NoFile"});
  EXPECT_EQ(list.code, 1);
  EXPECT_THAT(list.err, HasSubstr("is missing"));
  EXPECT_FALSE(fs::exists(home() + "/lns/net-2.db"));

  // Broken networks can still be deleted.
  EXPECT_EQ(netdb({"delete", "NoFile"}).code, 0);
  EXPECT_EQ(netdb({"delete", "NoSystem"}).code, 0);
  EXPECT_THAT(netdb({}).out, Not(HasSubstr("broken")));
}

TEST(NetdbCreate, OneOfManySameNameCreatesWinsAndTheOthersHearExistsAlready) {
  const int kProcesses = 8;
  for (int round = 0; round < 3; ++round) {
    std::string name = "Same" + std::to_string(round);
    std::vector<testing_tools::Started> children;
    // All 8 processes start before any is waited for, so their creates overlap.
    for (int k = 0; k < kProcesses; ++k) children.push_back(startNetdb(Call({"create", name})));
    int made = 0;
    for (auto& c : children) {
      auto outcome = testing_tools::finish(c);
      if (outcome.code == 0)
        ++made;
      else
        EXPECT_THAT(outcome.err, HasSubstr("A network with the name " + name + " exists already"));
    }
    // Exactly one process per name succeeds; each of the others must report the name as existing.
    EXPECT_EQ(made, 1);
  }
  EXPECT_EQ(countOf(netdb({}).out, "Network Same"), 3);
}

// ---- the catalog names the files --------------------------------------------------------------

TEST(NetdbCatalog, AFileNameTheStoreDidNotMakeIsNeverFollowed) {
  fs::create_directories(home() + "/elsewhere");
  const std::string outside = home() + "/elsewhere/keep.db";
  // Values written into the catalog's file column: a relative path out of the folder, an absolute
  // path, another network's file, a path through a real file name, and a zero-padded name.
  for (std::string file : std::vector<std::string>{"../elsewhere/keep.db", outside, "net-2.db", "net-1.db/../../elsewhere/keep.db", "net-01.db"}) {
    SCOPED_TRACE(file);
    // Rewritten on each pass so the existence check below tests that pass alone.
    std::ofstream(outside) << "not a network";
    ASSERT_EQ(netdb({"create", "Tampered"}).code, 0);
    ASSERT_EQ(netdb({"create", "Other"}).code, 0);
    sql(home() + "/lns/catalog.db", "UPDATE networks SET file = '" + file + "' WHERE name = 'Tampered'");

    auto list = netdb({"list", "Tampered"});
    EXPECT_EQ(list.code, 1);
    EXPECT_THAT(list.err, HasSubstr("unexpected file"));
    // Deleting the network with the edited row succeeds without removing the file outside.
    EXPECT_EQ(netdb({"delete", "Tampered"}).code, 0);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(netdb({"list", "Other"}).code, 0) << "the other network's file stays";
    EXPECT_EQ(netdb({"delete", "Other"}).code, 0);
  }
}

// Files as this build leaves them (WAL with its side files), as an older build left them
// (rollback journal), and a data folder that has no networks yet.
TEST(NetdbList, ReadsAReadOnlyDataFolder) {
  enum class Made { ThisBuild, OlderBuild, Nothing };
  for (Made made : {Made::ThisBuild, Made::OlderBuild, Made::Nothing}) {
    SCOPED_TRACE(static_cast<int>(made));
    // A folder an unprivileged user can reach, unlike the test's own.
    char name[] = "/tmp/netdb-readonly.XXXXXX";
    // mkdtemp replaces the XXXXXX in place and creates the folder.
    ASSERT_TRUE(mkdtemp(name));
    std::string folder = name;
    // 0755 lets the unprivileged user enter and read the folder.
    chmod(folder.c_str(), 0755);
    if (made != Made::Nothing) {
      ASSERT_EQ(netdbAs(Call({"demo"}, folder)).code, 0);
      // An unreachable device checks that stored simulator state is read back.
      ASSERT_EQ(netdbAs(Call({"reach", "Demo", "Zone-1", "no"}, folder)).code, 0);
    }
    if (made == Made::OlderBuild) {
      // Switching each database to rollback-journal mode leaves it without its WAL side files.
      for (auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.path().extension() != ".db") continue;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(e.path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
      }
    }
    // Write permission is removed from every file, then from the folder itself.
    for (auto& e : fs::recursive_directory_iterator(folder))
      fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);

    auto all = netdbAs(Call({}, folder, {}, true));
    EXPECT_EQ(all.code, 0) << all.err;
    if (made == Made::Nothing) {
      EXPECT_THAT(all.out, HasSubstr("No networks")) << all.out;
    } else {
      EXPECT_EQ(countOf(all.out, "  Building/"), 3) << all.out;
      EXPECT_THAT(all.out, HasSubstr("Zone-1  program ID 80009C550003040D  unreachable"));
      auto list = netdbAs(Call({"list", "Demo", "AHU-1"}, folder, {}, true));
      EXPECT_EQ(list.code, 0) << list.err;
      EXPECT_THAT(list.out, HasSubstr("nciLocation"));
    }
    // Writing still needs write access, and says so.
    EXPECT_EQ(netdbAs(Call({"create", "New"}, folder, {}, true)).code, 1);

    // Write access is restored so that remove_all can delete the folder.
    fs::permissions(folder, fs::perms::owner_all);
    for (auto& e : fs::recursive_directory_iterator(folder))
      fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(folder);
  }
}

// ---- what an installation leaves in a network ----------------------------------------------

TEST(NetdbTemplates, ShowsTemplatesTheirDevicesAndEveryComponentApplicationByOwner) {
  // Builds the network in the test process: two devices given the same template, each with objects
  // 0 and 1.
  lns::ensureNetwork("Site");
  for (const char* name : {"D1", "D2"})
    lns::addDevice("Site", lns::parseDevice(std::string("device ") + name +
                                            " pid=80009C560A030403 template=KR220\nlm 0 Node\nlm 1 Unit"));
  auto server = com::make<lns::ObjectServer>();
  server->Open();
  auto network = server->get_Networks()->Item(com::Variant("Site"));
  network->Open();
  auto system = network->get_Systems()->Item(com::Variant(1));
  system->Open();
  auto templates = system->get_TemplateLibrary()->get_DeviceTemplates();
  // A template with no program ID and no devices.
  templates->Add("Spare", 1);
  auto kr = templates->ItemByProgramId("80009C560A030403");
  server->get_ComponentApps()->Add("Register", "P.Api", 3)->put_CommandId(50);
  system->get_ComponentApps()->Add("Register", "P.Api", 3)->put_CommandId(50);
  auto app = kr->get_ComponentApps()->Add("Halvor", "P.Api", 7);
  app->put_CommandId(10000);
  app->put_DefaultAction(true);
  // An application owned by the template's object named Unit.
  kr->get_DeviceInterface()->get_LonMarkObjects()->Item(com::Variant("Unit"))->get_ComponentApps()->Add("Halvor", "P.Api", 28);

  // "site" in lowercase finds Site.
  auto r = netdb({"templates", "site"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The expected order is templates, then owners: server, system, template, then the template's
  // objects.
  EXPECT_EQ(r.out,
            "Device templates of Site\n"
            "  KR220  program ID 80009C560A030403  used by D1, D2\n"
            "  Spare  program ID (none)  used by no device\n"
            "Component applications\n"
            "  Object Server: Register  ProgID P.Api  command 50  class 3  default action no\n"
            "  system Site: Register  ProgID P.Api  command 50  class 3  default action no\n"
            "  template KR220: Halvor  ProgID P.Api  command 10000  class 7  default action yes\n"
            "  template KR220 LonMark object Unit: Halvor  ProgID P.Api  command 0  class 28  default action no\n");

  ASSERT_EQ(netdb({"create", "Empty"}).code, 0);
  // The Object Server's own applications belong to every network.
  EXPECT_EQ(netdb({"templates", "Empty"}).out,
            "Device templates of Empty\n  (none)\nComponent applications\n"
            "  Object Server: Register  ProgID P.Api  command 50  class 3  default action no\n");
  // An unknown network exits 1, and a missing argument exits 2.
  EXPECT_EQ(netdb({"templates", "Nope"}).code, 1);
  EXPECT_EQ(netdb({"templates"}).code, 2);
}

TEST(NetdbList, ShowsTheProgrammableControllersConfigurationWithoutPasswords) {
  ASSERT_EQ(netdb({"demo"}).code, 0);
  // What the device holds now, not what the demo started with.
  lns::sim::setNvBytes("Demo", "QX-1", "nciCodeInfo", {2, 0, 0x02, 0xBC, 0, 0, 0, 0});
  auto list = netdb({"list", "Demo", "QX-1"});
  ASSERT_EQ(list.code, 0) << list.err;
  const auto& out = list.out;
  EXPECT_THAT(out, HasSubstr("\n    Configuration\n      nciAOP01_06\n        output[0].name"));
  EXPECT_THAT(out, HasSubstr("      nciCodeInfo\n        appMajorRev                        2\n"
                             "        appMinorRev                        0\n        appBuildNum                        700\n"));
  EXPECT_THAT(out, HasSubstr("        profileType                        1\n"));
  EXPECT_THAT(out, HasSubstr("        minSendTime                        5\n"));  // scaled
  EXPECT_THAT(out, HasSubstr("        user[0].name                       \"Operator\"\n"
                             "        user[0].password                   ********\n"));
  // Counts each decoded configuration variable's heading line.
  EXPECT_EQ(countOf(out, "\n      nci"), 117);
  // The passwords "1234" and "5678" appear neither as text nor as bytes.
  EXPECT_THAT(out, Not(HasSubstr("1234")));
  EXPECT_THAT(out, Not(HasSubstr("31 32 33 34")));
  EXPECT_THAT(out, Not(HasSubstr("35 36 37 38")));
  // A device that is not the programmable controller has no configuration section.
  auto ahu = netdb({"list", "Demo", "AHU-1"});
  EXPECT_THAT(ahu.out, Not(HasSubstr("Configuration")));
}

// ---- arguments and echoed input ------------------------------------------------------------

TEST(NetdbArguments, UnknownNamesAreErrorsAndExtraWordsAreUsageErrors) {
  ASSERT_EQ(netdb({"demo"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"list", "Demo", "Nope"}, 1, "Unknown device Nope in the network Demo"},
      {{"list", "Nope"}, 1, "Unknown network: Nope"},
      {{"delete", "Nope"}, 1, "Unknown network: Nope"},
      {{"traffic", "Demo", "Nope"}, 1, "Unknown device Nope"},
      {{"list", "Demo", "AHU-1", "more"}, 2, "too many arguments for list: more"},
      {{"create", "A", "B"}, 2, "too many arguments for create: B"},
      {{"demo", "A", "B"}, 2, "too many arguments"},
      {{"version", "3.20", "x"}, 2, "too many arguments"},
      {{"nsd", "Demo", "LON1", "x"}, 2, "too many arguments"},
      {{"nsd", "Demo", "LON9"}, 1, "There is no network interface named LON9"},
      {{"reach", "Demo", "AHU-1"}, 2, "reach needs more arguments"},
      {{"state", "Demo", "AHU-1", " 4"}, 1, "The state is a number from -32768 to 32767"},
      {{"state", "Demo", "AHU-1", "4x"}, 1, "The state is a number from -32768 to 32767"},
      {{"add", "Demo", "/tmp"}, 1, "it is a folder"},
      {{"traffic-log", "Demo", "maybe"}, 1, "traffic-log takes on or off, not maybe"},
      {{"traffic-log", "Nope"}, 1, "Unknown network: Nope"},
      {{"traffic-log", "Nope", "on"}, 1, "Unknown network: Nope"},
      {{"traffic-log", "Demo", "on", "x"}, 2, "too many arguments for traffic-log: x"},
      {{"traffic-log"}, 2, "traffic-log needs more arguments"},
      {{"frobnicate"}, 2, "unknown command frobnicate"},
  };
  for (auto& c : cases) {
    auto r = netdb(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.says));
  }
  // Device names match in any case.
  EXPECT_THAT(netdb({"list", "Demo", "ahu-1"}).out, HasSubstr("nvoUnitStatus"));
  EXPECT_EQ(netdb({"version", "3.30"}).code, 0);
  // The refused "create A B" leaves no file named A.db.
  EXPECT_FALSE(fs::exists(home() + "/lns/A.db"));
}

// Off until someone turns it on; on, what a device is asked is logged; off again, nothing more.
TEST(NetdbTrafficLog, ShowsAndSetsTheSetting) {
  ASSERT_EQ(netdb({"demo"}).code, 0);
  auto show = [] { return netdb({"traffic-log", "Demo"}).out; };
  // The wink goes straight through the library; the traffic log records it only while logging is
  // on.
  auto wink = [] { lns::demo::open(lns::demo::kAirHandler).device->Wink(); };
  auto winks = [] { return countOf(netdb({"traffic", "Demo", "AHU-1"}).out, "wink"); };
  EXPECT_EQ(show(), "off\n");
  wink();
  EXPECT_EQ(winks(), 0);

  // Both the network name and the on or off word are matched in any case.
  auto on = netdb({"traffic-log", "demo", "ON"});
  EXPECT_EQ(on.code, 0) << on.err;
  EXPECT_EQ(on.out, "on\n");
  EXPECT_EQ(show(), "on\n");
  wink();
  EXPECT_EQ(winks(), 1);

  EXPECT_EQ(netdb({"traffic-log", "Demo", "off"}).out, "off\n");
  EXPECT_EQ(show(), "off\n");
  wink();
  EXPECT_EQ(winks(), 1);
  // A refused value changes nothing.
  EXPECT_EQ(netdb({"traffic-log", "Demo", "maybe"}).code, 1);
  EXPECT_EQ(show(), "off\n");
}

TEST(NetdbArguments, ErrorTextsCutLongInputAndEscapeControlBytes) {
  // Control bytes followed by 100000 characters, to check cutting and escaping.
  std::string huge = "\x1b]0;owned\x07" + std::string(100000, 'x');
  ASSERT_EQ(netdb({"create", "N"}).code, 0);
  for (auto args : std::vector<std::vector<std::string>>{{"list", huge}, {"list", "N", huge}, {"state", "N", "D", huge}, {huge}}) {
    auto r = netdb(args);
    EXPECT_NE(r.code, 0);
    auto firstLine = r.err.substr(0, r.err.find('\n'));
    // The first line of stderr must stay under 200 characters, so the echoed input is cut and ends
    // in "x...".
    ASSERT_LT(firstLine.size(), 200u) << firstLine.substr(0, 200);
    EXPECT_THAT(firstLine, HasSubstr("\\x1B]0;owned\\x07xxx"));
    EXPECT_THAT(firstLine, HasSubstr("x..."));
    // No raw escape byte appears anywhere in stderr.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  }
}

// ---- device descriptions: every number within its range ------------------------------------

TEST(DeviceDescription, EveryNumberIsRangeCheckedWithItsItemAndLine) {
  auto error = [](const std::string& body) {
    auto e = com::guard([&] { lns::parseDevice("device D pid=80009C560A030403\n" + body); });
    return e ? e->description() : std::string("(accepted)");
  };
  struct Case {
    const char* body;
    const char* says;
  } cases[] = {
      {"cp big size=65536 count=65536", "line 2: size is a whole number from 1 to 65535, not 65536"},
      {"cp big size=256 count=256", "line 2: size times count is 65536 bytes, a property has at most 65535"},
      {"nv n len=123456789012", "line 2: len is a whole number from 1 to 280, not 123456789012"},
      {"nv n len=0x", "line 2: len is a whole number"},
      {"nv n sel=0x4000", "line 2: sel is a whole number from -1 to 16383, not 0x4000"},
      {"lm 99999999999999999999999 Obj", "line 2: the object index is a whole number from 0 to 65535"},
      {"\nlm 1 Obj test=-2147483649", "line 3: test is a whole number from -2147483648 to 2147483647"},
      {"cp c owner=lm:123456789012", "line 2: the owner's object index is a whole number from 0 to 65535"},
      {"cp c owner=xx:1", "line 2: owner is lm:<index> or nv:<name>, not xx:1"},
  };
  for (auto& c : cases) EXPECT_THAT(error(c.body), HasSubstr(c.says)) << c.body;
  EXPECT_THAT(com::guard([] { lns::parseDevice("device D state=40000"); })->description(),
              HasSubstr("line 1: state is a whole number from -32768 to 32767, not 40000"));

  // Within range, the bounds included.
  auto d = lns::parseDevice(
      "device D pid=80009C560A030403 state=-32768\nlm 65535 Obj\nnv n len=228 sel=0x3FFF\ncp c size=65535 count=1");
  EXPECT_EQ(d.configProperties.at(0).elemSize, 65535);
  EXPECT_EQ(d.networkVariables.at(0).selector, 0x3FFF);
}

// No device path could reach such a device, and its name would go into file names as it stands.
TEST(NetdbAdd, RefusesADeviceNameNoDevicePathCanHold) {
  ASSERT_EQ(netdb({"create", "N"}).code, 0);
  for (const std::string& name : {std::string("../../outside/pwn"), std::string("a/b"), std::string(300, 'x')}) {
    // The description goes in through standard input, read because of the "-" argument.
    auto r = netdbAs(Call({"add", "N", "-"}, home(), "device " + name + " pid=80009C503C03041A\nnv nvoX len=2 out\n"));
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_THAT(r.err, HasSubstr("A device name has 1 to 64 characters, without \"/\" or control characters: "));
    EXPECT_LT(r.err.size(), 200u) << "the name is echoed cut";
  }
  // No refused device was stored.
  EXPECT_THAT(netdb({"list", "N"}).out, Not(HasSubstr("program ID")));
}

TEST(NetdbAdd, RefusesAnOutOfRangeDescriptionAndStoresNothing) {
  ASSERT_EQ(netdb({"create", "N"}).code, 0);
  for (const char* body : {"cp big size=65536 count=65536", "cp c holder=123456789012", "nv n len=999999999999",
                           "nv n len=2\ncp c holder=-1", "nv n len=2\ncp c owner=nv:-1"}) {
    auto r = netdbAs(Call({"add", "N", "-"}, home(), std::string("device D pid=80009C560A030403\n") + body));
    EXPECT_EQ(r.code, 1) << body;
    // Errors carry the parser's own wording, not the bare text of a std::stoi exception.
    EXPECT_THAT(r.err, Not(HasSubstr("stoi"))) << body;
  }
  EXPECT_THAT(netdb({"list", "N"}).out, Not(HasSubstr("D  program ID")));
  auto ok = netdbAs(Call({"add", "N", "-"}, home(), "device D pid=80009C560A030403\ncp c size=2 count=3"));
  EXPECT_EQ(ok.code, 0) << ok.err;
  // size 2 times count 3 gives the 6 bytes stored for the property.
  EXPECT_EQ(lns::sim::cpBytes("N", "D", "c").size(), 6u);
}

}  // namespace
