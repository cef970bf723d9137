// A form with every common control, drawn offscreen: the geometry in twips reaches the widgets,
// and the picture of the form shows what was set.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "files/files.h"
#include "ui/ui.h"
#include "ui/vsflexgrid.h"

namespace {

// A user control 2400 × 900 twips in size with one label; the test's factory returns one for any
// name.
class PanelControl : public ui::UserControl {
public:
  // lblCaption is a member, so it is already built when the constructor body moves it inside the
  // container.
  PanelControl() : ui::UserControl(2400, 900) { lblCaption.Move(60, 60, 2000, 255); }
  ui::Label lblCaption{container(), "User &control"};
};

// All controls are members built on client() or on another control's container; the constructor
// body then places and sets them in twips.
class GalleryForm : public ui::Form {
public:
  GalleryForm() : ui::Form("frmGallery") {
    put_Width(12000);
    put_Height(9000);
    lblName.Move(120, 120, 1200, 255);
    cboName.Move(1440, 90, 2400, 315);
    // ListIndex 1 selects the second item, which get_Text later returns with its doubled ampersand
    // intact.
    for (auto n : {"Alice", "Bob && Co"}) cboName.AddItem(n);
    cboName.put_ListIndex(1);
    cboUser.Move(4000, 90, 1800, 315);
    cboUser.put_Text("typed");
    txtPassword.Move(1440, 480, 2400, 315);
    txtPassword.put_PasswordChar("*");
    txtPassword.put_Text("1234");
    chkShow.Move(4000, 480, 1800, 255);
    chkShow.put_Value(ui::vbChecked);
    fraView.Move(120, 900, 3720, 1200);
    optGroup(0).Move(120, 300, 1800, 255);
    // Load(1) adds a second element to the array, which must be made visible and is then chosen
    // with put_Value.
    optGroup.Load(1).Move(120, 660, 1800, 255);
    optGroup(1).put_Visible(true);
    optGroup(1).put_Value(true);
    picRow.Move(4000, 900, 1800, 300);
    lblRow.Move(30, 30, 1700, 240);
    lblRow.put_ForeColor(ui::RGB(255, 0, 0));
    lblRow.put_FontBold(true);
    picFrame.Move(4000, 1320, 1800, 300);
    picBar.Move(15, 15, 885, 270);  // half of the frame: the progress drawn as a bar
    picBar.put_BorderStyle(ui::vbBSNoBorder);
    picBar.put_BackColor(ui::RGB(0, 0, 255));
    cmdOK.Move(6000, 90, 1200, 375);
    cmdOK.put_Default(true);

    // Three tabs, each with an access key in its caption.
    SSTabDisplay.Move(120, 2280, 5700, 2400);
    for (int i = 0; i < 3; ++i) SSTabDisplay.put_TabCaption(i, std::string("&Tab ") + std::to_string(i));
    // fraBase fills tab 0 below the tab strip with a 30-twip margin: its top is TabHeight + 30,
    // and its height loses TabHeight plus 60 for the margins above and below.
    fraBase.Move(30, SSTabDisplay.get_TabHeight() + 30, 5640, 2400 - SSTabDisplay.get_TabHeight() - 60);
    lblOnTab.Move(120, 300, 3000, 255);

    lvwGroup.Move(6000, 600, 5700, 2000);
    // Each column gets a key, a header and a width in twips.
    lvwGroup.AddColumn("DeviceName", "Device Name", 2400);
    lvwGroup.AddColumn("Status", "Status", 1800);
    for (int i = 1; i <= 3; ++i)
      lvwGroup.AddItem(0, "Dev_" + std::to_string(i), "AHU-" + std::to_string(i)).put_SubItems(1, "Online");
    treActive.Move(6000, 2700, 2700, 2000);
    ui::Node& root = treActive.Add(nullptr, ui::tvwLast, "agRt", "Active Group");
    treActive.Add(&root, ui::tvwChild, "Dev_1", "AHU-1");
    root.put_Expanded(true);
    pbProgressBar.Move(120, 4800, 5700, 255);
    pbProgressBar.put_Max(446);
    // 223 of 446 is half of the bar's range.
    pbProgressBar.put_Value(223);
    staStatusBar.Panels(1).put_Text("Ready");
    vsfgDisplay.Move(9000, 3800, 2700, 1200);
    vsfgDisplay.put_Rows(4);
    vsfgDisplay.put_Cols(2);
    vsfgDisplay.put_TextMatrix(0, 1, "Value");
    vsfgDisplay.put_TextMatrix(1, 1, "72.5");
  }

  // Members are built in declaration order, which is the order the control list must report.
  ui::Label lblName{client(), "User &Name:"};
  ui::ComboBox cboName{client()};
  ui::ComboBox cboUser{client(), ui::vbComboDropdown};
  ui::TextBox txtPassword{client()};
  ui::CheckBox chkShow{client(), "&Show Password"};
  ui::Frame fraView{client(), "View"};
  // The array's elements are placed inside the frame's container, so their coordinates count from
  // the frame.
  ui::ControlArray<ui::OptionButton> optGroup{fraView.container(), "Orbiq"};
  ui::PictureBox picRow{client()};
  ui::Label lblRow{picRow.container(), "Schedule"};
  ui::PictureBox picFrame{client()};
  ui::PictureBox picBar{picFrame.container()};
  ui::CommandButton cmdOK{client(), "OK"};
  ui::SSTab SSTabDisplay{client(), 3};
  ui::Frame fraBase{SSTabDisplay.container(0), "Unit"};
  ui::Label lblOnTab{fraBase.container(), "Operating Status:"};
  ui::ListView lvwGroup{client()};
  ui::TreeView treActive{client()};
  ui::ProgressBar pbProgressBar{client()};
  ui::StatusBar staStatusBar{client()};
  ui::VSFlexGrid vsfgDisplay{client()};
};

// The scoped factory makes controls().Add return a PanelControl for the test's duration. The test
// checks geometry, container offsets, the control list and the saved picture.
TEST(Gallery, EveryControlDrawnOffscreenWithItsTwipsGeometry) {
  com::ScopedSeam<ui::ControlFactory> factory{ui::setControlFactory,
                                              [](std::string_view) -> com::Ptr<com::Object> { return com::make<PanelControl>(); }};
  GalleryForm f;
  f.Load();
  // Added after the form was built, so it ends the control list as K::Other. optGroup(1), loaded
  // in the constructor body after every member existed, comes just before it.
  auto ctl = f.controls().Add("Gallery.Panel", "ctlPanel");
  ctl->Move(9000, 2700, 2700, 900);
  ctl->put_Visible(true);
  f.Show();

  // Twips as set read back exactly, and reach the widgets as pixels (15 twips each).
  struct Geometry {
    const char* name;
    ui::ControlBase* control;
    double left, top, width, height;
  } geometry[] = {
      {"lblName", &f.lblName, 120, 120, 1200, 255},          {"txtPassword", &f.txtPassword, 1440, 480, 2400, 315},
      {"optGroup(1)", &f.optGroup(1), 120, 660, 1800, 255},  {"picBar", &f.picBar, 15, 15, 885, 270},
      {"SSTabDisplay", &f.SSTabDisplay, 120, 2280, 5700, 2400}, {"lvwGroup", &f.lvwGroup, 6000, 600, 5700, 2000},
      {"pbProgressBar", &f.pbProgressBar, 120, 4800, 5700, 255}, {"vsfgDisplay", &f.vsfgDisplay, 9000, 3800, 2700, 1200},
  };
  for (const Geometry& g : geometry) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(g.control->get_Left(), g.left);
    EXPECT_EQ(g.control->get_Top(), g.top);
    EXPECT_EQ(g.control->get_Width(), g.width);
    EXPECT_EQ(g.control->get_Height(), g.height);
    EXPECT_EQ(g.control->widget()->geometry(), QRect(ui::pixelsFromTwips(g.left), ui::pixelsFromTwips(g.top),
                                                     ui::pixelsFromTwips(g.width), ui::pixelsFromTwips(g.height)));
  }
  // Inside containers: a frame on a tab counts from the tab control's corner.
  EXPECT_EQ(f.lblOnTab.widget()->mapTo(f.client(), QPoint(0, 0)), QPoint(8 + 2 + 8, 152 + 26 + 20));
  // 9000, 2700, 2700 and 900 twips divided by 15 give 600, 180, 180 and 60 pixels.
  EXPECT_EQ(ctl->widget()->geometry(), QRect(600, 180, 180, 60));
  // The status bar's bottom row of pixels is the last row of the client area, although no Move
  // placed it there.
  EXPECT_EQ(f.staStatusBar.widget()->geometry().bottom(), f.client()->height() - 1);

  // Every control is in the form's list, in the order it was made.
  using K = ui::ControlKind;
  std::vector<K> kinds;
  for (auto& e : f.controlList().entries()) kinds.push_back(e.kind);
  // The second OptionButton follows VSFlexGrid because it was loaded in the constructor body.
  EXPECT_EQ(kinds, (std::vector<K>{K::Label, K::ComboBox, K::ComboBox, K::TextBox, K::CheckBox, K::Frame, K::OptionButton,
                                   K::PictureBox, K::Label, K::PictureBox, K::PictureBox, K::CommandButton, K::SSTab,
                                   K::Frame, K::Label, K::ListView, K::TreeView, K::ProgressBar, K::StatusBar,
                                   K::VSFlexGrid,
                                   K::OptionButton, K::Other}));

  const std::string path = files::DataFolder() + "/gallery.png";
  std::string why;
  ASSERT_TRUE(ui::SavePicturePng(f.window(), path, &why)) << why;
  QImage picture(QString::fromStdString(path));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), f.window()->size());
  // The bar: blue where it is, not beyond its width.
  const QPoint bar = f.picBar.widget()->mapTo(f.window(), QPoint(30, 9));
  const QPoint beyond = f.picBar.widget()->mapTo(f.window(), QPoint(70, 9));
  EXPECT_EQ(picture.pixelColor(bar), QColor(0, 0, 255));
  EXPECT_NE(picture.pixelColor(beyond), QColor(0, 0, 255));
  // The four typed characters show as the password character; the label's access-key ampersand is
  // not displayed.
  EXPECT_EQ(f.txtPassword.edit()->displayText(), "****");
  EXPECT_EQ(f.lblName.displayText(), "User Name:");
  EXPECT_EQ(f.cboName.get_Text(), "Bob && Co");
}

}  // namespace
