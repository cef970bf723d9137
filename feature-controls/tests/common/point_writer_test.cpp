/*
 * Drives PointWriter, which takes the selection and editor values from an OverrideView and writes
 * override or release requests to a controller on a simulated device. The PointWrites fixture logs
 * each field the Dax layer assigns into sends as "variable.path=value", and sent() reads the
 * network traffic back, so a test checks both the fields written and how many variables went out.
 * A refused write shows a message box, captured by the Recorder, and a range rejection also moves
 * focus to the editor at fault through SetFocusTarget. SetUp installs the log and clears traffic
 * before any write, and TearDown removes the log again.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "PointWriter.h"
#include "lns/store.h"
#include "qx740/Dax.h"
#include "qx740/testing/ControllerBuilder.h"
#include "qx740lib/DeviceConnection.h"
#include "ui/testing/recorder.h"

using com::Variant;
using LNS_CEA_QX740r03_CTL::OverrideView;
using LNS_CEA_QX740r03_CTL::PointWriter;

namespace {

// The library's texts these writes use.
const std::map<int, std::string> kTexts = {
    {5010, "The valid override value for an Analog Output is between %s and %s %."},
    {5030, "The valid \"change\" value for the selected Network Variable is between %s and %s !"},
    {5031, "The valid \"change\" value for the selected Analog Variable is between %s and %s !"},
    {5050, "The value could not be written to the controller.\\n%s"},
    {5061, "There is no connection to the controller."},
    {5062, "The controller is not available."},
    {5063, "The network variable \"%s\" was not found on the controller."},
    {5064, "Output %0 does not exist.  The outputs are numbered 1 to 30."},
    {5065, "No network variable is selected."},
    {5066, "No switch state (Off, On or Not Used) is selected."},
};

// Answers from kTexts and gives nullopt for any id it lacks. Text 5050 holds a backslash followed
// by n, yet the boxes the tests expect carry a real line break, so the message path turns that
// pair into a newline.
std::optional<std::string> lookup(int id) {
  auto it = kTexts.find(id);
  if (it == kTexts.end()) return std::nullopt;
  return it->second;
}

// Stands in for an editor control: the constructor sets the shown text and the limits as text, and
// the format sets how the limits appear in messages, so -163.84 with "0.0" shows as -163.8.
class FakeEditor : public maker::QXCControl {
public:
  FakeEditor(std::string text, std::string minimum, std::string maximum, std::string format = "0.0") {
    value->SetText(text, "", "");
    limits->put_MinimumValue(minimum);
    limits->put_MaximumValue(maximum);
    limits->put_ValueFormat(format);
  }
  bool get_HasDataValue() override { return true; }
  com::Ptr<maker::DataLineValue> get_DataValue() override { return value; }
  com::Ptr<maker::DataLineLimits> get_Limits() override { return limits; }
  bool get_HasHelp() override { return false; }
  com::Ptr<maker::QXCHelpInfo> get_HelpInfo() override { return nullptr; }
  com::Ptr<maker::DataLineValue> value = com::make<maker::DataLineValue>();
  com::Ptr<maker::DataLineLimits> limits = com::make<maker::DataLineLimits>();
};

// Plays the override form: each getter returns the field a test sets, SelectedWord is always 0,
// and focus records every SetFocusTarget call in order, so a test can tell which editor a
// rejection pointed at.
struct FakeView : OverrideView {
  std::int16_t identifier = 1, type = 0;
  std::string text;
  bool enumShown = false;
  int binary = 0, sw = 0;
  std::int32_t enumValue = 0;
  com::Ptr<FakeEditor> analog = com::make<FakeEditor>("0", "-163.84", "163.84");
  com::Ptr<FakeEditor> level = com::make<FakeEditor>("0", "0", "100");
  std::vector<Editor> focus;

  std::int16_t Identifier() override { return identifier; }
  std::int16_t TypeIndex() override { return type; }
  std::string SelectedText() override { return text; }
  std::int32_t SelectedWord() override { return 0; }
  bool EnumFrameShown() override { return enumShown; }
  int BinaryOption() override { return binary; }
  int SwitchOption() override { return sw; }
  // Every editor but Analog, Switch included, is served by the level editor.
  com::Ptr<maker::QXCControl> EditorControl(Editor e) override {
    return e == Editor::Analog ? com::Ptr<maker::QXCControl>(analog) : com::Ptr<maker::QXCControl>(level);
  }
  std::int32_t EnumValue() override { return enumValue; }
  void SetFocusTarget(Editor e) override { focus.push_back(e); }
};

// One controller on a simulated device; every field write is logged as "variable.path=value".
class PointWrites : public ::testing::Test {
protected:
  // The node is built before the connection that wraps it, and traffic is cleared last, so sent()
  // sees only what the test itself writes.
  void SetUp() override {
    node = builder.build();
    connection = com::make<qx740lib::DeviceConnection>(node, nullptr);
    qx740::SetDaxSendLog([this](const std::string& variable, const std::string& path, const Variant& value) {
      sends.push_back(variable + "." + path + "=" + (value.isArray() ? std::string("bytes") : value.toString()));
    });
    lns::sim::clearTraffic(builder.network());
  }
  // An empty function removes the log, whose lambda captures this fixture.
  void TearDown() override { qx740::SetDaxSendLog({}); }

  // The variables sent to the device, in order (requests the controller acts on show as
  // messages, reads as "fetch").
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const auto& t : lns::sim::traffic(builder.network(), builder.name()))
      if (t.kind == "nv-write" || (t.kind == "message" && t.member.rfind("fetch", 0) != 0)) out.push_back(t.member);
    return out;
  }

  qx740::testing::ControllerBuilder builder{"QX-T"};
  com::Ptr<LnsNetLink::CPelNetNode> node;
  com::Ptr<qx740lib::DeviceConnection> connection;
  std::vector<std::string> sends;
  FakeView view;
  // "Test" is the title every box carries.
  maker::MessageHelper messages{lookup, "Test"};
  PointWriter writer{view, messages, lookup};
  ui::testing::Recorder recorder;
};

}  // namespace

// Output 1 is element 0: the override sends priority 2, then 50 in that element and 32767 in each
// of the other 29; releasing puts -32768 there instead. The two requests together are two variable
// writes.
TEST_F(PointWrites, AnalogOutputOverrideAndReleaseCarryAllThirtyElements) {
  view.identifier = 1;
  view.analog->value->SetText("50", "", "");
  ASSERT_TRUE(writer.WriteAopRequest(false, connection));
  ASSERT_EQ(sends.size(), 31u);
  EXPECT_EQ(sends[0], "nviAOPRequest.priority=2");
  EXPECT_EQ(sends[1], "nviAOPRequest.aop[0]=50");
  for (int i = 1; i < 30; ++i) EXPECT_EQ(sends[i + 1], "nviAOPRequest.aop[" + std::to_string(i) + "]=32767");
  EXPECT_EQ(sent(), std::vector<std::string>{"nviAOPRequest"});

  sends.clear();
  ASSERT_TRUE(writer.WriteAopRequest(true, connection));
  ASSERT_EQ(sends.size(), 31u);
  EXPECT_EQ(sends[1], "nviAOPRequest.aop[0]=-32768");
  EXPECT_EQ(sends[30], "nviAOPRequest.aop[29]=32767");
  EXPECT_EQ(sent().size(), 2u);
}

// Output 30 is bop[29]. On release that element gets state 128 and the other 29 get state 255, all
// with value 0; one priority plus two fields for each of 30 elements makes 61 sends.
TEST_F(PointWrites, BinaryOutputReleaseAndOverride) {
  view.identifier = 30;
  ASSERT_TRUE(writer.WriteBopRequest(true, connection));
  ASSERT_EQ(sends.size(), 61u);
  EXPECT_EQ(sends[0], "nviBOPRequest.priority=2");
  for (int i = 0; i < 29; ++i) {
    EXPECT_EQ(sends[1 + 2 * i], "nviBOPRequest.bop[" + std::to_string(i) + "].state=255");
    EXPECT_EQ(sends[2 + 2 * i], "nviBOPRequest.bop[" + std::to_string(i) + "].value=0");
  }
  EXPECT_EQ(sends[59], "nviBOPRequest.bop[29].state=128");
  EXPECT_EQ(sends[60], "nviBOPRequest.bop[29].value=0");

  sends.clear();
  // With binary option 1 the override writes 1 as both state and value.
  view.binary = 1;
  ASSERT_TRUE(writer.WriteBopRequest(false, connection));
  EXPECT_EQ(sends[59], "nviBOPRequest.bop[29].state=1");
  EXPECT_EQ(sends[60], "nviBOPRequest.bop[29].value=1");
  EXPECT_EQ(sent().size(), 2u);
}

// With false the binary option becomes varValue under varType 3; with true the analog editor's
// text does, under varType 1. The identifier goes into varIndex either way.
TEST_F(PointWrites, LocalVariables) {
  view.identifier = 7;
  view.binary = 1;
  ASSERT_TRUE(writer.WriteVarRequest(false, connection));
  EXPECT_EQ(sends, (std::vector<std::string>{"nviVarRequest.varType=3", "nviVarRequest.varIndex=7", "nviVarRequest.varValue=1"}));

  sends.clear();
  view.analog->value->SetText("12.5", "", "");
  ASSERT_TRUE(writer.WriteVarRequest(true, connection));
  EXPECT_EQ(sends, (std::vector<std::string>{"nviVarRequest.varType=1", "nviVarRequest.varIndex=7", "nviVarRequest.varValue=12.5"}));
  EXPECT_EQ(sent().size(), 2u);
}

// The variable is found by the selected text, and its type and the layout pick the fields: type 95
// writes state from the switch option and value from the level editor, a shown enum frame writes
// the enum value (into current_state for nviOccSchedule's type 128), and type 105 without one
// writes the analog text.
TEST_F(PointWrites, InputVariablesByLayout) {
  struct Case {
    const char* name;
    std::int16_t type;
    bool enumShown;
    int sw;
    const char* level;  // the level editor, whose limits are 0 to 100
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"nviSwitch01", 95, false, OverrideView::SwitchOff, "0", {"nviSwitch01.state=0", "nviSwitch01.value=0"}},
      {"nviSwitch02", 95, false, OverrideView::SwitchOn, "50", {"nviSwitch02.state=1", "nviSwitch02.value=50"}},
      // Not Used takes no range check: the level editor's 500 is not read.
      {"nviSwitch03", 95, false, OverrideView::SwitchNotUsed, "500", {"nviSwitch03.state=-1", "nviSwitch03.value=0"}},
      {"nviHeatCool01", 108, true, 0, "0", {"nviHeatCool01.value=3"}},
      {"nviOccSchedule", 128, true, 0, "0", {"nviOccSchedule.current_state=3"}},
      {"nviTemp01", 105, false, 0, "0", {"nviTemp01.value=21.5"}},
  };
  // The enum value and the analog text stay the same for all cases; only the name, type, layout
  // and level change.
  view.enumValue = 3;
  view.analog->value->SetText("21.5", "", "");
  for (const auto& c : cases) {
    sends.clear();
    view.text = c.name;
    view.type = c.type;
    view.enumShown = c.enumShown;
    view.sw = c.sw;
    view.level->value->SetText(c.level, "", "");
    EXPECT_TRUE(writer.WriteInputNv(8, connection)) << c.name;
    EXPECT_EQ(sends, c.expected) << c.name;
  }
  // Each case is one variable write, so the traffic count equals the case count.
  EXPECT_EQ(sent().size(), std::size(cases));
}

// The release finds its object through LonMarkObjectIndex. Object 1's value is read first so it
// can be compared afterwards.
TEST_F(PointWrites, OccupancyReleaseGoesToTheObjectOfTheKind) {
  view.text = "nviOccManCmd";
  // Kind 10 is the SCC object's input: object 2 takes the release, object 1 keeps its value.
  std::int16_t object = 0;
  messages.LonMarkObjectIndex(10, object);
  ASSERT_EQ(object, 2);
  auto dax = connection->get_DaxNode();
  auto before = dax->LonMarkObject(1)->NetworkVariable("nviOccManCmd")->get_Value().toLong();
  ASSERT_TRUE(writer.ReleaseInputNv(10, connection));
  EXPECT_EQ(sends, std::vector<std::string>{"nviOccManCmd.value=255"});
  // A second Dax node on the same device reads both objects back, showing which one the release
  // reached.
  auto fresh = qx740::NewDaxNode(node);
  auto second = fresh->LonMarkObject(2)->NetworkVariable("nviOccManCmd");
  second->Read();
  EXPECT_EQ(second->get_Value().toLong(), 255);
  auto first = fresh->LonMarkObject(1)->NetworkVariable("nviOccManCmd");
  first->Read();
  EXPECT_EQ(first->get_Value().toLong(), before);
}

TEST_F(PointWrites, RangeChecksAcceptBothLimitsAndRejectBeyond) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {{"163.84", true}, {"-163.84", true}, {"abc", true}, {"", true}, {"12.5 %", true},
                        {"1 6 3.8", true}, {"163.85", false}, {"-163.85", false},
                        {"1e3", false},     // the exponent counts: 1000, not 1
                        {"1e400", false}};  // beyond a Single
  // Four rejections give four boxes, each matched on a part of its text.
  for (int i = 0; i < 4; ++i) recorder.expectBox("between -163.8 and 163.8 %.", ui::vbOK);
  for (const auto& c : cases) {
    sends.clear();
    view.focus.clear();
    view.analog->value->SetText(c.text, "", "");
    EXPECT_EQ(writer.WriteAopRequest(false, connection), c.accepted) << c.text;
    EXPECT_EQ(sends.empty(), !c.accepted) << c.text;
    // A rejection sends nothing and moves focus to the analog editor exactly once; an accepted
    // value leaves focus alone.
    EXPECT_EQ(view.focus.size(), c.accepted ? 0u : 1u) << c.text;
  }
  recorder.verify();
  EXPECT_EQ(recorder.calls().back().buttons, 16);
  EXPECT_EQ(recorder.calls().back().title, "Test");
  EXPECT_EQ(view.focus, std::vector<OverrideView::Editor>{OverrideView::Editor::Analog});
  EXPECT_EQ(sent().size(), 6u);
}

// 200 is beyond the analog editor's 163.84, and 100.5 beyond the level editor's 100, whose "0"
// format shows the limits as 0 and 100. The variable request uses the analog variable text 5031,
// and the switch write uses the network variable text 5030.
TEST_F(PointWrites, RejectedEditorsGiveTheirMessageAndFocus) {
  recorder.expectBox("selected Analog Variable is between -163.8 and 163.8 !", ui::vbOK)
      .expectBox("selected Network Variable is between 0 and 100 !", ui::vbOK);
  view.analog->value->SetText("200", "", "");
  EXPECT_FALSE(writer.WriteVarRequest(true, connection));
  view.level->limits->put_ValueFormat("0");
  view.level->value->SetText("100.5", "", "");
  view.text = "nviSwitch01";
  view.type = 95;
  view.sw = OverrideView::SwitchOn;
  EXPECT_FALSE(writer.WriteInputNv(8, connection));
  recorder.verify();
  // The switch rejection focuses Editor::Switch, which the fake serves with the level editor.
  EXPECT_EQ(view.focus, (std::vector<OverrideView::Editor>{OverrideView::Editor::Analog, OverrideView::Editor::Switch}));
  EXPECT_TRUE(sends.empty());
  EXPECT_TRUE(sent().empty());
}

// Each reason follows 5050's text after a line break, all in one box. The lambdas share one view
// whose fields stay set from case to case, so a new case should set every field it relies on.
TEST_F(PointWrites, WritesThatCannotBeMadeSayWhyAndSendNothing) {
  struct Case {
    const char* what;
    std::function<bool()> write;
    const char* reason;
  };
  const Case cases[] = {
      {"no connection", [&] { return writer.WriteBopRequest(true, nullptr); },
       "There is no connection to the controller."},
      {"no node", [&] {
         auto offline = com::make<qx740lib::DeviceConnection>(com::Ptr<I709Node>(), nullptr);
         return writer.WriteVarRequest(false, offline);
       }, "The controller is not available."},
      {"missing variable", [&] {
         view.text = "nviNoSuch";
         return writer.ReleaseInputNv(8, connection);
       }, "The network variable \"nviNoSuch\" was not found on the controller."},
      {"no entry to release", [&] {
         view.text = "";
         return writer.ReleaseInputNv(8, connection);
       }, "No network variable is selected."},
      {"no entry to change", [&] {
         view.text = "";
         view.type = 105;
         return writer.WriteInputNv(8, connection);
       }, "No network variable is selected."},
      {"switch without a state", [&] {
         view.text = "nviSwitch01";
         view.type = 95;
         // -1 matches none of Off, On or Not Used.
         view.sw = -1;
         view.level->value->SetText("500", "", "");  // not range-checked either
         return writer.WriteInputNv(8, connection);
       }, "No switch state (Off, On or Not Used) is selected."},
      {"output 31", [&] {
         view.identifier = 31;
         return writer.WriteAopRequest(true, connection);
       }, "Output 31 does not exist.  The outputs are numbered 1 to 30."},
      {"output 0", [&] {
         view.identifier = 0;
         return writer.WriteBopRequest(false, connection);
       }, "Output 0 does not exist."},
      {"value out of the field's range", [&] {
         view.text = "nviOccManCmd";
         view.enumShown = true;
         view.type = 109;
         // 70000 is beyond what the variable's field holds, so the write is refused before
         // anything is sent.
         view.enumValue = 70000;
         return writer.WriteInputNv(8, connection);
       }, "The value for nviOccManCmd"},
      {"kind without an object", [&] {
         view.text = "nviOccManCmd";
         return writer.ReleaseInputNv(9, connection);
       }, "No LonMark object for point kind 9"},
  };
  // All boxes are expected, in case order, before the first write runs.
  for (const auto& c : cases) recorder.expectBox(std::string("The value could not be written to the controller.\n") + c.reason, ui::vbOK);
  for (const auto& c : cases) EXPECT_FALSE(c.write()) << c.what;
  recorder.verify();
  for (const auto& call : recorder.calls()) EXPECT_EQ(call.buttons, 16) << call.text;
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(sends.empty());
  // None of these refusals moves the focus.
  EXPECT_TRUE(view.focus.empty());
}

// Built from the view alone, the writer uses the library's texts and its own message helper. The
// connection is null throughout, yet the last three calls fail on the range, the output number and
// the switch state, so those checks come before the connection check.
TEST(PointWriter, UsesTheLibrarysOwnTexts) {
  ui::testing::Recorder recorder;
  recorder.expectBox("The value could not be written to the controller.\nThere is no connection to the controller.", ui::vbOK)
      .expectBox("between -163.8 and 163.8 %.", ui::vbOK)
      .expectBox("controller.\nOutput 31 does not exist.  The outputs are numbered 1 to 30.", ui::vbOK)
      .expectBox("controller.\nNo switch state (Off, On or Not Used) is selected.", ui::vbOK);
  FakeView view;
  PointWriter writer(view);
  EXPECT_FALSE(writer.WriteVarRequest(false, nullptr));
  view.analog->value->SetText("170", "", "");
  EXPECT_FALSE(writer.WriteAopRequest(false, nullptr));
  view.identifier = 31;
  EXPECT_FALSE(writer.WriteBopRequest(false, nullptr));
  view.text = "nviSwitch01";
  view.type = 95;
  view.sw = -1;
  EXPECT_FALSE(writer.WriteInputNv(8, nullptr));
  recorder.verify();
}

// Blanks, tabs and newlines are skipped anywhere, D works as E, and an exponent with no digits is
// dropped. Reading stops at the first character that cannot continue the number, such as a second
// point, a comma or a second sign. &H and &O read hex and octal: a value filling 16 bits with the
// top bit set reads negative, as &HFFFF and &O177777 give -1, while &H10000 gives 65536 and
// &HFFFFFFFF gives -1 again. An unknown prefix such as &X gives 0; overflow gives infinity and
// underflow gives 0.
TEST(PointWriter, ValReadsANumberAsVBDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1e2", 100},      {"2D3", 2000},    {"1e-2", 0.01},   {"1e", 1},        {"1e+", 1},     {" 1 2", 12},
      {"- 4", -4},       {"\t5\n", 5},     {"+7", 7},        {"-3.5", -3.5},   {".5", 0.5},    {"1.2.3", 1.2},
      {"12abc", 12},     {"1,5", 1},       {"12.5 %", 12.5}, {"abc", 0},       {"", 0},        {"--5", 0},
      {"&H10", 16},      {"&h1f", 31},     {"&HFFFF", -1},   {"&H10000", 65536}, {"&HFFFFFFFF", -1},
      {"&H1G", 1},       {"&O17", 15},     {"&O177777", -1}, {"&", 0},         {"&X1", 0},     {"1e400", inf},
      {"-1e400", -inf},  {"1e-400", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PointWriter::Val(c.text), c.value) << c.text;
}
