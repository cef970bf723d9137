// The device attach over the demo network: the real plug-in server finds (or misses) the
// device plug-in, the workspace shows what it can, and the plug-in server's requests reach the
// node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CPindleWorkspace.h"
#include "CTreeViewActive.h"
#include "CViewError.h"
#include "lnsnetlink/CPelNetNode.h"
#include "lnsplughost/CPluginServer.h"
#include "plugins.h"
#include "swattach_fixture.h"

namespace {

using namespace LNSPindleD5Proxy;
using swattach_test::kUnableToDisplay;
using swattach_test::Run;

using Log = std::vector<std::string>;

// Records, in order, the workspaces the plug-in server names (with the program ID of the node
// that CurrentNetNode holds at that moment) and the plug-in changes the tree announces.
struct AttachLog {
  explicit AttachLog(IPindleMainForm& form) {
    events.add(form.get_PluginServer()->WorkspaceAvailable, [this](const std::string& id) {
      auto node = get_CurrentNetNode();
      log.push_back("workspace " + id + " node " + (node ? node->get_ProgramID() : "none"));
    });
    events.add(form.get_ActiveTree()->DevicePluginChanged,
               [this](ui::Node*& node, com::Ptr<LnsPlugHost::CPIFeatures>& features, bool communicating) {
                 log.push_back(std::string("plug-in changed") + (node ? " node" : "") + (features ? " features" : "") +
                               (communicating ? " communicating" : ""));
               });
  }
  Log log;
  com::Connections events;
};

class Attach : public Run {};

struct AttachCase {
  const char* name;
  const char* device;
  bool lnsFlag;
  std::int32_t result;
  Log log;
  std::string workspaceProgID;
};

void PrintTo(const AttachCase& c, std::ostream* os) { *os << c.name; }

class AttachDevice : public Run, public ::testing::WithParamInterface<AttachCase> {};

TEST_P(AttachDevice, ShowsTheDevicePluginsWorkspaceOrTheErrorView) {
  const auto& c = GetParam();
  com::registerServer(DEVICE_MODULE);
  start(c.device, c.lnsFlag);
  AttachLog events(form());
  EXPECT_EQ(attach(), c.result);
  EXPECT_EQ(events.log, c.log);
  ASSERT_TRUE(get_CurrentNetNode());
  EXPECT_EQ(get_CurrentNetNode(), form().get_ActiveTree()->currentDevice());
  // The stand-in device view cannot show a control yet: every device ends in the error view.
  auto workspace = form().get_PindleWorkspace();
  auto view = com::query<CViewError>(workspace->CurrentView());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->viewMessage(), kUnableToDisplay);
  EXPECT_TRUE(view->get_Visible());
  EXPECT_TRUE(window().FraWorkspace(3).get_Visible());
  EXPECT_EQ(window().lblViewError.get_Caption(), kUnableToDisplay);
  EXPECT_EQ(workspace->workspaceProgID(), c.workspaceProgID);
  EXPECT_FALSE(workspace->get_IsDirty());
}

INSTANTIATE_TEST_SUITE_P(
    Demo, AttachDevice,
    ::testing::Values(
        AttachCase{"ProgrammableLns", lns::demo::kProgrammable, true, -1,
                   {"workspace LNS_CEA_QX740r03_CTL.DisplayQX node 80009C5200030403", "plug-in changed features"},
                   "LNS_CEA_QX740r03_CTL.DisplayQX"},
        // Without the LNS flag no plug-in serves the controller; the air handler has none at all.
        AttachCase{"Programmable", lns::demo::kProgrammable, false, 0, {"plug-in changed"}, ""},
        AttachCase{"AirHandler", lns::demo::kAirHandler, false, 0, {"plug-in changed"}, ""},
        AttachCase{"NoDevice", nullptr, true, 0, {"plug-in changed"}, ""}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A plug-in whose commands cannot be read makes SetCurrentPlugin fail: the attach answers
// False and still announces the change, and the workspace shows the error view.
TEST_F(Attach, FailingPluginServerStillAnnouncesTheChange) {
  com::registerServer(PLUGHOST_TEST_PLUGINS);
  plughost_test::resetScenario();
  plughost_test::scenario().commands = []() -> com::Ptr<I709PluginCommands> { com::Raise(5, "commands unreadable"); };
  start(lns::demo::kProgrammable, true);
  AttachLog events(form());
  EXPECT_EQ(attach(), 0);
  EXPECT_EQ(events.log, (Log{"plug-in changed features"}));
  EXPECT_TRUE(com::query<CViewError>(form().get_PindleWorkspace()->CurrentView()));
}

// Attaching again replaces the node and keeps one connection to the plug-in server: one
// request gives one box.
TEST_F(Attach, AttachingAgainReplacesTheNodeAndKeepsOneSink) {
  com::registerServer(DEVICE_MODULE);
  start(lns::demo::kProgrammable, true);
  ASSERT_EQ(attach(), -1);
  auto tree = form().get_ActiveTree();
  auto first = tree->currentDevice();
  AttachLog events(form());
  EXPECT_TRUE(tree->AttachCurrentDevice());
  EXPECT_NE(tree->currentDevice(), first);
  EXPECT_EQ(get_CurrentNetNode(), tree->currentDevice());
  EXPECT_EQ(form().get_PluginServer()->get_CurrentDevice(), tree->currentDevice());
  EXPECT_EQ(events.log.size(), 2u);

  lns::sim::setReachable(lns::demo::kNetwork, lns::demo::kProgrammable, false);
  rec.expectBox("perform an upload", ui::vbOK);
  form().get_PluginServer()->RequestUpload.raise();
  EXPECT_EQ(newBoxes().size(), 1u);
}

enum class NodeKind { Answers, Unreachable, NoDevice, NoNode };

struct RequestCase {
  const char* name;
  NodeKind node;
  bool upload;
  bool box;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class Requests : public Run, public ::testing::WithParamInterface<RequestCase> {};

// What the node answers decides whether the user hears of the request.
TEST_P(Requests, FailedUploadOrDownloadGivesOneBox) {
  const auto& c = GetParam();
  start(c.node == NodeKind::NoDevice ? nullptr : lns::demo::kProgrammable, true, true);
  com::Ptr<CTreeViewActive> tree;
  if (c.node == NodeKind::NoNode) {
    // A tree bound to the window's plug-in server before any device was attached.
    tree = com::make<CTreeViewActive>();
    tree->Initialization(nullptr);
  } else {
    attach();
  }
  if (c.node == NodeKind::Unreachable) lns::sim::setReachable(lns::demo::kNetwork, lns::demo::kProgrammable, false);
  newBoxes();
  if (c.box) rec.expectBox(c.upload ? "perform an upload" : "perform a download", ui::vbOK);
  auto plugins = form().get_PluginServer();
  if (c.upload)
    plugins->RequestUpload.raise();
  else
    plugins->RequestDownload.raise();
  auto boxes = newBoxes();
  ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
  if (!c.box) return;
  const auto& box = boxes[0];
  EXPECT_EQ(box.buttons, ui::vbOKOnly);
  if (c.upload) {
    EXPECT_EQ(box.title, "Pindle Plug-in Upload Error");
    EXPECT_EQ(box.text,
              "Pindle encountered an unknown error attempting to perform an upload for the device plug-in. The "
              "upload was not successful.");
  } else {
    EXPECT_EQ(box.title, "Pindle Plug-in Download Error");
    EXPECT_EQ(box.text,
              "Pindle encountered an unknown error attempting to perform a download for the device plug-in. The "
              "download was not successful.");
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, Requests,
                         ::testing::Values(RequestCase{"UploadAnswered", NodeKind::Answers, true, false},
                                           RequestCase{"DownloadAnswered", NodeKind::Answers, false, false},
                                           RequestCase{"UploadUnreachable", NodeKind::Unreachable, true, true},
                                           RequestCase{"DownloadUnreachable", NodeKind::Unreachable, false, true},
                                           RequestCase{"UploadWithoutDevice", NodeKind::NoDevice, true, true},
                                           RequestCase{"DownloadWithoutDevice", NodeKind::NoDevice, false, true},
                                           RequestCase{"UploadWithoutNode", NodeKind::NoNode, true, true},
                                           RequestCase{"DownloadWithoutNode", NodeKind::NoNode, false, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
