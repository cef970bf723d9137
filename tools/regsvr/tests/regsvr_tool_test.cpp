/*
 * Runs the regsvr and reg executables as child processes through testing_tools::run and checks
 * their exit codes, their output and the registry they leave behind. The test process also checks
 * the registry through com and reg calls. Every run uses the data folder named by LONPLUG_HOME, so
 * a registration made by one tool run is seen by the next run and by this process. Most tests walk
 * a table of cases, one tool run per row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "com/classes.h"
#include "greeter.h"
#include "registry/registry.h"
#include "testing_tools/run_program.h"

using testing_tools::Outcome;

namespace {

// Puts the program path in front of the arguments, where run uses it both as argv[0] and as the
// executable.
Outcome tool(const char* program, std::vector<std::string> args) {
  args.insert(args.begin(), program);
  return testing_tools::run(args);
}

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// regsvr registers a library in a fresh data folder, reg shows its keys, and the class is then
// created by ProgID and by CLSID.
TEST(RegsvrTool, RegistersALibraryWhoseClassIsThenCreated) {
  Outcome r = tool(REGSVR_PROGRAM, {FIXTURE_GREETER});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "DllRegisterServer in")) << r.out;

  r = tool(REG_PROGRAM, {"query", "HKCR\\LonplugTest.Greeter", "/s"});
  ASSERT_EQ(r.code, 0) << r.err;
  // reg query with /s prints each key's full path and then its values, one indented line each, so
  // the key and its default value are matched as one piece of text.
  EXPECT_TRUE(contains(r.out, "HKEY_CLASSES_ROOT\\LonplugTest.Greeter\\CLSID\n    (Default)    REG_SZ    " +
                                  std::string(fixture::kGreeterClsid)))
      << r.out;
  r = tool(REG_PROGRAM, {"query", std::string("HKCR\\CLSID\\") + fixture::kGreeterClsid, "/s"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The default value begins with '/', which shows the library was registered by its absolute
  // path.
  EXPECT_TRUE(contains(r.out, "InprocServer32\n    (Default)    REG_SZ    /")) << r.out;
  EXPECT_TRUE(contains(r.out, "ThreadingModel    REG_SZ    Apartment")) << r.out;
  EXPECT_TRUE(contains(r.out, "ProgID\n    (Default)    REG_SZ    LonplugTest.Greeter")) << r.out;

  auto byProgId = com::CreateObjectAs<fixture::ITestGreeter>("LonplugTest.Greeter");
  ASSERT_TRUE(byProgId);
  EXPECT_EQ(byProgId->Greet(), "Hello 1");
  EXPECT_TRUE(com::query<fixture::ITestGreeter>(com::CreateInstance(fixture::kGreeterClsid)));

  // -s silences only the success lines, so standard output must be empty here.
  r = tool(REGSVR_PROGRAM, {"-u", "-s", FIXTURE_GREETER});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(reg::KeyExists("HKCR\\LonplugTest.Greeter"));
  // com::guard hands back the error raised inside the lambda, so an empty result would mean the
  // class could still be created.
  auto e = com::guard([] { com::CreateObject("LonplugTest.Greeter"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), com::REGDB_E_CLASSNOTREG);
}

// The library's name in an error is the caller's text: cut short, control bytes as \xNN.
// The loader's reasons and the refusal of a library others can change name it the same way.
TEST(RegsvrTool, ErrorsShowTheLibraryNameCutAndEscaped) {
  // The path lies under a folder that does not exist, so the run fails with the missing-file
  // reason. The escape sequence and the 300 letters check escaping and cutting.
  const std::string hostile = "/nonexistent/\x1b[2J" + std::string(300, 'l') + ".so";
  const std::string home = std::getenv("LONPLUG_HOME");
  // 4 + 200 + 3 = 207 bytes stays under the usual 255-byte name limit, so these files can really
  // be created.
  const std::string name = "\x1b[2J" + std::string(200, 'l') + ".so";
  const std::string notALibrary = home + "/" + name, open = home + "/open/" + name;
  std::filesystem::create_directories(home + "/open");
  std::ofstream(notALibrary) << "plain text";
  std::filesystem::copy_file(FIXTURE_GREETER, open);
  // 0775 makes the copy writable by its group, which regsvr refuses as writable by other users.
  std::filesystem::permissions(open, std::filesystem::perms(0775));
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{hostile}, "no such library file"},    {{"-u", hostile}, "no such library file"},
      {{"-s", hostile}, "no such library file"}, {{notALibrary}, "cannot load"},
      {{open}, "can be written by other users"},
  };
  for (const auto& c : cases) {
    Outcome r = tool(REGSVR_PROGRAM, c.args);
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(contains(r.err, "\\x1B[2J")) << r.err;
    EXPECT_TRUE(contains(r.err, c.reason)) << r.err;
    // No raw ESC byte may reach standard error. The 400-byte bound shows that the name of more
    // than 300 characters was cut.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 400u) << r.err;
  }
}

// Several libraries go in order in one run; the first failure ends it, naming its library, and
// what came before it stays registered.
TEST(RegsvrTool, TakesSeveralLibrariesInOrderUpToTheFirstFailure) {
  struct Case {
    std::vector<std::string> args;
    int code;
    // Whether the greeter key exists after the run. In the second row it is true, which shows that
    // a library registered before the failure stays registered.
    bool registered;
  } cases[] = {
      {{FIXTURE_NO_ENTRY, FIXTURE_GREETER}, 1, false},
      {{FIXTURE_GREETER, FIXTURE_NO_ENTRY}, 1, true},
      {{"-s", FIXTURE_GREETER, FIXTURE_GREETER}, 0, true},
  };
  for (const auto& c : cases) {
    // Each case starts from an unregistered greeter, so the check afterwards reflects only that
    // case's run.
    reg::DeleteKeyTree("HKCR\\LonplugTest.Greeter");
    Outcome r = tool(REGSVR_PROGRAM, c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(reg::KeyExists("HKCR\\LonplugTest.Greeter"), c.registered) << r.err;
    if (c.code != 0) {
      EXPECT_TRUE(contains(r.err, "entry point DllRegisterServer was not found")) << r.err;
      // In both failing rows the library that fails is FIXTURE_NO_ENTRY, whether it comes first or
      // second.
      EXPECT_TRUE(contains(r.err, "fixture_no_entry")) << r.err;
    }
  }
}

TEST(RegsvrTool, RefusesWhatIsNoComponentLibrary) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string reason;
  } cases[] = {
      {{"/nonexistent/libnone.so"}, 1, "no such library file"},
      {{FIXTURE_NO_ENTRY}, 1, "entry point DllRegisterServer was not found"},
      {{"-u", FIXTURE_NO_ENTRY}, 1, "entry point DllUnregisterServer was not found"},
      {{}, 2, "usage"},
      {{"-x", FIXTURE_GREETER}, 2, "unexpected argument"},
  };
  for (const auto& c : cases) {
    Outcome r = tool(REGSVR_PROGRAM, c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_TRUE(contains(r.err, c.reason)) << r.err;
  }
  EXPECT_FALSE(reg::KeyExists("HKCR\\LonplugTest.Greeter"));
}

}  // namespace
