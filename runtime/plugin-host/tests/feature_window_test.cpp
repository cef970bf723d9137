// The modal feature window over hosted test controls.
#include <QApplication>
#include <QMenuBar>
#include <QWindow>
#include <gtest/gtest.h>

#include "lnsplughost/FFeatureDisplay.h"
#include "ui/testing/captions.h"
#include "ui/testing/recorder.h"
#include "ui/windowlist.h"
#include "window_fakes.h"

using namespace LnsPlugHost;
using namespace plughost_test;

namespace {

// Fixture that opens feature windows over scripted test controls and records the host requests
// they raise.
class FeatureWindow : public ::testing::Test {
protected:
  // A window set up as the server sets it up.
  com::Ptr<FFeatureDisplay> open(bool tool, std::string progId = "Test.Display", bool help = true) {
    // device gets the node and devices a fresh empty collection; ShowFeature may overwrite both,
    // and tests read them back.
    auto w = com::make<FFeatureDisplay>();
    std::string caption = "Reports - AHU 1";
    com::Ptr<com::Object> icon;
    w->InitFeatureWindow(tool, caption, icon);
    device = com::Variant(node);
    devices = com::Variant(com::make<com::Collection>());
    w->ShowFeature(progId, device, devices, help);
    return w;
  }
  void listen(FFeatureDisplay& w) {
    sinks.add(w.RequestUpload, [this] { raised.push_back("RequestUpload"); });
    sinks.add(w.RequestDownload, [this] { raised.push_back("RequestDownload"); });
    sinks.add(w.RequestNameChange, [this] { raised.push_back("RequestNameChange"); });
  }
  // Reaches the scripted control behind the hosted extender so a test can raise its events and set
  // its answers.
  ScriptedDisplay& control(FFeatureDisplay& w) { return *com::query<ScriptedDisplay>(w.hostedControl()->get_Object()); }

  ScopedWindowControls controls;
  // The second string is what the control's log shows as the device, as in "SetActiveDevice 0100AB
  // list".
  com::Ptr<FakeNode> node = com::make<FakeNode>("80009C5200030403", "0100AB");
  com::Variant device, devices;
  // Names of the host events raised, in order; listen fills it.
  std::vector<std::string> raised;
  com::Connections sinks;
};

struct MenuCase {
  bool tool, upload, download, compare, persistence;
};

// Each case sets what the scripted control claims to support. Items 0 to 3 must then follow
// upload, download, persistence and compare, while the separator and Exit always show. The feature
// menu and the menu bar must hide for the host tool, and the control must see PindleIsHost before
// SetActiveDevice.
TEST_F(FeatureWindow, MenuFollowsTheToolFlagAndTheControlsAnswers) {
  const MenuCase cases[] = {{true, true, true, true, true},
                            {false, true, false, false, false},
                            {false, false, true, true, true},
                            {false, false, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " u" << c.upload << " d" << c.download << " c" << c.compare
                                    << " p" << c.persistence);
    // Log and script are reset for each case, so one window's answers do not carry into the next.
    controlLog().clear();
    displayScript() = DisplayScript();
    displayScript().upload = c.upload;
    displayScript().download = c.download;
    displayScript().compare = c.compare;
    displayScript().persistence = c.persistence;
    auto w = open(c.tool);
    EXPECT_EQ(w->mnuFeature.get_Visible(), !c.tool);
    EXPECT_EQ(w->window()->menuBar()->isHidden(), c.tool);
    EXPECT_EQ(w->mnuFeatures(0).get_Visible(), c.upload);
    EXPECT_EQ(w->mnuFeatures(1).get_Visible(), c.download);
    EXPECT_EQ(w->mnuFeatures(2).get_Visible(), c.persistence);
    EXPECT_EQ(w->mnuFeatures(3).get_Visible(), c.compare);
    EXPECT_TRUE(w->mnuFeatures(4).get_Visible());
    EXPECT_TRUE(w->mnuExit.get_Visible());
    EXPECT_EQ(controlLog(), (std::vector<std::string>{std::string("PindleIsHost ") + (c.tool ? "1" : "0"),
                                                      "SetActiveDevice 0100AB list"}));
    EXPECT_EQ(w->get_Caption(), "Reports - AHU 1");
  }
}

TEST_F(FeatureWindow, SizeFollowsTheControlWithAMinimumAndTheControlFillsTheClientArea) {
  // 600 x 200 twips of control: the window keeps its minimum of 1000 x 1000.
  auto small = open(false);
  // Traced: 600 + 120 = 720 and 200 + 720 = 920, and Form_Resize raises both to 1000.
  EXPECT_EQ(small->get_Width(), 1000);
  EXPECT_EQ(small->get_Height(), 1000);
  // So it is when shown, frame included.
  QSize shown;
  // The recorder runs this while ShowModal is in progress, and hiding the form ends the modal
  // show.
  ui::testing::Recorder rec;
  rec.onModal([&](ui::Form& form) {
    shown = form.window()->frameGeometry().size();
    form.Hide();
  });
  small->ShowModal(0);
  EXPECT_EQ(shown, QSize(ui::pixelsFromTwips(1000), ui::pixelsFromTwips(1000)));
  EXPECT_EQ(small->hostedControl()->get_Width(), small->get_ScaleWidth());
  EXPECT_EQ(small->hostedControl()->get_Height(), small->get_ScaleHeight());

  displayScript().width = 3000;
  displayScript().height = 2000;
  auto large = open(true);
  // 3000 + 120 and 2000 + 720 are above the minimum, so the sizes ShowFeature sets stand.
  EXPECT_EQ(large->get_Width(), 3000 + 120);
  EXPECT_EQ(large->get_Height(), 2000 + 720);
  EXPECT_TRUE(large->hostedControl()->get_Visible());
  // Later resizes stretch the control; the minimum holds.
  large->put_Width(5000);
  EXPECT_EQ(large->hostedControl()->get_Width(), large->get_ScaleWidth());
  // 400 is below the minimum, so Form_Resize sets 1000 and the control follows the new client
  // height.
  large->put_Height(400);
  EXPECT_EQ(large->get_Height(), 1000);
  EXPECT_EQ(large->hostedControl()->get_Height(), large->get_ScaleHeight());
}

// The tool's window owns the feature window, which has no place of its own: the window manager
// places it over the tool's window. No tool window: no owner but the active window.
TEST_F(FeatureWindow, TheToolsWindowOwnsItAndTheSystemPlacesIt) {
  // Any shown form can serve as the tool's window, since only its handle is passed on.
  auto tool = com::make<FFeatureDisplay>();
  tool->Show();
  auto w = open(true);
  QWindow* owner = nullptr;
  bool placed = true;
  ui::testing::Recorder rec;
  rec.onModal([&](ui::Form& form) {
    owner = form.window()->windowHandle()->transientParent();
    // WA_Moved stays false when the window was never given a position of its own.
    placed = form.window()->testAttribute(Qt::WA_Moved);
    form.Hide();
  });
  w->ShowModal(tool->get_hWnd());
  EXPECT_EQ(owner, tool->window()->windowHandle());
  EXPECT_FALSE(placed);
  EXPECT_EQ(w->window()->windowType(), Qt::Dialog);
  tool->Unload();
}

TEST_F(FeatureWindow, EveryActivationUploads) {
  auto w = open(true);
  controlLog().clear();
  ui::Form other("frmOther");
  ui::testing::Recorder rec;
  // Activation at the start of the modal show uploads once, and coming back from another window
  // uploads a second time.
  rec.onModal([&](ui::Form&) {
    QApplication::processEvents();
    EXPECT_EQ(std::count(controlLog().begin(), controlLog().end(), "Upload"), 1);
    // Away to another window and back.
    other.Show();
    QApplication::processEvents();
    w->window()->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(std::count(controlLog().begin(), controlLog().end(), "Upload"), 2);
    w->mnuExit.action()->trigger();  // hides: the modal show returns
  });
  w->ShowModal(0);
  EXPECT_FALSE(w->get_Visible());
}

TEST_F(FeatureWindow, ControlEventsByExactName) {
  struct Case {
    const char* event;
    bool downloadAnswer;
    std::vector<std::string> raised, calls;
  };
  // Names are case-sensitive, so the lower-case event does nothing. A refused download still makes
  // the display download and then upload, but raises no host request.
  const std::vector<Case> cases{
      {"RequestUpload", false, {"RequestUpload"}, {"Upload"}},
      {"requestupload", false, {}, {}},
      {"RequestDownload", false, {}, {"Download", "Upload"}},
      {"RequestDownload", true, {"RequestDownload"}, {"Download", "Upload"}},
      {"RequestNameChange", false, {"RequestNameChange"}, {}},
  };
  auto w = open(true);
  listen(*w);
  auto& ctl = control(*w);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    raised.clear();
    controlLog().clear();
    ctl.script.downloadAnswer = c.downloadAnswer;
    const std::string name = c.event;
    if (name == "RequestUpload") ctl.RequestUpload.raise();
    if (name == "requestupload") ctl.requestupload.raise();
    if (name == "RequestDownload") ctl.RequestDownload.raise();
    if (name == "RequestNameChange") ctl.RequestNameChange.raise();
    EXPECT_EQ(raised, c.raised);
    EXPECT_EQ(controlLog(), c.calls);
  }
}

TEST_F(FeatureWindow, MenuItems) {
  auto w = open(false);
  listen(*w);
  auto& ctl = control(*w);
  controlLog().clear();
  // Expected log: Upload; Download and Upload for the refused download, with no request; Download
  // and Upload with one request once it is carried out; nothing for Save; then Compare.
  w->mnuFeatures(0).action()->trigger();
  // "&Download" asks the host only for a download the control carried out.
  w->mnuFeatures(1).action()->trigger();
  ctl.script.downloadAnswer = true;
  w->mnuFeatures(1).action()->trigger();
  w->mnuFeatures(2).action()->trigger();  // "&Save..." does nothing
  w->mnuFeatures(3).action()->trigger();
  EXPECT_EQ(controlLog(), (std::vector<std::string>{"Upload", "Download", "Upload", "Download", "Upload", "Compare"}));
  EXPECT_EQ(raised, std::vector<std::string>{"RequestDownload"});
}

TEST_F(FeatureWindow, TheDeviceTheControlLeavesGoesBackToTheCaller) {
  // The control replaces the node during SetActiveDevice, so the caller's Variant must hold the
  // new node afterwards.
  displayScript().replaceDevice = com::make<FakeNode>("80009C5200030403", "0300EF");
  auto w = open(true);
  EXPECT_EQ(device.as<I709Node>()->get_UniqueNodeNum(), "0300EF");
  // This control answers the connection-point query itself.
  EXPECT_TRUE(com::sameObject(w->HostedConnectionPoint(), w->hostedControl()->get_Object()));
}

TEST_F(FeatureWindow, FailedSetUp) {
  auto w = com::make<FFeatureDisplay>();
  bool tool = true, help = true;
  std::string caption = "Reports", progId = "No.Such.Control";
  com::Ptr<com::Object> icon;
  w->InitFeatureWindow(tool, caption, icon);
  com::Variant dev(node), devs(com::make<com::Collection>());
  // The unregistered ProgID fails inside ShowFeature; the window stays loaded and hidden with no
  // control left behind.
  auto err = com::guard([&] { w->ShowFeature(progId, dev, devs, help); });
  ASSERT_TRUE(err);
  EXPECT_EQ(err->hresult(), com::REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(w->loaded());
  EXPECT_FALSE(w->get_Visible());
  EXPECT_EQ(w->controls().Count(), 0);

  // A control that is no display is hosted, gets no menu set-up, and fails at SetActiveDevice.
  auto plain = com::make<FFeatureDisplay>();
  plain->InitFeatureWindow(tool, caption, icon);
  progId = "Test.Plain";
  // Because the plain control skips menu set-up, the feature menu keeps its designed visibility,
  // and the missing display makes SetActiveDevice raise.
  EXPECT_EQ(errorOf([&] { plain->ShowFeature(progId, dev, devs, help); }), com::vbErrObjectNotSet);
  EXPECT_TRUE(plain->mnuFeature.get_Visible());
  EXPECT_EQ(plain->HostedConnectionPoint(), nullptr);
}

TEST_F(FeatureWindow, WithoutANodeNoControlIsHostedAndNothingActs) {
  auto w = com::make<FFeatureDisplay>();
  bool tool = true, help = true;
  std::string caption = "Reports", progId = "Test.Display";
  com::Ptr<com::Object> icon;
  w->InitFeatureWindow(tool, caption, icon);
  com::Variant text("0100AB"), devs;
  // A text Variant is not a node, so ShowFeature hosts nothing.
  w->ShowFeature(progId, text, devs, help);
  EXPECT_EQ(w->controls().Count(), 0);
  EXPECT_TRUE(w->mnuFeature.get_Visible());  // the full menu, as designed
  // Every item stops at the missing-display check, so the control log stays empty.
  for (int i = 0; i <= 3; ++i) w->mnuFeatures(i).action()->trigger();
  EXPECT_TRUE(controlLog().empty());
}

TEST_F(FeatureWindow, ErrorsOfTheControlEndInOneMessageBox) {
  ui::testing::Recorder rec;
  auto w = open(false);
  listen(*w);
  auto& ctl = control(*w);
  // The scripted Upload fails, and each of the two paths must end in exactly one box.
  ctl.script.uploadFails = true;
  rec.expectBox("The device did not answer", ui::vbOK);
  w->mnuFeatures(0).action()->trigger();
  // Raised by the control: the host's event still comes, and the control's raise returns.
  rec.expectBox("The device did not answer", ui::vbOK);
  EXPECT_NO_THROW(ctl.RequestUpload.raise());
  // The host event is raised before the display's failing upload, so it is recorded anyway.
  EXPECT_EQ(raised, std::vector<std::string>{"RequestUpload"});
  rec.verify();
  EXPECT_EQ(rec.boxes().size(), 2u);
}

TEST_F(FeatureWindow, HelpButtonGoesOnlyWhenAsked) {
  // With help false, RemoveHelpButton clears WS_EX_CONTEXTHELP, and the WhatsThis property then
  // reads false as well.
  for (bool help : {true, false}) {
    auto w = open(true, "Test.Display", help);
    EXPECT_EQ(w->get_WhatsThisButton(), help);
    EXPECT_EQ((ui::GetWindowLong(w->get_hWnd(), ui::GWL_EXSTYLE) & ui::WS_EX_CONTEXTHELP) != 0, help);
  }
}

TEST_F(FeatureWindow, ClosingUnloadsAndReleasesTheControl) {
  auto w = open(true);
  std::weak_ptr<com::Object> ctl = w->hostedControl()->get_Object();
  ui::testing::Recorder rec;
  // Closing the window ends the modal show, and Form_Unload drops the window's references, so the
  // control object is released.
  rec.onModal([&](ui::Form&) { w->window()->close(); });
  w->ShowModal(0);
  EXPECT_FALSE(w->loaded());
  EXPECT_TRUE(ctl.expired());
}

// The window and the control it hosts are drawn in the designed font.
TEST_F(FeatureWindow, DrawnInTheDesignedFont) {
  auto w = open(true);
  // The test passes when CaptionFaults reports nothing for the window and its control.
  EXPECT_EQ(ui::testing::Joined(ui::testing::CaptionFaults(*w)), "");
  w->Unload();
}

}  // namespace
