#include <sys/stat.h>

#include <filesystem>

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include "ui/ui.h"

namespace {

QString helper() { return QString::fromUtf8(WINDOWLIST_HELPER); }

// The other process's answer to "find <caption>": handle, visibility and caption.
std::string findFromOtherProcess(const std::string& caption) {
  QProcess p;
  p.start(helper(), {"find", QString::fromStdString(caption)});
  EXPECT_TRUE(p.waitForFinished(20000));
  return p.readAllStandardOutput().trimmed().toStdString();
}

TEST(WindowList, OtherProcessSeesOurHiddenWindowUntilItIsGone) {
  auto f = std::make_unique<ui::Form>("frmList");
  f->put_Caption("XIF32BIN");  // never shown
  const ui::HWND h = f->get_hWnd();
  EXPECT_EQ(findFromOtherProcess("XIF32BIN"), std::to_string(h) + " 0 XIF32BIN");
  // A caption change is seen at once; the old one no longer matches.
  f->put_Caption("Finished - XIF32BIN");
  EXPECT_EQ(findFromOtherProcess("XIF32BIN"), "0 0");
  f->Show();
  EXPECT_EQ(findFromOtherProcess("Finished - XIF32BIN"), std::to_string(h) + " 1 Finished - XIF32BIN");
  f.reset();
  EXPECT_EQ(findFromOtherProcess("Finished - XIF32BIN"), "0 0");
}

TEST(WindowList, WeSeeTheOtherProcessWindowAndStopWhenItEnds) {
  for (bool crash : {false, true}) {
    QProcess p;
    p.start(helper(), {"show", "Pindle - Status"});
    ASSERT_TRUE(p.waitForReadyRead(20000));
    const std::string ready = p.readLine().trimmed().toStdString();
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    const ui::HWND h = std::stoi(ready.substr(6));

    EXPECT_EQ(ui::FindWindow("", "Pindle - Status"), h);
    EXPECT_EQ(ui::FindWindow("frmHelper", "Pindle - Status"), h);
    EXPECT_EQ(ui::FindWindow("OtherClass", "Pindle - Status"), 0);
    EXPECT_EQ(ui::FindWindow("", "pindle - status"), 0);  // exact caption
    EXPECT_EQ(ui::GetWindowText(h), "Pindle - Status");
    EXPECT_TRUE(ui::IsWindow(h));
    EXPECT_FALSE(ui::IsWindowVisible(h));
    auto all = ui::EnumWindows();
    EXPECT_NE(std::find(all.begin(), all.end(), h), all.end());

    if (crash) {
      p.kill();  // no chance to clean up: its entry stays behind, and must be skipped
    } else {
      p.write("\n");
      p.closeWriteChannel();
    }
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(ui::FindWindow("", "Pindle - Status"), 0) << (crash ? "killed" : "ended");
    EXPECT_EQ(ui::GetWindowText(h), "");
    EXPECT_FALSE(ui::IsWindow(h));
    all = ui::EnumWindows();
    EXPECT_EQ(std::find(all.begin(), all.end(), h), all.end());
  }
}

TEST(WindowList, EnumerationStopsWhenTheCallbackSaysSo) {
  ui::Form a("frmA"), b("frmB");
  int seen = 0;
  EXPECT_FALSE(ui::EnumWindows([&](ui::HWND) { return ++seen < 1; }));
  EXPECT_EQ(seen, 1);
  EXPECT_NE(a.get_hWnd(), b.get_hWnd());
}

// App.Title is the caption of a hidden top-level window: another process finds it under the new
// title as soon as the setter has returned, and no longer under the old one.
TEST(AppTitle, IsAHiddenWindowOtherProcessesSeeAtOnce) {
  ui::SetAppTitle("Title One");
  const ui::HWND h = ui::FindWindow("lonplugAppWindow", "Title One");
  ASSERT_NE(h, 0);
  EXPECT_EQ(findFromOtherProcess("Title One"), std::to_string(h) + " 0 Title One");
  ui::SetAppTitle("Title Two");
  EXPECT_EQ(ui::AppTitle(), "Title Two");
  EXPECT_EQ(findFromOtherProcess("Title Two"), std::to_string(h) + " 0 Title Two");
  EXPECT_EQ(findFromOtherProcess("Title One"), "0 0");
}

TEST(AppPath, NamesTheProgramsOwnFile) {
  EXPECT_EQ(ui::AppEXEName(), "ui_windowlist_tests");
  EXPECT_EQ(std::filesystem::path(ui::AppPath()), std::filesystem::canonical("/proc/self/exe").parent_path());
}

// The close a window gets posted runs later, from the event loop, as its close box: the form is
// asked with that reason.
class Closable : public ui::Form {
public:
  Closable() : ui::Form("frmClosable") {}
  std::vector<int> reasons;

protected:
  void Form_QueryUnload(bool&, int unloadMode) override { reasons.push_back(unloadMode); }
};

TEST(PostMessage, ClosesFromTheEventLoopAsTheCloseBox) {
  auto f = com::make<Closable>();
  f->Load();
  const ui::HWND h = f->get_hWnd();
  EXPECT_FALSE(ui::PostMessage(h, 0x12));  // only WM_CLOSE is posted
  EXPECT_FALSE(ui::PostMessage(0, ui::WM_CLOSE));
  ASSERT_TRUE(ui::PostMessage(h, ui::WM_CLOSE));
  EXPECT_TRUE(f->loaded());  // not before the loop runs
  ui::DoEvents();
  EXPECT_FALSE(f->loaded());
  EXPECT_EQ(f->reasons, std::vector<int>{ui::vbFormControlMenu});
}

TEST(WindowList, EntriesLiveInAPrivateFolderOfTheRuntimeDir) {
  const std::string dir = ui::windowListFolder();
  EXPECT_EQ(dir.rfind(std::getenv("XDG_RUNTIME_DIR"), 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
