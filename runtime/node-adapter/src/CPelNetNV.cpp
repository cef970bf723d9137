#include "CPelNetNV.h"

#include <optional>

#include "Globals.h"
#include "ui/seams.h"

namespace LnsNetLink {

using com::Variant;
using Bytes = std::vector<std::uint8_t>;

namespace {
constexpr const char* kProgrammablePrefix = "0009C5200";
constexpr std::int16_t kFetchRequest = 0x73;
}  // namespace

std::string EffectiveName(const com::Ptr<lns::NetworkVariable>& nv) {
  std::string comment = nv->get_Comment();
  auto first = comment.find(';');
  if (first == std::string::npos) return nv->get_Name();
  auto second = comment.find(';', first + 1);
  return comment.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

bool IsProgrammableController() { return com::Mid(RequireAppDevice()->get_ProgramId(), 2, 9) == kProgrammablePrefix; }

std::string BytesToRawText(const Variant& value) {
  const com::Array& a = value.toArray();
  std::string text;
  for (std::int32_t i = 0; i <= a.ubound(); ++i) {
    if (i > 0) text += '\t';
    if (i >= a.lbound()) text += std::to_string(a.get(i).toByte());
  }
  return text;
}

void CPelNetNV::Init(const com::Ptr<lns::NetworkVariable>& nv, const com::Ptr<lns::ConfigProperty>& linkedCp) {
  if (!nv) com::Raise(com::vbErrObjectNotSet);
  m_nv = nv;
  m_cp = linkedCp;
}

std::string CPelNetNV::get_Comment() {
  return com::guardOr(std::string(), [&] { return m_nv->get_Comment(); });
}

std::string CPelNetNV::get_Name() { return EffectiveName(m_nv); }

bool CPelNetNV::UsesLinkedCP() {
  return m_cp && m_nv->get_ConfigPropFlag() != 0 && !IsProgrammableController();
}

com::Ptr<lns::DataPoint> CPelNetNV::GetDataPoint() {
  if (UsesLinkedCP()) return m_cp->GetDataPoint(0, 0);
  return m_nv->GetDataPoint(0);
}

Variant CPelNetNV::get_Value() {
  // One snapshot of the network for the value's few look-ups: the locks are taken once, and
  // rows read before stay read while nobody writes.
  std::optional<lns::ReadTransaction> snapshot;
  if (auto device = GetLnsAppDevice()) snapshot.emplace(*device);
  if (EffectiveName(m_nv) == "nciLocation") {
    // Made from the device's name: 30 characters padded with zeros, and the closing zero.
    std::string name = RequireAppDevice()->get_Name();
    std::int32_t length = com::Len(name);
    if (length > 30) com::Raise(com::vbErrInvalidCall, "The device name is longer than 30 characters");
    return StrToBytStr(name + std::string(static_cast<std::size_t>(30 - length), '\0'));
  }
  if (IsObjSvr32OrLater()) {
    if (m_nv->get_Length() <= 32) return GetDataPoint()->get_Value();
    return FetchLongValue();
  }
  if (UsesLinkedCP()) return m_cp->get_Value();
  return ReadRawValue();
}

void CPelNetNV::put_Value(const Variant& NVValue) {
  if (IsObjSvr32OrLater()) {
    if (m_nv->get_Length() <= 32)
      GetDataPoint()->put_Value(NVValue);
    else
      WriteLongValue(NVValue);
    return;
  }
  if (UsesLinkedCP()) {
    m_cp->put_Value(NVValue);
    return;
  }
  // The format is chosen before every write: the variable object may never have been read.
  m_nv->put_ValueFormat("RAW");
  m_nv->put_Value(BytesToRawText(NVValue));
}

Variant CPelNetNV::ReadRawValue() {
  m_nv->put_ValueFormat("RAW");
  Bytes bytes;
  for (const auto& piece : com::Split(m_nv->get_Value(), "\t")) bytes.push_back(Variant(piece).toByte());
  return Variant(com::Array::bytes(std::move(bytes)));
}

Variant CPelNetNV::FetchLongValue() {
  auto mp = RequireAppDevice()->GetMessagePoint(1);
  mp->Prepare();
  auto request = mp->get_RequestPoint();
  request->put_MsgCode(kFetchRequest);
  int index = m_nv->get_Index();
  Bytes data(5, 0);
  // Indexes from 63 on go as 255 followed by the index in two bytes, high byte first.
  bool escaped = index >= 63;
  if (escaped) {
    data[0] = 255;
    data[1] = static_cast<std::uint8_t>((index >> 8) & 0xFF);
    data[2] = static_cast<std::uint8_t>(index & 0xFF);
  } else {
    data[0] = static_cast<std::uint8_t>(index);
  }
  request->put_Value(Variant(com::Array::bytes(data)));
  Bytes reply = mp->SendRequest(request)->get_Value().toBytes();
  // The reply repeats the index in the form of the request (response code, index, value).
  std::size_t offset = escaped ? 4 : 2;
  std::size_t length = static_cast<std::size_t>(m_nv->get_Length());
  if (reply.size() < offset + length) com::Raise(com::vbErrSubscript, "The device's reply is too short");
  return Variant(com::Array::bytes(Bytes(reply.begin() + static_cast<std::ptrdiff_t>(offset),
                                         reply.begin() + static_cast<std::ptrdiff_t>(offset + length))));
}

void CPelNetNV::WriteLongValue(const Variant& NVValue) {
  // Each failure of a step shows one box and the step runs again; a step that has failed
  // kWriteLongValueTries times passes its error to the caller. Every step has its own count, so
  // a passing failure of one step does not shorten the tries of a later one.
  auto step = [&](const std::function<void()>& f) {
    for (int failures = 1;; ++failures) {
      auto e = com::guard(f);
      if (!e) return;
      std::string index = com::guardOr(std::string(), [&] { return std::to_string(m_nv->get_Index()); });
      ui::MsgBox("Error Writing NV:" + index + " Error #" + std::to_string(e->number()) + " - " + e->description(),
                 ui::vbOKOnly | ui::vbInformation, "Error");
      if (failures >= kWriteLongValueTries) throw *e;
    }
  };
  com::Ptr<lns::MessagePoint> mp;
  com::Ptr<lns::DataPoint> update;
  Bytes data;
  std::int16_t selector = 0;
  step([&] {
    mp = RequireAppDevice()->GetMessagePoint(1);
    update = mp->get_UpdatePoint();
  });
  step([&] { data.assign(static_cast<std::size_t>(m_nv->get_Length()) + 1, 0); });
  step([&] { selector = m_nv->get_Selector(); });
  int high = (selector & 0xFF00) / 256;
  int low = selector & 0xFF;
  step([&] { update->put_MsgCode(static_cast<std::int16_t>(high | 0x80)); });
  step([&] {
    data[0] = static_cast<std::uint8_t>(low);
    const com::Array& a = NVValue.toArray();
    for (std::int32_t i = 0; i <= a.ubound(); ++i) {
      std::uint8_t b = a.get(i).toByte();
      if (static_cast<std::size_t>(i) + 1 >= data.size()) com::Raise(com::vbErrSubscript);
      data[static_cast<std::size_t>(i) + 1] = b;
    }
  });
  step([&] {
    update->put_SendFlag(true);
    update->put_Value(Variant(com::Array::bytes(data)));
  });
}

// ---- CPelNetNVCol ----------------------------------------------------------------------------

CPelNetNVCol::CPelNetNVCol() : m_list(com::make<com::Collection>()) {}

CPelNetNVCol::~CPelNetNVCol() {
  m_made.clear();
  m_list->Clear();
  // The map is shared with the configuration property collection that made it.
  if (m_cpAsNvMap) m_cpAsNvMap->Clear();
}

namespace {
bool sameProperty(const com::Ptr<lns::ConfigProperty>& a, const com::Ptr<lns::ConfigProperty>& b) {
  return a == b || (a && b && a->id() == b->id());
}
}  // namespace

void CPelNetNVCol::CollectWrappers(NVWrappers& into) const { into.insert(m_made.begin(), m_made.end()); }

void CPelNetNVCol::Init(const com::Ptr<lns::NetworkVariables>& nvs, const com::Ptr<com::Collection>& cpAsNvMap) {
  m_cpAsNvMap = cpAsNvMap;
  // Taken over only by this build.
  NVWrappers shared = std::move(m_shared);
  m_shared.clear();
  if (!nvs) return;
  bool programmable = com::guardOr(false, [] { return IsProgrammableController(); });
  for (std::int32_t i = 1; i <= nvs->get_Count(); ++i) {
    auto failed = com::guard([&] {
      auto nv = nvs->Item(Variant(i));
      com::Ptr<lns::ConfigProperty> linked;
      if (nv->get_ConfigPropFlag() != 0 && !programmable && m_cpAsNvMap) {
        std::string name = EffectiveName(nv);
        auto found = m_cpAsNvMap->TryItem(Variant(name));
        if (!found) found = m_cpAsNvMap->TryItem(Variant(name + ":" + std::to_string(nv->get_Index())));
        if (found) linked = found->as<lns::ConfigProperty>();
      }
      std::int16_t index = nv->get_Index();
      com::Ptr<CPelNetNV> item;
      auto found = shared.find(index);
      if (found != shared.end() && sameProperty(found->second->linkedConfigProperty(), linked)) {
        item = found->second;
      } else {
        item = com::make<CPelNetNV>();
        item->Init(nv, linked);
      }
      m_list->Add(Variant(com::Ptr<I709NetworkVariable>(item)), Variant(std::to_string(index)));
      m_made.emplace(index, item);
    });
    if (failed) break;  // what was added stays
  }
}

com::Ptr<I709NetworkVariable> CPelNetNVCol::Item(const Variant& vItem) {
  return m_list->Item(vItem).as<I709NetworkVariable>();
}

}  // namespace LnsNetLink
