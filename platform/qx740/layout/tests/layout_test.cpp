/*
 * Tests the variable layout table, the byte codec, the in-memory controller image and the
 * simulated controller. Tests find a Variable by name and object, turn a text path into a Slot
 * with resolve, then read or write its bytes as scaled values, raw numbers or text. The codec
 * answers OutOfRange for anything a field cannot hold and leaves the buffer unchanged.
 * ControllerImage takes "name.path = value" lines through apply. ImageDevice lets react read
 * request variables from that image and write status variables back into it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "com/testing/comma_locale.h"
#include "qx740/layout/codec.h"
#include "qx740/layout/image.h"
#include "qx740/layout/sim.h"
#include "qx740/layout/table.h"

using namespace qx740::layout;

namespace {

// Every field of every variable lies inside its record, elements included.
void expectInside(const std::string& where, const std::vector<Field>& fields, int base, int size) {
  // A field's extent is offset plus count times size, so an array of 30 two-byte elements at
  // offset 1 ends at 61 and needs a record of at least 61 bytes. Struct fields recurse with base
  // 0, because their own fields are relative to one element.
  for (const auto& f : fields) {
    const int extent = f.offset + f.count * f.size;
    EXPECT_GT(f.size, 0) << where << "." << f.name;
    EXPECT_LE(base + extent, base + size) << where << "." << f.name;
    if (f.type == Type::Bitfield) {
      // A bitfield's starting bit plus its width must stay inside the bits of its storage bytes.
      EXPECT_LE(f.bit + f.bits, f.size * 8) << where << "." << f.name;
    }
    if (f.type == Type::Struct) expectInside(where + "." + f.name, f.fields, 0, f.size);
  }
}

// There are 117 configuration names, each found on object 1 and flagged config. Every table entry
// is at most 280 bytes and keeps its fields inside its record.
TEST(LayoutTable, ConfigurationVariablesAreTheRevisionsInItsOrder) {
  const auto& names = configurationNames();
  ASSERT_EQ(names.size(), 117u);
  EXPECT_EQ(names[65], "nciQXC_cfg");
  EXPECT_EQ(names[116], "nciRemoteIOCnfg");
  for (const auto& n : names) {
    const Variable* v = find(n, 1);
    ASSERT_TRUE(v) << n;
    EXPECT_TRUE(v->config) << n;
  }
  for (const auto& v : table()) {
    EXPECT_LE(v.size, 280) << v.name;  // the network stand-in's longest variable
    expectInside(v.name, v.fields, 0, v.size);
  }
}

TEST(LayoutTable, NamesAreFoundPerObject) {
  // Lookup ignores case but depends on the object: object 1 has nvoQXCStatus and object 0 does
  // not. Object -1 is also an object with entries of its own.
  EXPECT_EQ(find("NVOQXCSTATUS", 1)->name, "nvoQXCStatus");
  EXPECT_EQ(find("nvoQXCStatus", 0), nullptr);
  EXPECT_EQ(find("nciLocation", -1)->size, 31);
  for (int lm : {1, 2, 3}) EXPECT_TRUE(find("nviOccManCmd", lm)) << lm;
  // A variable of the controller without an entry takes its standard type's layout.
  Variable temp = layoutFor("nvoTemp01", 1, 2, 105, false);
  ASSERT_EQ(temp.fields.size(), 1u);
  EXPECT_DOUBLE_EQ(temp.fields[0].scale, 0.01);
  // With type 0 the layout falls back to a single array field whose count is the 5 passed as the
  // third argument.
  Variable unknown = layoutFor("nvoOdd", 1, 5, 0, false);
  EXPECT_EQ(unknown.fields[0].count, 5);
}

// aop is an array of two-byte elements starting at byte 1, after a one-byte field. With a scale of
// 0.01, writing 50.0 stores raw 5000, high byte first.
TEST(LayoutCodec, NumbersAreBigEndianAndScaled) {
  const Variable& aop = *find("nviAOPRequest", 1);
  Bytes b(61, 0);
  Slot first = resolve(aop, "aop[0]");
  ASSERT_TRUE(first.field);
  EXPECT_EQ(writeValue(b, first, 50.0), Status::Ok);
  EXPECT_EQ(b[1], 0x13);  // 5000 = 0x1388
  EXPECT_EQ(b[2], 0x88);
  EXPECT_DOUBLE_EQ(readRaw(b, first), 5000);
  EXPECT_NEAR(readValue(b, first), 50.0, 1e-9);
  // Negative values of a signed field.
  Slot last = resolve(aop, "AOP[29]");
  EXPECT_EQ(writeValue(b, last, -1.5), Status::Ok);
  EXPECT_EQ(b[59], 0xFF);
  EXPECT_EQ(b[60], 0x6A);
  EXPECT_DOUBLE_EQ(readRaw(b, last), -150);
}

TEST(LayoutCodec, AnalogOutputLimitsNeverMeetTheMarks) {
  const Variable& aop = *find("nviAOPRequest", 1);
  Slot s = resolve(aop, "aop[4]");
  struct Case {
    double value;
    Status status;
    double raw;
  };
  // Scaled writes accept at most ±163.84, which is raw ±16384. 163.85 and beyond fail and leave
  // the buffer at raw 0.
  for (Case c : {Case{163.84, Status::Ok, 16384}, Case{-163.84, Status::Ok, -16384}, Case{0, Status::Ok, 0},
                 Case{163.85, Status::OutOfRange, 0}, Case{-163.85, Status::OutOfRange, 0},
                 Case{327.67, Status::OutOfRange, 0}}) {
    Bytes b(61, 0);
    EXPECT_EQ(writeValue(b, s, c.value), c.status) << c.value;
    EXPECT_DOUBLE_EQ(readRaw(b, s), c.raw) << c.value;
  }
  // The marks are raw values.
  for (double mark : {-32768.0, 32767.0}) {
    Bytes b(61, 0);
    EXPECT_EQ(writeRaw(b, s, mark), Status::Ok);
    EXPECT_DOUBLE_EQ(readRaw(b, s), mark);
  }
}

TEST(LayoutCodec, ValuesThatDoNotFitChangeNothing) {
  const Variable& bop = *find("nviBOPRequest", 1);
  const Variable& users = *find("nciUserNames", 1);
  const Variable& req = *find("nviVarRequest", 1);
  struct Case {
    const Variable* v;
    const char* path;
    double raw;
  };
  // Each raw value is one the field cannot hold: past its width, negative for an unsigned field,
  // fractional, or 2 for a one-bit flag.
  for (Case c : {Case{&bop, "bop[3].state", 256}, Case{&bop, "bop[3].state", -1}, Case{&bop, "priority", 2.5},
                 Case{&req, "varIndex", 65536}, Case{&users, "user[0].enabled", 2}}) {
    // Filling with 0x5A rather than 0 makes any partial write visible in the comparison below.
    Bytes b(static_cast<std::size_t>(c.v->size), 0x5A);
    const Bytes before = b;
    EXPECT_EQ(writeRaw(b, resolve(*c.v, c.path), c.raw), Status::OutOfRange) << c.path << " " << c.raw;
    EXPECT_EQ(b, before) << c.path;
  }
  Bytes b(280, 0);
  // Each user record is 35 bytes (280 = 8 × 35), and the name takes its first 24. So 24 characters
  // fit with no terminator, and 25 are refused without touching any byte.
  Slot name = resolve(users, "user[7].name");
  EXPECT_EQ(writeText(b, name, "Twenty-five letters, each"), Status::OutOfRange);
  EXPECT_EQ(b, Bytes(280, 0));
  EXPECT_EQ(writeText(b, name, "Twenty-four letters each"), Status::Ok);
  EXPECT_EQ(readText(b, name), "Twenty-four letters each");
}

TEST(LayoutCodec, DatesTimesAndCalibrationsKeepTheirRanges) {
  struct Case {
    const char* variable;
    const char* path;
    double value;
    bool fits;
  };
  const Case cases[] = {
      {"nviTimeSet", "month", 13, false},       {"nviTimeSet", "month", 0, false},
      {"nviTimeSet", "month", 12, true},        {"nviTimeSet", "day", 32, false},
      {"nviTimeSet", "day", 0, false},          {"nviTimeSet", "hour", 24, false},
      {"nviTimeSet", "minute", 60, false},      {"nviTimeSet", "second", 59, true},
      {"nviTimeSet", "year", 1979, false},      {"nviTimeSet", "year", 2115, true},
      {"nviTimeSet", "year", 2116, false},      {"nciTimeSchedule", "eventTime[5]", 86399, true},
      {"nciTimeSchedule", "eventTime[5]", 30, true}, {"nciTimeSchedule", "eventTime[5]", 86400, true},
      {"nciTimeSchedule", "eventTime[5]", 100000, false}, {"nciTimeSchedule", "eventTime[5]", -1, false},
      {"nciExSched17_20", "exception[3].eventTime[3]", 86401, false},
      {"nciExSched17_20", "exception[3].eventTime[3]", 45, true},
      {"nciUserCfgIn4", "cal[8].outputHigh", 20000, true}, {"nciUserCfgIn4", "cal[8].valueHigh", 2000, true},
      {"nciUserCfgOut5", "cal[5].outputOpen", -500.25, true},
  };
  for (const Case& c : cases) {
    // nviTimeSet lives on object 0, while every other variable in the table of cases lives on
    // object 1.
    const Variable& v = *find(c.variable, std::string(c.variable) == "nviTimeSet" ? 0 : 1);
    const Slot s = resolve(v, c.path);
    ASSERT_TRUE(s.field) << c.path;
    for (bool raw : {false, true}) {
      SCOPED_TRACE(std::string(c.variable) + "." + c.path + " = " + std::to_string(c.value) + (raw ? " raw" : ""));
      Bytes b(static_cast<std::size_t>(v.size), 0);
      // Each case runs twice. In raw mode the value is divided by the field's scale and rounded
      // with nearbyint before writeRaw, so the expected read-back is that rounded raw times the
      // scale rather than the value itself.
      const double written = raw ? c.value / s.field->scale : c.value;
      const Status st = raw ? writeRaw(b, s, std::nearbyint(written)) : writeValue(b, s, written);
      if (!c.fits) {
        EXPECT_EQ(st, Status::OutOfRange);
        // A refused write must leave the zeroed record exactly as it was.
        EXPECT_EQ(b, Bytes(b.size(), 0));
      } else {
        EXPECT_EQ(st, Status::Ok);
        EXPECT_DOUBLE_EQ(readValue(b, s), raw ? std::nearbyint(written) * s.field->scale : c.value);
      }
    }
  }
  // A whole record is checked the same way.
  const Variable& clock = *find("nviTimeSet", 0);
  // outsideLimits names the first field out of its limits and answers an empty string when every
  // field fits. The third byte is the month, so 13 fails and 12 passes.
  EXPECT_EQ(outsideLimits(clock, {0x07, 0xEA, 13, 14, 9, 30, 0}), "month");
  EXPECT_EQ(outsideLimits(clock, {0x07, 0xEA, 12, 14, 9, 30, 0}), "");
  Bytes schedule(112, 0);
  // The 112-byte schedule holds 28 four-byte big-endian event times. Setting byte 1 of the last
  // entry puts it far past 86400.
  schedule[4 * 27 + 1] = 0x02;  // eventTime[27] = 131072
  EXPECT_EQ(outsideLimits(*find("nciTimeSchedule", 1), schedule), "eventTime[27]");
}

TEST(LayoutCodec, BitfieldsKeepTheirNeighbours) {
  const Variable& users = *find("nciUserNames", 1);
  Bytes b(280, 0);
  // user[1] starts at byte 35, and its flags lie at bytes 32 to 34 of the record. Writing one flag
  // must not clear the others sharing those bytes.
  EXPECT_EQ(writeRaw(b, resolve(users, "user[1].supervisor"), 1), Status::Ok);
  EXPECT_EQ(writeRaw(b, resolve(users, "user[1].enabled"), 1), Status::Ok);
  EXPECT_EQ(writeRaw(b, resolve(users, "user[1].downloadFlash"), 1), Status::Ok);
  EXPECT_EQ(b[35 + 32], 0x03);
  EXPECT_EQ(b[35 + 33], 0x10);  // bit 12 of the big-endian word
  EXPECT_EQ(b[35 + 34], 0x00);
  EXPECT_EQ(writeRaw(b, resolve(users, "user[1].enabled"), 0), Status::Ok);
  // Clearing enabled (bit value 1) leaves supervisor (bit value 2) set.
  EXPECT_EQ(b[35 + 32], 0x02);
}

// A security table stored with 16-character names (27 bytes a user) reads as today's record.
TEST(LayoutTable, OlderSecurityTableWidensItsNames) {
  // The older table has 8 users of 27 bytes each: a 16-byte name, an 8-byte password, two flag
  // bytes and a display byte at offset 26. fromOlderLayout must move each of these into the
  // 35-byte record.
  Bytes old(216, 0);
  const std::string name = "Sixteen letters!", password = "Pass1234";
  std::copy(name.begin(), name.end(), old.begin() + 27 + 0);
  std::copy(password.begin(), password.end(), old.begin() + 27 + 16);
  old[27 + 24] = 0x03;  // enabled, supervisor
  old[27 + 25] = 0x10;  // downloadFlash
  old[7 * 27 + 26] = 0x01;  // user 7: custom display 1
  auto now = fromOlderLayout("NCIUSERNAMES", 1, old);
  ASSERT_TRUE(now);
  const Variable& users = *find("nciUserNames", 1);
  ASSERT_EQ(static_cast<int>(now->size()), users.size);
  EXPECT_EQ(readText(*now, resolve(users, "user[1].name")), name);
  EXPECT_EQ(readText(*now, resolve(users, "user[1].password")), password);
  EXPECT_EQ(readRaw(*now, resolve(users, "user[1].enabled")), 1);
  EXPECT_EQ(readRaw(*now, resolve(users, "user[1].supervisor")), 1);
  EXPECT_EQ(readRaw(*now, resolve(users, "user[1].downloadFlash")), 1);
  EXPECT_EQ(readRaw(*now, resolve(users, "user[7].display1")), 1);
  // A user whose bytes were all zero in the older table reads back as an empty name.
  EXPECT_EQ(readText(*now, resolve(users, "user[0].name")), "");
  // Today's size, another variable or another object: no older record.
  EXPECT_FALSE(fromOlderLayout("nciUserNames", 1, *now));
  EXPECT_FALSE(fromOlderLayout("nciUserCfgOut1", 1, old));
  EXPECT_FALSE(fromOlderLayout("nciUserNames", 2, old));
}

TEST(LayoutTable, OnlyPasswordsAreSecret) {
  auto mask = secretBytes("nciUserNames", 1, 280);
  // Only bytes 24 to 31 of each 35-byte user, the password, are secret.
  for (int k = 0; k < 280; ++k) EXPECT_EQ(mask[static_cast<std::size_t>(k)], k % 35 >= 24 && k % 35 < 32) << k;
  for (const auto& v : table()) {
    if (v.name == "nciUserNames") continue;
    auto m = secretBytes(v.name, v.lm, v.size);
    EXPECT_EQ(std::count(m.begin(), m.end(), true), 0) << v.name;
  }
  // A size that matches no known layout of the variable gives an all-false mask.
  EXPECT_TRUE(secretBytes("nciUserNames", 1, 12) == std::vector<bool>(12, false));  // another layout
}

TEST(LayoutCodec, PathsThatDoNotResolve) {
  const Variable& bop = *find("nviBOPRequest", 1);
  // Each path fails for a different reason: empty, unknown name, index 30 past the last of 30
  // elements, unknown member, member of a number, non-numeric index, unclosed bracket, member of
  // an array without an index, trailing dot. Each one must also fill the reason string.
  for (const char* p : {"", "nope", "bop[30]", "bop[1].nope", "priority.x", "bop[x]", "bop[1", "bop.state", "bop[1]."}) {
    std::string why;
    EXPECT_FALSE(resolve(bop, p, &why).field) << p;
    EXPECT_FALSE(why.empty()) << p;
  }
  Slot whole = resolve(bop, "bop");
  EXPECT_TRUE(whole.whole);
  // element and subField step down from a whole-array slot. bop starts at byte 1 with 2-byte
  // elements, and value is byte 1 of its element, so 1 + 3 × 2 + 1 = 8.
  Slot third = element(whole, 3);
  EXPECT_EQ(subField(third, "value").offset, 1 + 3 * 2 + 1);
}

TEST(ControllerImage, ExceptionDatesCountFromNineteenEighty) {
  using namespace std::chrono;
  ControllerImage image;
  auto date = [&](const char* field) {
    const auto seconds = static_cast<long long>(image.value("nciExSched01_04", 1, std::string("exception[0].") + field));
    // Exception dates count seconds from 1 January 1980. Truncating to days gives the calendar
    // date the default image stores for exception 0.
    return year_month_day(floor<days>(sys_days(1980y / January / 1) + std::chrono::seconds(seconds)));
  };
  EXPECT_EQ(image.text("nciExSched01_04", 1, "exception[0].name"), "Christmas");
  EXPECT_EQ(date("startDate"), 2026y / December / 25);
  EXPECT_EQ(date("stopDate"), 2026y / December / 26);
}

TEST(ControllerImage, ErrorsNeverShowASecret) {
  ControllerImage image;
  // Each line fails on a password: too long for 8 bytes, a number for text, user 9 past the 8
  // users, or a missing '='. The error must name the line but never echo the value.
  for (const char* line : {"nciUserNames.user[0].password = \"Secret1234567\"", "nciUserNames.user[0].password = 4242",
                           "nciUserNames.user[9].password = \"Secret12\"", "nciUserNames.user[0].password \"Secret12\""}) {
    try {
      image.apply(line);
      ADD_FAILURE() << line;
    } catch (const std::invalid_argument& e) {
      const std::string why = e.what();
      EXPECT_EQ(why.find("Secret"), std::string::npos) << why;
      EXPECT_EQ(why.find("4242"), std::string::npos) << why;
      EXPECT_NE(why.find("line 1"), std::string::npos) << why;
    }
  }
  // None of the failed lines changed the default password.
  EXPECT_EQ(image.text("nciUserNames", 1, "user[0].password"), "1234");
  // Other fields still show the setting that failed.
  try {
    // For a field that is not secret, the error quotes the rejected value.
    image.apply("nciUserNames.user[0].name = \"Twenty-five letters, each!\"");
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Twenty-five letters, each!"), std::string::npos) << e.what();
  }
}

TEST(ControllerImage, DefaultsAndDescriptions) {
  // The constructor's text becomes the location text of object -1.
  ControllerImage image("Plant Room");
  EXPECT_EQ(image.text("nciLocation", -1, "text"), "Plant Room");
  // Every variable has its layout's size; configuration and status come filled.
  for (const auto& v : image.variables()) {
    if (const Variable* l = find(v.name, v.lm)) {
      EXPECT_EQ(static_cast<int>(v.bytes.size()), l->size) << v.name;
    }
  }
  EXPECT_EQ(image.text("nciUIP01_03", 1, "input[0].name"), "Supply Air Temp");
  EXPECT_EQ(image.value("nciRemoteIOCnfg", 1, "moduleType[1]"), 1);
  EXPECT_EQ(image.value("nciUserNames", 1, "user[0].supervisor"), 0);

  // In apply's text, '#' starts a comment only outside quotes. "@2" picks the object, and a
  // variable without "@" goes to object 1.
  image.apply(R"(# a comment
    nciQXC_cfg.profileType = 2
    nciUIP01_03.input[1].name = "Return # Air"   # quoted hash
    nviOccManCmd@2 = 1
    nvoAOStatus01_15.output[0].value = 42.5
  )");
  EXPECT_EQ(image.value("nciQXC_cfg", 1, "profileType"), 2);
  EXPECT_EQ(image.text("nciUIP01_03", 1, "input[1].name"), "Return # Air");
  EXPECT_EQ(image.value("nviOccManCmd", 2, ""), 1);
  // Setting object 2 left object 1's nviOccManCmd at its default of 255.
  EXPECT_EQ(image.value("nviOccManCmd", 1, ""), 255);
  EXPECT_FLOAT_EQ(static_cast<float>(image.value("nvoAOStatus01_15", 1, "output[0].value")), 42.5f);

  struct Bad {
    const char* text;
    const char* mentions;
  };
  // Each bad line must raise an error that mentions its cause: the line number, the unknown
  // member, a value too large, a non-number, a missing '=', a whole record assigned one value, or
  // an unknown object.
  for (Bad b : {Bad{"\n\nnciNope.x = 1", "line 3"}, Bad{"nciQXC_cfg.nope = 1", "nope"},
                Bad{"nciQXC_cfg.profileType = 256", "does not fit"}, Bad{"nciQXC_cfg.profileType = two", "not a number"},
                Bad{"nciQXC_cfg.profileType", "expected"}, Bad{"nciQXC_cfg = 1", "several fields"},
                Bad{"nviOccManCmd@9 = 1", "object 9"}}) {
    try {
      image.apply(b.text);
      ADD_FAILURE() << b.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
    }
  }
  // None of the failed lines changed the profileType set earlier.
  EXPECT_EQ(image.value("nciQXC_cfg", 1, "profileType"), 2);
}

// The simulated controller over an image.
class ImageDevice : public DeviceBytes {
public:
  explicit ImageDevice(ControllerImage& image) : image_(image) {}
  // Copies the variable's bytes out and answers whether the image has that name on that object.
  // value is untouched when it does not.
  bool get(std::string_view name, int lm, Bytes& value) override {
    auto* v = image_.find(name, lm);
    if (v) value = v->bytes;
    return v != nullptr;
  }
  void set(std::string_view name, int lm, const Bytes& value) override { image_.find(name, lm)->bytes = value; }

private:
  ControllerImage& image_;
};

TEST(SimulatedController, RequestsChangeTheStatus) {
  ControllerImage image;
  ImageDevice device(image);
  // Applies the description to the image, then lets react handle the request variable as if the
  // device had received it.
  auto write = [&](const char* description, const char* name, int lm) {
    image.apply(description);
    react(device, name, lm);
  };
  // Override analog output 17 (second status block) and release output 2; the rest untouched.
  const double before = image.value("nvoAOStatus01_15", 1, "output[2].value");
  // aop[16] is output 17. The first status block covers outputs 1 to 15, so output 17 is index 1
  // of the second block, and its source shows the request's priority 2.
  write("nviAOPRequest.priority = 2\nnviAOPRequest.aop[16] = 55.25", "nviAOPRequest", 1);
  EXPECT_FLOAT_EQ(static_cast<float>(image.value("nvoAOStatus16_30", 1, "output[1].value")), 55.25f);
  EXPECT_EQ(image.value("nvoAOStatus16_30", 1, "output[1].source"), 2);
  EXPECT_EQ(image.value("nvoAOStatus01_15", 1, "output[2].value"), before);
  // Writes the raw marks straight into the request bytes: 0x7FFF into aop[16] and 0x8000 into
  // aop[1]. After react, output 2 is released (source 0), while output 17 keeps source 2.
  image.find("nviAOPRequest", 1)->bytes[1 + 2 * 16] = 0x7F;
  image.find("nviAOPRequest", 1)->bytes[2 + 2 * 16] = 0xFF;
  image.find("nviAOPRequest", 1)->bytes[1 + 2 * 1] = 0x80;
  image.find("nviAOPRequest", 1)->bytes[2 + 2 * 1] = 0x00;
  react(device, "nviAOPRequest", 1);
  EXPECT_EQ(image.value("nvoAOStatus01_15", 1, "output[1].source"), 0);
  EXPECT_EQ(image.value("nvoAOStatus16_30", 1, "output[1].source"), 2);

  // With priority still 2 from earlier, state 1 overrides binary output 30, and state 128 releases
  // it back to source 0.
  write("nviBOPRequest.bop[29].state = 1\nnviBOPRequest.bop[29].value = 1", "nviBOPRequest", 1);
  EXPECT_EQ(image.value("nvoBOStatus", 1, "output[29].value"), 1);
  EXPECT_EQ(image.value("nvoBOStatus", 1, "output[29].source"), 2);
  write("nviBOPRequest.bop[29].state = 128\nnviBOPRequest.bop[29].value = 0", "nviBOPRequest", 1);
  EXPECT_EQ(image.value("nvoBOStatus", 1, "output[29].source"), 0);

  // varType 1 with varIndex 8 lands in the block whose points start at 7, at point[1]. varType 3
  // with index 120 lands at point[3] of the block that starts at 117.
  write("nviVarRequest.varType = 1\nnviVarRequest.varIndex = 8\nnviVarRequest.varValue = 71.5", "nviVarRequest", 1);
  EXPECT_FLOAT_EQ(static_cast<float>(image.value("nciAV007_012", 1, "point[1].value")), 71.5f);
  write("nviVarRequest.varType = 3\nnviVarRequest.varIndex = 120\nnviVarRequest.varValue = 1", "nviVarRequest", 1);
  EXPECT_EQ(image.value("nciBV117_120", 1, "point[3].value"), 1);

  // Bypass from the SCC object's command, then release to the schedule's state.
  write("nviOccManCmd@2 = 2", "nviOccManCmd", 2);
  EXPECT_EQ(image.value("nvoOccManCmd", 1, ""), 2);
  EXPECT_EQ(image.value("nvoEffectOccup", 1, ""), 2);
  EXPECT_EQ(image.value("nvoBypassTime", 1, ""), 120);
  write("nvoOccSchedule.current_state = 1\nnviOccManCmd@2 = 255", "nviOccManCmd", 2);
  EXPECT_EQ(image.value("nvoOccManCmd", 1, ""), 255);
  EXPECT_EQ(image.value("nvoEffectOccup", 1, ""), 1);
  EXPECT_EQ(image.value("nvoBypassTime", 1, ""), 0);

  // A time set on object 0 is echoed into nvoTimeSet.
  write("nviTimeSet.year = 2027\nnviTimeSet.hour = 23", "nviTimeSet", 0);
  EXPECT_EQ(image.value("nvoTimeSet", 0, "year"), 2027);
  EXPECT_EQ(image.value("nvoTimeSet", 0, "hour"), 23);

  // calc[1] must start nonzero so that clearing it is observable. Clear value 2 zeroes calc[1]
  // only and leaves calc[0] alone.
  ASSERT_NE(image.value("nvoCalcStatus", 1, "calc[1].startsPeriod"), 0);
  write("nviCalcDataClear = 2", "nviCalcDataClear", 1);
  EXPECT_EQ(image.value("nvoCalcStatus", 1, "calc[1].today"), 0);
  EXPECT_EQ(image.value("nvoCalcStatus", 1, "calc[1].startsPeriod"), 0);
  EXPECT_NE(image.value("nvoCalcStatus", 1, "calc[0].today"), 0);
}

// An image file's numbers have a '.' point whatever the locale of the program that reads it.
TEST_F(CommaLocale, ImageNumbersReadThePoint) {
  // The fixture is named for a comma decimal locale. apply must still parse '.' as the decimal
  // point, reject "42,5", and format the failed value as 256.500000.
  ControllerImage image;
  image.apply("nvoAOStatus01_15.output[0].value = 42.5");
  EXPECT_FLOAT_EQ(static_cast<float>(image.value("nvoAOStatus01_15", 1, "output[0].value")), 42.5f);
  EXPECT_THROW(image.apply("nvoAOStatus01_15.output[0].value = 42,5"), std::invalid_argument);
  try {
    image.apply("nciQXC_cfg.profileType = 256.5");
    ADD_FAILURE() << "256.5 fits a byte";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("the value 256.500000 does not fit"), std::string::npos) << e.what();
  }
}

}  // namespace
