/*
 * Exercises the registry API end to end against its SQLite file in the test data folder. It covers
 * creating and opening keys by case-insensitive path, the byte-exact round trip of each value
 * type, enumeration order, and deleting keys and trees. It also covers the errors for bad paths,
 * closed or deleted handles and short buffers. Further tests damage or replace the database file
 * to check that it is reported and left untouched, copy registry.db alone to check that each
 * commit has reached it, and fork two writers to check that nothing is lost. The fixture closes
 * the connection around every test, so each test's first registry call opens the database again.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "registry/registry.h"

using namespace reg;
namespace fs = std::filesystem;

namespace {

// Every test starts with no open connection; each test program has its own LONPLUG_HOME.
class RegistryTest : public ::testing::Test {
protected:
  // Closing here means no test inherits the connection, open handles or owed checkpoint of the
  // test before it.
  void SetUp() override { CloseDatabase(); }
  void TearDown() override { CloseDatabase(); }

  // Creates or opens the key with full access. A failure is recorded as a test failure, and the
  // returned handle then stays null.
  static HKEY create(HKEY root, const char* path) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS)
        << path;
    return k;
  }
  // Opens for reading only and returns the code, so that tests can expect a failure.
  static LONG open(HKEY root, const char* path, HKEY* k) { return RegOpenKeyEx(root, path, 0, KEY_READ, k); }
  // Stores the text together with its terminating null; for example, "abcdef" is stored as 7
  // bytes.
  static void setSz(HKEY k, const char* name, const std::string& text) {
    ASSERT_EQ(RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }
  static std::vector<std::string> subkeys(HKEY k) {
    std::vector<std::string> names;
    // Asks for indexes from 0 upward until ERROR_NO_MORE_ITEMS. Any other error is reported and
    // ends the loop, so the loop cannot spin forever.
    for (DWORD i = 0;; ++i) {
      char name[260];
      // size goes in as the buffer's capacity and comes back as the name's length without its
      // null, which is why it bounds the string built below.
      DWORD size = sizeof name;
      LONG rc = RegEnumKeyEx(k, i, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(rc, ERROR_SUCCESS);
      if (rc != ERROR_SUCCESS) break;
      names.emplace_back(name, size);
    }
    return names;
  }
  // Reads the whole file byte for byte, so that tests can compare its contents before and after a
  // call exactly.
  static std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The type and data of a value as a copy of registry.db alone (a backup) holds it; empty
  // when the copy lacks it.
  static std::string copiedValue(const char* name) {
    // Only registry.db is copied, without its -wal or -shm files, into a fresh folder. What this
    // reads is therefore only what has already been checkpointed into the main file.
    const fs::path folder = fs::path(DataFolder()) / "copy";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(DatabasePath(), folder / "registry.db");
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2((folder / "registry.db").c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      // The value name matches without regard to case, and the query does not restrict the key, so
      // the first row returned is taken; the tests keep such value names unique.
      if (sqlite3_prepare_v2(h, "SELECT type, data FROM vals WHERE name = ?1 COLLATE NOCASE", -1, &st, nullptr) ==
          SQLITE_OK) {
        sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
          // The result is the type number, a colon, then the data bytes with any trailing null
          // included.
          out = std::to_string(sqlite3_column_int64(st, 0)) + ":" +
                std::string(static_cast<const char*>(sqlite3_column_blob(st, 1)),
                            static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
        }
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
  }
};

// The first registry call creates the database, seeds a path value under HKLM\SOFTWARE and creates
// that folder. The -wal file beside registry.db shows that the journal is in WAL mode.
TEST_F(RegistryTest, FirstUseCreatesDatabaseInDataFolderWithLonWorksPath) {
  fs::path home = std::getenv("LONPLUG_HOME");
  auto path = ReadString("HKLM\\SOFTWARE\\LonWorks", "LonWorks Path");
  ASSERT_TRUE(path.has_value());
  // The seeded path is the data folder plus a fixed subfolder name.
  EXPECT_EQ(*path, (home / "LonWorks").string());
  EXPECT_TRUE(fs::is_directory(*path));
  EXPECT_EQ(DatabasePath(), (home / "registry.db").string());
  EXPECT_TRUE(fs::exists(home / "registry.db"));
  EXPECT_TRUE(fs::exists(home / "registry.db-wal")) << "the database runs in WAL mode";
}

// Points the data folder two levels below the current one, at folders that do not exist yet, and
// DataFolder creates them. The variable is restored afterwards so that later tests use the
// original folder.
TEST_F(RegistryTest, DataFolderIsCreatedWhenMissing) {
  fs::path home = fs::path(std::getenv("LONPLUG_HOME")) / "deeper" / "home";
  std::string saved = std::getenv("LONPLUG_HOME");
  setenv("LONPLUG_HOME", home.c_str(), 1);
  EXPECT_EQ(DataFolder(), home.string());
  EXPECT_TRUE(fs::is_directory(home));
  setenv("LONPLUG_HOME", saved.c_str(), 1);
}

TEST_F(RegistryTest, CreateMakesIntermediateKeysAndOpenIgnoresCase) {
  HKEY k = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Acme\\Tool\\Section", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &k, &disposition),
            ERROR_SUCCESS);
  // The first create of the chain reports that a new key was made.
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(k);
  // Different case and a trailing backslash reach the same key, so the call reports that it opened
  // an existing key.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\acme\\TOOL\\section\\", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &k, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(k);

  HKEY acme = nullptr;
  ASSERT_EQ(open(HKEY_CURRENT_USER, "software\\ACME", &acme), ERROR_SUCCESS);
  EXPECT_EQ(subkeys(acme), std::vector<std::string>{"Tool"}) << "names keep the case they were created with";
  RegCloseKey(acme);

  // A missing last level gives ERROR_FILE_NOT_FOUND and not an error about the path.
  EXPECT_EQ(open(HKEY_CURRENT_USER, "Software\\Acme\\Missing", &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "Software\\Acme", &k), ERROR_FILE_NOT_FOUND) << "hives are apart";
}

TEST_F(RegistryTest, BadKeyPathsAreRefused) {
  HKEY k = nullptr;
  // One character over the limit. Overlong names give ERROR_INVALID_PARAMETER, while malformed
  // separators give ERROR_BAD_PATHNAME.
  std::string tooLong(kMaxKeyNameLength + 1, 'x');
  struct Case {
    std::string path;
    LONG code;
  } cases[] = {{"A\\\\B", ERROR_BAD_PATHNAME},
               {"\\A", ERROR_BAD_PATHNAME},
               {"\\", ERROR_BAD_PATHNAME},
               {tooLong, ERROR_INVALID_PARAMETER}};
  for (const auto& c : cases) {
    EXPECT_EQ(CheckSubKey(c.path), c.code) << "the check before a batch agrees: " << c.path;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, c.path.c_str(), 0, nullptr, 0, 0, nullptr, &k, nullptr), c.code)
        << c.path;
    EXPECT_EQ(open(HKEY_CURRENT_USER, c.path.c_str(), &k), c.code) << c.path;
  }
  // A null pointer for the result handle is refused even when the path is valid.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "A", 0, nullptr, 0, 0, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripAsStoredBytes) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Types");
  // Its little-endian bytes are exactly the bytes of the Count case, which the upper-case read
  // further down checks.
  const DWORD dword = 0x12345678;
  struct Case {
    const char* name;
    DWORD type;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"Text", REG_SZ, {'h', 'i', 0}},
      {"Path", REG_EXPAND_SZ, {'%', 'H', '%', 0}},
      {"Count", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {"Blob", REG_BINARY, {0, 0xFF, 0x10}},
      {"List", REG_MULTI_SZ, {'a', 0, 'b', 'c', 0, 0}},
      {"", REG_SZ, {'d', 'e', 'f', 0}},
      {"Empty", REG_BINARY, {}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(RegSetValueEx(k, c.name, 0, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())), ERROR_SUCCESS);
  }
  for (const auto& c : cases) {
    // The first query passes no buffer and only learns the type and size. type starts at 99 so
    // that a type left unset would show.
    DWORD type = 99, size = 0;
    ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    ASSERT_EQ(size, c.bytes.size()) << c.name;
    // The buffer is three bytes larger than needed and filled with 0xEE. The size returned must be
    // the stored size, with no extra bytes counted.
    std::vector<BYTE> got(size + 3, 0xEE);
    size = static_cast<DWORD>(got.size());
    ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, got.data(), &size), ERROR_SUCCESS) << c.name;
    got.resize(size);
    EXPECT_EQ(got, c.bytes) << c.name;
  }
  DWORD v = 0, size = 4;
  // A read by the upper-case name into a 4-byte buffer gets back the number that the Count bytes
  // encode.
  ASSERT_EQ(RegQueryValueEx(k, "COUNT", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, dword) << "value names ignore case";
  // The default value is the one with the empty name, reachable by null too.
  char def[8];
  size = sizeof def;
  // A null name reads the default value stored by the empty-name case, "def" with its null.
  ASSERT_EQ(RegQueryValueEx(k, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(def), &size), ERROR_SUCCESS);
  EXPECT_STREQ(def, "def");
  RegCloseKey(k);
}

TEST_F(RegistryTest, QueryReportsMissingValueAndShortBuffer) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Query");
  DWORD size = 10;
  EXPECT_EQ(RegQueryValueEx(k, "", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND)
      << "a key has no default value until one is set";
  setSz(k, "Name", "abcdef");
  char buffer[4] = {'x', 'x', 'x', 'x'};
  size = sizeof buffer;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u) << "the size needed, null included";
  EXPECT_EQ(type, REG_SZ);
  // A data buffer without a size pointer is refused.
  EXPECT_EQ(RegQueryValueEx(k, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
            ERROR_INVALID_PARAMETER);
  // An empty value answers an empty buffer with success (a two-step read of a default value).
  setSz(k, "", "");
  size = 0;
  char none = 0;
  // The empty string stored by setSz still has one byte, its null, so a zero-size buffer gets
  // ERROR_MORE_DATA.
  EXPECT_EQ(RegQueryValueEx(k, "", nullptr, nullptr, reinterpret_cast<BYTE*>(&none), &size), ERROR_MORE_DATA);
  // Null data with a length of 0 stores a value of zero bytes, which a zero-size buffer then reads
  // with success.
  ASSERT_EQ(RegSetValueEx(k, "", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
  size = 0;
  EXPECT_EQ(RegQueryValueEx(k, "", nullptr, nullptr, reinterpret_cast<BYTE*>(&none), &size), ERROR_SUCCESS);
  // Null data with a nonzero length is refused.
  EXPECT_EQ(RegSetValueEx(k, "x", 0, REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
  RegCloseKey(k);
}

TEST_F(RegistryTest, OverwriteKeepsNameCaseAndPosition) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Order");
  setSz(k, "Zeta", "1");
  setSz(k, "Alpha", "2");
  // The same name in other case overwrites Zeta. The stored name keeps its first spelling and its
  // place before Alpha, and only the data becomes "3".
  setSz(k, "ZETA", "3");
  std::vector<std::string> names;
  std::vector<std::string> data;
  for (DWORD i = 0;; ++i) {
    char name[32];
    BYTE bytes[32];
    DWORD nameSize = sizeof name, dataSize = sizeof bytes, type = 0;
    LONG rc = RegEnumValue(k, i, name, &nameSize, nullptr, &type, bytes, &dataSize);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    names.emplace_back(name, nameSize);
    // The data is taken as a C string, relying on the null that setSz stores.
    data.emplace_back(reinterpret_cast<char*>(bytes));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "Alpha"})) << "values enumerate in creation order";
  EXPECT_EQ(data, (std::vector<std::string>{"3", "2"}));
  // A name buffer too small for the name and its null.
  char small[4];
  DWORD smallSize = sizeof small;
  // Index 0 is Zeta, whose 4 characters plus the null need 5 bytes, one more than the buffer
  // holds.
  EXPECT_EQ(RegEnumValue(k, 0, small, &smallSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // Any index past the last value ends the enumeration, even one far beyond it.
  EXPECT_EQ(RegEnumValue(k, 7, small, &smallSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegDeleteValue(k, "alpha"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(k, "alpha"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(RegistryTest, SubkeysEnumerateInNameOrderIgnoringCase) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Enum");
  // The subkeys are created out of order and in mixed case. Each new handle is closed at once,
  // since only the parent's handle is used afterwards.
  for (const char* name : {"delta", "Bravo", "alpha", "Charlie"}) RegCloseKey(create(k, name));
  EXPECT_EQ(subkeys(k), (std::vector<std::string>{"alpha", "Bravo", "Charlie", "delta"}));
  char small[5];
  DWORD size = sizeof small;
  // Index 2 is Charlie, whose 7 characters plus the null do not fit in 5 bytes.
  EXPECT_EQ(RegEnumKeyEx(k, 2, small, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  size = sizeof small;
  // The four subkeys take indexes 0 to 3, so index 4 is past the end.
  EXPECT_EQ(RegEnumKeyEx(k, 4, small, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(k);
}

TEST_F(RegistryTest, DeleteKeyRefusesSubkeysAndDeleteTreeRemovesAll) {
  // Creates every intermediate key along the way; top is the handle of the deepest key, Deeper.
  HKEY top = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Plug-Ins\\One\\Deeper");
  setSz(top, "v", "x");
  HKEY one = nullptr;
  ASSERT_EQ(open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Plug-Ins\\One", &one), ERROR_SUCCESS);

  // RegDeleteKey removes only a key that has no subkeys. Plug-Ins still has One below it, so the
  // call is refused.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Plug-Ins"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Plug-Ins\\One\\Deeper"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Plug-Ins\\One\\Deeper"), ERROR_FILE_NOT_FOUND);
  // One's handle stays usable after its child is gone, and gets a new subtree for the tree delete
  // to remove.
  RegCloseKey(create(one, "Again\\Twice"));

  // RegDeleteTree removes Plug-Ins with every key and value under it, while its parent, Vendor,
  // stays.
  EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Plug-Ins"), ERROR_SUCCESS);
  HKEY k = nullptr;
  EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Plug-Ins", &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Plug-Ins"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", &k), ERROR_SUCCESS);
  RegCloseKey(k);

  // Handles of deleted keys fail instead of reaching another key.
  EXPECT_EQ(RegSetValueEx(one, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>("abcd"), 4), ERROR_KEY_DELETED);
  // Closing the handle of a deleted key still succeeds.
  EXPECT_EQ(RegCloseKey(one), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(top), ERROR_SUCCESS);
  // A second close of the same handle fails, and so does any later call made with it.
  EXPECT_EQ(RegCloseKey(top), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueEx(top, "v", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, DeleteTreeOfEmptyNameEmptiesTheKey) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Box");
  setSz(k, "", "default");
  RegCloseKey(create(k, "A\\B"));
  // A null subkey makes RegDeleteTree empty the key itself: its values and subkeys go, but the key
  // and its handle remain.
  ASSERT_EQ(RegDeleteTree(k, nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(subkeys(k).empty());
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(k, "", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(KeyExists("HKCU\\Software\\Box"));
  RegCloseKey(k);
}

TEST_F(RegistryTest, HivesAndClassesRootCannotBeDeleted) {
  // SOFTWARE holds the seeded keys and Classes, so neither it nor a whole hive can be deleted.
  EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, nullptr), ERROR_ACCESS_DENIED);
  // Both HKEY_CLASSES_ROOT and the key it shows under HKLM are protected from deletion.
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes"), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(ReadString("HKLM\\SOFTWARE\\LonWorks", "LonWorks Path").has_value()) << "nothing went";
  // Closing a predefined root handle reports success.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ClassesRootIsAViewOfMachineClasses) {
  // A key made through HKCR lands under HKLM\SOFTWARE\Classes, and a key made there shows through
  // HKCR. HKCU has no such view.
  HKEY k = create(HKEY_CLASSES_ROOT, "My.Thing\\CLSID");
  setSz(k, "", "{1}");
  RegCloseKey(k);
  // The one-argument read fetches the default value, and the path is given in a different case
  // from the one it was created with.
  EXPECT_EQ(ReadString("HKLM\\SOFTWARE\\Classes\\my.thing\\clsid"), "{1}");
  WriteString("HKEY_LOCAL_MACHINE\\Software\\Classes\\Other", "", "x");
  EXPECT_TRUE(KeyExists("HKCR\\Other"));
  EXPECT_FALSE(KeyExists("HKCU\\Other"));
}

TEST_F(RegistryTest, CorruptDatabaseIsReportedAndLeftInPlace) {
  fs::path db = DatabasePath();
  CloseDatabase();
  // The side files go too, so that nothing of the old database remains beside the garbage file.
  fs::remove(db);
  fs::remove(db.string() + "-wal");
  fs::remove(db.string() + "-shm");
  // 4096 bytes that are not an SQLite database, so the first registry call reports ERROR_BADDB.
  const std::string garbage(4096, 'G');
  std::ofstream(db, std::ios::binary) << garbage;

  HKEY k = nullptr;
  EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "SOFTWARE", &k), ERROR_BADDB);
  // The thread's last error text names the file.
  EXPECT_NE(LastErrorText().find(db.string()), std::string::npos) << LastErrorText();
  // Later calls, both the key API and the helpers, fail the same way instead of creating a new
  // database.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "X", 0, nullptr, 0, 0, nullptr, &k, nullptr), ERROR_BADDB);
  EXPECT_THROW(WriteString("HKCU\\X", "a", "b"), Error);
  EXPECT_TRUE(readFile(db) == garbage) << "never replaced";

  // An SQLite database of another kind is not taken over either.
  CloseDatabase();
  fs::remove(db);
  sqlite3* other = nullptr;
  // A valid SQLite file with one table but without the registry's stamp. The registry must refuse
  // it before it changes anything, the journal mode included.
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  std::string before = readFile(db);
  EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "SOFTWARE", &k), ERROR_BADDB);
  EXPECT_NE(LastErrorText().find("another kind"), std::string::npos) << LastErrorText();
  // The byte comparison shows that no journal mode switch or schema was written.
  EXPECT_TRUE(readFile(db) == before) << "not touched";
}

TEST_F(RegistryTest, UnreadableDatabaseIsReported) {
  fs::path db = DatabasePath();
  CloseDatabase();
  fs::remove(db);
  fs::remove(db.string() + "-wal");
  fs::remove(db.string() + "-shm");
  // A directory at the database path cannot be opened as a file, which maps to ERROR_CANTOPEN.
  fs::create_directory(db);  // unreadable as a file, whoever runs the test
  HKEY k = nullptr;
  EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "SOFTWARE", &k), ERROR_CANTOPEN);
  EXPECT_NE(LastErrorText().find(db.string()), std::string::npos) << LastErrorText();
  EXPECT_TRUE(fs::is_directory(db));
  fs::remove(db);  // the tests that follow in this process get a database again
}

// A registry.db replaced by a link would take the registry's writes into the file elsewhere:
// refused, naming the file, the file elsewhere left as it was. A data folder reached through a
// link is no such case: its database opens as before.
TEST_F(RegistryTest, ADatabaseFileThatIsALinkIsRefused) {
  // Writes a value first, so that the file moved aside has known content to read later.
  WriteString("HKCU\\Software\\Linked", "Value", "kept");
  const fs::path home = DataFolder(), db = DatabasePath(), elsewhere = home / "elsewhere";
  CloseDatabase();
  fs::create_directories(elsewhere);
  // The real file moves aside and a symbolic link takes its place. The side files are removed, so
  // only the link remains at the path.
  fs::rename(db, elsewhere / "registry.db");
  for (const char* side : {"-wal", "-shm"}) fs::remove(db.string() + side);
  fs::create_symlink(elsewhere / "registry.db", db);
  const std::string before = readFile(elsewhere / "registry.db");

  HKEY k = nullptr;
  // Opening through the link is refused with ERROR_CANTOPEN and a message that names the link's
  // own path.
  EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "SOFTWARE", &k), ERROR_CANTOPEN);
  EXPECT_NE(LastErrorText().find(db.string() + ": cannot open: it is a symbolic link"), std::string::npos)
      << LastErrorText();
  EXPECT_THROW(WriteString("HKCU\\Software\\Linked", "Value", "changed"), Error);
  // The target is byte-identical and gained no -wal file, so nothing was written through the link.
  EXPECT_TRUE(readFile(elsewhere / "registry.db") == before);
  EXPECT_FALSE(fs::exists(elsewhere / "registry.db-wal"));
  EXPECT_TRUE(fs::is_symlink(db));

  // This time the data folder itself is a link to the folder holding the moved file, and that
  // database opens and reads the earlier value.
  fs::create_directory_symlink(elsewhere, home / "through");
  setenv("LONPLUG_HOME", (home / "through").c_str(), 1);
  EXPECT_EQ(ReadString("HKCU\\Software\\Linked", "Value"), "kept");
  // Closes before the variable is restored, so that the next call opens the database in the
  // original folder.
  CloseDatabase();
  setenv("LONPLUG_HOME", home.c_str(), 1);
}

// A committed write, and a batch as a whole, reach registry.db itself while the connection stays
// open (as in a server that runs for hours): a copy of that one file, as a backup takes it,
// holds them.
TEST_F(RegistryTest, ACopyOfTheDatabaseFileAloneHoldsWhatWasCommitted) {
  WriteString("HKCU\\Software\\Backup", "Single", "one");
  // The batch creates one key with a DWORD value of 7, given as four little-endian bytes.
  BatchKey key{HKEY_CURRENT_USER, "Software\\Backup\\Batch", {{"Value", REG_DWORD, {7, 0, 0, 0}}}};
  ASSERT_EQ(WriteBatch({key}), ERROR_SUCCESS);
  // The -wal file shows that the connection is still open. The copy below is taken without
  // closing, so it relies on each commit having been checkpointed.
  ASSERT_TRUE(fs::exists(DatabasePath() + "-wal")) << "the connection is open";

  const fs::path copy = fs::path(DataFolder()) / "backup" / "registry.db";
  fs::create_directories(copy.parent_path());
  fs::copy_file(DatabasePath(), copy);
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT name FROM vals ORDER BY name", -1, &st, nullptr), SQLITE_OK)
      << sqlite3_errmsg(h);
  std::vector<std::string> names;
  while (sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(h);
  EXPECT_EQ(names, (std::vector<std::string>{"LonWorks Path", "Single", "Value"}));
}

// Settings are saved on every click, mostly as they were: a value written again unchanged
// leaves both files as they are (no commit to wait for on the disk); a change still lands.
TEST_F(RegistryTest, AValueWrittenAgainUnchangedWritesNothing) {
  // Stores two values, then writes both again unchanged and compares registry.db and its -wal byte
  // for byte.
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Same");
  setSz(k, "Folder", "/data/reports");
  const DWORD number = 1;
  ASSERT_EQ(RegSetValueEx(k, "Option", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  const std::string db = DatabasePath(), wal = db + "-wal";
  const std::string dbBefore = readFile(db), walBefore = readFile(wal);
  // A non-empty -wal is needed for the unchanged comparison to mean anything.
  ASSERT_FALSE(walBefore.empty());

  setSz(k, "folder", "/data/reports");  // names compare without regard to case
  ASSERT_EQ(RegSetValueEx(k, "Option", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_TRUE(readFile(db) == dbBefore);
  EXPECT_TRUE(readFile(wal) == walBefore);

  struct Change {
    const char* what;
    DWORD type;
    std::string data;
  };
  // Each change differs from the stored value in one respect only: first the data, then only the
  // type, then only the length, by one extra trailing null. Each change must reach both the -wal
  // and the copied registry.db.
  for (const Change& c : {Change{"other data", REG_SZ, std::string("/data/other\0", 12)},
                          Change{"same bytes, other type", REG_EXPAND_SZ, std::string("/data/other\0", 12)},
                          Change{"one byte more", REG_EXPAND_SZ, std::string("/data/other\0\0", 13)}}) {
    // The key is reopened each round because its handle was closed at the end of the round before.
    k = create(HKEY_CURRENT_USER, "Software\\Same");
    const std::string walThen = readFile(wal);
    ASSERT_EQ(RegSetValueEx(k, "Folder", 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                            static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_FALSE(readFile(wal) == walThen) << c.what;
    // copiedValue sees only registry.db, so this checks that each change was checkpointed. For
    // example, "/data/other" with its null is 12 bytes after the type number and the colon.
    EXPECT_EQ(copiedValue("Folder"), std::to_string(c.type) + ":" + c.data) << c.what;
    DWORD type = 0, size = 0;
    char got[32] = {};
    size = sizeof got;
    k = nullptr;
    ASSERT_EQ(open(HKEY_CURRENT_USER, "Software\\Same", &k), ERROR_SUCCESS);
    // The value is also read back through the API. The size returned, not the 32-byte buffer,
    // bounds the string that is compared.
    ASSERT_EQ(RegQueryValueEx(k, "Folder", nullptr, &type, reinterpret_cast<BYTE*>(got), &size), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(std::string(got, size), c.data) << c.what;
  }
}

// A reader of another process can hold a checkpoint short; the next write call, even one that
// changes nothing, finishes it, so registry.db alone holds what was committed.
TEST_F(RegistryTest, ACheckpointHeldShortByAReaderIsFinishedByTheNextWrite) {
  WriteString("HKCU\\Software\\Held", "Held", "before");
  sqlite3* reader = nullptr;
  // A second, read-only connection. Its open read transaction pins a snapshot, and a checkpoint
  // cannot copy frames newer than that snapshot into the main file.
  ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // BEGIN followed by a SELECT starts the read transaction that holds the snapshot.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM vals;", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(reader);
  // This write commits, but its checkpoint is cut short by the reader.
  WriteString("HKCU\\Software\\Held", "Held", "after");
  EXPECT_EQ(copiedValue("Held"), std::to_string(REG_SZ) + ":" + std::string("before\0", 7)) << "the reader holds it";
  // Ending the transaction releases the snapshot; after that, only a later write call can finish
  // the checkpoint.
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);

  // The same value again changes nothing, yet the call completes the checkpoint that is still
  // owed.
  WriteString("HKCU\\Software\\Held", "Held", "after");  // as it stands
  EXPECT_EQ(copiedValue("Held"), std::to_string(REG_SZ) + ":" + std::string("after\0", 6));
}

TEST_F(RegistryTest, ConcurrentWritersInTwoProcessesLoseNothing) {
  // Creates the parent in this process, then closes it, so that the children do not share this
  // process's connection across fork.
  RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Race"));
  CloseDatabase();  // each process opens its own connection
  // Each child writes 150 times over ten keys, K0 to K9 by i % 10, so each key gets 15 values
  // while both processes write at once.
  constexpr int kWrites = 150;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kWrites; ++i) {
        std::string key = "HKCU\\Software\\Race\\P" + std::to_string(p) + "\\K" + std::to_string(i % 10);
        try {
          // Any exception counts as a failed write. The exit status reports whether every write
          // succeeded.
          WriteDword(key, "V" + std::to_string(i), static_cast<DWORD>(i));
        } catch (...) {
          ++failures;
        }
      }
      // _exit skips atexit handlers and static destructors, so the child runs neither the
      // registry's closing handler nor the test framework's teardown.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Every child must exit normally with status 0.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kWrites; ++i) {
      std::string key = "HKCU\\Software\\Race\\P" + std::to_string(p) + "\\K" + std::to_string(i % 10);
      // Each value written by each child is read back here with its own number.
      EXPECT_EQ(ReadDword(key, "V" + std::to_string(i)), static_cast<DWORD>(i)) << key;
    }
  }
}

}  // namespace

namespace {

// Checks that a batch is all or nothing: each bad key is paired with a good one, and afterwards
// the good key must not exist.
TEST_F(RegistryTest, BatchWritesEveryKeyAndValueOrNothing) {
  auto sz = [](std::string name, std::string text) {
    std::vector<BYTE> data(text.begin(), text.end());
    data.push_back(0);
    return BatchValue{std::move(name), REG_SZ, std::move(data)};
  };
  // The good key holds a named value and a default value, each with its null.
  const BatchKey good{HKEY_CURRENT_USER, "Batch\\A", {sz("x", "1"), sz("", "default")}};
  struct Case {
    BatchKey bad;
    LONG code;
  } cases[] = {
      {{HKEY_CURRENT_USER, "Batch\\\\B", {}}, ERROR_BAD_PATHNAME},
      {{HKEY_CURRENT_USER, "Batch\\" + std::string(256, 'k'), {}}, ERROR_INVALID_PARAMETER},
      {{HKEY_CURRENT_USER, std::string("Batch\0B", 7), {}}, ERROR_BAD_PATHNAME},
      {{HKEY_CURRENT_USER, "Batch\\C", {sz(std::string(kMaxValueNameLength + 1, 'n'), "")}}, ERROR_INVALID_PARAMETER},
      {{nullptr, "Batch\\D", {}}, ERROR_INVALID_HANDLE},
  };
  // Each case puts the bad key second: a doubled separator, a 256-character level, an embedded
  // null, an overlong value name, or a null root. The good key written before it must not remain.
  for (const auto& c : cases) {
    // The batch returns the bad key's code and leaves a last error text behind.
    EXPECT_EQ(WriteBatch({good, c.bad}), c.code) << c.bad.subKey.substr(0, 20);
    EXPECT_NE(LastErrorText(), "");
    EXPECT_FALSE(KeyExists("HKCU\\Batch")) << c.bad.subKey.substr(0, 20);
  }
  // A subkey with a trailing backslash and an empty subkey, meaning the root itself, are both
  // accepted. The HKCR key lands under HKLM\SOFTWARE\Classes.
  ASSERT_EQ(WriteBatch({good, {HKEY_CLASSES_ROOT, "Batch.Class\\", {sz("y", "2")}}, {HKEY_CURRENT_USER, "", {}}}),
            ERROR_SUCCESS);
  EXPECT_EQ(ReadString("HKCU\\Batch\\A", "x"), "1");
  EXPECT_EQ(ReadString("HKCU\\Batch\\A"), "default");
  EXPECT_EQ(ReadString("HKLM\\SOFTWARE\\Classes\\Batch.Class", "y"), "2");
  // An empty batch succeeds.
  EXPECT_EQ(WriteBatch({}), ERROR_SUCCESS);
}

}  // namespace
