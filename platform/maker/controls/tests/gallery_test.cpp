// Every maker control on one form, rendered offscreen: their twips geometry and a picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>

#include "com/classes.h"
#include "maker/controls/PIExtDataLine.h"
#include "maker/controls/PISetDateTime.h"
#include "maker/controls/PIShowDateTime.h"
#include "maker/controls/QtyUnits.h"
#include "maker/controls/UnknownWorkspace.h"
#include "ui/form.h"
#include "ui/hosting.h"

using namespace maker;

namespace {

// Each control is added by ProgID to one form and placed in twips. Its widget geometry must equal
// the twips converted to pixels, edge by edge, and the form is saved as a PNG.
TEST(Gallery, EveryMakerControlOnOneFormInTwips) {
  ASSERT_TRUE(QFontMetrics(QFont()).inFont('A')) << "no fonts: the picture would show boxes";
  com::registerServer(MAKER_CONTROLS_LIB);
  ui::Form form("frmGallery");
  form.Load();
  form.put_Caption("Maker's controls");
  // The form is 10500 by 6300 twips, large enough to hold every placement in the table, the
  // farthest reaching 8550 across and 5100 down.
  form.Move(0, 0, 10500, 6300);
  struct Placed {
    const char* progId;
    const char* name;
    double left, top, width, height;
  } placed[] = {
      {PIExtDataLine::kProgID, "edlAnalogValue", 150, 150, 3600, 315},
      {PIShowDateTime::kProgID, "pisdtDayTime", 150, 600, 3900, 285},
      {PISetDateTime::kProgID, "sdtDateTime", 150, 1050, 3600, 1200},
      {QtyUnits::kProgID, "QtyUnits1", 4050, 150, 4500, 2400},
      {UnknownWorkspace::kProgID, "ctlWorkspace", 150, 2700, 6000, 2400},
  };
  for (const auto& p : placed) {
    auto ext = form.controls().Add(p.progId, p.name);
    ext->Move(p.left, p.top, p.width, p.height);
    ext->put_Visible(true);
  }
  auto line = com::query<PIExtDataLine>(form.controls().Item("edlAnalogValue")->get_Object());
  line->get_DataValue()->SetText("72.5", "\xC2\xB0" "F", "Value:");
  auto dayTime = com::query<PIShowDateTime>(form.controls().Item("pisdtDayTime")->get_Object());
  dayTime->setParts(PIShowDateTime::Parts::DayTime);
  dayTime->put_Caption("Current Day and Time:");
  // A fixed clock keeps the picture the same from run to run.
  dayTime->ShowClock({2026, 12, 14, 13, 5, 9});
  form.Show();

  for (const auto& p : placed) {
    auto ext = form.controls().Item(p.name);
    // Left and Width read back in exactly the twips given, with no pixel rounding.
    EXPECT_EQ(ext->get_Left(), p.left) << p.name;
    EXPECT_EQ(ext->get_Width(), p.width) << p.name;
    EXPECT_EQ(ext->widget()->geometry(),
              QRect(ui::pixelsFromTwips(p.left), ui::pixelsFromTwips(p.top), ui::pixelsFromTwips(p.width),
                    ui::pixelsFromTwips(p.height)))
        << p.name;
  }
  EXPECT_EQ(line->entry()->text(), "72.5");

  // The picture is written into the folder named by LONPLUG_HOME, then read back to check that it
  // is a loadable image.
  const std::string path = std::string(std::getenv("LONPLUG_HOME")) + "/maker-controls.png";
  ASSERT_TRUE(ui::SavePicturePng(form.window(), path));
  QImage picture(QString::fromStdString(path));
  EXPECT_FALSE(picture.isNull());
  form.Unload();
}

}  // namespace
