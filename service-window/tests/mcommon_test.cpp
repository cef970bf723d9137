// The shared routines: resource numbers in captions, hexadecimal text, text as bytes.
#include <gtest/gtest.h>

#include "MCommon.h"

namespace LNSPindleD5Proxy {
namespace {

TEST(MCommon, ResIDFromCaptionReadsTheLeadingNumberBeforeTheFirstColon) {
  struct Case {
    const char* caption;
    std::int32_t id;
  } cases[] = {
      {"300:Plugin", 300},
      {"1401: Unable to display information about this device.", 1401},
      {":x", 0},
      {"Word: x", 0},
      {"PIButtons", -1},
      {"12abc:x", 12},
      {"  40 :x", 40},
      {"2.5:x", 2},  // halves round to the even number
      {"1:2:3", 1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ResIDFromCaption(c.caption), c.id) << c.caption;
}

TEST(MCommon, FormatHexBytesAndProgramID) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"00A1FF", "00-A1-FF"}, {"ABC", "AB"}, {"AB", "AB"}, {"", ""}, {"0102030405", "01-02-03-04-05"}};
  for (const auto& c : cases) EXPECT_EQ(FormatHexBytes(c.in), c.out) << c.in;
  EXPECT_EQ(FormatProgramID("80009C5200030403"), "80009C-5200-0304-03");
}

TEST(MCommon, StrToBytStrAndBack) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> bytes;  // empty: the result is an empty text
  } cases[] = {{"AB", {65, 66, 0}}, {"\xE2\x82\xAC", {128, 0}}, {"", {0}}, {"?", {63, 0}}, {"\xCE\xA9", {}}, {"A\xCE\xA9", {}}};
  for (const auto& c : cases) {
    auto v = StrToBytStr(c.text);
    if (c.bytes.empty()) {
      EXPECT_TRUE(v.isString()) << c.text;
      EXPECT_EQ(v.toString(), "") << c.text;
      continue;
    }
    ASSERT_TRUE(v.isArray()) << c.text;
    EXPECT_EQ(v.toArray().byteData(), c.bytes) << c.text;
    EXPECT_EQ(BinToStr(v), c.text);
  }
  // Up to the first zero byte; a value that is no array gives an empty text.
  EXPECT_EQ(BinToStr(com::Variant(com::Array::bytes({72, 105, 0, 88}))), "Hi");
  EXPECT_EQ(BinToStr(com::Variant(std::string("x"))), "");
}

}  // namespace
}  // namespace LNSPindleD5Proxy
