/*
 * Tests registration and creation of classes against fixture libraries. Each test starts with the
 * greeter, plain and throwing fixtures registered and the creation log on and empty. Tests then
 * drive registerServer, CreateObject, CreateInstance and CreateObjectAs, and check the results
 * three ways: registry keys through reg::ReadString and reg::KeyExists, the number and description
 * of the Error caught by guard, and the entries of creationLog. Failure paths are reached by
 * writing registry entries, text files or copied libraries under LONPLUG_HOME by hand.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "com/scoped_seam.h"
#include "com/classes.h"
#include "files/files.h"
#include "greeter.h"
#include "registry/registry.h"

using namespace com;
using fixture::ITestGreeter;

namespace {

// Registers the fixture libraries in this test's fresh data folder.
class ClassesTest : public ::testing::Test {
protected:
  void SetUp() override {
    registerServer(FIXTURE_GREETER);
    registerServer(FIXTURE_PLAIN);
    registerServer(FIXTURE_THROWS);
    // Cleared after registering, so the counts and indices the tests assert on creationLog start
    // from the test's own first creation.
    clearCreationLog();
  }
  // Every test runs with the log on; CreationLogIsOffUntilSwitchedOn relies on this when it
  // expects setCreationLogEnabled(false) to answer true, the earlier state.
  ScopedSeam<bool> log_{setCreationLogEnabled, true};

  // The error a call raised; number 0 when it raised none.
  template <class F>
  static Error errorOf(F&& f) {
    auto e = guard(std::forward<F>(f));
    // A default Error stands for success, so a test can compare number() with 0, as the last test
    // does.
    return e ? *e : Error();
  }
};

TEST_F(ClassesTest, RegistrationWritesProgIdAndServerKeys) {
  const std::string clsidKey = std::string("HKCR\\CLSID\\") + fixture::kGreeterClsid;
  // The ProgID key leads to the CLSID and the CLSID key back to the ProgID.
  EXPECT_EQ(reg::ReadString("HKCR\\LonplugTest.Greeter\\CLSID"), fixture::kGreeterClsid);
  EXPECT_EQ(reg::ReadString(clsidKey + "\\ProgID"), "LonplugTest.Greeter");
  auto path = reg::ReadString(clsidKey + "\\InprocServer32");
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(std::filesystem::path(*path).is_absolute()) << *path;
  // Compared with equivalent rather than as strings, since the stored path is absolute while the
  // fixture path may be spelled differently.
  EXPECT_TRUE(std::filesystem::equivalent(*path, FIXTURE_GREETER));
  EXPECT_EQ(reg::ReadString(clsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  // Through the machine hive too: HKCR is its view.
  EXPECT_TRUE(reg::KeyExists("HKLM\\SOFTWARE\\Classes\\LonplugTest.Greeter"));
}

TEST_F(ClassesTest, CreatesByProgIdAndByClsid) {
  auto byProgId = CreateObject("LonplugTest.Greeter");
  ASSERT_TRUE(byProgId);
  EXPECT_TRUE(query<ITestGreeter>(byProgId));
  auto byClsid = CreateInstance(fixture::kGreeterClsid);
  ASSERT_TRUE(query<ITestGreeter>(byClsid));
  // sameObject tells two creations apart even though both come from one class.
  EXPECT_FALSE(sameObject(byProgId, byClsid)) << "each creation is a new object";
  // Names compare without regard to case; the library was loaded once and stays loaded.
  auto again = CreateObjectAs<ITestGreeter>("lonplugtest.GREETER");
  ASSERT_TRUE(again);
  // The expected greeting counts this as the third greeter made here.
  EXPECT_EQ(again->Greet(), "Hello 3");
  // The lower-case braced CLSID is found as well as the form the fixture declares.
  EXPECT_TRUE(query<ITestGreeter>(CreateInstance("{3f0c2a71-5b8e-4d1a-9c47-2e6b1d0a8f31}")));
}

TEST_F(ClassesTest, ObjectLackingTheInterface) {
  EXPECT_TRUE(CreateObject("LonplugTest.Plain"));
  EXPECT_EQ(CreateObjectAs<ITestGreeter>("LonplugTest.Plain"), nullptr);
  // Where CreateObjectAs answers null, cast raises a type mismatch.
  EXPECT_EQ(errorOf([] { cast<ITestGreeter>(CreateObject("LonplugTest.Plain")); }).number(), vbErrTypeMismatch);
  auto log = creationLog();
  // Three creations are logged: the bare CreateObject as Created, then CreateObjectAs as
  // NoInterface.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].outcome, CreationOutcome::Created);
  EXPECT_EQ(log[1].outcome, CreationOutcome::NoInterface);
}

TEST_F(ClassesTest, NotRegisteredIsItsOwnError) {
  // Several shapes of names that are not registered; none of them is ever taken for a path or
  // for a key below another one.
  reg::WriteString("HKCR\\Nested\\Key\\CLSID", "", fixture::kGreeterClsid);
  // The names include an empty one, the fixture's own file path, the CLSID root and a relative
  // step up.
  const std::string names[] = {"No.Such.Class", "", "Nested\\Key", FIXTURE_GREETER, "CLSID", "..\\LonplugTest.Greeter"};
  for (const auto& name : names) {
    Error e = errorOf([&] { CreateObject(name); });
    EXPECT_EQ(e.number(), REGDB_E_CLASSNOTREG) << name;
    // The number is the HRESULT itself, 0x80040154.
    EXPECT_EQ(e.hresult(), static_cast<HRESULT>(0x80040154u));
    EXPECT_EQ(e.description(), "Class not registered");
    EXPECT_THROW(CreateObjectAs<ITestGreeter>(name), Error) << name;
  }
  // An unbraced CLSID, a ProgID and a CLSID followed by a parent step are all refused by
  // CreateInstance.
  for (const char* clsid : {"{00000000-0000-0000-0000-000000000000}", "3F0C2A71-5B8E-4D1A-9C47-2E6B1D0A8F31",
                            "LonplugTest.Greeter", "{3F0C2A71-5B8E-4D1A-9C47-2E6B1D0A8F31}\\.."}) {
    EXPECT_EQ(errorOf([&] { CreateInstance(clsid); }).number(), REGDB_E_CLASSNOTREG) << clsid;
  }
  // The front entry is the first name tried, No.Such.Class.
  EXPECT_EQ(creationLog().front().outcome, CreationOutcome::NotRegistered);
}

TEST_F(ClassesTest, FailingLibraryOrFactoryIsItsOwnError) {
  const std::string missingClsid = "{0D15EA5E-0000-4000-8000-000000000001}";
  const std::string foreignClsid = "{0D15EA5E-0000-4000-8000-000000000002}";
  const std::string relativeClsid = "{0D15EA5E-0000-4000-8000-000000000003}";
  reg::WriteString("HKCR\\LonplugTest.Missing\\CLSID", "", missingClsid);
  // A ProgID whose library path does not exist.
  reg::WriteString("HKCR\\CLSID\\" + missingClsid + "\\InprocServer32", "", "/nonexistent/libmissing.so");
  // A library that does not provide the class registered for it.
  reg::WriteString("HKCR\\CLSID\\" + foreignClsid + "\\InprocServer32", "", FIXTURE_PLAIN);
  // A bare file name, refused because it is not absolute.
  reg::WriteString("HKCR\\CLSID\\" + relativeClsid + "\\InprocServer32", "", "libsomething.so");

  struct Case {
    std::string name;
    bool byProgId;
    std::string reason;
  } cases[] = {
      {"LonplugTest.Throws", true, "the device is not ready"},
      {"LonplugTest.Missing", true, "/nonexistent/libmissing.so"},
      {foreignClsid, false, "does not provide the class"},
      {relativeClsid, false, "not absolute"},
  };
  for (const auto& c : cases) {
    // Both the ProgID and the CLSID routes must name the failing class as well as the reason in
    // the description.
    Error e = errorOf([&] { c.byProgId ? CreateObject(c.name) : CreateInstance(c.name); });
    EXPECT_EQ(e.number(), errCreationFailed) << c.name;
    EXPECT_NE(e.description().find(c.reason), std::string::npos) << e.description();
    EXPECT_NE(e.description().find(c.name), std::string::npos) << e.description();
  }
  auto log = creationLog();
  // One Failed entry per case; the throwing fixture's own message shows up in the detail.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].outcome, CreationOutcome::Failed);
  EXPECT_NE(log[0].detail.find("the device is not ready"), std::string::npos);
}

TEST_F(ClassesTest, UnregisterRemovesTheKeys) {
  // A true second argument unregisters; only the greeter's keys go.
  registerServer(FIXTURE_GREETER, true);
  EXPECT_FALSE(reg::KeyExists("HKCR\\LonplugTest.Greeter"));
  EXPECT_FALSE(reg::KeyExists(std::string("HKCR\\CLSID\\") + fixture::kGreeterClsid));
  EXPECT_TRUE(reg::KeyExists("HKCR\\LonplugTest.Plain")) << "other classes stay";
  EXPECT_EQ(errorOf([] { CreateObject("LonplugTest.Greeter"); }).number(), REGDB_E_CLASSNOTREG);
  // Unregistering twice must not raise.
  registerServer(FIXTURE_GREETER, true);  // again: nothing left to remove is no failure
}

TEST_F(ClassesTest, RegisterServerRefusesWhatIsNoComponent) {
  // A text file with a library's name, which loading must refuse.
  const std::string notALibrary = std::string(std::getenv("LONPLUG_HOME")) + "/notalib.so";
  std::ofstream(notALibrary) << "plain text";
  struct Case {
    std::string path;
    std::string reason;
  } cases[] = {
      {"/nonexistent/libnothing.so", "no such library file"},
      {FIXTURE_NO_ENTRY, "entry point DllRegisterServer was not found"},
      {notALibrary, "cannot load"},
      {std::filesystem::path(FIXTURE_NO_ENTRY).parent_path().string(), "no such library file"},
  };
  // The last case hands a folder, not a file, and is reported like a missing file.
  for (const auto& c : cases) {
    Error e = errorOf([&] { registerServer(c.path); });
    EXPECT_EQ(e.number(), errCreationFailed) << c.path;
    EXPECT_NE(e.description().find(c.reason), std::string::npos) << e.description();
  }
  // Unregistering a library without the entry point names DllUnregisterServer in the error.
  Error e = errorOf([] { registerServer(FIXTURE_NO_ENTRY, true); });
  EXPECT_NE(e.description().find("DllUnregisterServer"), std::string::npos) << e.description();
}

// The keys of all of a library's classes are written together: a class refused half way
// through leaves none of the classes before it registered.
TEST_F(ClassesTest, ARefusedRegistrationWritesNothing) {
  // This fixture registers one acceptable class and one whose data holds a null byte.
  Error e = errorOf([] { registerServer(FIXTURE_HALF_BAD); });
  EXPECT_EQ(e.number(), errCreationFailed);
  EXPECT_NE(e.description().find("null byte"), std::string::npos) << e.description();
  const std::string clsids = "HKCR\\CLSID\\";
  // Neither the good class's ProgID nor either CLSID key may remain.
  for (const std::string& key :
       {std::string("HKCR\\LonplugTest.HalfGood"), clsids + fixture::kHalfGoodClsid, clsids + fixture::kHalfBadClsid}) {
    EXPECT_FALSE(reg::KeyExists(key)) << key;
  }
}

TEST_F(ClassesTest, CreationLogIsOffUntilSwitchedOn) {
  // The setter answers the previous state.
  EXPECT_TRUE(setCreationLogEnabled(false)) << "the fixture switched it on";
  CreateObject("LonplugTest.Greeter");
  EXPECT_TRUE(creationLog().empty());
  EXPECT_FALSE(setCreationLogEnabled(true));
  CreateObject("LonplugTest.Greeter");
  // guard swallows the NotRegistered error so the test goes on; the attempt is still logged.
  guard([] { CreateObject("No.Such"); });
  auto log = creationLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].name, "LonplugTest.Greeter");
  EXPECT_EQ(log[0].outcome, CreationOutcome::Created);
  EXPECT_EQ(log[1].name, "No.Such");
  EXPECT_EQ(log[1].outcome, CreationOutcome::NotRegistered);
  clearCreationLog();
  EXPECT_TRUE(creationLog().empty());
}

// A library that another user could change is never loaded, from the registry or to register it.
TEST_F(ClassesTest, LibrariesOthersCanWriteAreRefused) {
  namespace fs = std::filesystem;
  // Each case gets its own folder, so the permission changes of one case do not touch another.
  const fs::path base = fs::path(std::getenv("LONPLUG_HOME")) / "libs";
  const std::string clsid = "{0D15EA5E-0000-4000-8000-0000000000A1}";
  struct Case {
    std::string name;
    fs::perms folderMode, fileMode;
    bool otherOwner;
    bool namesFolder;
    std::string reason;
  } cases[] = {
      {"file-group", fs::perms(0755), fs::perms(0775), false, false, "can be written by other users"},
      {"file-world", fs::perms(0700), fs::perms(0757), false, false, "can be written by other users"},
      {"folder-world", fs::perms(0777), fs::perms(0755), false, true, "can be written by other users"},
      {"folder-group", fs::perms(0775), fs::perms(0755), false, true, "can be written by other users"},
      {"owner", fs::perms(0755), fs::perms(0755), true, false, "belongs to another user"},
  };
  for (const auto& c : cases) {
    const fs::path folder = base / c.name, library = folder / "libplain.so";
    fs::create_directories(folder);
    fs::copy_file(FIXTURE_PLAIN, library);
    // Giving the file to uid 4242 fails without root, and that case is then skipped.
    if (c.otherOwner && ::chown(library.c_str(), 4242, 4242) != 0) continue;  // only root can give files away
    fs::permissions(library, c.fileMode);
    fs::permissions(folder, c.folderMode);
    // The same CLSID is pointed at each case's library in turn.
    reg::WriteString("HKCR\\CLSID\\" + clsid + "\\InprocServer32", "", library.string());
    // The place is named as outside input is.
    const std::string reason = (c.namesFolder ? "the library's folder " + files::Echo(fs::canonical(folder).string())
                                              : "the library file " + files::Echo(fs::canonical(library).string())) +
                               " " + c.reason;
    // Loading through the registry and registering directly must give the same reason.
    Error e = errorOf([&] { CreateInstance(clsid); });
    EXPECT_EQ(e.number(), errCreationFailed) << c.name;
    EXPECT_NE(e.description().find(reason), std::string::npos) << e.description();
    e = errorOf([&] { registerServer(library.string()); });
    EXPECT_EQ(e.number(), errCreationFailed) << c.name;
    EXPECT_NE(e.description().find(reason), std::string::npos) << e.description();
  }
  // The same library kept to its owner loads.
  const fs::path safe = base / "safe";
  fs::create_directories(safe);
  fs::permissions(safe, fs::perms(0755));
  fs::copy_file(FIXTURE_PLAIN, safe / "libplain.so");
  fs::permissions(safe / "libplain.so", fs::perms(0644));
  // A library only its owner can write registers without error.
  EXPECT_EQ(errorOf([&] { registerServer((safe / "libplain.so").string()); }).number(), 0);
}

}  // namespace
