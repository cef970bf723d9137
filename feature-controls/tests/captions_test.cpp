// Every window of the control library, loaded over a simulated controller with its controls (the
// loaded array items, the controls in frames and on every tab included): each caption fits its
// control in the designed font.
#include <gtest/gtest.h>

#include <QApplication>

#include "DisplayQX.h"
#include "QX740Ctl.h"
#include "ReportQX.h"
#include "cfrmOverride.h"
#include "cfrmResetMemory.h"
#include "com/classes.h"
#include "dialogs_fixture.h"
#include "frmCopySched.h"
#include "frmSecurity.h"
#include "frmSetDateTime.h"
#include "lns/store.h"
#include "qx740/testing/ControllerBuilder.h"
#include "qx740lib/ValueList.h"
#include "ui/testing/captions.h"
#include "ui/testing/recorder.h"

using namespace LNS_CEA_QX740r03_CTL;
using ui::testing::CaptionFaults;
using ui::testing::Joined;

namespace {

class Captions : public ::testing::Test {
protected:
  void SetUp() override {
    com::registerServer(CTL_LIB);
    com::registerServer(PI_LIB);
    com::registerServer(MAKER_CONTROLS_LIB);
    // Custom display 4 shows a switch input of the controller's object, which the override
    // dialog edits in a frame of its own.
    auto inputs = com::make<qx740lib::ValueList>(Resources());
    ASSERT_TRUE(inputs->Load(kInputCatalogue));
    for (std::int32_t i = 1; i <= inputs->get_Count() && switchInput == 0; ++i)
      if (inputs->ItemSnvt(inputs->ItemValue(i)) == kSwitchSnvt) switchInput = inputs->ItemValue(i);
    ASSERT_NE(switchInput, 0) << "the controller has no switch input";
    builder.describe("nciDisplay4.line[0].kind = 8\nnciDisplay4.line[0].pointNumber = " + std::to_string(switchInput) +
                     "\nnciDisplay4.line[0].adjustable = 1\nnciDisplay4.line[0].maxValue = 100");
    node = builder.build();
    // Security off: the dialogs open without a login.
    const auto size = lns::sim::nvBytes(builder.network(), builder.name(), "nciUserNames").size();
    lns::sim::setNvBytes(builder.network(), builder.name(), "nciUserNames", std::vector<std::uint8_t>(size));
  }
  void TearDown() override {
    for (auto& e : hosted)
      if (auto c = com::query<ui::UserControl>(e->get_Object())) c->Terminate();
  }
  // The control placed on a form as a host places it, bound to the controller and shown.
  template <class T>
  com::Ptr<T> host(ui::Form& form, const char* progId, double width, double height) {
    form.Load();
    auto extender = form.controls().Add(progId, "ctl");
    hosted.push_back(extender);
    auto control = std::dynamic_pointer_cast<T>(extender->get_Object());
    extender->Move(0, 0, width, height);
    extender->put_Visible(true);
    form.Show();
    com::Variant device{com::Ptr<I709Node>(node)}, all;
    control->SetActiveDevice(device, all);
    QApplication::processEvents();
    return control;
  }

  static constexpr std::int32_t kInputCatalogue = 1210;  // the object's input variables
  static constexpr std::int16_t kSwitchSnvt = 95;
  std::int16_t switchInput = 0;
  qx740::testing::ControllerBuilder builder{"QX-1"};
  com::Ptr<LnsNetLink::CPelNetNode> node;
  std::vector<com::Ptr<ui::ControlExtender>> hosted;
  ui::testing::Recorder recorder;
};

// The status display with each of its nine tabs shown (a tab fills its texts as it shows), and
// the dialogs it opens itself: the override for the unit, a binary and an analog output and a
// switch variable, each with its own frame, and the clock.
TEST_F(Captions, TheStatusDisplayAndItsDialogsFit) {
  ui::Form form("frmHost");
  auto d = host<DisplayQX>(form, kDisplayQXProgID, 9600, 6600);
  EXPECT_EQ(Joined(CaptionFaults(form)), "");
  for (std::int16_t tab = 0; tab < d->SSTabDisplay->get_Tabs(); ++tab) {
    SCOPED_TRACE(d->SSTabDisplay->get_TabCaption(tab));
    d->SSTabDisplay->put_Tab(tab);
    QApplication::processEvents();
    EXPECT_EQ(Joined(CaptionFaults(form)), "");
  }
  // The texts a tab fills as it shows were there to check.
  EXPECT_NE(d->lblNIDText->get_Caption(), "");
  EXPECT_NE(d->lblStateText->get_Caption(), "");

  std::vector<std::string> shown;
  recorder.onModal([&](ui::Form& modal) {
    QApplication::processEvents();
    std::string name = modal.Name();
    if (auto* o = dynamic_cast<cfrmOverride*>(&modal)) {
      const std::pair<ui::Frame*, const char*> frames[] = {{&o->fraBinaryOverride, "binary"},
                                                           {&o->fraAnalogOverride, "analog"},
                                                           {&o->fraEnumOverride, "enumeration"},
                                                           {&o->fraSnvtSwitchOverride, "switch"}};
      for (const auto& [frame, kind] : frames)
        if (frame->get_Visible()) name += std::string(" ") + kind;
    }
    shown.push_back(name);
    EXPECT_EQ(Joined(CaptionFaults(modal)), "") << name;
    modal.Hide();
  });
  d->SSTabDisplay->put_Tab(0);
  d->cmdOverride_Click(0);
  d->SSTabDisplay->put_Tab(3);
  d->cmdOverride_Click(3);
  d->SSTabDisplay->put_Tab(4);
  d->cmdOverride_Click(4);
  // The switch input's line of custom display 4.
  d->SSTabDisplay->put_Tab(1);
  d->cboDisplay->put_ListIndex(4);
  ASSERT_EQ(d->vsfgDisplay->get_TextMatrix(d->vsfgDisplay->get_FixedRows(), 1),
            d->m_oCache->get_StatusManager()->LineName(d->m_oCache->get_StatusManager()->CustomDisplay(4)->Line(1)));
  d->vsfgDisplay->put_Row(d->vsfgDisplay->get_FixedRows());
  d->cmdOverride_Click(1);
  d->SSTabDisplay->put_Tab(0);
  d->cmdSetDateTime->put_Value(true);
  recorder.onModal({});
  EXPECT_EQ(shown, (std::vector<std::string>{"cfrmOverride enumeration", "cfrmOverride binary", "cfrmOverride analog",
                                             "cfrmOverride switch", "frmSetDateTime"}));
}

TEST_F(Captions, TheReportFits) {
  ui::Form form("frmHost");
  auto r = host<ReportQX>(form, ReportQX::kProgID, 7125, 3975);
  EXPECT_EQ(r->fraReportOptions.get_Caption().rfind("Report Options For - ", 0), 0u);
  EXPECT_EQ(Joined(CaptionFaults(form)), "");
  // The printing frame and its texts, as they show while the report is made.
  r->fraReportOptions.put_Visible(false);
  r->fraPrinting.put_Visible(true);
  r->lblPrinting.put_Visible(true);
  r->lblLocation.put_Visible(true);
  EXPECT_EQ(Joined(CaptionFaults(form)), "");
}

// The dialogs that wait for other callers, over the controller's configuration.
TEST_F(Captions, TheControllerDialogsFit) {
  auto cache = dialogs_test::zcfCache("QX-1");
  {
    auto security = com::make<frmSecurity>();
    security->InitSecurity(cache);
    security->Show();
    QApplication::processEvents();
    EXPECT_EQ(Joined(CaptionFaults(*security)), "");
    // The supervisor's options, shown once a user may download.
    security->chkPermission(frmSecurity::kRowEnabled).put_Value(ui::vbChecked);
    security->chkPermission(frmSecurity::kRowSupervisor).put_Value(ui::vbChecked);
    EXPECT_EQ(Joined(CaptionFaults(*security)), "");
    security->Unload();
  }
  {
    frmCopySched copy;
    copy.Show();
    QApplication::processEvents();
    EXPECT_EQ(Joined(CaptionFaults(copy)), "");
    copy.Unload();
  }
  {
    cfrmResetMemory reset;
    reset.Show();
    QApplication::processEvents();
    EXPECT_EQ(Joined(CaptionFaults(reset)), "");
    reset.Unload();
  }
}

}  // namespace
