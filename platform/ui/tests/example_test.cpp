// A small example of the window layer in use: a form with a menu, a hosted control whose
// named events the form handles, a message box answered by the recorder, and a modal run.
#include <gtest/gtest.h>

#include "test_control.h"
#include "ui/testing/recorder.h"
#include "ui/ui.h"

namespace {

class frmExample : public ui::Form {
public:
  frmExample() : ui::Form("frmExample") {
    put_Caption("Example - ");
    mnuFeatures(0).put_Caption("&Upload");
    mnuFeatures.Load(1).put_Caption("&Download");
    mnuFeatures.Click.connect([this](std::int16_t i) { mnuFeatures_Click(i); });
    mnuExit.Click.connect([this] { Hide(); });
  }

  ui::Menu mnuFeature{*this, "&Feature"};
  ui::MenuArray mnuFeatures{mnuFeature, "-"};
  ui::Menu mnuSep{mnuFeature, "-"};
  ui::Menu mnuExit{mnuFeature, "E&xit"};
  com::Ptr<ui::ControlExtender> m_ctl;
  com::Connections sinks;
  int uploads = 0;
  bool downloaded = false;

  void ShowFeature(const std::string& progId) {
    m_ctl = controls().Add(progId, "ctlPIFeature");
    sinks.add(m_ctl->ObjectEvent, [this](const std::string& name, com::Args& args) { m_ctl_ObjectEvent(name, args); });
    m_ctl->put_Visible(true);
    // Taken first: the resize after the width change already stretches the control.
    const double width = m_ctl->get_Width(), height = m_ctl->get_Height();
    put_Width(width + 120);
    put_Height(height + 720);
  }

protected:
  void Form_Resize() override {
    if (get_Width() < 1000) put_Width(1000);
    if (get_Height() < 1000) put_Height(1000);
    if (m_ctl) m_ctl->Move(0, 0, get_ScaleWidth(), get_ScaleHeight());
  }
  void Form_Unload(bool&) override {
    sinks.clear();
    m_ctl.reset();
  }

private:
  void m_ctl_ObjectEvent(const std::string& name, com::Args&) {
    if (name == "RequestUpload") ++uploads;  // exact, case-sensitive names
  }
  void mnuFeatures_Click(std::int16_t index) {
    if (index == 1 && ui::MsgBox("Download to the device?", ui::vbYesNo | ui::vbQuestion) == ui::vbYes) downloaded = true;
  }
};

TEST(Example, FormWithMenuHostedControlAndAnsweredBox) {
  uitest::ScopedTestFactory factory;
  ui::testing::Recorder rec;
  rec.expectBox("Download to the device?", ui::vbYes);
  rec.onModal([](ui::Form& form) {
    auto& f = static_cast<frmExample&>(form);
    // What a user does while the modal window is up.
    com::query<uitest::TestControl>(f.m_ctl->get_Object())->button->click();
    f.mnuFeatures(1).action()->trigger();
    const std::string dir = std::getenv("LONPLUG_HOME");
    EXPECT_TRUE(ui::SavePicturePng(f.window(), dir + "/example.png"));
    f.mnuExit.action()->trigger();  // hides: the modal show returns
  });

  frmExample f;
  f.Load();
  f.ShowFeature("Test.Control");
  // 600 x 200 twips of control: the window keeps its 1000 x 1000 minimum, the control fills
  // the client area.
  EXPECT_EQ(f.get_Width(), 1000);
  EXPECT_EQ(f.get_Height(), 1000);
  EXPECT_EQ(f.m_ctl->get_Width(), f.get_ScaleWidth());
  EXPECT_EQ(f.m_ctl->get_Height(), f.get_ScaleHeight());

  f.Show(ui::vbModal);
  EXPECT_EQ(f.uploads, 1);
  EXPECT_TRUE(f.downloaded);
  EXPECT_FALSE(f.get_Visible());
  EXPECT_TRUE(f.Unload());
  EXPECT_EQ(f.controls().Count(), 0);
}

}  // namespace
