/*
 * Simulates how the device answers writes to some of its input variables. react picks a handler
 * from the written variable's name, compared without regard to case, and from its object number
 * lm. The handler reads the request, changes fields of status or configuration variables and
 * writes them back. Record carries each variable through this: it looks up the layout, fetches the
 * bytes once in its constructor, edits them by field path, and sends them to the device on commit
 * only when an edit succeeded. Names the dispatch does not match leave the device untouched, and
 * so does any Record whose layout or stored size does not fit.
 */
#include "qx740/layout/sim.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace qx740::layout {

DeviceBytes::~DeviceBytes() = default;

namespace {

// Equal when both have the same length and each pair of characters matches after std::tolower, so
// "NVIAOPREQUEST" matches "nviAOPRequest".
bool is(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// One variable of the device, read on first use and written back by commit when changed.
class Record {
public:
  // ok_ needs three things: a layout for this name and lm, a successful read, and a byte count
  // equal to the layout size. A mismatch, such as 60 stored bytes against a 61-byte layout, leaves
  // the record inert, so every later put and commit does nothing.
  Record(DeviceBytes& device, std::string name, int lm) : device_(device), name_(std::move(name)), lm_(lm) {
    layout_ = find(name_, lm_);
    ok_ = layout_ && device_.get(name_, lm_, bytes_) && static_cast<int>(bytes_.size()) == layout_->size;
  }
  bool ok() const { return ok_; }
  // A record that is not ok resolves every path to an empty Slot.
  Slot slot(const std::string& path) const { return ok_ ? resolve(*layout_, path) : Slot{}; }
  double get(const std::string& path) const { return readValue(bytes_, slot(path)); }
  double raw(const std::string& path) const { return readRaw(bytes_, slot(path)); }
  void put(const std::string& path, double value) {
    // changed_ is set only by a write that returns Status::Ok, so a write that fails never causes
    // a commit.
    if (ok_ && writeValue(bytes_, slot(path), value) == Status::Ok) changed_ = true;
  }
  void putRaw(const std::string& path, double value) {
    if (ok_ && writeRaw(bytes_, slot(path), value) == Status::Ok) changed_ = true;
  }
  // Sends the whole byte image back in one set call. changed_ is cleared even when nothing was
  // sent, so a second commit without new puts writes nothing.
  void commit() {
    if (ok_ && changed_) device_.set(name_, lm_, bytes_);
    changed_ = false;
  }

private:
  DeviceBytes& device_;
  std::string name_;
  int lm_;
  // Points into the static layout table; it is null when find fails.
  const Variable* layout_ = nullptr;
  Bytes bytes_;
  bool ok_ = false, changed_ = false;
};

// Builds block variable names with zero-padded bounds; for example ("nvoAOStatus", 2, 16, 30)
// gives "nvoAOStatus16_30" and ("nciAV", 3, 7, 12) gives "nciAV007_012".
std::string block(const char* stem, int width, int first, int last) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%0*d_%0*d", stem, width, first, width, last);
  return buf;
}

// Element path such as at("output", 4, "value") = "output[4].value"; the index is zero-based.
std::string at(const char* array, int index, const char* field) {
  return std::string(array) + "[" + std::to_string(index) + "]." + field;
}

// Source values written to status outputs: kSourceNone when an output is released, kSourceTool
// when a request is applied.
constexpr int kSourceNone = 0;
constexpr int kSourceTool = 2;

void analogOutputs(DeviceBytes& device) {
  Record request(device, "nviAOPRequest", 1);
  if (!request.ok()) return;
  const double priority = request.get("priority");
  // The 30 outputs are split over two status variables of 15 each. Neither is checked for ok,
  // because puts and commits on an inert record do nothing.
  Record low(device, block("nvoAOStatus", 2, 1, 15), 1), high(device, block("nvoAOStatus", 2, 16, 30), 1);
  for (int i = 0; i < 30; ++i) {
    // Reads the unscaled integer so that the two marker values below compare exactly. 32767 leaves
    // the output as it is, and -32768 releases it with no source and priority 0.
    const double raw = request.raw("aop[" + std::to_string(i) + "]");
    if (raw == 32767) continue;
    Record& status = i < 15 ? low : high;
    // For i = 17 the output lands in the high block at element 2, and a raw request of 2150 is
    // stored as value 21.5.
    const int e = i % 15;
    if (raw == -32768) {
      status.put(at("output", e, "source"), kSourceNone);
      status.put(at("output", e, "priority"), 0);
    } else {
      status.put(at("output", e, "value"), raw * 0.01);
      status.put(at("output", e, "source"), kSourceTool);
      status.put(at("output", e, "priority"), priority);
    }
  }
  // Each block is written back only if one of its outputs was touched.
  low.commit();
  high.commit();
}

void binaryOutputs(DeviceBytes& device) {
  Record request(device, "nviBOPRequest", 1);
  Record status(device, "nvoBOStatus", 1);
  if (!request.ok() || !status.ok()) return;
  const double priority = request.get("priority");
  for (int i = 0; i < 30; ++i) {
    const double state = request.get(at("bop", i, "state"));
    // State 255 skips the output and 128 releases it. Any other state sets the value to 1 when
    // nonzero, so state 7 gives 1.
    if (state == 255) continue;
    if (state == 128) {
      status.put(at("output", i, "source"), kSourceNone);
      status.put(at("output", i, "priority"), 0);
    } else {
      status.put(at("output", i, "value"), state != 0 ? 1 : 0);
      status.put(at("output", i, "source"), kSourceTool);
      status.put(at("output", i, "priority"), priority);
    }
  }
  status.commit();
}

void localVariable(DeviceBytes& device) {
  Record request(device, "nviVarRequest", 1);
  if (!request.ok()) return;
  const int type = static_cast<int>(request.get("varType"));
  const int n = static_cast<int>(request.get("varIndex"));
  const double value = request.get("varValue");
  // Only indexes 1 to 120 are accepted. Type 1 addresses analog configuration blocks of six points
  // and type 3 binary blocks of four; other types are ignored.
  if (n < 1 || n > 120) return;
  if (type == 1) {
    // For n = 14: first = 13 / 6 * 6 + 1 = 13, so the block is nciAV013_018 and the point is
    // element 13 % 6 = 1.
    const int first = (n - 1) / 6 * 6 + 1;
    Record config(device, block("nciAV", 3, first, first + 5), 1);
    config.put(at("point", (n - 1) % 6, "value"), value);
    config.commit();
  } else if (type == 3) {
    // For n = 14 the binary block is nciBV013_016, element 1; any nonzero value is stored as 1.
    const int first = (n - 1) / 4 * 4 + 1;
    Record config(device, block("nciBV", 3, first, first + 3), 1);
    config.put(at("point", (n - 1) % 4, "value"), value != 0 ? 1 : 0);
    config.commit();
  }
}

// Accepts a command on any lm that has a request layout, but always updates the lm 1 status
// variables.
void occupancy(DeviceBytes& device, int lm) {
  Record request(device, "nviOccManCmd", lm);
  if (!request.ok()) return;
  const double command = request.get("value");
  Record inEffect(device, "nvoOccManCmd", 1), effective(device, "nvoEffectOccup", 1), bypass(device, "nvoBypassTime", 1);
  inEffect.put("value", command);
  double state = command;
  // Command 255 takes the effective state from the current state of nvoOccSchedule, or 0 when that
  // variable cannot be read.
  if (command == 255) {
    Record schedule(device, "nvoOccSchedule", 1);
    state = schedule.ok() ? schedule.get("current_state") : 0;
  }
  effective.put("value", state);
  Record bypassTime(device, "nciBypassTime", 1);
  // The bypass time is copied from nciBypassTime only while the effective state is 2; any other
  // state, or an unreadable configuration, writes 0.
  bypass.put("value", state == 2 && bypassTime.ok() ? bypassTime.get("value") : 0);
  inEffect.commit();
  effective.commit();
  bypass.commit();
}

void clock(DeviceBytes& device) {
  Bytes set;
  Bytes shown;
  // Copies the request bytes as they are, with no layout or field check. This happens only when
  // both variables read and have the same length, and the write happens even if the bytes are
  // already equal.
  if (device.get("nviTimeSet", 0, set) && device.get("nvoTimeSet", 0, shown) && set.size() == shown.size())
    device.set("nvoTimeSet", 0, set);
}

void clearCalculation(DeviceBytes& device) {
  Record request(device, "nviCalcDataClear", 1);
  Record status(device, "nvoCalcStatus", 1);
  if (!request.ok() || !status.ok()) return;
  const int k = static_cast<int>(request.get("value"));
  // k picks one of six calc entries counted from 1, and all eight counters of calc[k - 1] are
  // zeroed; for example, k = 2 clears calc[1].
  if (k < 1 || k > 6) return;
  for (const char* f : {"today", "period", "yesterday", "lastPeriod", "startsToday", "startsPeriod", "startsYesterday",
                        "startsLastPeriod"})
    status.put(at("calc", k - 1, f), 0);
  status.commit();
}

}  // namespace

// Only these six names are handled. The lm test restricts each handler to the object whose layout
// it reads, except occupancy, which receives lm as an argument.
void react(DeviceBytes& device, std::string_view name, int lm) {
  if (is(name, "nviAOPRequest") && lm == 1)
    analogOutputs(device);
  else if (is(name, "nviBOPRequest") && lm == 1)
    binaryOutputs(device);
  else if (is(name, "nviVarRequest") && lm == 1)
    localVariable(device);
  else if (is(name, "nviOccManCmd"))
    occupancy(device, lm);
  else if (is(name, "nviTimeSet") && lm == 0)
    clock(device);
  else if (is(name, "nviCalcDataClear") && lm == 1)
    clearCalculation(device);
}

}  // namespace qx740::layout
