/*
 * Tests CacheManager and the DeviceCache models it hands out for live nodes, faked through
 * FakeNode, and for saved ZCF contents. Models are shared per device and mode, or per file name
 * and contents, and stay cached until Release drops the last holder. The tests also read back
 * decoded configuration, round-trip the security table through a saved file, and check that
 * numbers format with a decimal point.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "com/scoped_seam.h"
#include "com/testing/comma_locale.h"
#include "interfaces/testing/fake_node.h"
#include "maker/ZcfWriter.h"
#include "qx740/layout/image.h"
#include "qx740/layout/table.h"
#include "qx740lib/CallLog.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/Status.h"
#include "qx740lib/UserLogin.h"
#include "qxrevision/Revision.h"

using namespace qx740lib;

namespace {

// The configuration of a controller image, as a ZCF file holds it.
maker::ZcfContents zcfOf(const qx740::layout::ControllerImage& image) {
  // Collects only configuration variables, in the order of configurationNames, so the result
  // matches what a saved file holds.
  maker::ZcfContents c;
  c.programId = qx740::layout::kProgramId;
  for (const auto& name : qx740::layout::configurationNames()) {
    for (const auto& v : image.variables()) {
      if (v.config && v.name == name) c.values.emplace_back(v.name, v.bytes);
    }
  }
  return c;
}

std::string tempFile(const std::string& name) {
  // LONPLUG_HOME, when set, overrides the system temporary directory for files the tests write.
  const char* home = std::getenv("LONPLUG_HOME");
  auto dir = home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
  return (dir / name).string();
}

com::Ptr<lonplug_testing::FakeNode> node(const std::string& nid, const std::string& pid = qx740::layout::kProgramId) {
  auto n = com::make<lonplug_testing::FakeNode>();
  n->nid = nid;
  n->programId = pid;
  return n;
}

}  // namespace

TEST(CacheManager, OneModelPerDeviceAndModeWhileHeld) {
  CacheManager manager;
  auto rev = com::make<qxrevision::Revision>();
  // The cached count is static across managers, so it is measured against its starting value and
  // not against zero.
  const int before = CacheManager::CachedCount();

  com::Ptr<DeviceCache> a, b, c;
  bool ok = false;
  manager.GetDeviceCache(node("00A1"), rev, 0, a, ok);
  ASSERT_TRUE(ok);
  // Neuron IDs differing only in letter case reach the same cached model.
  manager.GetDeviceCache(node("00a1"), rev, 0, b, ok);
  EXPECT_EQ(a, b) << "the Neuron ID names the device, whatever the node object";
  manager.GetDeviceCache(node("00A1"), rev, 1, c, ok);
  EXPECT_NE(a, c) << "mode 1 is a model of its own";
  EXPECT_EQ(CacheManager::CachedCount(), before + 2);

  // a and b are the same model held twice, so Release succeeds twice on it and then returns false.
  EXPECT_TRUE(a->Release());
  EXPECT_EQ(CacheManager::CachedCount(), before + 2) << "one holder is left";
  EXPECT_TRUE(b->Release());
  EXPECT_FALSE(b->Release()) << "no holder left";
  EXPECT_TRUE(c->Release());
  EXPECT_EQ(CacheManager::CachedCount(), before);

  com::Ptr<DeviceCache> again;
  manager.GetDeviceCache(node("00A1"), rev, 0, again, ok);
  // After the last release the model is dropped, so the same request builds a new one.
  EXPECT_NE(again, a) << "a released model is not handed out again";
  again->Release();

  struct Case {
    const char* what;
    com::Ptr<I709Node> n;
    com::Ptr<IQXRevision> r;
    std::int16_t mode;
  };
  const Case refused[] = {{"no node", nullptr, rev, 0},
                          {"no revision", node("00A2"), nullptr, 0},
                          {"another program", node("00A3", "9000000000000000"), rev, 0},
                          {"no Neuron ID", node(""), rev, 0},
                          {"mode 2", node("00A4"), rev, 2}};
  for (const auto& k : refused) {
    // Output and flag are preset to non-empty values so the test proves a refusal clears both.
    com::Ptr<DeviceCache> got = a;
    ok = true;
    manager.GetDeviceCache(k.n, k.r, k.mode, got, ok);
    EXPECT_FALSE(ok) << k.what;
    EXPECT_FALSE(got) << k.what;
  }
  EXPECT_EQ(CacheManager::CachedCount(), before);
}

TEST(DeviceCache, ReadsSavedConfiguration) {
  qx740::layout::ControllerImage image;
  // Collections are read 1-based: configuration index 0 is item 1, and calc[1] is item 2.
  image.apply(R"(
    nciUIP01_03.input[0].name = "Supply Air"
    nciUIP01_03.input[0].inputType = 3
    nciUIP01_03.input[0].decimals = 1
    nciQXC_cfg.time_format = 1
    nciQXC_cfg.profileType = 2
    nciRemoteIOCnfg.moduleType[0] = 2
    nciRemoteIOCnfg.moduleType[1] = 0
    nciRemoteIOCnfg.moduleType[2] = 0
    nciRemoteIOCnfg.moduleType[3] = 0
    nciDisplay2.name = "Boiler"
    nciDisplay2.line[0].kind = 6
    nciDisplay2.line[0].pointNumber = 3
    nciCalcCfg.calc[1].calcType = 2
    nciExSched05_08.exception[1].active = 1
    nciExSched05_08.exception[1].eventTime[2] = 3600
    nciTimeSchedule.eventTime[1] = 86399
    nciUserCfgIn2.cal[1].outputHigh = 20000
    nciUserCfgOut1.cal[2].valueHigh = 500.25
    nciUserNames.user[1].name = ""
  )");
  CacheManager manager;
  com::Ptr<DeviceCache> cache;
  bool ok = false;
  manager.GetZcfCache(zcfOf(image), "/data/site/unit.zcf", com::make<qxrevision::Revision>(), cache, ok);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(cache->get_IsOnline());
  EXPECT_TRUE(cache->get_Connection()->get_IsConnected());
  EXPECT_FALSE(cache->get_Connection()->get_ActiveNode());
  EXPECT_EQ(cache->get_ZcfFileName(), "/data/site/unit.zcf");

  auto inputs = cache->get_UniversalInputs();
  ASSERT_EQ(inputs->get_Count(), 36);
  auto in1 = inputs->ItemAs<InputPoint>(1);
  ASSERT_TRUE(in1);
  EXPECT_EQ(in1->get_Name(), "Supply Air");
  EXPECT_EQ(in1->get_InputType(), 3);
  EXPECT_EQ(in1->get_PointDescription()->get_Precision(), 1);
  // Items 0 and 37 are outside the 36 inputs and return null instead of raising.
  EXPECT_FALSE(inputs->Item(0));
  EXPECT_FALSE(inputs->Item(37)) << "no item: Nothing, not an error";

  auto unit = cache->get_UnitConfig();
  EXPECT_EQ(unit->get_TimeFormat(), 1);
  // Time format 1 reads as the 24-hour format.
  EXPECT_TRUE(unit->get_TimeFormat24());
  EXPECT_EQ(unit->get_ProfileType(), 2);

  auto io = cache->get_IoConfig();
  // Only module 0 is present with type 2, so inputs up to 5 exist and input 6 does not.
  EXPECT_TRUE(io->UiPresent(5)) << "module 0 gives six inputs";
  EXPECT_FALSE(io->InputPresent(6));
  EXPECT_TRUE(io->AoPresent(3));
  EXPECT_FALSE(io->BinaryOutputPresent(4));
  std::int16_t module = 0, terminal = 0;
  // Input 4 is reported at module 0, terminal 5.
  io->UiLocation(4, module, terminal);
  EXPECT_EQ(module, 0);
  EXPECT_EQ(terminal, 5);

  auto sm = cache->get_StatusManager();
  EXPECT_EQ(sm->get_DisplayCount(), 7);
  EXPECT_EQ(sm->DisplayName(2), "Boiler");
  EXPECT_EQ(sm->Display(2), sm->CustomDisplay(2));
  EXPECT_FALSE(sm->Display(7));
  auto line = sm->Display(2)->Line(1);
  ASSERT_TRUE(line);
  // Line kind 6 with point 3 reads as an analog output value line, and its name is taken from
  // analog output 3.
  EXPECT_EQ(line->get_Kind(), ritAOValue);
  EXPECT_TRUE(line->get_HasPoint());
  EXPECT_EQ(sm->LineName(line), cache->get_AnalogOutputs()->Item(3)->get_Name());
  EXPECT_FALSE(sm->Display(2)->Line(9));

  EXPECT_EQ(cache->get_Calculations()->ItemAs<CalculationItem>(2)->get_CalcType(), 2);
  // exception[1] of the 05_08 block is read back as exception 5, and its eventTime[2] as
  // ExceptionValue(6, 5).
  EXPECT_TRUE(cache->get_Schedules()->ExceptionActive(5));
  EXPECT_EQ(cache->get_Schedules()->ExceptionValue(6, 5), 3600);
  EXPECT_EQ(cache->get_Schedules()->DailyEventTime(2, 0), 86399) << "a second before midnight stays";
  // cal[1] of the second input block is calibration 11, and cal[2] of the first output block is
  // calibration 3.
  EXPECT_EQ(cache->InputCalibrations(11)->get_OutputHigh(), 20000);
  EXPECT_FLOAT_EQ(cache->OutputCalibrations(3)->get_ValueHigh(), 500.25f);
  EXPECT_TRUE(cache->InputCalibrations(36));
  EXPECT_FALSE(cache->OutputCalibrations(31));
  // A blank stored name shows as "User 2", yet it is not flagged as defaulted.
  EXPECT_EQ(cache->get_SecurityUsers()->get_UserName(2), "User 2") << "a blank name shows as the default";
  EXPECT_FALSE(cache->get_SecurityUsers()->get_NameDefaulted(2));

  std::string location, second;
  cache->GetLocationText(location, second);
  // The location text is the file name, and the second line is the full path.
  EXPECT_EQ(location, "unit.zcf");
  EXPECT_EQ(second, "/data/site/unit.zcf");
  cache->Release();
}

TEST(DeviceCache, SecurityDownloadSaveAndRebind) {
  qx740::layout::ControllerImage image;
  CacheManager manager;
  auto rev = com::make<qxrevision::Revision>();
  com::Ptr<DeviceCache> cache;
  bool ok = false;
  manager.GetZcfCache(zcfOf(image), "first.zcf", rev, cache, ok);
  ASSERT_TRUE(ok);

  auto users = cache->get_SecurityUsers();
  users->put_UserName(3, "Night");
  users->put_Password(3, "4321");
  users->put_SecurityEnabled(3, true);
  users->put_ScheduleAccess(3, true);
  ASSERT_TRUE(users->get_Changed());
  // Downloading clears the changed flag on success.
  cache->DownloadSecurity(true, ok);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(users->get_Changed());

  // Saved through the connection, read back and bound again: the table comes back.
  const auto file = tempFile("saved.zcf");
  com::Ptr<maker::IZcfConnection> conn = cache->get_Connection();
  std::int32_t result = -1;
  // Saves through the model's connection with the revision's NCI list, where result 0 means
  // success.
  maker::ZcfWriter().SaveFile(conn, file, rev->get_NCIs(), result);
  ASSERT_EQ(result, 0);
  auto contents = maker::ReadZcfFile(file);
  // The file holds 117 values, the same count of configuration variables that object 1 shows.
  EXPECT_EQ(contents.values.size(), 117u);

  com::Ptr<DeviceCache> other;
  manager.GetDeviceCache(node("00B7"), rev, 0, other, ok);
  ASSERT_TRUE(ok);
  // Binding saved contents to a live-device model turns it offline and replaces its data with the
  // file's.
  other->BindZcf(contents, file);
  EXPECT_FALSE(other->get_IsOnline());
  auto back = other->get_SecurityUsers();
  EXPECT_EQ(back->get_UserName(3), "Night");
  EXPECT_EQ(back->get_Password(3), "4321");
  EXPECT_TRUE(back->get_SecurityEnabled(3));
  EXPECT_TRUE(back->get_ScheduleAccess(3));
  EXPECT_FALSE(back->get_DateTimeAccess(3));
  EXPECT_EQ(other->get_UniversalInputs()->Item(1)->get_Name(), cache->get_UniversalInputs()->Item(1)->get_Name());
  other->Release();
  cache->Release();
}

TEST(CacheManager, ZcfModelsAreKnownByNameAndContents) {
  qx740::layout::ControllerImage first, second;
  second.apply("nciUIP01_03.input[0].name = \"Second\"");
  CacheManager manager;
  auto rev = com::make<qxrevision::Revision>();
  auto get = [&](const qx740::layout::ControllerImage& image, const std::string& name) {
    com::Ptr<DeviceCache> cache;
    bool ok = false;
    manager.GetZcfCache(zcfOf(image), name, rev, cache, ok);
    EXPECT_TRUE(ok);
    return cache;
  };
  auto nameOf = [](const com::Ptr<DeviceCache>& c) { return c->get_UniversalInputs()->Item(1)->get_Name(); };
  // Models are keyed by both name and contents, and an empty name still keys them.
  for (const std::string file : {"unit.zcf", ""}) {
    SCOPED_TRACE(file);
    auto a = get(first, file), b = get(second, file), again = get(first, file);
    EXPECT_NE(a, b) << "other contents, another model";
    EXPECT_EQ(a, again);
    EXPECT_EQ(nameOf(a), "Supply Air Temp");
    EXPECT_EQ(nameOf(b), "Second");
    for (const auto& c : {a, b, again}) c->Release();
  }
  // A model bound to other data is found by that data.
  auto a = get(first, "unit.zcf");
  // Rebinding moves the model's key to the new contents, so a lookup by the old contents builds a
  // new model.
  a->BindZcf(zcfOf(second), "unit.zcf");
  auto b = get(second, "unit.zcf"), c = get(first, "unit.zcf");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(nameOf(c), "Supply Air Temp");
  for (const auto& m : {a, b, c}) m->Release();
}

TEST(DeviceCache, BadSavedConfigurationIsRefused) {
  qx740::layout::ControllerImage image;
  auto contents = zcfOf(image);
  // Dropping one byte makes the first record the wrong size, so the cache is refused and the
  // output stays null.
  contents.values[0].second.pop_back();
  CacheManager manager;
  com::Ptr<DeviceCache> cache;
  bool ok = true;
  manager.GetZcfCache(contents, "bad.zcf", com::make<qxrevision::Revision>(), cache, ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(cache);
  contents = zcfOf(image);
  contents.programId = "9000000000000000";
  manager.GetZcfCache(contents, "other.zcf", com::make<qxrevision::Revision>(), cache, ok);
  EXPECT_FALSE(ok);
}

// Under a comma-decimal locale the formatter still writes a point, with the given count of
// decimals.
TEST_F(CommaLocale, StatusNumbersKeepThePoint) {
  EXPECT_EQ(qx740lib::FormatNumber(2.5, 2), "2.50");
  EXPECT_EQ(qx740lib::FormatNumber(-1234.56, 1), "-1234.6");
  EXPECT_EQ(qx740lib::FormatNumber(-0.004, 2), "0.00");  // no minus on a rounded zero
}
