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

  qx740::testing::ControllerBuilder builder{"QX-1"};
  com::Ptr<LnsNetLink::CPelNetNode> node;
  std::vector<com::Ptr<ui::ControlExtender>> hosted;
  ui::testing::Recorder recorder;
};

// The status display with its nine tabs, and the two dialogs it opens itself.
TEST_F(Captions, TheStatusDisplayAndItsDialogsFit) {
  ui::Form form("frmHost");
  auto d = host<DisplayQX>(form, kDisplayQXProgID, 9600, 6600);
  EXPECT_EQ(Joined(CaptionFaults(form)), "");

  std::vector<std::string> shown;
  recorder.onModal([&](ui::Form& modal) {
    QApplication::processEvents();
    shown.push_back(modal.Name());
    EXPECT_EQ(Joined(CaptionFaults(modal)), "");
    modal.Hide();
  });
  d->cmdOverride_Click(0);
  d->cmdSetDateTime->put_Value(true);
  recorder.onModal({});
  EXPECT_EQ(shown, (std::vector<std::string>{"cfrmOverride", "frmSetDateTime"}));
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
