/*
 * Installs a simulated behaviour for the fixture device's program ID, then checks that network
 * variable writes trigger its react callback and that its secret mask hides bytes in the traffic
 * log but not on the device. Clearing the behaviour leaves the device storing written bytes only.
 */
#include "fixture.h"

using com::Variant;

namespace {

class Behaviour : public LnsFixture {
protected:
  // Resets the behaviour for this program ID to empty, since the simulator keeps it by program ID
  // beyond the test.
  void TearDown() override { lns::sim::setBehaviour(kPid, {}); }
  static constexpr const char* kPid = "80009C560A030403";
};

TEST_F(Behaviour, ADeviceReactsToWritesAndHidesItsSecrets) {
  std::vector<std::string> seen;
  lns::sim::Behaviour b;
  // React records each write as "name@lm" and copies the two bytes of nviSpaceTemp into nvoStatus
  // bytes 2 and 3. Writing "09 C4" gives nvoStatus 00 00 09 C4.
  b.react = [&](lns::sim::DeviceVariables& d, const std::string& nv, int lm) {
    seen.push_back(nv + "@" + std::to_string(lm));
    std::vector<std::uint8_t> temp;
    if (nv == "nviSpaceTemp" && d.get("nviSpaceTemp", 1, temp)) d.set("nvoStatus", 0, {0, 0, temp[0], temp[1]});
  };
  // The mask has one flag per byte. For nciName the first four are set, or fewer when the value is
  // shorter than four bytes.
  b.secret = [](const std::string& nv, int, int length) {
    std::vector<bool> mask(static_cast<std::size_t>(length), false);
    if (nv == "nciName")
      for (int k = 0; k < 4 && k < length; ++k) mask[static_cast<std::size_t>(k)] = true;
    return mask;
  };
  lns::sim::setBehaviour(kPid, b);

  auto temp = nvs->Item(Variant("nviSpaceTemp"));
  temp->put_ValueFormat("HEX");
  temp->put_Value("09 C4");
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nvoStatus"), (std::vector<std::uint8_t>{0, 0, 0x09, 0xC4}));
  auto name = nvs->Item(Variant("nciName"));
  name->put_ValueFormat("HEX");
  std::string value = "41 42 43 44 45";
  // Five given bytes plus 26 zero bytes make the 31 bytes nciName holds.
  for (int k = 5; k < 31; ++k) value += " 00";
  name->put_Value(value);
  EXPECT_EQ(seen, (std::vector<std::string>{"nviSpaceTemp@1", "nciName@1"}));
  auto log = lns::sim::traffic("Test", "Dev");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().member, "nciName");
  // Eighteen characters cover six bytes at three characters each, so the four masked bytes show as
  // "**" and 0x45 and 0x00 stay visible.
  EXPECT_EQ(log.back().detail.substr(0, 18), "** ** ** ** 45 00 ");
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nciName")[0], 0x41);  // the device has the bytes

  // Without a behaviour the device keeps bytes only.
  lns::sim::setBehaviour(kPid, {});
  // Neither react nor the nvoStatus copy runs now, so nvoStatus keeps 09 C4 and seen stays at two
  // entries.
  temp->put_Value("00 01");
  EXPECT_EQ(lns::sim::nvBytes("Test", "Dev", "nvoStatus"), (std::vector<std::uint8_t>{0, 0, 0x09, 0xC4}));
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
