/*
 * Exercises the fixture's device "Dev" through the typed and late-bound interfaces, with the
 * simulator's reachability, commission state, traffic log and fault injection driving each case.
 * Tests check state failures and their subsystem texts, device name rules at every entry point,
 * value formats with length and range checks, fetch and update messages, config properties written
 * directly or held for commit, upload and download, and injected faults on single members. Most
 * tests compare the simulator's stored bytes and traffic log against what the API returned, to
 * prove refused writes changed nothing.
 */
#include <functional>
#include <limits>
#include <vector>

#include "fixture.h"

using com::Variant;
using lns::Bytes;

namespace {

using Device = LnsFixture;

// Converts a returned Variant to bytes so values can be compared with Bytes literals.
Bytes bytesOf(const Variant& v) { return v.toBytes(); }

TEST_F(Device, StateFailuresCarryTheirSubsystemTexts) {
  EXPECT_EQ(device->get_State(), 4);
  lns::sim::setReachable("Test", "Dev", false);
  // guard runs the call and returns an error object when it raised one, or an empty result when it
  // succeeded.
  auto unreachable = com::guard([&] { device->get_State(); });
  ASSERT_TRUE(unreachable);
  EXPECT_EQ(unreachable->number(), lns::lnsErrNoResponse);
  // The expected text has two spaces after "Subsystem:", and find must match it exactly.
  EXPECT_NE(unreachable->description().find("Subsystem:  NS, #26"), std::string::npos);
  // Everything that speaks to the device fails the same way.
  EXPECT_EQ(errorOf([&] { device->Wink(); }), lns::lnsErrNoResponse);
  EXPECT_EQ(errorOf([&] { nvs->Item(Variant(1))->get_Value(); }), lns::lnsErrNoResponse);

  lns::sim::setReachable("Test", "Dev", true);
  // Reachable but not commissioned: reading the state fails with the LNS #52 text instead of the
  // NS #26 one.
  lns::sim::setCommission("Test", "Dev", lns::Commission::None);
  EXPECT_NE(descriptionOf([&] { device->get_State(); }).find("Subsystem:  LNS, #52"), std::string::npos);

  // Partly commissioned: the state reads, the commissioned-only value does not.
  lns::sim::setCommission("Test", "Dev", lns::Commission::Partial);
  // With partial commission the state reads back the 140 set in the simulator.
  lns::sim::setState("Test", "Dev", 140);
  EXPECT_EQ(device->get_State(), 140);
  // The node address needs full commission, so it fails with NS #37 until commission is set to
  // Full.
  EXPECT_NE(descriptionOf([&] { device->get_NodeAddress(); }).find("Subsystem:  NS, #37"), std::string::npos);
  lns::sim::setCommission("Test", "Dev", lns::Commission::Full);
  EXPECT_EQ(device->get_NodeAddress(), "1/1");

  // Setting the state goes to the device and is checked.
  device->put_State(6);
  EXPECT_EQ(lns::sim::state("Test", "Dev"), 6);
  EXPECT_EQ(errorOf([&] { device->put_State(5); }), lns::lnsErrInvalidArg);
}

// A device is reached by its path, network/system/subsystem/device, and its name goes into file
// names: a name with "/", a control character or too many characters is refused wherever a
// device is named, added (netdb add, the demo builder) or renamed (typed or late bound), and
// nothing is stored.
TEST_F(Device, ANameNoDevicePathCanHoldIsRefusedWhereverADeviceIsNamed) {
  // longest is exactly kDeviceNameMax characters, so longest + "x" is one character too many.
  const std::string longest(lns::kDeviceNameMax, 'x');
  const std::string rule = "A device name has 1 to 64 characters, without \"/\" or control characters: ";
  // The bad names cover path escapes, slashes, one character over the limit, a tab, an escape
  // sequence and a C1 control character in UTF-8.
  for (const std::string& bad : std::vector<std::string>{"../../outside/pwn", "a/b", "/", longest + "x", "tab\there",
                                                         "esc\x1b[2J", "c1 \xC2\x85"}) {
    SCOPED_TRACE(bad);
    // A valid description is parsed first and only its name is replaced, so the name alone causes
    // each refusal.
    auto description = lns::parseDevice("device D pid=80009C560A030403 subsystem=Sub");
    description.name = bad;
    // The four calls are the add path, the network builder, the typed rename and the late-bound
    // rename.
    for (const std::function<void()>& named : std::vector<std::function<void()>>{
             [&] { lns::addDevice("Test", description); },
             [&] { lns::makeNetwork("Other", {description}); },
             [&] { device->put_Name(bad); },
             [&] { com::putProperty(device, "Name", Variant(bad)); },
         }) {
      auto e = com::guard(named);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->number(), lns::lnsErrInvalidArg);
      // rfind with position 0 returns 0 only when the description starts with the rule text.
      EXPECT_EQ(e->description().rfind(rule, 0), 0u) << e->description();
    }
    // After each refusal the old name, the single device in Sub and the absence of network Other
    // show nothing was stored.
    EXPECT_EQ(device->get_Name(), "Dev");
    EXPECT_EQ(system->get_Subsystems()->Item(Variant("Sub"))->get_AppDevices()->get_Count(), 1);
    EXPECT_FALSE(lns::networkExists("Other"));
  }
  // The rule counts characters, not bytes.
  for (const std::string& good :
       std::vector<std::string>{longest, std::string(lns::kDeviceNameMax - 1, 'x') + "\xC3\xBC", "QX-1 (spare)"}) {
    device->put_Name(good);
    EXPECT_EQ(device->get_Name(), good);
  }
}

TEST_F(Device, DeviceAndDatabaseTextsAreApart) {
  // DeviceSelfDoc comes from the selfdoc text and SelfDocumentation from doc=Documented; writing
  // one leaves the other as it was.
  EXPECT_EQ(device->get_DeviceSelfDoc(), "&3.3@0,8508;Test device");
  EXPECT_EQ(device->get_SelfDocumentation(), "Documented");
  device->put_SelfDocumentation("&3.3@0,8508;Written");
  EXPECT_EQ(device->get_SelfDocumentation(), "&3.3@0,8508;Written");
  EXPECT_EQ(device->get_DeviceSelfDoc(), "&3.3@0,8508;Test device");
  auto nv = nvs->Item(Variant("nviSpaceTemp"));
  // Writing an nv's Description shows up as its Comment while its SelfDocumentation keeps the sd
  // text.
  nv->put_Description("@2|9;other");
  EXPECT_EQ(nv->get_Comment(), "@2|9;other");
  EXPECT_EQ(nv->get_SelfDocumentation(), "@1|1;nviSpaceTemp");
}

TEST_F(Device, ValuesInTheirFormatsAndLengthChecked) {
  auto nv = nvs->Item(Variant("nviSpaceTemp"));
  // Hex is the default format: 0866 reads "08 66", and raw gives one decimal per byte, 8 and 102,
  // separated by a tab.
  EXPECT_EQ(nv->get_Value(), "08 66");
  nv->put_ValueFormat("raw");
  EXPECT_EQ(nv->get_Value(), "8\t102");
  // One byte per field; an empty field (a leading or trailing one too) is 0.
  struct Raw {
    const char* text;
    Bytes bytes;
  };
  // "7\t" has fields "7" and "", so it writes 7 and 0.
  for (const Raw& r : {Raw{"7\t", {7, 0}}, Raw{"\t9", {0, 9}}, Raw{"1\t255", {1, 255}}}) {
    EXPECT_EQ(errorOf([&] { nv->put_Value(r.text); }), 0) << r.text;
    EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nviSpaceTemp"), r.bytes) << r.text;
  }
  // Clearing the log here lets the empty check below cover only the refused writes.
  lns::sim::clearTraffic("Test");

  struct Case {
    const char* format;
    const char* text;
    std::int32_t error;
  };
  // For this two-byte variable, three fields, one field or a trailing tab (a third, empty field)
  // fail the length; 256 and "0G" fail as values. Format names match in either case.
  for (const Case& c : {Case{"RAW", "1\t2\t3", lns::lnsErrWrongLength}, Case{"RAW", "1", lns::lnsErrWrongLength},
                        Case{"RAW", "1\t2\t", lns::lnsErrWrongLength},
                        Case{"RAW", "1\t256", lns::lnsErrBadValue}, Case{"HEX", "01 02 03", lns::lnsErrWrongLength},
                        Case{"HEX", "0G 01", lns::lnsErrBadValue}}) {
    nv->put_ValueFormat(c.format);
    EXPECT_EQ(errorOf([&] { nv->put_Value(c.text); }), c.error) << c.format << " " << c.text;
  }
  // A byte array of the wrong length gives lnsErrWrongLength, and an element of 300 gives
  // lnsErrBadValue.
  auto point = nv->GetDataPoint(0);
  EXPECT_EQ(errorOf([&] { point->put_Value(Variant(com::Array::bytes({1, 2, 3}))); }), lns::lnsErrWrongLength);
  EXPECT_EQ(errorOf([&] { point->put_Value(Variant(com::Array::variants({Variant(1), Variant(300)}))); }),
            lns::lnsErrBadValue);
  // Nothing of the refused writes reached the device or the log.
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nviSpaceTemp"), (Bytes{1, 255}));
  EXPECT_TRUE(lns::sim::traffic("Test", "Dev").empty());

  // An int16 element is taken as a byte, and the late-bound "Value" read returns the same bytes.
  point->put_Value(Variant(com::Array::variants({Variant(8), Variant(std::int16_t(102))})));
  EXPECT_EQ(bytesOf(com::getProperty(point, "Value")), (Bytes{8, 102}));
}

TEST_F(Device, NumbersThatAreNoByteOrPositionAreRefused) {
  auto point = nvs->Item(Variant("nviSpaceTemp"))->GetDataPoint(0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each bad number is tried as a double in the second position and as a float in the first.
  // Non-finite, fractional, negative and 256 values must all be refused.
  for (double bad : {nan, inf, -inf, -0.5, 1.5, 255.5, 256.0}) {
    EXPECT_EQ(errorOf([&] { point->put_Value(Variant(com::Array::variants({Variant(1), Variant(bad)}))); }),
              lns::lnsErrBadValue)
        << bad;
    EXPECT_EQ(errorOf([&] { point->put_Value(Variant(com::Array::variants({Variant(float(bad)), Variant(1)}))); }),
              lns::lnsErrBadValue)
        << bad;
  }
  // The refused writes left the fixture's initial 08 66 in place.
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nviSpaceTemp"), (Bytes{0x08, 0x66}));
  // Whole doubles 0.0 and 255.0 are accepted as bytes 0 and 255.
  point->put_Value(Variant(com::Array::variants({Variant(0.0), Variant(255.0)})));
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nviSpaceTemp"), (Bytes{0, 255}));

  // A position that is no number of the collection finds nothing.
  for (double bad : {nan, inf, -inf, 0.0, 4.6}) {
    // Position 0 and fractional or non-finite numbers give empty from tryItem and lnsErrNotFound
    // from Item.
    EXPECT_EQ(nvs->tryItem(Variant(bad)), nullptr) << bad;
    EXPECT_EQ(errorOf([&] { nvs->Item(Variant(bad)); }), lns::lnsErrNotFound) << bad;
  }
}

TEST_F(Device, FetchAnswersInTheIndexFormOfTheRequest) {
  // A device with more than 300 network variables.
  std::string text = "device Big pid=80009C5200030403\n";
  // Builds 310 variables nv000 to nv309, each holding its own index as two big-endian bytes; nv300
  // holds 01 2C.
  for (int k = 0; k < 310; ++k) {
    char line[80];
    std::snprintf(line, sizeof line, "nv nv%03d len=2 value=%02X%02X\n", k, k >> 8, k & 0xFF);
    text += line;
  }
  lns::addDevice("Test", lns::parseDevice(text));
  auto big = system->get_Subsystems()->Item(Variant("Devices"))->get_AppDevices()->Item(Variant("Big"));
  auto mp = big->GetMessagePoint(1);
  // Every fetch prepares the message point again, then sends message code 0x73 with the request
  // bytes and returns the response bytes.
  auto fetch = [&](Bytes request) {
    mp->Prepare();
    auto rq = mp->get_RequestPoint();
    rq->put_MsgCode(0x73);
    rq->put_Value(Variant(com::Array::bytes(request)));
    return bytesOf(mp->SendRequest(rq)->get_Value());
  };
  // A first byte of 255 means a 16-bit index follows; otherwise the first byte is the index. The
  // 0x33 response repeats the request's index form and appends the value: index 62 gives 33 3E 00
  // 3E.
  EXPECT_EQ(fetch({62, 0, 0, 0, 0}), (Bytes{0x33, 62, 0, 62}));
  EXPECT_EQ(fetch({255, 0, 63, 0, 0}), (Bytes{0x33, 255, 0, 63, 0, 63}));
  EXPECT_EQ(fetch({255, 1, 44, 0, 0}), (Bytes{0x33, 255, 1, 44, 1, 44}));
  EXPECT_EQ(fetch({200, 0, 0, 0, 0}), (Bytes{0x33, 200, 0, 200}));
  // Index 456 (01 C8) does not exist, so the answer is 0x13 followed by the echoed index with no
  // value.
  EXPECT_EQ(fetch({255, 1, 200, 0, 0}), (Bytes{0x13, 255, 1, 200}));  // no index 456
  auto log = lns::sim::traffic("Test", "Big");
  ASSERT_EQ(log.size(), 5u);
  // The third entry is the fetch of index 300. Its detail shows the request bytes, an arrow, and
  // the response bytes.
  EXPECT_EQ(log[2].kind, "message");
  EXPECT_EQ(log[2].member, "fetch 300");
  EXPECT_EQ(log[2].detail, "FF 01 2C 00 00 -> 33 FF 01 2C 01 2C");

  auto rq = mp->get_RequestPoint();
  rq->put_MsgCode(0x50);
  // Message code 0x50 is not handled and raises lnsErrNotSupported.
  EXPECT_EQ(errorOf([&] { mp->SendRequest(rq); }), lns::lnsErrNotSupported);
}

TEST_F(Device, UpdateMessageWritesByItsSelector) {
  auto nv = nvs->Item(Variant("nciLong"));
  int selector = nv->get_Selector();
  // nciLong's selector is 0x3FFD.
  ASSERT_EQ(selector, 0x3FFF - 2);
  auto mp = device->GetMessagePoint(1);
  auto up = mp->get_UpdatePoint();
  // The message code carries the selector's high byte with bit 0x80 set, 0x3F | 0x80 = 0xBF. The
  // first data byte is the low byte, 0xFD.
  up->put_MsgCode(static_cast<std::int16_t>(((selector & 0xFF00) >> 8) | 0x80));
  up->put_SendFlag(true);
  // One selector byte plus nciLong's 40 value bytes makes 41.
  Bytes data(41, 0);
  data[0] = static_cast<std::uint8_t>(selector & 0xFF);
  data[1] = 0xAB;
  up->put_Value(Variant(com::Array::bytes(data)));
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nciLong")[0], 0xAB);

  // One byte short: refused, nothing written.
  data.pop_back();
  data[1] = 0xCD;
  // Forty bytes are one short of 41, so the update is refused and 0xCD never reaches the device.
  EXPECT_EQ(errorOf([&] { up->put_Value(Variant(com::Array::bytes(data))); }), lns::lnsErrWrongLength);
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nciLong")[0], 0xAB);
  auto log = lns::sim::traffic("Test", "Dev");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "message");
  EXPECT_EQ(log[0].member, "nciLong");

  // An update point sends also after its message point has been let go.
  auto lone = device->GetMessagePoint(1)->get_UpdatePoint();
  lone->put_MsgCode(up->get_MsgCode());
  lone->put_SendFlag(true);
  // push_back restores the 41 bytes before the standalone update point sends.
  data.push_back(0);
  data[1] = 0xEF;
  lone->put_Value(Variant(com::Array::bytes(data)));
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nciLong")[0], 0xEF);
  // Only the two accepted updates are logged.
  EXPECT_EQ(lns::sim::traffic("Test", "Dev").size(), 2u);
}

// The traffic log is a setting of the network: off unless turned on, and reads and writes keep
// their effect either way.
TEST_F(Device, TheTrafficLogIsKeptOnlyWhileItIsOn) {
  lns::ensureNetwork("Quiet");
  // A newly made network has the log off; "Test" is on only because the fixture turned it on.
  EXPECT_FALSE(lns::sim::trafficLog("Quiet"));
  EXPECT_TRUE(lns::sim::trafficLog("Test"));

  // With the log off, the write, read, wink and the write inside a read snapshot all take effect,
  // yet nothing is logged.
  lns::sim::setTrafficLog("Test", false);
  lns::sim::clearTraffic("Test");
  auto nv = nvs->Item(Variant("nviSpaceTemp"));
  auto point = nv->GetDataPoint(0);
  point->put_Value(Variant(com::Array::bytes({0x01, 0x02})));
  EXPECT_EQ(bytesOf(point->get_Value()), (Bytes{0x01, 0x02}));
  device->Wink();
  {
    lns::ReadTransaction snapshot(*device);
    point->put_Value(Variant(com::Array::bytes({0x03, 0x04})));
  }
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nviSpaceTemp"), (Bytes{0x03, 0x04}));
  EXPECT_TRUE(lns::sim::traffic("Test").empty());

  // Turned on inside a read snapshot, it is heard at once.
  lns::ReadTransaction snapshot(*device);
  lns::sim::setTrafficLog("Test", true);
  point->put_Value(Variant(com::Array::bytes({0x05, 0x06})));
  device->Wink();
  auto log = lns::sim::traffic("Test", "Dev");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, "nv-write");
  EXPECT_EQ(log[1].kind, "wink");
}

TEST_F(Device, ConfigPropertiesGoOnNetOrWaitForCommit) {
  auto itf = device->get_Interface();
  auto cp = itf->get_ConfigProperties()->Item(Variant("SCPTdevice"));
  cp->put_Value(Variant(com::Array::bytes({5, 6})));
  // With management mode 0 a property write goes straight to the device; three values for a
  // two-byte property are refused.
  EXPECT_EQ(lns::sim::cpBytes("Test", "Dev", "SCPTdevice"), (Bytes{5, 6}));
  EXPECT_EQ(errorOf([&] { cp->put_Value(Variant("1 2 3")); }), lns::lnsErrWrongLength);

  // Management mode 1 keeps the write in the database: the property reads 7 8 while the device
  // keeps 5 6 until Commit.
  system->put_MgmtMode(1);
  cp->GetDataPoint(0, 0)->put_Value(Variant("7 8"));
  EXPECT_EQ(bytesOf(cp->get_Value()), (Bytes{7, 8}));
  EXPECT_EQ(lns::sim::cpBytes("Test", "Dev", "SCPTdevice"), (Bytes{5, 6}));
  device->Commit();
  EXPECT_EQ(lns::sim::cpBytes("Test", "Dev", "SCPTdevice"), (Bytes{7, 8}));

  // The device's own values reach the database by upload; a property kept in a network
  // variable is read from it.
  system->put_MgmtMode(0);
  auto loc = itf->get_LonMarkObjects()->Item(Variant(2))->get_ConfigProperties()->Item(Variant("SCPTlocation"));
  EXPECT_EQ(bytesOf(loc->get_Value()), lns::textBytes("Hall 3", 31));
  lns::sim::setNvBytes("Test", "Dev", "nciName", lns::textBytes("Hall 4", 31));
  // A change made on the device is not seen until UploadConfigProperties copies it into the
  // database.
  EXPECT_EQ(bytesOf(loc->get_Value()), lns::textBytes("Hall 3", 31));
  com::callMethod(itf, "UploadConfigProperties", {Variant(std::int16_t(1))});
  EXPECT_EQ(bytesOf(loc->get_Value()), lns::textBytes("Hall 4", 31));
  // SCPTlocation is held in nciName, so writing the property writes nciName on the device.
  loc->put_Value(Variant(com::Array::bytes(lns::textBytes("Hall 5", 31))));
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nciName"), lns::textBytes("Hall 5", 31));

  std::vector<std::string> kinds;
  for (auto& t : lns::sim::traffic("Test", "Dev")) kinds.push_back(t.kind);
  // The refused write and the write held for commit are not logged; the log has the first write,
  // the commit, the upload and the location write.
  EXPECT_EQ(kinds, (std::vector<std::string>{"cp-write", "commit", "upload", "cp-write"}));
}

// A download sends the values waiting in the database, as a commit does, reached by name.
TEST_F(Device, DownloadSendsPendingValuesWithOptionOne) {
  auto itf = device->get_Interface();
  auto cp = itf->get_ConfigProperties()->Item(Variant("SCPTdevice"));
  system->put_MgmtMode(1);
  cp->GetDataPoint(0, 0)->put_Value(Variant("7 8"));
  EXPECT_NE(lns::sim::cpBytes("Test", "Dev", "SCPTdevice"), (Bytes{7, 8}));
  // Option 0 is refused with lnsErrInvalidArg; option 1 sends the value held in the database.
  EXPECT_EQ(errorOf([&] { com::callMethod(itf, "DownloadConfigProperties", {Variant(std::int16_t(0))}); }),
            lns::lnsErrInvalidArg);
  com::callMethod(itf, "DownloadConfigProperties", {Variant(std::int16_t(1))});
  EXPECT_EQ(lns::sim::cpBytes("Test", "Dev", "SCPTdevice"), (Bytes{7, 8}));
  // Nothing waits any more.
  com::callMethod(itf, "DownloadConfigProperties", {Variant(std::int16_t(1))});
  std::vector<std::string> details;
  for (auto& t : lns::sim::traffic("Test", "Dev"))
    if (t.kind == "download") details.push_back(t.detail);
  // The first download sent one held value, and the second found nothing left and logged "0
  // value(s)".
  EXPECT_EQ(details, (std::vector<std::string>{"1 value(s)", "0 value(s)"}));
}

TEST_F(Device, InjectedFailuresHitOneMember) {
  // The wink fault fails two calls. The nviSpaceTemp fault, armed with count -1, keeps failing
  // until cleared.
  lns::sim::injectFault("Test", "Dev", "wink", "Wink refused", 2);
  lns::sim::injectFault("Test", "Dev", "nv:nviSpaceTemp", "Value lost", -1, 0x800A0005);
  for (int k = 0; k < 2; ++k) {
    auto e = com::guard([&] { device->Wink(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), "Wink refused");
    EXPECT_EQ(e->number(), lns::lnsErrInjected);
  }
  device->Wink();  // the third time works
  for (int k = 0; k < 3; ++k) EXPECT_EQ(descriptionOf([&] { nvs->Item(Variant(2))->get_Value(); }), "Value lost");
  // For the fault armed with 0x800A0005, the reported error number is 5.
  EXPECT_EQ(errorOf([&] { nvs->Item(Variant(2))->get_Value(); }), 5);
  // Position 2 is nviSpaceTemp; position 1, nvoStatus, reads normally.
  EXPECT_EQ(nvs->Item(Variant(1))->get_Value(), "00 00 00 01");  // other members are untouched
  // A LonMark object whose index cannot be read, also as its properties' owner.
  lns::sim::injectFault("Test", "Dev", "lm:unit", "No index");
  auto lms = device->get_Interface()->get_LonMarkObjects();
  auto cp = lms->Item(Variant(2))->get_ConfigProperties()->Item(Variant(1));
  // The owner is reached late bound through the property's container and its Parent.
  auto owner = com::getProperty(cp->get_Container(), "Parent").toObject();
  EXPECT_EQ(descriptionOf([&] { com::getProperty(owner, "index"); }), "No index");
  // Position 1 is the object with index 0, and position 2 is the object with index 1, once the
  // fault is cleared.
  EXPECT_EQ(lms->Item(Variant(1))->get_Index(), 0);
  lns::sim::clearFaults("Test", "Dev");
  EXPECT_EQ(nvs->Item(Variant(2))->get_Value(), "08 66");
  EXPECT_EQ(lms->Item(Variant(2))->get_Index(), 1);

  // Failed calls leave no log entry, and the reads here are not logged, so only the third,
  // successful wink is.
  auto log = lns::sim::traffic("Test");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].device, "Dev");
  EXPECT_EQ(log[0].kind, "wink");
}

}  // namespace
