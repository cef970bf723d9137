/*
 * Builds the LonMark object side of the node. CPelNetLMCol wraps each LNS LonMark object in a
 * CPelNetLM. Each CPelNetLM builds its configuration-property collection first and then its
 * network-variable collection, which it links to that object's CPAsNV map. CollectNVWrappers walks
 * every object to gather its variable wrappers for the device's collection.
 */
#include "CPelNetLM.h"

#include "CPelNetCP.h"
#include "CPelNetNV.h"

namespace LnsNetLink {

using com::Variant;

// ---- CPelNetLMCPCol --------------------------------------------------------------------------

CPelNetLMCPCol::CPelNetLMCPCol() : m_list(com::make<com::Collection>()), m_cpAsNvMap(com::make<com::Collection>()) {}

CPelNetLMCPCol::~CPelNetLMCPCol() {
  m_lnsCps.reset();
  m_list->Clear();
  m_cpAsNvMap->Clear();
}

void CPelNetLMCPCol::Init(const com::Ptr<lns::ConfigProperties>& cps) {
  m_lnsCps = cps;
  // A null set leaves both collections empty, and later calls answer from them without touching
  // LNS.
  if (!cps) return;
  // Any failure while reading or sorting ends quietly, keeping what was sorted so far; the sort's
  // result is not checked.
  com::guard([&] {
    std::vector<com::Ptr<lns::ConfigProperty>> items;
    for (std::int32_t i = 1; i <= cps->get_Count(); ++i) items.push_back(cps->Item(Variant(i)));
    SortConfigProperties(items, *m_list, *m_cpAsNvMap);
  });
}

com::Ptr<I709ConfigurationProperty> CPelNetLMCPCol::Item(const Variant& vItem) {
  // Unlike CPelNetCPCol::Item, a missing key raises here instead of answering nullptr.
  return m_list->Item(Variant(com::Trim(vItem.toString()))).as<I709ConfigurationProperty>();
}

// ---- CPelNetLM -------------------------------------------------------------------------------

CPelNetLM::~CPelNetLM() {
  m_nvs.reset();
  m_cps.reset();
  m_lm.reset();
}

void CPelNetLM::Init(const com::Ptr<lns::LonMarkObject>& lm) {
  if (!lm) com::Raise(com::vbErrObjectNotSet);
  m_lm = lm;
  // The properties must come first, because the variables are linked through their CPAsNV map.
  BuildConfigProperties();
  BuildNetworkVariables();
}

void CPelNetLM::BuildConfigProperties() {
  auto cps = com::make<CPelNetLMCPCol>();
  m_cps = cps;
  cps->Init(m_lm->get_ConfigProperties());
}

void CPelNetLM::BuildNetworkVariables() {
  // This check lets BuildNetworkVariables run even when the properties were not built first.
  if (!m_cps) BuildConfigProperties();
  auto nvs = com::make<CPelNetNVCol>();
  m_nvs = nvs;
  // The object's variables are linked to that same object's properties held as variables.
  nvs->Init(m_lm->get_NetworkVariables(), m_cps->CPAsNVMap());
}

void CPelNetLM::CollectNVWrappers(NVWrappers& into) const {
  // Nothing is collected unless m_nvs really is a CPelNetNVCol.
  if (auto nvs = std::dynamic_pointer_cast<CPelNetNVCol>(m_nvs)) nvs->CollectWrappers(into);
}

// The LNS test results are reduced to an integer through their default member.
std::int16_t CPelNetLM::get_TestResults() { return com::defaultMember(m_lm->get_TestResults()).toInteger(); }

// ---- CPelNetLMCol ----------------------------------------------------------------------------

CPelNetLMCol::CPelNetLMCol() : m_list(com::make<com::Collection>()) {}

CPelNetLMCol::~CPelNetLMCol() { m_list->Clear(); }

void CPelNetLMCol::Init(const com::Ptr<lns::LonMarkObjects>& objects) {
  if (!objects) return;
  for (std::int32_t i = 1; i <= objects->get_Count(); ++i) {
    com::Ptr<lns::LonMarkObject> lm;
    // If an object cannot be fetched, the build ends without adding an entry for it.
    if (com::guard([&] { lm = objects->Item(Variant(i)); })) break;
    auto item = com::make<CPelNetLM>();
    auto failed = com::guard([&] { item->Init(lm); });
    // An object whose build failed part-way stays with what it got, and ends the build.
    m_list->Add(Variant(com::Ptr<I709LMObject>(item)));
    if (failed) break;
  }
}

void CPelNetLMCol::CollectNVWrappers(NVWrappers& into) const {
  for (std::int32_t i = 1; i <= m_list->Count(); ++i)
    if (auto lm = m_list->Item(Variant(i)).as<CPelNetLM>()) lm->CollectNVWrappers(into);
}

com::Ptr<I709LMObject> CPelNetLMCol::Item(const Variant& vItem) { return m_list->Item(vItem).as<I709LMObject>(); }

}  // namespace LnsNetLink
