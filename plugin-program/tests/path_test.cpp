// Object paths, their resolution on the demo network, and the small text routines.
#include <gtest/gtest.h>

#include "com/error.h"
#include "com/locale.h"
#include "com/scoped_seam.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "plugin_program/ObjectPath.h"
#include "plugin_program/ProcessState.h"

using com::Variant;
namespace pp = plugin_program;

namespace {

// SplitAt returns the text before the first separator unchanged and puts the trimmed remainder in
// rest; with no separator the whole text is returned and rest becomes empty.
TEST(SplitAt, Cases) {
  struct Case {
    const char *s, *sep, *left, *rest;
  } cases[] = {
      {"abc", "/", "abc", ""},
      {"a / b ", "/", "a ", "b"},  // left keeps its blank, rest is trimmed
      {"a/b/c", "/", "a", "b/c"},
      {"/a", "/", "", "a"},
      {"a/", "/", "a", ""},
      {"", "/", "", ""},
      {"Kind: Name", ":", "Kind", "Name"},
      {"ab:", ":", "ab", ""},
      {"a\xC3\xA9/b", "/", "a\xC3\xA9", "b"},
  };
  for (const auto& c : cases) {
    // Seeded with "stale" to show rest is overwritten even when the remainder is empty.
    std::string rest = "stale";
    EXPECT_EQ(pp::SplitAt(c.s, c.sep, rest), c.left) << c.s;
    EXPECT_EQ(rest, c.rest) << c.s;
  }
}

// ParseObjectPath splits at "/" and stops at the first element that is empty, so "/Demo/Building"
// gives nothing. E.g. " Demo/ Building /AHU-1  " gives " Demo", then the trimmed rest gives
// "Building ", then "AHU-1".
TEST(ObjectPath, ElementsUpToTheFirstEmptyOne) {
  struct Case {
    const char* path;
    std::vector<std::string> elements;
  } cases[] = {
      {"Demo/Building/AHU-1", {"Demo", "Building", "AHU-1"}},
      {"", {}},
      {"/Demo/Building", {}},
      {"Demo//Building/AHU-1", {"Demo"}},
      {"Demo /  Building/AHU-1 ", {"Demo ", "Building", "AHU-1"}},
      {"Demo/Building/", {"Demo", "Building"}},
      {" Demo/ Building /AHU-1  ", {" Demo", "Building ", "AHU-1"}},  // only the last loses its trailing blanks
      {"Demo/   /AHU-1", {"Demo"}},
      {"Demo ", {"Demo "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pp::ParseObjectPath(c.path), static_cast<std::int16_t>(c.elements.size())) << c.path;
    EXPECT_EQ(pp::g_ObjectPath, c.elements) << c.path;
    EXPECT_EQ(pp::g_ObjectPathCount, static_cast<std::int16_t>(c.elements.size()));
  }
}

// The one-pass split gives what splitting at "/" and going on with the trimmed rest gives, for
// every text of up to six characters made of a letter, a blank and the slash.
TEST(ObjectPath, OnePassAgreesWithSplittingTheRest) {
  // The reference: split at "/", continue with the trimmed rest, and stop at the first empty part.
  auto bySplitAt = [](const std::string& path) {
    std::vector<std::string> elements;
    std::string rest;
    for (std::string part = pp::SplitAt(path, "/", rest); !part.empty(); part = pp::SplitAt(rest, "/", rest))
      elements.push_back(part);
    return elements;
  };
  // Each pass appends one of the three characters to every text of the previous length, the range
  // begin to end, giving lengths 0 to 6: 1 + 3 + 9 + 27 + 81 + 243 + 729 = 1093 texts.
  std::vector<std::string> texts{""};
  for (std::size_t begin = 0, length = 0; length < 6; ++length) {
    const std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i)
      for (char c : {'a', ' ', '/'}) texts.push_back(texts[i] + c);
    begin = end;
  }
  for (const std::string& path : texts) {
    pp::ParseObjectPath(path);
    EXPECT_EQ(pp::g_ObjectPath, bySplitAt(path)) << "\"" << path << "\"";
  }
}

TEST(ObjectPath, PartsAndKeys) {
  // GetPathPart(n, key) gives element n counted from 1, or empty outside 1 to the count; with key
  // set it gives the trimmed text after the element's colon, or the whole element when there is no
  // colon or nothing follows it.
  pp::ParseObjectPath("Net/Subsystem: Building /Device:AHU-1/ab:");
  struct Case {
    std::int16_t n;
    bool key;
    const char* part;
  } cases[] = {
      {0, false, ""},        {5, true, ""},      {-1, true, ""},   {1, true, "Net"}, {2, false, "Subsystem: Building "},
      {2, true, "Building"}, {3, true, "AHU-1"}, {4, true, "ab:"},  // nothing after its only colon: the whole element
  };
  for (auto c : cases) EXPECT_EQ(pp::GetPathPart(c.n, c.key), c.part) << c.n << " " << c.key;
}

// The count is 16-bit: 32767 "a/" pairs give 32767 elements and the trailing empty rest ends
// parsing, while an added "b" makes element 32768 and raises the overflow error.
TEST(ObjectPath, OverflowsAtElement32768) {
  std::string path;
  for (int i = 0; i < 32767; ++i) path += "a/";
  EXPECT_EQ(pp::ParseObjectPath(path), 32767);
  auto error = com::guard([&] { pp::ParseObjectPath(path + "b"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number(), com::vbErrOverflow);
}

// Opens the demo network and sets the server, network and system globals that ResolveLnsObject
// reads; TearDown clears them so other tests start without them.
class Resolve : public ::testing::Test {
protected:
  void SetUp() override {
    lns::demo::make();
    auto open = lns::demo::open(lns::demo::kAirHandler);
    pp::g_ObjectServer = open.server;
    pp::g_Network = open.network;
    pp::g_System = open.system;
    ahu = open.device;
  }
  void TearDown() override {
    pp::g_ObjectServer = nullptr;
    pp::g_Network = nullptr;
    pp::g_System = nullptr;
  }
  com::Ptr<com::Object> resolve(const std::string& path, std::int16_t classId) {
    pp::ParseObjectPath(path);
    return pp::ResolveLnsObject(classId);
  }
  static std::string nameOf(const com::Ptr<com::Object>& o) {
    auto device = std::dynamic_pointer_cast<lns::AppDevice>(o);
    return device ? device->get_Name() : "(no device)";
  }
  com::Ptr<lns::AppDevice> ahu;
};

// Class 7 needs at least two elements and class 28 one more, whose name is not checked. Names
// match regardless of case, and "Key:" prefixes are dropped with their blanks, but a blank before
// "/" stays, so "Building " finds no subsystem; classes 0, 27 and -5 give nothing.
TEST_F(Resolve, DevicesAndLonMarkObjectsGiveTheDevice) {
  struct Case {
    const char* path;
    std::int16_t classId;
    const char* device;
  } cases[] = {
      {"Demo/Building/AHU-1", 7, "AHU-1"},
      {"Building/Zone-1", 7, "Zone-1"},
      {"Demo/building/ahu-1", 7, "AHU-1"},
      {"Network: Demo/Subsystem: Building/Device:  AHU-1", 7, "AHU-1"},
      {"Demo/Building/AHU-1/AirHandler", 28, "AHU-1"},
      {"Demo/Building/AHU-1/NoSuchObject", 28, "AHU-1"},  // the LonMark object is not looked at
      {"AHU-1", 7, "(no device)"},                        // too few elements
      {"Building/AHU-1", 28, "(no device)"},
      {"", 7, "(no device)"},
      {"Demo/Building/AHU-9", 7, "(no device)"},
      {"Demo/Nowhere/AHU-1", 7, "(no device)"},
      {"Demo/Building /AHU-1", 7, "(no device)"},  // a blank before "/" stays in the element
      {"Demo/Building/AHU-1", 0, "(no device)"},
      {"Demo/Building/AHU-1", 27, "(no device)"},
      {"Demo/Building/AHU-1", -5, "(no device)"},
  };
  for (const auto& c : cases) EXPECT_EQ(nameOf(resolve(c.path, c.classId)), c.device) << c.path << " " << c.classId;
}

// Classes 1 and 3 give the open network and system whatever the path, 2 a networks collection, 5 a
// subsystem, and 29, 19 and 8 the LonMark objects, the interface and a subsystem's devices. A
// member that is not there gives null rather than an error.
TEST_F(Resolve, OtherClassesOfTheTable) {
  EXPECT_EQ(resolve("x", 1), pp::g_Network);
  EXPECT_EQ(resolve("x", 3), pp::g_System);
  EXPECT_TRUE(std::dynamic_pointer_cast<lns::Networks>(resolve("x", 2)));
  auto subsystem = std::dynamic_pointer_cast<lns::Subsystem>(resolve("Demo/Building", 5));
  ASSERT_TRUE(subsystem);
  EXPECT_EQ(subsystem->get_Name(), "Building");
  auto lonMarks = std::dynamic_pointer_cast<lns::LonMarkObjects>(resolve("Building/AHU-1", 29));
  ASSERT_TRUE(lonMarks);
  EXPECT_EQ(lonMarks->get_Count(), ahu->get_Interface()->get_LonMarkObjects()->get_Count());
  EXPECT_TRUE(std::dynamic_pointer_cast<lns::DeviceInterface>(resolve("Building/AHU-1", 19)));
  EXPECT_TRUE(std::dynamic_pointer_cast<lns::AppDevices>(resolve("Building", 8)));
  EXPECT_FALSE(resolve("Building/AHU-1", 32)) << "no member of that name: no object, no error";
}

// Once the system is closed no device resolves, and with the globals cleared neither class 7 nor 4
// yields an object.
TEST_F(Resolve, NoOpenSystemIsNoObject) {
  pp::g_System->Close();
  EXPECT_FALSE(resolve("Demo/Building/AHU-1", 7));
  pp::g_System = nullptr;
  pp::g_Network = nullptr;
  EXPECT_FALSE(resolve("Demo/Building/AHU-1", 7));
  EXPECT_FALSE(resolve("Demo/Building/AHU-1", 4));
}

// Major and minor come from the text before and after the first dot: "v3.2" gives 0 and 20, and a
// one-digit fraction counts as tens, so "3.2" gives 20 like "3.20" while "2.05.1" gives 5. A part
// beyond the 16-bit range raises the overflow error.
TEST(ParseVersion, Cases) {
  struct Case {
    const char* text;
    std::int16_t major, minor;
  } cases[] = {
      {"1.0.0", 1, 0}, {"3.2", 3, 20},  {"3.10", 3, 10}, {"2.05.1", 2, 5}, {"1.5 beta", 1, 50}, {"7", 7, 0},
      {"", 0, 0},      {"v3.2", 0, 20}, {" 4.x", 4, 0},  {"3.20", 3, 20},  {"2.5e1.1", 2, 50},  // an exponent continues
                                                                                                // the number
  };
  for (const auto& c : cases) {
    std::int16_t major = -1, minor = -1;
    pp::ParseVersion(c.text, major, minor);
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }
  for (const char* text : {"70000.1", "1.70000", "-40000.0"}) {
    std::int16_t major = 0, minor = 0;
    auto error = com::guard([&] { pp::ParseVersion(text, major, minor); });
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(error->number(), com::vbErrOverflow) << text;
  }
}

// LocalizeDecimal replaces every point with the user's separator, for text and numbers alike,
// leaves text without a point as it is, and its result converts back with CSngLocal under the same
// separator.
TEST(LocalizeDecimal, FollowsTheUserSeparator) {
  {
    com::ScopedSeam<char> comma(com::setDecimalSeparator, ',');
    EXPECT_EQ(pp::LocalizeDecimal(Variant("3.0")), "3,0");
    EXPECT_EQ(pp::LocalizeDecimal(Variant("1.2.3")), "1,2,3");
    EXPECT_EQ(pp::LocalizeDecimal(Variant(2.5)), "2,5");
    EXPECT_EQ(pp::LocalizeDecimal(Variant("none")), "none");
    EXPECT_FLOAT_EQ(com::CSngLocal(Variant(pp::LocalizeDecimal(Variant("3.20")))), 3.2f);
  }
  {
    com::ScopedSeam<char> point(com::setDecimalSeparator, '.');
    EXPECT_EQ(pp::LocalizeDecimal(Variant("3.0")), "3.0");
    EXPECT_EQ(pp::LocalizeDecimal(Variant(2.5)), "2.5");
    EXPECT_FLOAT_EQ(com::CSngLocal(Variant(pp::LocalizeDecimal(Variant("3.20")))), 3.2f);
  }
}

}  // namespace
