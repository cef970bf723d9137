// The node: library-wide values, conversions, InitDevice, the node object model and the
// communication status, against simulated devices.
#include "fixture.h"

namespace {

using Node = NodeFixture;

// Two LonMark objects, a unique node number, channel 7 and one device property with index 3.
constexpr const char* kDevice = R"(
device Dev pid=80009C560A030403 subsystem=Sub selfdoc="&3.3@0,8508;Test device;more" doc=Documented neuron=0102030405AB channel=7
lm 0 NodeObject type=0
lm 1 Unit type=8508 primary=1 test=7
nv nvoStatus len=4 out lm=0
nv nviSpaceTemp len=2 lm=1 value=0866
cp SCPTdevice size=2 index=3 value=0102
)";

// IsObjSvr32OrLater is a library-wide value set by the latest attach. It is true for 3.2 and 3.5,
// and false for 3.0 and -1.
TEST_F(Node, ServerVersionFrom32On) {
  auto device = addDevice(kDevice);
  for (auto [version, later] : {std::pair{-1.0f, false}, {3.0f, false}, {3.2f, true}, {3.5f, true}}) {
    auto node = attach(device, version);
    EXPECT_EQ(LnsNetLink::IsObjSvr32OrLater(), later) << version;
  }
}

// The flag is set when characters 2 to 6 read "0009C". The first character does not matter (8 or
// 9). "0009D" fails, and so does the sequence shifted one place to the right.
TEST_F(Node, MakerDeviceFlagFromCharacters2To6) {
  struct Case {
    const char* pid;
    bool maker;
  } cases[] = {{"80009C560A030403", true}, {"90009C0000000000", true}, {"80009D560A030403", false},
               {"0009C00000000000", false}};
  int k = 0;
  for (auto& c : cases) {
    auto device = addDevice("device D" + std::to_string(k++) + " pid=" + c.pid);
    EXPECT_EQ(attach(device)->isMakerDevice(), c.maker) << c.pid;
  }
}

// BinToHex writes two uppercase digits per byte and keeps working when the lower bound is 1.
// Variants holding values up to 255 count as bytes. A value of 256, or a string, gives the empty
// string.
TEST(Conversions, BinToHex) {
  struct Case {
    Variant in;
    const char* hex;
  } cases[] = {
      {Variant(com::Array::bytes({0, 10, 255})), "000AFF"},
      {Variant(com::Array::bytes({})), ""},
      {Variant(com::Array::bytes({0xAB, 1}, 1)), "AB01"},
      {Variant(com::Array::variants({Variant(1), Variant(std::int16_t(171))})), "01AB"},
      {Variant(com::Array::variants({Variant(1), Variant(256)})), ""},  // not bytes
      {Variant("0A"), ""},
  };
  for (auto& c : cases) EXPECT_EQ(LnsNetLink::BinToHex(c.in), c.hex);
}

// StrToBytStr returns a 0-based byte array with one byte per character and a closing zero. The
// UTF-8 "é" becomes the single byte 0xE9, and 30 characters take 31 bytes.
TEST(Conversions, StrToBytStrAddsTheClosingZero) {
  auto bytes = [](const std::string& s) {
    auto v = LnsNetLink::StrToBytStr(s);
    EXPECT_EQ(v.toArray().lbound(), 0);
    return v.toBytes();
  };
  EXPECT_EQ(bytes("AB"), (Bytes{65, 66, 0}));
  EXPECT_EQ(bytes(""), (Bytes{0}));
  EXPECT_EQ(bytes("caf\xC3\xA9"), (Bytes{'c', 'a', 'f', 0xE9, 0}));  // ANSI, one byte per character
  auto thirty = bytes(std::string(30, 'x'));
  ASSERT_EQ(thirty.size(), 31u);
  EXPECT_EQ(thirty.back(), 0);
}

TEST_F(Node, StateAndModeFromTheFilteredState) {
  auto device = addDevice(kDevice);
  auto node = attach(device);
  struct Case {
    std::int16_t lnsState;
    std::int16_t state, mode;
  } cases[] = {{4, 4, 1}, {12, 4, 0}, {6, 6, 15}, {5, 0, 15}, {2, 2, 15}, {3, 3, 15}, {140, 0, 15}};
  // "51" is not 6D, so data must stay as it was.
  std::string code = "51", data, unchanged;
  std::int32_t length = 0;
  for (auto& c : cases) {
    lns::sim::setState(net, "Dev", c.lnsState);
    EXPECT_EQ(node->get_State(), c.state) << c.lnsState;
    EXPECT_EQ(node->get_Mode(), c.mode) << c.lnsState;
    EXPECT_TRUE(node->SendMessageWait(code, data, length));
  }
  // Reading the state fails: "#26" (any letter case) means unreachable, anything else -2.
  struct Failure {
    std::string description;
    std::int16_t state;
  } failures[] = {{"The device did not respond. Subsystem:  NS, #26", -1},
                  {"gone: subsystem:  ns, #26", -1},
                  {"Subsystem: NS, #26", -2},  // one blank only
                  {"Something else", -2}};
  for (auto& f : failures) {
    // The count of 3 lets the fault outlast retries within one read. "Subsystem:  NS, #26" with
    // two blanks, in any letter case, gives -1. With one blank, or any other text, it gives -2.
    lns::sim::injectFault(net, "Dev", "State", f.description, 3);
    EXPECT_EQ(node->get_State(), f.state) << f.description;
    EXPECT_EQ(node->get_Mode(), 15);
    // A failed state read also makes SendMessageWait report false.
    EXPECT_FALSE(node->SendMessageWait(code, data, length));
  }
  // An unreachable device reads as -1. No call in this test ever changed data.
  lns::sim::setReachable(net, "Dev", false);
  EXPECT_EQ(node->get_State(), -1);
  EXPECT_EQ(data, unchanged);
}

// The major version is read between "&" and ".", the minor between "." and "@". The comment is
// everything after the first ";". Without "&" both versions are 0, and letters also read as 0. The
// minor read fails when "@" is missing or comes before the dot. The major read fails when the dot
// is missing, or when the number exceeds 16 bits.
TEST_F(Node, VersionsAndCommentFromTheSelfDocumentationString) {
  struct Case {
    const char* selfDoc;
    std::int32_t major, minor;  // -1: the read fails
    const char* comment;
  } cases[] = {
      {"&3.3@0,8508;Test device;more", 3, 3, "Test device;more"},
      {"&12.05@0;x", 12, 5, "x"},
      {"3.3@0,8508;Plain", 0, 0, "Plain"},
      {"&a.b@0", 0, 0, ""},
      {"&.@", 0, 0, ""},
      {"&3@1.2", 0, -1, ""},      // the at sign before the dot
      {"&3.3", 3, -1, ""},        // no at sign
      {"&3", -1, 0, ""},          // no dot
      {"&99999.1@", -1, 1, ""},   // too big for a 16-bit number
      {"no separators", 0, 0, ""},
      {";", 0, 0, ""},
  };
  int k = 0;
  for (auto& c : cases) {
    std::string name = "V" + std::to_string(k++);
    auto node = attach(addDevice("device " + name + " pid=80009C560A030403 selfdoc=\"" + c.selfDoc + "\""));
    // The error from guard must appear exactly when the table marks that read with -1.
    auto major = com::guard([&] { EXPECT_EQ(node->get_MajorVersion(), c.major) << c.selfDoc; });
    EXPECT_EQ(major.has_value(), c.major == -1) << c.selfDoc;
    auto minor = com::guard([&] { EXPECT_EQ(node->get_MinorVersion(), c.minor) << c.selfDoc; });
    EXPECT_EQ(minor.has_value(), c.minor == -1) << c.selfDoc;
    EXPECT_EQ(node->get_Comment(), c.comment);
  }
}

// Most readings come straight from the description: channel, program ID, unique node number and
// documentation. Only Wink produces traffic.
TEST_F(Node, PlainReadsComeFromTheDevice) {
  auto node = attach(addDevice(kDevice));
  EXPECT_EQ(node->get_Channel(), 7);
  EXPECT_EQ(node->get_ProgramID(), "80009C560A030403");
  EXPECT_EQ(node->get_UniqueNodeNum(), "0102030405AB");
  EXPECT_EQ(node->get_SelfDocumentation(), "Documented");
  EXPECT_EQ(node->get_ObjectCount(), 2);
  EXPECT_FALSE(node->get_AuthenticationEnabled());
  EXPECT_EQ(node->get_ErrorLog(), 0);
  EXPECT_EQ(node->get_XmitErrors(), 0);
  EXPECT_GE(node->get_NeuronChipModelNo(), 0);
  EXPECT_EQ(node->get_DeviceID(), 0);
  node->put_ServerConnected(true);
  node->put_State(6);
  node->put_Mode(0);
  EXPECT_EQ(lns::sim::state(net, "Dev"), 4);  // writing State or Mode does nothing
  std::int16_t d = 1, s = 2;
  EXPECT_TRUE(node->GetNode(d, s));
  EXPECT_TRUE(node->GetSubnet(0));
  EXPECT_EQ(node->GetDomain(0), "");
  EXPECT_FALSE(node->get_SendExplicitMessages());
  node->Wink();
  EXPECT_EQ(trafficKinds("Dev"), (std::vector<std::string>{"wink"}));

  // Read failures reach the caller.
  lns::sim::injectFault(net, "Dev", "ProgramId", "lost", 1);
  EXPECT_EQ(errorOf([&] { node->get_ProgramID(); }), lns::lnsErrInjected);
  lns::sim::setReachable(net, "Dev", false);
  EXPECT_EQ(errorOf([&] { node->get_LostMessages(); }), lns::lnsErrNoResponse);
  EXPECT_EQ(errorOf([&] { node->get_NeuronChipVerNo(); }), lns::lnsErrNoResponse);
  EXPECT_EQ(errorOf([&] { node->Wink(); }), lns::lnsErrNoResponse);
}

// Only the uppercase code "6D" changes data, and it does so to the device name as a zero-ended hex
// string: "AB" becomes 41 42 00. Every code returns true and sends nothing.
TEST_F(Node, SendMessageWaitCodes) {
  auto node = attach(addDevice("device AB pid=80009C560A030403"));
  struct Case {
    const char* code;
    const char* data;  // MsgData afterwards
  } cases[] = {{"6D", "414200"}, {"6d", "keep"}, {"51", "keep"}, {"99", "keep"}, {"", "keep"}};
  for (auto& c : cases) {
    std::string code = c.code, data = "keep";
    std::int32_t length = 5;
    EXPECT_TRUE(node->SendMessageWait(code, data, length)) << c.code;
    EXPECT_EQ(data, c.data) << c.code;
  }
  EXPECT_TRUE(lns::sim::traffic(net, "AB").empty());

  std::string data;
  // RespondToRequest declines every well-formed code, and "xyz" raises instead.
  for (const char* code : {"00", "51", "6D", "7F"}) {
    std::string c = code;
    EXPECT_FALSE(node->RespondToRequest(c, data)) << code;
  }
  std::string bad = "xyz";
  EXPECT_NE(errorOf([&] { node->RespondToRequest(bad, data); }), 0);
}

// GetObject counts from 0 and fills in the name, type and resource. Indexes 2 and -1 fall outside
// the two objects and raise.
TEST_F(Node, GetObjectCountsFromZero) {
  auto node = attach(addDevice(kDevice));
  ASSERT_TRUE(node->hasLonMarkObjects());
  std::string name;
  std::int16_t type = -1;
  std::int32_t resource = 9;
  auto first = node->GetObject(0, name, type, resource).as<I709LMObject>();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->get_Index(), 0);
  EXPECT_EQ(name, "NodeObject");
  EXPECT_EQ(type, 0);
  EXPECT_EQ(resource, 0);
  auto second = node->GetObject(1, name, type, resource).as<I709LMObject>();
  EXPECT_EQ(name, "Unit");
  EXPECT_EQ(type, 8508);
  EXPECT_NE(errorOf([&] { node->GetObject(2, name, type, resource); }), 0);
  EXPECT_NE(errorOf([&] { node->GetObject(-1, name, type, resource); }), 0);
}

// InitDevice gets past ten ProgramId failures without showing anything. When the failures never
// end (-1), the eleventh shows one OK-only box. The LonMark objects and the maker flag stay unset,
// but the device stored before that step remains.
TEST_F(Node, InitDeviceGivesUpAfterTheEleventhFailureWithOneBox) {
  auto device = addDevice(kDevice);
  {
    // Ten failures are retried away.
    ui::testing::Recorder rec;
    lns::sim::injectFault(net, "Dev", "ProgramId", "busy", 10);
    auto node = attach(device);
    EXPECT_TRUE(rec.boxes().empty());
    EXPECT_TRUE(node->isMakerDevice());
    EXPECT_TRUE(node->hasLonMarkObjects());
  }
  ui::testing::Recorder rec;
  rec.expectBox("CPelNetNode::InitDevice iTryCount = 11", ui::vbOK);
  lns::sim::injectFault(net, "Dev", "ProgramId", "busy", -1);
  auto node = attach(device);
  ASSERT_EQ(rec.boxes().size(), 1u);
  EXPECT_EQ(rec.boxes()[0], "CPelNetNode::InitDevice iTryCount = 11");
  EXPECT_EQ(rec.calls()[0].buttons, ui::vbOKOnly);
  EXPECT_FALSE(node->hasLonMarkObjects());
  EXPECT_FALSE(node->isMakerDevice());
  // The steps before the failing one took effect.
  EXPECT_TRUE(com::sameObject(node->get_TolvanDevice(), device));

  // A node without a device: the same, never an error.
  rec.expectBox("iTryCount = 11", ui::vbOK);
  // A null device also ends in the box and never raises.
  com::Ptr<lns::AppDevice> none;
  auto empty = attach(none);
  EXPECT_EQ(rec.boxes().size(), 2u);
}

TEST_F(Node, LonMarkObjectsBuiltOnceAndKeptWhateverTheirInitSays) {
  // A collection whose Init always raises and counts its calls.
  struct Failing : LnsNetLink::INodeLMCol {
    int inits = 0;
    void Init(const com::Ptr<lns::LonMarkObjects>&) override {
      ++inits;
      com::Raise(5, "broken");
    }
    std::int32_t get_Count() override { return 0; }
    com::Ptr<com::IEnumVARIANT> get_NewEnum() override { return nullptr; }
    com::Ptr<I709LMObject> Item(const Variant&) override { com::Raise(9); }
  };
  auto failing = com::make<Failing>();
  // The seam installs the factory for this scope. Only its first slot is filled.
  com::ScopedSeam collections(LnsNetLink::setCollectionFactory,
                             {[&] { return com::Ptr<LnsNetLink::INodeLMCol>(failing); }, {}, {}});
  auto device = addDevice(kDevice);
  auto node = attach(device);
  EXPECT_TRUE(node->hasLonMarkObjects());
  auto sys = system;
  float version = 3.2f;
  bool flag = false;
  com::Ptr<com::Collection> refs;
  // A second InitDevice on the same node keeps the collection it already built and does not call
  // Init again.
  node->InitDevice(device, sys, version, flag, refs);
  EXPECT_EQ(failing->inits, 1);
}

// The device, system and version flag are library-wide and belong to the node that set them.
TEST_F(Node, ValuesOfTheProcessFollowTheNodesThatSetThem) {
  auto a = addDevice(kDevice);
  auto b = addDevice("device Other pid=80009C550003040D");
  auto first = attach(a);
  EXPECT_TRUE(com::sameObject(first->get_TolvanDevice(), a));

  // Creating a node takes the device away until InitDevice runs again.
  auto second = com::make<CPelNetNode>();
  EXPECT_FALSE(first->get_TolvanDevice());
  EXPECT_FALSE(LnsNetLink::IsObjSvr32OrLater());

  // The service window's attach: the new node is initialised, then the old one released. The
  // new device's values stay.
  auto sys = system;
  float version = 3.2f;
  bool flag = true;
  com::Ptr<com::Collection> refs = com::make<com::Collection>();
  second->InitDevice(b, sys, version, flag, refs);
  // The new node is initialised before the old one is released, and the old node's release leaves
  // the new values in place.
  first.reset();
  EXPECT_TRUE(com::sameObject(second->get_TolvanDevice(), b));
  EXPECT_TRUE(LnsNetLink::IsObjSvr32OrLater());
  EXPECT_TRUE(com::sameObject(LnsNetLink::GetLnsSystem(), system));

  // The node that set them takes them along; the flag and the collection stay.
  second.reset();
  EXPECT_FALSE(LnsNetLink::GetLnsAppDevice());
  EXPECT_FALSE(LnsNetLink::GetLnsSystem());
  EXPECT_FALSE(LnsNetLink::IsObjSvr32OrLater());
  EXPECT_TRUE(LnsNetLink::GetSupportsFileType2());
  EXPECT_TRUE(com::sameObject(LnsNetLink::GetCPsRefNVsCol(), refs));
}

// Without file-type-2, downloading before the collection exists succeeds and sends nothing. Upload
// runs regardless, and building the collection adds an upload of its own, so two are logged.
TEST_F(Node, DownloadOnlyWithFileType2AndNeverDroppingPendingValues) {
  auto node = attach(addDevice(kDevice), 3.2f, false);
  EXPECT_TRUE(node->DownloadToDevice());  // nothing built, nothing to write
  EXPECT_TRUE(lns::sim::traffic(net, "Dev").empty());
  EXPECT_TRUE(node->UploadFromDevice());  // uploads whatever the flag says
  EXPECT_EQ(trafficKinds("Dev"), (std::vector<std::string>{"upload", "upload"}));  // the build uploads too
  EXPECT_TRUE(node->DownloadToDevice());

  // A pending value that cannot be written without file-type-2: no success.
  lns::sim::clearTraffic(net);
  // A pending value that cannot be written makes the download fail without sending anything. An
  // upload discards the value, after which the download succeeds again.
  node->get_ConfigurationProperties()->Item(Variant("-1|0-3"))->put_Value(Variant(com::Array::bytes({9, 9})));
  EXPECT_FALSE(node->DownloadToDevice());
  EXPECT_TRUE(lns::sim::traffic(net, "Dev").empty());
  EXPECT_TRUE(node->UploadFromDevice());  // throws the pending value away
  EXPECT_TRUE(node->DownloadToDevice());
}

// First and Second share the key "-1|0-17": First keeps the key and Second is skipped. LmProp has
// another owner, so its key "0|0-17" is separate.
TEST_F(Node, DuplicateKeysSkipOnlyTheSecondProperty) {
  auto node = attach(addDevice(R"(
device Dup pid=80009C560A030403
lm 0 NodeObject
cp First size=2 index=17 value=0001
cp Second size=2 index=17 value=0002
cp Third size=2 index=18 value=0003
cp LmProp size=2 index=17 owner=lm:0 value=0004
)"),
                   3.2f, false, com::make<com::Collection>());
  auto cps = node->get_ConfigurationProperties();
  ASSERT_EQ(cps->get_Count(), 3);
  EXPECT_EQ(cps->Item(Variant("-1|0-17"))->get_Value().toBytes(), (Bytes{0, 1}));
  EXPECT_EQ(cps->Item(Variant("-1|0-18"))->get_Value().toBytes(), (Bytes{0, 3}));
  EXPECT_EQ(cps->Item(Variant("0|0-17"))->get_Value().toBytes(), (Bytes{0, 4}));
}

TEST_F(Node, CreatedByProgIdAfterRegistration) {
  // Registration must come first. The node can then be created by ProgID and by CLSID, and it
  // answers for both node interfaces.
  com::registerServer(LNSNETLINK_LIBRARY);
  auto node = com::CreateObjectAs<I709Node>(CPelNetNode::kProgID);
  ASSERT_TRUE(node);
  EXPECT_TRUE(com::query<CPelNetNode>(node));
  EXPECT_TRUE(com::query<I709NodeCommStatus>(node));
  EXPECT_TRUE(com::query<I709Node>(com::CreateInstance(CPelNetNode::kCLSID)));
}

}  // namespace
