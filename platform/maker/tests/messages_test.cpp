/*
 * Tests MessageHelper with a two-entry string table: filling placeholders with FormatText and
 * FormatArg, message boxes recorded by ui::testing::Recorder, precision formats and LonMark object
 * indexes.
 */
#include <gtest/gtest.h>

#include <map>

#include "maker/MessageHelper.h"
#include "ui/testing/recorder.h"

using namespace maker;

namespace {

MessageHelper helper() {
  // Entry 5049 holds "\n" as two characters, the way message resources keep it.
  static const std::map<int, std::string> table{{5004, "Not implemented: %s"}, {5049, "Error: %0\\nDescr: %s\\n"}};
  return MessageHelper(
      [](int id) -> std::optional<std::string> {
        auto it = table.find(id);
        if (it == table.end()) return std::nullopt;
        return it->second;
      },
      "Library Title");
}

TEST(MessageHelper, FormatFillsTheFirstPlaceholderOnly) {
  auto m = helper();
  EXPECT_EQ(m.FormatText("a %s b %s", "X"), "a X b %s");
  EXPECT_EQ(m.FormatText("no placeholder", "X"), "no placeholder");
  // Only the first placeholder is filled; the second "%0" stays as text.
  EXPECT_EQ(m.FormatArg("Error: %0 (%0)", std::int32_t(76)), "Error: 76 (%0)");
  EXPECT_EQ(m.FormatArg(m.FormatText("%s / %0", "d"), std::int16_t(-3)), "d / -3");
}

// The cases trace the pattern rules: "%00" pads 7 to "07", "%0.0" rounds 0.25 half away from zero
// to "0.3", -0.04 rounds to zero and loses its sign, a full stop not followed by 0 ends the
// placeholder, and text that is not a number appears as given.
TEST(MessageHelper, FormatArgFillsANumberPattern) {
  auto m = helper();
  struct Case {
    const char* text;
    com::Variant value;
    const char* expected;
  } cases[] = {
      {"Universal Input %00", std::int16_t(7), "Universal Input 07"},
      {"Exception Schedule %00 ...", std::int32_t(12), "Exception Schedule 12 ..."},
      {"Analog Variable %000 (Local)", std::int16_t(5), "Analog Variable 005 (Local)"},
      {"%00", std::int32_t(-3), "-03"},
      {"between %0.0 and %0.0 %.", "12.5", "between 12.5 and %0.0 %."},
      {"%0.0", 0.25, "0.3"},
      {"%0.00", std::int32_t(4), "4.00"},
      {"%0.0", -0.04, "0.0"},
      {"Expansion Module %0.  UI-%0", std::int32_t(2), "Expansion Module 2.  UI-%0"},
      {"%0 min", 2.5, "3 min"},
      {"%00", "n/a", "n/a"},
      {"100%", std::int32_t(1), "100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(m.FormatArg(c.text, c.value), c.expected) << c.text;
}

TEST(MessageHelper, ShowMessageByTextOrNumberWithTitles) {
  ui::testing::Recorder recorder;
  // The recorder gives the answers OK, Yes and OK to the three boxes in order.
  recorder.expectBox("Hello", ui::vbOK).expectBox("Descr:", ui::vbYes).expectBox("third", ui::vbOK);
  auto m = helper();
  // A title that is not text, true here and -1 below, falls back to the library title.
  EXPECT_EQ(m.ShowMessage("Hello", 48, 0, com::Variant(true)), ui::vbOK);
  std::int32_t answer = 0;
  m.ShowMessage(std::int32_t(5049), 16, 4, std::int32_t(-1), answer);
  EXPECT_EQ(answer, ui::vbYes);
  m.ShowMessage("third", 64, 0, "My Title", answer);
  recorder.verify();
  const auto& calls = recorder.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].title, "Library Title");
  EXPECT_EQ(calls[0].buttons, 48);
  // "\n" written as two characters in the resource becomes a line break.
  EXPECT_EQ(calls[1].text, "Error: %0\nDescr: %s\n");
  // The style passed to the box is icon plus buttons: 16 + 4 = 20.
  EXPECT_EQ(calls[1].buttons, 20);
  EXPECT_EQ(calls[2].title, "My Title");
}

TEST(MessageHelper, AMissingMessageNumberIsAnErrorAndShowsNothing) {
  ui::testing::Recorder recorder;
  auto m = helper();
  // The raise comes before any box is shown.
  auto error = com::guard([&] { m.ShowMessage(std::int32_t(9999), 16, 0); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number(), com::vbErrInvalidCall);
  EXPECT_TRUE(recorder.calls().empty());
}

TEST(MessageHelper, FormatsAndLonMarkObjects) {
  auto m = helper();
  EXPECT_EQ(m.PrecisionFormat(0), "0");
  EXPECT_EQ(m.PrecisionFormat(2), "0.00");
  EXPECT_EQ(m.DecimalFormat(1), "0.0");
  EXPECT_TRUE(com::guard([&] { m.DecimalFormat(-1); }));
  std::int16_t index = -7;
  m.LonMarkObjectIndex(8, index);
  EXPECT_EQ(index, 1);
  m.LonMarkObjectIndex(10, index);
  EXPECT_EQ(index, 2);
  m.LonMarkObjectIndex(12, index);
  EXPECT_EQ(index, 3);
  // Kind 9 has no object; the failed call leaves index at its earlier 3.
  EXPECT_TRUE(com::guard([&] { m.LonMarkObjectIndex(9, index); }));
  EXPECT_EQ(index, 3);
}

}  // namespace
