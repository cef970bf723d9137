/*
 * Declares the LonMark object wrappers. CPelNetLMCol keeps CPelNetLM entries in build order and
 * hands them out by position. Each CPelNetLM passes its name, index, description and type through
 * to its LNS object. It hands out the two collections its Init built. CPelNetLMCPCol holds, beside
 * its keyed list, the CPAsNV map that the object's network variables are linked through.
 */
#pragma once
// LonMark objects: one object (CPelNetLM) with its own network variables and configuration
// properties (CPelNetLMCPCol), and the device's collection of objects (CPelNetLMCol).
#include "CPelNetNV.h"
#include "Collections.h"

namespace LnsNetLink {

class CPelNetLMCPCol : public virtual I709ConfigurationProperties {
public:
  CPelNetLMCPCol();
  ~CPelNetLMCPCol() override;
  void Init(const com::Ptr<lns::ConfigProperties>& cps);
  // The map is filled by Init and shared with the same object's network-variable collection.
  com::Ptr<com::Collection> CPAsNVMap() { return m_cpAsNvMap; }

  std::int32_t get_Count() override { return m_list->Count(); }
  com::Ptr<com::IEnumVARIANT> get_NewEnum() override { return m_list->NewEnum(); }
  // By key; fails when there is no property of that key.
  com::Ptr<I709ConfigurationProperty> Item(const com::Variant& vItem) override;

private:
  // This keeps the LNS collection referenced until the destructor releases it.
  com::Ptr<lns::ConfigProperties> m_lnsCps;
  com::Ptr<com::Collection> m_list;
  com::Ptr<com::Collection> m_cpAsNvMap;
};

class CPelNetLM : public virtual I709LMObject {
public:
  ~CPelNetLM() override;
  void Init(const com::Ptr<lns::LonMarkObject>& lm);

  std::string get_Description() override { return m_lm->get_Description(); }
  std::int16_t get_Index() override { return m_lm->get_Index(); }
  // This is null until Init has built the collection.
  com::Ptr<I709ConfigurationProperties> get_ConfigurationProperties() override { return m_cps; }
  com::Ptr<I709NetworkVariables> get_NetworkVariables() override { return m_nvs; }
  std::string get_Name() override { return m_lm->get_Name(); }
  com::Ptr<com::Object> get_PrimaryNV() override { return m_lm->get_PrimaryNV(); }
  // Test commands are accepted and ignored.
  void put_TestCommand(std::int16_t) override {}
  std::int16_t get_TestResults() override;
  std::int16_t get_LMObjectType() override { return m_lm->get_Type(); }
  // Unlike the test command, a type write goes through to the LNS object.
  void put_LMObjectType(std::int16_t value) override { m_lm->put_Type(value); }
  // Its network-variable objects, for the device's collection to share.
  void CollectNVWrappers(NVWrappers& into) const;

private:
  void BuildConfigProperties();
  void BuildNetworkVariables();
  com::Ptr<lns::LonMarkObject> m_lm;
  com::Ptr<I709NetworkVariables> m_nvs;
  // It is held as the concrete class so that BuildNetworkVariables can reach CPAsNVMap.
  com::Ptr<CPelNetLMCPCol> m_cps;
};

class CPelNetLMCol : public INodeLMCol {
public:
  CPelNetLMCol();
  ~CPelNetLMCol() override;
  void Init(const com::Ptr<lns::LonMarkObjects>& objects) override;

  std::int32_t get_Count() override { return m_list->Count(); }
  com::Ptr<com::IEnumVARIANT> get_NewEnum() override { return m_list->NewEnum(); }
  // By position from 1.
  com::Ptr<I709LMObject> Item(const com::Variant& vItem) override;
  void CollectNVWrappers(NVWrappers& into) const;

private:
  // Entries have no keys; they are added in the order LNS lists the objects.
  com::Ptr<com::Collection> m_list;
};

}  // namespace LnsNetLink
