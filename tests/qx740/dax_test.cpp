/*
 * Tests the object model over one controller's network variables against a simulated device. Each
 * fixture test builds a fresh simulated controller, wraps it in a DaxNode and reaches variables by
 * LonMark object index and name. Writes go through field paths or whole values, then Send pushes
 * them and Read pulls the device's bytes back. The tests cover value types and limits, refused
 * writes, reachability and injected faults, log hooks, and nodes built from saved configuration
 * with no device behind them.
 */
#include <gtest/gtest.h>

#include "lns/errors.h"
#include "lns/store.h"
#include "qx740/Dax.h"
#include "qx740/layout/table.h"
#include "qx740/testing/ControllerBuilder.h"

using com::Variant;
using namespace qx740;

namespace {

// Runs f under com::guard and returns the raised error number, or 0 when nothing was raised. The
// description is filled only on an error, so a caller's string stays empty on success.
std::int32_t errorOf(const std::function<void()>& f, std::string* description = nullptr) {
  auto e = com::guard(f);
  if (e && description) *description = e->description();
  return e ? e->number() : 0;
}

class Dax : public ::testing::Test {
protected:
  // Each test gets its own simulated controller, so no device state carries over between tests.
  void SetUp() override {
    node = builder.build();
    dax = NewDaxNode(node);
  }
  // Clears both log hooks so later tests never call a lambda that captured a finished test's
  // locals by reference.
  void TearDown() override {
    SetDaxSendLog({});
    SetDaxModeLog({});
  }
  // Returns a null pointer when the object or variable is absent, which the tests check with
  // EXPECT_FALSE.
  com::Ptr<DaxNetworkVariable> nv(int lm, const char* name) { return dax->LonMarkObject(static_cast<std::int16_t>(lm))->NetworkVariable(name); }
  // Reads the bytes straight from the simulated device, bypassing the model, so tests can check
  // what a Send actually delivered.
  std::vector<std::uint8_t> device(const char* name) { return lns::sim::nvBytes(builder.network(), builder.name(), name); }

  qx740::testing::ControllerBuilder builder;
  com::Ptr<LnsNetLink::CPelNetNode> node;
  com::Ptr<DaxNode> dax;
};

// Each case writes through a path, or the whole value when the path is empty, sends, then reads
// back through a fresh lookup. The read type is checked separately because it need not match the
// written one: "hour" is written as int16 and reads as vbByte, and "varIndex" is written as int16
// and reads as vbLong.
TEST_F(Dax, QuotedVariablesRoundTripWithTheirTypes) {
  struct Case {
    int lm;
    const char* nv;
    const char* path;  // empty: the whole value
    Variant written;
    com::VarType type;
  };
  const Case cases[] = {
      {0, "nviTimeSet", "hour", Variant(std::int16_t(17)), com::vbByte},
      {0, "nviTimeSet", "year", Variant(std::int32_t(2031)), com::vbLong},
      {1, "nciQXC_cfg", "dstEnabled", Variant(std::uint8_t(0)), com::vbByte},
      {1, "nciQXC_cfg", "minSendTime", Variant(2.5f), com::vbSingle},
      {1, "nviVarRequest", "varType", Variant(std::int32_t(3)), com::vbByte},
      {1, "nviVarRequest", "varIndex", Variant(std::int16_t(120)), com::vbLong},
      {1, "nviVarRequest", "varValue", Variant(1.0f), com::vbSingle},
      {1, "nviAOPRequest", "aop[29]", Variant(-12.5f), com::vbSingle},
      {1, "nviBOPRequest", "bop[3].state", Variant(std::int16_t(128)), com::vbByte},
      {1, "nciCodeInfo", "appBuildNum", Variant(std::int32_t(700)), com::vbLong},
      {1, "nciUIP01_03", "input[2].name", Variant("Mixed Air"), com::vbString},
      {1, "nciUserNames", "user[7].downloadFlash", Variant(std::uint8_t(1)), com::vbByte},
      {1, "nviSwitch01", "state", Variant(std::int16_t(-1)), com::vbInteger},
      {1, "nviSwitch01", "value", Variant(50.5f), com::vbSingle},
      {1, "nviCalcDataClear", "", Variant(std::int32_t(4)), com::vbByte},
      {2, "nviOccManCmd", "", Variant(std::int16_t(1)), com::vbByte},
      {0, "nvoAlarmMessage", "", Variant("P Powered up"), com::vbString},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nv) + "." + c.path);
    auto v = nv(c.lm, c.nv);
    ASSERT_TRUE(v);
    if (*c.path) {
      v->get_Fields()->Item(Variant(c.path))->put_Value(c.written);
    } else {
      v->put_Value(c.written);
    }
    // The send must come before the re-read, or the new lookup would only see the device's old
    // bytes.
    v->Send(127, true);
    auto again = nv(c.lm, c.nv);
    again->Read();
    Variant read = *c.path ? again->get_Fields()->Item(Variant(c.path))->get_Value() : again->get_Value();
    EXPECT_EQ(read.vt(), c.type);
    // Strings compare as text; every other type compares as a double, so an int16 128 and a byte
    // 128 count as equal.
    if (c.type == com::vbString) {
      EXPECT_EQ(read.toString(), c.written.toString());
    } else {
      EXPECT_DOUBLE_EQ(read.toDouble(), c.written.toDouble());
    }
  }
  // The whole record of a structure is its bytes.
  EXPECT_TRUE(nv(1, "nciQXC_cfg")->get_Value().isArray());
  // The whole value of a structured variable equals the device's bytes exactly, with no
  // reordering.
  EXPECT_EQ(nv(1, "nciQXC_cfg")->get_Value().toBytes(), device("nciQXC_cfg"));
}

// The same field is reached three ways: a vector of path parts, a dotted string with an index, and
// a Variant holding an array of the parts. All three must address the same bytes.
TEST_F(Dax, PathsByVariantsAndElementsOfStructures) {
  auto bop = nv(1, "nviBOPRequest");
  auto fields = bop->get_Fields();
  fields->Item(std::vector<Variant>{Variant("bop"), Variant(std::int16_t(3)), Variant("value")})->put_Value(Variant(1));
  auto element = fields->Item(Variant("bop"), Variant(std::int16_t(3)));
  EXPECT_EQ(element->get_Fields()->Item(Variant("value"))->get_Value().toLong(), 1);
  EXPECT_EQ(fields->Item(Variant("bop[3].value"))->get_Value().toLong(), 1);
  auto path = Variant(com::Array::variants({Variant("bop"), Variant(std::int16_t(3)), Variant("value")}));
  EXPECT_EQ(fields->Item(path)->get_Value().toLong(), 1);
  // The array has 30 elements, so valid indices run 0 to 29 and index 30 is rejected in the next
  // test.
  EXPECT_EQ(fields->Item(Variant("bop"))->get_Count(), 30);
}

// Each bad path is an unknown member, index 30 past the 30 elements, an unknown member of a valid
// element, or a number where a name must come first. Each raises vbErrInvalidCall with the
// variable's name in the description.
TEST_F(Dax, UnknownPathsAreErrorFiveNamingThem) {
  auto fields = nv(1, "nviBOPRequest")->get_Fields();
  for (auto path : {std::vector<Variant>{Variant("nope")}, {Variant("bop"), Variant(std::int16_t(30))},
                    {Variant("bop"), Variant(std::int16_t(3)), Variant("colour")}, {Variant(std::int16_t(1))}}) {
    std::string why;
    EXPECT_EQ(errorOf([&] { fields->Item(path); }, &why), com::vbErrInvalidCall);
    EXPECT_NE(why.find("nviBOPRequest"), std::string::npos) << why;
  }
  std::string why;
  // An unknown name also appears in the description, so the message shows which part of the path
  // failed.
  errorOf([&] { fields->Item(Variant("colour")); }, &why);
  EXPECT_NE(why.find("colour"), std::string::npos) << why;
  // A structure element or a whole array has no single value.
  EXPECT_EQ(errorOf([&] { fields->Item(Variant("bop"), Variant(std::int16_t(2)))->get_Value(); }), com::vbErrInvalidCall);
  EXPECT_EQ(errorOf([&] { fields->Item(Variant("bop"))->put_Value(Variant(1)); }), com::vbErrInvalidCall);
  // Absent variables and objects are Nothing.
  EXPECT_FALSE(nv(1, "nvoNoSuchThing"));
  EXPECT_FALSE(nv(0, "nviAOPRequest"));
  EXPECT_FALSE(dax->LonMarkObject(4));
  // Object -1 is a valid index and holds nciLocation, while object 4 does not exist at all.
  EXPECT_TRUE(nv(-1, "nciLocation"));
}

// Scaled values map 163.84 to word 16384, a factor of 100, and ±163.84 is the largest accepted in
// either direction. Raw writes take the full int16 range -32768..32767, and 32768 overflows.
TEST_F(Dax, AnalogOutputMarksAndLimits) {
  auto aop = nv(1, "nviAOPRequest");
  auto fields = aop->get_Fields();
  fields->Item(Variant("aop"), Variant(std::int16_t(0)))->put_Value(Variant(163.84f));
  fields->Item(Variant("aop"), Variant(std::int16_t(1)))->put_Value(Variant(-163.84f));
  fields->Item(Variant("aop"), Variant(std::int16_t(2)))->put_RawValue(Variant(std::int32_t(-32768)));
  fields->Item(Variant("aop"), Variant(std::int16_t(3)))->put_RawValue(Variant(std::int32_t(32767)));
  for (float bad : {163.85f, -163.85f, 327.67f}) {
    EXPECT_EQ(errorOf([&] { fields->Item(Variant("aop[4]"))->put_Value(Variant(bad)); }), com::vbErrOverflow) << bad;
  }
  EXPECT_EQ(errorOf([&] { fields->Item(Variant("aop[4]"))->put_RawValue(Variant(std::int32_t(32768))); }), com::vbErrOverflow);
  aop->Send(127, true);
  auto b = device("nviAOPRequest");
  // Decodes element i as a big-endian int16 at bytes 1+2i and 2+2i. Byte 0 comes before the array.
  auto word = [&](int i) { return static_cast<std::int16_t>(b[static_cast<std::size_t>(1 + 2 * i)] << 8 | b[static_cast<std::size_t>(2 + 2 * i)]); };
  EXPECT_EQ(word(0), 16384);
  EXPECT_EQ(word(1), -16384);
  EXPECT_EQ(word(2), -32768);
  EXPECT_EQ(word(3), 32767);
  EXPECT_EQ(word(4), 32767);  // the default "no request" stayed
  // A raw read comes back as vbInteger, the type matching a 16-bit word.
  EXPECT_EQ(fields->Item(Variant("aop[2]"))->get_RawValue().vt(), com::vbInteger);
}

// Every refused write must leave the variable's bytes unchanged. Overflow errors must also name
// the path, while the string "many" written to a float field is a type mismatch instead.
TEST_F(Dax, ValuesThatDoNotFitLeaveTheFieldAsItWas) {
  struct Case {
    const char* nv;
    const char* path;
    Variant value;
    std::int32_t error;
  };
  const Case cases[] = {
      {"nviBOPRequest", "bop[0].state", Variant(std::int16_t(256)), com::vbErrOverflow},
      {"nviBOPRequest", "priority", Variant(-0.6), com::vbErrOverflow},
      {"nciUserNames", "user[1].supervisor", Variant(true), com::vbErrOverflow},  // True is -1
      {"nviVarRequest", "varIndex", Variant(std::int32_t(-1)), com::vbErrOverflow},
      {"nciQXC_cfg", "heartbeatTime", Variant(6553.6), com::vbErrOverflow},
      {"nciUserNames", "user[0].name", Variant("Twenty-five letters, each!"), com::vbErrOverflow},
      {"nciUserNames", "user[0].enabled", Variant(std::int16_t(2)), com::vbErrOverflow},
      {"nviVarRequest", "varValue", Variant("many"), com::vbErrTypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nv) + "." + c.path);
    auto v = nv(1, c.nv);
    const auto before = v->Bytes();
    std::string why;
    EXPECT_EQ(errorOf([&] { v->get_Fields()->Item(Variant(c.path))->put_Value(c.value); }, &why), c.error);
    EXPECT_EQ(v->Bytes(), before);
    if (c.error == com::vbErrOverflow) {
      EXPECT_NE(why.find(c.path), std::string::npos) << why;
    }
  }
}

// Out-of-range clock parts are refused through both the scaled and the raw setter, and the record
// keeps its bytes after each refusal.
TEST_F(Dax, ImpossibleClockSettingsAreRefused) {
  auto clock = nv(0, "nviTimeSet");
  const auto before = clock->Bytes();
  struct Case {
    const char* path;
    Variant value;
  };
  for (const Case& c : {Case{"month", Variant(std::int16_t(13))}, Case{"day", Variant(std::int16_t(0))},
                        Case{"hour", Variant(std::int16_t(24))}, Case{"second", Variant(std::int16_t(60))}}) {
    auto field = clock->get_Fields()->Item(Variant(c.path));
    EXPECT_EQ(errorOf([&] { field->put_Value(0, c.value); }), com::vbErrOverflow) << c.path;
    EXPECT_EQ(errorOf([&] { field->put_RawValue(0, c.value); }), com::vbErrOverflow) << c.path;
    EXPECT_EQ(clock->Bytes(), before) << c.path;
  }
  // A whole-record write is validated field by field too. Setting byte 2 to 13 is refused with
  // "month" named, so the whole-value path cannot get around the per-field checks.
  auto record = before;
  record[2] = 13;
  std::string why;
  EXPECT_EQ(errorOf([&] { clock->put_Value(Variant(com::Array::bytes(record))); }, &why), com::vbErrOverflow);
  EXPECT_NE(why.find("month"), std::string::npos) << why;
  EXPECT_EQ(clock->Bytes(), before);
  // 59 is accepted for minute, which contrasts with 60 being refused for second.
  clock->get_Fields()->Item(Variant("minute"))->put_RawValue(0, Variant(std::int16_t(59)));
  EXPECT_EQ(clock->get_Fields()->Item(Variant("minute"))->get_RawValue(0).toLong(), 59);
}

// While the device is unreachable, both Send and Read raise the simulator's no-response error.
TEST_F(Dax, SendToAnUnreachableDeviceRaisesItsError) {
  auto cmd = nv(1, "nviOccManCmd");
  cmd->put_Value(Variant(std::int16_t(2)));
  lns::sim::setReachable(builder.network(), builder.name(), false);
  EXPECT_EQ(errorOf([&] { cmd->Send(127, true); }), lns::lnsErrNoResponse);
  EXPECT_EQ(errorOf([&] { nv(1, "nvoOccManCmd")->Read(); }), lns::lnsErrNoResponse);
  lns::sim::setReachable(builder.network(), builder.name(), true);
  // After reachability returns, the device output still holds 255, so the failed send of 2 changed
  // nothing on the device.
  EXPECT_EQ(device("nvoOccManCmd"), std::vector<std::uint8_t>{255});
}

// A read scope holds one snapshot of the device, yet what changes inside it is seen by the reads
// after the change: values, reachability and armed failures (counted down as without a scope).
TEST_F(Dax, AReadScopeSeesWhatChangesInsideIt) {
  // The read is a lambda so the same look-up and Read can be repeated under changing simulator
  // conditions.
  auto read = [&] { nv(1, "nvoOccManCmd")->Read(); };
  auto scope = dax->ReadScope();
  ASSERT_TRUE(scope);
  EXPECT_EQ(errorOf(read), 0);

  // A value changed in the simulator after the scope opened is still seen by the next Read.
  lns::sim::setNvBytes(builder.network(), builder.name(), "nvoOccManCmd", {1});
  auto value = nv(1, "nvoOccManCmd");
  value->Read();
  EXPECT_EQ(value->Bytes(), std::vector<std::uint8_t>{1});

  lns::sim::setReachable(builder.network(), builder.name(), false);
  EXPECT_EQ(errorOf(read), lns::lnsErrNoResponse);
  lns::sim::setReachable(builder.network(), builder.name(), true);
  EXPECT_EQ(errorOf(read), 0);

  // The fault is armed for one use: the first read fails with the injected text, and the next read
  // succeeds.
  lns::sim::injectFault(builder.network(), builder.name(), "nv:nvoOccManCmd", "broken once", 1);
  std::string why;
  EXPECT_EQ(errorOf(read, &why), lns::lnsErrInjected);
  EXPECT_EQ(why, "broken once");
  EXPECT_EQ(errorOf(read), 0);
  // Ends the scope explicitly before the saved-configuration check below.
  scope.reset();

  // Saved configuration has no device to hold.
  EXPECT_FALSE(NewDaxNode("80009C5200030403", {})->ReadScope());
}

// Drives each request variable and then checks the controller's own status variables for the
// effect.
TEST_F(Dax, RequestsTakeEffectInTheSimulatedController) {
  // Analog output 1 overridden with 50, then released.
  auto aop = nv(1, "nviAOPRequest");
  // Priority 2 is later read back as output[0].source, which ties the override to the priority
  // that sent it.
  aop->get_Fields()->Item(Variant("priority"))->put_Value(Variant(std::int32_t(2)));
  for (std::int16_t i = 0; i < 30; ++i) {
    if (i == 0)
      aop->get_Fields()->Item(Variant("aop"), Variant(i))->put_Value(Variant(50.0f));
    else
      aop->get_Fields()->Item(Variant("aop"), Variant(i))->put_RawValue(Variant(std::int32_t(32767)));
  }
  aop->Send(127, true);
  // Reads a status variable fresh from the device, then returns one field as a double.
  auto status = [&](const char* name, const char* path) {
    auto v = nv(1, name);
    v->Read();
    return v->get_Fields()->Item(Variant(path))->get_Value().toDouble();
  };
  EXPECT_DOUBLE_EQ(status("nvoAOStatus01_15", "output[0].value"), 50.0);
  EXPECT_EQ(status("nvoAOStatus01_15", "output[0].source"), 2);
  // Raw -32768 on element 0 releases the override, and the source drops back to 0.
  aop->get_Fields()->Item(Variant("aop[0]"))->put_RawValue(Variant(std::int32_t(-32768)));
  aop->Send(127, true);
  EXPECT_EQ(status("nvoAOStatus01_15", "output[0].source"), 0);

  // Binary output 30 released.
  auto bop = nv(1, "nviBOPRequest");
  // State 128 on element 29 releases binary output 30, so its source reads 0.
  bop->get_Fields()->Item(Variant("bop[29].state"))->put_Value(Variant(std::int16_t(128)));
  bop->Send(127, true);
  EXPECT_EQ(status("nvoBOStatus", "output[29].source"), 0);

  // A local binary variable set, the unit's occupancy released, the clock set, a calculation cleared.
  auto var = nv(1, "nviVarRequest");
  // Variable type 3 with index 11 lands at point[2] of the nciBV009_012 block once sent.
  var->get_Fields()->Item(Variant("varType"))->put_Value(Variant(std::int32_t(3)));
  var->get_Fields()->Item(Variant("varIndex"))->put_Value(Variant(std::int16_t(11)));
  var->get_Fields()->Item(Variant("varValue"))->put_Value(Variant(1.0f));
  var->Send(127, true);
  EXPECT_EQ(status("nciBV009_012", "point[2].value"), 1);

  auto occ = nv(2, "nviOccManCmd");
  occ->put_Value(Variant(std::int16_t(2)));
  occ->Send(127, true);
  // Occupancy command 2 sets the effective occupancy to 2 and starts a bypass time of 120.
  EXPECT_EQ(nv(1, "nvoEffectOccup")->get_Value().toLong(), 2);
  EXPECT_EQ(nv(1, "nvoBypassTime")->get_Value().toLong(), 120);
  occ->put_Value(Variant(std::int16_t(255)));
  occ->Send(127, true);
  EXPECT_EQ(nv(1, "nvoOccManCmd")->get_Value().toLong(), 255);

  auto clock = nv(0, "nviTimeSet");
  clock->get_Fields()->Item(Variant("minute"))->put_Value(Variant(std::int16_t(45)));
  clock->Send(127, true);
  EXPECT_EQ(nv(0, "nvoTimeSet")->get_Fields()->Item(Variant("minute"))->get_Value().toLong(), 45);

  auto clear = nv(1, "nviCalcDataClear");
  clear->put_Value(Variant(std::int32_t(1)));
  clear->Send(127, true);
  // Clearing with value 1 zeroes the first calculation's "today" total.
  EXPECT_EQ(status("nvoCalcStatus", "calc[0].today"), 0);
}

// The send log receives each field or whole-value write as variable, path, type number and shown
// value. Array values are shown as raw characters, so a password hidden inside a whole record
// would still be caught by the "9999" check.
TEST_F(Dax, LogsSeeFieldWritesAndModesButNoPassword) {
  std::vector<std::string> sends, modes;
  SetDaxSendLog([&](const std::string& variable, const std::string& path, const Variant& value) {
    std::string shown = value.isArray() ? std::string(reinterpret_cast<const char*>(value.toBytes().data()), value.toBytes().size())
                                        : value.toString();
    sends.push_back(variable + "." + path + " " + std::to_string(static_cast<int>(value.vt())) + " " + shown);
  });
  SetDaxModeLog([&](const std::string& what) { modes.push_back(what); });
  auto users = nv(1, "nciUserNames");
  users->get_Fields()->Item(Variant("user[0].password"))->put_Value(Variant("9999"));
  users->get_Fields()->Item(Variant("user[0].name"))->put_Value(Variant("Boss"));
  auto control = dax->get_ModeControl();
  control->Enter(2, 1);
  // Send adds nothing to the send log: only the two field writes and the whole-value write are
  // counted, which makes three entries.
  users->Send(127, true);
  control->Leave(2);
  // Writing the record's own bytes back logs the whole record, which must still show the password
  // masked.
  users->put_Value(Variant(com::Array::bytes(users->Bytes())));
  ASSERT_EQ(sends.size(), 3u);
  EXPECT_EQ(sends[0], "nciUserNames.user[0].password 8 ********");
  EXPECT_EQ(sends[1], "nciUserNames.user[0].name 8 Boss");
  EXPECT_NE(sends[2].find("********"), std::string::npos);
  EXPECT_EQ(modes, (std::vector<std::string>{"Enter(2, 1)", "Leave(2)"}));
  for (const auto& s : sends) EXPECT_EQ(s.find("9999"), std::string::npos) << s;
  // The traffic log shows the record without the password either.
  bool seen = false;
  // Only traffic for nciUserNames is checked, and at least one entry must exist so the loop cannot
  // pass vacuously.
  for (const auto& t : lns::sim::traffic(builder.network(), builder.name())) {
    if (t.member != "nciUserNames") continue;
    seen = true;
    // Looks for the spaced hex of the password's four characters, which must not appear in the
    // traffic text.
    EXPECT_EQ(t.detail.find("39 39 39 39"), std::string::npos) << t.detail;
    EXPECT_NE(t.detail.find("**"), std::string::npos) << t.detail;
  }
  EXPECT_TRUE(seen);
  // Byte 24 of the record holds the first password character, so masking applies only to logs and
  // not to the data sent.
  EXPECT_EQ(device("nciUserNames")[24], '9');  // but the device has it
}

TEST_F(Dax, DeviceIdentity) {
  auto info = dax->get_DeviceInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->get_ProgramID(), layout::kProgramId);
  EXPECT_EQ(info->get_ManufacturerID(), "0009C");
  EXPECT_EQ(info->get_NeuronID().size(), 12u);
  EXPECT_EQ(info->StateText(false, true), "Configured, Online");
  // The two flags change the text, from the state and online status to the state with a number in
  // parentheses.
  EXPECT_EQ(info->StateText(true, false), "Configured (4)");
  EXPECT_EQ(info->get_Location(), builder.name());
  EXPECT_FALSE(dax->IsZcf());
}

// describe takes lines of "variable.path = value" before build, and a bad line raises
// vbErrInvalidCall naming its line number. Building the same controller name twice raises
// lnsErrDuplicate.
TEST(ControllerBuilder, DescribedUnreachableAndRefused) {
  qx740::testing::ControllerBuilder builder("QX-9", "Plant");
  builder.describe("nciQXC_cfg.profileType = 2\nnviOccManCmd@3 = 1").reachable(false);
  auto node = builder.build();
  EXPECT_EQ(node->get_ProgramID(), layout::kProgramId);
  EXPECT_FALSE(lns::sim::reachable("Plant", "QX-9"));
  // profileType = 2 is stored at byte 3 of the configuration record.
  EXPECT_EQ(lns::sim::nvBytes("Plant", "QX-9", "nciQXC_cfg")[3], 2);
  std::string why;
  EXPECT_EQ(errorOf([&] { builder.describe("ok.x = 1"); }, &why), com::vbErrInvalidCall);
  EXPECT_NE(why.find("line 1"), std::string::npos) << why;
  EXPECT_EQ(errorOf([&] { builder.build(); }), lns::lnsErrDuplicate);
}

// A node built from saved configuration bytes has no device info. Only configuration variables
// exist there, status and request variables return null, and object -1 offers no nciLocation.
TEST(DaxZcf, ConfigurationIsThereAndStatusIsNothing) {
  layout::ControllerImage image;
  image.apply("nciQXC_cfg.profileType = 2");
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> saved;
  // Saves every configuration variable by name from object 1 of the image.
  for (const auto& name : layout::configurationNames()) saved.emplace_back(name, image.find(name, 1)->bytes);
  auto dax = NewDaxNode(layout::kProgramId, saved);
  EXPECT_TRUE(dax->IsZcf());
  EXPECT_FALSE(dax->get_DeviceInfo());
  auto cfg = dax->LonMarkObject(1)->NetworkVariable("nciQXC_cfg");
  ASSERT_TRUE(cfg);
  cfg->Read();
  EXPECT_EQ(cfg->get_Fields()->Item(Variant("profileType"))->get_Value().toLong(), 2);
  for (const char* status : {"nvoQXCStatus", "nviAOPRequest", "nvoBOStatus"})
    EXPECT_FALSE(dax->LonMarkObject(1)->NetworkVariable(status)) << status;
  EXPECT_FALSE(dax->LonMarkObject(-1)->NetworkVariable("nciLocation"));
  EXPECT_EQ(dax->LonMarkObject(1)->Names().size(), 117u);
  // A send keeps the change for later look-ups.
  cfg->get_Fields()->Item(Variant("profileType"))->put_Value(Variant(1));
  // With no device, Send stores the change in the node, so a new look-up returns the new value.
  cfg->Send(127, true);
  EXPECT_EQ(dax->LonMarkObject(1)->NetworkVariable("nciQXC_cfg")->get_Fields()->Item(Variant("profileType"))->get_Value().toLong(), 1);

  // Not configuration, or the wrong size: error 5.
  for (auto bad : {std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{{"nvoQXCStatus", std::vector<std::uint8_t>(8)}},
                   {{"nciQXC_cfg", std::vector<std::uint8_t>(3)}}}) {
    std::string why;
    EXPECT_EQ(errorOf([&] { NewDaxNode(layout::kProgramId, bad); }, &why), com::vbErrInvalidCall);
    EXPECT_NE(why.find(bad[0].first), std::string::npos) << why;
  }
}

// A file saved while user names had 16 characters loads, its names read as stored, and a name
// of 24 characters fits from then on.
TEST(DaxZcf, SecurityTableOfTheOlderLayoutLoads) {
  // A 216-byte record stands for the older layout, with a 16-character name written at offset 27,
  // which loads as user[1].name.
  std::vector<std::uint8_t> old(216, 0);
  const std::string name = "Sixteen letters!";
  std::copy(name.begin(), name.end(), old.begin() + 27);
  auto dax = NewDaxNode(layout::kProgramId, {{"nciUserNames", old}});
  auto users = dax->LonMarkObject(1)->NetworkVariable("nciUserNames");
  ASSERT_TRUE(users);
  // Loading widens the record to the current 280-byte layout, after which a 24-character name
  // fits.
  EXPECT_EQ(users->Bytes().size(), 280u);
  EXPECT_EQ(users->get_Fields()->Item(Variant("user[1].name"))->get_Value().toString(), name);
  users->get_Fields()->Item(Variant("user[1].name"))->put_Value(Variant("Twenty-four letters each"));
  EXPECT_EQ(users->get_Fields()->Item(Variant("user[1].name"))->get_Value().toString(), "Twenty-four letters each");
}

}  // namespace
