// Resource captions on a test form (rendered offscreen), the tolerant loader and help topics.
#include <gtest/gtest.h>

#include <QLabel>
#include <map>

#include "MCommonCEAPI.h"
#include "QX740Ctl.h"
#include "com/scoped_seam.h"
#include "maker/controls/QXCControl.h"
#include "ui/controllist.h"
#include "ui/controls.h"
#include "ui/controls_common.h"
#include "ui/form.h"
#include "ui/listview.h"
#include "ui/seams.h"
#include "ui/sstab.h"
#include "ui/statusbar.h"
#include "ui/vsflexgrid.h"

using namespace LNS_CEA_QX740r03_CTL;

namespace {

// Resource texts by number; a number that is not here makes the lookup return nullopt, which is
// how a missing resource is signalled.
const std::map<int, std::string> kTexts = {
    {0, "Zero"},           {1816, "Type"},         {1817, "Sub Type"}, {1818, "Value"},
    {1819, "Status"},      {1907, "Application"},  {2450, "Set Date / Time"},
    {2452, "Cancel"},      {2173, " (Pending)"},   {2174, "( Release Pending )"},
    {2175, " (Time remaining = %0 min)"},
};

StringTable testTable() {
  return StringTable{{}, [](int id) -> std::optional<std::string> {
                       auto it = kTexts.find(id);
                       if (it == kTexts.end()) return std::nullopt;
                       return it->second;
                     }};
}

struct TableInPlace {
  // The seam holds the test table for as long as this object lives and puts the previous lookups
  // back when it is destroyed.
  com::ScopedSeam<StringTable> seam{setResourceLookups, testTable()};
};

// The number before the first colon is used, and spaces around it and a minus sign are accepted.
// If that part is not a number, as in "Time: 12:00", or it is empty, beyond 32 bits or has no
// colon, the result is -1. 40000 is accepted, so values are not limited to 16 bits.
TEST(ResIDFromCaption, ParsesTheNumberBeforeTheFirstColon) {
  struct Case {
    const char* text;
    std::int32_t id;
  } cases[] = {
      {"2452:Cancel", 2452},
      {" 1907 :Application", 1907},
      {"0:Zero", 0},
      {"-5:Minus", -5},
      {"2450:a:b", 2450},
      {"Name:", -1},
      {"Time: 12:00", -1},
      {":Empty", -1},
      {"No colon", -1},
      {"", -1},
      {"99999999999:Too big", -1},
      {"40000:Above 16 bits", 40000},
  };
  for (const auto& c : cases) EXPECT_EQ(ResIDFromCaption(c.text), c.id) << c.text;
}

TEST(LoadResStringSafe, EmptyBelowOneAndANamedErrorForAMissingNumber) {
  TableInPlace table;
  struct Case {
    std::int16_t id;
    const char* text;
  } cases[] = {{0, ""}, {-3, ""}, {9999, "Error ResID #9999"}, {2452, "Cancel"}};
  // Numbers of zero or below give an empty text, and a missing number gives an error text naming
  // it rather than raising.
  for (const auto& c : cases) EXPECT_EQ(LoadResStringSafe(c.id), c.text) << c.id;
}

// A hosted control whose Caption, Description and value can be made to fail.
class FakeHosted : public maker::QXCControlBase, public com::Dispatchable<FakeHosted> {
public:
  bool captionReadable = true, captionWritable = true, descriptionWritable = true, hasValue = false;
  std::string caption, description;
  com::Ptr<maker::DataLineValue> value = com::make<maker::DataLineValue>();

  // Reading or writing Caption and writing Description raise vbErrNotSupported when their flags
  // are cleared, so each step of the loader's fallback chain can be reached.
  static const com::DispatchTable<FakeHosted>& dispatchTable() {
    return com::DispatchTable<FakeHosted>::once([](auto& t) {
      t.get("Caption", [](FakeHosted& o, com::Args&) {
        if (!o.captionReadable) com::Raise(com::vbErrNotSupported);
        return com::Variant(o.caption);
      });
      t.put("Caption", [](FakeHosted& o, com::Args& a) {
        if (!o.captionWritable) com::Raise(com::vbErrNotSupported);
        o.caption = a.back().toString();
        return com::Variant();
      });
      t.get("Description", [](FakeHosted& o, com::Args&) { return com::Variant(o.description); });
      t.put("Description", [](FakeHosted& o, com::Args& a) {
        if (!o.descriptionWritable) com::Raise(com::vbErrNotSupported);
        o.description = a.back().toString();
        return com::Variant();
      });
    });
  }
  // The loader tries the value's label only when this returns true.
  bool get_HasDataValue() override { return hasValue; }
  com::Ptr<maker::DataLineValue> get_DataValue() override { return value; }

protected:
  QWidget* createWidget() override { return new QLabel; }
};

class TestForm : public ui::Form {
public:
  TestForm() : ui::Form("frmLocalise") {
    lvPoints.AddColumn("", "1818:Value");
    lvPoints.AddColumn("", "Plain");
    // The panel text and the tool tip both carry a number, so the test can show that only the tip
    // is translated.
    sbStatus.Add(0, "", "1819:Panel text").put_ToolTipText("1819:Tip");
    tabMain.put_TabCaption(0, " 1907:Application");
    tabMain.put_TabCaption(1, "General");
    grdPoints.put_Cols(4);
    grdPoints.put_Rows(3);
    grdPoints.put_FixedRows(1);
    const char* header[] = {"1816:Type", "1817:Sub", "1818:Value", "1819:Status"};
    for (int c = 0; c < 4; ++c) grdPoints.put_TextMatrix(0, c, header[c]);
    // A numbered data cell, and a grid without fixed rows, show that only fixed cells are
    // translated.
    grdPoints.put_TextMatrix(1, 0, "1816:Data cell");
    grdPlain.put_Cols(1);
    grdPlain.put_Rows(1);
    grdPlain.put_FixedRows(0);
    grdPlain.put_TextMatrix(0, 0, "1816:Type");
  }
  ui::Label lblTitle{client(), "2450:Form Title"};
  ui::Label lblName{client(), "Name:"};
  ui::Label lblWord{client(), "Time: now"};
  ui::CommandButton cmdCancel{client(), "2452:Cancel"};
  ui::Frame fraNeg{client(), "-5:Negative"};
  ui::CheckBox chkZero{client(), "0:Zero"};
  ui::OptionButton optPlain{client(), "No colon"};
  ui::ListView lvPoints{client()};
  ui::StatusBar sbStatus{client()};
  ui::SSTab tabMain{client(), 2};
  ui::VSFlexGrid grdPoints{client()};
  ui::VSFlexGrid grdPlain{client()};
};

TEST(LoadControlResStrings, StandardKindsOfATestForm) {
  TableInPlace table;
  TestForm f;
  LoadControlResStrings(f.controlList());
  EXPECT_EQ(f.lblTitle.get_Caption(), "Set Date / Time");
  EXPECT_EQ(f.lblName.get_Caption(), "Name:");
  EXPECT_EQ(f.lblWord.get_Caption(), "Time: now");
  EXPECT_EQ(f.cmdCancel.get_Caption(), "Cancel");
  // -5 parses as a number but is left untranslated, the same as captions with no number.
  EXPECT_EQ(f.fraNeg.get_Caption(), "-5:Negative");
  EXPECT_EQ(f.chkZero.get_Caption(), "Zero");
  EXPECT_EQ(f.optPlain.get_Caption(), "No colon");
  EXPECT_EQ(f.lvPoints.Column(1).get_Text(), "Value");
  EXPECT_EQ(f.lvPoints.Column(2).get_Text(), "Plain");
  // The status bar: tool tips only, never the panel texts.
  EXPECT_EQ(f.sbStatus.Panels(f.sbStatus.PanelCount()).get_ToolTipText(), "Status");
  EXPECT_EQ(f.sbStatus.Panels(f.sbStatus.PanelCount()).get_Text(), "1819:Panel text");
  EXPECT_EQ(f.tabMain.get_TabCaption(0), "Application");
  EXPECT_EQ(f.tabMain.get_TabCaption(1), "General");
  // Each fixed cell by itself; data cells and a grid without fixed rows are left alone.
  EXPECT_EQ(f.grdPoints.get_TextMatrix(0, 0), "Type");
  EXPECT_EQ(f.grdPoints.get_TextMatrix(0, 1), "Sub Type");
  EXPECT_EQ(f.grdPoints.get_TextMatrix(0, 3), "Status");
  EXPECT_EQ(f.grdPoints.get_TextMatrix(1, 0), "1816:Data cell");
  EXPECT_EQ(f.grdPlain.get_TextMatrix(0, 0), "1816:Type");
}

// A number missing from the table raises kErrResourceNotFound with the number in its description,
// and that control's caption stays as it was.
TEST(LoadControlResStrings, AMissingNumberOnAStandardKindFailsTheLoad) {
  TableInPlace table;
  TestForm f;
  ui::Label lblMissing{f.client(), "4999:Not in the table"};
  try {
    LoadControlResStrings(f.controlList());
    FAIL() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), kErrResourceNotFound);
    EXPECT_NE(e.description().find("4999"), std::string::npos);
  }
  EXPECT_EQ(lblMissing.get_Caption(), "4999:Not in the table");
}

TEST(LoadControlResStrings, HostedControlsFallBackAndSwallowFailures) {
  TableInPlace table;
  ui::Form f("frmHosted");
  com::Ptr<FakeHosted> made;
  // Each Add through the factory makes a new FakeHosted and keeps it in made, so the setup that
  // follows configures that control.
  com::ScopedSeam<ui::ControlFactory> factory(ui::setControlFactory, [&](std::string_view) {
    made = com::make<FakeHosted>();
    return com::Ptr<com::Object>(made);
  });
  auto host = [&](auto setup) {
    // The name includes the current count of controls, so each added control gets its own name.
    f.controls().Add("Test.Hosted", "ctl" + std::to_string(f.controlList().Count()));
    setup(*made);
    return made;
  };
  auto byCaption = host([](FakeHosted& c) { c.caption = "2452:Cancel"; });
  // Caption unreadable: the number comes from Description and goes to Caption.
  auto byDescription = host([](FakeHosted& c) {
    c.captionReadable = false;
    c.description = "2450:Title";
  });
  // Caption also unwritable: the text becomes the description.
  auto toDescription = host([](FakeHosted& c) {
    c.captionReadable = c.captionWritable = false;
    c.description = "1907:App";
  });
  // Neither writable: the value's label takes it, its text kept.
  auto toValue = host([](FakeHosted& c) {
    c.captionReadable = c.captionWritable = c.descriptionWritable = false;
    c.hasValue = true;
    c.value->SetText("21.5", "F", "old");
    c.description = "1818:Val";
  });
  // A missing number is swallowed.
  auto missing = host([](FakeHosted& c) { c.caption = "4999:Missing"; });

  // One load over all five controls, so a failure on one must not stop the others.
  LoadControlResStrings(f.controlList());
  EXPECT_EQ(byCaption->caption, "Cancel");
  EXPECT_EQ(byDescription->caption, "Set Date / Time");
  EXPECT_EQ(toDescription->description, "Application");
  EXPECT_EQ(toValue->value->get_Label(), "Value");
  // Only the label is replaced; the text and units set before the load are kept.
  EXPECT_EQ(toValue->value->get_Text(), "21.5");
  EXPECT_EQ(toValue->value->get_Units(), "F");
  EXPECT_EQ(missing->caption, "4999:Missing");
}

// Message boxes answer 1, file dialogs return nothing, sleep returns at once, and every help
// request is kept so it can be checked.
struct HelpRecorder : ui::Seams {
  std::vector<ui::HelpRequest> help;
  int msgBox(const ui::MsgBoxRequest&) override { return 1; }
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest&) override { return {}; }
  void sleep(std::uint32_t) override {}
  void showHelp(const ui::HelpRequest& r) override { help.push_back(r); }
};

TEST(ShowHtmlHelpTopic, CallsTheHelpSeamWithTheLibrarysFileAndTopicCommand) {
  TableInPlace table;
  HelpRecorder recorder;
  com::ScopedSeam<ui::Seams*> seams(ui::setSeams, &recorder);
  ShowHtmlHelpTopic(4711, 627);
  ASSERT_EQ(recorder.help.size(), 1u);
  EXPECT_EQ(recorder.help[0].window, 4711);
  EXPECT_EQ(recorder.help[0].file, HelpFile());
  EXPECT_NE(recorder.help[0].file.find("/Help/LNS Plug-ins/LNS-QX740.chm"), std::string::npos);
  // The help seam must get command 15, with the topic number 627 as its data.
  EXPECT_EQ(recorder.help[0].command, 15u);
  EXPECT_EQ(recorder.help[0].data, 627);
}

}  // namespace
