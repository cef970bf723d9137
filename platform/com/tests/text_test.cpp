/*
 * Tests the VB-style text helpers on UTF-8 strings: case-insensitive compare and search, and Mid,
 * Left, Right and Len counted in characters. It also covers Split, hex forms, conversion to and
 * from Windows-1252 bytes, and path splitting at either slash.
 */
#include <gtest/gtest.h>

#include "com/com.h"

using namespace com;

namespace {

TEST(Text, CaseInsensitiveCompareAndSearch) {
  EXPECT_TRUE(iequals("PindleUnknownPI", "pindleunknownpi"));
  EXPECT_TRUE(iequals("Ärger", "äRGER"));
  EXPECT_FALSE(iequals("abc", "abcd"));
  EXPECT_LT(icompare("abc", "ABD"), 0);
  // InStr answers a 1-based character position, or 0 when there is no match. True in the third
  // argument makes it ignore case; the default matches case, as the "B" search shows. The fourth
  // argument is the start position.
  EXPECT_EQ(InStr("Subsystem:  NS, #26", "ns, #26", true), 13);
  EXPECT_EQ(InStr("abc", "B"), 0);
  EXPECT_EQ(InStr("abcabc", "c", false, 4), 6);
  EXPECT_TRUE(icontains("x-CPASNV;nciTemp", "CPAsNV"));
  // The empty text is found at the start position, except in an empty text.
  EXPECT_EQ(InStr("abc", ""), 1);
  EXPECT_EQ(InStr("abc", "", false, 4), 4);
  EXPECT_EQ(InStr("", ""), 0);
  EXPECT_FALSE(icontains("", ""));
  // Every letter pair of Windows-1252, also those of its 0x80-0x9F row.
  EXPECT_TRUE(iequals("ŠŒŽŸ", "šœžÿ"));
  EXPECT_EQ(UCase("šœžÿé"), "ŠŒŽŸÉ");
  EXPECT_EQ(LCase("ŠŒŽŸÉ"), "šœžÿé");
}

TEST(Text, VbStringFunctions) {
  EXPECT_EQ(Trim("\t a b  "), "\t a b");  // blanks only
  EXPECT_EQ(Mid("80009C5200030403", 2, 9), "0009C5200");
  EXPECT_EQ(Mid("8000", 2, 9), "000");
  EXPECT_EQ(Mid("abc", 5), "");
  EXPECT_EQ(Left("abc", 5), "abc");
  EXPECT_EQ(Right("file.CHM", 4), ".CHM");
  // Len and Mid count characters, not bytes: "größe" has 5, and Mid from 3 for 2 gives "öß".
  EXPECT_EQ(Len("größe"), 5);
  EXPECT_EQ(Mid("größe", 3, 2), "öß");
  EXPECT_EQ(Split("a;b;;c;", ";"), (std::vector<std::string>{"a", "b", "", "c", ""}));
  EXPECT_TRUE(Split("", ";").empty());
  EXPECT_EQ(ReplaceFirst("Gen Gen", " ", "3"), "Gen3Gen");
  EXPECT_EQ(ReplaceFirst("&&Status", "&", ""), "&Status");
  EXPECT_EQ(Hex(255), "FF");
  // Hex of -1 shows the 32-bit two's complement, and Hex16 only the low 16 bits.
  EXPECT_EQ(Hex(-1), "FFFFFFFF");
  EXPECT_EQ(Hex16(-1), "FFFF");
  EXPECT_EQ(HexPad(10, 2), "0A");
  EXPECT_EQ(HexBytes({0, 10, 255}), "000AFF");
  EXPECT_EQ(HexBytes({0x41, 0x42}, " "), "41 42");
  EXPECT_EQ(UCase("abc.chm"), "ABC.CHM");
  // Positions start at 1, so a start of 0 or a negative length is an invalid call; a length of 0
  // gives an empty text.
  EXPECT_EQ(guard([] { Mid("abc", 0); })->number(), vbErrInvalidCall);
  EXPECT_EQ(guard([] { Mid("abc", 1, -1); })->number(), vbErrInvalidCall);
  EXPECT_EQ(Mid("abc", 2, 0), "");
}

TEST(Text, Windows1252RoundTrip) {
  std::vector<std::uint8_t> all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  // Every byte 1..255 survives the trip to UTF-8 and back; a character outside the code page
  // becomes '?'.
  EXPECT_EQ(toAnsi(fromAnsi(all)), all);
  EXPECT_EQ(fromAnsi(std::vector<std::uint8_t>{0x80, 0x41, 0xE9}), "€Aé");
  EXPECT_EQ(toAnsi("€ é ☃"), (std::vector<std::uint8_t>{0x80, ' ', 0xE9, ' ', '?'}));
  EXPECT_EQ(Asc("€"), 0x80);
  EXPECT_EQ(Chr(0x9C), "œ");
}

TEST(Text, PathsSplitAtEitherSeparator) {
  EXPECT_EQ(splitPath("C:\\Docs\\Help\\LNS-QX740.chm"), (std::pair<std::string, std::string>{"C:\\Docs\\Help", "LNS-QX740.chm"}));
  EXPECT_EQ(splitPath("/usr/share/help/x.chm"), (std::pair<std::string, std::string>{"/usr/share/help", "x.chm"}));
  EXPECT_EQ(splitPath("plain"), (std::pair<std::string, std::string>{"", "plain"}));
  EXPECT_FALSE(hasPathSeparator("plain"));
}

}  // namespace
