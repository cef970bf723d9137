/*
 * Wraps LNS configuration properties for the node model. A CPelNetCP keeps every write as a
 * pending value and answers reads from it; it writes to LNS only when CommitPending calls
 * put_Value with the committing flag set. SortConfigProperties files each property into the
 * collection under "owner|scope-index", or files those marked CPAsNV into a map under a network
 * variable name. CPelNetCPCol::Init uploads, sorts and then adds referenced properties. Upload
 * drops pending values; Download commits them, commits the device in management mode 1 and uploads
 * again.
 */
#include "CPelNetCP.h"

#include "Globals.h"

namespace LnsNetLink {

using com::Variant;

namespace {
com::Ptr<com::Object> deviceInterface() { return RequireAppDevice()->get_Interface(); }

com::Ptr<com::Object> ownerOf(const com::Ptr<lns::ConfigProperty>& cp) {
  // The owner is the "Parent" of the property's container, read through a late-bound property.
  return com::getProperty(cp->get_Container(), "Parent").toObject();
}

// -1 for a property of the device itself, otherwise the owner's index.
std::int16_t ownerIndex(const com::Ptr<lns::ConfigProperty>& cp, const Variant& deviceClassId) {
  auto owner = ownerOf(cp);
  // Class IDs are compared as longs. If the owner's class matches the device's, the result is -1,
  // so the key starts "-1|".
  if (com::getProperty(owner, "ClassId").toLong() == deviceClassId.toLong()) return -1;
  return com::getProperty(owner, "index").toInteger();
}

std::string typeKey(const com::Ptr<lns::ConfigProperty>& cp) {
  // For scope 0 and index 17, for example, this gives "0-17".
  return com::Trim(std::to_string(cp->get_TypeScope())) + "-" + com::Trim(std::to_string(cp->get_TypeIndex()));
}

void uploadConfigProperties() { com::callMethod(deviceInterface(), "UploadConfigProperties", {Variant(std::int16_t(1))}); }
}  // namespace

// ---- CPelNetCP -------------------------------------------------------------------------------

void CPelNetCP::Init(const com::Ptr<lns::ConfigProperty>& cp) {
  // A null property raises before any state changes.
  if (!cp) com::Raise(com::vbErrObjectNotSet);
  m_cp = cp;
  // Re-initialising drops any pending value.
  m_vPending = Variant::null();
  m_bCommitting = false;
}

void CPelNetCP::CommitPending() {
  if (!HasPending()) return;
  // The flag makes put_Value write through instead of storing. It is cleared before a rethrow, so
  // later writes are held again.
  m_bCommitting = true;
  auto e = com::guard([&] { put_Value(m_vPending); });
  m_bCommitting = false;
  if (e) throw *e;  // the pending value stays for a later download
  // The pending value is cleared only after the write succeeded.
  m_vPending = Variant::null();
}

std::int16_t CPelNetCP::get_ElementCount() { return m_cp->get_ElementCount(); }
std::int16_t CPelNetCP::get_ElementSize() { return m_cp->get_ElementSize(); }

std::string CPelNetCP::get_Name() {
  // If the owner's index cannot be read, 1 is used. Scope 0, index 5 and owner 2 give "1|1|0-5|2".
  std::int16_t owner = com::guardOr<std::int16_t>(1, [&] { return com::getProperty(ownerOf(m_cp), "index").toInteger(); });
  return "1|1|" + typeKey(m_cp) + "|" + std::to_string(owner);
}

bool CPelNetCP::get_StandardType() { return m_cp->get_TypeScope() == 0; }
std::int16_t CPelNetCP::get_CPType() { return m_cp->get_TypeIndex(); }

Variant CPelNetCP::get_Value() {
  // A pending value hides the device's value, so callers read back what they wrote before any
  // download.
  if (HasPending()) return m_vPending;
  // For servers that IsObjSvr32OrLater accepts, the value is read through data point (0, 0)
  // instead of the property itself.
  if (IsObjSvr32OrLater()) return m_cp->GetDataPoint(0, 0)->get_Value();
  return m_cp->get_Value();
}

void CPelNetCP::put_Value(const Variant& CPValue) {
  // Outside a commit each write replaces the last, so only the final value before Download is
  // written.
  if (!m_bCommitting) {
    m_vPending = CPValue;
    return;
  }
  if (IsObjSvr32OrLater())
    m_cp->GetDataPoint(0, 0)->put_Value(CPValue);
  else
    m_cp->put_Value(CPValue);
}

// ---- sorting ---------------------------------------------------------------------------------

bool SortConfigProperties(const std::vector<com::Ptr<lns::ConfigProperty>>& cps, com::Collection& list,
                          com::Collection& cpAsNvMap) {
  // The device's class ID is fetched once, on the first ordinary property, so a list made only of
  // CPAsNV properties never asks the device.
  Variant deviceClassId;
  bool haveClassId = false;
  for (const auto& lnsCp : cps) {
    auto failed = com::guard([&] {
      auto cp = com::make<CPelNetCP>();
      if (!lnsCp) com::Raise(com::vbErrObjectNotSet);
      std::string description = lnsCp->get_Description();
      // The marker is matched case-insensitively anywhere in the description.
      if (com::icontains(description, "CPAsNV")) {
        // Held as a network variable: found through that variable's name ("name" or "name:index").
        com::guard([&] {
          auto pieces = com::Split(description, ";");
          cpAsNvMap.Add(Variant(lnsCp), Variant(pieces.at(1)));
        });
        return;
      }
      cp->Init(lnsCp);
      if (!haveClassId) {
        deviceClassId = com::getProperty(deviceInterface(), "ClassId");
        haveClassId = true;
      }
      auto key = std::to_string(ownerIndex(lnsCp, deviceClassId)) + "|" + typeKey(lnsCp);
      list.Add(Variant(com::Ptr<I709ConfigurationProperty>(cp)), Variant(key));
    });
    // Any error on one property, including one raised by Add, ends the sort with false; properties
    // added earlier stay in the list.
    if (failed) return false;
  }
  return true;
}

com::Ptr<com::IEnumVARIANT> EnumerateItems(const com::Collection& list) { return list.NewEnum(); }

// ---- CPelNetCPCol ----------------------------------------------------------------------------

CPelNetCPCol::CPelNetCPCol() : m_list(com::make<com::Collection>()), m_cpAsNvMap(com::make<com::Collection>()) {}

CPelNetCPCol::~CPelNetCPCol() {
  m_list->Clear();
  m_cpAsNvMap->Clear();
}

void CPelNetCPCol::Init(const com::Ptr<com::Collection>& list, const com::Ptr<com::Collection>& referenced) {
  // Only the upload request is made here, since m_list is still empty. A refusal raises
  // kNoFileType2.
  if (!Upload())
    com::Raise(kNoFileType2, "Device does not support File Type II Configuration Properties",
               "LcaObjectServerLib::CPCollection");
  std::vector<com::Ptr<lns::ConfigProperty>> cps;
  if (list) {
    // LNS collections count from 1.
    for (std::int32_t i = 1; i <= list->Count(); ++i) cps.push_back(list->Item(Variant(i)).as<lns::ConfigProperty>());
  }
  // After a failed sort the referenced properties are not added.
  if (!SortConfigProperties(cps, *m_list, *m_cpAsNvMap)) return;
  AddReferencedCPs(referenced);
}

void CPelNetCPCol::AddReferencedCPs(const com::Ptr<com::Collection>& referenced) {
  if (!referenced) return;
  // A single guard covers the whole loop, so the first failure silently stops the remaining
  // referenced properties.
  com::guard([&] {
    for (std::int32_t i = 1; i <= referenced->Count(); ++i) {
      auto lnsCp = referenced->Item(Variant(i)).as<lns::ConfigProperty>();
      auto cp = com::make<CPelNetCP>();
      cp->Init(lnsCp);
      std::string description = com::getProperty(ownerOf(lnsCp), "Description").toString();
      // Mid counts from 1, so the owner part of the key is the second character of the owner's
      // description. An owner "#2 ..." with type 0-9 gives "2|0-9".
      std::int16_t digit = Variant(com::Mid(description, 2, 1)).toInteger();
      m_list->Add(Variant(com::Ptr<I709ConfigurationProperty>(cp)),
                  Variant(std::to_string(digit) + "|" + typeKey(lnsCp)));
    }
  });
}

namespace {
std::vector<com::Ptr<CPelNetCP>> propertiesOf(const com::Collection& list) {
  std::vector<com::Ptr<CPelNetCP>> r;
  for (std::int32_t i = 1; i <= list.Count(); ++i) r.push_back(list.Item(Variant(i)).as<CPelNetCP>());
  return r;
}
}  // namespace

bool CPelNetCPCol::Upload() {
  // Pending values are dropped first, so get_Value shows the freshly uploaded values.
  for (auto& cp : propertiesOf(*m_list)) cp->DiscardPending();
  // A refused upload request is a failed upload: the caller must not take the values as fresh.
  return !com::guard(uploadConfigProperties);
}

bool CPelNetCPCol::Download() {
  for (auto& cp : propertiesOf(*m_list)) {
    // The first commit that fails ends Download with false. Properties committed before it stay
    // written, and the later ones keep their pending values.
    if (com::guard([&] { cp->CommitPending(); })) return false;
  }
  bool ok = !com::guard([] {
    if (IsObjSvr32OrLater()) {
      auto system = GetLnsSystem();
      if (!system) com::Raise(com::vbErrObjectNotSet);
      // The device is committed only while the system's management mode is 1.
      if (system->get_MgmtMode() == 1) RequireAppDevice()->Commit();
    }
  });
  // The properties are re-uploaded only when every earlier step succeeded.
  if (ok) ok = !com::guard(uploadConfigProperties);
  return ok;
}

bool CPelNetCPCol::HasPending() {
  for (auto& cp : propertiesOf(*m_list))
    if (cp->HasPending()) return true;
  return false;
}

com::Ptr<I709ConfigurationProperty> CPelNetCPCol::Item(const Variant& vItem) {
  auto found = com::guardOr<std::optional<Variant>>(std::nullopt, [&] {
    // The key is trimmed. Any lookup error, like a missing key, answers nullptr rather than
    // raising.
    return m_list->TryItem(Variant(com::Trim(vItem.toString())));
  });
  if (!found) return nullptr;
  return found->as<I709ConfigurationProperty>();
}

}  // namespace LnsNetLink
