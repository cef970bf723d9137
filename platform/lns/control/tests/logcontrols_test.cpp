// The log control and status strip, hosted by ProgID as the plug-in program's main window hosts
// them, and the log's commands by DISPID.
#include "lns/logcontrols.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "com/classes.h"
#include "com/error.h"
#include "files/files.h"
#include "ui/testing/recorder.h"
#include "ui/ui.h"

using com::Variant;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Calls a method by DISPID with no arguments, as the hosting program does.
void invoke(const com::Ptr<com::Object>& o, std::int32_t dispid) {
  com::Args none;
  com::query<com::IDispatch>(o)->Invoke(dispid, com::DispKind::Method, none);
}

class LogControls : public ::testing::Test {
protected:
  // Each test registers the library, loads the form, adds the log by ProgID and reaches its
  // LogControl through the extender. Files go into files::DataFolder.
  void SetUp() override {
    com::registerServer(LNS_CONTROL_LIB);
    form.Load();
    ext = form.controls().Add(lns::kLogProgId, "EchLog");
    log = com::query<lns::LogControl>(ext->get_Object());
    folder = files::DataFolder();
  }
  ui::Form form{"fMain"};
  std::shared_ptr<ui::ControlExtender> ext;
  com::Ptr<lns::LogControl> log;
  std::string folder;
  // The recorder supplies the file dialog's answers queued with expectFile and records each dialog
  // call with its title.
  ui::testing::Recorder recorder;
};

TEST_F(LogControls, ClearSaveAndSaveAsByDispid) {
  ASSERT_TRUE(log);
  log->AddEntry("first");
  log->AddEntry("second");
  auto* view = qobject_cast<QPlainTextEdit*>(ext->widget());
  ASSERT_TRUE(view);
  // The view joins entries with newlines and adds none after the last.
  EXPECT_EQ(view->toPlainText(), "first\nsecond");

  // Save with no file yet asks for one; a cancelled dialog writes nothing.
  recorder.expectFile("");
  invoke(log, lns::LogControl::dispSave);
  EXPECT_EQ(log->get_FileName(), "");

  const std::string path = folder + "/session.log";
  recorder.expectFile(path);
  invoke(log, lns::LogControl::dispSaveAs);
  // Unlike the view, the file ends every entry, the last one included, with a newline.
  EXPECT_EQ(readFile(path), "first\nsecond\n");
  ASSERT_EQ(recorder.calls().back().kind, ui::testing::RecordedCall::FileDialog);
  EXPECT_EQ(recorder.calls().back().text, "Save Log As");

  // Save goes to the same file without asking again.
  log->AddEntry("third");
  // No answer is queued here. Once a name is set, Save writes without opening the dialog.
  invoke(log, lns::LogControl::dispSave);
  EXPECT_EQ(readFile(path), "first\nsecond\nthird\n");

  invoke(log, lns::LogControl::dispClear);
  EXPECT_EQ(log->get_Count(), 0);
  // Clear empties both the entries and the widget.
  EXPECT_EQ(view->toPlainText(), "");
  recorder.verify();
}

TEST_F(LogControls, FailedWriteRaisesAndKeepsTheLog) {
  log->AddEntry("kept");
  std::filesystem::create_directory(folder + "/taken");
  // A folder as the file name makes the write fail.
  log->put_FileName(folder + "/taken");  // a folder: refused
  auto error = com::guard([&] { invoke(log, lns::LogControl::dispSave); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number(), 75);
  // The description must name the file that could not be written, and the entries must stay.
  EXPECT_NE(error->description().find("taken"), std::string::npos) << error->description();
  EXPECT_EQ(log->get_Count(), 1);
}

TEST_F(LogControls, StatusStripShowsItsText) {
  auto strip = form.controls().Add(lns::kStatusBarProgId, "EchStsBar");
  auto object = strip->get_Object();
  ASSERT_TRUE(com::query<lns::StatusBarControl>(object));
  com::putProperty(object, "Text", Variant("Ready"));
  EXPECT_EQ(com::getProperty(object, "Text"), Variant("Ready"));
  auto* label = qobject_cast<QLabel*>(strip->widget());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Ready");
  // Text that looks like markup stays text.
  com::putProperty(object, "Text", Variant("<b>1 < 2</b>"));
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text(), "<b>1 < 2</b>");
}

}  // namespace
