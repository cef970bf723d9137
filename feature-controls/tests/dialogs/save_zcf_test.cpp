// The ZCF file save: its guards, the proposal of the previous file, refusals, the write and the
// caller's controls around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "SaveZcf.h"
#include "dialogs_fixture.h"
#include "lns/store.h"
#include "qx740/testing/ControllerBuilder.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/sstab.h"
#include "ui/statusbar.h"

using namespace LNS_CEA_QX740r03_CTL;
using namespace dialogs_test;
namespace fs = std::filesystem;
using qx740lib::DeviceConnection;

namespace {

// The resource text for id, used to build the expected message boxes.
std::string text(int id) { return LoadString(id).value(); }

// ZCF data whose reads can watch the caller's controls, or fail, while the writer works.
class WatchedConnection : public DeviceConnection {
public:
  // The contents come from zcfContents("QX-W") under the given file name; the revision defaults to
  // the fixture's.
  explicit WatchedConnection(const std::string& file, com::Ptr<IQXRevision> revision = dialogs_test::revision())
      : DeviceConnection(zcfContents("QX-W"), file, std::move(revision)) {}
  // std::exchange clears the hook before calling it, so it runs on the first configuration read
  // only, however many names the writer reads.
  std::function<void()> onFirstRead;
  bool fail = false;
  std::vector<std::uint8_t> ReadConfiguration(const std::string& name) override {
    if (onFirstRead) std::exchange(onFirstRead, nullptr)();
    // Every read raises error 75 while fail is set; the failure test expects that error's
    // description in the box.
    if (fail) com::Raise(75, "Cannot read " + name);
    return DeviceConnection::ReadConfiguration(name);
  }
};

// A host window with what a caller may hand over: two menu items, two buttons, a tab control and
// a status panel.
struct Host {
  // Members start in declaration order: the menus need form and file first, and panel needs
  // status.
  ui::Form form{"frmHost"};
  ui::Menu file{form, "&File"};
  ui::Menu menu1{file, "&Save"};
  ui::Menu menu2{file, "Save &As"};
  ui::CommandButton button1{form.client(), "Save"};
  ui::CommandButton button2{form.client(), "Other"};
  ui::SSTab tab{form.client(), 2};
  ui::StatusBar status{form.client()};
  ui::Panel& panel = status.Panels(1);
  // Passed by reference to SaveZcfFile on every save of this Host, so whatever it writes carries
  // over to the next save.
  std::int32_t lastIndex = 0;

  // Each save passes a fresh null dialog pointer plus the status panel and all five controls,
  // which SaveZcfFile may disable and restore around the write.
  bool save(const com::Ptr<DeviceConnection>& connection, bool saveAs = false) {
    com::Ptr<com::Object> dialog;
    return SaveZcfFile(dialog, &panel, connection, saveAs, lastIndex, &menu1, &menu2, &button1, &button2, &tab);
  }
};

// Also keeps the mouse pointer each box was shown under.
class PointerRecorder : public ui::testing::Recorder {
public:
  std::vector<int> pointers;
  int msgBox(const ui::MsgBoxRequest& request) override {
    // Keeps the screen pointer as it is when each box is shown, before the base class records the
    // box.
    pointers.push_back(ui::ScreenMousePointer());
    return Recorder::msgBox(request);
  }
};

// A save with no status panel and no controls, for guards and failures that need no host.
bool saveBare(const com::Ptr<DeviceConnection>& connection) {
  com::Ptr<com::Object> dialog;
  std::int32_t last = 0;
  return SaveZcfFile(dialog, nullptr, connection, false, last, nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes. A file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveZcf : public ::testing::Test {
protected:
  // The remembered ZCF file is shared state, so it is cleared before and after each test to keep
  // proposals from leaking between tests.
  void SetUp() override { ClearZcfFileName(); }
  void TearDown() override { ClearZcfFileName(); }
};

}  // namespace

// Per the cases, placeholders are filled left to right in one pass, so a "%s" inside an argument
// stays as text. Surplus arguments are dropped, missing ones leave "%s", and an empty argument
// removes its placeholder.
TEST(FillTextArgs, OnePassFirstToLast) {
  struct Case {
    const char* text;
    std::initializer_list<std::string_view> args;
    const char* filled;
  } cases[] = {
      {"%s (%s) and %s (%s)", {"a%s", "b", "c", "d"}, "a%s (b) and c (d)"},
      {"no placeholder", {"x"}, "no placeholder"},
      {"%s and %s", {"only"}, "only and %s"},
      {"%s%s", {"", "z"}, "z"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillTextArgs(c.text, c.args), c.filled) << c.text;
}

// The recorder fails on any file dialog, so each guard must refuse before a file is chosen. Each
// case gives exactly one box, with buttons value 16 and the given message id.
TEST_F(SaveZcf, GuardsComeBeforeAnyChoice) {
  qx740::testing::ControllerBuilder builder;
  auto node = builder.build();
  // Unreachable before the cases run, so the third case hits the not-answering guard rather than
  // the missing-node one.
  lns::sim::setReachable(builder.network(), builder.name(), false);
  struct Case {
    const char* name;
    com::Ptr<DeviceConnection> connection;
    int message;
  } cases[] = {
      {"no connection", nullptr, 5037},
      {"no device node", com::make<DeviceConnection>(nullptr, revision()), 5037},
      {"device not answering", com::make<DeviceConnection>(node, revision()), 5038},
  };
  for (const auto& c : cases) {
    ui::testing::Recorder recorder;  // fails on any file dialog
    recorder.expectBox(text(c.message), ui::vbOK);
    EXPECT_FALSE(saveBare(c.connection)) << c.name;
    EXPECT_EQ(recorder.boxes().size(), 1u) << c.name;
    EXPECT_EQ(recorder.calls().front().buttons, 16) << c.name;
  }
}

// The first save records device QX-A and first.zcf. The save for QX-B is then cancelled (empty
// answer): no box, false returned, the status text untouched, and the remembered key still QX-A's.
TEST_F(SaveZcf, CancelShowsNothingAndKeepsKeyAndStatusText) {
  Host host;
  auto a = zcfConnection("QX-A", "a.zcf");
  const std::string first = home() + "/first.zcf";
  {
    ui::testing::Recorder recorder;
    recorder.expectFile(first);
    ASSERT_TRUE(host.save(a));
  }
  host.panel.put_Text("Ready");
  ProposalRecorder recorder;
  recorder.expectFile("");
  EXPECT_FALSE(host.save(zcfConnection("QX-B", "b.zcf")));
  EXPECT_TRUE(recorder.boxes().empty());
  EXPECT_EQ(host.panel.get_Text(), "Ready");
  EXPECT_EQ(State().zcfNodeKey, a->DeviceKey());
}

// The steps share one Host and run in order. The previous file is proposed only for the device
// that saved it last, and never for Save As. For example, after Save As writes f2 for offA, the
// next plain save proposes f2.
TEST_F(SaveZcf, ProposesThePreviousFileOnlyForTheSameDevice) {
  qx740::testing::ControllerBuilder builder;
  auto live = com::make<DeviceConnection>(builder.build(), revision());
  auto offA = zcfConnection("QX-A", home() + "/a-source.zcf");
  auto offB = zcfConnection("QX-B", home() + "/b-source.zcf");
  auto unnamedA = zcfConnection("QX-C", ""), unnamedB = zcfConnection("QX-D", "");
  const std::string f1 = home() + "/one.zcf", f2 = home() + "/two.zcf", f3 = home() + "/three.zcf";
  struct Step {
    const char* name;
    com::Ptr<DeviceConnection> connection;
    bool saveAs;
    bool clearFirst;
    std::string proposal;
    std::string answer;
  } steps[] = {
      {"first save", offA, false, false, "", f1},
      {"same offline device", offA, false, false, f1, f1},
      {"save as", offA, true, false, "", f2},
      {"after save as", offA, false, false, f2, f2},
      {"another device, offline", offB, false, false, "", f3},
      {"another device, online", live, false, false, "", f1},
      {"same online device", live, false, false, f1, f1},
      {"after ClearZcfFileName", live, false, true, "", f2},
      {"back to an offline device", offA, false, false, "", f3},
      // ZCF data without a file name names no device: nothing is proposed, not even to itself.
      {"unnamed ZCF data", unnamedA, false, false, "", f1},
      {"other unnamed ZCF data", unnamedB, false, false, "", f2},
      {"the same unnamed ZCF data", unnamedA, false, false, "", f1},
  };
  Host host;
  for (const auto& s : steps) {
    // Clearing the remembered file makes the live device get no proposal, although it had just
    // saved f1.
    if (s.clearFirst) ClearZcfFileName();
    ProposalRecorder recorder;
    recorder.expectFile(s.answer);
    EXPECT_TRUE(host.save(s.connection, s.saveAs)) << s.name;
    ASSERT_EQ(recorder.proposals.size(), 1u) << s.name;
    EXPECT_EQ(recorder.proposals[0], s.proposal) << s.name;
    EXPECT_TRUE(recorder.boxes().empty()) << s.name;
  }
}

// The writer factory is swapped for one that counts writers, showing that a refused file makes no
// writer. Modes 0444 and 0555 have no owner write bit and are refused; 0644 is written.
TEST_F(SaveZcf, ReadOnlyByPermissionBitsMakesNoWriter) {
  int made = 0;
  auto previous = setZcfWriterFactory([&] {
    ++made;
    return com::make<maker::ZcfWriter>();
  });
  struct Case {
    const char* name;
    fs::perms mode;
    bool refused;
  } cases[] = {
      {"read only for all", fs::perms(0444), true},
      {"read and execute only", fs::perms(0555), true},
      {"owner may write", fs::perms(0644), false},
  };
  Host host;
  for (const auto& c : cases) {
    const std::string file = home() + "/" + c.name + ".zcf";
    { std::ofstream(file) << "old"; }
    // The scoped stream above is closed before the mode changes, so "old" is on disk.
    fs::permissions(file, c.mode);
    made = 0;
    ui::testing::Recorder recorder;
    recorder.expectFile(file);
    if (c.refused) recorder.expectBox("The file \"" + file + "\" is a read-only file.", ui::vbOK);
    EXPECT_EQ(host.save(zcfConnection("QX-A", "a.zcf")), !c.refused) << c.name;
    EXPECT_EQ(made, c.refused ? 0 : 1) << c.name;
    // Refused or not, the status text names the file.
    EXPECT_EQ(host.panel.get_Text(), "Saving Configuration File: " + file + " ...") << c.name;
    if (c.refused) {
      EXPECT_EQ(contentsOf(file), "old") << c.name;
    }
    // Makes the file writable again once the case is done.
    fs::permissions(file, fs::perms(0644));
  }
  // Puts back the factory that was installed before, so later tests use it.
  setZcfWriterFactory(previous);
}

// The file is read back: the program id matches the revision, there is one value per configuration
// name, and nciQXC_cfg holds the simulated device's bytes.
TEST_F(SaveZcf, WritesTheConnectedControllerReadableBack) {
  qx740::testing::ControllerBuilder builder;
  auto connection = com::make<DeviceConnection>(builder.build(), revision());
  const std::string file = home() + "/live.zcf";
  Host host;
  ui::testing::Recorder recorder;
  recorder.expectFile(file);
  ASSERT_TRUE(host.save(connection));
  // After the write, the screen pointer is back to the default.
  EXPECT_EQ(ui::ScreenMousePointer(), ui::vbDefault);
  const maker::ZcfContents back = maker::ReadZcfFile(file);
  EXPECT_EQ(back.programId, revision()->get_ProgramID());
  EXPECT_EQ(back.values.size(), connection->ConfigurationNames().size());
  const auto cfg = std::find_if(back.values.begin(), back.values.end(), [](auto& v) { return v.first == "nciQXC_cfg"; });
  ASSERT_NE(cfg, back.values.end());
  EXPECT_EQ(cfg->second, lns::sim::nvBytes(builder.network(), builder.name(), "nciQXC_cfg"));
}

// Runs a successful write and a failing read. menu2, button2 and the tab start disabled. The first
// read records all five controls as disabled and the hourglass showing, and everything is checked
// again after the save.
TEST_F(SaveZcf, ControlsRestDuringTheWriteAndComeBack) {
  for (bool fail : {false, true}) {
    Host host;
    host.menu2.put_Enabled(false);
    host.button2.put_Enabled(false);
    host.tab.put_Enabled(false);
    const std::string file = home() + (fail ? "/failed.zcf" : "/written.zcf");
    auto connection = com::make<WatchedConnection>(file);
    connection->fail = fail;
    std::vector<bool> during;
    int pointer = -1;
    connection->onFirstRead = [&] {
      during = {host.menu1.get_Enabled(), host.menu2.get_Enabled(), host.button1.get_Enabled(),
                host.button2.get_Enabled(), host.tab.get_Enabled()};
      pointer = ui::ScreenMousePointer();
    };
    ui::testing::Recorder recorder;
    recorder.expectFile(file);
    // The box text joins the file name and error 75's description.
    if (fail) recorder.expectBox("The ZCF file \"" + file + "\" could not be saved.\n" + com::vbErrorDescription(75), ui::vbOK);
    EXPECT_EQ(host.save(connection), !fail);
    EXPECT_EQ(during, (std::vector<bool>{false, false, false, false, false})) << fail;
    EXPECT_EQ(pointer, ui::vbHourglass) << fail;
    EXPECT_EQ(ui::ScreenMousePointer(), ui::vbDefault) << fail;
    // Menus and buttons as they were; the tab control enabled whatever it was.
    EXPECT_TRUE(host.menu1.get_Enabled());
    EXPECT_FALSE(host.menu2.get_Enabled());
    EXPECT_TRUE(host.button1.get_Enabled());
    EXPECT_FALSE(host.button2.get_Enabled());
    EXPECT_TRUE(host.tab.get_Enabled());
    // A failed write leaves no file at that path.
    EXPECT_EQ(fs::exists(file), !fail);
  }
}

// A factory that raises 429 and one that returns a null writer both give a 429 box; the null case
// has an empty description. Either way the controls and pointer are restored and no file is made.
TEST_F(SaveZcf, AWriterThatCannotBeMadeGives5042) {
  struct Case {
    const char* name;
    ZcfWriterFactory factory;
    const char* shown;
  } cases[] = {
      {"raises", [] () -> com::Ptr<maker::ZcfWriter> { com::Raise(429, "No ZCF writer here"); },
       "Error: 429\nDescr: No ZCF writer here"},
      {"gives Nothing", [] { return com::Ptr<maker::ZcfWriter>(); }, "Error: 429\nDescr: "},
  };
  for (auto& c : cases) {
    auto previous = setZcfWriterFactory(c.factory);
    Host host;
    ui::testing::Recorder recorder;
    recorder.expectFile(home() + "/never.zcf");
    recorder.expectBox(c.shown, ui::vbOK);
    EXPECT_FALSE(host.save(zcfConnection("QX-A", "a.zcf"))) << c.name;
    EXPECT_TRUE(host.button1.get_Enabled()) << c.name;
    EXPECT_EQ(ui::ScreenMousePointer(), ui::vbDefault) << c.name;
    EXPECT_FALSE(fs::exists(home() + "/never.zcf")) << c.name;
    // Restored inside the loop, so the second case starts from the original factory.
    setZcfWriterFactory(previous);
  }
}

// Each failure shows one box whose text ends in a newline, with buttons value 16, and the pointer
// is back to default when the box shows. kept.zcf keeps its contents through the read failure and
// the missing revision.
TEST_F(SaveZcf, AFailedWriteIsToldAndKeepsTheOldFile) {
  const std::string kept = home() + "/kept.zcf";
  { std::ofstream(kept) << "previous contents"; }
  struct Case {
    const char* name;
    std::string file;
    bool failRead;
    // Defaults to false, so the first three cases omit it.
    bool noRevision = false;
  } cases[] = {
      {"folder missing", home() + "/no-such-folder/x.zcf", false},
      {"a name holding %s", home() + "/no-such-folder/a%sb.zcf", false},
      {"read fails", kept, true},
      {"a model without a revision", kept, false, true},
  };
  for (const auto& c : cases) {
    // The revision is null only in the last case.
    auto connection = com::make<WatchedConnection>("w.zcf", c.noRevision ? nullptr : revision());
    connection->fail = c.failRead;
    PointerRecorder recorder;
    recorder.expectFile(c.file);
    // Even the file name holding "%s" appears verbatim in the expected text, so it is not treated
    // as a placeholder.
    recorder.expectBox("The ZCF file \"" + c.file + "\" could not be saved.\n", ui::vbOK);
    EXPECT_FALSE(saveBare(connection)) << c.name;
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.calls().back().buttons, 16) << c.name;
    EXPECT_EQ(recorder.pointers, std::vector<int>{ui::vbDefault}) << c.name;  // the hourglass gone first
  }
  EXPECT_EQ(contentsOf(kept), "previous contents");
}
