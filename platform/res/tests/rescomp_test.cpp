// The resource compiler run on scripts: what it writes, and how it refuses bad ones.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// Passed to posix_spawn so the compiler runs with the test's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives "", so a compile that wrote nothing to stderr reads as an
// empty error text.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

class RescompTest : public ::testing::Test {
protected:
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's name. Each
  // test starts from a fresh folder with one valid bitmap and a .bmp file holding plain text.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rescomp.XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir = pattern;
    fs::copy_file(fs::path(RES_FIXTURES) / "cmd1.bmp", dir / "cmd1.bmp");
    writeFile(dir / "junk.bmp", "this is not a bitmap");
  }
  // Removes the folder with everything the compiler wrote into it.
  void TearDown() override { fs::remove_all(dir); }

  struct Result {
    int status;
    std::string err;
  };

  // Runs the compiler on the script text; stderr is captured.
  Result compile(const std::string& script, bool depfile = false) {
    writeFile(dir / "in.resources", script);
    const std::string in = (dir / "in.resources").string(), out = (dir / "out.cpp").string();
    const std::string dep = (dir / "out.d").string();
    std::vector<std::string> args = {in, out};
    if (depfile) args.insert(args.end(), {"--depfile", dep});
    return run(args);
  }

  // The compiler's path becomes argv[0]. The argv pointers point into args, which outlives the
  // spawn. Only file descriptor 2 is redirected, to err.txt, truncated on every run.
  Result run(std::vector<std::string> args) {
    const std::string err = (dir / "err.txt").string();
    args.insert(args.begin(), RES_COMPILER);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    int status = -1;
    // waitpid runs only when the spawn succeeded. The return reports -1 for a child that did not
    // exit normally, so a crash never passes as status 1.
    if (posix_spawn(&pid, RES_COMPILER, &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(err)};
  }

  fs::path dir;
};

// A good script must exit 0 with nothing on stderr. The source must define moduleTable, and the
// depfile must name both the script and the bitmap it read.
TEST_F(RescompTest, GoodScriptWritesSourceAndDependencies) {
  auto r = compile("strings { 1 \"a\" }\nbitmap 5 \"cmd1.bmp\"\n", true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(readFile(dir / "out.cpp").find("moduleTable"), std::string::npos);
  const std::string deps = readFile(dir / "out.d");
  EXPECT_NE(deps.find("in.resources"), std::string::npos);
  EXPECT_NE(deps.find("cmd1.bmp"), std::string::npos);
}

TEST_F(RescompTest, BadScriptsFailWithLineAndReason) {
  const struct {
    const char* script;
    int line;
    const char* message;
  } cases[] = {
      {"strings {\n  1 \"a\"\n  1 \"b\"\n}\n", 3, "string 1 is defined twice"},
      {"strings {\n  1 \"open\n}\n", 2, "quoted text is not closed"},
      {"strings { 1 \"\\q\" }", 1, "unknown escape '\\q'"},
      {"\n\nstrings { 65536 \"x\" }", 3, "a resource number 65536 is out of range (0 to 65535)"},
      {"strings { x \"y\" }", 1, "expected a resource number, found 'x'"},
      {"strings { 1 2 }", 1, "expected the text of string 1 in double quotes"},
      {"strings {\n 1 \"a\"\n", 3, "string table is not closed"},
      {"strngs { }", 1, "expected strings, data, bitmap, icon or version, found 'strngs'"},
      {"data { }", 1, "expected the resource type name after data"},
      {"data T 1 {\n words 70000\n}", 2, "word 70000 is out of range (-32768 to 65535)"},
      {"data T 1 {\n bytes 1 256\n}", 2, "byte 256 is out of range (-128 to 255)"},
      {"data T 1 {\n words\n}", 2, "words needs at least one number, found '}'"},
      {"data T 1 {\n dwords 1\n}", 2, "expected words, bytes, string or '}', found 'dwords'"},
      {"data T 1 { words 1 }\ndata t 1 { }", 2, "resource t 1 is defined twice"},
      {"data T 1 { words 1 ", 1, "resource T 1 is not closed"},
      {"bitmap 1 \"nothere.bmp\"", 1, "cannot read bitmap file"},
      {"\nbitmap 1 \"junk.bmp\"", 2, "not a BMP file"},
      {"bitmap 1 \"cmd1.bmp\"\nbitmap 1 \"cmd1.bmp\"", 2, "bitmap 1 is defined twice"},
      {"version {\n FileVersion 2.1.0\n}", 2, "FileVersion must be four numbers 0 to 65535"},
      {"version {\n FileVersion 2.1.0.65536\n}", 2, "FileVersion must be four numbers"},
      {"version {\n ProductName \"x\"\n}", 1, "version needs a FileVersion"},
      {"version {\n FileVersion 1.0.0.0\n Company \"x\"\n}", 3, "unknown version field 'Company'"},
      {"version {\n FileVersion 1.0.0.0\n FileVersion 1.0.0.0\n}", 3, "FileVersion is given twice"},
      {"version { FileVersion 1.0.0.0 }\nversion { FileVersion 1.0.0.0 }", 2, "version is defined twice"},
      {"strings {\n 1 \"\xC3\x28\"\n}", 2, "the script is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    auto r = compile(c.script);
    EXPECT_EQ(r.status, 1) << c.script;
    // rfind with position 0 is a starts-with test: stderr must begin with the script path, the
    // line and "error: ".
    const std::string where = (dir / "in.resources").string() + ":" + std::to_string(c.line) + ": error: ";
    EXPECT_EQ(r.err.rfind(where, 0), 0u) << c.script << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n" << r.err;
    // No case in this test succeeds, so out.cpp can only exist if a failing compile wrote it.
    EXPECT_FALSE(fs::exists(dir / "out.cpp")) << c.script;
  }
}

// Bad inputs end in an error, never in an abort, and the old output stays until a compile succeeds.
TEST_F(RescompTest, UnreadableInputsFailCleanlyAndKeepTheOldOutput) {
  // An existing path that is a folder, not a regular file, is the case ReadFile refuses with a
  // reason.
  fs::create_directory(dir / "folder.bmp");
  const std::string in = (dir / "in.resources").string(), out = (dir / "out.cpp").string();
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"bitmap 1 \"folder.bmp\"", "in.resources:1: error: cannot read bitmap file"},
      {"icon 1 \"folder.bmp\"", "it is a folder"},
      {std::string("bitmap 1 \"cmd1.bmp") + '\0' + "junk\"", "in.resources:1: error: the file name holds a null byte"},
      {"strings { 1 \"a\" ", "string table is not closed"},
  };
  for (const auto& c : cases) {
    // Rewriting "old output" before each case makes a compiler that replaced or truncated out.cpp
    // before failing show up. A failed run must also leave no depfile.
    writeFile(dir / "out.cpp", "old output");
    writeFile(dir / "in.resources", c.script);
    auto r = run({in, out, "--depfile", (dir / "out.d").string()});
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir / "out.cpp"), "old output") << c.message;
    EXPECT_FALSE(fs::exists(dir / "out.d"));
  }
  // The folder itself is given as the script, so reading the script fails with the folder reason.
  auto r = run({dir.string(), out});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read the resource script: it is a folder"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir / "out.cpp"), "old output");
}

// Three argument lists name an input as an output: the script as the source, the bitmap the script
// reads as the source, and the script as the depfile. Afterwards both inputs must be unchanged and
// no out.cpp exist.
TEST_F(RescompTest, AnOutputThatWouldReplaceAnInputIsRefused) {
  const std::string script = "strings { 1 \"a\" }\nbitmap 5 \"cmd1.bmp\"\n";
  writeFile(dir / "in.resources", script);
  const std::string bitmap = readFile(dir / "cmd1.bmp");
  const std::string in = (dir / "in.resources").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{in, in}, {in, (dir / "cmd1.bmp").string()},
        {in, (dir / "out.cpp").string(), "--depfile", in}}) {
    auto r = run(args);
    EXPECT_EQ(r.status, 1) << args.back();
    EXPECT_NE(r.err.find("would replace an input"), std::string::npos) << r.err;
  }
  EXPECT_EQ(readFile(dir / "in.resources"), script);
  EXPECT_EQ(readFile(dir / "cmd1.bmp"), bitmap);
  EXPECT_FALSE(fs::exists(dir / "out.cpp"));
}

}  // namespace
