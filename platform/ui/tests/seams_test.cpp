/*
 * These tests cover a Recorder that replaces the seams while it lives. It records every box, file
 * dialog, sleep and help call, answers scripted boxes and files in order, and reports unscripted
 * or leftover ones as nonfatal failures. They also cover the headless default-button rule, and
 * guarded handlers that turn an escaping error into one critical box, with standard error as the
 * fallback. The hourglass pointer restores what was there before it.
 */
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ui/testing/recorder.h"
#include "ui/ui.h"

namespace {

TEST(Recorder, UnexpectedBoxFailsTheTest) {
  ui::testing::Recorder rec;
  int answer = 0;
  // An unscripted box fails the test but is still answered and recorded. Yes/No with
  // vbDefaultButton2 answers vbNo.
  EXPECT_NONFATAL_FAILURE(answer = ui::MsgBox("Delete the device?", ui::vbYesNo | ui::vbDefaultButton2),
                          "unexpected message box: \"Delete the device?\"");
  EXPECT_EQ(answer, ui::vbNo);  // the default button, as headless
  ASSERT_EQ(rec.calls().size(), 1u);
}

TEST(Recorder, ScriptedBoxesAreAnsweredInOrderAndLeftoversFail) {
  ui::testing::Recorder rec;
  // Scripted answers form a queue; each box is checked only against the front entry.
  rec.expectBox("Save", ui::vbYes).expectBox("Overwrite", ui::vbCancel);
  EXPECT_EQ(ui::MsgBox("Save changes?", ui::vbYesNo, "Report"), ui::vbYes);
  EXPECT_EQ(ui::MsgBox("Overwrite file?", ui::vbYesNoCancel), ui::vbCancel);
  EXPECT_EQ(rec.calls()[0].title, "Report");
  EXPECT_EQ(rec.calls()[0].buttons, ui::vbYesNo);
  // A box out of order is unexpected even if scripted later.
  rec.expectBox("First", ui::vbOK);
  // "Second" does not match the front entry "First", so it is unexpected. "First" stays queued and
  // verify reports it.
  EXPECT_NONFATAL_FAILURE(ui::MsgBox("Second"), "unexpected message box");
  EXPECT_NONFATAL_FAILURE(rec.verify(), "expected message box never shown: \"First\"");
}

TEST(Recorder, FileDialogsSleepsAndHelpAreRecorded) {
  ui::testing::Recorder rec;
  // An empty scripted file name gives a cancelled dialog.
  rec.expectFile("/tmp/a.zcf").expectFile("");
  ui::FileDialogRequest r;
  r.title = "Save ZCF file";
  r.save = true;
  auto a = ui::ShowFileDialog(r);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.fileName, "/tmp/a.zcf");
  EXPECT_FALSE(ui::ShowFileDialog(r).ok);  // cancelled
  ui::Sleep(1000);                         // no real wait
  ui::HtmlHelpA(7, "/help/app.chm", 15, 21);
  // The calls in order are two file dialogs, the sleep, and the help call, which records window 7,
  // command 15 and value 21.
  ASSERT_EQ(rec.calls().size(), 4u);
  EXPECT_EQ(rec.calls()[2].kind, ui::testing::RecordedCall::Sleep);
  EXPECT_EQ(rec.calls()[2].value, 1000);
  EXPECT_EQ(rec.calls()[3].value, 21);
  EXPECT_EQ(rec.calls()[3].window, 7);
  EXPECT_EQ(rec.calls()[3].command, 15u);
  // The script is exhausted, so a third dialog is unexpected.
  EXPECT_NONFATAL_FAILURE(ui::ShowFileDialog(r), "unexpected file dialog");
}

TEST(Headless, BoxTakesItsDefaultButtonAndWritesItsText) {
  struct Case {
    int buttons;
    int answer;
  };
  // The default button picks among the set's buttons, and icon flags such as vbQuestion or
  // vbCritical do not change the answer. Abort/Retry/Ignore with vbDefaultButton2 gives vbRetry. A
  // third default on a two-button set falls back to the first button.
  const std::vector<Case> cases{
      {ui::vbOKOnly, ui::vbOK},
      {ui::vbOKCancel | ui::vbDefaultButton2, ui::vbCancel},
      {ui::vbYesNo | ui::vbQuestion, ui::vbYes},
      {ui::vbYesNoCancel | ui::vbDefaultButton3, ui::vbCancel},
      {ui::vbAbortRetryIgnore | ui::vbDefaultButton2, ui::vbRetry},
      {ui::vbRetryCancel | ui::vbCritical, ui::vbRetry},
      {ui::vbYesNo | ui::vbDefaultButton3, ui::vbYes},  // no third button: the first
  };
  // Installing nullptr brings back the production seams. With the window layer linked these differ
  // from the headless ones, yet offscreen the text still reaches standard error.
  com::ScopedSeam production(ui::setSeams, nullptr);  // production seams, offscreen
  EXPECT_NE(&ui::productionSeams(), &ui::headlessSeams()) << "the window layer puts its dialogs in place";
  for (auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui::MsgBox("Cannot communicate with device", c.buttons, "Service"), c.answer) << c.buttons;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Cannot communicate with device"), std::string::npos);
  }
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ui::ShowFileDialog({}).ok);
  ::testing::internal::GetCapturedStderr();
}

TEST(Guard, ErrorEscapingASignalHandlerIsOneBoxWithNumberAndText) {
  ui::testing::Recorder rec;
  rec.expectBox("Run-time error '429':\n\nActiveX component", ui::vbOK)
      .expectBox("Run-time error '5':\n\nout of range", ui::vbOK);
  QPushButton b;
  // An error raised with a number shows as "Run-time error '429':" followed by a blank line and
  // its text.
  QObject::connect(&b, &QPushButton::clicked,
                   ui::guarded([](bool) { com::Raise(429, "ActiveX component can't create object"); }));
  b.click();
  // The first handler is dropped so the second click raises only once, giving exactly two boxes.
  QObject::disconnect(&b, nullptr, nullptr, nullptr);
  // A std::out_of_range escaping the handler is shown as error 5 with its message.
  QObject::connect(&b, &QPushButton::clicked, ui::guarded([] { throw std::out_of_range("out of range"); }));
  b.click();
  EXPECT_EQ(rec.boxes().size(), 2u);
  EXPECT_EQ(rec.calls()[0].buttons & 0x70, ui::vbCritical);
  // After both handlers have returned, the handler depth is back to zero.
  EXPECT_EQ(ui::handlerDepth(), 0);
}

TEST(Guard, ABoxThatFailsFallsBackToStandardError) {
  struct Throwing : ui::testing::Recorder {
    // Throwing from msgBox stands for a box that cannot be shown; runHandler then writes the error
    // to standard error.
    int msgBox(const ui::MsgBoxRequest&) override { throw std::runtime_error("no box"); }
  } rec;
  ::testing::internal::CaptureStderr();
  ui::runHandler([] { com::Raise(6); });
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Run-time error '6'"), std::string::npos);
}

TEST(MousePointer, HourglassIsRestoredToWhatItWas) {
  EXPECT_EQ(ui::ScreenMousePointer(), ui::vbDefault);
  {
    ui::HourglassPointer busy;
    EXPECT_EQ(ui::ScreenMousePointer(), ui::vbHourglass);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      // A nested hourglass leaves the outer one in place, so the pointer changes back only when
      // the outer one ends.
      ui::HourglassPointer nested;
    }
    EXPECT_EQ(ui::ScreenMousePointer(), ui::vbHourglass);
  }
  EXPECT_EQ(ui::ScreenMousePointer(), ui::vbDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
