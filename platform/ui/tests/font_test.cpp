// The designed font of forms and user controls, borderless frames that keep it, and the caption
// check that the components' tests run over their forms.
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include "ui/controls_common.h"
#include "ui/font.h"
#include "ui/sstab.h"
#include "ui/testing/captions.h"
#include "ui/ui.h"
#include "ui/usercontrol.h"

namespace {

using ui::testing::CaptionFaults;
using ui::testing::Joined;

class FontForm : public ui::Form {
public:
  FontForm() : ui::Form("frmFont") {
    fraOuter.Move(120, 120, 4000, 2400);
    fraInner.Move(120, 600, 3600, 1500);
    lblInner.Move(120, 300, 3000, 195);
    chkBold.Move(120, 300, 2000, 255);
    chkBold.put_FontBold(true);
  }
  ui::Frame fraOuter{client(), "Outer"};
  ui::Frame fraInner{fraOuter.container(), "Inner"};
  ui::Label lblInner{fraInner.container(), "Inside both frames"};
  ui::CheckBox chkBold{fraOuter.container(), "Bold"};
};

class SmallControl : public ui::UserControl {
public:
  SmallControl() : ui::UserControl(3000, 1000) { lblText.Move(0, 0, 3000, 195); }
  ui::Label lblText{container(), "Text"};
};

TEST(DesignedFont, FormsUserControlsAndTheirControlsHaveIt) {
  ASSERT_TRUE(ui::IsDesignedFont(ui::DesignedFont()))
      << "the designed face is not installed (" << QFontInfo(ui::DesignedFont()).family().toStdString()
      << " drawn): scripts/deps.sh installs it";
  auto f = com::make<FontForm>();
  EXPECT_TRUE(ui::IsDesignedFont(f->window()->font()));
  EXPECT_TRUE(ui::IsDesignedFont(f->lblInner.widget()->font()));
  // FontBold keeps the face and size.
  EXPECT_TRUE(f->chkBold.widget()->font().bold());
  EXPECT_TRUE(ui::IsDesignedFont(f->chkBold.widget()->font()));
  auto uc = com::make<SmallControl>();
  EXPECT_TRUE(ui::IsDesignedFont(uc->lblText.widget()->font()));
  EXPECT_EQ(Joined(CaptionFaults(*f)), "");
  EXPECT_EQ(Joined(CaptionFaults(*uc, "SmallControl")), "");
}

// A borderless frame draws neither line nor caption, and takes nothing from what is inside it:
// nested frames keep their borders and captions, controls the designed font.
TEST(DesignedFont, ABorderlessFrameKeepsItsChildrenAsDesigned) {
  auto f = com::make<FontForm>();
  f->fraOuter.put_BorderStyle(0);
  f->Show();
  EXPECT_TRUE(f->fraOuter.box()->styleSheet().isEmpty());
  EXPECT_TRUE(ui::IsDesignedFont(f->lblInner.widget()->font()));
  EXPECT_TRUE(ui::IsDesignedFont(f->fraInner.widget()->font()));
  EXPECT_EQ(f->fraOuter.get_Caption(), "Outer");

  // The outer frame's own pixels (outside the inner one) are the form's background; the inner
  // frame draws its line.
  const QImage outer = f->fraOuter.widget()->grab().toImage();
  const QRgb background = f->client()->palette().color(QPalette::Window).rgb();
  const QRect inner = f->fraInner.widget()->geometry();
  int foreign = 0;
  for (int y = 0; y < outer.height(); ++y)
    for (int x = 0; x < outer.width(); ++x)
      if (!inner.adjusted(-1, -1, 1, 1).contains(x, y) && !f->chkBold.widget()->geometry().contains(x, y) &&
          outer.pixel(x, y) != background)
        ++foreign;
  EXPECT_EQ(foreign, 0) << "the borderless frame drew its line or caption";
  const QImage innerPicture = f->fraInner.widget()->grab().toImage();
  int drawn = 0;
  for (int x = 0; x < innerPicture.width(); ++x)
    if (innerPicture.pixel(x, innerPicture.height() - 1) != background) ++drawn;
  EXPECT_GT(drawn, innerPicture.width() / 2) << "the nested frame lost its border";

  f->fraOuter.put_BorderStyle(1);
  EXPECT_EQ(Joined(CaptionFaults(*f)), "");
  f->Unload();
}

// The check names form, control and text of each caption that does not fit, and a control not
// drawn in the designed font; hidden controls are skipped, controls in frames and on tabs that
// are not current are checked.
TEST(CaptionCheck, NamesEachCaptionThatDoesNotFit) {
  class Crowded : public ui::Form {
  public:
    Crowded() : ui::Form("frmCrowded") {
      lblLong.Move(120, 120, 600, 195);
      cmdLong.Move(120, 400, 600, 375);
      chkLong(0).Move(120, 900, 900, 255);
      chkLong.Load(1).put_Visible(true);
      chkLong(1).Move(120, 1200, 900, 255);
      chkLong(1).put_Caption("A long caption loaded");
      fraShort.Move(120, 1500, 700, 900);
      optInFrame.Move(60, 240, 500, 255);
      tabs.Move(1200, 120, 1500, 1500);
      tabs.put_TabCaption(0, "First tab");
      tabs.put_TabCaption(1, "Second tab");
      lblOnTab.Move(60, 600, 300, 195);
      lblHidden.Move(120, 2600, 200, 195);
      lblHidden.put_Visible(false);
      lblWrapped.Move(3000, 120, 1200, 400);
      lblWrapped.put_WordWrap(true);
      chkMarkOnly.Move(3000, 1200, 195, 195);
      lblOwnFont.Move(3000, 600, 2000, 400);
      QFont other("DejaVu Serif");
      other.setPixelSize(14);
      lblOwnFont.widget()->setFont(other);
    }
    ui::Label lblLong{client(), "A label far too long for its width"};
    ui::CommandButton cmdLong{client(), "&Save to File ..."};
    ui::ControlArray<ui::CheckBox> chkLong{client(), "Fits"};
    ui::Frame fraShort{client(), "A frame caption too long"};
    ui::OptionButton optInFrame{fraShort.container(), "Option text"};
    ui::SSTab tabs{client(), 2};
    ui::Label lblOnTab{tabs.container(1), "Label on tab"};
    ui::Label lblHidden{client(), "A hidden label never shown"};
    ui::Label lblWrapped{client(), "Words wrap over lines of this label, more of them than it has room for"};
    ui::Label lblOwnFont{client(), "x"};
    ui::CheckBox chkMarkOnly{client(), "----"};  // as narrow as its mark: its caption never shows
  };
  auto f = com::make<Crowded>();
  const std::string all = Joined(CaptionFaults(*f));
  for (const char* expected :
       {"frmCrowded: Label #1: \"A label far too long for its width\" needs ",
        "frmCrowded: CommandButton #1: \"Save to File ...\" needs ",
        "frmCrowded: CheckBox #3 (index 1): \"A long caption loaded\" needs ",
        "frmCrowded: Frame #1: \"A frame caption too long\" needs ",
        "frmCrowded: OptionButton #1 in Frame #1 \"A frame caption too long\": \"Option text\" needs ",
        "frmCrowded: SSTab #1 tab 1: \"Second tab\" ends at ",
        "frmCrowded: Label #2 in SSTab #1: \"Label on tab\" needs ",
        "frmCrowded: Label #4: \"Words wrap over lines of this label, more of them than it has room for\" needs ",
        "frmCrowded: Label #5: drawn in DejaVu Serif 14 px, not the designed Liberation Sans 11 px"})
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  EXPECT_EQ(all.find("CheckBox #1"), std::string::npos) << all;
  EXPECT_EQ(all.find("CheckBox #2"), std::string::npos) << all;
  EXPECT_EQ(all.find("hidden"), std::string::npos) << all;
}

}  // namespace
