// The pictures of a run with no display: each form that was shown is saved as it unloads, in its
// last state, under the program's and the form's name, numbered on repeats.
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;

class Pictured : public ui::Form {
public:
  explicit Pictured(const std::string& name) : ui::Form(name), lblText(client(), "before") {
    Move(0, 0, 3000, 1500);
    lblText.Move(0, 0, 2500, 600);
  }
  ui::Label lblText;
  bool cancel = false;

protected:
  void Form_QueryUnload(bool& c, int) override { c = cancel; }
  // As forms do: the controls go as the form unloads; the picture is taken before.
  void Form_Unload(bool&) override { lblText.put_Caption(""); }
};

class Pictures : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::path(std::getenv("LONPLUG_HOME")) / "pictures" / "made";
    setenv("LONPLUG_PICTURES", folder.c_str(), 1);
  }
  void TearDown() override { unsetenv("LONPLUG_PICTURES"); }
  fs::path file(const std::string& form, int n = 1) const {
    return folder / (ui::AppEXEName() + "-" + form + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
  }
  fs::path folder;
};

// Not blank: more than one colour.
bool drawn(const fs::path& png) {
  QImage image(QString::fromStdString(png.string()));
  if (image.isNull()) return false;
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return true;
  return false;
}

TEST_F(Pictures, ShownFormsAsTheyUnloadNumberedOnRepeats) {
  EXPECT_EQ(ui::PicturesFolder(), folder.string());
  Pictured first("frmFirst"), again("frmFirst"), hidden("frmHidden"), never("frmNever");
  first.Show();
  first.lblText.put_Caption("last state");
  QApplication::processEvents();
  again.Show();
  hidden.Show();
  hidden.Hide();  // shown once: still pictured as it unloads
  never.Load();
  for (ui::Form* f : {static_cast<ui::Form*>(&first), static_cast<ui::Form*>(&again), static_cast<ui::Form*>(&hidden),
                      static_cast<ui::Form*>(&never)})
    ASSERT_TRUE(f->Unload());

  EXPECT_TRUE(drawn(file("frmFirst")));
  EXPECT_TRUE(drawn(file("frmFirst", 2)));
  EXPECT_TRUE(drawn(file("frmHidden")));
  EXPECT_FALSE(fs::exists(file("frmNever")));

  // A picture of an earlier run, or of another process, keeps its name.
  std::ofstream(file("frmOther")) << "kept";
  Pictured other("frmOther");
  other.Show();
  ASSERT_TRUE(other.Unload());
  EXPECT_EQ(fs::file_size(file("frmOther")), 4u);
  EXPECT_TRUE(drawn(file("frmOther", 2)));

  // Loaded again and shown again: a new picture at the next unload, and one only.
  first.Show();
  ASSERT_TRUE(first.Unload());
  ASSERT_TRUE(first.Unload());
  EXPECT_TRUE(fs::exists(file("frmFirst", 3)));
  EXPECT_FALSE(fs::exists(file("frmFirst", 4)));
}

TEST_F(Pictures, NoneForACancelledUnloadOrWithoutTheSetting) {
  Pictured f("frmKept");
  f.Show();
  f.cancel = true;
  EXPECT_FALSE(f.Unload());
  EXPECT_FALSE(fs::exists(file("frmKept")));

  unsetenv("LONPLUG_PICTURES");
  EXPECT_EQ(ui::PicturesFolder(), "");
  f.cancel = false;
  ASSERT_TRUE(f.Unload());
  EXPECT_FALSE(fs::exists(folder));
}

// A folder that cannot be made costs the picture, never the unload.
TEST_F(Pictures, AFolderInTheWayIsSaidAndTheFormStillUnloads) {
  fs::create_directories(folder.parent_path());
  std::ofstream(folder) << "a file";
  Pictured f("frmBlocked");
  f.Show();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(f.Unload());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot save the picture"), std::string::npos) << said;
  EXPECT_FALSE(f.loaded());
}

}  // namespace
