/*
 * Tests the command loader and the commands, both against the module's shipped resources and
 * against fixture resources built from lists of 16-bit words. A UI recorder captures each message
 * box: tests register the boxes they expect with the answer to give, then compare the recorded
 * texts, titles and buttons, or check that nothing was shown. The fixture cases cover size errors,
 * skipped IDs, missing strings, ProgID filtering and trimming, pictures, and duplicate names.
 */
#include <gtest/gtest.h>

#include <map>

#include "CCmd.h"
#include "CCmds.h"
#include "res/res.h"
#include "ui/testing/recorder.h"

using namespace LNS_CEA_QX740r03_PI;

namespace {

using Words = std::vector<std::int16_t>;

// Encodes each word little-endian, low byte first; for example -2 gives 0xFE, 0xFF, matching what
// CommandRecord::fromBytes reads back.
std::vector<std::uint8_t> bytesOf(const std::vector<Words>& records) {
  std::vector<std::uint8_t> out;
  for (const auto& rec : records) {
    for (auto w : rec) {
      out.push_back(static_cast<std::uint8_t>(w & 0xFF));
      out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    }
  }
  return out;
}

// Collects names in enumeration order, which is the order in which commands were added.
std::vector<std::string> names(CCmds& cmds) {
  std::vector<std::string> out;
  com::forEach(cmds.get_NewEnum(),
               [&](const com::Variant& v) { out.push_back(v.as<I709PlugInCommand>()->get_Name()); });
  return out;
}

// A loader over fixture bytes and a small string table; bitmap 7 exists.
struct Fixture {
  // nullopt stands for a missing resource, which is a different case from an empty one.
  std::optional<std::vector<std::uint8_t>> data;
  // Entry 30 carries a trailing blank, 42 is the report ProgID in lower case, and 40 names a
  // control the loader filters out.
  std::map<int, std::string> strings{{10, "LNS_CEA_QX740r03_CTL.DisplayQX"},
                                     {11, "Workspace"},
                                     {20, "LNS_CEA_QX740r03_CTL.ReportQX"},
                                     {21, "Report"},
                                     {22, "  &Report  "},
                                     {30, "LNS_CEA_QX740r03_CTL.DisplayQX "},
                                     {31, "Trimmed"},
                                     {40, "LNS_CEA_QX740r03_CTL.ConfigQX"},
                                     {41, "Config"},
                                     {42, "lns_cea_qx740r03_ctl.reportqx"}};
  com::Ptr<CCmds> load() {
    CommandResources r;
    // The callbacks capture this, so the fixture must outlive any later load that goes through
    // them.
    r.commandData = [this] { return data; };
    r.string = [this](int id) -> std::optional<std::string> {
      auto it = strings.find(id);
      if (it == strings.end()) return std::nullopt;
      return it->second;
    };
    r.bitmap = [](int id) -> com::Ptr<com::Object> { return id == 7 ? com::make<com::Object>() : nullptr; };
    r.title = "Fixture Title";
    return com::make<CCmds>(r);
  }
};

TEST(Commands, ShippedResourceGivesTheWorkspaceAndTheReport) {
  ui::testing::Recorder recorder;
  auto cmds = com::make<CCmds>();
  // Six records are shipped, but only the display and report ProgIDs pass the filter, which leaves
  // two commands.
  ASSERT_EQ(cmds->get_Count(), 2);
  EXPECT_EQ(names(*cmds), (std::vector<std::string>{"Pindle Workspace Display", "Report Generator"}));

  auto first = cmds->Item(std::int32_t(1));
  EXPECT_EQ(first->get_CommandID(), 1);
  EXPECT_EQ(first->get_COMProgID(), "LNS_CEA_QX740r03_CTL.DisplayQX");
  EXPECT_EQ(first->get_MenuText(), "&Status");
  EXPECT_EQ(first->get_StatusBarPrompt(), "View Status of the QX740/741 device");
  EXPECT_EQ(first->get_ToolTip(), "QX740/741 Status");

  // Lookup by name ignores case here, while position 2 returns the same object.
  auto report = cmds->Item("report GENERATOR");
  EXPECT_EQ(report->get_CommandID(), 6);
  EXPECT_EQ(cmds->Item(std::int32_t(2)), report);
  EXPECT_EQ(report->get_COMProgID(), "LNS_CEA_QX740r03_CTL.ReportQX");
  EXPECT_EQ(report->get_MenuText(), "&Reports");
  EXPECT_EQ(report->get_StatusBarPrompt(), "Generates QX740/741 Configuration Report");
  EXPECT_EQ(report->get_ToolTip(), "QX740/741 Report");
  for (auto& cmd : {first, report}) {
    auto picture = std::dynamic_pointer_cast<res::Picture>(cmd->get_ToolbarPic());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 16);
    EXPECT_EQ(picture->height(), 15);
    EXPECT_EQ(picture->bitsPerPixel(), 8);
  }

  // Position 3 is past the end and raises a subscript error, while an unknown name raises invalid
  // call; neither shows a box.
  EXPECT_EQ(com::guard([&] { cmds->Item(std::int32_t(3)); })->number(), com::vbErrSubscript);
  EXPECT_EQ(com::guard([&] { cmds->Item("Configuration Display"); })->number(), com::vbErrInvalidCall);
  EXPECT_TRUE(recorder.calls().empty());
}

TEST(Commands, ShippedCommandDataByteForByte) {
  auto records = [](std::vector<int> ids) {
    std::vector<Words> out;
    for (int id : ids) {
      // Command n uses base 1000 + (n - 1) * 10 and the text and bitmap IDs base + 2 to base + 7;
      // for example command 6 gets ProgID text 1052 and bitmap 1057.
      const auto b = static_cast<std::int16_t>(1000 + (id - 1) * 10);
      out.push_back({static_cast<std::int16_t>(id), std::int16_t(b + 2), std::int16_t(b + 3), std::int16_t(b + 4),
                     std::int16_t(b + 5), std::int16_t(b + 6), std::int16_t(b + 7), 0});
    }
    return bytesOf(out);
  };
  EXPECT_EQ(res::LoadResData(1000, "CMDDATA"), records({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(res::LoadResData(1001, "CMDDATA"), records({1, 2, 3, 4, 5, 6}));
  // This resource leaves out command 3.
  EXPECT_EQ(res::LoadResData(1002, "CMDDATA"), records({1, 2, 4, 5, 6}));
  // First record, spelled out: 1, 1002 (0x03EA), 1003 ... 1007, 0.
  const std::vector<std::uint8_t> first{0x01, 0x00, 0xEA, 0x03, 0xEB, 0x03, 0xEC, 0x03,
                                        0xED, 0x03, 0xEE, 0x03, 0xEF, 0x03, 0x00, 0x00};
  const auto shipped = res::LoadResData(1000, "CMDDATA").value();
  EXPECT_EQ(std::vector<std::uint8_t>(shipped.begin(), shipped.begin() + 16), first);
  // Command 3's ProgID text (1022) is a single blank, which trims to empty and is filtered out, so
  // the shipped list has no command 3.
  EXPECT_EQ(res::LoadResString(1022), " ");
  for (int id : {1007, 1017, 1027, 1037, 1047, 1057}) {
    auto picture = res::LoadResPicture(id);
    ASSERT_TRUE(picture) << id;
    // Width, height and bits per pixel are packed into one number: 16 * 100 + 15 * 10 + 8 = 1758.
    EXPECT_EQ(picture->width() * 100 + picture->height() * 10 + picture->bitsPerPixel(), 1600 + 150 + 8) << id;
  }
}

TEST(Commands, LoaderMessagesFromFixtures) {
  struct Case {
    const char* what;
    std::optional<std::vector<std::uint8_t>> data;
    std::vector<std::string> boxes;
    std::vector<std::string> loaded;
  };
  // Valid records surround the one under test: ID 1 with display ProgID 10, name 11 and bitmap 7,
  // and ID 6 with report ProgID 20, menu 22 and name 21.
  auto withValid = [&](Words middle) { return bytesOf({{1, 10, 0, 11, 0, 0, 7, 0}, middle, {6, 20, 22, 21, 0, 0, 0, 0}}); };
  // 95 % 16 leaves 15, so that resource is rejected, while an empty resource (0 % 16 == 0) loads
  // nothing and shows nothing.
  const Case cases[] = {
      {"95 bytes", std::vector<std::uint8_t>(95, 1),
       {"Internal Programming Error: Command Resource size not a multiple of the Command Structure Size"}, {}},
      {"no resource", std::nullopt,
       {"Internal Programming Error: Command Resource size not a multiple of the Command Structure Size"}, {}},
      {"empty resource", std::vector<std::uint8_t>{}, {}, {}},
      {"command ID 0", withValid({0, 10, 0, 11, 0, 0, 0, 0}), {}, {"Workspace", "Report"}},
      {"negative command ID", withValid({-2, 10, 0, 11, 0, 0, 0, 0}), {}, {"Workspace", "Report"}},
      {"missing ProgID string", withValid({2, 99, 0, 11, 0, 0, 0, 0}),
       {"Internal Programming Error: Missing COMProgID resource for command (ID=99)"}, {"Workspace", "Report"}},
      {"missing name string", withValid({2, 20, 0, 98, 0, 0, 0, 0}),
       {"Internal Programming Error: Command Name resource (98) missing!"}, {"Workspace", "Report"}},
      {"name of a filtered command is not read", withValid({2, 40, 0, 98, 0, 0, 0, 0}), {}, {"Workspace", "Report"}},
      {"ProgID compared with case", withValid({2, 42, 0, 41, 0, 0, 0, 0}), {}, {"Workspace", "Report"}},
      {"ProgID with a trailing blank", withValid({2, 30, 0, 31, 0, 0, 0, 0}), {}, {"Workspace", "Trimmed", "Report"}},
      {"ProgID number 0 gives an empty ProgID", withValid({2, 0, 0, 31, 0, 0, 0, 0}), {}, {"Workspace", "Report"}},
  };
  for (const auto& c : cases) {
    ui::testing::Recorder recorder;
    // Each expected box is answered with OK; verify then checks that all of them were shown.
    for (const auto& box : c.boxes) recorder.expectBox(box, ui::vbOK);
    Fixture f;
    f.data = c.data;
    auto cmds = f.load();
    EXPECT_EQ(names(*cmds), c.loaded) << c.what;
    EXPECT_EQ(recorder.boxes(), c.boxes) << c.what;
    for (const auto& call : recorder.calls()) {
      EXPECT_EQ(call.title, "Fixture Title");
      EXPECT_EQ(call.buttons, ui::vbOKOnly);
    }
    recorder.verify();
  }
}

TEST(Commands, FieldsPicturesAndDuplicateNames) {
  ui::testing::Recorder recorder;
  Fixture f;
  f.strings[23] = "Report";  // a second command named "Report"
  // The second record's prompt (99) and tooltip (98) are missing, and the third reuses the name
  // "Report", so it is added without a key.
  f.data = bytesOf({{1, 10, 0, 11, 0, 0, 7, 0}, {6, 20, 22, 21, 99, 98, 0, 0}, {7, 20, 0, 23, 0, 0, 7, 0}});
  auto cmds = f.load();
  EXPECT_EQ(cmds->get_Count(), 3);
  EXPECT_NE(cmds->Item(std::int32_t(1))->get_ToolbarPic(), nullptr);
  auto report = cmds->Item("Report");
  // The keyed entry belongs to the first "Report", so the name finds ID 6 and the third is
  // reachable only at position 3.
  EXPECT_EQ(report->get_CommandID(), 6) << "the name finds the first of the two";
  EXPECT_EQ(report->get_ToolbarPic(), nullptr) << "bitmap 0";
  EXPECT_EQ(report->get_MenuText(), "&Report") << "texts are trimmed";
  EXPECT_EQ(report->get_StatusBarPrompt(), "") << "a missing prompt is silent";
  EXPECT_EQ(report->get_ToolTip(), "");
  EXPECT_EQ(cmds->Item(std::int32_t(3))->get_CommandID(), 7);
  EXPECT_TRUE(recorder.calls().empty());
}

TEST(Commands, ExecuteTellsTheFeatureIsMissingExceptForCommandThree) {
  ui::testing::Recorder recorder;
  recorder.expectBox("The selected feature is not currently implemented.  Contact your supplier for an updated "
                     "version of the Plugin-In.",
                     ui::vbOK);
  auto cmds = com::make<CCmds>();
  std::int32_t hWnd = 77;
  com::Variant source("device");
  // Uses the shipped commands, so the text and title come from the module's real resources.
  cmds->Item("Report Generator")->Execute(hWnd, source);
  recorder.verify();
  ASSERT_EQ(recorder.calls().size(), 1u);
  EXPECT_EQ(recorder.calls()[0].buttons, 48);
  EXPECT_EQ(recorder.calls()[0].title, "QX740/741 Device Plug-in");
  // Execute must leave both of its in-out arguments unchanged.
  EXPECT_EQ(hWnd, 77);
  EXPECT_EQ(source, com::Variant("device"));

  auto three = com::make<CCmd>();
  three->put_CommandID(3);
  three->Execute(hWnd, source);
  // Command 3 shows no box, so the count stays at the single box from before.
  EXPECT_EQ(recorder.calls().size(), 1u);

  // The setter keeps only numbers above 0.
  three->put_CommandID(0);
  three->put_CommandID(-4);
  EXPECT_EQ(three->get_CommandID(), 3);
}

}  // namespace
