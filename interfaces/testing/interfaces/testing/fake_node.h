/*
 * Provides in-memory doubles of a device node and its network variables for tests. FakeNode
 * answers fixed values except for the program ID, the unique node number and its variable list. A
 * test adds FakeNV objects to nvs->items, runs the code under test, then reads back each
 * variable's value and write count. The node's setters and actions change nothing.
 */
#pragma once
// A device node for tests: fixed answers, and network variables a test fills in.
#include <string>
#include <vector>

#include "com/com.h"
#include "interfaces/i709.h"

namespace lonplug_testing {

// Every variable reports itself as a configuration variable of NV type 36 at index 0. Only its
// name, length and value come from the constructor.
class FakeNV : public I709NetworkVariable {
public:
  FakeNV(std::string nvName, std::int16_t nvLength, com::Variant nvValue)
      : name(std::move(nvName)), length(nvLength), value(std::move(nvValue)) {}
  std::string get_Comment() override { return {}; }
  std::int16_t get_Index() override { return 0; }
  bool get_IsConfigurationVariable() override { return true; }
  std::int16_t get_Length() override { return length; }
  std::string get_Name() override { return name; }
  std::int16_t get_NVType() override { return 36; }
  bool get_UpdateWhenSoftOffline() override { return false; }
  com::Variant get_Value() override { return value; }
  // Counts every write, even one that stores the value already held, so a test can tell whether
  // code wrote at all.
  void put_Value(const com::Variant& v) override {
    ++writes;
    value = v;
  }
  std::string name;
  std::int16_t length;
  com::Variant value;
  int writes = 0;
};

// Items by name (without regard to letter case); a missing one is error 5.
class FakeNVs : public I709NetworkVariables {
public:
  std::int32_t get_Count() override { return static_cast<std::int32_t>(items.size()); }
  // Copies the current items into a new enumerator, so items added after this call do not show up
  // in an enumeration already taken.
  com::Ptr<com::IEnumVARIANT> get_NewEnum() override {
    std::vector<com::Variant> all(items.begin(), items.end());
    return com::make<com::VectorEnum>(std::move(all));
  }
  // Answers the first item whose name matches the argument's text without regard to case. With
  // duplicate names the earlier one wins, and a name such as "nvoTemp" finds an item named
  // "NVOTEMP".
  com::Ptr<I709NetworkVariable> Item(const com::Variant& v) override {
    for (auto& nv : items) {
      if (com::iequals(nv->get_Name(), v.toString())) return nv;
    }
    com::Raise(com::vbErrInvalidCall);
  }
  std::vector<com::Ptr<FakeNV>> items;
};

class FakeNode : public I709Node {
public:
  explicit FakeNode(std::string pid = "80009C5200030403", std::string neuronId = "0100AB")
      : programId(std::move(pid)), nid(std::move(neuronId)) {}
  std::int16_t get_Channel() override { return 1; }
  std::string get_Comment() override { return {}; }
  com::Ptr<I709ConfigurationProperties> get_ConfigurationProperties() override { return nullptr; }
  com::Ptr<I709NetworkVariables> get_NetworkVariables() override { return nvs; }
  std::int16_t get_MajorVersion() override { return 1; }
  std::int16_t get_MinorVersion() override { return 0; }
  std::int16_t get_Mode() override { return 1; }
  void put_Mode(std::int16_t) override {}
  std::string get_UniqueNodeNum() override { return nid; }
  std::int16_t get_ObjectCount() override { return 0; }
  std::string get_ProgramID() override { return programId; }
  std::string get_SelfDocumentation() override { return {}; }
  std::int16_t get_State() override { return 4; }
  void put_State(std::int16_t) override {}
  bool get_SendExplicitMessages() override { return false; }
  void put_SendExplicitMessages(bool) override {}
  std::string GetDomain(std::int16_t) override { return {}; }
  // GetNode and GetSubnet report success without writing their by-reference arguments, which keep
  // what the caller put in.
  bool GetNode(std::int16_t&, std::int16_t&) override { return true; }
  com::Variant GetObject(std::int16_t, std::string&, std::int16_t&, std::int32_t&) override { return {}; }
  bool GetSubnet(std::int16_t) override { return true; }
  void Reset() override {}
  void Wink() override {}
  bool RespondToRequest(std::string&, std::string&) override { return false; }
  bool SendMessageWait(std::string&, std::string&, std::int32_t&) override { return true; }

  std::string programId, nid;
  // Created with the node, so get_NetworkVariables never answers null and always hands out the
  // same collection the test fills.
  com::Ptr<FakeNVs> nvs = com::make<FakeNVs>();
};

}  // namespace lonplug_testing
