/*
 * Checks include_rules::check against small source trees written to disk. Each test writes its
 * files through write(), runs the check once the whole tree exists, and compares the "file:line"
 * of each finding, or a message, with what the rules demand. The expected lists follow check's
 * order: files by sorted path, then by line. A new case must keep that order. SetUp wipes the
 * folder first, so files left by an earlier test or run never add findings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rules.h"

namespace {

namespace fs = std::filesystem;

// A source tree of its own in the test's data folder.
class Tree : public ::testing::Test {
protected:
  // The tree lies in a "tree" folder under LONPLUG_HOME when that variable is set, else under the
  // system's temporary folder.
  void SetUp() override {
    const char* home = std::getenv("LONPLUG_HOME");
    root = fs::path(home ? home : fs::temp_directory_path().string()) / "tree";
    fs::remove_all(root);
    fs::create_directories(root);
  }
  // Creates the missing folders first, since std::ofstream makes none. The temporary stream closes
  // at the end of the statement, so the text is on disk before check reads it. Writing an existing
  // file replaces its text.
  void write(const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }
  // "file:line" of every finding.
  std::vector<std::string> where() {
    std::vector<std::string> out;
    // Keeps check's order, so comparing whole vectors also tests that findings come sorted by file
    // and then line.
    for (const auto& f : include_rules::check(root)) out.push_back(f.file + ":" + std::to_string(f.line));
    return out;
  }
  fs::path root;
};

TEST_F(Tree, OutsideLibrariesOnlyInPlatformToolsAndTests) {
  const std::string qt = "// one\n#include <QWidget>\n";
  // Breaches, also in folders that do not exist today.
  write("runtime/plugin-host/src/Window.cpp", qt);
  write("feature-controls/src/Control.cpp", "#include <string>\n  #  include <QtCore/qglobal.h>\n");
  write("service-window/src/Store.cpp", "\n\n#include <sqlite3.h>\n");
  write("plugin-program/zone/src/Bus.h", "#include <dbus/dbus.h>\n");
  write("interfaces/include/interfaces/i.h", "#include <Qt>\n");
  // A quoted Qt header is a breach just as an angled one; likewise, <Qt> alone in interfaces/
  // above is reported.
  write("service-window/src/View.cpp", "#include \"QTreeView\"\n");
  // Allowed: platform, tools, bench, fuzz, tests folders; a comment; a header merely named Q...
  write("platform/ui/src/form.cpp", qt);
  write("tools/demo/main.cpp", qt);
  write("bench/b.cpp", "#include <sqlite3.h>\n");
  write("fuzz/f.cpp", qt);
  write("runtime/plugin-host/tests/window_test.cpp", qt);
  // A top-level tests/ folder is a tests folder too, so the checker's own test may name Qt
  // headers.
  write("tests/include-rules/rules_test.cpp", qt);
  // The commented-out include does not match, because # must follow blanks only. "Queue.h" has a
  // lowercase letter after Q, so it is no Qt header.
  write("runtime/device-module/src/Mod.cpp", "// #include <QWidget>\n#include \"Queue.h\"\n#include <queue>\n");
  // A build folder is not source.
  write("build/CMakeCache.txt", "");
  write("build/runtime/x/moc.cpp", qt);
  EXPECT_EQ(where(), (std::vector<std::string>{"feature-controls/src/Control.cpp:2", "interfaces/include/interfaces/i.h:1",
                                               "plugin-program/zone/src/Bus.h:1", "runtime/plugin-host/src/Window.cpp:2",
                                               "service-window/src/Store.cpp:3", "service-window/src/View.cpp:1"}));
}

TEST_F(Tree, NoComponentIncludesAnothersPrivateHeaders) {
  write("runtime/node-adapter/src/Collections.h", "");
  write("runtime/node-adapter/include/lnsnetlink/Node.h", "");
  write("runtime/device-module/src/Mod.h", "");
  write("runtime/device-module/revision/src/Table.h", "");
  write("plugin-program/src/Main.h", "");
  write("plugin-program/zone/src/Zone.h", "");
  // Own private headers, public headers, and a test of its own component: allowed.
  write("runtime/node-adapter/src/Node.cpp", "#include \"Collections.h\"\n");
  write("runtime/node-adapter/tests/node_test.cpp", "#include \"Collections.h\"\n#include \"lnsnetlink/Node.h\"\n");
  write("runtime/plugin-host/src/Server.cpp", "#include \"lnsnetlink/Node.h\"\n");
  write("runtime/device-module/src/Mod.cpp", "#include \"Mod.h\"\n");
  // Another component's private headers: by name, by relative path, from a test, nested.
  write("runtime/plugin-host/src/Cache.cpp", "#include <string>\n#include \"Collections.h\"\n");
  write("runtime/plugin-host/tests/t.cpp", "#include \"../../node-adapter/src/Collections.h\"\n");
  // revision has a src/ folder of its own, so it is a component: Table.h is its own header, while
  // Mod.h belongs to runtime/device-module.
  write("runtime/device-module/revision/src/Rev.cpp", "#include \"Table.h\"\n#include \"Mod.h\"\n");
  write("plugin-program/zone/src/Zone.cpp", "#include \"Zone.h\"\n#include \"Main.h\"\n");
  // The path resolves from a folder above Main.cpp to plugin-program/zone/src/Zone.h, owned by
  // plugin-program/zone, so even the enclosing component may not reach it.
  write("plugin-program/src/Main.cpp", "#include \"zone/src/Zone.h\"\n");
  EXPECT_EQ(where(), (std::vector<std::string>{"plugin-program/src/Main.cpp:1", "plugin-program/zone/src/Zone.cpp:2",
                                               "runtime/device-module/revision/src/Rev.cpp:2",
                                               "runtime/plugin-host/src/Cache.cpp:2", "runtime/plugin-host/tests/t.cpp:1"}));
}

TEST_F(Tree, PartsOfTheControlLibraryUseOnlyThePartsBelowThem) {
  write("feature-controls/include/lns_cea_qx740r03_ctl/Types.h", "");
  write("feature-controls/src/common/Module.h", "");
  write("feature-controls/src/dialogs/Clock.h", "#include \"Module.h\"\n");
  write("feature-controls/src/report/Report.h", "#include \"Module.h\"\n");
  write("feature-controls/src/display/Display.h", "#include \"Clock.h\"\n#include \"Module.h\"\n");
  write("feature-controls/src/override/Override.h", "#include \"Module.h\"\n");
  write("feature-controls/tests/common/fixture.h", "#include \"Module.h\"\n");
  // Allowed: downwards, within a part, the public headers, and from outside every part.
  write("feature-controls/src/common/Module.cpp", "#include \"Module.h\"\n#include \"lns_cea_qx740r03_ctl/Types.h\"\n");
  // component.cpp lies in src/ outside every part folder and is no header, so it may include every
  // part.
  write("feature-controls/src/component.cpp", "#include \"Display.h\"\n#include \"Report.h\"\n#include \"Override.h\"\n");
  write("feature-controls/tests/override/o_test.cpp", "#include \"Override.h\"\n#include \"fixture.h\"\n");
  write("feature-controls/tests/display/d_test.cpp", "#include \"Display.h\"\n#include \"../common/fixture.h\"\n");
  // The table lets display use override but not override use display, which is why Edit.cpp is
  // reported.
  write("feature-controls/src/display/Unit.cpp", "#include \"Override.h\"\n");
  // Breaches: upwards and sideways, from sources and tests, by name and by relative path; a
  // folder that is no part; another component reaching a part's header.
  write("feature-controls/src/common/Texts.cpp", "#include \"Module.h\"\n#include \"Clock.h\"\n");
  write("feature-controls/src/report/Rows.cpp", "#include \"Report.h\"\n#include \"Display.h\"\n");
  // The relative path resolves to src/display/Display.h, and Report.h is found in the report part
  // folder; dialogs may use neither, so both lines are reported.
  write("feature-controls/src/dialogs/Clock.cpp", "#include \"../display/Display.h\"\n#include \"Report.h\"\n");
  write("feature-controls/tests/report/r_test.cpp", "#include \"Report.h\"\n#include \"Display.h\"\n");
  write("feature-controls/tests/common/c_test.cpp", "#include \"fixture.h\"\n#include \"Report.h\"\n");
  write("feature-controls/src/override/Edit.cpp", "#include \"Override.h\"\n#include \"Display.h\"\n");
  write("feature-controls/src/misc/Extra.cpp", "#include \"Module.h\"\n");
  // Display.h is found in feature-controls/src/display, so this is another component's private
  // header, not a part breach.
  write("service-window/src/View.cpp", "#include \"Display.h\"\n");
  EXPECT_EQ(where(), (std::vector<std::string>{
                         "feature-controls/src/common/Texts.cpp:2", "feature-controls/src/dialogs/Clock.cpp:1",
                         "feature-controls/src/dialogs/Clock.cpp:2",
                         "feature-controls/src/misc/Extra.cpp:1", "feature-controls/src/override/Edit.cpp:2",
                         "feature-controls/src/report/Rows.cpp:2",
                         "feature-controls/tests/common/c_test.cpp:2", "feature-controls/tests/report/r_test.cpp:2",
                         "service-window/src/View.cpp:1"}));
}

TEST_F(Tree, PlatformAndInterfacesIncludeNoHeaderOfAComponent) {
  write("runtime/node-adapter/include/lnsnetlink/Node.h", "");
  write("runtime/node-adapter/src/Collections.h", "");
  write("runtime/device-module/revision/include/qxrevision/Revision.h", "");
  write("platform/lns/include/lns/demo.h", "");
  // Breaches: a platform library, its testing library, an interface; quoted, angled, relative.
  write("platform/qx740/testing/include/qx740/testing/Builder.h",
        "#include \"lns/demo.h\"\n#include \"lnsnetlink/Node.h\"\n");
  // The angled name is looked up among public headers by its path below include/, here the one of
  // runtime/device-module/revision.
  write("platform/qx740/model/src/Cache.cpp", "#include <qxrevision/Revision.h>\n");
  write("platform/lns/src/store.cpp", "#include \"../../../runtime/node-adapter/src/Collections.h\"\n");
  write("interfaces/include/interfaces/i709.h", "#include \"lnsnetlink/Node.h\"\n");
  // Tests of the platform too: a test needing the system's code lives above it.
  write("platform/qx740/model/tests/model_test.cpp", "#include \"qxrevision/Revision.h\"\n");
  // Allowed: the floors above, a platform header.
  write("tests/support/Builder.h", "#include \"lnsnetlink/Node.h\"\n");
  // Files in tests/support and tools/ are neither system code, floors nor components, so none of
  // their includes is checked. lns/demo.h in Server.cpp resolves to no header of a component.
  write("tools/netdb/main.cpp", "#include \"lnsnetlink/Node.h\"\n");
  write("runtime/plugin-host/src/Server.cpp", "#include \"lnsnetlink/Node.h\"\n#include \"lns/demo.h\"\n");
  // model_test.cpp is reported although it lies in a tests folder: a floor is known by its first
  // folder alone.
  EXPECT_EQ(where(), (std::vector<std::string>{"interfaces/include/interfaces/i709.h:1", "platform/lns/src/store.cpp:1",
                                               "platform/qx740/model/src/Cache.cpp:1",
                                               "platform/qx740/model/tests/model_test.cpp:1",
                                               "platform/qx740/testing/include/qx740/testing/Builder.h:2"}));
}

TEST_F(Tree, FindingNamesTheHeaderAndWhereItLives) {
  write("runtime/a/src/Secret.h", "");
  write("runtime/b/src/Use.cpp", "#include \"Secret.h\"\n#include <QString>\n");
  auto findings = include_rules::check(root);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_NE(findings[0].message.find("private header of runtime/a (runtime/a/src/Secret.h)"), std::string::npos);
  EXPECT_NE(findings[1].message.find("Qt header <QString>"), std::string::npos);

  write("feature-controls/src/common/Module.h", "");
  write("feature-controls/src/display/Display.h", "");
  write("feature-controls/src/report/Rows.cpp", "#include \"Display.h\"\n");
  // From platform/, Secret.h and b/Api.h are both reported as headers of a component, private or
  // public alike. Api.h is written after x.cpp, but check reads the finished tree.
  write("platform/x/src/x.cpp", "#include \"Secret.h\"\n#include <b/Api.h>\n");
  write("runtime/b/include/b/Api.h", "");
  findings = include_rules::check(root);
  ASSERT_EQ(findings.size(), 5u);
  EXPECT_EQ(findings[0].message,
            "includes \"Display.h\" of the part display (feature-controls/src/display/Display.h); the part report of "
            "feature-controls may not use it");
  EXPECT_EQ(findings[1].file, "platform/x/src/x.cpp");
  EXPECT_EQ(findings[1].line, 1);
  EXPECT_NE(findings[1].message.find("a header of runtime/a (runtime/a/src/Secret.h)"), std::string::npos);
  EXPECT_EQ(findings[2].file, "platform/x/src/x.cpp");
  EXPECT_EQ(findings[2].line, 2);
  EXPECT_NE(findings[2].message.find("a header of runtime/b (runtime/b/include/b/Api.h)"), std::string::npos);
}

// One include in a small tree, whichever way it is written: found or not.
TEST_F(Tree, EveryWayOfWritingAnIncludeMeetsTheRules) {
  struct Case {
    const char* file;
    const char* text;
    bool found;
  };
  // Shared.h and Pass.h are headers outside the part folders, so they may use only parts whose
  // uses are empty: common may be included, display may not. Builder.h is found by its name below
  // include/ and reported as a test fixture.
  const Case cases[] = {
      // Parts: angle brackets as quotes, by name and by path.
      {"feature-controls/src/report/Rows.cpp", "#include <Display.h>\n", true},
      {"feature-controls/src/dialogs/Clock.cpp", "#include <display/Display.h>\n", true},
      {"feature-controls/src/common/Texts.cpp", "#include <Report.h>\n", true},
      {"feature-controls/tests/report/r_test.cpp", "#include <Display.h>\n", true},
      {"feature-controls/src/display/Unit.cpp", "#include <Module.h>\n", false},
      // A header outside the parts passes nothing up from a part to another.
      {"feature-controls/src/Shared.h", "#include \"Display.h\"\n", true},
      {"feature-controls/include/lns_cea_qx740r03_ctl/Pass.h", "#include \"../../src/display/Display.h\"\n", true},
      {"feature-controls/src/Shared.h", "#include \"Module.h\"\n", false},
      {"feature-controls/src/component.cpp", "#include <Display.h>\n#include \"Report.h\"\n", false},
      // The floors below: a component's private header by bare name, a test fixture.
      {"platform/x/src/x.cpp", "#include \"Secret.h\"\n", true},
      {"interfaces/include/interfaces/i.h", "#include <Secret.h>\n", true},
      {"platform/qx740/model/src/Cache.cpp", "#include \"qx740/testing/Builder.h\"\n", true},
      {"platform/qx740/model/src/Cache.cpp", "#include <qx740/testing/Builder.h>\n", true},
      {"platform/qx740/tests/dax_test.cpp", "#include \"qx740/testing/Builder.h\"\n", true},
      {"platform/x/src/x.cpp", "#include <vector>\n#include \"Own.h\"\n", false},
      {"runtime/b/src/b.cpp", "#include <vector>\n#include <b/Api.h>\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    // Wiping per case keeps one case's file, such as the two texts of Shared.h or of x.cpp, from
    // adding findings to the next.
    fs::remove_all(root);
    write("runtime/a/src/Secret.h", "");
    write("runtime/b/include/b/Api.h", "");
    write("platform/x/src/Own.h", "");
    write("tests/support/qx740/include/qx740/testing/Builder.h", "");
    write("feature-controls/src/common/Module.h", "");
    write("feature-controls/src/dialogs/Clock.h", "");
    write("feature-controls/src/display/Display.h", "");
    write("feature-controls/src/report/Report.h", "");
    write(c.file, c.text);
    EXPECT_EQ(where(), c.found ? std::vector<std::string>{std::string(c.file) + ":1"} : std::vector<std::string>{});
  }
}

}  // namespace
