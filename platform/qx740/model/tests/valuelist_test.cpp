/*
 * Tests ValueList decoding against an in-memory resource table built from little-endian 16-bit
 * records. It also tests SecurityUsers' default names, length limits and commit rules. Error
 * numbers are read from com::Error: 9 for a position out of range, 5 for an invalid call.
 */
#include <gtest/gtest.h>

#include <map>

#include "qx740lib/SecurityUsers.h"
#include "qx740lib/ValueList.h"

using namespace qx740lib;

namespace {

// Byte blocks by id and type, strings by id; a missing entry answers std::nullopt, as the look-ups
// expect.
struct Res {
  std::map<std::pair<int, std::string>, std::vector<std::uint8_t>> data;
  std::map<int, std::string> text;

  ResourceLookups lookups() {
    return {[this](int id, std::string_view type) -> std::optional<std::vector<std::uint8_t>> {
              auto it = data.find({id, std::string(type)});
              if (it == data.end()) return std::nullopt;
              return it->second;
            },
            [this](int id) -> std::optional<std::string> {
              auto it = text.find(id);
              if (it == text.end()) return std::nullopt;
              return it->second;
            }};
  }
};

// Low byte first; -2 is written as 0xFE 0xFF.
void put16(std::vector<std::uint8_t>& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Plain records: value then text id, 4 bytes each.
std::vector<std::uint8_t> plain(std::initializer_list<std::pair<int, int>> records) {
  std::vector<std::uint8_t> b;
  for (auto [value, id] : records) {
    put16(b, value);
    put16(b, id);
  }
  return b;
}

struct Ext {
  int key, id, format, units, snvt;
};
// Extended records: key, text id, flags, units and snvt, 10 bytes each.
std::vector<std::uint8_t> extended(std::initializer_list<Ext> records) {
  std::vector<std::uint8_t> b;
  for (auto r : records) {
    for (int v : {r.key, r.id, r.format, r.units, r.snvt}) put16(b, v);
  }
  return b;
}

// Returns the error number f raised, or 0 when it raised none.
int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const com::Error& e) {
    return e.number();
  }
  return 0;
}

}  // namespace

TEST(ValueList, PlainRecordsKeepStoredOrderAndNegativeValues) {
  Res r;
  r.data[{1222, "VALDESCRLIST"}] = plain({{7, 1307}, {-2, 1312}});
  r.text = {{1307, "Binary"}, {1312, "Pressure"}};
  ASSERT_EQ((r.data[{1222, "VALDESCRLIST"}].size()), 8u);

  ValueList list(r.lookups());
  ASSERT_TRUE(list.Load(1222));
  EXPECT_FALSE(list.get_IsExtended());
  ASSERT_EQ(list.get_Count(), 2);
  EXPECT_EQ(list.Text(-2), "Pressure");
  EXPECT_EQ(list.Text(7), "Binary");
  EXPECT_EQ(list.Text(3), "") << "a value not listed";
  // Both reading views give the stored order.
  EXPECT_EQ(list.Item(2)->get_Value(), -2);
  EXPECT_EQ(list.Item(2)->get_Text(), "Pressure");
  EXPECT_EQ(list.ItemValue(1), 7);
  EXPECT_EQ(list.ItemText(1), "Binary");
  // Positions run from 1 to 2 here, so 0 and 3 are subscript errors.
  EXPECT_EQ(errorOf([&] { list.Item(0); }), 9);
  EXPECT_EQ(errorOf([&] { list.ItemText(3); }), 9);
}

TEST(ValueList, ExtendedRecordsWhenThePlainListIsMissing) {
  Res r;
  // Key -1 and a duplicated record, as the catalogues hold them; a stray byte at the end.
  auto bytes = extended({{8, 3800, 0x8000, -1, 108},
                         {-1, 3814, 0x8000, -1, 0},
                         {-1, 3814, 0x8000, -1, 0},
                         {1, 3812, 0xC002, 62, 105}});
  // Four 10-byte records plus this byte make 41 bytes; the last byte is ignored.
  bytes.push_back(0x55);
  r.data[{1212, "VALDESCRLISTEXT"}] = bytes;
  r.text = {{3800, "nviApplicMode"}, {3814, "nviValveOverride.state"}, {3812, "nviSpaceTemp"}};

  ValueList list(r.lookups());
  ASSERT_TRUE(list.Load(1212));
  EXPECT_TRUE(list.get_IsExtended());
  ASSERT_EQ(list.get_Count(), 4);
  EXPECT_EQ(list.ItemText(2), "nviValveOverride.state");
  EXPECT_EQ(list.ItemText(3), "nviValveOverride.state");
  // Text(-1) finds the first of the two duplicated records.
  EXPECT_EQ(list.Text(-1), "nviValveOverride.state");
  // The ItemFlags, ItemUnits and ItemSnvt look-ups take a key, not a position: key 1 is the fourth
  // record.
  EXPECT_EQ(list.ItemFlags(1), 0xC002);
  EXPECT_EQ(list.ItemUnits(1), 62);
  EXPECT_EQ(list.ItemSnvt(1), 105);
  EXPECT_EQ(list.ItemUnits(8), -1);
  EXPECT_EQ(list.ItemSnvt(-1), 0);
  // Key 2 is absent, so the error is 5 rather than the subscript error.
  EXPECT_EQ(errorOf([&] { list.ItemFlags(2); }), 5) << "no entry has key 2";
}

TEST(ValueList, MissingListsAndTexts) {
  Res r;
  r.data[{1505, "VALDESCRLIST"}] = plain({{0, 2000}, {1, 2001}});
  r.text = {{2001, "Yes"}};
  ValueList list(r.lookups());
  ASSERT_TRUE(list.Load(1505));
  // Text id 2000 has no string, so its text is empty.
  EXPECT_EQ(list.Text(0), "") << "a text id without a string";
  EXPECT_EQ(list.Text(1), "Yes");
  EXPECT_FALSE(list.Load(4242));
  // Load clears before it looks, so this failed load empties the list.
  EXPECT_EQ(list.get_Count(), 0) << "a failed load leaves no old entries";
  EXPECT_FALSE(ValueList().Load(1505)) << "no look-ups";
}

TEST(SecurityUsers, NamesPasswordsAndEdits) {
  SecurityUsers users(8);
  EXPECT_EQ(users.get_Count(), 8);
  // An unnamed user's name is "User" followed by its 1-based number.
  EXPECT_EQ(users.get_UserName(3), "User 3");
  EXPECT_FALSE(users.get_Changed());

  users.put_UserName(2, "Alice");
  users.put_Password(2, "1234");
  EXPECT_TRUE(users.get_Changed());
  EXPECT_FALSE(users.get_NameDefaulted(2));
  // A blank name falls back to the default name and counts as defaulted.
  users.put_UserName(2, "   ");
  EXPECT_EQ(users.get_UserName(2), "User 2");
  EXPECT_TRUE(users.get_NameDefaulted(2));

  // Too long: error 5, the field as it was, and the password not in the text.
  try {
    users.put_Password(2, "123456789");
    FAIL() << "no error";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(std::string(e.description()).find("123456789"), std::string::npos);
  }
  EXPECT_EQ(users.get_Password(2), "1234");
  // A 25-character name is refused the same way and leaves the name as it was.
  EXPECT_EQ(errorOf([&] { users.put_UserName(2, std::string(25, 'x')); }), 5);
  EXPECT_EQ(users.get_UserName(2), "User 2");
  // The table has eight users, so index 9 is out of range.
  EXPECT_EQ(errorOf([&] { users.get_UserName(9); }), 9);
  EXPECT_EQ(errorOf([&] { users.put_CustomDisplayAccess(1, 7, true); }), 9);

  users.Commit();
  EXPECT_FALSE(users.get_Changed());
  users.put_Supervisor(1, true);
  users.EndEdit();
  // EndEdit goes back to the committed rows, so the password committed earlier remains.
  EXPECT_FALSE(users.get_Supervisor(1)) << "EndEdit drops what was not committed";
  EXPECT_EQ(users.get_Password(2), "1234");
}
