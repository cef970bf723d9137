#pragma once
// Configuration properties: one LNS configuration property (CPelNetCP) and the device's
// collection of them (CPelNetCPCol), with values held back until a download.
#include <string>

#include "Collections.h"

namespace LnsNetLink {

class CPelNetCP : public virtual I709ConfigurationProperty {
public:
  void Init(const com::Ptr<lns::ConfigProperty>& cp);
  void DiscardPending() { m_vPending = com::Variant::null(); }
  void CommitPending();
  bool HasPending() const { return !m_vPending.isNull(); }

  std::int16_t get_ElementCount() override;
  std::int16_t get_ElementSize() override;
  std::string get_Name() override;
  bool get_StandardType() override;
  std::int16_t get_CPType() override;
  com::Variant get_Value() override;
  void put_Value(const com::Variant& CPValue) override;

private:
  com::Ptr<lns::ConfigProperty> m_cp;
  com::Variant m_vPending = com::Variant::null();
  bool m_bCommitting = false;
};

// Sorts LNS configuration properties: those whose description carries the "CPAsNV" marker go
// into `cpAsNvMap` under the network variable name the description gives, the others into
// `list` under "owner index|scope-index". Answers false when it ended on a failure.
bool SortConfigProperties(const std::vector<com::Ptr<lns::ConfigProperty>>& cps, com::Collection& list,
                          com::Collection& cpAsNvMap);

// The list's properties as items of an enumeration.
com::Ptr<com::IEnumVARIANT> EnumerateItems(const com::Collection& list);

class CPelNetCPCol : public INodeCPCol {
public:
  CPelNetCPCol();
  ~CPelNetCPCol() override;

  void Init(const com::Ptr<com::Collection>& list, const com::Ptr<com::Collection>& referenced) override;
  bool Upload() override;
  bool Download() override;
  bool HasPending() override;
  com::Ptr<com::Collection> CPAsNVMap() override { return m_cpAsNvMap; }

  std::int32_t get_Count() override { return m_list->Count(); }
  com::Ptr<com::IEnumVARIANT> get_NewEnum() override { return EnumerateItems(*m_list); }
  // By key only; nothing when there is no property of that key.
  com::Ptr<I709ConfigurationProperty> Item(const com::Variant& vItem) override;

  // The error Init raises when the device's properties cannot be uploaded.
  static constexpr std::int32_t kNoFileType2 = static_cast<std::int32_t>(0x800401B6u);

private:
  void AddReferencedCPs(const com::Ptr<com::Collection>& referenced);
  com::Ptr<com::Collection> m_list;
  com::Ptr<com::Collection> m_cpAsNvMap;
};

}  // namespace LnsNetLink
