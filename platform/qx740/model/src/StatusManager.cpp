/*
 * Turns custom-display lines into names, values, source text and formatting. Each line carries a
 * kind and a point number. Network-variable kinds are looked up in catalogue lists, which are
 * loaded by id on first use, and their values are read live from the device on LonMark object 1, 2
 * or 3. Point kinds go to points held by the DeviceCache and to status objects registered in a
 * fixed order. The cache is held weakly, and need() raises once it has ended.
 */
#include "qx740lib/StatusManager.h"

#include "qx740/Dax.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/ValueList.h"

namespace qx740lib {

DisplayLine::~DisplayLine() = default;
CustomDisplay::~CustomDisplay() = default;

com::Ptr<DisplayLine> CustomDisplay::Line(std::int16_t k) const {
  // Lines count from 1, and a number out of range gives null.
  if (k < 1 || k > get_LineCount()) return nullptr;
  return lines[static_cast<std::size_t>(k - 1)];
}

StatusManager::StatusManager(com::Weak<DeviceCache> cache, ResourceLookups lookups)
    : cache_(std::move(cache)), lookups_(std::move(lookups)) {}
StatusManager::~StatusManager() = default;

namespace {
// Relies on the kind values between ritNviQX and ritNvoDAC being contiguous; the calc input kind
// is added separately.
bool isNvKind(std::int32_t kind) { return (kind >= ritNviQX && kind <= ritNvoDAC) || kind == ritNviCalcInput; }
// The calc input kind has its own catalogue; every other kind finds its catalogue at 1202 plus the
// kind value.
int catalogueOf(std::int32_t kind) { return kind == ritNviCalcInput ? 1216 : 1202 + kind; }
std::int16_t objectOf(std::int32_t kind) {
  if (kind == ritNviSCC || kind == ritNvoSCC) return 2;
  if (kind == ritNviDAC || kind == ritNvoDAC) return 3;
  return 1;
}
com::Ptr<DeviceCache> need(const com::Weak<DeviceCache>& w) {
  auto c = w.lock();
  if (!c) com::Raise(com::vbErrObjectNotSet, "The device model has ended");
  return c;
}
com::Ptr<PointItem> itemOf(DeviceCache& cache, std::int32_t kind, std::int16_t n) {
  switch (kind) {
    case ritAVLocal: return cache.get_LocalAnalogVariables()->Item(n);
    case ritAVSentor: return cache.get_BasAnalogVariables()->Item(n);
    case ritBVLocal: return cache.get_LocalBinaryVariables()->Item(n);
    case ritBVSentor: return cache.get_BasBinaryVariables()->Item(n);
    case ritUIValue: return cache.get_UniversalInputs()->Item(n);
    case ritAOValue: return cache.get_AnalogOutputs()->Item(n);
    case ritBOValue: return cache.get_BinaryOutputs()->Item(n);
    default: return nullptr;
  }
}
}  // namespace

std::string StatusManager::DisplayName(std::int16_t i) const {
  auto d = Display(i);
  if (!d) com::Raise(com::vbErrSubscript);
  if (!d->name.empty()) return d->name;
  // An unnamed display is called "Home Display" at index 0 and "Custom Display i" elsewhere.
  return i == 0 ? "Home Display" : "Custom Display " + std::to_string(i);
}

com::Ptr<qx740lib::CustomDisplay> StatusManager::Display(std::int16_t i) const {
  if (auto c = cache_.lock()) c->get_UnitConfig();  // reads the device on first use
  // Displays count from 0, and an index outside 0..DisplayCount-1 gives null.
  if (i < 0 || i >= get_DisplayCount()) return nullptr;
  return displays_[static_cast<std::size_t>(i)];
}

com::Ptr<ValueList> StatusManager::list(int id) {
  // operator[] makes an empty entry on first use; the list is then created and loaded once per id
  // and reused.
  auto& l = lists_[id];
  if (!l) {
    l = com::make<ValueList>(lookups_);
    l->Load(id);
  }
  return l;
}

std::string StatusManager::nvName(std::int32_t kind, std::int16_t n) {
  auto name = list(catalogueOf(kind))->Text(n);
  if (name.empty()) com::Raise(com::vbErrInvalidCall, "No network variable " + std::to_string(n) + " of kind " + std::to_string(kind));
  return name;
}

com::Ptr<StatusObject> StatusManager::statusFor(std::int32_t kind) const {
  // Registration order: inputs, BOs, AOs, local BVs, BAS BVs, local AVs, BAS AVs, pressure.
  auto pick = [&](std::size_t i) -> com::Ptr<StatusObject> { return status_[i].lock(); };
  auto cache = cache_.lock();
  switch (kind) {
    case ritUIValue: return pick(0);
    case ritBOValue: return pick(1);
    case ritAOValue: return pick(2);
    // Local binary and analog variables fall back to the cache's own status objects when the
    // registered one is gone.
    case ritBVLocal: return pick(3) ? pick(3) : (cache ? cache->get_LocalBinaryStatus() : nullptr);
    case ritBVSentor: return pick(4);
    case ritAVLocal: return pick(5) ? pick(5) : (cache ? cache->get_LocalAnalogStatus() : nullptr);
    case ritAVSentor: return pick(6);
    case ritPSIInput: return pick(7);
    default: return nullptr;
  }
}

std::string StatusManager::LineName(const com::Ptr<DisplayLine>& line) {
  if (!line) com::Raise(com::vbErrObjectNotSet, "No line");
  const auto kind = line->get_Kind();
  if (kind == ritNone) return {};
  // Network-variable names come from catalogue text alone, with no device read.
  if (isNvKind(kind)) return list(catalogueOf(kind))->Text(line->get_PointNumber());
  if (kind == ritPSIInput) return "Pressure Input";
  auto cache = need(cache_);
  auto item = itemOf(*cache, kind, line->get_PointNumber());
  return item ? item->get_Name() : std::string();
}

std::string StatusManager::LineValueText(const com::Ptr<DisplayLine>& line, com::Variant& raw) {
  if (!line) com::Raise(com::vbErrObjectNotSet, "No line");
  const auto kind = line->get_Kind();
  const auto n = line->get_PointNumber();
  raw = com::Variant();
  if (kind == ritNone) return {};
  auto cache = need(cache_);
  if (isNvKind(kind)) {
    const std::string name = nvName(kind, n);
    // A catalogue name "a.b" reads field b of variable a; a name without a dot reads the whole
    // variable.
    const auto dot = name.find('.');
    const std::string variable = name.substr(0, dot);
    auto dax = cache->get_Connection()->get_DaxNode();
    auto object = dax ? dax->LonMarkObject(objectOf(kind)) : nullptr;
    auto nv = object ? object->NetworkVariable(variable) : nullptr;
    if (!nv) com::Raise(com::vbErrInvalidCall, "The device has no " + variable);
    // The variable is fetched from the device on every call.
    nv->Read();
    raw = dot == std::string::npos ? nv->get_Value() : nv->get_Fields()->Item(com::Variant(name.substr(dot + 1)))->get_Value();
    // A value that is not numeric is shown as its own text, without units.
    if (!raw.isNumeric()) return raw.toString();
    // The low byte of the item flags gives the decimals, which FormatNumber clamps to 0..6.
    const int flags = list(catalogueOf(kind))->ItemFlags(n);
    std::string text = FormatNumber(raw.toDouble(), flags & 0xFF);
    const auto units = list(catalogueOf(kind))->ItemUnits(n);
    // Negative units and 119 add nothing; otherwise the unit text comes from list 1205.
    if (units >= 0 && units != 119) {
      auto u = list(1205)->Text(units);
      if (!u.empty()) text += " " + u;
    }
    return text;
  }
  auto status = statusFor(kind);
  if (!status) com::Raise(com::vbErrObjectNotSet, "No status object for kind " + std::to_string(kind));
  if (kind == ritPSIInput) {
    // The pressure input always uses slot 1 and passes no point.
    raw = status->Value(1);
    return status->ValueText(nullptr, list(1205));
  }
  auto item = itemOf(*cache, kind, n);
  if (!item) com::Raise(com::vbErrInvalidCall, "No point " + std::to_string(n) + " of kind " + std::to_string(kind));
  raw = status->Value(n);
  return status->ValueText(item, list(1205));
}

std::string StatusManager::LineSourceText(const com::Ptr<DisplayLine>& line, std::uint32_t& colour, bool& bold) {
  if (!line) com::Raise(com::vbErrObjectNotSet, "No line");
  const auto kind = line->get_Kind();
  switch (kind) {
    case ritAVLocal: case ritAVSentor: case ritBVLocal: case ritBVSentor: case ritAOValue: case ritBOValue: break;
    default: return {};
  }
  auto status = statusFor(kind);
  if (!status) return {};
  const auto n = line->get_PointNumber();
  const auto code = status->Source(n);
  std::string text = sources_ ? sources_->Text(code) : std::to_string(code);
  // Source code 3 appends the priority, e.g. "text (8)".
  if (code == 3) text += " (" + std::to_string(status->Priority(n)) + ")";
  // Only outputs with source code 2 set colour and bold; otherwise the caller's values stay as
  // they were.
  if (code == 2 && (kind == ritAOValue || kind == ritBOValue)) {
    colour = kBlue;
    bold = true;
  }
  return text;
}

std::int16_t StatusManager::PointUnits(std::int32_t kind, std::int16_t n) {
  if (isNvKind(kind)) return list(catalogueOf(kind))->ItemUnits(n);
  // Pressure uses fixed units 58 and precision 2, the same as PressureInputStatus.
  if (kind == ritPSIInput) return 58;
  auto cache = need(cache_);
  auto item = itemOf(*cache, kind, n);
  // -1 when the cache has no such point.
  return item ? item->get_PointDescription()->get_Units() : -1;
}

std::uint8_t StatusManager::PointPrecision(std::int32_t kind, std::int16_t n) {
  if (isNvKind(kind)) return static_cast<std::uint8_t>(list(catalogueOf(kind))->ItemFlags(n) & 0xFF);
  if (kind == ritPSIInput) return 2;
  auto cache = need(cache_);
  auto item = itemOf(*cache, kind, n);
  return item ? item->get_PointDescription()->get_Precision() : 0;
}

std::int16_t StatusManager::PointSnvtType(std::int32_t kind, std::int16_t n) {
  if (isNvKind(kind)) return list(catalogueOf(kind))->ItemSnvt(n);
  return 0;
}

void StatusManager::RegisterStatusObjects(const com::Ptr<StatusObject>& inputs, const com::Ptr<StatusObject>& binaryOutputs,
                                          const com::Ptr<StatusObject>& analogOutputs,
                                          const com::Ptr<StatusObject>& localBinary, const com::Ptr<StatusObject>& basBinary,
                                          const com::Ptr<StatusObject>& localAnalog, const com::Ptr<StatusObject>& basAnalog,
                                          const com::Ptr<StatusObject>& pressure) {
  // statusFor picks these by position, so this order must match its indices.
  status_ = {inputs, binaryOutputs, analogOutputs, localBinary, basBinary, localAnalog, basAnalog, pressure};
}

}  // namespace qx740lib
