/*
 * Presents a controller's network variables as automation objects, either from a live node or from
 * stored configuration (ZCF) bytes keyed by object and name. One NodeState is shared by a DaxNode
 * and every object made from it; it maps the node's variables once and caches each layout. A
 * DaxNetworkVariable owns a VarState whose bytes are fetched on first use. DaxFields and DaxField
 * address parts of those bytes by path through the layout codec. Writes change only the local
 * bytes and go to the send hook; Send pushes them to the node or into the ZCF map.
 */
#include "qx740/Dax.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <iomanip>
#include <mutex>
#include <sstream>

#include "com/text.h"
#include "interfaces/readscope.h"
#include "qx740/layout/codec.h"

namespace qx740 {

namespace layout_ = ::qx740::layout;

namespace {

// Shown in the send log in place of a secret field's value.
constexpr const char* kHidden = "********";

// Hooks are read and replaced under this lock; logSend and logMode call their copy outside it, so
// a hook may set a hook without blocking.
std::mutex g_hookLock;
DaxSendLog g_sendLog;
DaxModeLog g_modeLog;

void logSend(const std::string& variable, const std::string& path, const com::Variant& value) {
  DaxSendLog log;
  {
    std::lock_guard<std::mutex> hold(g_hookLock);
    log = g_sendLog;
  }
  if (log) log(variable, path, value);
}

void logMode(const std::string& what) {
  DaxModeLog log;
  {
    std::lock_guard<std::mutex> hold(g_hookLock);
    log = g_modeLog;
  }
  if (log) log(what);
}

// Object index, a colon and the lower-case name, so key(1, "nciLocation") is "1:ncilocation" and
// look-ups ignore case.
std::string key(int lm, const std::string& name) { return std::to_string(lm) + ":" + com::LCase(name); }

// A string Variant is taken as its raw characters; anything else goes through toBytes.
layout_::Bytes bytesOf(const com::Variant& v) {
  if (v.isString()) {
    std::string s = v.toString();
    return layout_::Bytes(s.begin(), s.end());
  }
  return v.toBytes();
}

}  // namespace

namespace detail {

// State shared by a DaxNode and every object made from it; with no node, zcf holds each stored
// variable's bytes.
struct NodeState {
  com::Ptr<I709Node> node;  // null for ZCF data
  std::string programId;
  std::map<std::string, layout_::Bytes> zcf;  // key(lm, name) -> bytes
  bool mapped = false;
  std::map<std::string, com::Ptr<I709NetworkVariable>> nvs;  // key(lm, name)
  std::map<std::string, int> lmOf;                            // lower-case name -> first object
  // Only recorded by DaxModeControl; nothing in this file sends a mode to the device.
  bool entered = false;
  std::int16_t mode = 0;
  // A variable's node object and layout, found once per binding: the names, lengths and types
  // of a bound device's variables do not change.
  struct Resolved {
    com::Ptr<I709NetworkVariable> nv;
    std::shared_ptr<const layout_::Variable> shape;
  };
  std::map<std::string, Resolved> resolved;  // key(lm, name); absent variables are not kept

  // Maps the node, then builds a layout from the node's name, length and type. The last flag is
  // false for names that start with "nvo" in any case. The config flag comes from the static table
  // when the table knows the name. Unknown names return null and are not cached.
  const Resolved* resolve(const std::string& k, const std::string& name, int lm) {
    if (auto it = resolved.find(k); it != resolved.end()) return &it->second;
    map();
    auto found = nvs.find(k);
    if (found == nvs.end()) return nullptr;
    const auto& nv = found->second;
    auto shape = std::make_shared<layout_::Variable>(
        layout_::layoutFor(nv->get_Name(), lm, nv->get_Length(), nv->get_NVType(), com::LCase(name).rfind("nvo", 0) != 0));
    const layout_::Variable* known = layout_::find(name, lm);
    shape->config = known && known->config;
    return &resolved.emplace(k, Resolved{nv, std::move(shape)}).first->second;
  }

  // Runs once. Each object's variables go under that object's index, and node variables claimed by
  // no object go under -1. emplace keeps the first variable when two share a key.
  void map() {
    if (mapped || !node) return;
    std::map<std::string, bool> inObject;
    const std::int16_t objects = node->get_ObjectCount();
    for (std::int16_t i = 0; i < objects; ++i) {
      std::string name;
      std::int16_t type = 0;
      std::int32_t resource = 0;
      // Objects that are not I709LMObject are skipped.
      auto lm = node->GetObject(i, name, type, resource).as<I709LMObject>();
      if (!lm) continue;
      const int index = lm->get_Index();
      auto list = lm->get_NetworkVariables();
      for (std::int32_t k = 1; k <= list->get_Count(); ++k) {
        auto nv = list->Item(com::Variant(k));
        nvs.emplace(key(index, nv->get_Name()), nv);
        // Membership is kept by the node's variable index, so the node-wide pass can leave those
        // variables out.
        inObject[std::to_string(nv->get_Index())] = true;
      }
    }
    auto all = node->get_NetworkVariables();
    for (std::int32_t k = 1; k <= all->get_Count(); ++k) {
      auto nv = all->Item(com::Variant(k));
      if (!inObject.count(std::to_string(nv->get_Index()))) nvs.emplace(key(-1, nv->get_Name()), nv);
    }
    mapped = true;
  }
};

// One view of a variable: its layout, its node variable (null for ZCF) and a local copy of the
// bytes, fetched at most once unless Read asks again.
struct VarState {
  std::shared_ptr<NodeState> node;
  std::shared_ptr<const layout_::Variable> shape;  // shared by every view of the variable
  com::Ptr<I709NetworkVariable> nv;
  layout_::Bytes bytes;
  bool read = false;

  const layout_::Variable& layout() const { return *shape; }
  void ensureRead() {
    if (!read) fetch();
  }
  // For ZCF there is nothing to fetch because the bytes came with the state. A device answer of
  // the wrong length raises and leaves the old bytes.
  void fetch() {
    if (!nv) {
      read = true;
      return;
    }
    layout_::Bytes b = bytesOf(nv->get_Value());
    if (static_cast<int>(b.size()) != shape->size)
      com::Raise(com::vbErrInvalidCall, "The device answered " + std::to_string(b.size()) + " bytes for " + shape->name +
                                            ", which has " + std::to_string(shape->size));
    bytes = std::move(b);
    read = true;
  }
  layout_::Slot slot(const std::string& path) {
    std::string why;
    // An unknown path raises with the codec's reason in the message.
    layout_::Slot s = layout_::resolve(*shape, path, &why);
    if (!s.field) com::Raise(com::vbErrInvalidCall, "No field " + path + " in " + shape->name + " (" + why + ")");
    return s;
  }
};

}  // namespace detail

using detail::NodeState;
using detail::VarState;

namespace {

// Float fields, and scaled fields unless raw, become float. UInt16 goes into Int32 so 65535 stays
// positive, and a bitfield of up to 8 bits becomes a byte.
com::Variant valueVariant(const layout_::Field& f, double v, bool raw) {
  using layout_::Type;
  if (f.type == Type::Float || (!raw && f.scale != 1)) return com::Variant(static_cast<float>(v));
  switch (f.type) {
    case Type::UInt8: return com::Variant(static_cast<std::uint8_t>(v));
    case Type::Int8:
    case Type::Int16: return com::Variant(static_cast<std::int16_t>(v));
    case Type::UInt16:
    case Type::Int32: return com::Variant(static_cast<std::int32_t>(v));
    case Type::Bitfield:
      return f.bits <= 8 ? com::Variant(static_cast<std::uint8_t>(v)) : com::Variant(static_cast<std::int32_t>(v));
    default: return com::Variant(v);
  }
}

// The raw limits are scaled unless the field is a float, then replaced by the field's own limits
// when it has them; a raw 0 to 200 field with scale 0.5 reads "0 to 100".
std::string describe(const layout_::Field& f, bool raw) {
  using layout_::Type;
  double lo = layout_::rawMin(f), hi = layout_::rawMax(f);
  if (!raw && f.type != Type::Float) {
    lo *= f.scale;
    hi *= f.scale;
  }
  if (!raw && f.hasLimits) {
    lo = f.minValue;
    hi = f.maxValue;
  }
  auto text = [](double d) {
    std::ostringstream out;
    out << std::setprecision(10) << d;
    return out.str();
  };
  return text(lo) + " to " + text(hi);
}

// Turns a codec status into an error; a text that is too long gets its own message.
void checkStatus(layout_::Status st, const VarState& var, const std::string& path, const layout_::Field& f, bool raw) {
  switch (st) {
    case layout_::Status::Ok: return;
    case layout_::Status::OutOfRange:
      if (f.type == layout_::Type::Text)
        com::Raise(com::vbErrOverflow, "The text for " + var.layout().name + "." + path + " is longer than " +
                                           std::to_string(f.size) + " characters");
      com::Raise(com::vbErrOverflow, "The value for " + var.layout().name + "." + path + " lies outside " + describe(f, raw));
    case layout_::Status::NotANumber:
    case layout_::Status::NotAText:
      com::Raise(com::vbErrInvalidCall, var.layout().name + "." + path + " takes no single value");
    case layout_::Status::TooShort:
      com::Raise(com::vbErrInvalidCall, "The record of " + var.layout().name + " is too short for " + path);
  }
}

com::Variant readSlot(VarState& var, const std::string& path, bool raw) {
  var.ensureRead();
  layout_::Slot s = var.slot(path);
  // A whole array or a structure has no single value to read.
  if (s.whole || s.field->type == layout_::Type::Struct)
    com::Raise(com::vbErrInvalidCall, var.layout().name + "." + path + " takes no single value");
  if (s.field->type == layout_::Type::Text) return com::Variant(com::fromAnsi(layout_::readText(var.bytes, s)));
  double v = raw ? layout_::readRaw(var.bytes, s) : layout_::readValue(var.bytes, s);
  return valueVariant(*s.field, v, raw);
}

void writeSlot(VarState& var, const std::string& path, const com::Variant& value, bool raw) {
  var.ensureRead();
  layout_::Slot s = var.slot(path);
  if (s.whole || s.field->type == layout_::Type::Struct)
    com::Raise(com::vbErrInvalidCall, var.layout().name + "." + path + " takes no single value");
  // Written into a copy and kept only after checkStatus passes, so a refused value leaves the
  // record unchanged.
  layout_::Bytes next = var.bytes;
  layout_::Status st;
  if (s.field->type == layout_::Type::Text) {
    auto ansi = com::toAnsi(value.toString());
    st = layout_::writeText(next, s, std::string_view(reinterpret_cast<const char*>(ansi.data()), ansi.size()));
  } else {
    double d = value.toDouble();
    // A raw value of an integer field rounds as the automation conversions do.
    if (raw && s.field->type != layout_::Type::Float && std::isfinite(d)) d = std::nearbyint(d);
    st = raw ? layout_::writeRaw(next, s, d) : layout_::writeValue(next, s, d);
  }
  checkStatus(st, var, path, *s.field, raw);
  var.bytes = std::move(next);
  // Passwords never reach a log.
  logSend(var.layout().name, path, s.field->secret ? com::Variant(kHidden) : value);
}

// A record as a log shows it: secret bytes as '*'.
com::Variant masked(const layout_::Variable& layout, const layout_::Bytes& bytes, const com::Variant& value) {
  // With no secret byte the value is logged as given; otherwise a copy of the record is logged
  // with '*' in each secret byte.
  auto mask = layout_::secretBytes(layout.name, layout.lm, static_cast<int>(bytes.size()));
  if (std::find(mask.begin(), mask.end(), true) == mask.end()) return value;
  layout_::Bytes shown = bytes;
  for (std::size_t k = 0; k < shown.size(); ++k)
    if (mask[k]) shown[k] = '*';
  return com::Variant(com::Array::bytes(shown));
}

// A path from Variants: names, element indexes after an array name, sub-field names.
std::string pathOf(const std::string& variable, const std::string& prefix, const std::vector<com::Variant>& parts) {
  // Parts are appended in order, so ("setpoints", 2, "occ") gives "setpoints[2].occ" and an array
  // part is flattened in place. A leading number, an empty name or any other type raises.
  std::string path = prefix;
  for (const auto& p : parts) {
    if (p.isArray()) {
      path = pathOf(variable, path, p.toArray().toVariants());
      continue;
    }
    if (p.isString()) {
      std::string name = p.toString();
      if (name.empty()) com::Raise(com::vbErrInvalidCall, "An empty field name in " + variable);
      path += path.empty() ? name : "." + name;
    } else if (p.isNumeric()) {
      if (path.empty()) com::Raise(com::vbErrInvalidCall, "An element index without a field name in " + variable);
      path += "[" + std::to_string(p.toInteger()) + "]";
    } else {
      com::Raise(com::vbErrTypeMismatch, "A field path of " + variable + " holds names and element indexes");
    }
  }
  return path;
}

}  // namespace

// ---- DaxField --------------------------------------------------------------------------------

DaxField::DaxField(std::shared_ptr<VarState> var, std::string path) : var_(std::move(var)), path_(std::move(path)) {}
DaxField::~DaxField() = default;
std::string DaxField::get_Name() { return path_; }
com::Variant DaxField::get_Value() { return readSlot(*var_, path_, false); }
void DaxField::put_Value(const com::Variant& value) { writeSlot(*var_, path_, value, false); }
com::Variant DaxField::get_RawValue() { return readSlot(*var_, path_, true); }
void DaxField::put_RawValue(const com::Variant& value) { writeSlot(*var_, path_, value, true); }
com::Ptr<DaxFields> DaxField::get_Fields() { return com::make<DaxFields>(var_, path_); }
std::int32_t DaxField::get_Count() {
  layout_::Slot s = var_->slot(path_);
  // A whole array counts its elements; any other field counts as 1.
  return s.whole ? s.field->count : 1;
}

// ---- DaxFields -------------------------------------------------------------------------------

DaxFields::DaxFields(std::shared_ptr<VarState> var, std::string prefix) : var_(std::move(var)), prefix_(std::move(prefix)) {}
DaxFields::~DaxFields() = default;

com::Ptr<DaxField> DaxFields::Item(const std::vector<com::Variant>& path) {
  std::string p = pathOf(var_->layout().name, prefix_, path);
  var_->slot(p);  // error 5 naming an unknown path
  return com::make<DaxField>(var_, p);
}
com::Ptr<DaxField> DaxFields::Item(const com::Variant& name) { return Item(std::vector<com::Variant>{name}); }
com::Ptr<DaxField> DaxFields::Item(const com::Variant& name, const com::Variant& index) {
  return Item(std::vector<com::Variant>{name, index});
}

// Under an array prefix the names are its elements, "p[0]" to "p[count-1]". Otherwise they are the
// prefix's sub-fields, or the top-level fields when there is no prefix.
std::vector<std::string> DaxFields::Names() {
  std::vector<std::string> names;
  const std::vector<layout_::Field>* fields = &var_->layout().fields;
  if (!prefix_.empty()) {
    layout_::Slot s = var_->slot(prefix_);
    if (s.whole) {
      for (int k = 0; k < s.field->count; ++k) names.push_back(prefix_ + "[" + std::to_string(k) + "]");
      return names;
    }
    fields = &s.field->fields;
  }
  for (const auto& f : *fields) names.push_back(prefix_.empty() ? f.name : prefix_ + "." + f.name);
  return names;
}

std::int32_t DaxFields::get_Count() { return static_cast<std::int32_t>(Names().size()); }

// ---- DaxNetworkVariable ----------------------------------------------------------------------

DaxNetworkVariable::DaxNetworkVariable(std::shared_ptr<VarState> state) : state_(std::move(state)) {}
DaxNetworkVariable::~DaxNetworkVariable() = default;
std::string DaxNetworkVariable::get_Name() { return state_->layout().name; }
std::int16_t DaxNetworkVariable::get_LonMarkObjectIndex() { return static_cast<std::int16_t>(state_->layout().lm); }
std::int16_t DaxNetworkVariable::get_Length() { return static_cast<std::int16_t>(state_->layout().size); }
bool DaxNetworkVariable::get_IsConfiguration() { return state_->layout().config; }
// Fetches again even when bytes are held, which discards local writes not yet sent.
void DaxNetworkVariable::Read() { state_->fetch(); }

com::Variant DaxNetworkVariable::get_Value() {
  state_->ensureRead();
  // A single-field variable reads as that field's value; any other reads as its whole byte record.
  if (state_->layout().isScalar()) return readSlot(*state_, state_->layout().fields[0].name, false);
  return com::Variant(com::Array::bytes(state_->bytes));
}

void DaxNetworkVariable::put_Value(const com::Variant& value) {
  if (state_->layout().isScalar()) {
    writeSlot(*state_, state_->layout().fields[0].name, value, false);
    return;
  }
  // A record is replaced whole and at its exact size, and the field limits are checked before the
  // bytes change.
  layout_::Bytes b = bytesOf(value);
  if (static_cast<int>(b.size()) != state_->layout().size)
    com::Raise(com::vbErrInvalidCall, state_->layout().name + " takes " + std::to_string(state_->layout().size) + " bytes, not " +
                                          std::to_string(b.size()));
  // A record is checked as its fields are: an impossible date or time is refused whole.
  if (auto bad = layout_::outsideLimits(state_->layout(), b); !bad.empty())
    com::Raise(com::vbErrOverflow, state_->layout().name + "." + bad + " is out of range");
  state_->bytes = std::move(b);
  // Marked read so that a later access does not fetch over the new bytes.
  state_->read = true;
  logSend(state_->layout().name, "", masked(state_->layout(), state_->bytes, value));
}

com::Ptr<DaxFields> DaxNetworkVariable::get_Fields() { return com::make<DaxFields>(state_, std::string()); }

// Both parameters are ignored. With a device the local bytes are written to it; for ZCF they
// replace the stored record.
void DaxNetworkVariable::Send(std::int16_t, bool) {
  state_->ensureRead();
  if (state_->nv) {
    state_->nv->put_Value(com::Variant(com::Array::bytes(state_->bytes)));
    return;
  }
  state_->node->zcf[key(state_->layout().lm, state_->layout().name)] = state_->bytes;
}

std::vector<std::uint8_t> DaxNetworkVariable::Bytes() {
  state_->ensureRead();
  return state_->bytes;
}

// ---- DaxLonMarkObject ------------------------------------------------------------------------

DaxLonMarkObject::DaxLonMarkObject(std::shared_ptr<NodeState> node, std::int16_t index)
    : node_(std::move(node)), index_(index) {}
DaxLonMarkObject::~DaxLonMarkObject() = default;

com::Ptr<DaxNetworkVariable> DaxLonMarkObject::NetworkVariable(const std::string& name) {
  const std::string k = key(index_, name);
  // Each call makes a new VarState, so two views of one variable hold separate byte copies.
  auto state = std::make_shared<VarState>();
  state->node = node_;
  // For ZCF a variable exists only when its bytes are stored and the static table knows its
  // layout.
  if (!node_->node) {
    auto found = node_->zcf.find(k);
    if (found == node_->zcf.end()) return nullptr;
    const layout_::Variable* v = layout_::find(name, index_);
    if (!v) return nullptr;
    // Uses the aliasing constructor with an empty owner, so shape points into the static layout
    // table without owning it.
    state->shape = std::shared_ptr<const layout_::Variable>(std::shared_ptr<void>(), v);  // the table lives on
    state->bytes = found->second;
    state->read = true;
    return com::make<DaxNetworkVariable>(state);
  }
  const auto* resolved = node_->resolve(k, name, index_);
  if (!resolved) return nullptr;
  state->nv = resolved->nv;
  state->shape = resolved->shape;
  return com::make<DaxNetworkVariable>(state);
}

// For ZCF the names come from the configuration list, filtered to those stored for this index. For
// a device they come from mapped keys with this index's prefix, so "1:" never matches "10:".
std::vector<std::string> DaxLonMarkObject::Names() {
  std::vector<std::string> names;
  const std::string prefix = std::to_string(index_) + ":";
  if (!node_->node) {
    for (const auto& n : layout_::configurationNames())
      if (node_->zcf.count(key(index_, n))) names.push_back(n);
    return names;
  }
  node_->map();
  for (const auto& [k, nv] : node_->nvs)
    if (k.rfind(prefix, 0) == 0) names.push_back(nv->get_Name());
  return names;
}

// ---- DaxModeControl, DaxDeviceInfo -----------------------------------------------------------

DaxModeControl::DaxModeControl(std::shared_ptr<NodeState> node) : node_(std::move(node)) {}
DaxModeControl::~DaxModeControl() = default;
// Mode changes are only recorded in the shared state and logged; both Leave forms reset the mode
// to 0.
void DaxModeControl::Enter() {
  node_->entered = true;
  logMode("Enter");
}
void DaxModeControl::Enter(std::int16_t mode, std::int16_t level) {
  node_->entered = true;
  node_->mode = mode;
  logMode("Enter(" + std::to_string(mode) + ", " + std::to_string(level) + ")");
}
void DaxModeControl::Leave() {
  node_->entered = false;
  node_->mode = 0;
  logMode("Leave");
}
void DaxModeControl::Leave(std::int16_t mode) {
  node_->entered = false;
  node_->mode = 0;
  logMode("Leave(" + std::to_string(mode) + ")");
}
bool DaxModeControl::get_Entered() { return node_->entered; }
std::int16_t DaxModeControl::get_Mode() { return node_->mode; }

DaxDeviceInfo::DaxDeviceInfo(std::shared_ptr<NodeState> node) : node_(std::move(node)) {}
DaxDeviceInfo::~DaxDeviceInfo() = default;
std::string DaxDeviceInfo::get_ProgramID() { return node_->node ? node_->node->get_ProgramID() : node_->programId; }
std::string DaxDeviceInfo::get_UniqueNodeNum() { return node_->node ? node_->node->get_UniqueNodeNum() : std::string(); }
std::string DaxDeviceInfo::get_NeuronID() { return get_UniqueNodeNum(); }
std::string DaxDeviceInfo::get_ManufacturerID() { return com::Mid(get_ProgramID(), 2, 5); }
// State 4 with mode 1 and both flags set gives "Configured (4), Online"; other modes of state 4
// read Soft Offline, and a ZCF node gives empty text.
std::string DaxDeviceInfo::StateText(bool withCode, bool withMode) {
  if (!node_->node) return {};
  const std::int16_t state = node_->node->get_State();
  std::string text;
  switch (state) {
    case -1: text = "No Response"; break;
    case 2: text = "Unconfigured"; break;
    case 3: text = "Applicationless"; break;
    case 4: text = "Configured"; break;
    case 6: text = "Configured, Hard Offline"; break;
    default: text = "Unknown"; break;
  }
  if (withCode) text += " (" + std::to_string(state) + ")";
  if (withMode && state == 4) text += node_->node->get_Mode() == 1 ? ", Online" : ", Soft Offline";
  return text;
}
std::string DaxDeviceInfo::get_SelfDocumentation() {
  return node_->node ? node_->node->get_SelfDocumentation() : std::string();
}
std::string DaxDeviceInfo::get_Location() {
  // Reads nciLocation from index -1, where variables outside every object are kept; a missing
  // variable gives empty text.
  auto nv = DaxLonMarkObject(node_, -1).NetworkVariable("nciLocation");
  return nv ? nv->get_Value().toString() : std::string();
}

// ---- DaxNode ---------------------------------------------------------------------------------

DaxNode::DaxNode(std::shared_ptr<NodeState> state) : state_(std::move(state)) {}
DaxNode::~DaxNode() = default;

com::Ptr<DaxLonMarkObject> DaxNode::LonMarkObject(std::int16_t index) {
  // Accepts indexes -1 to 3, where -1 holds the variables outside every object.
  if (index < -1 || index > 3) return nullptr;
  return com::make<DaxLonMarkObject>(state_, index);
}
com::Ptr<DaxModeControl> DaxNode::get_ModeControl() { return com::make<DaxModeControl>(state_); }
com::Ptr<DaxDeviceInfo> DaxNode::get_DeviceInfo() {
  if (!state_->node) return nullptr;
  return com::make<DaxDeviceInfo>(state_);
}
bool DaxNode::IsZcf() { return !state_->node; }
com::Ptr<I709Node> DaxNode::get_Node() { return state_->node; }

std::shared_ptr<void> DaxNode::ReadScope() {
  // A node without INodeReadScope gets no scope handle.
  auto scope = com::query<INodeReadScope>(state_->node);
  return scope ? scope->BeginRead() : nullptr;
}

com::Ptr<DaxNode> NewDaxNode(const com::Ptr<I709Node>& node) {
  if (!node) com::Raise(com::vbErrObjectNotSet, "No node");
  auto state = std::make_shared<NodeState>();
  state->node = node;
  return com::make<DaxNode>(state);
}

com::Ptr<DaxNode> NewDaxNode(const std::string& programId,
                             const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& configuration) {
  auto state = std::make_shared<NodeState>();
  state->programId = programId;
  // Every entry must be a configuration variable of object 1 and, after any conversion from an
  // older layout, have its layout's size. It is stored under the layout's own name.
  for (const auto& [name, bytes] : configuration) {
    const layout_::Variable* v = layout_::find(name, 1);
    if (!v || !v->config) com::Raise(com::vbErrInvalidCall, name + " is not a configuration variable of the controller");
    // Files saved before a layout grew still load.
    auto older = layout_::fromOlderLayout(v->name, 1, bytes);
    const auto& stored = older ? *older : bytes;
    if (static_cast<int>(stored.size()) != v->size)
      com::Raise(com::vbErrInvalidCall, name + " takes " + std::to_string(v->size) + " bytes, not " + std::to_string(bytes.size()));
    state->zcf[key(1, v->name)] = stored;
  }
  return com::make<DaxNode>(state);
}

// An empty function turns the send log off, because logSend calls only a non-empty hook.
void SetDaxSendLog(DaxSendLog log) {
  std::lock_guard<std::mutex> hold(g_hookLock);
  g_sendLog = std::move(log);
}

void SetDaxModeLog(DaxModeLog log) {
  std::lock_guard<std::mutex> hold(g_hookLock);
  g_modeLog = std::move(log);
}

}  // namespace qx740
