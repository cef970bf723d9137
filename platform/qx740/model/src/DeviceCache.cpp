/*
 * Keeps one shared DeviceCache per device binding in a process-wide registry, keyed by the
 * lower-cased node id plus the mode, or by the whole ZCF contents. CacheManager creates or finds
 * an entry and adds a holder, and Release removes a holder and drops the entry once none are left.
 * A DeviceCache decodes every configuration variable into point lists and unit, I/O, schedule,
 * profile, display and security objects. load() runs lazily through ensure() from each getter, or
 * eagerly from Refresh and BindZcf. The decoded results replace the members only after every
 * record has been decoded.
 */
#include "qx740lib/DeviceCache.h"

#include <algorithm>
#include <map>

#include "Record.h"
#include "com/text.h"
#include "qx740/Dax5Revision.h"
#include "qx740lib/CallLog.h"
#include "qx740lib/UserLogin.h"
#include "ui/seams.h"

namespace qx740lib {

namespace L = qx740::layout;

namespace {

// Never destroyed: a model still held at exit must not outlive the node's own statics.
std::map<std::string, com::Ptr<DeviceCache>>& registry() {
  static auto* r = new std::map<std::string, com::Ptr<DeviceCache>>;
  return *r;
}

// Calls the given revision getter, or returns the fallback when there is no revision. For example,
// get_UIs with no revision gives 36.
std::int16_t count(const com::Ptr<IQXRevision>& rev, std::int16_t (IQXRevision::*member)(), std::int16_t fallback) {
  return rev ? (rev.get()->*member)() : fallback;
}

using Records = std::map<std::string, Record>;

// A name absent from the records gives null, and callers then leave that point null or keep the
// defaults.
const Record* in(const Records& recs, const std::string& name) {
  auto it = recs.find(name);
  return it == recs.end() ? nullptr : &it->second;
}

// The record and element of point n (from 1) of a family kept in blocks of `per`.
const Record* block(const Records& recs, const char* stem, int width, int per, int n, int& element) {
  // For n = 5 and per = 3, b is 1 and element is 1, so the record asked of BlockName is the one
  // covering points 4 to 6.
  const int b = (n - 1) / per;
  element = (n - 1) % per;
  return in(recs, BlockName(stem, width, b * per + 1, b * per + per));
}

template <class T, class F>
com::Ptr<PointList> family(int size, F make) {
  // Null items are kept in place, so list position n still matches point number n even when a
  // block record is missing.
  std::vector<com::Ptr<PointItem>> items;
  for (int n = 1; n <= size; ++n) {
    com::Ptr<T> item = make(n);
    if (item) item->number = static_cast<std::int16_t>(n);
    items.push_back(item);
  }
  return com::make<PointList>(std::move(items));
}

// A model over ZCF data is known by the file's name and its whole contents: data of the same
// name but other contents (or two unnamed bindings) are other models.
std::string zcfKey(const maker::ZcfContents& contents, const std::string& fileName) {
  // The length prefixes keep names from running together. A file "a.zcf" starts the key
  // "zcf:5:a.zcf", followed by the lower-cased program id, and then each value as its
  // length-prefixed name, its byte count and its raw bytes.
  std::string key = "zcf:" + std::to_string(fileName.size()) + ":" + fileName + com::LCase(contents.programId);
  for (const auto& [name, bytes] : contents.values) {
    key += "|" + std::to_string(name.size()) + ":" + name + std::to_string(bytes.size()) + ":";
    key.append(bytes.begin(), bytes.end());
  }
  return key;
}

}  // namespace

// Both local status objects share the connection. The user count comes from the revision's
// get_Users, or 8, and the name width from the layout's nciUserNames field, or 8.
DeviceCache::DeviceCache(com::Ptr<DeviceConnection> connection, ResourceLookups lookups)
    : connection_(std::move(connection)), lookups_(std::move(lookups)) {
  localBinaryStatus_ = com::make<LocalStatus>(false);
  localAnalogStatus_ = com::make<LocalStatus>(true);
  localBinaryStatus_->fixed_ = connection_;
  localAnalogStatus_->fixed_ = connection_;
  unit_ = com::make<UnitConfig>();
  const L::Variable* names = L::find("nciUserNames", 1);
  auto slot = names ? L::resolve(*names, "user[0].name") : L::Slot{};
  security_ = com::make<SecurityUsers>(count(connection_ ? connection_->get_Revision() : nullptr, &IQXRevision::get_Users, 8),
                                       slot.field ? static_cast<std::size_t>(slot.field->size) : 8);
}

DeviceCache::~DeviceCache() = default;

// Returns false when there are no holders to release. A registry key of the form "nid#mode" is
// logged split into its node id and mode.
bool DeviceCache::Release() {
  if (holders_ <= 0) return false;
  if (auto hash = registryKey_.find('#'); hash != std::string::npos)
    logCall("Release(" + registryKey_.substr(0, hash) + ", " + registryKey_.substr(hash + 1) + ")");
  else
    logCall("Release");
  // The entry is erased only if it still maps to this object, because after BindZcf another model
  // may own the key. The key is cleared so that later calls leave the registry alone.
  if (--holders_ == 0 && !registryKey_.empty()) {
    auto& r = registry();
    auto it = r.find(registryKey_);
    if (it != r.end() && it->second.get() == this) r.erase(it);
    registryKey_.clear();
  }
  return true;
}

void DeviceCache::ensure() {
  if (!loaded_) load();
}

void DeviceCache::Refresh(bool full) {
  logCall(full ? "Refresh(True)" : "Refresh(False)");
  // A partial refresh of a model that was never loaded still does a full load, since the partial
  // one rereads only the location text.
  if (full || !loaded_) {
    load();
  } else {
    readLocation();
  }
}

std::shared_ptr<void> DeviceCache::ReadScope() {
  // Null when there is no connection or Dax node. Otherwise the snapshot lasts as long as the
  // caller holds the returned pointer.
  auto dax = connection_ ? connection_->get_DaxNode() : nullptr;
  return dax ? dax->ReadScope() : nullptr;
}

void DeviceCache::readLocation() {
  if (!connection_) return;
  if (connection_->IsZcf()) {
    // For ZCF data the location is the second part that splitPath returns for the file name.
    location_ = com::splitPath(connection_->ZcfFileName()).second;
    return;
  }
  location_ = connection_->LocationText();
}

void DeviceCache::GetLocationText(std::string& location, std::string& second) {
  // A failing load is swallowed here, so the location may stay empty. The second value is the full
  // ZCF file name or the device key.
  if (!loaded_) com::guard([&] { ensure(); });
  location = location_;
  second = connection_ ? (connection_->IsZcf() ? connection_->ZcfFileName() : connection_->DeviceKey()) : std::string();
}

void DeviceCache::load() {
  // Raises before anything changes when no device is bound.
  if (!connection_ || !connection_->get_DaxNode()) com::Raise(com::vbErrObjectNotSet, "No device is active");
  auto& conn = *connection_;
  const bool online = !conn.IsZcf();
  const auto rev = conn.get_Revision();

  // Every configuration variable first: a failed read keeps what the model held. One snapshot
  // of the device for all of them.
  auto scope = conn.get_DaxNode()->ReadScope();
  Records recs;
  for (const auto& name : conn.ConfigurationNames()) {
    // Records that do not read are left out of recs. Lookups of them then give null points or keep
    // the defaults.
    auto r = Record::Read(conn, name, 1, online);
    if (r) recs.emplace(name, std::move(r));
  }
  std::string location;
  if (online) {
    location = conn.LocationText();
  } else {
    location = com::splitPath(conn.ZcfFileName()).second;
  }

  // block writes the element index into e, which every decoder below reads, and analogPoint and
  // binaryPoint capture e by reference. Each must therefore run after block for the same n.
  int e = 0;
  // Inputs are kept 3 to a record with two-digit block names. There are 36 when no revision says
  // otherwise.
  auto inputs = family<InputPoint>(count(rev, &IQXRevision::get_UIs, 36), [&](int n) -> com::Ptr<InputPoint> {
    auto r = block(recs, "nciUIP", 2, 3, n, e);
    if (!r) return nullptr;
    auto p = com::make<InputPoint>();
    p->name = r->Text(At{"input", e, "name"});
    p->inputType = static_cast<std::int16_t>(r->Num(At{"input", e, "inputType"}));
    p->unitsCode = static_cast<std::int16_t>(r->Num(At{"input", e, "units"}));
    p->decimalPlaces = static_cast<std::uint8_t>(r->Num(At{"input", e, "decimals"}));
    p->openDescriptor = r->Text(At{"input", e, "openDescriptor"});
    p->closedDescriptor = r->Text(At{"input", e, "closedDescriptor"});
    p->rangeValue = static_cast<float>(r->Num(At{"input", e, "range"}));
    p->offset = static_cast<float>(r->Num(At{"input", e, "offset"}));
    p->failAtEndOfRange = r->Num(At{"input", e, "failAtEnd"}) != 0;
    return p;
  });
  // Analog outputs are kept 6 to a record, and binary outputs below 4 to a record.
  auto aos = family<AnalogOutputItem>(count(rev, &IQXRevision::get_AOs, 30), [&](int n) -> com::Ptr<AnalogOutputItem> {
    auto r = block(recs, "nciAOP", 2, 6, n, e);
    if (!r) return nullptr;
    auto p = com::make<AnalogOutputItem>();
    p->name = r->Text(At{"output", e, "name"});
    p->outputType = static_cast<std::int16_t>(r->Num(At{"output", e, "outputType"}));
    p->unitsCode = static_cast<std::int16_t>(r->Num(At{"output", e, "units"}));
    p->decimalPlaces = static_cast<std::uint8_t>(r->Num(At{"output", e, "decimals"}));
    p->rangeValue = static_cast<float>(r->Num(At{"output", e, "range"}));
    p->offset = static_cast<float>(r->Num(At{"output", e, "offset"}));
    return p;
  });
  auto bos = family<BinaryOutputItem>(count(rev, &IQXRevision::get_BOs, 30), [&](int n) -> com::Ptr<BinaryOutputItem> {
    auto r = block(recs, "nciBOP", 2, 4, n, e);
    if (!r) return nullptr;
    auto p = com::make<BinaryOutputItem>();
    p->name = r->Text(At{"output", e, "name"});
    p->openDescriptor = r->Text(At{"output", e, "openDescriptor"});
    p->closedDescriptor = r->Text(At{"output", e, "closedDescriptor"});
    p->minimumOffTime = static_cast<float>(r->Num(At{"output", e, "minOffTime"}));
    p->minimumOnTime = static_cast<float>(r->Num(At{"output", e, "minOnTime"}));
    return p;
  });
  // What every analog and every binary variable record holds, local or from the network.
  auto analogPoint = [&e](const Record& r) {
    auto p = com::make<ValueItem>();
    p->analog = true;
    p->name = r.Text(At{"point", e, "name"});
    p->unitsCode = static_cast<std::int16_t>(r.Num(At{"point", e, "units"}));
    p->decimalPlaces = static_cast<std::uint8_t>(r.Num(At{"point", e, "decimals"}));
    return p;
  };
  auto binaryPoint = [&e](const Record& r) {
    auto p = com::make<ValueItem>();
    p->name = r.Text(At{"point", e, "name"});
    p->zeroDescriptor = r.Text(At{"point", e, "zeroDescriptor"});
    p->nonZeroDescriptor = r.Text(At{"point", e, "oneDescriptor"});
    return p;
  };
  // Local variables use three-digit block names, 6 analog or 4 binary to a record, with up to 120
  // of each by default.
  auto localAv = family<ValueItem>(count(rev, &IQXRevision::get_AVs, 120), [&](int n) -> com::Ptr<ValueItem> {
    auto r = block(recs, "nciAV", 3, 6, n, e);
    if (!r) return nullptr;
    auto p = analogPoint(*r);
    p->controlSource = static_cast<std::int16_t>(r->Num(At{"point", e, "controlSource"}));
    p->currentValue = static_cast<float>(r->Num(At{"point", e, "value"}));
    return p;
  });
  auto localBv = family<ValueItem>(count(rev, &IQXRevision::get_BVs, 120), [&](int n) -> com::Ptr<ValueItem> {
    auto r = block(recs, "nciBV", 3, 4, n, e);
    if (!r) return nullptr;
    auto p = binaryPoint(*r);
    p->controlSource = static_cast<std::int16_t>(r->Num(At{"point", e, "controlSource"}));
    p->currentValue = static_cast<float>(r->Num(At{"point", e, "value"}));
    return p;
  });
  // Network variables also keep the value used on communication loss instead of a control source
  // and current value.
  auto basAv = family<ValueItem>(count(rev, &IQXRevision::get_AVTs, 30), [&](int n) -> com::Ptr<ValueItem> {
    auto r = block(recs, "nciSentorAv", 2, 6, n, e);
    if (!r) return nullptr;
    auto p = analogPoint(*r);
    p->commLossValue = static_cast<float>(r->Num(At{"point", e, "commLossValue"}));
    return p;
  });
  auto basBv = family<ValueItem>(count(rev, &IQXRevision::get_BVTs, 30), [&](int n) -> com::Ptr<ValueItem> {
    auto r = block(recs, "nciSentorBv", 2, 4, n, e);
    if (!r) return nullptr;
    auto p = binaryPoint(*r);
    p->commLossValue = static_cast<float>(r->Num(At{"point", e, "commLossValue"}));
    return p;
  });
  const Record* calcCfg = in(recs, "nciCalcCfg");
  auto calcs = family<CalculationItem>(count(rev, &IQXRevision::get_Calcs, 6), [&](int n) -> com::Ptr<CalculationItem> {
    // The single calculation record holds at most 6 entries, so a revision that reports more gets
    // null items past 6.
    if (!calcCfg || n > 6) return nullptr;
    const int i = n - 1;
    auto p = com::make<CalculationItem>();
    p->name = calcCfg->Text(At{"calc", i, "name"});
    p->unitsCode = static_cast<std::int16_t>(calcCfg->Num(At{"calc", i, "units"}));
    p->inputType = static_cast<std::int16_t>(calcCfg->Num(At{"calc", i, "inputType"}));
    p->inputNumber = static_cast<std::int16_t>(calcCfg->Num(At{"calc", i, "inputNumber"}));
    p->calcType = static_cast<std::int16_t>(calcCfg->Num(At{"calc", i, "calcType"}));
    p->conversionFactor = static_cast<float>(calcCfg->Num(At{"calc", i, "conversionFactor"}));
    p->resetEnabled = calcCfg->Num(At{"calc", i, "resetEnabled"}) != 0;
    p->resetType = static_cast<std::int16_t>(calcCfg->Num(At{"calc", i, "resetType"}));
    p->resetDay = static_cast<std::int16_t>(calcCfg->Num(At{"calc", i, "resetDay"}));
    p->resetInput = static_cast<std::int16_t>(calcCfg->Num(At{"calc", i, "resetInput"}));
    return p;
  });

  // Calibration records are numbered from 1 by block, 9 inputs or 6 outputs to a record. Input 10
  // reads element 0 of "nciUserCfgIn2".
  auto calibrations = [&](bool outputs, int size) {
    std::vector<com::Ptr<Calibration>> cals;
    const int per = outputs ? 6 : 9;
    for (int n = 1; n <= size; ++n) {
      const Record* r = in(recs, std::string(outputs ? "nciUserCfgOut" : "nciUserCfgIn") + std::to_string((n - 1) / per + 1));
      if (!r) {
        cals.push_back(nullptr);
        continue;
      }
      const int i = (n - 1) % per;
      auto c = com::make<Calibration>();
      c->outputLow = static_cast<float>(r->Num(At{"cal", i, "outputLow"}));
      c->outputHigh = static_cast<float>(r->Num(At{"cal", i, "outputHigh"}));
      c->valueLow = static_cast<float>(r->Num(At{"cal", i, "valueLow"}));
      c->valueHigh = static_cast<float>(r->Num(At{"cal", i, "valueHigh"}));
      c->calibrationFactor = static_cast<float>(r->Num(At{"cal", i, "factor"}));
      if (outputs) {
        c->limitClose = static_cast<float>(r->Num(At{"cal", i, "limitClose"}));
        c->limitOpen = static_cast<float>(r->Num(At{"cal", i, "limitOpen"}));
        c->secondaryOutputClose = static_cast<float>(r->Num(At{"cal", i, "outputClose"}));
        c->secondaryOutputOpen = static_cast<float>(r->Num(At{"cal", i, "outputOpen"}));
      }
      cals.push_back(c);
    }
    return cals;
  };
  // Each calibration list has one entry per input or output, null where its record is missing.
  auto inputCal = calibrations(false, count(rev, &IQXRevision::get_UIs, 36));
  auto outputCal = calibrations(true, count(rev, &IQXRevision::get_AOs, 30));

  // Unit-wide configuration. The unit object stays the same: dialogs keep it.
  UnitConfig unit;
  auto units = com::make<UnitsSetting>();
  // When this record is missing, unit and units keep their defaults.
  if (const Record* r = in(recs, "nciQXC_cfg")) {
    unit.dateFormat = static_cast<std::uint8_t>(r->Num("date_format"));
    unit.timeFormat = static_cast<std::uint8_t>(r->Num("time_format"));
    unit.dstEnabled = r->Num("dstEnabled") != 0;
    unit.profileType = static_cast<std::uint8_t>(r->Num("profileType"));
    unit.occupancySource = static_cast<std::uint8_t>(r->Num("occupancySource"));
    unit.timedOverrideInput = static_cast<std::int16_t>(r->Num("timedOverrideInput"));
    unit.occupancySensorInput = static_cast<std::int16_t>(r->Num("occSensorInput"));
    unit.powerUpControlWait = static_cast<float>(r->Num("powerUpWait"));
    unit.minimumSendTime = static_cast<float>(r->Num("minSendTime"));
    unit.sendHeartbeatTime = static_cast<float>(r->Num("heartbeatTime"));
    units->inchPound = r->Num("inchPound") != 0;
  }
  // The bypass time comes from its own record, so it loads even without nciQXC_cfg.
  if (const Record* r = in(recs, "nciBypassTime")) unit.occupiedBypassTime = static_cast<float>(r->Num("value"));

  auto io = com::make<IoConfig>();
  if (const Record* r = in(recs, "nciRemoteIOCnfg"))
    for (int m = 0; m < IoConfig::kModules; ++m)
      io->moduleTypes[static_cast<std::size_t>(m)] = static_cast<std::int16_t>(r->Num(At{"moduleType", m}));

  auto schedules = com::make<Schedules>();
  auto scc = com::make<SccProfile>();
  auto dac = com::make<DacProfile>();
  // Without this record the schedules, scc and dac objects keep their defaults.
  if (const Record* r = in(recs, "nciQXC_cfg2")) {
    schedules->dailySecondEvents = r->Num("dailySecondEvents") != 0;
    schedules->exceptionSecondEvents = r->Num("exceptionSecondEvents") != 0;
    schedules->sevenDayDisplay = r->Num("sevenDayDisplay") != 0;
    for (int i = 0; i < 6; ++i) {
      scc->setpoints[static_cast<std::size_t>(i)] = static_cast<float>(r->Num(At{"sccDefaultSetpoint", i}));
      dac->setpoints[static_cast<std::size_t>(i)] = static_cast<float>(r->Num(At{"dacDefaultSetpoint", i}));
    }
    scc->co2Limit = static_cast<float>(r->Num("sccCo2Limit"));
    scc->rhSetpoint = static_cast<float>(r->Num("sccRhSetpoint"));
    scc->damperMinimumPosition = static_cast<float>(r->Num("sccDamperMinPos"));
    scc->occupiedBypassTime = static_cast<float>(r->Num("sccBypassTime"));
    dac->dischargeCooling = static_cast<float>(r->Num("dacDaCoolSetpoint"));
    dac->dischargeHeating = static_cast<float>(r->Num("dacDaHeatSetpoint"));
    dac->ductStaticSetpoint = static_cast<float>(r->Num("dacDuctStaticSetpoint"));
    dac->ductStaticLimit = static_cast<float>(r->Num("dacDuctStaticLimit"));
    dac->buildingStaticSetpoint = static_cast<float>(r->Num("dacBldgStaticSetpoint"));
    dac->mixedAirLowLimit = static_cast<float>(r->Num("dacMaLowLimitSetpoint"));
    dac->outdoorAirSetpoint = static_cast<float>(r->Num("dacOatSetpoint"));
    dac->occupiedBypassTime = static_cast<float>(r->Num("dacBypassTime"));
  }
  // Event times are stored flat, 4 per day. Day 2, event index 2 reads eventTime[10] into
  // daily[2][2].
  if (const Record* r = in(recs, "nciTimeSchedule"))
    for (int day = 0; day < 7; ++day)
      for (int ev = 0; ev < 4; ++ev)
        schedules->daily[static_cast<std::size_t>(ev)][static_cast<std::size_t>(day)] =
            static_cast<std::uint32_t>(r->Num(At{"eventTime", day * 4 + ev}));
  for (int x = 0; x < Schedules::kExceptions; ++x) {
    // Exceptions are kept 4 to a record, and an exception with a missing record keeps its
    // defaults.
    const Record* r = block(recs, "nciExSched", 2, 4, x + 1, e);
    if (!r) continue;
    auto& ex = schedules->exceptions[static_cast<std::size_t>(x)];
    ex.active = r->Num(At{"exception", e, "active"}) != 0;
    ex.name = r->Text(At{"exception", e, "name"});
    ex.startDate = static_cast<std::uint32_t>(r->Num(At{"exception", e, "startDate"}));
    ex.stopDate = static_cast<std::uint32_t>(r->Num(At{"exception", e, "stopDate"}));
    for (int t = 0; t < 4; ++t)
      ex.times[static_cast<std::size_t>(t)] =
          static_cast<std::uint32_t>(r->Num(Path("exception", e, "eventTime") + "[" + std::to_string(t) + "]"));
  }

  std::vector<com::Ptr<CustomDisplay>> displays;
  const int cds = count(rev, &IQXRevision::get_CDs, 7);
  for (int d = 0; d < cds; ++d) {
    // Display 0 is the home display, and displays 1 onward read nciDisplay1 and up.
    const Record* r = in(recs, d == 0 ? std::string("nciHomeDisplay") : "nciDisplay" + std::to_string(d));
    auto display = com::make<CustomDisplay>();
    // A missing record still adds an empty display with no lines, so display indices stay aligned.
    if (r) {
      display->name = r->Text("name");
      for (int k = 0; k < 8; ++k) {
        auto line = com::make<DisplayLine>();
        line->kind = static_cast<std::int32_t>(r->Num(At{"line", k, "kind"}));
        line->pointNumber = static_cast<std::int16_t>(r->Num(At{"line", k, "pointNumber"}));
        line->adjustable = r->Num(At{"line", k, "adjustable"}) != 0;
        line->minValue = static_cast<float>(r->Num(At{"line", k, "minValue"}));
        line->maxValue = static_cast<float>(r->Num(At{"line", k, "maxValue"}));
        display->lines.push_back(line);
      }
    }
    displays.push_back(display);
  }

  std::vector<SecurityUser> users;
  if (const Record* r = in(recs, "nciUserNames")) {
    static const char* access[] = {"display1", "display2", "display3", "display4", "display5", "display6"};
    // The number of users comes from the count fixed at construction, not from the record.
    for (int u = 0; u < security_->get_Count(); ++u) {
      SecurityUser s;
      s.name = r->Text(At{"user", u, "name"});
      s.password = r->Text(At{"user", u, "password"});
      s.enabled = r->Num(At{"user", u, "enabled"}) != 0;
      s.supervisor = r->Num(At{"user", u, "supervisor"}) != 0;
      for (std::size_t d = 0; d < 6; ++d) s.display[d] = r->Num(At{"user", u, access[d]}) != 0;
      s.dateTime = r->Num(At{"user", u, "dateTime"}) != 0;
      s.standardOverride = r->Num(At{"user", u, "standardOverride"}) != 0;
      s.schedule = r->Num(At{"user", u, "schedule"}) != 0;
      s.downloadConfig = r->Num(At{"user", u, "downloadConfig"}) != 0;
      s.downloadSgp = r->Num(At{"user", u, "downloadSgp"}) != 0;
      s.resetMemory = r->Num(At{"user", u, "resetMemory"}) != 0;
      s.downloadFlash = r->Num(At{"user", u, "downloadFlash"}) != 0;
      s.shortLogout = r->Num(At{"user", u, "shortLogout"}) != 0;
      users.push_back(std::move(s));
    }
  }

  // Everything decoded: the model takes it.
  inputs_ = inputs;
  analogOutputs_ = aos;
  binaryOutputs_ = bos;
  localAnalog_ = localAv;
  localBinary_ = localBv;
  basAnalog_ = basAv;
  basBinary_ = basBv;
  calculations_ = calcs;
  inputCal_ = std::move(inputCal);
  outputCal_ = std::move(outputCal);
  unit_->CopyFrom(unit);
  units_ = units;
  io_ = io;
  schedules_ = schedules;
  scc_ = scc;
  dac_ = dac;
  // The status manager is made on first use, and its displays are replaced on every load.
  get_StatusManager()->setDisplays(std::move(displays));
  // Edits not yet committed stay.
  if (!users.empty() && !security_->get_Changed()) security_->Load(std::move(users));
  location_ = location;
  loaded_ = true;

  // Local variables: values from their configuration, sources from the live status.
  for (auto [status, list] : {std::pair{localBinaryStatus_, localBinary_}, std::pair{localAnalogStatus_, localAnalog_}}) {
    for (std::int32_t n = 1; n <= std::min<std::int32_t>(list->get_Count(), 120); ++n)
      if (auto item = list->ItemAs<ValueItem>(n)) status->points_[static_cast<std::size_t>(n - 1)].value = item->get_CurrentValue();
    // Live sources are read only for an online device, and a failing status read does not fail the
    // load.
    if (online) com::guard([&] { status->Refresh(); });
  }
}

// Each getter loads on first use, and a load failure raises to the caller.
#define QX_MEMBER(Type, getter, field) \
  com::Ptr<Type> DeviceCache::getter() { \
    ensure();                            \
    return field;                        \
  }
QX_MEMBER(PointList, get_UniversalInputs, inputs_)
QX_MEMBER(PointList, get_BinaryOutputs, binaryOutputs_)
QX_MEMBER(PointList, get_AnalogOutputs, analogOutputs_)
QX_MEMBER(PointList, get_LocalBinaryVariables, localBinary_)
QX_MEMBER(PointList, get_LocalAnalogVariables, localAnalog_)
QX_MEMBER(PointList, get_BasBinaryVariables, basBinary_)
QX_MEMBER(PointList, get_BasAnalogVariables, basAnalog_)
QX_MEMBER(PointList, get_Calculations, calculations_)
QX_MEMBER(UnitConfig, get_UnitConfig, unit_)
QX_MEMBER(IoConfig, get_IoConfig, io_)
QX_MEMBER(Schedules, get_Schedules, schedules_)
QX_MEMBER(SccProfile, get_SccProfile, scc_)
QX_MEMBER(DacProfile, get_DacProfile, dac_)
QX_MEMBER(UnitsSetting, get_UnitsSetting, units_)
QX_MEMBER(SecurityUsers, get_SecurityUsers, security_)
#undef QX_MEMBER

// Made without a read: a holder registers its status objects at binding, before any Refresh,
// and the displays read the device at their first use.
com::Ptr<StatusManager> DeviceCache::get_StatusManager() {
  // The manager refers back to the cache only weakly.
  if (!statusManager_) statusManager_ = com::make<StatusManager>(com::Weak<DeviceCache>(com::self<DeviceCache>(this)), lookups_);
  return statusManager_;
}

// The status of local variables holds what it can without a read.
com::Ptr<LocalStatus> DeviceCache::get_LocalBinaryStatus() {
  // A failing load is swallowed, so the status object is returned even when nothing has loaded.
  com::guard([&] { ensure(); });
  return localBinaryStatus_;
}
com::Ptr<LocalStatus> DeviceCache::get_LocalAnalogStatus() {
  com::guard([&] { ensure(); });
  return localAnalogStatus_;
}

// i is numbered from 1. Out of range, or a missing calibration record, gives null.
com::Ptr<Calibration> DeviceCache::InputCalibrations(std::int16_t i) {
  ensure();
  if (i < 1 || i > static_cast<int>(inputCal_.size())) return nullptr;
  return inputCal_[static_cast<std::size_t>(i - 1)];
}

com::Ptr<Calibration> DeviceCache::OutputCalibrations(std::int16_t i) {
  ensure();
  if (i < 1 || i > static_cast<int>(outputCal_.size())) return nullptr;
  return outputCal_[static_cast<std::size_t>(i - 1)];
}

// With bDownload false nothing is written and the pending edits are only committed. On any failure
// the edits are left uncommitted and ok stays false.
void DeviceCache::DownloadSecurity(bool bDownload, bool& ok) {
  ok = false;
  auto failure = com::guard([&] {
    ensure();
    if (!bDownload) return;
    auto dax = connection_->get_DaxNode();
    auto nv = dax ? dax->LonMarkObject(1)->NetworkVariable("nciUserNames") : nullptr;
    if (!nv) com::Raise(com::vbErrInvalidCall, "The device has no security table");
    // An online device is read first, so the byte image starts from its current table and only the
    // fields written below change.
    if (!connection_->IsZcf()) nv->Read();
    const L::Variable* v = L::find("nciUserNames", 1);
    auto bytes = nv->Bytes();
    // Rows are written in edit order as user 0, 1 and so on.
    const auto& rows = security_->Edited();
    auto put = [&](const std::string& path, double value) {
      // The put helper raises an overflow when a value does not fit its field.
      if (L::writeValue(bytes, L::resolve(*v, path), value) != L::Status::Ok)
        com::Raise(com::vbErrOverflow, "Field " + path + " of the security table is out of range");
    };
    auto putText = [&](const std::string& path, const std::string& text, bool secret) {
      if (L::writeText(bytes, L::resolve(*v, path), text) != L::Status::Ok)
        com::Raise(com::vbErrInvalidCall, secret ? "A password is too long for the security table"
                                                 : "Field " + path + " of the security table cannot hold its text");
    };
    static const char* access[] = {"display1", "display2", "display3", "display4", "display5", "display6"};
    for (std::size_t u = 0; u < rows.size(); ++u) {
      const int i = static_cast<int>(u);
      const auto& s = rows[u];
      putText(Path("user", i, "name"), s.name, false);
      putText(Path("user", i, "password"), s.password, true);
      put(Path("user", i, "enabled"), s.enabled);
      put(Path("user", i, "supervisor"), s.supervisor);
      for (std::size_t d = 0; d < 6; ++d) put(Path("user", i, access[d]), s.display[d]);
      put(Path("user", i, "dateTime"), s.dateTime);
      put(Path("user", i, "standardOverride"), s.standardOverride);
      put(Path("user", i, "schedule"), s.schedule);
      put(Path("user", i, "downloadConfig"), s.downloadConfig);
      put(Path("user", i, "downloadSgp"), s.downloadSgp);
      put(Path("user", i, "resetMemory"), s.resetMemory);
      put(Path("user", i, "downloadFlash"), s.downloadFlash);
      put(Path("user", i, "shortLogout"), s.shortLogout);
    }
    // The edited byte image is put back whole, then sent.
    nv->put_Value(com::Variant(com::Array::bytes(bytes)));
    nv->Send(127, true);
  });
  if (failure) {
    logCall("DownloadSecurity failed");
    ui::MsgBox("The security table could not be written to the device.\n" + failure->description(), ui::vbCritical,
               "Security");
    return;
  }
  // The edits are committed only after the send has succeeded.
  security_->Commit();
  ok = true;
  logCall(bDownload ? "DownloadSecurity(True)" : "DownloadSecurity(False)");
}

void DeviceCache::BindZcf(const maker::ZcfContents& contents, const std::string& fileName) {
  // The revision of the old connection carries over to the ZCF connection.
  auto rev = connection_ ? connection_->get_Revision() : nullptr;
  auto conn = com::make<DeviceConnection>(contents, fileName, rev);
  connection_ = conn;
  localBinaryStatus_->fixed_ = conn;
  localAnalogStatus_->fixed_ = conn;
  security_->EndEdit();  // other data: edits of the old table do not carry over
  // A model known by its ZCF data is known by the new data now; when another model already has
  // that data, this one leaves the registry (its holders keep it).
  if (registryKey_.rfind("zcf:", 0) == 0) {
    auto& r = registry();
    if (auto it = r.find(registryKey_); it != r.end() && it->second.get() == this) r.erase(it);
    const std::string key = zcfKey(contents, fileName);
    if (r.emplace(key, com::self<DeviceCache>(this)).second)
      registryKey_ = key;
    else
      registryKey_.clear();
  }
  // Forces a full load, and a load failure raises to the caller.
  loaded_ = false;
  load();
}

// ---- CacheManager ----------------------------------------------------------------------------

CacheManager::CacheManager(ResourceLookups lookups) : lookups_(std::move(lookups)) {}
CacheManager::~CacheManager() = default;

// Counts the models of every manager, since the registry is shared.
int CacheManager::CachedCount() { return static_cast<int>(registry().size()); }

void CacheManager::GetDeviceCache(const com::Ptr<I709Node>& node, const com::Ptr<IQXRevision>& revision,
                                  std::int16_t mode, com::Ptr<DeviceCache>& cache, bool& ok) {
  cache = nullptr;
  ok = false;
  // Only modes 0 and 1 are accepted, and each failure returns with cache null and ok false.
  if (!node || !revision || (mode != 0 && mode != 1)) return;
  const std::string nid = com::guardOr(std::string(), [&] { return node->get_UniqueNodeNum(); });
  const std::string pid = com::guardOr(std::string(), [&] { return node->get_ProgramID(); });
  // A node id or program id that cannot be read comes back empty and fails this check. The program
  // ids are compared regardless of case.
  if (nid.empty() || com::LCase(pid) != com::LCase(revision->get_ProgramID())) return;
  // Node "ABC" in mode 1 gets the key "abc#1".
  const std::string key = com::LCase(nid) + "#" + std::to_string(mode);
  auto& r = registry();
  auto it = r.find(key);
  if (it == r.end()) {
    auto conn = com::make<DeviceConnection>(node, revision);
    // No cache is made or registered when the node yields no Dax node.
    if (!conn->get_DaxNode()) return;
    auto fresh = com::make<DeviceCache>(conn, lookups_);
    fresh->registryKey_ = key;
    it = r.emplace(key, fresh).first;
  }
  // Each success adds one holder, and each holder needs one Release.
  ++it->second->holders_;
  cache = it->second;
  ok = true;
  logCall("GetDeviceCache(" + nid + ", " + std::to_string(mode) + ")");
}

void CacheManager::GetZcfCache(const maker::ZcfContents& contents, const std::string& fileName,
                               const com::Ptr<IQXRevision>& revision, com::Ptr<DeviceCache>& cache, bool& ok) {
  cache = nullptr;
  ok = false;
  if (!revision || com::LCase(contents.programId) != com::LCase(revision->get_ProgramID())) return;
  const std::string key = zcfKey(contents, fileName);
  auto& r = registry();
  auto it = r.find(key);
  if (it == r.end()) {
    com::Ptr<DeviceConnection> conn;
    // Bad ZCF data raises in the connection constructor, and this returns with ok false and
    // nothing registered.
    if (com::guard([&] { conn = com::make<DeviceConnection>(contents, fileName, revision); })) return;
    auto fresh = com::make<DeviceCache>(conn, lookups_);
    fresh->registryKey_ = key;
    it = r.emplace(key, fresh).first;
  }
  ++it->second->holders_;
  cache = it->second;
  ok = true;
}

com::Ptr<UserLogin> CacheManager::GetUserLogin() { return com::make<UserLogin>(); }

}  // namespace qx740lib
