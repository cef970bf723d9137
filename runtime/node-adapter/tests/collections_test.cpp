// The node's collections: network variables and their value paths, configuration properties
// with pending values, LonMark objects.
#include "CPelNetNV.h"
#include "fixture.h"
#include "lns/demo.h"

namespace {

using Collections = NodeFixture;

// Two LonMark objects; a property held as a network variable in each way the marker is
// written; a 40-byte variable with a chosen selector.
constexpr const char* kDevice = R"(
device Dev pid=80009C560A030403 subsystem=Sub selfdoc="&3.3@0,8508;Test device"
lm 0 NodeObject type=0
lm 1 Unit type=8508 primary=1 test=7
nv nvoStatus len=4 out lm=0
nv nviSpaceTemp len=2 lm=1 value=0866 desc="@1|1;nviSpaceTemp"
nv nciTemp len=2 lm=1 cp=1 value=0011
nv nciBypassTime len=2 cp=1 value=0021
nv nciBypassTime len=2 cp=1 value=0022
nv nciLong len=40 sel=0x1234
nv nciExact len=32 value=text:exact
nv nciLong33 len=33 value=text:long
nv nvoRaw len=3 value=0102FF
nv nvoLoc len=31 desc="x;nciLocation"
cp TempCp size=2 index=60 owner=lm:1 desc="cpasnv;nciTemp" holder=nciTemp
cp Bypass5 size=2 index=34 desc="CPAsNV;nciBypassTime:4" holder=4 value=0021
cp Unrelated size=2 index=34 desc="CPAsNV;nciOther" value=0000
cp SCPTdevice size=2 index=17 value=0102
cp SCPTlm size=2 index=49 owner=lm:1 value=0304
cp SCPTnv size=2 index=49 owner=nv:nviSpaceTemp value=003C
)";

// Flattens a Variant to plain bytes so that values can be compared with EXPECT_EQ.
Bytes bytesOf(const Variant& v) { return v.toBytes(); }

// Walks the enumeration in LNS order and keeps the first variable with the given name. kDevice
// lists nciBypassTime twice, so a lookup by that name gets index 3 and never index 4. The result
// is null when no name matches.
com::Ptr<I709NetworkVariable> nvNamed(const com::Ptr<I709NetworkVariables>& nvs, const std::string& name) {
  com::Ptr<I709NetworkVariable> found;
  com::forEach(nvs->get_NewEnum(), [&](const Variant& v) {
    auto nv = v.as<I709NetworkVariable>();
    if (!found && nv->get_Name() == name) found = nv;
  });
  return found;
}

// The value of nciLocation is the device name as bytes, padded with zeros to the variable's 31
// bytes. A 10- or 30-character name reads back this way, and a 31-character name makes the read
// raise. The device is never asked for the value.
TEST_F(Collections, NciLocationIsMadeFromTheDeviceName) {
  struct Case {
    std::string device;
    // True when reading the value is expected to raise an error.
    bool fails;
  } cases[] = {{std::string(10, 'a'), false}, {std::string(30, 'b'), false}, {std::string(31, 'c'), true}};
  for (auto& c : cases) {
    // Both variables are 31 bytes long. The second is named only through its description
    // "a;nciLocation;b", so positions 1 and 2 must both report nciLocation.
    auto node = attach(addDevice("device " + c.device + " pid=80009C560A030403\nnv nciLocation len=31\nnv nvoLoc len=31 desc=\"a;nciLocation;b\""));
    // The first call builds the collection. Its traffic is cleared so that the final check covers
    // only the value reads.
    node->get_NetworkVariables();
    lns::sim::clearTraffic(net);
    for (int position : {1, 2}) {
      auto nv = node->get_NetworkVariables()->Item(Variant(position));
      EXPECT_EQ(nv->get_Name(), "nciLocation");
      // com::guard returns the raised error, if there is one, so has_value() means the read
      // failed.
      auto read = com::guard([&] {
        Bytes expected(c.device.begin(), c.device.end());
        expected.resize(31, 0);
        EXPECT_EQ(bytesOf(nv->get_Value()), expected);
      });
      EXPECT_EQ(read.has_value(), c.fails) << c.device.size();
    }
  }
  // Checked once after every case and every position, so no single read may have touched the
  // device.
  EXPECT_TRUE(lns::sim::traffic(net).empty());  // never read from the device
}

// A description with a semicolon supplies the name from the text between the first and second
// semicolons. "x;Named;y" gives Named and "x;" gives an empty name. "plain" has no semicolon, and
// nvD has no description, so both keep their own names.
TEST_F(Collections, NamesFromTheCommentText) {
  auto node = attach(addDevice(R"(
device N pid=80009C560A030403
nv nvA desc="plain"
nv nvB desc="x;Named;y"
nv nvC desc="x;"
nv nvD
)"));
  auto nvs = node->get_NetworkVariables();
  std::vector<std::string> names;
  for (int i = 1; i <= nvs->get_Count(); ++i) names.push_back(nvs->Item(Variant(i))->get_Name());
  EXPECT_EQ(names, (std::vector<std::string>{"nvA", "Named", "", "nvD"}));
  // The comment keeps the whole description, not just the part that became the name.
  EXPECT_EQ(nvs->Item(Variant(2))->get_Comment(), "x;Named;y");
}

// Item takes an integer as a 1-based position and a string as the 0-based LNS index. So Variant(2)
// and Variant("1") both reach nviSpaceTemp. Index "9" is nvoLoc, renamed through its description
// "x;nciLocation".
TEST_F(Collections, ItemByPositionOrByIndexText) {
  auto node = attach(addDevice(kDevice));
  auto nvs = node->get_NetworkVariables();
  ASSERT_EQ(nvs->get_Count(), 10);
  EXPECT_EQ(nvs->Item(Variant(1))->get_Name(), "nvoStatus");
  EXPECT_EQ(nvs->Item(Variant(2))->get_Index(), 1);
  EXPECT_EQ(nvs->Item(Variant("1"))->get_Name(), "nviSpaceTemp");
  EXPECT_EQ(nvs->Item(Variant("9"))->get_Name(), "nciLocation");
  // Rejected keys: positions 0 and 11 fall outside 1..10, "x" is not a number, "10" is past the
  // last index 9, and " 9" fails because of its leading blank. The property collection, by
  // contrast, accepts blanks around its keys.
  for (const Variant& bad : {Variant(0), Variant(11), Variant("x"), Variant("10"), Variant(" 9")})
    EXPECT_NE(errorOf([&] { nvs->Item(bad); }), 0) << bad.toString();
  // Enumeration in LNS order, the same objects every time.
  std::vector<std::int16_t> indexes;
  // The enumeration gives the LNS indexes 0 to 9 in order.
  com::forEach(nvs->get_NewEnum(), [&](const Variant& v) { indexes.push_back(v.as<I709NetworkVariable>()->get_Index()); });
  EXPECT_EQ(indexes, (std::vector<std::int16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Asking the node again returns the same collection object, not a rebuilt one.
  EXPECT_TRUE(com::sameObject(node->get_NetworkVariables(), nvs));
}

// From server version 3.2 on, a value longer than 32 bytes is fetched with an explicit message,
// while exactly 32 bytes is read plainly. Before 3.2 (3.0, and -1 the same way), even the 33-byte
// nciLong33 is read without a message.
TEST_F(Collections, ValuePathByServerVersionAndLength) {
  auto device = addDevice(kDevice);
  struct Case {
    float version;
    const char* nv;
    bool message;  // an explicit fetch message went to the device
    Bytes value;
  } cases[] = {
      {3.2f, "nciExact", false, lns::textBytes("exact", 32)},
      {3.2f, "nciLong33", true, lns::textBytes("long", 33)},
      {3.0f, "nciLong33", false, lns::textBytes("long", 33)},
      {3.0f, "nvoRaw", false, Bytes{1, 2, 255}},
      {-1.0f, "nciExact", false, lns::textBytes("exact", 32)},
  };
  for (auto& c : cases) {
    auto node = attach(device, c.version);
    // Building the collection has its own traffic, so it is built first and the log is then
    // cleared. After that, the first entry belongs to the value read.
    node->get_NetworkVariables();
    lns::sim::clearTraffic(net);
    EXPECT_EQ(bytesOf(nvNamed(node->get_NetworkVariables(), c.nv)->get_Value()), c.value) << c.nv << " " << c.version;
    auto log = lns::sim::traffic(net, "Dev");
    // Only the first entry counts: a message must be what opened the read.
    EXPECT_EQ(!log.empty() && log[0].kind == "message", c.message) << c.nv << " " << c.version;
  }
  // The message point is used only by the long way.
  lns::sim::injectFault(net, "Dev", "MessagePoint", "no messages");
  auto node = attach(device, 3.2f);
  EXPECT_NO_THROW(nvNamed(node->get_NetworkVariables(), "nciExact")->get_Value());
  EXPECT_NE(errorOf([&] { nvNamed(node->get_NetworkVariables(), "nciLong33")->get_Value(); }), 0);
}

// Builds a device with 301 variables, nv000 to nv300. Only indexes 62, 63, 254 and 300 are 34
// bytes long, so at 3.2 only these are fetched by message. The request names index 62 as the
// single byte 3E. From 63 on it starts with FF, followed by the index in two bytes with the high
// byte first: 63 gives 00 3F, 254 gives 00 FE, 300 gives 01 2C.
TEST_F(Collections, FetchRequestsNameTheIndexInTheFormTheDeviceAnswers) {
  std::string text = "device Big pid=80009C560A030403\n";
  for (int k = 0; k <= 300; ++k) {
    bool wide = k == 62 || k == 63 || k == 254 || k == 300;
    char line[64];
    // Names are zero-padded to three digits, so that nv062 sorts and looks up like the others.
    std::snprintf(line, sizeof line, "nv nv%03d len=%d ", k, wide ? 34 : 2);
    text += line + (wide ? "value=\"text:value " + std::to_string(k) + "\"\n" : std::string("\n"));
  }
  auto node = attach(addDevice(text), 3.2f);
  node->get_NetworkVariables();
  struct Case {
    int index;
    const char* request;
  } cases[] = {{62, "3E 00 00 00 00"}, {63, "FF 00 3F 00 00"}, {254, "FF 00 FE 00 00"}, {300, "FF 01 2C 00 00"}};
  for (auto& c : cases) {
    lns::sim::clearTraffic(net);
    // The string key is the LNS index, so it matches k directly.
    auto nv = node->get_NetworkVariables()->Item(Variant(std::to_string(c.index)));
    EXPECT_EQ(bytesOf(nv->get_Value()), lns::textBytes("value " + std::to_string(c.index), 34)) << c.index;
    auto log = lns::sim::traffic(net, "Big");
    // Exactly one entry: the fetch request, with nothing before or after it.
    ASSERT_EQ(log.size(), 1u);
    // Fourteen characters cover the first five bytes written as hex pairs separated by blanks.
    EXPECT_EQ(log[0].detail.substr(0, 14), c.request) << c.index;
  }
}

// At 3.2 a 40-byte value is written as one update message, and the device ends up with exactly
// those bytes.
TEST_F(Collections, LongWritesAsUpdateMessages) {
  auto node = attach(addDevice(kDevice), 3.2f);
  auto nv = nvNamed(node->get_NetworkVariables(), "nciLong");
  lns::sim::clearTraffic(net);
  Bytes forty(40);
  // Values 1 to 40 make any shifted or dropped byte show up in the comparison.
  for (int k = 0; k < 40; ++k) forty[k] = static_cast<std::uint8_t>(k + 1);
  nv->put_Value(Variant(com::Array::bytes(forty)));
  auto log = lns::sim::traffic(net, "Dev");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].detail.substr(0, 20), "update 0x92: 34 01 0");
  EXPECT_EQ(lns::sim::nvBytes(net, "Dev", "nciLong"), forty);

  // A shorter value is padded with zeros; numbers are taken as bytes.
  nv->put_Value(Variant(com::Array::variants({Variant(7), Variant(std::int16_t(8))})));
  Bytes padded(40, 0);
  padded[0] = 7;
  padded[1] = 8;
  EXPECT_EQ(lns::sim::nvBytes(net, "Dev", "nciLong"), padded);
}

// Writes that cannot be formed (41 bytes for a 40-byte variable, or an element 300 that does not
// fit a byte) show the error box three times. The matching VB error then reaches the caller, and
// nothing is sent.
TEST_F(Collections, FailedLongWritesEndAfterThreeBoxesWithTheError) {
  auto node = attach(addDevice(kDevice), 3.2f);
  auto nv = nvNamed(node->get_NetworkVariables(), "nciLong");
  lns::sim::clearTraffic(net);
  struct Case {
    Variant value;
    std::int32_t error;
  } cases[] = {{Variant(com::Array::bytes(Bytes(41, 1))), com::vbErrSubscript},
               {Variant(com::Array::variants({Variant(1), Variant(300)})), com::vbErrOverflow}};
  for (auto& c : cases) {
    ui::testing::Recorder rec;
    // The expectation matches the box text only by its start, so the error number and description
    // may follow.
    for (int k = 0; k < 3; ++k) rec.expectBox("Error Writing NV:5 Error #", ui::vbOK);
    EXPECT_EQ(errorOf([&] { nv->put_Value(c.value); }), c.error);
    ASSERT_EQ(rec.calls().size(), 3u);
    EXPECT_EQ(rec.calls()[0].title, "Error");
    // The boxes offer only OK and carry the information icon.
    EXPECT_EQ(rec.calls()[0].buttons, ui::vbOKOnly | ui::vbInformation);
  }
  EXPECT_TRUE(lns::sim::traffic(net, "Dev").empty());

  // A failure that passes: one box, then the step runs again and the write goes through.
  ui::testing::Recorder rec;
  // The box text ends with the injected error number and its description.
  rec.expectBox("Error Writing NV:5 Error #" + std::to_string(lns::lnsErrInjected) + " - busy", ui::vbOK);
  // Fails only once: after the one box, the retried step succeeds and the value arrives.
  lns::sim::injectFault(net, "Dev", "SendUpdate", "busy", 1);
  nv->put_Value(Variant(com::Array::bytes(Bytes(40, 9))));
  EXPECT_EQ(lns::sim::nvBytes(net, "Dev", "nciLong"), Bytes(40, 9));

  // Every step has its own three tries: two passing failures of one step leave a later step
  // its full count.
  ui::testing::Recorder steps;
  for (const char* box : {"no point", "no point", "busy", "busy"}) steps.expectBox(box, ui::vbOK);
  lns::sim::injectFault(net, "Dev", "MessagePoint", "no point", 2);
  lns::sim::injectFault(net, "Dev", "SendUpdate", "busy", 2);
  EXPECT_EQ(errorOf([&] { nv->put_Value(Variant(com::Array::bytes(Bytes(40, 3)))); }), 0);
  EXPECT_EQ(steps.calls().size(), 4u);
  EXPECT_EQ(lns::sim::nvBytes(net, "Dev", "nciLong"), Bytes(40, 3));
}

// Before 3.2 a write can come first, with no read beforehand, and the bytes still arrive
// unchanged.
TEST_F(Collections, RawTextBeforeVersion32) {
  auto device = addDevice(kDevice);
  // Written first, without a read that would have chosen the format.
  auto node = attach(device, 3.0f);
  auto raw = nvNamed(node->get_NetworkVariables(), "nvoRaw");
  raw->put_Value(Variant(com::Array::variants({Variant(3), Variant(4), Variant(250)})));
  EXPECT_EQ(lns::sim::nvBytes(net, "Dev", "nvoRaw"), (Bytes{3, 4, 250}));
  EXPECT_EQ(bytesOf(raw->get_Value()), (Bytes{3, 4, 250}));
  raw->put_Value(Variant(com::Array::bytes({1, 2, 255})));
  EXPECT_EQ(bytesOf(raw->get_Value()), (Bytes{1, 2, 255}));
  // BytesToRawText joins the decimal value of each byte with tabs.
  EXPECT_EQ(LnsNetLink::BytesToRawText(Variant(com::Array::bytes({1, 2, 255}))), "1\t2\t255");
  // An array whose lower bound is 1 gives an empty first field, so the text begins with a tab.
  EXPECT_EQ(LnsNetLink::BytesToRawText(Variant(com::Array::bytes({7, 8}, 1))), "\t7\t8");
}

TEST_F(Collections, AVariableIsSharedOnlyWithTheSameLinkedProperty) {
  // nciHeld's property belongs to the device: the LonMark object's collection links nothing to
  // it, the device's links the property, so each needs an object of its own.
  auto node = attach(addDevice(R"(
device Shared pid=80009C560A030403 subsystem=Sub
lm 0 Unit type=8508
nv nviPlain len=2 lm=0
nv nciHeld len=2 lm=0 cp=1 value=0005
cp DevHeld size=2 index=61 desc="CPAsNV;nciHeld" holder=nciHeld
)"),
                     3.0f);
  std::string name;
  std::int16_t type;
  std::int32_t res;
  // GetObject counts from 0. The other arguments receive the object's name, type and resource.
  auto unit = node->GetObject(0, name, type, res).as<I709LMObject>();
  auto device = node->get_NetworkVariables();
  // The cast reaches CPelNetNV, which exposes linkedConfigProperty.
  auto ofUnit = [&](const char* index) {
    return std::dynamic_pointer_cast<LnsNetLink::CPelNetNV>(unit->get_NetworkVariables()->Item(Variant(index)));
  };
  auto ofDevice = [&](const char* index) {
    return std::dynamic_pointer_cast<LnsNetLink::CPelNetNV>(device->Item(Variant(index)));
  };
  // nviPlain links nothing in either collection, so both collections hand out one shared object.
  EXPECT_TRUE(com::sameObject(ofUnit("0"), ofDevice("0")));
  ASSERT_TRUE(ofUnit("1") && ofDevice("1"));
  EXPECT_FALSE(com::sameObject(ofUnit("1"), ofDevice("1")));
  EXPECT_FALSE(ofUnit("1")->linkedConfigProperty());
  ASSERT_TRUE(ofDevice("1")->linkedConfigProperty());
  EXPECT_EQ(ofDevice("1")->linkedConfigProperty()->get_Name(), "DevHeld");
}

// The property marker in a description may be written "cpasnv;" or "CPAsNV;". A ":4" suffix ties
// the property to the variable with index 4, so index 3 of the same name stays unlinked. With the
// second program ID, no link is made at all.
TEST_F(Collections, PropertiesHeldAsNetworkVariablesAreLinked) {
  struct Case {
    const char* pid;
    bool linked;
  } cases[] = {{"80009C560A030403", true}, {"80009C5200030403", false}};
  int k = 0;
  for (auto& c : cases) {
    std::string text = kDevice;
    // Replaces the 31-character header, so each case gets its own device name (D0, D1) and program
    // ID within one network.
    text.replace(text.find("device Dev pid=80009C560A030403"), 31, "device D" + std::to_string(k) + " pid=" + c.pid);
    auto node = attach(addDevice(text), 3.0f);
    auto nvs = node->get_NetworkVariables();
    auto linkOf = [&](int index) {
      return std::dynamic_pointer_cast<LnsNetLink::CPelNetNV>(nvs->Item(Variant(std::to_string(index))))->linkedConfigProperty();
    };
    auto temp = linkOf(2);   // "cpasnv;nciTemp"
    auto by3 = linkOf(3);    // nciBypassTime index 3: no property
    auto by4 = linkOf(4);    // "CPAsNV;nciBypassTime:4"
    EXPECT_EQ(temp != nullptr, c.linked) << c.pid;
    EXPECT_FALSE(by3);
    EXPECT_EQ(by4 != nullptr, c.linked) << c.pid;
    if (temp) {
      EXPECT_EQ(temp->get_Name(), "TempCp");
    }
    if (by4) {
      EXPECT_EQ(by4->get_Name(), "Bypass5");
    }
    // The held properties are not listed as properties.
    auto cps = node->get_ConfigurationProperties();
    // Only SCPTdevice and SCPTlm are listed. The held TempCp and Bypass5, the unmatched Unrelated,
    // and SCPTnv (owned by a variable, with no references supplied) are all left out.
    EXPECT_EQ(cps->get_Count(), 2);
    EXPECT_TRUE(cps->Item(Variant("-1|0-17")));
    // Keys are owner|0-index: -1 for the device and 1 for LonMark object 1. Blanks around the key
    // are ignored.
    EXPECT_TRUE(cps->Item(Variant(" 1|0-49 ")));
    ++k;
  }
  // A write goes through the linked property (its data point from 3.2 on, its own value before)
  // where it is used, otherwise through the variable itself.
  struct Write {
    const char* device;
    float version;
    const char* kind;
  } writes[] = {{"D0", 3.2f, "cp-write"}, {"D0", 3.0f, "cp-write"}, {"D1", 3.2f, "nv-write"}, {"D1", 3.0f, "nv-write"}};
  for (auto& w : writes) {
    // The devices of the first loop are looked up again by name. This lets each be attached under
    // both server versions.
    auto node = attach(system->get_Subsystems()->Item(Variant("Sub"))->get_AppDevices()->Item(Variant(w.device)), w.version);
    auto temp = node->get_NetworkVariables()->Item(Variant("2"));
    lns::sim::clearTraffic(net);
    temp->put_Value(Variant(com::Array::bytes({0, 0x42})));
    EXPECT_EQ(lns::sim::nvBytes(net, w.device, "nciTemp"), (Bytes{0, 0x42})) << w.device << " " << w.version;
    // D0 links nciTemp to TempCp, so the write goes out as a property write. D1 has no link, so
    // its write goes out as a variable write. This holds under both versions.
    EXPECT_EQ(trafficKinds(w.device), (std::vector<std::string>{w.kind})) << w.device << " " << w.version;
  }
}

// Properties are looked up only by string key, and an unknown key answers null instead of raising.
TEST_F(Collections, ConfigurationPropertyItemsByKeyOnly) {
  auto refs = com::make<com::Collection>();
  auto device = addDevice(kDevice);
  // Takes SCPTnv, the first property of nviSpaceTemp, as the referenced property handed to attach.
  auto nvCps = device->get_Interface()->get_NetworkVariables()->Item(Variant("nviSpaceTemp"))->get_ConfigProperties();
  refs->Add(Variant(nvCps->Item(Variant(1))));
  auto node = attach(device, 3.2f, true, refs);
  auto cps = node->get_ConfigurationProperties();
  ASSERT_EQ(cps->get_Count(), 2);
  auto device17 = cps->Item(Variant("-1|0-17"));
  ASSERT_TRUE(device17);
  EXPECT_EQ(device17->get_CPType(), 17);
  EXPECT_TRUE(device17->get_StandardType());
  EXPECT_EQ(device17->get_ElementSize(), 2);
  EXPECT_EQ(device17->get_ElementCount(), 1);
  // The name holds the owner last: -1 for the device here, and 1 for the LonMark object below.
  EXPECT_EQ(device17->get_Name(), "1|1|0-17|-1");
  EXPECT_EQ(cps->Item(Variant("1|0-49"))->get_Name(), "1|1|0-49|1");
  // The referenced property: the owner's description "@1|1;..." gives the digit 1, which here
  // is taken already by the LonMark object's property, so it is left out.
  EXPECT_FALSE(cps->Item(Variant(1)));
  // An unknown key gives null, whereas a LonMark object's own collection raises for one.
  EXPECT_FALSE(cps->Item(Variant("9|9-9")));
}

// A referenced property is keyed by the digit after "@" in its owner's description. nviA's
// "@3|1;nviA" turns OnA into "3|0-49". nviB's "@x|1" has no digit, so OnB is skipped. Together
// with Own as "-1|0-17", this makes two.
TEST_F(Collections, ReferencedPropertiesKeyedByTheirOwnersDescription) {
  auto device = addDevice(R"(
device R pid=80009C560A030403
nv nviA len=2 desc="@3|1;nviA"
nv nviB len=2 desc="@x|1;nviB"
cp OnA size=2 index=49 owner=nv:nviA value=0001
cp OnB size=2 index=50 owner=nv:nviB value=0002
cp Own size=2 index=17
)");
  auto refs = com::make<com::Collection>();
  // Adds the first property of each variable to the referenced collection.
  for (const char* nv : {"nviA", "nviB"})
    refs->Add(Variant(device->get_Interface()->get_NetworkVariables()->Item(Variant(nv))->get_ConfigProperties()->Item(Variant(1))));
  auto cps = attach(device, 3.2f, true, refs)->get_ConfigurationProperties();
  // nviB's description has no digit: the step ends there, quietly.
  EXPECT_EQ(cps->get_Count(), 2);
  ASSERT_TRUE(cps->Item(Variant("3|0-49")));
  // The value comes from OnA's value=0001.
  EXPECT_EQ(bytesOf(cps->Item(Variant("3|0-49"))->get_Value()), (Bytes{0, 1}));
}

// Property writes stay pending until DownloadToDevice. At 3.2 in management mode 1, they go out as
// one commit. In mode 0 they go out as one write per property, in either version. At 3.0 in mode 1
// nothing is written. Every download ends with an upload.
TEST_F(Collections, PendingValuesUntilDownload) {
  auto device = addDevice(kDevice);
  struct Case {
    float version;
    std::uint8_t mgmtMode;
    std::vector<std::string> traffic;  // of the download
    bool reachesDevice;
  } cases[] = {
      {3.2f, 1, {"commit", "upload"}, true},
      {3.2f, 0, {"cp-write", "cp-write", "upload"}, true},
      {3.0f, 0, {"cp-write", "cp-write", "upload"}, true},
      {3.0f, 1, {"upload"}, false},  // no commit before 3.2: the values wait in the database
  };
  for (auto& c : cases) {
    system->put_MgmtMode(c.mgmtMode);
    auto node = attach(device, c.version, true);
    auto cps = node->get_ConfigurationProperties();
    auto a = cps->Item(Variant("-1|0-17"));
    auto b = cps->Item(Variant("1|0-49"));
    lns::sim::clearTraffic(net);
    // The second byte is the management mode, so each case writes a value that differs from the
    // earlier ones.
    a->put_Value(Variant(com::Array::bytes({0xA0, c.mgmtMode})));
    b->put_Value(Variant(com::Array::bytes({0xB0, c.mgmtMode})));
    // The read returns the pending value without contacting the device.
    EXPECT_EQ(bytesOf(a->get_Value()), (Bytes{0xA0, static_cast<std::uint8_t>(c.mgmtMode)}));
    EXPECT_TRUE(lns::sim::traffic(net, "Dev").empty());
    EXPECT_TRUE(node->DownloadToDevice());
    EXPECT_EQ(trafficKinds("Dev"), c.traffic) << c.version << " mode " << c.mgmtMode;
    EXPECT_EQ(lns::sim::cpBytes(net, "Dev", "SCPTdevice") == (Bytes{0xA0, static_cast<std::uint8_t>(c.mgmtMode)}),
              c.reachesDevice);
  }
  // Restores mode 0 so that the steps below write directly.
  system->put_MgmtMode(0);

  // Upload throws pending values away; reads go to the device again.
  auto node = attach(device, 3.2f, true);
  auto a = node->get_ConfigurationProperties()->Item(Variant("-1|0-17"));
  a->put_Value(Variant(com::Array::bytes({1, 1})));
  EXPECT_TRUE(node->UploadFromDevice());
  // Upload drops the pending {1, 1}. The read then shows {0xA0, 0}, the last value that reached
  // the device, from the 3.0 case in mode 0. The 3.0 case in mode 1 that followed never reached
  // it.
  EXPECT_EQ(bytesOf(a->get_Value()), (Bytes{0xA0, 0}));
}

TEST_F(Collections, FailedWritesAndUploadsReportFalse) {
  auto device = addDevice(kDevice);
  auto node = attach(device, 3.2f, true);
  auto cps = node->get_ConfigurationProperties();
  auto a = cps->Item(Variant("-1|0-17"));
  auto b = cps->Item(Variant("1|0-49"));
  a->put_Value(Variant(com::Array::bytes({5, 5})));
  b->put_Value(Variant(com::Array::bytes({6, 6})));
  // SCPTdevice refuses once, so the download fails.
  lns::sim::injectFault(net, "Dev", "cp:SCPTdevice", "refused", 1);
  EXPECT_FALSE(node->DownloadToDevice());
  // Both keep their values and take further writes as pending values.
  EXPECT_EQ(bytesOf(b->get_Value()), (Bytes{6, 6}));
  a->put_Value(Variant(com::Array::bytes({7, 7})));
  // The device still holds {1, 2} from value=0102. The pending {7, 7} has not been sent.
  EXPECT_EQ(lns::sim::cpBytes(net, "Dev", "SCPTdevice"), (Bytes{1, 2}));
  EXPECT_TRUE(node->DownloadToDevice());
  EXPECT_EQ(lns::sim::cpBytes(net, "Dev", "SCPTdevice"), (Bytes{7, 7}));
  // The property of LonMark object 1 sits under its own path on the device and receives the value
  // kept pending since the failure.
  EXPECT_EQ(lns::sim::cpBytes(net, "Dev", "lm:1/SCPTlm"), (Bytes{6, 6}));

  // A refused upload request is no successful upload, nor is a refused commit a download.
  lns::sim::injectFault(net, "Dev", "UploadConfigProperties", "refused", 1);
  EXPECT_FALSE(node->UploadFromDevice());
  system->put_MgmtMode(1);
  a->put_Value(Variant(com::Array::bytes({8, 8})));
  // In mode 1 the download is a commit, and its refusal also reports false.
  lns::sim::injectFault(net, "Dev", "Commit", "refused", 1);
  EXPECT_FALSE(node->DownloadToDevice());
  system->put_MgmtMode(0);

  // A device whose properties cannot be uploaded presents none.
  lns::sim::injectFault(net, "Dev", "UploadConfigProperties", "refused", 1);
  auto other = attach(device, 3.2f, true);
  EXPECT_EQ(other->get_ConfigurationProperties()->get_Count(), 0);
}

// Each LonMark object has collections holding only its own members.
TEST_F(Collections, LonMarkObjectsWithTheirOwnCollections) {
  auto node = attach(addDevice(kDevice), 3.0f);
  std::string name;
  std::int16_t type;
  std::int32_t res;
  auto first = node->GetObject(0, name, type, res).as<I709LMObject>();
  auto unit = node->GetObject(1, name, type, res).as<I709LMObject>();

  // Without properties: an empty collection, nothing linked.
  EXPECT_EQ(first->get_ConfigurationProperties()->get_Count(), 0);
  ASSERT_EQ(first->get_NetworkVariables()->get_Count(), 1);
  EXPECT_EQ(first->get_NetworkVariables()->Item(Variant(1))->get_Name(), "nvoStatus");

  // With properties: the held one only through the object's variables.
  auto cps = unit->get_ConfigurationProperties();
  // Unit's only listed property is SCPTlm. TempCp is held by nciTemp and is reachable only through
  // that variable.
  ASSERT_EQ(cps->get_Count(), 1);
  EXPECT_EQ(cps->Item(Variant("1|0-49"))->get_CPType(), 49);
  EXPECT_NE(errorOf([&] { cps->Item(Variant("9|0-1")); }), 0);  // the device's collection answers nothing instead
  EXPECT_FALSE(node->get_ConfigurationProperties()->Item(Variant("9|0-1")));
  // nviSpaceTemp and nciTemp name lm 1.
  auto nvs = unit->get_NetworkVariables();
  ASSERT_EQ(nvs->get_Count(), 2);
  auto temp = std::dynamic_pointer_cast<LnsNetLink::CPelNetNV>(nvs->Item(Variant("2")));
  ASSERT_TRUE(temp && temp->linkedConfigProperty());
  // The device's collection takes over the object's variable: linked to the same property.
  EXPECT_TRUE(com::sameObject(temp, node->get_NetworkVariables()->Item(Variant("2"))));

  EXPECT_EQ(unit->get_Name(), "Unit");
  EXPECT_EQ(unit->get_Index(), 1);
  EXPECT_EQ(unit->get_TestResults(), 7);
  EXPECT_EQ(unit->get_LMObjectType(), 8508);
  // The type can be changed, and reads return the new value.
  unit->put_LMObjectType(8600);
  EXPECT_EQ(unit->get_LMObjectType(), 8600);
  // A test command leaves the results at 7, which comes from test=7.
  unit->put_TestCommand(1);
  EXPECT_EQ(unit->get_TestResults(), 7);
  // primary=1 is the variable with index 1, nviSpaceTemp.
  auto primary = com::query<lns::NetworkVariable>(unit->get_PrimaryNV());
  ASSERT_TRUE(primary);
  EXPECT_EQ(primary->get_Name(), "nviSpaceTemp");
}

// Builds the demo air handler's network and calls InitDevice directly, as a caller outside the
// fixture would. All 209 variables must be readable. The object count must match LNS. nciLocation
// must equal the demo name padded to 31 bytes.
TEST_F(Collections, DemoAirHandlerPresentedCompletely) {
  lns::demo::make(net + "Demo");
  auto demo = lns::demo::open(lns::demo::kAirHandler, net + "Demo");
  auto& sys = demo.system;
  auto& ahu = demo.device;
  auto node = com::make<CPelNetNode>();
  float version = 3.2f;
  bool flag = false;
  com::Ptr<com::Collection> refs = com::make<com::Collection>();
  node->InitDevice(ahu, sys, version, flag, refs);
  auto nvs = node->get_NetworkVariables();
  EXPECT_EQ(nvs->get_Count(), 209);
  EXPECT_EQ(node->get_ObjectCount(), ahu->get_Interface()->get_LonMarkObjects()->get_Count());
  int read = 0;
  com::forEach(nvs->get_NewEnum(), [&](const Variant& v) {
    auto nv = v.as<I709NetworkVariable>();
    EXPECT_NO_THROW(nv->get_Value()) << nv->get_Name();
    ++read;
  });
  EXPECT_EQ(read, 209);
  auto location = nvNamed(nvs, "nciLocation");
  ASSERT_TRUE(location);
  EXPECT_EQ(bytesOf(location->get_Value()), lns::textBytes(lns::demo::kAirHandler, 31));
}

}  // namespace
