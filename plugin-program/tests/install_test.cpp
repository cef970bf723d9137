// The plug-in's device template and component applications in an LNS network's database.
#include <gmock/gmock.h>

#include "catalog_double.h"
#include "lns_fixture.h"
#include "plugin_program/ObjectServerEvents.h"
#include "ui/application.h"

namespace fs = std::filesystem;

namespace {

// Each of this plug-in's component apps carries this program ID. Removal uses it to tell them
// apart from other plug-ins' apps.
constexpr const char* kProgId = "LNS_KR220r2_PI.LNSPlugInAPI";
constexpr const char* kAhuTemplate = "0001_KR220_V2D_2_0_67";

// Flattens one component app into a row that can be compared with == and printed by gtest.
struct AppView {
  std::string name;
  std::string progId;
  std::int16_t objectClass;
  std::int32_t command;
  bool defaultAction;
  bool operator==(const AppView&) const = default;
};
// Lets gtest print AppView rows when a comparison fails.
std::ostream& operator<<(std::ostream& o, const AppView& a) {
  return o << a.name << "|" << a.progId << "|" << a.objectClass << "|" << a.command << "|" << a.defaultAction;
}

// Reads the apps in collection order, so comparisons also check their order.
std::vector<AppView> viewOf(const com::Ptr<lns::ComponentApps>& apps) {
  std::vector<AppView> r;
  for (const auto& a : apps->all())
    r.push_back({a->get_Name(), a->get_ProgId(), a->get_ObjectClassId(), a->get_CommandId(), a->get_DefaultAction()});
  return r;
}

// Expected registration: one app for class 7 and one for class 28, both for command 10000 with no
// default action. The second name gets the " (1)" suffix.
const std::vector<AppView> kBothApps = {
    {"Halvor Sentor KR220r2", kProgId, 7, 10000, false},
    {"Halvor Sentor KR220r2 (1)", kProgId, 28, 10000, false},
};

class Install : public LnsFixture {};

TEST_F(Install, OnTheDemoNetworkBothCommandsGoOnTheExistingTemplate) {
  lns::demo::make();
  open("Demo");
  // Kept to show that registering again neither imports nor adds a template.
  const std::int32_t templatesBefore = templates()->get_Count();
  ASSERT_TRUE(pp::RegisterCommands());
  auto tmpl = templates()->Item(com::Variant(std::string(kAhuTemplate)));
  EXPECT_EQ(viewOf(tmpl->get_ComponentApps()), kBothApps);
  auto first = tmpl->get_ComponentApps()->Item(com::Variant(std::int32_t(1)));
  EXPECT_EQ(first->get_Description(), "Halvor Sentor KR220r2");
  EXPECT_EQ(first->get_Version(), "1.0.0");
  EXPECT_EQ(first->get_Option(), "0");

  // Again: found and rewritten, nothing added, nothing imported.
  first->put_Description("changed");
  ASSERT_TRUE(pp::RegisterCommands());
  EXPECT_EQ(viewOf(tmpl->get_ComponentApps()), kBothApps);
  EXPECT_EQ(tmpl->get_ComponentApps()->Item(com::Variant(std::int32_t(1)))->get_Description(), "Halvor Sentor KR220r2");
  EXPECT_EQ(templates()->get_Count(), templatesBefore);
  // The caption keeps the last step: the template name, a line break, then the class 28 record's
  // text.
  EXPECT_EQ(pp::Progress().Status.get_Caption(),
            std::string(kAhuTemplate) + "\r\nAdding command Custom command 10000 for LonMark Object objects...");
  EXPECT_TRUE(rec.boxes().empty());
}

// With no template on the network, the XIF files below the system folder's "Halvor" folder are
// searched. Only the file whose program ID matches is imported. The import writes an .XFB file
// next to the XIF, and the template is named after the file.
TEST_F(Install, WithoutTheTemplateTheXifBelowTheSystemFolderIsImported) {
  makePlainNetwork("Plain");
  open("Plain");
  const fs::path maker = fs::path(pp::g_System->get_Folder()) / "Halvor";
  writeFile(maker / "a" / "other.xif", xifOf("80:00:9C:55:00:03:04:0D"));
  writeFile(maker / "b é" / "KR220 'v2'; \"x\".xif", xifOf("80:00:9C:56:0A:03:04:03"));
  templates()->Add("KR220 'v2'; \"x\"", 1);  // the name is taken: the import gets the next one

  ASSERT_TRUE(pp::RegisterCommands());
  EXPECT_TRUE(fs::exists(maker / "b é" / "KR220 'v2'; \"x\".XFB"));
  auto tmpl = templates()->ItemByProgramId("80009C560A030403");
  EXPECT_EQ(tmpl->get_Name(), "KR220 'v2'; \"x\" (1)");
  EXPECT_EQ(viewOf(tmpl->get_ComponentApps()), kBothApps);
  EXPECT_EQ(pp::g_sMakerFolder, maker.string());
}

// Each failure shows its text in a critical OK box and returns false. It leaves no template behind
// and puts the mouse pointer back to default.
TEST_F(Install, FailuresEndWithTheirTextAndFalse) {
  makePlainNetwork("Plain");
  struct Case {
    const char* what;
    std::function<void(LnsFixture&)> arrange;
    std::string text;
  } cases[] = {
      {"remote client",
       [](LnsFixture&) {
         // The object server is closed before it is made remote.
         pp::g_ObjectServer->Close();
         pp::g_ObjectServer->put_Remote(true);
       },
       "\r\nRemote client cannot add a template."},
      {"no XIF, the dialog cancelled", [](LnsFixture&) {}, "\r\nUnable to find XIF file/create a template."},
      {"the import fails",
       [](LnsFixture&) {
         writeFile(fs::path(pp::g_System->get_Folder()) / "Halvor" / "unit.xif", xifOf("80:00:9C:56:0A:03:04:03"));
         lns::sim::injectNetworkFault("Plain", "Template:unit.Import", "broken file");
       },
       "\r\nCould not import the external interface file " + std::string() /* path added below */},
  };
  for (auto& c : cases) {
    open("Plain");
    // Each case starts with no maker folder, so no earlier case's XIF can be found.
    fs::remove_all(fs::path(pp::g_System->get_Folder()) / "Halvor");
    c.arrange(*this);
    std::string text = c.text;
    // An empty file answer stands for the cancelled dialog.
    if (std::string(c.what) == "no XIF, the dialog cancelled") rec.expectFile("");
    if (std::string(c.what) == "the import fails")
      text += (fs::path(pp::g_System->get_Folder()) / "Halvor" / "unit.xif").string() + ".";
    rec.expectBox(text, ui::vbOK);
    EXPECT_FALSE(pp::RegisterCommands()) << c.what;
    EXPECT_EQ(rec.calls().back().text, text) << c.what;
    EXPECT_EQ(rec.calls().back().buttons, ui::vbOKOnly | ui::vbCritical);
    EXPECT_EQ(templates()->get_Count(), 0) << c.what << ": no template left behind";
    EXPECT_EQ(ui::ScreenMousePointer(), ui::vbDefault);
    // The network is closed and Remote is switched back off, so the next case opens a local
    // server.
    close();
    pp::MainForm().ObjectServer()->put_Remote(false);
  }
}

// Both records ask about the default action, and both share one name, so the question is shown
// once. Yes sets the flag on both records and clears it on the other plug-in's app.
TEST_F(Install, ADefaultActionAnsweredYesTakesTheFlagFromOtherPlugIns) {
  lns::demo::make();
  open("Demo");
  auto apps = templates()->Item(com::Variant(std::string(kAhuTemplate)))->get_ComponentApps();
  apps->Add("Other", "Other.PlugIn", 7)->put_DefaultAction(true);
  pp::g_CommandRecords[0].askDefaultAction = true;
  pp::g_CommandRecords[1].askDefaultAction = true;
  // Both records share their name: one question.
  rec.expectBox(
      "Do you wish to make Custom command 10000 the default action for " + std::string(kAhuTemplate) + " devices?",
      ui::vbYes);
  ASSERT_TRUE(pp::RegisterCommands());
  EXPECT_EQ(rec.calls().back().buttons, ui::vbYesNo | ui::vbQuestion);
  EXPECT_EQ(rec.calls().back().title, "Halvor Sentor KR220r2");
  apps = templates()->Item(com::Variant(std::string(kAhuTemplate)))->get_ComponentApps();
  EXPECT_EQ(viewOf(apps), (std::vector<AppView>{{"Other", "Other.PlugIn", 7, 0, false},
                                                {"Halvor Sentor KR220r2", kProgId, 7, 10000, true},
                                                {"Halvor Sentor KR220r2 (1)", kProgId, 28, 10000, true}}));
}

// Only apps with kProgId are taken, from both the template and the system. The other plug-in's
// apps stay, even where they use the same command.
TEST_F(Install, RemovalTakesOnlyThisPlugInsCommands) {
  lns::demo::make();
  open("Demo");
  ASSERT_TRUE(pp::RegisterCommands());
  auto apps = templates()->Item(com::Variant(std::string(kAhuTemplate)))->get_ComponentApps();
  apps->Add("Other", "Other.PlugIn", 7)->put_CommandId(10000);
  auto systemApps = pp::g_System->get_ComponentApps();
  systemApps->Add("Register", kProgId, 3)->put_CommandId(50);
  systemApps->Add("Register other", "Other.PlugIn", 3)->put_CommandId(50);

  pp::UnregisterCommands(false, true);
  EXPECT_EQ(viewOf(templates()->Item(com::Variant(std::string(kAhuTemplate)))->get_ComponentApps()),
            (std::vector<AppView>{{"Other", "Other.PlugIn", 7, 10000, false}}));
  EXPECT_EQ(viewOf(pp::g_System->get_ComponentApps()),
            (std::vector<AppView>{{"Register other", "Other.PlugIn", 3, 50, false}}));
  EXPECT_EQ(templates()->get_Count(), 3) << "not exhaustive: the template stays";
  EXPECT_TRUE(rec.boxes().empty());
}

// Each case sets whether a question is shown, how it is answered and whether the count of devices
// fails. It then checks whether the unused template is kept.
TEST_F(Install, ExhaustiveRemovalTakesAnUnusedTemplate) {
  makePlainNetwork("Plain");
  writeFile(fs::path(lns::dataFolder()) / "xif" / "unit.xif", xifOf("80:00:9C:56:0A:03:04:03"));
  const std::string question =
      "The device template 'unit' is no longer referenced by any device in the current network. Do you want to "
      "remove the device template from the template library?";
  struct Case {
    const char* what;
    bool showProgress;
    // Zero means no question is expected in that case.
    int answer;  // 0: no question
    bool fault;
    bool kept;
  } cases[] = {
      {"without messages", false, 0, false, false},
      {"asked, Yes", true, ui::vbYes, false, false},
      {"asked, No", true, ui::vbNo, false, true},
      {"devices cannot be counted", false, 0, true, true},
  };
  for (const auto& c : cases) {
    open("Plain");
    // The template is added again only when an earlier case removed it.
    if (templates()->get_Count() == 0) {
      templates()->Add("unit", 1)->Import((fs::path(lns::dataFolder()) / "xif" / "unit.xif").string());
    }
    lns::sim::clearFaults("Plain");
    // When the template's devices cannot be counted, the template is kept and no question is
    // shown.
    if (c.fault) lns::sim::injectNetworkFault("Plain", "Template:unit.AppDevices", "cannot count");
    // Without progress shown, the unused template is removed without asking.
    pp::g_bShowProgress = c.showProgress;
    if (c.answer) rec.expectBox(question, c.answer);
    pp::UnregisterCommands(true, true);
    EXPECT_EQ(templates()->get_Count(), c.kept ? 1 : 0) << c.what;
    if (c.answer) {
      EXPECT_EQ(rec.calls().back().buttons, ui::vbYesNo | ui::vbExclamation);
    }
  }
}

// The demo template is used by devices, so even exhaustive removal keeps it and the look-up still
// finds it.
TEST_F(Install, ATemplateInUseIsNeverRemoved) {
  lns::demo::make();
  open("Demo");
  pp::UnregisterCommands(true, true);
  EXPECT_NO_THROW(templates()->ItemByProgramId("80009C560A030403"));
}

// Known IDs get their names. Any other class reads "Custom ID = n" and any other command "Custom
// command n".
TEST(InstallNames, ClassAndCommandTexts) {
  const std::pair<std::int16_t, std::string> classes[] = {
      {0, "Object Server"},    {7, "Application Device"}, {28, "LonMark Object"},
      {48, "Detail Info"},     {49, "Custom ID = 49"},    {50, "Extension"},
      {52, "Recovery Status"}, {53, "Custom ID = 53"},    {-1, "Custom ID = -1"}};
  for (const auto& [id, text] : classes) EXPECT_EQ(pp::ObjectClassName(id), text);
  const std::pair<std::int32_t, std::string> commands[] = {
      {1, "New"}, {50, "Register"}, {70, "Security Level"}, {3, "Custom command 3"}, {10000, "Custom command 10000"}};
  for (const auto& [id, text] : commands) EXPECT_EQ(pp::CommandName(id), text);
}

// The name gets the first free suffix: "unit" and "unit (1)" are taken, so "unit (2)". An empty
// name stays empty.
TEST_F(Install, UniqueTemplateNameCountsUp) {
  makePlainNetwork("Plain");
  open("Plain");
  EXPECT_EQ(pp::UniqueTemplateName("unit", templates()), "unit");
  templates()->Add("unit", 1);
  templates()->Add("unit (1)", 1);
  EXPECT_EQ(pp::UniqueTemplateName("unit", templates()), "unit (2)");
  EXPECT_EQ(pp::UniqueTemplateName("", templates()), "");
}

TEST_F(Install, TheResourceFileStepAsksUntilItSucceedsOrIsLeft) {
  com::registerServer(CATALOG_DOUBLE_LIB);
  // Turns the resource-file step on for the length of this test.
  com::ScopedSeam<bool> enabled{pp::setAddResourceFilesEnabled, true};
  // The table's one entry is a file path, a program ID and scope 3.
  pp::ResourceTable = {{"Halvor/kr220.fpt", "80009C560A030403", 3}};
  lns::demo::make();
  open("Demo");
  const std::string unable = "Unable to add the resources listed in the ResourceTable to the catalog";
  struct Case {
    bool inCatalog;
    std::vector<int> answers;
    bool result;
  } cases[] = {
      {true, {}, true},
      {false, {ui::vbRetry, ui::vbIgnore}, true},
      {false, {ui::vbAbort}, false},
  };
  for (const auto& c : cases) {
    catalog_double::reset();
    catalog_double::script().programId = "80009C560A030403";
    if (c.inCatalog) catalog_double::script().fileByScope = {{3, "kr220.fpt"}};
    ui::testing::Recorder boxes;
    for (int answer : c.answers) boxes.expectBox(unable, answer);
    EXPECT_EQ(pp::RegisterCommands(), c.result) << c.answers.size();
    EXPECT_EQ(boxes.boxes().size(), c.answers.size());
    for (const auto& call : boxes.calls()) {
      EXPECT_EQ(call.buttons, ui::vbAbortRetryIgnore | ui::vbInformation);
      EXPECT_EQ(call.title, ui::AppTitle());
    }
    // One catalog look-up of the entry per try.
    EXPECT_EQ(std::count(catalog_double::script().calls.begin(), catalog_double::script().calls.end(),
                         "file of 80009C560A030403 scope 3 kind 3 handle 7"),
              static_cast<long>(std::max<std::size_t>(1, c.answers.size())));
    EXPECT_NE(ui::ScreenMousePointer(), ui::vbHourglass);
  }
  // The shared table is emptied again, so other tests see an empty table.
  pp::ResourceTable.clear();
}

}  // namespace
