#pragma once
// Network variables: one LNS network variable (CPelNetNV) and a set of them (CPelNetNVCol).
// A value travels by the Object Server's version and the variable's length: through a data
// point (3.2 or later, up to 32 bytes), explicit messages (3.2 or later, 33 bytes or more), or
// the variable's "RAW" text (older servers); a linked configuration property stands in for the
// variable where it is used.
#include <map>
#include <string>

#include "Collections.h"

namespace LnsNetLink {

// How many times WriteLongValue tries a failing step before the failure reaches the caller.
inline constexpr int kWriteLongValueTries = 3;

class CPelNetNV : public virtual I709NetworkVariable {
public:
  void Init(const com::Ptr<lns::NetworkVariable>& nv, const com::Ptr<lns::ConfigProperty>& linkedCp);

  std::string get_Comment() override;
  std::int16_t get_Index() override { return m_nv->get_Index(); }
  bool get_IsConfigurationVariable() override { return false; }
  std::int16_t get_Length() override { return m_nv->get_Length(); }
  std::string get_Name() override;
  std::int16_t get_NVType() override { return m_nv->get_SnvtType(); }
  bool get_UpdateWhenSoftOffline() override { return false; }
  com::Variant get_Value() override;
  void put_Value(const com::Variant& NVValue) override;

  com::Ptr<lns::ConfigProperty> linkedConfigProperty() const { return m_cp; }

private:
  bool UsesLinkedCP();
  com::Ptr<lns::DataPoint> GetDataPoint();
  com::Variant ReadRawValue();
  com::Variant FetchLongValue();
  void WriteLongValue(const com::Variant& NVValue);

  com::Ptr<lns::NetworkVariable> m_nv;
  com::Ptr<lns::ConfigProperty> m_cp;
};

// The name a network variable goes by: the LNS name, or the piece after the first ";" of its
// comment text when that has one.
std::string EffectiveName(const com::Ptr<lns::NetworkVariable>& nv);
// Tab-separated decimal fields of an array's bytes from index 0 to its upper bound.
std::string BytesToRawText(const com::Variant& value);
// Characters 2 to 10 of the device's program ID are the maker's programmable controller's.
bool IsProgrammableController();

// Network-variable objects by the variable's index.
using NVWrappers = std::map<std::int16_t, com::Ptr<CPelNetNV>>;

class CPelNetNVCol : public INodeNVCol {
public:
  CPelNetNVCol();
  ~CPelNetNVCol() override;
  void Init(const com::Ptr<lns::NetworkVariables>& nvs, const com::Ptr<com::Collection>& cpAsNvMap) override;
  // Objects made before (by the LonMark objects' collections) that Init takes over, instead of
  // making a second one, for a variable with the same linked property.
  void ShareWrappers(NVWrappers wrappers) { m_shared = std::move(wrappers); }
  void CollectWrappers(NVWrappers& into) const;

  std::int32_t get_Count() override { return m_list->Count(); }
  com::Ptr<com::IEnumVARIANT> get_NewEnum() override { return m_list->NewEnum(); }
  // A number selects a position (from 1), a text the network variable's index.
  com::Ptr<I709NetworkVariable> Item(const com::Variant& vItem) override;

private:
  com::Ptr<com::Collection> m_list;
  com::Ptr<com::Collection> m_cpAsNvMap;
  NVWrappers m_shared;
  NVWrappers m_made;  // what Init added, by index
};

}  // namespace LnsNetLink
