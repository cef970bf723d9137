// Behaviours of simulated devices by program ID: the reaction to writes and the bytes the
// traffic log hides.
#include <map>
#include <mutex>

#include "com/text.h"
#include "files/files.h"
#include "lns/store.h"
#include "objects.h"
#include "qx740/layout/sim.h"
#include "qx740/layout/table.h"

namespace lns {

namespace sim {
DeviceVariables::~DeviceVariables() = default;
}  // namespace sim

namespace {

// Guards changes to the behaviour map and lookups in it; every reader below copies the entry it
// needs while holding the lock.
std::mutex g_lock;

// Built once on first use, which C++ makes thread-safe for a function-local static; it starts with
// one entry for the programmable controller, keyed by its upper-cased program ID.
std::map<std::string, sim::Behaviour>& behaviours() {
  static std::map<std::string, sim::Behaviour> map = [] {
    // The programmable controller: the layout library knows its requests and its passwords.
    std::map<std::string, sim::Behaviour> m;
    sim::Behaviour qx;
    qx.react = [](sim::DeviceVariables& device, const std::string& nv, int lm) {
      // Bridges the simulator's DeviceVariables to the DeviceBytes interface the layout library
      // expects, forwarding each get and set unchanged.
      struct Adapter : qx740::layout::DeviceBytes {
        sim::DeviceVariables& d;
        explicit Adapter(sim::DeviceVariables& device) : d(device) {}
        bool get(std::string_view name, int lm, qx740::layout::Bytes& value) override { return d.get(name, lm, value); }
        void set(std::string_view name, int lm, const qx740::layout::Bytes& value) override { d.set(name, lm, value); }
      } adapter(device);
      qx740::layout::react(adapter, nv, lm);
    };
    qx.secret = [](const std::string& nv, int lm, int length) { return qx740::layout::secretBytes(nv, lm, length); };
    m.emplace(com::UCase(qx740::layout::kProgramId), qx);
    return m;
  }();
  return map;
}

// Returns an empty Behaviour when the device row is missing or its program ID has no entry; it
// returns a copy, so callers run the callbacks after the lock is released.
sim::Behaviour behaviourOf(detail::NetDb& db, std::int64_t deviceId) {
  auto pid = db.queryText("SELECT program_id FROM devices WHERE id = ?", {deviceId});
  if (!pid) return {};
  std::lock_guard<std::mutex> hold(g_lock);
  auto found = behaviours().find(com::UCase(*pid));
  return found == behaviours().end() ? sim::Behaviour{} : found->second;
}

struct NvName {
  std::string name;
  int lm = -1;
  bool ok = false;
};

// ok stays false when the device's interface has no network variable at nvIdx.
NvName nvName(detail::NetDb& db, std::int64_t deviceId, int nvIdx) {
  detail::Stmt st(db, "SELECT name, lm_idx FROM nvs WHERE interface_id = ? AND idx = ?",
                  {detail::interfaceOf(db, deviceId), nvIdx});
  if (!st.step()) return {};
  return NvName{st.s(0), static_cast<int>(st.i(1)), true};
}

class Variables : public sim::DeviceVariables {
public:
  Variables(detail::NetDb& db, std::int64_t deviceId) : db_(db), deviceId_(deviceId), if_(detail::interfaceOf(db, deviceId)) {}
  // Network variables are found by name (letter case ignored) and LonMark object index within the
  // device's interface; get reports a miss with false, while set raises lnsErrNotFound.
  bool get(std::string_view name, int lm, std::vector<std::uint8_t>& value) override {
    auto idx = indexOf(name, lm);
    if (idx < 0) return false;
    value = db_.nvBytes(deviceId_, idx);
    return true;
  }
  void set(std::string_view name, int lm, const std::vector<std::uint8_t>& value) override {
    auto idx = indexOf(name, lm);
    if (idx < 0) raise(lnsErrNotFound, "The device has no network variable " + files::Echo(name));
    db_.setNvBytes(deviceId_, idx, value);
  }

private:
  int indexOf(std::string_view name, int lm) {
    auto idx = db_.queryInt("SELECT idx FROM nvs WHERE interface_id = ? AND name = ? COLLATE NOCASE AND lm_idx = ?",
                            {if_, std::string(name), static_cast<std::int64_t>(lm)});
    return idx ? static_cast<int>(*idx) : -1;
  }
  detail::NetDb& db_;
  std::int64_t deviceId_, if_;
};

}  // namespace

namespace sim {
void setBehaviour(const std::string& programId, Behaviour behaviour) {
  std::lock_guard<std::mutex> hold(g_lock);
  // Passing a Behaviour with neither callback removes the program ID's entry instead of storing an
  // empty one.
  if (!behaviour.react && !behaviour.secret)
    behaviours().erase(com::UCase(programId));
  else
    behaviours()[com::UCase(programId)] = std::move(behaviour);
}

std::vector<bool> secretBytes(const std::string& programId, const std::string& nv, int lm, int length) {
  Behaviour b;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto found = behaviours().find(com::UCase(programId));
    if (found != behaviours().end()) b = found->second;
  }
  if (b.secret) return b.secret(nv, lm, length);
  // Without a secret callback nothing is hidden: an all-false mask of `length` entries, and an
  // empty mask when length is zero or less.
  return std::vector<bool>(static_cast<std::size_t>(length > 0 ? length : 0), false);
}
}  // namespace sim

namespace detail {

// Does nothing unless the device's program ID has a react callback and nvIdx names a network
// variable; react may then read and write other variables through Variables.
void afterNvWrite(NetDb& db, std::int64_t deviceId, int nvIdx) {
  auto b = behaviourOf(db, deviceId);
  if (!b.react) return;
  NvName n = nvName(db, deviceId, nvIdx);
  if (!n.ok) return;
  Variables device(db, deviceId);
  b.react(device, n.name, n.lm);
}

std::string trafficBytes(NetDb& db, std::int64_t deviceId, int nvIdx, const Bytes& value, std::size_t offset) {
  auto b = behaviourOf(db, deviceId);
  std::vector<bool> mask;
  if (b.secret) {
    NvName n = nvName(db, deviceId, nvIdx);
    // The mask covers only the bytes from `offset` on, and no mask is made when offset exceeds the
    // value size.
    if (n.ok && value.size() >= offset) mask = b.secret(n.name, n.lm, static_cast<int>(value.size() - offset));
  }
  std::string text;
  for (std::size_t k = 0; k < value.size(); ++k) {
    if (k) text += ' ';
    // With value 0A 0B 0C, offset 1 and mask {true, false}, this gives "0A ** 0C"; bytes beyond
    // the mask's end are shown.
    bool hide = k >= offset && k - offset < mask.size() && mask[k - offset];
    text += hide ? "**" : com::HexBytes(Bytes{value[k]}, "");
  }
  return text;
}

}  // namespace detail

}  // namespace lns
