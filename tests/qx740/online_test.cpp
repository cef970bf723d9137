/*
 * Tests the online device model against a simulated controller: each test describes a controller
 * image, builds it onto a network, opens a DeviceCache through the CacheManager and compares what
 * the cache and its status objects read with the values in that image. Status objects are not
 * built by the cache; statusOf wires each one to the cache's connection before its Refresh. Each
 * test ends by releasing every cache it opened.
 */
#include <gtest/gtest.h>

#include "lns/store.h"
#include "qx740/Dax.h"
#include "qx740/testing/ControllerBuilder.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/ValueList.h"
#include "qxrevision/Revision.h"
#include "ui/testing/recorder.h"

using namespace qx740lib;

namespace {

// A complete controller on a simulated device, attached as the service window attaches it.
struct Controller {
  qx740::testing::ControllerBuilder builder;
  com::Ptr<LnsNetLink::CPelNetNode> node;
  CacheManager manager;

  // The description is applied before build() turns the image into the simulated device, so the
  // device starts out with the described values; the resource lookups go to the manager, which
  // hands them to the caches it makes.
  explicit Controller(std::string_view description = {}, ResourceLookups res = {}) : manager(std::move(res)) {
    builder.describe(description);
    node = builder.build();
  }
  const qx740::layout::ControllerImage& image() { return builder.image(); }

  // Each call asks the manager for a cache with a new Revision and the given mode; a failed
  // request marks the test failed but still returns whatever pointer came back.
  com::Ptr<DeviceCache> model(std::int16_t mode = 0) {
    com::Ptr<DeviceCache> cache;
    bool ok = false;
    manager.GetDeviceCache(node, com::make<qxrevision::Revision>(), mode, cache, ok);
    EXPECT_TRUE(ok);
    return cache;
  }
};

// The status object finds its device only through the GetConnection signal, so this lambda,
// holding its own copy of the cache pointer, answers with the cache's current connection at each
// request.
template <class S>
com::Ptr<S> statusOf(const com::Ptr<DeviceCache>& cache) {
  auto s = com::make<S>();
  s->GetConnection.connect([cache](com::Ptr<DeviceConnection>& c) { c = cache->get_Connection(); });
  return s;
}

}  // namespace

TEST(OnlineModel, ReadsConfigurationAndStatusOfTheDevice) {
  Controller qx;
  const auto& image = qx.image();
  auto cache = qx.model();
  EXPECT_TRUE(cache->get_IsOnline());
  EXPECT_TRUE(cache->get_Connection()->get_IsConnected());
  cache->Refresh(true);

  // Items are numbered from 1 while the image indexes from 0, so Item(1) is input[0]; Item(30) is
  // the second output of the group that starts at output 29, hence output[1] of nciBOP29_32.
  EXPECT_EQ(cache->get_UniversalInputs()->Item(1)->get_Name(), image.text("nciUIP01_03", 1, "input[0].name"));
  EXPECT_EQ(cache->get_BinaryOutputs()->Item(30)->get_Name(), image.text("nciBOP29_32", 1, "output[1].name"));
  std::string location, second;
  cache->GetLocationText(location, second);
  EXPECT_EQ(location, image.text("nciLocation", -1, "text"));

  auto inputs = statusOf<InputStatus>(cache);
  inputs->Refresh();
  EXPECT_FLOAT_EQ(inputs->Value(2).toSingle(), static_cast<float>(image.value("nvoUIStatus01_12", 1, "input[1].value")));
  auto calcs = statusOf<CalculationStatus>(cache);
  calcs->Refresh();
  EXPECT_FLOAT_EQ(calcs->TodayValue(1), static_cast<float>(image.value("nvoCalcStatus", 1, "calc[0].today")));
  auto bos = statusOf<BinaryOutputStatus>(cache);
  bos->Refresh();
  EXPECT_EQ(bos->Source(1), static_cast<std::int16_t>(image.value("nvoBOStatus", 1, "output[0].source")));
  // Output 31 is refused with com::Error rather than read as zero.
  EXPECT_THROW(bos->Source(31), com::Error);

  // A terminated status object reads nothing more.
  bos->Terminate();
  // After Terminate, Refresh leaves the object reading 0 instead of the device's source value.
  bos->Refresh();
  EXPECT_EQ(bos->Source(1), 0);
  cache->Release();
}

TEST(OnlineModel, SecurityDownloadReachesTheDeviceWithoutShowingPasswords) {
  Controller qx;
  auto cache = qx.model();
  auto users = cache->get_SecurityUsers();
  users->put_UserName(2, "Night");
  users->put_Password(2, "9753");
  users->put_SecurityEnabled(2, true);
  users->put_DownloadConfigAccess(2, true);
  bool ok = false;
  // The first argument asks for the download to go to the device; ok reports whether it was
  // written.
  cache->DownloadSecurity(true, ok);
  ASSERT_TRUE(ok);

  // A second model of the device reads the table back from it.
  auto other = qx.model(1);
  ASSERT_NE(other, cache);
  other->Refresh(true);
  auto back = other->get_SecurityUsers();
  EXPECT_EQ(back->get_UserName(2), "Night");
  EXPECT_EQ(back->get_Password(2), "9753");
  EXPECT_TRUE(back->get_DownloadConfigAccess(2));
  // build() switched on the network's traffic log; no logged message may carry the password as
  // hex, written either joined or with spaces.
  for (const auto& t : lns::sim::traffic(qx.builder.network(), qx.builder.name())) {
    EXPECT_EQ(t.detail.find("39373533"), std::string::npos) << t.member;
    EXPECT_EQ(t.detail.find("39 37 35 33"), std::string::npos) << t.member;
  }
  other->Release();
  cache->Release();
}

TEST(OnlineModel, UnreachableDeviceKeepsDataAndEdits) {
  Controller qx;
  auto cache = qx.model();
  cache->Refresh(true);
  const auto name = cache->get_UniversalInputs()->Item(1)->get_Name();
  // The device stops answering while the cache keeps its connection object, so the next reads fail
  // at the device.
  lns::sim::setReachable(qx.builder.network(), qx.builder.name(), false);

  EXPECT_FALSE(cache->get_Connection()->get_IsConnected());
  EXPECT_THROW(cache->Refresh(true), com::Error);
  EXPECT_EQ(cache->get_UniversalInputs()->Item(1)->get_Name(), name) << "a failed read keeps what was held";

  cache->get_SecurityUsers()->put_Password(1, "2468");
  ui::testing::Recorder boxes;
  // The recorder answers the expected box with OK, so the failed download does not wait on a user.
  boxes.expectBox("could not be written", ui::vbOK);
  bool ok = true;
  cache->DownloadSecurity(true, ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(cache->get_SecurityUsers()->get_Changed()) << "the edits stay";
  for (const auto& box : boxes.boxes()) EXPECT_EQ(box.find("2468"), std::string::npos);
  cache->Release();
}

namespace {
// Writes the low byte and then the high byte of v, the order the resource tables here are built
// in.
void put16(std::vector<std::uint8_t>& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
}  // namespace

TEST(OnlineModel, DisplayLinesAreWordedFromPointsStatusAndCatalogues) {
  const char* description = R"(
    nciDisplay1.name = "Plant"
    nciDisplay1.line[0].kind = 7
    nciDisplay1.line[0].pointNumber = 3
    nciDisplay1.line[1].kind = 9
    nciDisplay1.line[1].pointNumber = 4310
    nciDisplay1.line[2].kind = 0
    nvoBOStatus.output[2].source = 2
    nvoBypassTime = 45
  )";
  // The calling library's resources: the output catalogue, the units and the override sources.
  std::vector<std::uint8_t> catalogue, units, sources;
  // The catalogue entry for point 4310 names string 4000 and carries units 72 and type 123, which
  // PointUnits and PointSnvtType read back below.
  for (int v : {4310, 4000, 0xC000, 72, 123, 4198, 4073, 0xC002, 62, 105}) put16(catalogue, v);
  for (int v : {72, 1226}) put16(units, v);
  for (int v : {2, 2351}) put16(sources, v);
  // The first function serves byte resources by id and type, the second serves strings by id; any
  // other request finds nothing.
  ResourceLookups res{[&](int id, std::string_view type) -> std::optional<std::vector<std::uint8_t>> {
                        if (id == 1211 && type == "VALDESCRLISTEXT") return catalogue;
                        if (id == 1205 && type == "VALDESCRLIST") return units;
                        if (id == 1402 && type == "VALDESCRLIST") return sources;
                        return std::nullopt;
                      },
                      [](int id) -> std::optional<std::string> {
                        if (id == 4000) return "nvoBypassTime";
                        if (id == 4073) return "nvoTemp01";
                        if (id == 1226) return "min";
                        if (id == 2351) return "Operator Display / Service Tool";
                        return std::nullopt;
                      }};
  Controller qx(description, res);
  auto cache = qx.model();
  auto sm = cache->get_StatusManager();
  auto bos = statusOf<BinaryOutputStatus>(cache);
  sm->RegisterStatusObjects(nullptr, bos, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  auto list = com::make<ValueList>(res);
  list->Load(1402);
  sm->SetOverrideSourceList(list);
  cache->Refresh(true);
  bos->Refresh();

  auto display = sm->Display(1);
  ASSERT_TRUE(display);
  EXPECT_EQ(sm->DisplayName(1), "Plant");
  auto bo = display->Line(1);
  EXPECT_EQ(sm->LineName(bo), cache->get_BinaryOutputs()->Item(3)->get_Name());
  std::uint32_t colour = 0;
  bool bold = false;
  // Output 3's source is 2, found in the sources list as string 2351; that source is shown blue
  // and bold.
  EXPECT_EQ(sm->LineSourceText(bo, colour, bold), "Operator Display / Service Tool");
  EXPECT_EQ(colour, StatusManager::kBlue);
  EXPECT_TRUE(bold);

  auto nv = display->Line(2);
  EXPECT_EQ(sm->LineName(nv), "nvoBypassTime");
  com::Variant raw;
  // The value 45 of nvoBypassTime is joined with units 72, which the units list names as string
  // 1226, "min".
  EXPECT_EQ(sm->LineValueText(nv, raw), "45 min");
  EXPECT_EQ(raw.toLong(), 45);
  EXPECT_EQ(sm->PointUnits(ritNvoQX, 4310), 72);
  EXPECT_EQ(sm->PointPrecision(ritNvoQX, 4310), 0);
  EXPECT_EQ(sm->PointSnvtType(ritNvoQX, 4310), 123);

  // A kind-0 line has no point, and its name is empty rather than an error.
  auto empty = display->Line(3);
  EXPECT_FALSE(empty->get_HasPoint());
  EXPECT_EQ(sm->LineName(empty), "");
  // The default controller's network-variable lines carry catalogue keys.
  EXPECT_EQ(sm->LineName(sm->Display(0)->Line(4)), "nvoTemp01");
  cache->Release();
}

TEST(OnlineModel, StatusTextsByPointType) {
  Controller qx(R"(
    nciUIP01_03.input[0].inputType = 7
    nciUIP01_03.input[0].openDescriptor = "Off"
    nciUIP01_03.input[0].closedDescriptor = "Run"
    nvoUIStatus01_12.input[0].value = 1
    nvoUIStatus01_12.input[0].raw = 0
    nciUIP01_03.input[1].inputType = 5
    nciUIP01_03.input[1].decimals = 1
    nciUIP01_03.input[1].units = 98
    nvoUIStatus01_12.input[1].value = 42.25
    nvoUIStatus01_12.input[1].raw = 4.5
    nvoUIStatus01_12.input[1].fail = 1
    nvoUIStatus01_12.input[1].cancel = 1
    nciAOP01_06.output[0].outputType = 6
    nvoAOStatus01_15.output[0].raw = 12
    nvoQXCStatus.pressureValue = -0.5
    nvoQXCStatus.fail = 1
  )");
  auto cache = qx.model();
  auto units = com::make<ValueList>(ResourceLookups{
      [](int id, std::string_view type) -> std::optional<std::vector<std::uint8_t>> {
        if (id != 1205 || type != "VALDESCRLIST") return std::nullopt;
        return std::vector<std::uint8_t>{98, 0, 1, 0, 5, 0, 2, 0, 2, 0, 3, 0, 58, 0, 4, 0};
      },
      [](int id) -> std::optional<std::string> {
        // Only ids 0 to 4 are in range here.
        static const char* texts[] = {"", "%", "V", "mA", "in wg"};
        return texts[id];
      }});
  ASSERT_TRUE(units->Load(1205));
  auto inputs = statusOf<InputStatus>(cache);
  auto aos = statusOf<AnalogOutputStatus>(cache);
  auto psi = statusOf<PressureInputStatus>(cache);
  for (com::Ptr<StatusObject> s : {com::Ptr<StatusObject>(inputs), com::Ptr<StatusObject>(aos), com::Ptr<StatusObject>(psi)})
    s->Refresh();
  auto in = cache->get_UniversalInputs();

  struct Case {
    std::string got, want;
  };
  // Input 1 is binary (type 7), so its value 1 shows the closed descriptor and its raw 0 the first
  // of the given pair; input 2 shows 42.25 at its one decimal as 42.3, while the raw readings come
  // out with two decimals.
  const Case cases[] = {
      {inputs->ValueText(in->Item(1), units), "Run"},
      {inputs->RawText(in->Item(1), units, {"Open", "Closed"}), "Open"},
      {inputs->ValueText(in->Item(2), units), "42.3 %"},
      {inputs->RawText(in->Item(2), units), "4.50 V"},
      {aos->RawText(cache->get_AnalogOutputs()->Item(1), units), "12.00 mA"},
      {psi->ValueText(nullptr, units), "-0.50 in wg"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_TRUE(inputs->FailFlag(2));
  EXPECT_TRUE(inputs->CancelFlag(2));
  EXPECT_FALSE(inputs->OnFlag(2));
  // The pressure input reports type -2, and psi->ValueText accepts a null point where the input
  // status throws below.
  EXPECT_EQ(psi->get_InputType(), -2);
  // The grid asks the one pressure input by its row, one after the inputs.
  for (std::int16_t n : {1, 37}) {
    EXPECT_FLOAT_EQ(static_cast<float>(psi->Value(n).toDouble()), -0.5f) << n;
    EXPECT_TRUE(psi->FailFlag(n)) << n;
    EXPECT_FALSE(psi->OnFlag(n) || psi->CancelFlag(n)) << n;
    EXPECT_EQ(psi->Source(n) + psi->Priority(n), 0) << n;
  }
  EXPECT_THROW(inputs->ValueText(nullptr), com::Error);
  cache->Release();
}

TEST(OnlineModel, LocalVariableRefreshedAfterARequest) {
  // point[2] is variable 3 in the 1-based numbering of the status object.
  Controller qx("nciAV001_006.point[2].controlSource = 2\nnciAV001_006.point[2].value = 10");
  auto cache = qx.model();
  auto status = cache->get_LocalAnalogStatus();
  EXPECT_FLOAT_EQ(status->Value(3).toSingle(), 10.0f);

  auto request = cache->get_Connection()->get_DaxNode()->LonMarkObject(1)->NetworkVariable("nviVarRequest");
  ASSERT_TRUE(request);
  request->get_Fields()->Item(com::Variant("varType"))->put_Value(com::Variant(std::int32_t{1}));
  request->get_Fields()->Item(com::Variant("varIndex"))->put_Value(com::Variant(std::int16_t{3}));
  request->get_Fields()->Item(com::Variant("varValue"))->put_Value(com::Variant(21.5f));
  // The request goes straight to the device's nviVarRequest, past the status object, which keeps
  // its last reading until asked again.
  request->Send(127, true);

  EXPECT_FLOAT_EQ(status->Value(3).toSingle(), 10.0f) << "read at the last refresh";
  // RefreshPoint reads one point anew; 121 is refused with com::Error.
  status->RefreshPoint(3);
  EXPECT_FLOAT_EQ(status->Value(3).toSingle(), 21.5f);
  EXPECT_THROW(status->RefreshPoint(121), com::Error);
  cache->Release();
}
