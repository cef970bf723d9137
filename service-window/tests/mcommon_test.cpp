// The shared routines: resource numbers in captions, hexadecimal text, text as bytes.
#include <gtest/gtest.h>

#include "MCommon.h"
#include "lns/demo.h"
#include "lns/device.h"
#include "lns/store.h"
#include "ui/controls_common.h"
#include "ui/form.h"
#include "ui/listview.h"
#include "ui/menu.h"
#include "ui/sstab.h"
#include "ui/statusbar.h"

namespace LNSPindleD5Proxy {
namespace {

// The cases trace how the number is read: leading blanks are skipped, digits are taken up to the
// first non-digit ("12abc" gives 12), a caption with no colon gives -1, and a colon with nothing
// numeric before it gives 0.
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
  // The caption is streamed with each failure so the failing case is named.
  for (const auto& c : cases) EXPECT_EQ(ResIDFromCaption(c.caption), c.id) << c.caption;
}

// Each two hex digits become one dash-separated pair, and a trailing odd digit is dropped ("ABC"
// gives "AB"); the program ID is grouped six, four, four and two.
TEST(MCommon, FormatHexBytesAndProgramID) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"00A1FF", "00-A1-FF"}, {"ABC", "AB"}, {"AB", "AB"}, {"", ""}, {"0102030405", "01-02-03-04-05"}};
  for (const auto& c : cases) EXPECT_EQ(FormatHexBytes(c.in), c.out) << c.in;
  EXPECT_EQ(FormatProgramID("80009C5200030403"), "80009C-5200-0304-03");
}

// The text goes to a zero-terminated byte array in a single-byte code page: the three-byte UTF-8
// character becomes the one byte 128, and the empty text gives just the terminator.
TEST(MCommon, StrToBytStrAndBack) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> bytes;  // empty: the result is an empty text
  } cases[] = {{"AB", {65, 66, 0}}, {"\xE2\x82\xAC", {128, 0}}, {"", {0}}, {"?", {63, 0}}, {"\xCE\xA9", {}}, {"A\xCE\xA9", {}}};
  for (const auto& c : cases) {
    auto v = StrToBytStr(c.text);
    // One character the code page cannot hold fails the whole text, even after a good "A", and the
    // result is then an empty string rather than an array.
    if (c.bytes.empty()) {
      EXPECT_TRUE(v.isString()) << c.text;
      EXPECT_EQ(v.toString(), "") << c.text;
      continue;
    }
    ASSERT_TRUE(v.isArray()) << c.text;
    EXPECT_EQ(v.toArray().byteData(), c.bytes) << c.text;
    // The round trip gives back the original UTF-8 text.
    EXPECT_EQ(BinToStr(v), c.text);
  }
  // Up to the first zero byte; a value that is no array gives an empty text.
  EXPECT_EQ(BinToStr(com::Variant(com::Array::bytes({72, 105, 0, 88}))), "Hi");
  EXPECT_EQ(BinToStr(com::Variant(std::string("x"))), "");
}

}  // namespace
}  // namespace LNSPindleD5Proxy

namespace LNSPindleD5Proxy {
namespace {

// A window with one control of every kind the captions are replaced in.
class CaptionForm : public ui::Form {
public:
  // The menu is built on the form itself, the other controls on its client area; each starts with
  // either a "number:text" caption or a plain one.
  CaptionForm()
      : ui::Form("CaptionForm"),
        mnuTop(*this, "300:Plugin"),
        lbl(client(), "1401: Unable to display"),
        cmd(client(), "150:OK"),
        fra(client(), "1100:Device Type View:"),
        opt(client(), "151:Cancel"),
        chk(client(), "Device View"),
        lvw(client()),
        sta(client()),
        tab(client(), 2),
        txt(client()) {
    // One column header names a resource and one is plain, so the test shows that plain text
    // survives.
    lvw.AddColumn("DeviceName", "1305:Device Name");
    lvw.AddColumn("Plain", "Plain");
    // Both the tooltip and the text of a status panel are replaced.
    sta.Panels(1).put_ToolTipText("1330:tip");
    sta.Panels(1).put_Text("1110:text");
    tab.put_TabCaption(0, "2613:Units");
    tab.put_TabCaption(1, "PI Features");
    txt.put_Text("300:stays");
  }
  ui::Menu mnuTop;
  ui::Label lbl;
  ui::CommandButton cmd;
  ui::Frame fra;
  ui::OptionButton opt;
  ui::CheckBox chk;
  ui::ListView lvw;
  ui::StatusBar sta;
  ui::SSTab tab;
  ui::TextBox txt;
};

// The second argument decides the icon: false leaves the form without one, true sets one.
TEST(MCommon, LoadFormResStringsReplacesTheTextsOfEachKind) {
  auto form = com::make<CaptionForm>();
  LoadFormResStrings(*form, false);
  EXPECT_TRUE(form->get_Icon().isNull());
  EXPECT_EQ(form->mnuTop.get_Caption(), "&Plugin");
  EXPECT_EQ(form->lbl.get_Caption(), *LoadResString(1401));
  EXPECT_EQ(form->cmd.get_Caption(), "OK");
  EXPECT_EQ(form->fra.get_Caption(), "Device Type - ");
  EXPECT_EQ(form->opt.get_Caption(), "Cancel");
  EXPECT_EQ(form->chk.get_Caption(), "Device View");
  EXPECT_EQ(form->lvw.Column(1).get_Text(), "Device Name");
  EXPECT_EQ(form->lvw.Column(2).get_Text(), "Plain");
  // Resources 1330 and 1110 are the two count prefixes the list views put before their numbers.
  EXPECT_EQ(form->sta.Panels(1).get_ToolTipText(), "Total Number of Devices: ");
  EXPECT_EQ(form->sta.Panels(1).get_Text(), "Total Number of Devices of this Type: ");
  EXPECT_EQ(form->tab.get_TabCaption(0), "&Units");
  EXPECT_EQ(form->tab.get_TabCaption(1), "PI Features");
  EXPECT_EQ(form->txt.get_Text(), "300:stays");  // a text box is no caption holder

  auto withIcon = com::make<CaptionForm>();
  LoadFormResStrings(*withIcon, true);
  EXPECT_FALSE(withIcon->get_Icon().isNull());
}

// A colon with no number before it, or a number with no string, fails with 326; 40000, above the
// 16-bit range, fails with 6.
TEST(MCommon, ACaptionThatNamesNoStringFailsTheLoad) {
  struct Case {
    const char* caption;
    std::int32_t error;
  } cases[] = {{"Word: x", 326}, {"40000:x", 6}, {"999:x", 326}};
  for (const auto& c : cases) {
    auto form = com::make<CaptionForm>();
    form->chk.put_Caption(c.caption);
    auto e = com::guard([&] { LoadFormResStrings(*form, false); });
    ASSERT_TRUE(e) << c.caption;
    EXPECT_EQ(e->number(), c.error) << c.caption;
  }
}

// With false the widths are saved into the string, each followed by a comma; with true they are
// read back from it, in twips.
TEST(MCommon, ListViewColumnWidths) {
  ui::ListView lvw(nullptr);
  std::string widths = "x";
  ListViewColumnWidths(lvw, false, widths);
  EXPECT_EQ(widths, "");  // no columns

  // Three columns of 1440 twips each give the restores something to change.
  for (const char* key : {"a", "b", "c"}) lvw.AddColumn(key, key, 1440);
  struct Case {
    const char* restore;
    std::vector<double> widths;
  } cases[] = {
      {"1800,2640,1200,", {1800, 2640, 1200}},
      {"900,600", {900, 2640, 1200}},        // too few entries: the rest keep theirs
      {"1500,wide,300,", {1500, 2640, 1200}},  // a bad entry ends the restore
      {"", {1500, 2640, 1200}},
  };
  for (const auto& c : cases) {
    std::string w = c.restore;
    ListViewColumnWidths(lvw, true, w);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(lvw.Column(i).get_Width(), c.widths[i - 1], 15) << c.restore << " column " << i;
  }
  ListViewColumnWidths(lvw, false, widths);
  EXPECT_EQ(widths, "1500,2640,1200,");
}

// The answer follows the simulator's reachability of the device, and a null device gives False.
TEST(MCommon, IsDeviceCommunicatingAsksTheDevice) {
  lns::demo::make();
  auto demo = lns::demo::open(lns::demo::kAirHandler);
  EXPECT_TRUE(IsDeviceCommunicating(demo.device));
  lns::sim::setReachable(lns::demo::kNetwork, lns::demo::kAirHandler, false);
  EXPECT_FALSE(IsDeviceCommunicating(demo.device));
  EXPECT_FALSE(IsDeviceCommunicating(nullptr));
}

}  // namespace
}  // namespace LNSPindleD5Proxy
