/*
 * Tests of the files library under GoogleTest, each working in the "files" folder below the
 * LONPLUG_HOME the suite starts with. Env swaps the three variables DataFolder reads for one scope
 * and restores them; slurp, modeOf and namesIn read results back from the disk. The
 * WriteAtomically tests check content, permission bits and that no temporary file stays, including
 * after a forked writer is stopped by a file size limit. Echo's table traces the 80-character cut,
 * the escapes and the UTF-8 checks.
 */
#include "files/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t modeOf(const fs::path& p) {
  struct stat st{};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Sorted, so comparisons with fixed lists do not depend on listing order, and names starting
  // with '.' come first.
  std::sort(names.begin(), names.end());
  return names;
}

// Sets the three variables for one test and puts the old values back afterwards.
class Env {
public:
  Env(std::optional<std::string> home, std::optional<std::string> xdg, std::optional<std::string> user) {
    // Saved in kNames order; the destructor restores by the same index.
    for (const char* n : kNames) {
      const char* v = std::getenv(n);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    set("LONPLUG_HOME", home);
    set("XDG_DATA_HOME", xdg);
    set("HOME", user);
  }
  ~Env() {
    for (std::size_t i = 0; i < 3; ++i) set(kNames[i], saved_[i]);
  }

private:
  static void set(const char* n, const std::optional<std::string>& v) {
    // nullopt removes the variable, so one that was unset before is unset again afterwards.
    if (v) ::setenv(n, v->c_str(), 1);
    else ::unsetenv(n);
  }
  static constexpr const char* kNames[] = {"LONPLUG_HOME", "XDG_DATA_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

class FilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Needs LONPLUG_HOME set when the suite starts; the DataFolder tests change it only inside Env
    // scopes.
    dir = fs::path(std::getenv("LONPLUG_HOME")) / "files";
    fs::create_directories(dir);
  }
  fs::path dir;
};

TEST_F(FilesTest, DataFolderFollowsTheVariablesInOrder) {
  const std::string base = dir.string();
  struct Case {
    std::optional<std::string> home, xdg, user;
    std::string expected;
  } cases[] = {
      {base + "/own", base + "/xdg", base + "/user", base + "/own"},
      {std::string(), base + "/xdg", base + "/user", base + "/xdg/lonplug"},
      {std::nullopt, base + "/xdg", base + "/user", base + "/xdg/lonplug"},
      {std::nullopt, std::string(), base + "/user", base + "/user/.local/share/lonplug"},
      {base + "/trailing/", std::nullopt, std::nullopt, base + "/trailing"},
  };
  // The second and third cases show an empty variable acting as an unset one; the last shows the
  // trailing slash dropped.
  for (const auto& c : cases) {
    Env env(c.home, c.xdg, c.user);
    EXPECT_EQ(files::DataFolder(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    // The newly made last level is exactly 0700 whatever the umask.
    EXPECT_EQ(modeOf(c.expected), 0700u) << c.expected;
  }
}

TEST_F(FilesTest, DataFolderFailsWithoutAPlaceOrOverAFile) {
  {
    Env env(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_THROW(files::DataFolder(), files::Error);
  }
  {
    // Empty values count as unset, so this fails like the block above.
    Env env{std::string(), std::string(), std::string()};
    EXPECT_THROW(files::DataFolder(), files::Error);
  }
  std::ofstream(dir / "plain") << "x";
  // The reason names the folder as outside input is shown, over a file and under one.
  const std::string hostile = "x\x1b[2J" + std::string(200, 'a');
  std::ofstream(dir / hostile) << "x";
  // The first path runs through a regular file, so mkdir fails with ENOTDIR; the second is that
  // file itself, refused by the folder check.
  for (const fs::path& folder : {dir / "plain" / hostile, dir / hostile}) {
    Env env(folder.string(), std::nullopt, std::nullopt);
    try {
      files::DataFolder();
      ADD_FAILURE() << "no error";
    } catch (const files::Error& e) {
      const std::string why = e.what();
      EXPECT_NE(why.find("x\\x1B[2J"), std::string::npos) << why;
      EXPECT_EQ(why.find('\x1b'), std::string::npos) << why;
      EXPECT_LT(why.size(), 300u) << why;
    }
  }
  Env env((dir / "plain").string(), std::nullopt, std::nullopt);
  EXPECT_THROW(files::DataFolder(), files::Error);
}

TEST_F(FilesTest, DataFolderIsAbsoluteAndKeepsAnExistingFolderAsItIs) {
  fs::create_directories(dir / "shared");
  fs::permissions(dir / "shared", fs::perms(0755));
  fs::path old = fs::current_path();
  // The working folder changes so the relative "shared" resolves to dir/shared.
  fs::current_path(dir);
  {
    Env env("shared", std::nullopt, std::nullopt);
    EXPECT_EQ(files::DataFolder(), (dir / "shared").string());
  }
  fs::current_path(old);
  // An existing folder keeps 0755: the 0700 chmod applies only to a level the call made.
  EXPECT_EQ(modeOf(dir / "shared"), 0755u);
}

TEST_F(FilesTest, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
  // Left in the cache or flushed to the disk, a write replaces the file the same way.
  for (files::Flush flush : {files::Flush::ToDisk, files::Flush::Cache}) {
    SCOPED_TRACE(flush == files::Flush::ToDisk ? "to disk" : "cache");
    // Each flush mode starts from an empty folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "out.txt";
    ASSERT_EQ(files::WriteAtomically(target.string(), "first", 0666, flush), "");
    EXPECT_EQ(slurp(target), "first");
    // Setting the umask returns the old one, which is put back at once; there is no call that only
    // reads it.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // With umask 022 this is 0644.
    EXPECT_EQ(modeOf(target), 0666u & ~mask);

    fs::permissions(target, fs::perms(0600));
    // Eight bytes including a NUL, which must be written whole.
    ASSERT_EQ(files::WriteAtomically(target.string(), std::string("second\0x", 8), 0666, flush), "");
    EXPECT_EQ(slurp(target), std::string("second\0x", 8));
    EXPECT_EQ(modeOf(target), 0600u);
    // Only the target remains: no temporary file is left behind.
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"out.txt"});

    ASSERT_EQ(files::WriteAtomically(target.string(), "", 0666, flush), "");
    EXPECT_EQ(slurp(target), "");

    // A link in the target's place is refused either way.
    fs::create_symlink(target, dir / "link");
    EXPECT_NE(files::WriteAtomically((dir / "link").string(), "new", 0666, flush), "");
    // Still the empty content of the previous write.
    EXPECT_EQ(slurp(target), "");
  }
}

TEST_F(FilesTest, RefusesATargetThatIsNotARegularFile) {
  std::ofstream(dir / "victim") << "keep";
  fs::create_symlink(dir / "victim", dir / "link");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // The dangling link is refused too, since lstat sees the link itself.
  for (const char* name : {"link", "dangling", "folder", "fifo"}) {
    std::string why = files::WriteAtomically((dir / name).string(), "new");
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << name << ": " << why;
  }
  EXPECT_EQ(slurp(dir / "victim"), "keep");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  // The refusals created nothing, not even a temporary file.
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"dangling", "fifo", "folder", "link", "victim"}));
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const fs::path target = dir / "kept.txt";
  std::ofstream(target) << "old";
  // A file size limit makes the write itself fail, even for root.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // 16 bytes, far below the 4096 written.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string why = files::WriteAtomically(target.string(), std::string(4096, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  // The reason comes from the failure path after the temporary file was created.
  EXPECT_NE(why.find("cannot write " + files::Echo(target.string()) + ": "), std::string::npos) << why;
  EXPECT_EQ(slurp(target), "old");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"kept.txt"});

  // A missing folder fails at open, a path through a file at the lstat of the target, an empty
  // path as not a file name.
  EXPECT_NE(files::WriteAtomically((dir / "missing" / "x").string(), "x"), "");
  EXPECT_NE(files::WriteAtomically((dir / "kept.txt" / "x").string(), "x"), "");
  EXPECT_NE(files::WriteAtomically("", "x"), "");
}

// A writer killed in the middle of its write leaves its temporary file beside the target; the
// next write of that target removes it, and nothing else: not a file a running writer may still
// be writing, not another target's, not a name of another pattern, not a link (nor what it
// points at), a folder or another user's file.
TEST_F(FilesTest, TheNextWriteRemovesOnlyWhatAStoppedWriterOfTheTargetLeft) {
  const fs::path target = dir / "unit.zcf";
  std::ofstream(target) << "whole";
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  // The child gets SIGXFSZ once its file passes 4096 bytes; the handler exits with 3 before any
  // rename, leaving the temporary file.
  if (writer == 0) {
    // Killed by the file size limit in the middle of its write, as a kill would stop it.
    std::signal(SIGXFSZ, [](int) { ::_exit(3); });
    rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    files::WriteAtomically(target.string(), std::string(65536, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the writer was not stopped in its write";
  std::vector<std::string> left = namesIn(dir);
  // The target and the one leftover.
  ASSERT_EQ(left.size(), 2u);
  // Names starting with '.' sort before "unit.zcf", so the leftover is first.
  const std::string leftover = left[0];
  // rfind at position 0 tests that the name starts with the prefix and the child's pid.
  ASSERT_EQ(leftover.rfind(".unit.zcf." + std::to_string(writer) + ".", 0), 0u) << leftover;
  EXPECT_EQ(slurp(target), "whole");

  const std::string dead = std::to_string(writer);
  // Each name fails one condition: pid 1 exists or is not ours to signal, another target's prefix,
  // 11 letters, an extra suffix, a leading zero.
  const std::vector<std::string> kept = {
      ".unit.zcf.1.abcdefghijkl.tmp",              // its writer runs (or is not ours to ask about)
      ".other.zcf." + dead + ".abcdefghijkl.tmp",  // another target's
      // not the pattern exactly
      ".unit.zcf." + dead + ".abcdefghijk.tmp",
      ".unit.zcf." + dead + ".abcdefghijkl.tmp.mine",
      ".unit.zcf.0" + dead + ".abcdefghijkl.tmp",
  };
  for (const auto& name : kept) std::ofstream(dir / name) << "keep";
  // These three match the pattern exactly, 12 letters each; only their type or owner keeps them.
  const std::string link = ".unit.zcf." + dead + ".linklinklink.tmp";
  const std::string folder = ".unit.zcf." + dead + ".folderfolder.tmp";
  const std::string foreign = ".unit.zcf." + dead + ".foreignfiles.tmp";
  std::ofstream(dir / "victim") << "keep";
  fs::create_symlink(dir / "victim", dir / link);
  fs::create_directory(dir / folder);
  std::ofstream(dir / foreign) << "keep";
  const bool root = ::geteuid() == 0;
  if (root) {
    // As root the file goes to uid 65534, so its owner differs from the effective user.
    ASSERT_EQ(::chown((dir / foreign).c_str(), 65534, 65534), 0);
  }

  ASSERT_EQ(files::WriteAtomically(target.string(), "new"), "");
  EXPECT_EQ(slurp(target), "new");
  EXPECT_FALSE(fs::exists(dir / leftover));
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  // The link stays and the file it points at is untouched.
  EXPECT_TRUE(fs::is_symlink(dir / link));
  EXPECT_EQ(slurp(dir / "victim"), "keep");
  EXPECT_TRUE(fs::is_directory(dir / folder));
  // Without root the file is this user's: it goes.
  EXPECT_EQ(fs::exists(dir / foreign), root);
}

// The last case: 79 letters and one three-byte character make 80 characters, so the second
// character becomes "...".
TEST(Echo, CutsAtEightyCharactersAndEscapesControlCharacters) {
  std::string eighty(80, 'a');
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain name", "plain name"},
      {eighty, eighty},
      {eighty + "b", eighty + "..."},
      {"tab\tnew\nline\r", "tab\\x09new\\x0Aline\\x0D"},
      {"del\x7f", "del\\x7F"},
      {"K\xc3\xa4lte \xe2\x82\xac", "K\xc3\xa4lte \xe2\x82\xac"},  // UTF-8 stays
      {"csi\xc2\x9b" "2J", "csi\\xC2\\x9B2J"},                      // a C1 control character
      {"bad\xff\xc3", "bad\\xFF\\xC3"},                              // not UTF-8
      {std::string(79, 'a') + "\xe2\x82\xac\xe2\x82\xac", std::string(79, 'a') + "\xe2\x82\xac..."},
  };
  for (auto& c : cases) EXPECT_EQ(files::Echo(c.in), c.out) << c.in;
}

}  // namespace
