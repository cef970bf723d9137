// The runtime end to end on the demo network: the node adapter's node over the programmable
// controller, the plug-in server finding the device module with the LNS flag, and the report
// feature in the modal feature window hosting the report control's double.
#include <QApplication>
#include <QProcess>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "com/classes.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lns/store.h"
#include "lnsnetlink/CPelNetNode.h"
#include "lnsplughost/CPluginServer.h"
#include "lnsplughost/FFeatureDisplay.h"
#include "report_probe.h"
#include "testing_tools/held_output.h"
#include "testing_tools/run_program.h"
#include "ui/testing/recorder.h"

namespace {

using plughost_test::reportProbe;

TEST(RuntimeEndToEnd, ReportFeatureOnTheDemoProgrammableController) {
  com::registerServer(DEVICE_MODULE);
  com::registerServer(REPORT_CONTROL);
  lns::demo::make();
  lns::sim::setTrafficLog(lns::demo::kNetwork, true);
  auto demo = lns::demo::open(lns::demo::kProgrammable);
  auto& system = demo.system;
  auto& device = demo.device;
  auto node = com::make<LnsNetLink::CPelNetNode>();
  float version = 3.2f;
  bool fileType2 = false;
  auto referenced = com::make<com::Collection>();
  node->InitDevice(device, system, version, fileType2, referenced);
  ASSERT_EQ(node->get_ProgramID(), "80009C5200030403");

  auto server = com::make<LnsPlugHost::CPluginServer>();
  std::vector<std::string> workspaces;
  server->WorkspaceAvailable.connect([&](const std::string& id) { workspaces.push_back(id); });
  int hostUploads = 0;
  server->RequestUpload.connect([&] {
    ++hostUploads;
    node->UploadFromDevice();
  });
  com::Variant vDevice{com::Ptr<I709Node>(node)}, vDevices{com::make<com::Collection>()};
  ASSERT_TRUE(server->SetCurrentPlugin(vDevice, vDevices, true, true));
  EXPECT_EQ(workspaces, std::vector<std::string>{"LNS_CEA_QX740r03_CTL.DisplayQX"});
  std::int16_t reports = -1;
  com::forEach(server->get_Features()->get_NewEnum(), [&](const com::Variant& item) {
    auto feature = item.as<LnsPlugHost::CPIFeature>();
    if (feature->get_MenuText() == "&Reports") reports = feature->get_ID();
  });
  ASSERT_GE(reports, 0);

  // As the service window runs a feature: the node uploads, then the feature runs.
  lns::sim::clearTraffic(lns::demo::kNetwork);
  EXPECT_TRUE(node->UploadFromDevice());
  reportProbe() = plughost_test::ReportProbe();
  server->InitFeatureUI("Reports - QX-1", nullptr);
  ui::testing::Recorder rec;
  std::string caption;
  rec.onModal([&](ui::Form& form) {
    auto& window = dynamic_cast<LnsPlugHost::FFeatureDisplay&>(form);
    caption = window.get_Caption();
    QApplication::processEvents();  // active: the report uploads over the node
    EXPECT_FALSE(window.mnuFeature.get_Visible());
    window.mnuExit.action()->trigger();
  });
  server->RunFeature(reports, 0);

  EXPECT_EQ(caption, "Reports - QX-1");
  ASSERT_GE(reportProbe().calls.size(), 3u);
  EXPECT_EQ(reportProbe().calls[0], "PindleIsHost 1");
  EXPECT_EQ(reportProbe().calls[1], "SetActiveDevice " + node->get_UniqueNodeNum());
  EXPECT_EQ(reportProbe().calls[2], "Upload");
  EXPECT_EQ(reportProbe().deviceCaption, node->get_UniqueNodeNum() + " (80009C5200030403)");
  EXPECT_EQ(reportProbe().live, 0);
  EXPECT_EQ(server->get_CurrentDevice(), node);
  // The report raises no requests of its own; the upload the host made reached the device.
  EXPECT_EQ(hostUploads, 0);
  int uploads = 0;
  for (const auto& t : lns::sim::traffic(lns::demo::kNetwork, lns::demo::kProgrammable)) uploads += t.kind == "upload";
  EXPECT_GE(uploads, 1);
  server->ReleaseAllPlugins();
}

TEST(RuntimeDemo, RunsOffscreenAndPicturesTheReportAndTheStatusDisplay) {
  const std::string out = std::string(std::getenv("LONPLUG_HOME")) + "/demo-out";
  QProcess demo;
  demo.setProcessChannelMode(QProcess::MergedChannels);
  demo.start(RUNTIME_DEMO, {QString::fromStdString(out)});
  ASSERT_TRUE(demo.waitForFinished(60000));
  const std::string output = demo.readAll().toStdString();
  EXPECT_EQ(demo.exitCode(), 0) << output;
  EXPECT_NE(output.find("device plug-in: 80009C5200030403"), std::string::npos) << output;
  EXPECT_NE(output.find("feature window closed"), std::string::npos) << output;
  EXPECT_TRUE(std::filesystem::exists(out + "/report-window.png")) << output;
  // The real report control ran both reports of the demo controller.
  std::ifstream csv(out + "/QX-1-report.csv", std::ios::binary);
  std::string first, third;
  std::getline(csv, first);
  std::getline(csv, third);
  std::getline(csv, third);
  EXPECT_EQ(first, "Point Type,Sub,Configuration Label,Configuration Value,\r") << output;
  EXPECT_EQ(third, "Device Name,,,\"QX-1\",\r") << output;
  EXPECT_GT(std::filesystem::file_size(out + "/QX-1-report.pdf"), 0u) << output;
  // The status display, each of its nine tabs, the clock dialog from its Unit tab and the
  // override dialog from its binary outputs tab.
  for (const char* picture : {"status-0-Unit.png", "status-1-Displays.png", "status-2-Inputs.png", "status-3-BOs.png",
                              "status-4-AOs.png", "status-5-BVs.png", "status-6-AVs.png", "status-7-Application.png",
                              "status-8-General.png", "clock-dialog.png", "override-dialog.png"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + picture)) << picture << "\n" << output;
  EXPECT_NE(output.find("status display closed"), std::string::npos) << output;
}

// Faults of the surroundings end with a reason and exit code 1, never with an abort or a
// silent success without the picture.
TEST(RuntimeDemo, FailsClearlyWithoutItsFolders) {
  namespace fs = std::filesystem;
  const fs::path home = std::getenv("LONPLUG_HOME");
  fs::create_directories(home / "out-picture" / "report-window.png");  // a folder where the picture goes
  std::ofstream(home / "a-file") << "x";
  const struct {
    std::string out;
    std::string tmpdir;
    std::string message;
  } cases[] = {
      {(home / "out").string(), (home / "missing-tmp").string(), "temporary folder"},
      {(home / "a-file" / "out").string(), "", "cannot make the output folder"},
      {(home / "a-file").string(), "", "cannot make the output folder"},
      {(home / "out-picture").string(), "", "cannot save the picture"},
  };
  for (const auto& c : cases) {
    QProcess demo;
    demo.setProcessChannelMode(QProcess::MergedChannels);
    if (!c.tmpdir.empty()) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("TMPDIR", QString::fromStdString(c.tmpdir));
      demo.setProcessEnvironment(env);
    }
    demo.start(RUNTIME_DEMO, {QString::fromStdString(c.out)});
    ASSERT_TRUE(demo.waitForFinished(60000));
    const std::string output = demo.readAll().toStdString();
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit) << c.message << "\n" << output;
    EXPECT_EQ(demo.exitCode(), 1) << c.message << "\n" << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}

// An option is no output folder: the usage, and nothing is made.
TEST(RuntimeDemo, AnOptionIsAUsageError) {
  namespace fs = std::filesystem;
  const fs::path home = std::getenv("LONPLUG_HOME");
  fs::current_path(home);
  for (const char* option : {"--help", "-x"}) {
    auto r = testing_tools::run({RUNTIME_DEMO, option});
    EXPECT_EQ(r.code, 2) << option << r.out << r.err;
    EXPECT_NE(r.err.find("usage: runtime-demo [output folder]"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home / option)) << option;
    EXPECT_FALSE(fs::exists(home / "runtime-demo-out")) << option;
  }
}

// Ended by SIGTERM in each of its phases, the demo takes no further step (its account stops at
// the line of that moment), closes its windows, removes its data folder and says that it was
// ended. Its output goes to a pipe kept full but for the room of the lines before the moment, so
// that it waits in the write of that line until the signal has come.
TEST(RuntimeDemo, EndedBySigtermInAnyPhaseEndsInOrder) {
  namespace fs = std::filesystem;
  const fs::path home = std::getenv("LONPLUG_HOME");
  const fs::path out = home / "out", temp = home / "tmp";
  fs::create_directories(temp);
  testing_tools::How how;
  how.environment = {"TMPDIR=" + temp.string(), "QT_QPA_PLATFORM=offscreen"};
  const std::vector<std::string> args = {RUNTIME_DEMO, out.string()};
  std::vector<std::string> lines;
  {
    auto whole = testing_tools::run(args, how);
    ASSERT_EQ(whole.code, 0) << whole.out << whole.err;
    std::istringstream in(whole.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    EXPECT_TRUE(fs::is_empty(temp));
  }
  // Each phase, by the start of the line that ends one of its steps.
  const std::string pictures = "picture: " + out.string() + "/";
  for (const std::string& moment :
       {std::string("demo network made"), std::string("workspace control"), std::string("feature 6: "),
        std::string("configuration upload"), pictures + "report-window", std::string("report: "),
        std::string("feature window closed"), std::string("status display shown"), pictures + "status-3-",
        pictures + "clock-dialog", pictures + "override-dialog", std::string("status display closed")}) {
    SCOPED_TRACE("at \"" + moment + "\"");
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind(moment, 0) != 0) ++at;
    ASSERT_LT(at, lines.size());
    fs::remove_all(out);
    std::string before;
    for (std::size_t i = 0; i < at; ++i) before += lines[i];
    testing_tools::HeldOutput held(before);
    testing_tools::Started running;
    ASSERT_TRUE(held.start(args, how, running)) << "the demo never waited in a write";
    ASSERT_EQ(::kill(running.pid, SIGTERM), 0);
    const std::string said = held.drain();
    auto r = testing_tools::finish(running);
    EXPECT_EQ(r.code, 128 + SIGTERM) << said << r.err;
    EXPECT_NE(r.err.find("runtime-demo: ended by signal 15"), std::string::npos) << r.err;
    EXPECT_EQ(said, before + lines[at]) << r.err;
    EXPECT_TRUE(fs::is_empty(temp)) << "a temporary folder is left";
  }
}

}  // namespace
