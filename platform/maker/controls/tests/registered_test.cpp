// The registered controls, created by ProgID through the class registry as the window layer
// hosts them, and driven the way their holders do: by interface or by DISPID.
#include <gtest/gtest.h>

#include <map>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

#include "com/classes.h"
#include "interfaces/testing/fake_node.h"
#include "maker/controls/PISetDateTime.h"
#include "maker/controls/QXCControl.h"
#include "maker/controls/QtyUnits.h"
#include "maker/controls/UnknownWorkspace.h"
#include "registry/registry.h"
#include "ui/form.h"
#include "ui/hosting.h"

using namespace maker;

namespace {

// Each test registers the controls library, then loads a fresh host form, so that controls can be
// added by ProgID.
class Registered : public ::testing::Test {
protected:
  void SetUp() override {
    com::registerServer(MAKER_CONTROLS_LIB);
    form.Load();
  }
  ui::Form form{"frmHost"};
};

TEST_F(Registered, FallbackWorkspaceTellsTheDeviceHasNoDisplayWithItsProgramId) {
  // The fallback workspace is reached through the device display interface that holders use.
  auto ext = form.controls().Add("CEAPindleUnknownWS.Workspace", "ctlWorkspace");
  auto display = com::query<I709DevicePluginDisplay>(ext->get_Object());
  ASSERT_TRUE(display);
  auto node = com::make<lonplug_testing::FakeNode>("80009C5200030999");
  com::Variant active{node};
  com::Variant all{com::make<com::Collection>()};
  // The active device is the fake node, and the collection of all devices is empty; ActiveDevice
  // must hand back that same node.
  display->SetActiveDevice(active, all);
  EXPECT_TRUE(com::sameObject(display->get_ActiveDevice().toObject(), node));
  // Upload writes the label, including the node's program ID.
  EXPECT_TRUE(display->Upload());

  auto* label = ext->widget()->findChild<QLabel*>();
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->text().contains("No workspace display is available for this device."));
  EXPECT_TRUE(label->text().contains("80009C5200030999"));

  // The poll's upload shows what the node says now; a node that cannot say leaves no number.
  node->programId = "";
  EXPECT_TRUE(display->Upload());
  EXPECT_TRUE(label->text().contains("Program ID: unknown"));
}

TEST_F(Registered, EditorsAndDisplayAreCreatableByProgIdAsMakerControls) {
  struct Case {
    const char* progId;
    bool hasValue;
  } cases[] = {
      {"PiClockEdit.PISetDateTime", false},
      {"PiClockEdit.PIShowDateTime", false},
      {"QXCBaseUC.PIExtDataLine", true},
  };
  // Each control needs a distinct name on the form, so the names run ctl0, ctl1 and ctl2.
  int n = 0;
  for (const auto& c : cases) {
    auto ext = form.controls().Add(c.progId, "ctl" + std::to_string(n++));
    auto qxc = com::query<QXCControl>(ext->get_Object());
    ASSERT_TRUE(qxc) << c.progId;
    EXPECT_TRUE(qxc->get_HasHelp()) << c.progId;
    EXPECT_EQ(qxc->get_HasDataValue(), c.hasValue) << c.progId;
    EXPECT_EQ(qxc->get_DataValue() != nullptr, c.hasValue) << c.progId;
  }
}

TEST_F(Registered, MakerControlMembersAnswerByName) {
  std::map<std::string, com::Ptr<com::Object>> objects{
      {"edl", form.controls().Add("QXCBaseUC.PIExtDataLine", "edlValue")->get_Object()},
      {"sdt", form.controls().Add("PiClockEdit.PISetDateTime", "sdtClock")->get_Object()},
      {"pisdt", form.controls().Add("PiClockEdit.PIShowDateTime", "pisdtTime")->get_Object()},
  };
  // "edl.DataValue" is the object the member DataValue of "edl" gives, itself read by name.
  auto target = [&](const std::string& path) {
    const auto dot = path.find('.');
    auto object = objects.at(path.substr(0, dot));
    return dot == std::string::npos ? object : com::getProperty(object, path.substr(dot + 1)).toObject();
  };
  auto editor = com::query<PISetDateTime>(objects["sdt"]);
  // Fixed clock values give GetDateTime known results when it is called by name.
  editor->dateEdit()->setDate(QDate(2026, 12, 14));
  editor->timeEdit()->setTime(QTime(13, 5, 9));
  editor->dstBox()->setChecked(true);

  using K = com::DispKind;
  const com::Variant nothing = com::Variant::nothing();
  struct Case {
    const char* path;
    const char* member;
    K kind;
    com::Args args;
    com::Variant result;        // for a put: what a get gives back afterwards
    com::Args argsAfter = {};   // the by-reference arguments as the call leaves them
  } cases[] = {
      {"edl", "HasDataValue", K::PropertyGet, {}, true},
      {"sdt", "HasDataValue", K::PropertyGet, {}, false},
      {"pisdt", "HasHelp", K::PropertyGet, {}, true},
      {"sdt", "DataValue", K::PropertyGet, {}, nothing},
      {"pisdt", "Limits", K::PropertyGet, {}, nothing},
      {"edl.DataValue", "SetText", K::Method, {"12.5", "%", "Level"}, {}},
      {"edl.DataValue", "Text", K::PropertyGet, {}, "12.5"},
      {"edl.Limits", "ValueFormat", K::PropertyPut, {"0.0"}, "0.0"},
      {"edl.Limits", "MinimumValue", K::PropertyPut, {"-40"}, "-40"},
      {"edl.Limits", "MaximumValue", K::PropertyGet, {}, "100"},
      {"sdt.HelpInfo", "ContextID", K::PropertyPut, {21}, 21},
      {"sdt.HelpInfo", "HelpID", K::PropertyPut, {645}, 645},
      {"sdt.HelpInfo", "SetPartHelpIDs", K::Method, {com::Array::variants({-1, 627, 628})}, {}},
      {"pisdt.HelpInfo", "HelpFile", K::PropertyPut, {"/help/QX740.chm"}, "/help/QX740.chm"},
      {"sdt", "GetDateTime", K::Method, {{}, {}, {}}, {},
       {true, com::Variant::date((13 * 3600 + 5 * 60 + 9) / 86400.0), com::Variant::date(com::dateSerial(2026, 12, 14))}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + "." + c.member);
    auto object = target(c.path);
    // For a put, the result checked is a get made by name right after it.
    com::Variant got = com::callByName(object, c.member, c.kind, c.args);
    if (c.kind == K::PropertyPut) got = com::getProperty(object, c.member);
    // An object result is checked only as Nothing, not compared by value.
    if (c.result.isObject()) {
      EXPECT_TRUE(got.isNothing());
    } else {
      EXPECT_EQ(got, c.result);
    }
    // Only the GetDateTime row fills its three by-reference arguments: the flag, the time of day
    // with no date part, and the date serial.
    if (!c.argsAfter.empty()) {
      EXPECT_EQ(c.args, c.argsAfter);
    }
  }

  // What was set by name is what the interface gives.
  auto line = com::query<QXCControl>(objects["edl"]);
  EXPECT_EQ(line->get_DataValue()->get_Units(), "%");
  EXPECT_EQ(line->get_Limits()->get_MinimumValue(), "-40");
  auto help = com::query<QXCControl>(objects["sdt"])->get_HelpInfo();
  EXPECT_EQ(help->PartHelpIDs(), (std::vector<std::int32_t>{-1, 627, 628}));
  EXPECT_EQ(help->get_ContextID(), 21);
  // GetDateTime needs its three arguments.
  auto missing = com::guard([&] { com::callMethod(objects["sdt"], "GetDateTime", {com::Variant()}); });
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->number(), com::vbErrArgNotOptional);
}

TEST_F(Registered, UnitsControlByDispidKeepsTheChoiceAndRaisesBothEvents) {
  auto ext = form.controls().Add("MeasureCtl.QtyUnits", "QtyUnits1");
  auto control = com::query<com::IDispatch>(ext->get_Object());
  ASSERT_TRUE(control);
  std::vector<std::string> events;
  com::Ptr<com::Object> handed;
  ext->ObjectEvent.connect([&](const std::string& name, com::Args& args) {
    events.push_back(name);
    if (name == "QtyUnitsChanged") handed = args.at(0).toObject();
  });

  // The holder turns the control's own buttons off: property 0x68030000.
  com::Args off{com::Variant(false)};
  // Putting False into 0x68030000 hides the control's own buttons, and a get of the same DISPID
  // then gives False.
  control->Invoke(0x68030000, com::DispKind::PropertyPut, off);
  auto* buttons = ext->widget()->findChild<QPushButton*>();
  ASSERT_TRUE(buttons);
  EXPECT_FALSE(buttons->isVisibleTo(ext->widget()));
  com::Args none;
  EXPECT_FALSE(control->Invoke(0x68030000, com::DispKind::PropertyGet, none).toBool());

  // The user picks degrees Celsius; the holder's OK applies: method 0x6003000B.
  auto qty = com::query<QtyUnits>(ext->get_Object());
  // Index 1 of the first list is degrees Celsius. Method 0x6003000B applies it: it raises
  // QtyUnitsChanged carrying the units object, then CloseRequested, and saves the choice.
  qty->unitList(0)->setCurrentIndex(1);
  control->Invoke(0x6003000B, com::DispKind::Method, none);
  EXPECT_EQ(events, (std::vector<std::string>{"QtyUnitsChanged", "CloseRequested"}));
  auto units = com::query<MeasureUnits>(handed);
  ASSERT_TRUE(units);
  EXPECT_EQ(units->get_DisplayUnit("Temperature"), "\xC2\xB0" "C");
  // The quantity name matches in lower case; pressure keeps its unit "in. W.C.".
  EXPECT_EQ(com::getProperty(handed, "DisplayUnit", {com::Variant("pressure")}).toString(), "in. W.C.");
  EXPECT_EQ(reg::ReadString(MeasureUnits::kRegistryKey, "Temperature"), "\xC2\xB0" "C");

  // The next control starts from the kept choice.
  auto next = form.controls().Add("MeasureCtl.QtyUnits", "QtyUnits2");
  auto nextQty = com::query<QtyUnits>(next->get_Object());
  EXPECT_EQ(nextQty->unitList(0)->currentIndex(), 1);
  EXPECT_EQ(nextQty->unitList(1)->currentIndex(), 0);
  auto outside = com::guard([&] { nextQty->unitList(3); });
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->number(), 381);
}

TEST_F(Registered, UnitsControlOwnCancelOnlyEndsTheDialog) {
  auto ext = form.controls().Add("MeasureCtl.QtyUnits", "QtyUnits1");
  std::vector<std::string> events;
  ext->ObjectEvent.connect([&](const std::string& name, com::Args&) { events.push_back(name); });
  QPushButton* cancel = nullptr;
  for (auto* b : ext->widget()->findChildren<QPushButton*>())
    if (b->text() == "Cancel") cancel = b;
  ASSERT_TRUE(cancel);
  // Cancel raises only CloseRequested and saves no temperature unit.
  cancel->click();
  EXPECT_EQ(events, std::vector<std::string>{"CloseRequested"});
  EXPECT_FALSE(reg::ReadString(MeasureUnits::kRegistryKey, "Temperature"));
}

TEST(MeasureUnits, UnknownQuantitiesAndUnitsAreRefusedAndBadSavedUnitsIgnored) {
  // A saved unit that the quantity does not know ("gallons" for Flow) is ignored in favor of
  // "cfm", while a known one ("Pa") is used. An unknown quantity or unit is error 5.
  reg::WriteString(MeasureUnits::kRegistryKey, "Flow", "gallons");
  reg::WriteString(MeasureUnits::kRegistryKey, "Pressure", "Pa");
  auto units = MeasureUnits::Load();
  EXPECT_EQ(units->get_DisplayUnit("Flow"), "cfm");
  EXPECT_EQ(units->get_DisplayUnit("Pressure"), "Pa");
  auto quantity = com::guard([&] { units->get_DisplayUnit("Speed"); });
  ASSERT_TRUE(quantity);
  EXPECT_EQ(quantity->number(), 5);
  auto unit = com::guard([&] { units->put_DisplayUnit("Flow", "gallons"); });
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->number(), 5);
}

}  // namespace
