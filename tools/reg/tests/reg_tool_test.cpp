/*
 * Runs the reg program as a child process for each command and checks its exit code, output and
 * error text. At the same time, the test reads and writes the same registry directly through reg
 * calls in its own process. The data folder comes from LONPLUG_HOME, so what a child writes is
 * read back here, and what the test writes here is what the child queries or exports. Tests of
 * failures check both the reason in the error stream and that the registry stayed as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "registry/registry.h"
#include "testing_tools/run_program.h"

using testing_tools::Outcome;
using testing_tools::slurp;

namespace {

// The program path is put first, so callers pass only the command and its switches.
Outcome reg(std::vector<std::string> args) {
  args.insert(args.begin(), REG_PROGRAM);
  return testing_tools::run(args);
}

// Returns the data folder every test reads and writes, as set in LONPLUG_HOME.
std::string home() { return std::getenv("LONPLUG_HOME"); }

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST(RegTool, AddThenQueryShowsValuesAndSubkeys) {
  const std::string key = "HKCU\\Software\\Tool";
  ASSERT_EQ(reg({"add", key, "/v", "Name", "/d", "Some text"}).code, 0);
  ASSERT_EQ(reg({"add", key, "/ve", "/d", "default"}).code, 0);
  // Switches may start with '-' as well as '/', and "0x2A" is read as hexadecimal 42.
  ASSERT_EQ(reg({"add", key, "-v", "Count", "-t", "REG_DWORD", "-d", "0x2A"}).code, 0);
  // Type names are matched without regard to case; "00ff10" is three bytes.
  ASSERT_EQ(reg({"add", key, "/v", "Blob", "/t", "reg_binary", "/d", "00ff10"}).code, 0);
  // The C++ text is a, backslash, 0, bc, and query must show the list back in that same form.
  ASSERT_EQ(reg({"add", key, "/v", "List", "/t", "REG_MULTI_SZ", "/d", "a\\0bc"}).code, 0);
  // Adding a key without /v creates every missing level, here both Sub and Deeper.
  ASSERT_EQ(reg({"add", key + "\\Sub\\Deeper"}).code, 0);

  EXPECT_EQ(reg::ReadString(key, "Name"), "Some text");
  EXPECT_EQ(reg::ReadDword(key, "Count"), 42u);

  Outcome q = reg({"query", key});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(contains(q.out, "HKEY_CURRENT_USER\\Software\\Tool\n")) << q.out;
  EXPECT_TRUE(contains(q.out, "    Name    REG_SZ    Some text\n")) << q.out;
  EXPECT_TRUE(contains(q.out, "    (Default)    REG_SZ    default\n")) << q.out;
  // query shows a DWORD as lowercase hex after 0x, and binary data as uppercase hex pairs.
  EXPECT_TRUE(contains(q.out, "    Count    REG_DWORD    0x2a\n")) << q.out;
  EXPECT_TRUE(contains(q.out, "    Blob    REG_BINARY    00FF10\n")) << q.out;
  EXPECT_TRUE(contains(q.out, "    List    REG_MULTI_SZ    a\\0bc\n")) << q.out;
  EXPECT_TRUE(contains(q.out, "HKEY_CURRENT_USER\\Software\\Tool\\Sub\n")) << q.out;
  EXPECT_FALSE(contains(q.out, "Deeper")) << "without /s only the direct subkeys";

  q = reg({"query", key, "/s"});
  EXPECT_TRUE(contains(q.out, "HKEY_CURRENT_USER\\Software\\Tool\\Sub\\Deeper\n")) << q.out;
  // "count" finds Count, so value names are matched without regard to case, and only that one
  // value is listed.
  q = reg({"query", key, "/v", "count"});
  EXPECT_EQ(q.code, 0);
  EXPECT_TRUE(contains(q.out, "Count    REG_DWORD    0x2a")) << q.out;
  EXPECT_FALSE(contains(q.out, "Name")) << q.out;
}

// A tool that has ended has closed the registry: what it wrote is in registry.db, with no log
// left beside it, so that a copy of the file alone (a backup, a moved data folder) holds it.
TEST(RegTool, WhatItWroteIsInTheDatabaseFileOnceItHasEnded) {
  ASSERT_EQ(reg({"add", "HKCU\\Software\\Moved", "/v", "Name", "/d", "kept"}).code, 0);
  const std::string db = home() + "/registry.db";
  // No -wal file may remain beside registry.db once the tool has ended.
  EXPECT_FALSE(std::filesystem::exists(db + "-wal"));

  const std::string moved = home() + "/moved";
  std::filesystem::create_directories(moved);
  std::filesystem::copy_file(db, moved + "/registry.db");
  // The copied file alone, in another folder given as the child's home, must still answer the
  // query.
  Outcome q = testing_tools::run({REG_PROGRAM, "query", "HKCU\\Software\\Moved", "/v", "Name"}, {moved, "", false});
  EXPECT_EQ(q.code, 0) << q.err;
  EXPECT_TRUE(contains(q.out, "Name    REG_SZ    kept")) << q.out;
}

TEST(RegTool, BadInputFailsWithAReason) {
  // A value written first lets the end of the test check that no failing command changed it.
  ASSERT_EQ(reg({"add", "HKCU\\K", "/v", "V", "/d", "x"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{}, "usage"},
      {{"frobnicate"}, "unknown command"},
      {{"query", "HKXX\\Software"}, "invalid key name"},
      {{"query", "HKCU\\Missing"}, "does not exist"},
      {{"query", "HKCU\\K", "/v", "Nope"}, "does not exist"},
      {{"query", "HKCU\\K", "/v"}, "needs a value"},
      {{"add", "HKCU\\K", "/v", "D", "/t", "REG_DWORD", "/d", "-1"}, "REG_DWORD"},
      {{"add", "HKCU\\K", "/v", "D", "/t", "REG_DWORD", "/d", "4294967296"}, "REG_DWORD"},
      {{"add", "HKCU\\K", "/v", "B", "/t", "REG_BINARY", "/d", "abc"}, "even number"},
      {{"add", "HKCU\\K", "/v", "B", "/t", "REG_QWORD", "/d", "1"}, "unknown value type"},
      {{"add", "HKCU\\A\\\\B"}, "specified path is invalid"},
      {{"delete", "HKCU"}, "cannot be deleted"},
      {{"delete", "HKLM\\SOFTWARE"}, "Access is denied"},
      {{"delete", "HKCU\\Missing"}, "does not exist"},
      {{"delete", "HKCU\\K", "/v", "Nope"}, "does not exist"},
  };
  // Each case must exit with 1 and name its reason. 4294967296 is 2^32, one more than a DWORD
  // holds, and "abc" is an odd count of hex digits.
  for (const auto& c : cases) {
    Outcome r = reg(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.code, 1) << shown;
    EXPECT_TRUE(contains(r.err, c.reason)) << shown << "-> " << r.err;
  }
  EXPECT_EQ(reg::ReadString("HKCU\\K", "V"), "x") << "nothing changed";
}

// Outside input in an error is shown cut short and with its control bytes as \xNN: a long or
// hostile name cannot flood the error stream or drive the terminal.
TEST(RegTool, ErrorsShowTheCallersTextCutAndEscaped) {
  ASSERT_EQ(reg({"add", "HKCU\\K", "/v", "V", "/d", "x"}).code, 0);
  // An escape sequence that would clear a terminal, followed by 300 letters, which is too long to
  // be echoed in full.
  const std::string hostile = "\x1b[2J" + std::string(300, 'a');
  // A file that already exists and has the hostile text in its name, for the export that must
  // refuse to overwrite it.
  const std::string existing = home() + "/\x1b[2J" + std::string(100, 'f') + ".reg";
  std::ofstream(existing) << "kept";
  // A key that does not exist, and export files whose key line or hex list is damaged.
  const std::string missing = "HKCU\\K\\" + hostile.substr(0, 200);
  // Export files carrying the hostile text: one in a key line with an unknown hive, the other in a
  // hex list as bytes that are not hex.
  const std::string badHive = home() + "/hive.reg", badByte = home() + "/byte.reg";
  std::ofstream(badHive) << "Lonplug Registry Export 1\n[X" << hostile << "]\n";
  std::ofstream(badByte) << "Lonplug Registry Export 1\n[HKEY_CURRENT_USER\\K]\n\"B\"=hex:" << hostile << "\n";
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"query", "HK" + hostile}, "invalid key name"},
      {{"query", "HKCU\\K", "/v", hostile}, "does not exist"},
      {{"delete", "HKCU\\K", "/v", hostile, "/f"}, "does not exist"},
      {{"add", "HKCU\\K", "/v", "B", "/t", "REG_BINARY", "/d", "a" + hostile}, "even number"},
      {{"add", "HKCU\\K", "/v", "B", "/t", "REG_BINARY", "/d", hostile}, "hex digits"},
      {{"add", "HKCU\\K", "/v", "D", "/t", "REG_DWORD", "/d", hostile}, "REG_DWORD"},
      {{"add", "HKCU\\K", "/v", "M", "/t", "REG_MULTI_SZ", "/s", ",", "/d", ",," + hostile}, "empty items"},
      {{"add", "HKCU\\K", "/v", "T", "/t", hostile, "/d", "1"}, "unknown value type"},
      {{"export", "HKCU\\K", existing}, "exists"},
      {{"import", home() + "/" + hostile}, "cannot open"},
      {{"query", missing}, "does not exist"},
      {{"query", missing, "/v", "V"}, "does not exist"},
      {{"delete", missing, "/f"}, "does not exist"},
      {{"delete", missing, "/va", "/f"}, "does not exist"},
      {{"export", missing, home() + "/out.reg"}, "does not exist"},
      {{"export", "HKCU\\K", home() + "/missing/" + hostile}, "cannot write"},
      {{"import", badHive}, "unknown hive"},
      {{"import", badByte}, "bad byte"},
  };
  // Every error must name its reason, show the escape byte as \x1B, hold no raw escape byte and
  // stay under 250 bytes, although the hostile text alone is 304 bytes.
  for (const auto& c : cases) {
    Outcome r = reg(c.args);
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(contains(r.err, c.reason)) << r.err;
    EXPECT_TRUE(contains(r.err, "\\x1B[2J")) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 250u) << r.err;
  }
  // The refused export left the existing file unchanged.
  EXPECT_EQ(slurp(existing), "kept");
  EXPECT_EQ(reg::ReadString("HKCU\\K", "V"), "x") << "nothing changed";
}

TEST(RegTool, DeleteValueAllValuesOrTree) {
  ASSERT_EQ(reg({"add", "HKCU\\D\\Sub", "/v", "a", "/d", "1"}).code, 0);
  ASSERT_EQ(reg({"add", "HKCU\\D", "/v", "a", "/d", "1"}).code, 0);
  ASSERT_EQ(reg({"add", "HKCU\\D", "/v", "b", "/d", "2"}).code, 0);
  EXPECT_EQ(reg({"delete", "HKCU\\D", "/v", "a", "/f"}).code, 0);
  EXPECT_EQ(reg::ReadString("HKCU\\D", "a"), std::nullopt);
  EXPECT_EQ(reg::ReadString("HKCU\\D", "b"), "2");
  EXPECT_EQ(reg({"delete", "HKCU\\D", "/va"}).code, 0);
  EXPECT_EQ(reg::ReadString("HKCU\\D", "b"), std::nullopt);
  EXPECT_EQ(reg::ReadString("HKCU\\D\\Sub", "a"), "1") << "/va leaves subkeys";
  EXPECT_EQ(reg({"delete", "HKCU\\D", "/f"}).code, 0);
  EXPECT_FALSE(reg::KeyExists("HKCU\\D"));
}

TEST(RegTool, ExportThenImportRestoresEveryValue) {
  const std::string key = "HKCU\\Software\\Round";
  reg::WriteString(key, "", "default");
  // Quotes, backslashes, '=', ';' and non-ASCII letters appear in both the name and the data, to
  // test the quoting of the export format.
  reg::WriteString(key, "Quote \"and\" \\ back", "text with \"quotes\", \\ and = signs; ünïcode");
  // A newline inside the data must survive the line-based file format.
  reg::WriteString(key, "Line", "two\nlines");
  // A DWORD with its high bit set, stored in a subkey that the write itself creates.
  reg::WriteDword(key + "\\Sub", "Count", 0xDEADBEEF);
  {
    reg::HKEY k = nullptr;
    ASSERT_EQ(reg::RegCreateKeyEx(reg::HKEY_CURRENT_USER, "Software\\Round\\Sub\\Types", 0, nullptr, 0, 0, nullptr, &k,
                                  nullptr),
              reg::ERROR_SUCCESS);
    // A multi-string, an expandable string, a string with a zero inside and none at its end, a
    // binary copy of those same bytes, and an empty binary value.
    const reg::BYTE multi[] = {'a', 0, 'b', 0, 0};
    const reg::BYTE exp[] = {'%', 'X', '%', 0};
    const reg::BYTE nul[] = {'a', 0, 'b', 0};
    reg::RegSetValueEx(k, "Multi", 0, reg::REG_MULTI_SZ, multi, sizeof multi);
    reg::RegSetValueEx(k, "Expand", 0, reg::REG_EXPAND_SZ, exp, sizeof exp);
    reg::RegSetValueEx(k, "Nul", 0, reg::REG_SZ, nul, sizeof nul);
    reg::RegSetValueEx(k, "Bin", 0, reg::REG_BINARY, nul, sizeof nul);
    // Zero bytes from a null pointer give an empty binary value.
    reg::RegSetValueEx(k, "Empty", 0, reg::REG_BINARY, nullptr, 0);
    reg::RegCloseKey(k);
  }
  const std::string first = home() + "/first.txt", second = home() + "/second.txt";
  Outcome r = reg({"export", key, first});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string text = slurp(first);
  // A DWORD is exported as dword: with lowercase hex digits, under its own key line.
  EXPECT_TRUE(contains(text, "[HKEY_CURRENT_USER\\Software\\Round\\Sub]\n\"Count\"=dword:deadbeef\n")) << text;
  // The default value is written as @.
  EXPECT_TRUE(contains(text, "@=\"default\"\n")) << text;

  // The whole key tree is removed before the import, so every value read afterwards must have come
  // from the file.
  ASSERT_EQ(reg({"delete", key}).code, 0);
  ASSERT_FALSE(reg::KeyExists(key));
  r = reg({"import", first});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(reg::ReadString(key, "Quote \"and\" \\ back"), "text with \"quotes\", \\ and = signs; ünïcode");
  EXPECT_EQ(reg::ReadString(key, "Line"), "two\nlines");
  EXPECT_EQ(reg::ReadDword(key + "\\Sub", "Count"), 0xDEADBEEFu);
  ASSERT_EQ(reg({"export", key, second}).code, 0);
  // The second export must match the first byte for byte, which also covers the values not read
  // back one by one above.
  EXPECT_EQ(slurp(second), text) << "the import restored the same keys, values, types and bytes";
}

TEST(RegTool, ExportKeepsAnExistingFileUnlessAsked) {
  reg::WriteString("HKCU\\E", "v", "1");
  const std::string file = home() + "/keep.txt";
  std::ofstream(file) << "mine";
  Outcome r = reg({"export", "HKCU\\E", file});
  // Without /y an existing file is refused, the error mentions /y, and the file keeps its content.
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(contains(r.err, "/y")) << r.err;
  EXPECT_EQ(slurp(file), "mine");
  EXPECT_EQ(reg({"export", "HKCU\\E", file, "/y"}).code, 0);
  EXPECT_TRUE(contains(slurp(file), "[HKEY_CURRENT_USER\\E]"));
  // A missing key fails before any output file is created.
  EXPECT_EQ(reg({"export", "HKCU\\Missing", home() + "/none.txt"}).code, 1);
  EXPECT_FALSE(std::filesystem::exists(home() + "/none.txt"));
}

TEST(RegTool, ExportReplacesOnlyARegularFile) {
  namespace fs = std::filesystem;
  reg::WriteString("HKCU\\E", "v", "1");
  const fs::path dir = fs::path(home()) / "out";
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "victim") << "mine";
  // Both a symbolic link to a regular file and a folder are refused even with /y, and the target
  // of the link keeps its content.
  fs::create_symlink(dir / "victim", dir / "link");
  for (const char* name : {"link", "folder"}) {
    Outcome r = reg({"export", "HKCU\\E", (dir / name).string(), "/y"});
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_TRUE(contains(r.err, "not a regular file")) << r.err;
  }
  EXPECT_EQ(slurp((dir / "victim").string()), "mine");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // The folder must hold exactly the three entries it began with.
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "link", "victim"})) << "no temporary file is left";
}

TEST(RegTool, ImportRefusesABadFileAndWritesNothing) {
  struct Case {
    std::string text;
    std::string reason;
  } cases[] = {
      {"[HKEY_CURRENT_USER\\Imp]\n\"a\"=\"1\"\n", "not a registry export file"},
      {"Lonplug Registry Export 1\n\n[HKEY_CURRENT_USER\\Imp]\n\"a\"=\"1\"\n\"b\"=dword:xyz\n", ":5: dword"},
      {"Lonplug Registry Export 1\n[HKEY_CURRENT_USER\\Imp]\n\"a\"=hex:01,2g\n", ":3: bad byte"},
      {"Lonplug Registry Export 1\n\"a\"=\"1\"\n", "before the first [key]"},
      {"Lonplug Registry Export 1\n[HKEY_NOWHERE\\Imp]\n", "unknown hive"},
      {"Lonplug Registry Export 1\n[HKEY_CURRENT_USER\\Imp]\n\"a\"=\"open\n", "unterminated"},
      // Faults late in the file: the keys before them are not written either.
      {"Lonplug Registry Export 1\n[HKEY_CURRENT_USER\\Imp]\n\"a\"=\"1\"\n[HKEY_CURRENT_USER\\Imp\\\\Gap]\n",
       ":4: the key name has an empty level"},
      {"Lonplug Registry Export 1\n[HKEY_CURRENT_USER\\Imp]\n[HKEY_CURRENT_USER\\Imp\\" + std::string(256, 'k') + "]\n",
       ":3: a level of the key name is longer than 255 bytes"},
      {"Lonplug Registry Export 1\n[HKEY_CURRENT_USER\\Imp]\n\"a\"=\"1\"\n\"" + std::string(16384, 'n') + "\"=\"x\"\n",
       ":4: the value name is longer than 16383 bytes"},
      {"Lonplug Registry Export 1\n[HKEY_CURRENT_USER\\Imp]\n\"a" + std::string(1, '\0') + "b\"=\"x\"\n",
       ":3: the value name holds a null byte"},
  };
  for (const auto& c : cases) {
    const std::string file = home() + "/bad.txt";
    std::ofstream(file, std::ios::trunc) << c.text;
    Outcome r = reg({"import", file});
    EXPECT_EQ(r.code, 1) << c.text;
    EXPECT_TRUE(contains(r.err, c.reason)) << c.text << "-> " << r.err;
    EXPECT_FALSE(reg::KeyExists("HKCU\\Imp")) << c.text;
  }
  // A missing file and a folder given as the file both fail, and the folder's error says so.
  EXPECT_EQ(reg({"import", home() + "/no-such-file"}).code, 1);
  Outcome r = reg({"import", home()});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(contains(r.err, "folder")) << r.err;
}

// Each bad add must leave no HKCU\Add at all, not even the levels above the bad one.
TEST(RegTool, AddWritesTheKeyWithItsValueOrNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"add", "HKCU\\Add\\\\Gap", "/v", "a", "/d", "1"}, "empty level"},
      {{"add", "HKCU\\Add\\" + std::string(256, 'k'), "/v", "a", "/d", "1"}, "longer than 255"},
      {{"add", "HKCU\\Add", "/v", std::string(16384, 'n'), "/d", "1"}, "longer than 16383"},
      {{"add", "HKCU\\Add", "/v", "a", "/t", "REG_DWORD", "/d", "x"}, "REG_DWORD"},
  };
  for (const auto& c : cases) {
    Outcome r = reg(c.args);
    EXPECT_EQ(r.code, 1) << c.reason;
    EXPECT_TRUE(contains(r.err, c.reason)) << r.err;
    EXPECT_FALSE(reg::KeyExists("HKCU\\Add")) << c.reason;
  }
  // A valid add creates both missing levels together with the value.
  ASSERT_EQ(reg({"add", "HKCU\\Add\\Deep", "/v", "a", "/t", "REG_DWORD", "/d", "7"}).code, 0);
  EXPECT_EQ(reg::ReadDword("HKCU\\Add\\Deep", "a"), 7u);
}

TEST(RegTool, ImportReadsHandWrittenFiles) {
  const std::string file = home() + "/hand.txt";
  // The file uses a byte order mark, CRLF line ends, a comment, the HKCR short form and a hex list
  // continued on an indented line.
  std::ofstream(file) << "\xEF\xBB\xBFLonplug Registry Export 1\r\n"
                         "; a comment\r\n"
                         "[HKCR\\Hand.Made\\CLSID]\r\n"
                         "@=\"{1}\"\r\n"
                         "\"Bytes\"=hex:01,02,\\\r\n"
                         "  03\r\n";
  Outcome r = reg({"import", file});
  ASSERT_EQ(r.code, 0) << r.err;
  // The value written under HKCR is read back under HKLM\SOFTWARE\Classes.
  EXPECT_EQ(reg::ReadString("HKLM\\SOFTWARE\\Classes\\Hand.Made\\CLSID"), "{1}");
  r = reg({"query", "HKCR\\Hand.Made\\CLSID", "/v", "Bytes"});
  // The continued list gives the three bytes 01, 02 and 03.
  EXPECT_TRUE(contains(r.out, "REG_BINARY    010203")) << r.out;
}

TEST(RegTool, WithoutADataFolderItRefusesAndWritesNothing) {
  namespace fs = std::filesystem;
  const std::string saved = home();
  // HOME and XDG_DATA_HOME are saved so they can be put back after the run.
  const char* user = std::getenv("HOME");
  const std::string savedUser = user ? user : "";
  const fs::path cwd = fs::current_path();
  fs::create_directories(saved + "/cwd");
  // The child starts in an empty folder, so any registry it made there would show up.
  fs::current_path(saved + "/cwd");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  // Empty counts as unset.
  for (const char* name : {"LONPLUG_HOME", "XDG_DATA_HOME", "HOME"}) ::setenv(name, "", 1);
  Outcome r = reg({"add", "HKCU\\Nowhere", "/v", "a", "/d", "1"});
  // The working folder and the three variables are restored before the checks.
  fs::current_path(cwd);
  ::setenv("LONPLUG_HOME", saved.c_str(), 1);
  ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  ::setenv("HOME", savedUser.c_str(), 1);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(contains(r.err, "no data folder")) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(saved + "/cwd")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // No file may have been created in the working folder.
  EXPECT_EQ(names, std::vector<std::string>{}) << "no registry in the current folder";
}

}  // namespace
