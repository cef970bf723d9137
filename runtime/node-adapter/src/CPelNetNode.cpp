/*
 * Adapts one LNS application device to the I709 node interfaces. InitDevice stores the device,
 * system, server version and related flags as library-wide values, retrying failed steps, and
 * builds the LonMark-object collection. The property and variable collections are built lazily on
 * first access, each inside one read snapshot. The variable collection needs the property
 * collection's map and reuses the variable objects the LonMark collection made. Version, comment,
 * state and comm-status getters read the device again on every call through RequireAppDevice, so
 * they raise error 91 when no device is set.
 */
#include "lnsnetlink/CPelNetNode.h"

#include <cstdlib>

#include "CPelNetLM.h"
#include "Collections.h"
#include "Globals.h"
#include "lns/lns.h"
#include "ui/seams.h"

namespace LnsNetLink {

using com::Variant;

namespace {
// Compared in InitDevice with characters 2 to 6 of the program ID to set m_bMakerDevice, which
// IsRecognisedMessage uses for code 0x51.
constexpr const char* kMakerId = "0009C";
// One count for all InitDevice steps together, not per step: the eleventh failure anywhere shows
// the message box and ends InitDevice.
constexpr int kInitDeviceMaxFailures = 11;

// Reads a property of the device's interface object by its name through com::getProperty;
// RequireAppDevice raises error 91 first when no device is set.
Variant interfaceMember(const char* name) {
  return com::getProperty(RequireAppDevice()->get_Interface(), name);
}

com::Ptr<lns::LonMarkObjects> lonMarkObjectsOfDevice() {
  return com::cast<lns::LonMarkObjects>(interfaceMember("LonMarkObjects").toObject());
}

// The device's self-documentation string, as the device carries it.
std::string deviceSelfDoc() { return RequireAppDevice()->get_DeviceSelfDoc(); }

// Runs a collection build against one snapshot of the device's network database.
template <class F>
void inOneRead(F&& build) {
  // Without a device there is nothing to lock, so the build still runs, only without a snapshot;
  // with a device the ReadTransaction lives until the build returns.
  auto device = GetLnsAppDevice();
  if (!device) {
    build();
    return;
  }
  lns::ReadTransaction snapshot(*device);
  build();
}

// "" and texts that are no number count as 0.
std::int16_t versionNumber(const std::string& text) {
  // For example "3" gives 3, while "x" and "" both give 0.
  Variant v(text);
  if (text.empty() || !v.isNumeric()) return 0;
  return v.toInteger();
}
}  // namespace

// A new node starts from version -1, no system, no device and no owner until its own InitDevice
// runs.
CPelNetNode::CPelNetNode() {
  m_bServerConnected = false;
  ResetGlobals();
}

CPelNetNode::~CPelNetNode() {
  // The collections are released first, while the device they wrap is still set in the
  // library-wide values.
  m_lmCol.reset();
  m_nvCol.reset();
  m_cpCol.reset();
  // Only the node whose InitDevice set the values takes them along: the service window
  // attaches a new node before it releases the old one.
  if (GetGlobalsOwner() == this) ResetGlobals();
}

void CPelNetNode::InitDevice(com::Ptr<lns::AppDevice>& oLnsAppDevice, com::Ptr<lns::System>& oLnsSystem,
                             float& sLnsObjSvrVersion, bool& bSupportsFileType2Config,
                             com::Ptr<com::Collection>& cCPsRefNVsCol) {
  // Failures share one count: a step that throws runs again at once, and failures of earlier steps
  // leave fewer tries for later ones.
  int iTryCount = 0;
  std::string programId, maker;
  const std::function<void()> steps[] = {
      [&] { SetObjSvrVersion(sLnsObjSvrVersion); },
      [&] { SetLnsSystem(oLnsSystem); },
      [&] {
        SetLnsAppDevice(oLnsAppDevice);
        // Setting the owner together with the device lets this node's destructor reset the values
        // later, and no other node's destructor.
        SetGlobalsOwner(this);
      },
      [&] { SetSupportsFileType2(bSupportsFileType2Config); },
      [&] { SetCPsRefNVsCol(cCPsRefNVsCol); },
      [&] {
        // A null device raises here after SetLnsAppDevice has already stored null; each retry
        // fails the same way until the count runs out.
        if (!oLnsAppDevice) com::Raise(com::vbErrObjectNotSet);
        programId = oLnsAppDevice->get_ProgramId();
      },
      [&] { maker = com::Mid(programId, 2, 5); },
      [&] { m_bMakerDevice = maker == kMakerId; },
  };
  for (const auto& step : steps) {
    for (;;) {
      // guard answers the error, or nothing on success; success moves on to the next step.
      if (!com::guard(step)) break;
      if (++iTryCount >= kInitDeviceMaxFailures) {
        ui::MsgBox("CPelNetNode::InitDevice iTryCount = " + std::to_string(iTryCount), ui::vbOKOnly, "LnsNetLink");
        return;
      }
    }
  }
  // Built only once: a repeated InitDevice keeps the LonMark collection made before. After the
  // early return it is not built here; GetObject builds it on demand.
  if (!m_lmCol) BuildLonMarkObjects();
}

void CPelNetNode::BuildLonMarkObjects() {
  m_lmCol = collectionFactory().lonMarkObjects();
  // A failing read is swallowed by guard, and the empty or partly filled collection is still kept.
  inOneRead([&] { com::guard([&] { m_lmCol->Init(lonMarkObjectsOfDevice()); }); });
}

void CPelNetNode::put_ServerConnected(bool value) { m_bServerConnected = value; }

com::Ptr<INodeCPCol> CPelNetNode::ConfigPropertyCollection() {
  // Goes through get_ConfigurationProperties for its lazy build and answers the internal
  // interface, which has Upload, Download and HasPending.
  get_ConfigurationProperties();
  return m_cpCol;
}

bool CPelNetNode::UploadFromDevice() { return ConfigPropertyCollection()->Upload(); }

bool CPelNetNode::DownloadToDevice() {
  // With file-type-2 support the download goes through the property collection, which is built
  // first if needed.
  if (GetSupportsFileType2()) return ConfigPropertyCollection()->Download();
  // Without file-type-2 support nothing is written; values still waiting for a download would
  // be lost without notice, so that is no success.
  return !(m_cpCol && m_cpCol->HasPending());
}

// Answers null when no device is set, unlike the getters that go through RequireAppDevice.
com::Ptr<lns::AppDevice> CPelNetNode::get_TolvanDevice() { return GetLnsAppDevice(); }

// The caller keeps the returned pointer to hold the read snapshot open; releasing it ends the
// transaction. Answers null without a device.
std::shared_ptr<void> CPelNetNode::BeginRead() {
  auto device = GetLnsAppDevice();
  if (!device) return nullptr;
  return std::make_shared<lns::ReadTransaction>(*device);
}

// ---- I709Node --------------------------------------------------------------------------------

std::int16_t CPelNetNode::get_Channel() {
  // The channel object's default member is read as text, trimmed and turned into a number.
  return Variant(com::Trim(com::defaultMember(RequireAppDevice()->get_Channel()).toString())).toInteger();
}

std::string CPelNetNode::get_Comment() {
  // Everything after the first ';' of the self-documentation, or "" without one; for example
  // "&1.2@x;Room" gives "Room".
  std::string s = deviceSelfDoc();
  auto p = s.find(';');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

namespace {
// All LNS configuration properties of the device under their keys: the device's own as
// "scope-index", those of LonMark object i (from 1) as "i-1|scope-index".
com::Ptr<com::Collection> CollectLnsConfigProperties() {
  auto list = com::make<com::Collection>();
  auto add = [&](const com::Ptr<lns::ConfigProperty>& cp, const std::string& key) {
    // Two properties under one key: the later one is left out, the others stay.
    auto e = com::guard([&] { list->Add(Variant(cp), Variant(key)); });
    // Only a duplicate-key error is ignored; any other failure of Add propagates and ends the
    // whole collection build.
    if (e && e->number() != com::vbErrDuplicateKey) throw *e;
  };
  auto typeKey = [](const com::Ptr<lns::ConfigProperty>& cp) {
    // For example scope 0 and index 17 give "0-17"; the same property of the second LonMark object
    // is keyed "1|0-17".
    return com::Trim(std::to_string(cp->get_TypeScope())) + "-" + com::Trim(std::to_string(cp->get_TypeIndex()));
  };
  auto own = com::cast<lns::ConfigProperties>(interfaceMember("ConfigProperties").toObject());
  if (!own) com::Raise(com::vbErrObjectNotSet);
  for (std::int32_t i = 1; i <= own->get_Count(); ++i) {
    auto cp = own->Item(Variant(i));
    add(cp, typeKey(cp));
  }
  auto lms = interfaceMember("LonMarkObjects").toObject();
  std::int32_t count = com::getProperty(lms, "count").toLong();
  // The LonMark objects are read by name, with Item taking positions from 1; the key's object
  // number is i-1, so it starts at 0.
  for (std::int32_t i = 1; i <= count; ++i) {
    auto lm = com::getProperty(lms, "Item", {Variant(i)}).toObject();
    auto cps = com::cast<lns::ConfigProperties>(com::getProperty(lm, "ConfigProperties").toObject());
    if (!cps) com::Raise(com::vbErrObjectNotSet);
    for (std::int32_t k = 1; k <= cps->get_Count(); ++k) {
      auto cp = cps->Item(Variant(k));
      add(cp, std::to_string(i - 1) + "|" + typeKey(cp));
    }
  }
  return list;
}
}  // namespace

com::Ptr<I709ConfigurationProperties> CPelNetNode::get_ConfigurationProperties() {
  // Built only once: a failure while reading the device is swallowed by guard, and the partly
  // filled collection is kept and never rebuilt.
  if (!m_cpCol) {
    m_cpCol = collectionFactory().configProperties();
    inOneRead([&] {
      com::guard([&] {
        auto list = CollectLnsConfigProperties();
        m_cpCol->Init(list, GetCPsRefNVsCol());
      });
    });
  }
  return m_cpCol;
}

com::Ptr<I709NetworkVariables> CPelNetNode::get_NetworkVariables() {
  if (!m_nvCol) {
    // The property collection must exist first, because its CPAsNVMap gives the variables their
    // linked properties.
    if (!m_cpCol) get_ConfigurationProperties();
    m_nvCol = collectionFactory().networkVariables();
    // A variable of a LonMark object keeps the one object its collection made for it.
    auto own = std::dynamic_pointer_cast<CPelNetNVCol>(m_nvCol);
    auto lms = std::dynamic_pointer_cast<CPelNetLMCol>(m_lmCol);
    // Objects are shared only when both collections are this library's own types; collections from
    // a test factory, or a LonMark collection not yet built, skip the sharing.
    if (own && lms) {
      NVWrappers wrappers;
      lms->CollectNVWrappers(wrappers);
      own->ShareWrappers(std::move(wrappers));
    }
    inOneRead([&] {
      // A failure is swallowed here too, and the variable collection keeps whatever it had added
      // by then.
      com::guard([&] {
        auto nvs = com::cast<lns::NetworkVariables>(interfaceMember("NetworkVariables").toObject());
        m_nvCol->Init(nvs, m_cpCol->CPAsNVMap());
      });
    });
  }
  return m_nvCol;
}

std::int16_t CPelNetNode::get_MajorVersion() {
  std::string s = deviceSelfDoc();
  // Reads self-documentation of the form "&major.minor@..."; text not starting with "&" gives 0,
  // and a missing dot raises invalid call. For example "&3.10@x" gives 3.
  if (com::Left(s, 1) != "&") return 0;
  auto dot = s.find('.');
  if (dot == std::string::npos) com::Raise(com::vbErrInvalidCall);
  return versionNumber(s.substr(1, dot - 1));
}

std::int16_t CPelNetNode::get_MinorVersion() {
  std::string s = deviceSelfDoc();
  if (com::Left(s, 1) != "&") return 0;
  auto dot = s.find('.');
  // Unlike the major version, a missing dot gives 0 here; "&3.10@x" gives 10, while "&3.10"
  // without an at sign raises.
  if (dot == std::string::npos) return 0;
  auto at = s.find('@');
  // The minor version ends before the first at sign, which must come after the dot.
  if (at == std::string::npos || at <= dot) com::Raise(com::vbErrInvalidCall);
  return versionNumber(s.substr(dot + 1, at - dot - 1));
}

std::int16_t CPelNetNode::ReadDeviceState() {
  std::int16_t state = 0;
  auto e = com::guard([&] { state = RequireAppDevice()->get_State(); });
  // A read error gives -1 when its description names NS subsystem error 26, any other error gives
  // -2; states 2, 3, 4, 6 and 12 pass through, and every other state gives 0.
  if (e) return com::icontains(e->description(), "Subsystem:  NS, #26") ? -1 : -2;
  switch (state) {
    case 2:
    case 3:
    case 4:
    case 6:
    case 12:
      return state;
    default:
      return 0;
  }
}

bool CPelNetNode::IsDeviceReachable() {
  auto s = ReadDeviceState();
  // Reachable whenever the state could be read, whatever its value.
  return s != -1 && s != -2;
}

std::int16_t CPelNetNode::get_Mode() {
  // State 4 gives mode 1 and state 12 gives mode 0; every other value, errors included, gives 15.
  switch (ReadDeviceState()) {
    case 4: return 1;
    case 12: return 0;
    default: return 15;
  }
}

std::int16_t CPelNetNode::get_State() {
  auto s = ReadDeviceState();
  // State 12 is reported as 4; -1 and -2 pass through unchanged.
  return s == 12 ? 4 : s;
}

std::string CPelNetNode::get_UniqueNodeNum() { return RequireAppDevice()->get_UniqueNodeNum(); }

std::int16_t CPelNetNode::get_ObjectCount() {
  // Counts the device's LonMark objects directly, not the built collection.
  return com::getProperty(interfaceMember("LonMarkObjects").toObject(), "count").toInteger();
}

std::string CPelNetNode::get_ProgramID() { return RequireAppDevice()->get_ProgramId(); }

std::string CPelNetNode::get_SelfDocumentation() { return RequireAppDevice()->get_SelfDocumentation(); }

Variant CPelNetNode::GetObject(std::int16_t nIndex, std::string& sName, std::int16_t& iType, std::int32_t& lResourceIdx) {
  if (!m_lmCol) BuildLonMarkObjects();
  // nIndex counts from 0 and the collection from 1, so nIndex 0 selects the first object.
  auto lm = m_lmCol->Item(Variant(static_cast<std::int32_t>(nIndex) + 1));
  sName = lm->get_Name();
  iType = lm->get_LMObjectType();
  lResourceIdx = 0;
  return Variant(lm);
}

void CPelNetNode::Wink() { RequireAppDevice()->Wink(); }

bool CPelNetNode::IsRecognisedMessage(const std::string& code) const {
  std::string digits = com::Trim(code);
  char* end = nullptr;
  // The code is hexadecimal text; blank text, characters left after the number, or a negative
  // value raise type mismatch.
  long n = digits.empty() ? -1 : std::strtol(digits.c_str(), &end, 16);
  if (digits.empty() || *end != '\0' || n < 0) com::Raise(com::vbErrTypeMismatch);
  // Recognised are 0x00 to 0x3E, 0x40 to 0x4E, 0x6D and 0x6E; for example "3F" is not, and "51" is
  // only on a maker device.
  if (n <= 0x3E || (n >= 0x40 && n <= 0x4E) || n == 0x6D || n == 0x6E) return true;
  return n == 0x51 && m_bMakerDevice;
}

bool CPelNetNode::RespondToRequest(std::string& MsgCode, std::string& /*MsgData*/) {
  // The classification is kept; no request is answered yet, recognised or not.
  IsRecognisedMessage(MsgCode);
  return false;
}

bool CPelNetNode::SendMessageWait(std::string& MsgCode, std::string& MsgData, std::int32_t& /*MsgLength*/) {
  // Codes are compared as exact text, so "6d" falls through to the final true. "51" answers
  // whether the device state can be read.
  if (MsgCode == "51") return IsDeviceReachable();
  if (MsgCode == "6D") {
    // MsgData gets two hex digits for each ANSI byte of the device name, including the terminating
    // zero.
    MsgData = BinToHex(StrToBytStr(RequireAppDevice()->get_Name()));
    return true;
  }
  // Every other code answers true and leaves MsgData unchanged.
  return true;
}

// ---- I709NodeCommStatus ----------------------------------------------------------------------

namespace {
// Both helpers read a property by its name on every call: commStat on the device's CommStats
// object, commDetail on its TvCommDetail object.
std::int32_t commStat(const char* name) {
  return com::getProperty(RequireAppDevice()->get_CommStats(), name).toLong();
}
std::int32_t commDetail(const char* name) {
  return com::getProperty(com::getProperty(RequireAppDevice(), "TvCommDetail").toObject(), name).toLong();
}
}  // namespace

bool CPelNetNode::get_AuthenticationEnabled() { return RequireAppDevice()->get_AuthenticationEnabled(); }
std::int32_t CPelNetNode::get_ErrorLog() { return commStat("ErrorLog"); }
std::int32_t CPelNetNode::get_LostMessages() { return commStat("LostMessages"); }
std::int32_t CPelNetNode::get_MissedMessages() { return commStat("MissedMessages"); }
std::int32_t CPelNetNode::get_NeuronChipModelNo() { return commDetail("NeuronChipModelNo"); }
std::int32_t CPelNetNode::get_NeuronChipVerNo() { return commDetail("NeuronChipVerNo"); }
std::int32_t CPelNetNode::get_ReceiveTxFull() { return commStat("ReceiveTxFull"); }
std::int32_t CPelNetNode::get_ResetCause() { return commStat("ResetCause"); }
std::int32_t CPelNetNode::get_TransactionTimeouts() { return commStat("TransactionTimeouts"); }
std::int32_t CPelNetNode::get_XmitErrors() { return commStat("XmitErrors"); }

}  // namespace LnsNetLink
