// The control library's value lists and texts, read through the device model's ValueList with
// this test's copy of the library's resources lent as its look-ups.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qx740lib/ValueList.h"
#include "res/res.h"

using qx740lib::ResourceLookups;
using qx740lib::ValueList;

namespace {

// Lends the library's resource data and strings to a ValueList, data look-up first and text
// look-up second.
ResourceLookups lookups() {
  return {[](int id, std::string_view type) { return res::LoadResData(id, type); },
          [](int id) { return res::LoadResString(id); }};
}

// A failed load is reported, but the list is still returned, so the caller's own checks still run.
com::Ptr<ValueList> load(int id) {
  auto list = com::make<ValueList>(lookups());
  EXPECT_TRUE(list->Load(id)) << "list " << id;
  return list;
}

// The first entry of an extended list that carries that name.
const ValueList::Entry* byName(const ValueList& list, const std::string& name) {
  // Walks the stored entries and returns nullptr when none carries the name.
  for (const auto& e : list.Entries()) {
    if (e.text == name) return &e;
  }
  return nullptr;
}

// What a list's resource should hold: the form it is stored in and its record count.
struct ListSize {
  int id;
  bool extended;
  int records;
};

const ListSize kLists[] = {
    {1200, false, 2},  {1201, false, 14}, {1202, false, 37}, {1203, false, 5},  {1204, false, 2}, {1205, false, 40},
    {1210, true, 188}, {1211, true, 138}, {1212, true, 16},  {1213, true, 14},  {1214, true, 16}, {1215, true, 20},
    {1216, true, 40},  {1220, false, 6},  {1221, false, 2},  {1222, false, 10}, {1223, false, 4}, {1224, false, 9},
    {1230, false, 10}, {1231, false, 12}, {1232, false, 12}, {1240, true, 4},   {1300, false, 3}, {1301, false, 5},
    {1310, false, 3},  {1311, false, 7},  {1400, false, 1},  {1401, false, 3},  {1402, false, 5}, {1403, false, 7},
    {1404, false, 4},  {1405, false, 4},  {1406, false, 8},  {1500, false, 3},  {1501, false, 5}, {1502, false, 16},
    {1503, false, 7},  {1504, false, 3},  {1505, false, 2},  {1506, false, 3},  {1507, false, 3}, {1508, false, 6},
    {1509, false, 3},
};

}  // namespace

TEST(ControlResources, EveryListHasItsRecordsAndEveryTextExists) {
  for (const auto& l : kLists) {
    SCOPED_TRACE("list " + std::to_string(l.id));
    // Exactly one of the two forms, and no stray bytes behind the last record.
    const auto plain = res::LoadResData(l.id, "VALDESCRLIST");
    const auto ext = res::LoadResData(l.id, "VALDESCRLISTEXT");
    ASSERT_NE(plain.has_value(), ext.has_value());
    // A plain record takes 4 bytes and an extended one 10, so list 1210's 188 extended records
    // must be exactly 1880 bytes and list 1205's 40 plain ones 160.
    const std::size_t size = l.extended ? 10 : 4;
    EXPECT_EQ((l.extended ? ext : plain)->size(), size * static_cast<std::size_t>(l.records));

    const auto list = load(l.id);
    // The reader must agree with the resource on its form and record count.
    EXPECT_EQ(list->get_IsExtended(), l.extended);
    EXPECT_EQ(list->get_Count(), l.records);
    for (const auto& e : list->Entries()) {
      // Every entry's text id must name an existing string, and the text loaded for it must not be
      // empty.
      EXPECT_TRUE(res::LoadResString(e.textId).has_value()) << "value " << e.value << " names text " << e.textId;
      EXPECT_FALSE(e.text.empty()) << "value " << e.value;
    }
  }
}

TEST(ControlResources, ListNumbersAreApartFromStringNumbers) {
  // String 1400 is a point state; list 1400 has its own one entry.
  EXPECT_EQ(res::LoadResString(1400), "Open");
  EXPECT_EQ(load(1400)->Text(0), "Sentor Orbiq");
  // List 1210 and string 1210 are just as unrelated.
  EXPECT_EQ(res::LoadResString(1210), "°Cd");
  EXPECT_EQ(load(1210)->get_Count(), 188);
}

TEST(ControlResources, CatalogueEntriesAtTheEndsOfTheirRanges) {
  struct Case {
    int list;
    const char* name;
    int key, text, format, units, snvt;
  };
  // Each case checks one entry's key, text id, flags, units and snvt fields as stored, picked at
  // the ends of a numbered range or where a range breaks; a key of -1 is compared like any other.
  const Case cases[] = {
      {1210, "nviCount01", 4101, 3000, 0xC000, -1, 8},
      {1210, "nviCurrent_mA08", 4110, 3009, 0xC001, 2, 2},  // digits keep their width past 07
      {1210, "nviDeviceOccup20", 4378, 3147, 0x8000, -1, 109},
      {1210, "nviOccManCmd", -1, 3024, 0x8000, -1, 109},
      {1210, "nviTemp21", 4319, 3099, 0xC002, 62, 105},
      {1210, "nviTemp40", 4338, 3118, 0xC002, 62, 105},
      {1210, "nviSwitch01", 4076, 3059, 0xC001, 98, 95},
      {1210, "nviVolts_f", 4065, 3127, 0xC002, 5, 66},
      {1211, "nvoBypassTime", 4310, 4000, 0xC000, 72, 123},
      {1211, "nvoTemp21", 4338, 4093, 0xC002, 62, 105},  // starts at the key of nviTemp40
      {1211, "nvoSwitch40", 4438, 4137, 0xC001, 98, 95},
      {1211, "nvoVolts05", 4257, 4117, 0xC001, 5, 44},
      {1212, "nviFlowOverride.percent", -1, 3803, 0x8002, 98, 0},
      {1213, "nvoMATemp", 4008, 4803, 0xC002, 62, 105},  // not in the range of its neighbours
      {1213, "nvoUnitStatus.in_alarm", -1, 4812, 0x0000, -1, 0},
      {1214, "nviValveOverride.state", -1, 3915, 0x0000, -1, 0},
      {1215, "nvoUnitStatus.heat_output_secondary", -1, 4917, 0xC002, 98, 105},
      {1216, "nviSwitch01", 1, 3059, 0x0000, -1, 95},
      {1216, "nviSwitch21", 21, 3168, 0x0000, -1, 95},
      {1216, "nviSwitch40", 40, 3187, 0x0000, -1, 95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.list) + " " + c.name);
    const auto list = load(c.list);
    const auto* e = byName(*list, c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, c.key);
    EXPECT_EQ(e->textId, c.text);
    EXPECT_EQ(e->flags, c.format);
    EXPECT_EQ(e->units, c.units);
    EXPECT_EQ(e->snvt, c.snvt);
  }
  // The slip gives key 4338 twice over, once in each list: each reader finds its own.
  EXPECT_EQ(load(1210)->ItemUnits(4338), 62);
  // nvoTemp21 starts at 4338, so counting up one key per number brings nvoTemp40 to 4357.
  EXPECT_EQ(byName(*load(1211), "nvoTemp40")->value, 4357);
}

TEST(ControlResources, CataloguesKeepStoredOrderAndDuplicates) {
  const auto scc = load(1212);
  const auto& e = scc->Entries();
  // Entries 14 and 15 are both nviValveOverride.state with the same text id: loading keeps the
  // repeat rather than merging it.
  ASSERT_EQ(e.size(), 16u);
  EXPECT_EQ(e[0].text, "nviApplicMode");
  EXPECT_EQ(e[14].text, "nviValveOverride.state");
  EXPECT_EQ(e[15].text, "nviValveOverride.state");
  EXPECT_EQ(e[14].textId, e[15].textId);

  // Ranges expand in place: the second switch range follows the first, the temperatures come next.
  const auto in = load(1210);
  const auto names = [&](int from, int n) {
    std::vector<std::string> out;
    for (int i = from; i < from + n; ++i) out.push_back(in->ItemText(i));
    return out;
  };
  EXPECT_EQ(names(118, 4), (std::vector<std::string>{"nviSwitch19", "nviSwitch20", "nviSwitch21", "nviSwitch22"}));
  // With 188 entries, ItemText(188) is the last one, so ItemText counts from 1.
  EXPECT_EQ(in->ItemText(188), "nviVolts_f");
}

TEST(ControlResources, ValueToText) {
  struct Case {
    int list, value;
    const char* text;
  };
  // Text finds an entry by its value, not its position: 1404 and 1406 reuse names from 1403 under
  // other values, and values can be negative or 255 and above.
  const Case cases[] = {
      {1205, 62, "°C"},
      {1205, 260, "%Open"},
      {1202, 47, "W"},
      {1203, 261, "%Heat"},
      {1504, 2, "Run Hours\nStarts"},
      {1501, 255, "{ null }"},
      {1501, 3, "Occupied Standby"},
      {1222, -2, "Pressure"},
      {1222, 0, "Not Used"},
      {1220, 4, "Resistance (0-20000 Ohms)"},
      {1402, 1, "Minimum On/Off"},
      {1402, 4, "Sentor Orbiq"},
      {1404, 2, "Binary Input"},  // the binary sources of 1403, renumbered 2 to 5
      {1404, 3, "Binary Variable (Orbiq)"},
      {1404, 4, "Binary Variable (Local)"},
      {1404, 5, "Network Variable Input (nvi)"},
      {1403, 3, "Pulse Input"},
      {1403, 6, "Network Variable Input (nvi)"},
      {1406, 257, "Not Used"},
      {1406, 3, "Binary Variable (Orbiq)"},  // as 1404
      {1406, 5, "Network Variable Input (nvi)"},
      {1502, 255, "{Unknown}"},
      {1502, 6, "Off"},
      {1502, 14, "Dehumidifying"},
      {1503, 5, "Fire"},
      {1300, 1, "Optimal\nEvents"},
      {1311, 7, "Saturday"},
      {1509, 2, "Not Used"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(load(c.list)->Text(c.value), c.text) << "list " << c.list << " value " << c.value;
  }
}

// Entries come back in stored order, not sorted by value, as kind 7 before 6 shows. In 1232,
// position 12 holds value 13, so a position and a value are different keys.
TEST(ControlResources, PointKindsInStoredOrder) {
  const auto kinds = load(1230);
  std::vector<std::pair<int, std::string>> got;
  for (const auto& e : kinds->Entries()) got.emplace_back(e.value, e.text);
  const std::vector<std::pair<int, std::string>> want = {
      {0, " "},          {5, "Input"},      {7, "BO"},         {6, "AO"},  {4, "BV (Orbiq)"},
      {3, "BV (Local)"}, {2, "AV (Orbiq)"}, {1, "AV (Local)"}, {8, "nvi"}, {9, "nvo"}};
  EXPECT_EQ(got, want);
  const auto dac = load(1232);
  EXPECT_EQ(dac->ItemText(11), "nvi (DAC)");
  EXPECT_EQ(dac->ItemValue(12), 13);
}

TEST(ControlResources, ModuleConfigurations) {
  // Inputs in the low byte with 2 above it; binary outputs low, analog outputs high.
  const auto modules = load(1240);
  ASSERT_EQ(modules->get_Count(), 4);
  const auto& e = modules->Entries();
  EXPECT_EQ(e[0].text, "Not Used");
  EXPECT_EQ(e[0].flags, 0x0200);
  EXPECT_EQ(e[2].text, "6-UI / 4-BO / 4-AO");
  // For 6-UI / 4-BO / 4-AO the flags are 0x0206 (6 inputs with 2 above) and the units 0x0404 (4
  // binary and 4 analog outputs).
  EXPECT_EQ(e[2].flags, 0x0206);
  EXPECT_EQ(e[2].units, 0x0404);
  EXPECT_EQ(e[3].text, "12-UI / 0-BO / 0-AO");
  EXPECT_EQ(e[3].flags, 0x020C);
  for (const auto& r : e) EXPECT_EQ(r.snvt, 0);
  // Keyed by the module type the controller stores.
  EXPECT_EQ(modules->Text(1), "2-UI / 4-BO / 0-AO");
  EXPECT_EQ(modules->Text(3), "12-UI / 0-BO / 0-AO");
}

TEST(ControlResources, StringsWithBreaksQuotesAndPlaceholders) {
  struct Case {
    int id;
    const char* text;
  };
  const Case cases[] = {
      {2175, " (Time remaining = %0 min)"},
      {2253, "%s\n%s"},
      {2506, "Allow\nAdjustment"},
      {5010, "The valid override value for an Analog Output is between %s and %s %."},
      {5030, "The valid \"change\" value for the selected Network Variable is between %s and %s !"},
      {5042,
       "An error has occurred in creating an internal object used to Load/Save ZCF files:\nError: %0\nDescr: %s\n"},
      {5050, "The value could not be written to the controller.\n%s"},
      {5404, "Opening Configuration File: %s ..."},
      {5421, "[QX740/741 Device]"},
  };
  // The loaded strings have real line breaks and plain quotes, while the %s and %0 placeholders
  // are left for the caller to fill.
  for (const auto& c : cases) EXPECT_EQ(res::LoadResString(c.id), c.text) << c.id;
  EXPECT_NE(res::LoadResString(5209)->find("SGP  Programs.\n\n"), std::string::npos) << "two blanks kept";
}
