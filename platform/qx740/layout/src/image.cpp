/*
 * Builds and edits an in-memory image of a controller's network variables. Each NvImage, holding a
 * name, object number, type and bytes, sits in vars_ at the same index as its Variable layout in
 * layouts_, so add must push both. Named access through set, setText, value and text finds that
 * pair by object number and case-insensitive name, then resolves a field path and encodes through
 * the codec functions. Writes go to a copy, so a failed write leaves the bytes unchanged. apply
 * parses "variable.field = value" lines on top of this, and the constructor fills the image with a
 * populated sample configuration.
 */
#include "qx740/layout/image.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <clocale>
#include <cstdlib>

namespace qx740::layout {

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Appends a two-digit, zero-padded number: ("nviTemp", 1) gives "nviTemp01".
std::string numbered(const char* stem, int k) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d", stem, k);
  return buf;
}

// Names a variable covering a range of elements: ("nciUIP", 2, 4, 6) gives "nciUIP04_06", and
// width 3 with 7 and 12 gives "nciAV007_012".
std::string block(const char* stem, int width, int first, int last) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%0*d_%0*d", stem, width, first, width, last);
  return buf;
}

// Builds an element path such as el("input", 2, "name") = "input[2].name".
std::string el(const char* array, int index, const char* field) {
  return std::string(array) + "[" + std::to_string(index) + "]." + field;
}

std::string trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// Big-endian, matching the codec's byte order: 2150 gives {0x08, 0x66}.
Bytes be16(int v) { return {static_cast<std::uint8_t>((v >> 8) & 0xFF), static_cast<std::uint8_t>(v & 0xFF)}; }

// Standard types of the controller's plain input and output variables.
struct Plain {
  const char* stem;
  int first, last;  // 0, 0: a single name
  // snvt is handed to addPlain as the variable's type, and length is the variable's size in bytes.
  int snvt, length;
  int value;        // a 16-bit value, or the byte of a 1-byte variable
};

}  // namespace

// A non-negative snvt overrides the layout's own. The bytes start zeroed at the layout's size.
// Both vectors grow together, keeping the indices slotOf relies on aligned.
void ControllerImage::add(const Variable& layout, int snvt) {
  NvImage n;
  n.name = layout.name;
  n.lm = layout.lm;
  n.snvt = snvt >= 0 ? snvt : layout.snvt;
  n.input = layout.input;
  n.config = layout.config;
  n.bytes.assign(static_cast<std::size_t>(layout.size), 0);
  vars_.push_back(std::move(n));
  layouts_.push_back(layout);
}

void ControllerImage::addPlain(std::string name, int lm, int snvt, int length, Bytes value) {
  // The last argument to layoutFor is true unless the name begins with "nvo"; rfind at position 0
  // is a prefix test.
  Variable v = layoutFor(name, lm, length, snvt, name.rfind("nvo", 0) != 0);
  add(v);
  // An initial value is kept only if its size equals length. Anything else, including an empty
  // value, leaves the zeroed bytes.
  if (!value.empty() && static_cast<int>(value.size()) == length) vars_.back().bytes = std::move(value);
}

// Returns nullptr when no variable on that object has the name.
NvImage* ControllerImage::find(std::string_view name, int lm) {
  for (auto& v : vars_)
    if (v.lm == lm && sameName(v.name, name)) return &v;
  return nullptr;
}

// Finds the variable by object number and name and resolves path in its layout. An empty path is
// allowed only for a scalar layout, and then means its single field. Each failure throws
// std::invalid_argument naming the variable. The pointer returned through image points into vars_,
// so a later add that grows the vector invalidates it.
Slot ControllerImage::slotOf(std::string_view name, int lm, std::string_view path, NvImage** image) const {
  for (std::size_t k = 0; k < vars_.size(); ++k) {
    if (vars_[k].lm != lm || !sameName(vars_[k].name, name)) continue;
    const Variable& layout = layouts_[k];
    std::string p(path);
    if (p.empty()) {
      if (!layout.isScalar()) throw std::invalid_argument(std::string(name) + " has several fields: name one");
      p = layout.fields[0].name;
    }
    std::string why;
    Slot s = resolve(layout, p, &why);
    if (!s.field) throw std::invalid_argument("no field " + p + " in " + std::string(name) + " (" + why + ")");
    if (image) *image = const_cast<NvImage*>(&vars_[k]);
    return s;
  }
  throw std::invalid_argument("the controller has no variable " + std::string(name) + " on object " + std::to_string(lm));
}

void ControllerImage::set(std::string_view name, int lm, std::string_view path, double value) {
  NvImage* image = nullptr;
  Slot s = slotOf(name, lm, path, &image);
  // The write goes to a copy that is committed only on success, so a value that does not fit
  // leaves the image as it was.
  Bytes next = image->bytes;
  if (writeValue(next, s, value) != Status::Ok) {
    char shown[400];  // std::to_string's "%f", with a '.' in any locale
    // std::to_chars in fixed format with 6 decimals ignores the locale, so 0.52 shows as
    // "0.520000". A secret field's value is left out of the message.
    const std::string text(shown, std::to_chars(shown, shown + sizeof shown, value, std::chars_format::fixed, 6).ptr);
    throw std::invalid_argument((s.field->secret ? std::string("the value") : "the value " + text) +
                                " does not fit " + std::string(name) + "." + std::string(path));
  }
  image->bytes = std::move(next);
}

void ControllerImage::setText(std::string_view name, int lm, std::string_view path, std::string_view text) {
  NvImage* image = nullptr;
  Slot s = slotOf(name, lm, path, &image);
  // As in set, the copy is committed only once writeText succeeds.
  Bytes next = image->bytes;
  // A secret (a password) is never repeated in an error: the field is named alone.
  if (writeText(next, s, text) != Status::Ok)
    throw std::invalid_argument((s.field->secret ? std::string("the text") : "the text \"" + std::string(text) + "\"") +
                                " does not fit " + std::string(name) + "." + std::string(path));
  image->bytes = std::move(next);
}

double ControllerImage::value(std::string_view name, int lm, std::string_view path) const {
  NvImage* image = nullptr;
  Slot s = slotOf(name, lm, path, &image);
  // Returns the scaled value. Reading through a path that names text or a struct gives 0 instead
  // of throwing.
  return readValue(image->bytes, s);
}

std::string ControllerImage::text(std::string_view name, int lm, std::string_view path) const {
  NvImage* image = nullptr;
  Slot s = slotOf(name, lm, path, &image);
  // Returns the text up to its first NUL. A non-text slot gives an empty string.
  return readText(image->bytes, s);
}

// Whether a setting's target (or a line without '=') names a secret field: any field of the
// layouts whose name appears in it after a '.', so a misspelt variable still hides its value.
bool ControllerImage::mentionsSecret(std::string_view target) const {
  // Matching is on lowercase substrings of "." followed by the secret field's name. A longer field
  // name that merely begins with a secret name therefore also counts.
  std::string lower;
  for (char c : target) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The generic lambda takes itself as an argument so it can recurse through nested field lists of
  // any depth.
  auto hasSecret = [&](const std::vector<Field>& fields, auto& self) -> bool {
    for (const auto& f : fields) {
      if (f.secret) {
        std::string name;
        for (char c : f.name) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("." + name) != std::string::npos) return true;
      }
      if (self(f.fields, self)) return true;
    }
    return false;
  };
  for (const auto& layout : layouts_)
    if (hasSecret(layout.fields, hasSecret)) return true;
  return false;
}

void ControllerImage::apply(std::string_view description) {
  int lineNo = 0;
  std::size_t pos = 0;
  // Using <= lets a final line without a trailing newline be read. The empty piece after a final
  // newline is skipped as an empty line.
  while (pos <= description.size()) {
    std::size_t end = description.find('\n', pos);
    if (end == std::string_view::npos) end = description.size();
    std::string_view raw = description.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // A '#' outside quotes starts a comment.
    std::string line;
    bool quoted = false;
    for (char c : raw) {
      // Quotes toggle the quoted state, so a '#' inside a text value is kept. The quote marks
      // themselves stay in the line for the value check below.
      if (c == '"') quoted = !quoted;
      if (c == '#' && !quoted) break;
      line += c;
    }
    line = trim(line);
    if (line.empty()) continue;
    // The line as an error shows it: a setting of a secret field shows its target only.
    std::string shown = line;
    auto bad = [&](const std::string& why) {
      throw std::invalid_argument("line " + std::to_string(lineNo) + ": " + why + ": " + shown);
    };
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      // A line without '=' that mentions a secret is hidden entirely, since it cannot be split
      // into target and value.
      if (mentionsSecret(line)) shown = "(a secret field)";
      bad("expected variable.field = value");
    }
    std::string target = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    // For a secret target, the error shows only the left-hand side, so the value never reaches the
    // message.
    if (mentionsSecret(target)) shown = target;
    std::size_t dot = target.find_first_of(".[");
    // Splitting at the first '.' or '[' lets "var[2].x" keep "[2].x" as its path. Only a leading
    // '.' is stripped.
    std::string name = target.substr(0, dot), path = dot == std::string::npos ? "" : target.substr(dot);
    if (!path.empty() && path[0] == '.') path.erase(0, 1);
    // −2 marks that no object has been matched yet.
    int lm = -2;
    if (auto at = name.find('@'); at != std::string::npos) {
      std::string digits = name.substr(at + 1);
      // The object number has one or two digits, so "@1" and "@03" are accepted but "@" and "@1a"
      // are not.
      if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
        bad("bad object number");
      lm = std::atoi(digits.c_str());
      name.erase(at);
    } else {
      // Names present on several objects, such as nviOccSchedule on objects 1 to 3, resolve to the
      // one added first.
      for (const auto& v : vars_)
        if (sameName(v.name, name)) {
          lm = v.lm;
          break;
        }
      if (lm == -2) bad("no variable " + name);
    }
    try {
      // Only the outer quotes are removed; quotes inside the text are not unescaped.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        setText(name, lm, path, value.substr(1, value.size() - 2));
      } else {
        char* stop = nullptr;
        // The C locale is created once and kept, so a '.' is read as the decimal point whatever
        // the process locale is.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);  // '.' in any locale
        double d = strtod_l(value.c_str(), &stop, cLocale);
        // The whole value must parse, so "12abc" and "" are rejected. When the target is secret,
        // shown differs from line and the value is left out.
        if (value.empty() || *stop != '\0') bad(shown == line ? "not a number: " + value : "not a number");
        set(name, lm, path, d);
      }
    } catch (const std::invalid_argument& e) {
      // Errors thrown by bad already carry the "line " prefix and are rethrown unchanged. Errors
      // from set or setText get the prefix added here.
      if (std::string(e.what()).rfind("line ", 0) == 0) throw;
      bad(e.what());
    }
  }
}

// Every variable is added before any value is set, because set and setText throw for a variable
// that is not present yet.
ControllerImage::ControllerImage(std::string_view location) {
  // The controller's own variables, in table order.
  for (const auto& v : table()) add(v);
  // Node object.
  addPlain("nviRequest", 0, 92, 3);
  addPlain("nvoStatus", 0, 93, 4);
  // The controller object's plain inputs and outputs, by standard type.
  static const Plain kPlain[] = {
      {"nviCount", 1, 2, 8, 2, 0},         {"nviCurrent_mA", 1, 8, 2, 2, 12},   {"nviCurrentAmp", 1, 5, 2, 2, 12},
      {"nviDeviceOccup", 1, 20, 109, 1, 0}, {"nviEnergyKwh", 0, 0, 0, 2, 0},     {"nviEnergyWhr", 0, 0, 0, 2, 0},
      {"nviFlow", 1, 5, 15, 2, 420},       {"nviHeatCool", 1, 20, 108, 1, 0},   {"nviIllum", 1, 2, 0, 2, 0},
      {"nviOccSchedule", 0, 0, 128, 4, 0}, {"nviPercent", 1, 20, 81, 2, 6000},  {"nviPower", 0, 0, 0, 2, 0},
      {"nviPower_f", 0, 0, 0, 2, 0},       {"nviPower_kilo", 0, 0, 0, 2, 0},    {"nviPPM", 1, 5, 29, 2, 650},
      {"nviPressure", 1, 5, 113, 2, 250},  {"nviSwitch", 1, 40, 95, 2, 0},      {"nviTemp", 1, 40, 105, 2, 2150},
      {"nviVolts", 1, 8, 44, 2, 24},       {"nviVolts_f", 0, 0, 44, 2, 24},     {"nvoCount", 1, 2, 8, 2, 0},
      {"nvoCurrent_mA", 1, 5, 2, 2, 12},   {"nvoFlow", 1, 5, 15, 2, 420},       {"nvoOccTOD", 0, 0, 128, 4, 0},
      {"nvoOccupancy", 0, 0, 109, 1, 0},   {"nvoPercent", 1, 20, 81, 2, 6000},  {"nvoPPM", 1, 5, 29, 2, 650},
      {"nvoPressure", 1, 5, 113, 2, 250},  {"nvoResistance", 1, 5, 0, 2, 0},    {"nvoSwitch", 1, 40, 95, 2, 0},
      {"nvoTemp", 1, 40, 105, 2, 2150},    {"nvoVolts", 1, 5, 44, 2, 24},
  };
  // Type 95 gets the two bytes {200, 1} whatever its length. Other 1- and 2-byte types get their
  // value, and longer ones get zeros.
  auto plainValue = [](const Plain& p) {
    if (p.snvt == 95) return Bytes{200, 1};
    if (p.length == 1) return Bytes{static_cast<std::uint8_t>(p.value)};
    if (p.length == 2) return be16(p.value);
    return Bytes(static_cast<std::size_t>(p.length), 0);
  };
  // A zero first means a single name. Otherwise numbered copies run from first to last, so
  // {"nviTemp", 1, 40, ...} adds nviTemp01 to nviTemp40, all on object 1.
  for (const Plain& p : kPlain) {
    if (p.first == 0)
      addPlain(p.stem, 1, p.snvt, p.length, plainValue(p));
    else
      for (int k = p.first; k <= p.last; ++k) addPlain(numbered(p.stem, k), 1, p.snvt, p.length, plainValue(p));
  }
  // Space comfort controller (object 2) and discharge air controller (object 3).
  struct Named {
    const char* name;
    int snvt, length;
  };
  static const Named kScc[] = {{"nviApplicMode", 108, 1},  {"nviEmergOverride", 103, 1}, {"nviOccSchedule", 128, 4},
                               {"nviOccSensor", 109, 1},   {"nviOutdoorTemp", 105, 2},  {"nviSetpoint", 105, 2},
                               {"nviSpaceCO2", 29, 2},     {"nviSpaceRH", 81, 2},       {"nviSpaceTemp", 105, 2},
                               {"nvoDischAirTemp", 105, 2}, {"nvoEffectOccup", 109, 1},  {"nvoEffectSetpt", 105, 2},
                               {"nvoMATemp", 105, 2},      {"nvoSpaceCO2", 29, 2},      {"nvoSpaceRH", 81, 2},
                               {"nvoSpaceTemp", 105, 2},   {"nvoUnitStatus", 112, 12},  {"nviFlowOverride", 0, 5},
                               {"nviValveOverride", 0, 3}};
  static const Named kDac[] = {
      {"nviApplicMode", 108, 1},     {"nviBldgStatPress", 113, 2}, {"nviBldgStaticSP", 113, 2}, {"nviDAClSP", 105, 2},
      {"nviDAHtSP", 105, 2},         {"nviDuctStatPress", 113, 2}, {"nviDuctStaticSP", 113, 2}, {"nviEmergOverride", 103, 1},
      {"nviOAMinPos", 81, 2},        {"nviOccSchedule", 128, 4},   {"nviOutdoorTemp", 105, 2},  {"nviSpaceRH", 81, 2},
      {"nviSpaceTemp", 105, 2},      {"nvoApplicMode", 108, 1},    {"nvoBldgStatPress", 113, 2}, {"nvoDischAirTemp", 105, 2},
      {"nvoDuctStatPress", 113, 2},  {"nvoEffDATempSP", 105, 2},   {"nvoEffDuctStatSP", 113, 2}, {"nvoEffectOccup", 109, 1},
      {"nvoExhFanStatus", 95, 2},    {"nvoMATemp", 105, 2},        {"nvoOAFlow", 15, 2},        {"nvoRetFanStatus", 95, 2},
      {"nvoSpaceRH", 81, 2},         {"nvoSpaceTemp", 105, 2},     {"nvoUnitStatus", 112, 12},  {"nviValveOverride", 0, 3}};
  // Types without a listed default keep an empty value, which addPlain leaves as zeroed bytes.
  auto named = [&](const Named& n, int lm) {
    Bytes value;
    if (n.snvt == 105) value = be16(2150);
    if (n.snvt == 81) value = be16(9000);
    if (n.snvt == 29) value = be16(650);
    if (n.snvt == 113) value = be16(250);
    if (n.snvt == 95) value = {200, 1};
    if (n.snvt == 15) value = be16(420);
    addPlain(n.name, lm, n.snvt, n.length, value);
  };
  for (const Named& n : kScc) named(n, 2);
  for (const Named& n : kDac) named(n, 3);

  // Values. Node object and status.
  setText("nciLocation", -1, "text", location);
  setText("nvoAlarmMessage", 0, "text", "P No alarm");
  // Both clock variables receive the same time fields.
  for (const char* clock : {"nviTimeSet", "nvoTimeSet"}) {
    set(clock, 0, "year", 2026);
    set(clock, 0, "month", 6);
    set(clock, 0, "day", 14);
    set(clock, 0, "hour", 9);
    set(clock, 0, "minute", 30);
  }
  // Two expansion modules: 6-UI/4-BO/4-AO and 2-UI/4-BO (inputs 13-20, outputs 7-14 and 7-10).
  set("nciRemoteIOCnfg", 1, "moduleType[0]", 2);
  set("nciRemoteIOCnfg", 1, "moduleType[1]", 1);
  // The first two status elements get 1 and the other two get 2.
  for (int m = 0; m < 4; ++m) set("nvoQXCStatus", 1, "ioBusDeviceStatus[" + std::to_string(m) + "]", m < 2 ? 1 : 2);
  set("nvoQXCStatus", 1, "pressureValue", 0.52);
  set("nvoOccManCmd", 1, "value", 255);
  set("nviOccManCmd", 1, "value", 255);
  set("nviOccManCmd", 2, "value", 255);
  set("nviOccManCmd", 3, "value", 255);
  set("nvoEffectOccup", 1, "value", 0);
  set("nvoOccSchedule", 1, "next_state", 1);
  set("nvoOccSchedule", 1, "time_to_next_state", 480);
  // Requests hold "no request" for every output.
  {
    // These bytes are written directly, bypassing the codec. Each of the 30 requests takes two
    // bytes starting at byte 1, and byte 0 is left at zero.
    NvImage* aop = find("nviAOPRequest", 1);
    for (int i = 0; i < 30; ++i) {
      aop->bytes[static_cast<std::size_t>(1 + 2 * i)] = 0x7F;
      aop->bytes[static_cast<std::size_t>(2 + 2 * i)] = 0xFF;
    }
    NvImage* bop = find("nviBOPRequest", 1);
    // Only the first byte of each two-byte request is set here.
    for (int i = 0; i < 30; ++i) bop->bytes[static_cast<std::size_t>(1 + 2 * i)] = 255;
  }

  // Unit configuration.
  set("nciQXC_cfg", 1, "dstEnabled", 1);
  set("nciQXC_cfg", 1, "profileType", 1);
  set("nciQXC_cfg", 1, "occupancySource", 0);
  set("nciQXC_cfg", 1, "timedOverrideInput", 4);
  set("nciQXC_cfg", 1, "occSensorInput", 5);
  set("nciQXC_cfg", 1, "inchPound", 1);
  set("nciQXC_cfg", 1, "powerUpWait", 30);
  set("nciQXC_cfg", 1, "minSendTime", 5);
  set("nciQXC_cfg", 1, "heartbeatTime", 60);
  set("nciBypassTime", 1, "value", 120);
  set("nciCodeInfo", 1, "appMajorRev", 1);
  set("nciCodeInfo", 1, "appMinorRev", 5);
  set("nciCodeInfo", 1, "appBuildNum", 12);
  set("nciQXC_cfg2", 1, "dailySecondEvents", 1);
  set("nciQXC_cfg2", 1, "exceptionSecondEvents", 1);
  set("nciQXC_cfg2", 1, "sevenDayDisplay", 1);
  // The same six setpoints go into both the scc and the dac arrays.
  const double scc[] = {85, 78, 75, 70, 66, 60};
  for (int i = 0; i < 6; ++i) {
    set("nciQXC_cfg2", 1, "sccDefaultSetpoint[" + std::to_string(i) + "]", scc[i]);
    set("nciQXC_cfg2", 1, "dacDefaultSetpoint[" + std::to_string(i) + "]", scc[i]);
  }
  for (auto [f, v] : {std::pair<const char*, double>{"sccCo2Limit", 1000}, {"sccRhSetpoint", 50}, {"sccDamperMinPos", 20},
                      {"sccBypassTime", 120}, {"dacDaCoolSetpoint", 55}, {"dacDaHeatSetpoint", 90},
                      {"dacDuctStaticSetpoint", 1.5}, {"dacDuctStaticLimit", 3}, {"dacBldgStaticSetpoint", 0.05},
                      {"dacMaLowLimitSetpoint", 45}, {"dacOatSetpoint", 55}, {"dacBypassTime", 120}})
    set("nciQXC_cfg2", 1, f, v);

  // Universal inputs: the main board's twelve and the eight of the two modules.
  struct Input {
    const char* name;
    int type, units, decimals;
  };
  static const Input kInputs[] = {
      {"Supply Air Temp", 3, 64, 1}, {"Return Air Temp", 3, 64, 1}, {"Outdoor Air Temp", 1, 64, 1},
      {"Timed Override", 7, 119, 0}, {"Occupancy Sensor", 7, 119, 0}, {"Duct Static", 5, 58, 2},
      {"Space Humidity", 6, 98, 0},  {"Mixed Air Temp", 2, 64, 1},    {"Filter Status", 7, 119, 0},
      {"Energy Meter", 8, 19, 0},    {"Valve Feedback", 4, 4, 0},     {"Spare Input 12", 0, 119, 0},
      {"Zone Temp 1", 3, 64, 1},     {"Zone Temp 2", 3, 64, 1},       {"Zone Temp 3", 3, 64, 1},
      {"CO2 Level", 6, 96, 0},       {"Fan Status", 7, 119, 0},       {"Pump Status", 7, 119, 0},
      {"Hot Water Temp", 3, 64, 1},  {"Chilled Wtr Temp", 3, 64, 1},
  };
  // There are three inputs per nciUIP variable and twelve per nvoUIStatus variable. For i = 13,
  // that gives nciUIP13_15 element 1 and nvoUIStatus13_24 element 1.
  for (int i = 0; i < 36; ++i) {
    const std::string var = block("nciUIP", 2, i / 3 * 3 + 1, i / 3 * 3 + 3);
    const int e = i % 3;
    const std::string status = block("nvoUIStatus", 2, i / 12 * 12 + 1, i / 12 * 12 + 12);
    const int s = i % 12;
    // Only the first 20 inputs, the length of kInputs, are fully configured. The rest get a
    // generic name and units only.
    if (i < 20) {
      const Input& in = kInputs[i];
      setText(var, 1, el("input", e, "name"), in.name);
      set(var, 1, el("input", e, "inputType"), in.type);
      set(var, 1, el("input", e, "units"), in.units);
      set(var, 1, el("input", e, "decimals"), in.decimals);
      setText(var, 1, el("input", e, "openDescriptor"), "Off");
      setText(var, 1, el("input", e, "closedDescriptor"), "On");
      set(var, 1, el("input", e, "range"), in.type == 8 ? 0.25 : 100);
      set(var, 1, el("input", e, "offset"), in.type == 3 ? -0.5 : 0);
      set(var, 1, el("input", e, "failAtEnd"), in.type >= 4 && in.type <= 6 ? 1 : 0);
      // Type 7 alternates between 0 and 1, type 0 stays 0, and other types get 50 + 1.5i, so i = 2
      // gives 53.
      const double value = in.type == 7 ? (i % 2) : in.type == 0 ? 0 : 50 + i * 1.5;
      set(status, 1, el("input", s, "value"), value);
      set(status, 1, el("input", s, "raw"), in.type == 7 ? value : 4 + i * 0.25);
    } else {
      setText(var, 1, el("input", e, "name"), "Input " + std::to_string(i + 1));
      set(var, 1, el("input", e, "units"), 119);
    }
  }
  set(block("nvoUIStatus", 2, 1, 12), 1, el("input", 2, "fail"), 1);
  set(block("nvoUIStatus", 2, 1, 12), 1, el("input", 2, "cancel"), 1);
  // Calibrations of the inputs: the sensor's signal range (output) and the value it stands for.
  // Most are 0-10 V for 0-100; the valve feedback is a 0-20000 Ohm resistance and the CO2
  // sensor gives 0-2000 ppm.
  for (int i = 0; i < 36; ++i) {
    // Nine calibrations per variable: nciUserCfgIn1 to nciUserCfgIn4 cover the 36 inputs.
    const std::string var = "nciUserCfgIn" + std::to_string(i / 9 + 1);
    const int e = i % 9;
    // Indices 10 and 15 are the kInputs entries "Valve Feedback" and "CO2 Level".
    const bool resistance = i == 10, co2 = i == 15;
    set(var, 1, el("cal", e, "outputLow"), 0);
    set(var, 1, el("cal", e, "outputHigh"), resistance ? 20000 : 10);
    set(var, 1, el("cal", e, "valueLow"), 0);
    set(var, 1, el("cal", e, "valueHigh"), co2 ? 2000 : 100);
    set(var, 1, el("cal", e, "factor"), 1);
  }
  // Analog outputs: six on the main board and four on module 1.
  for (int i = 0; i < 30; ++i) {
    // Six outputs per configuration variable, nciAOP01_06 to nciAOP25_30, and fifteen per
    // nvoAOStatus variable.
    const std::string var = block("nciAOP", 2, i / 6 * 6 + 1, i / 6 * 6 + 6);
    const int e = i % 6;
    const bool used = i < 10;
    setText(var, 1, el("output", e, "name"), used ? "Analog Output " + std::to_string(i + 1) : "Output " + std::to_string(i + 1));
    set(var, 1, el("output", e, "outputType"), used ? (i % 2 ? 6 : 5) : 0);
    set(var, 1, el("output", e, "units"), 98);
    set(var, 1, el("output", e, "decimals"), 1);
    set(var, 1, el("output", e, "range"), 100);
    // Calibrations follow the same grouping of six, in nciUserCfgOut1 to nciUserCfgOut5.
    const std::string cal = "nciUserCfgOut" + std::to_string(i / 6 + 1);
    set(cal, 1, el("cal", e, "outputLow"), 2);
    set(cal, 1, el("cal", e, "outputHigh"), 10);
    set(cal, 1, el("cal", e, "valueHigh"), 100);
    set(cal, 1, el("cal", e, "factor"), 1);
    // Only the first analog output receives close and open limits.
    if (i == 0) {
      set(cal, 1, el("cal", e, "limitClose"), 3);
      set(cal, 1, el("cal", e, "limitOpen"), 15);
    }
    const std::string status = block("nvoAOStatus", 2, i / 15 * 15 + 1, i / 15 * 15 + 15);
    if (used) {
      set(status, 1, el("output", i % 15, "value"), 10.0 * (i + 1) > 100 ? 100 : 10.0 * (i + 1));
      set(status, 1, el("output", i % 15, "raw"), 2 + 0.8 * (i + 1));
      set(status, 1, el("output", i % 15, "source"), i == 1 ? 2 : 3);
      set(status, 1, el("output", i % 15, "priority"), i == 1 ? 2 : 8);
    }
  }
  // Binary outputs: six on the main board and four on each module.
  for (int i = 0; i < 32; ++i) {
    // Four outputs per variable, so the 32 outputs fill nciBOP01_04 to nciBOP29_32. nvoBOStatus is
    // indexed by i directly.
    const std::string var = block("nciBOP", 2, i / 4 * 4 + 1, i / 4 * 4 + 4);
    const int e = i % 4;
    const bool used = i < 14;
    setText(var, 1, el("output", e, "name"), (used ? "Binary Output " : "Output ") + std::to_string(i + 1));
    setText(var, 1, el("output", e, "openDescriptor"), "Off");
    setText(var, 1, el("output", e, "closedDescriptor"), "On");
    set(var, 1, el("output", e, "minOffTime"), used ? 2 : 0);
    set(var, 1, el("output", e, "minOnTime"), used ? 3 : 0);
    if (i < 30 && used) {
      set("nvoBOStatus", 1, el("output", i, "value"), i % 2);
      set("nvoBOStatus", 1, el("output", i, "source"), i == 0 ? 2 : i == 1 ? 1 : 3);
      set("nvoBOStatus", 1, el("output", i, "priority"), i == 0 ? 2 : 8);
    }
  }
  // Variables of the building automation system.
  for (int i = 0; i < 30; ++i) {
    // Configuration comes in groups of six, while both status variables take the point number i
    // directly.
    const std::string av = block("nciSentorAv", 2, i / 6 * 6 + 1, i / 6 * 6 + 6);
    setText(av, 1, el("point", i % 6, "name"), "Orbiq AV " + std::to_string(i + 1));
    set(av, 1, el("point", i % 6, "units"), i % 2 ? 98 : 64);
    set(av, 1, el("point", i % 6, "decimals"), 1);
    set(av, 1, el("point", i % 6, "commLossValue"), 72);
    set("nvoAVTStatus", 1, el("point", i, "value"), 70 + i * 0.5);
    set("nvoAVTStatus", 1, el("point", i, "source"), 4);
    set("nvoBVTStatus", 1, el("point", i, "value"), i % 2);
    set("nvoBVTStatus", 1, el("point", i, "source"), 4);
  }
  for (int i = 0; i < 32; ++i) {
    // Four binary points per variable, from nciSentorBv01_04 to nciSentorBv29_32.
    const std::string bv = block("nciSentorBv", 2, i / 4 * 4 + 1, i / 4 * 4 + 4);
    setText(bv, 1, el("point", i % 4, "name"), "Orbiq BV " + std::to_string(i + 1));
    setText(bv, 1, el("point", i % 4, "zeroDescriptor"), "Off");
    setText(bv, 1, el("point", i % 4, "oneDescriptor"), "On");
    set(bv, 1, el("point", i % 4, "commLossValue"), i % 2);
  }
  // Local variables: the first ten of each kind are in use.
  for (int i = 0; i < 120; ++i) {
    // Three-digit ranges: i = 7 falls in nciAV007_012 and nciBV005_008.
    const std::string av = block("nciAV", 3, i / 6 * 6 + 1, i / 6 * 6 + 6);
    const std::string bv = block("nciBV", 3, i / 4 * 4 + 1, i / 4 * 4 + 4);
    const bool used = i < 10;
    setText(av, 1, el("point", i % 6, "name"), "Local AV " + std::to_string(i + 1));
    set(av, 1, el("point", i % 6, "units"), used ? 64 : 119);
    set(av, 1, el("point", i % 6, "decimals"), 1);
    set(av, 1, el("point", i % 6, "controlSource"), used ? (i % 3) + 1 : 0);
    set(av, 1, el("point", i % 6, "value"), used ? 65 + i : 0);
    setText(bv, 1, el("point", i % 4, "name"), "Local BV " + std::to_string(i + 1));
    setText(bv, 1, el("point", i % 4, "zeroDescriptor"), "Off");
    setText(bv, 1, el("point", i % 4, "oneDescriptor"), "On");
    set(bv, 1, el("point", i % 4, "controlSource"), used ? (i % 3) + 1 : 0);
    set(bv, 1, el("point", i % 4, "value"), used ? i % 2 : 0);
    set("nvoLocalAVStatus", 1, el("point", i, "source"), used ? 3 : 0);
    set("nvoLocalBVStatus", 1, el("point", i, "source"), used ? 3 : 0);
    set("nvoLocalAVStatus", 1, el("point", i, "priority"), used ? 8 : 0);
    set("nvoLocalBVStatus", 1, el("point", i, "priority"), used ? 8 : 0);
  }
  // Calculations: a totalization, a run-hours counter and a totalization of a variable.
  struct Calc {
    const char* name;
    int units, inputType, input, calcType;
    double factor;
    int resetEnabled, resetType, resetDay, resetInput;
  };
  // The last three take a local binary variable, a switch input variable and a binary input,
  // and reset on a binary input, a local binary variable and a switch input variable.
  static const Calc kCalcs[] = {{"Energy Total", 19, 3, 10, 1, 0.25, 1, 1, 15, 0},
                                {"Fan Run Hours", 71, 2, 17, 2, 1, 1, 3, 0, 2},
                                {"Heat Total", 20, 4, 3, 1, 1.5, 0, 0, 0, 0},
                                {"Boiler Hours", 71, 5, 2, 2, 1, 1, 2, 0, 18},
                                {"Chiller Hours", 71, 6, 3, 2, 1, 1, 4, 0, 1},
                                {"Pump Hours", 71, 2, 18, 2, 1, 1, 5, 0, 4}};
  // All six calculations live in the single nciCalcCfg variable and its nvoCalcStatus counterpart,
  // indexed by c.
  for (int c = 0; c < 6; ++c) {
    {
      const Calc& k = kCalcs[c];
      setText("nciCalcCfg", 1, el("calc", c, "name"), k.name);
      set("nciCalcCfg", 1, el("calc", c, "units"), k.units);
      set("nciCalcCfg", 1, el("calc", c, "inputType"), k.inputType);
      set("nciCalcCfg", 1, el("calc", c, "inputNumber"), k.input);
      set("nciCalcCfg", 1, el("calc", c, "calcType"), k.calcType);
      set("nciCalcCfg", 1, el("calc", c, "conversionFactor"), k.factor);
      set("nciCalcCfg", 1, el("calc", c, "resetEnabled"), k.resetEnabled);
      set("nciCalcCfg", 1, el("calc", c, "resetType"), k.resetType);
      set("nciCalcCfg", 1, el("calc", c, "resetDay"), k.resetDay);
      set("nciCalcCfg", 1, el("calc", c, "resetInput"), k.resetInput);
      set("nvoCalcStatus", 1, el("calc", c, "today"), 12.5 * (c + 1));
      set("nvoCalcStatus", 1, el("calc", c, "period"), 340 * (c + 1));
      set("nvoCalcStatus", 1, el("calc", c, "yesterday"), 15.25 * (c + 1));
      set("nvoCalcStatus", 1, el("calc", c, "lastPeriod"), 410 * (c + 1));
      // Start counters are filled only for calcType 2.
      if (k.calcType == 2) {
        set("nvoCalcStatus", 1, el("calc", c, "startsToday"), 3);
        set("nvoCalcStatus", 1, el("calc", c, "startsPeriod"), 42);
        set("nvoCalcStatus", 1, el("calc", c, "startsYesterday"), 4);
        set("nvoCalcStatus", 1, el("calc", c, "startsLastPeriod"), 97);
      }
    }
  }
  // Daily schedule: start 7:00 / stop 18:00, second pair 19:00 / 21:00; Saturday short,
  // Sunday closed (a time of 86400 is no event).
  for (int d = 0; d < 7; ++d) {
    const bool weekday = d >= 1 && d <= 5;
    // d = 0 has no events. Days 1 to 5 get 25200, 64800, 68400 and 75600 seconds. Day 6 keeps only
    // its first pair, ending at 43200.
    const double times[4] = {d == 0 ? 86400.0 : 7 * 3600.0, d == 0 ? 86400.0 : (weekday ? 18 : 12) * 3600.0,
                             weekday ? 19 * 3600.0 : 86400.0, weekday ? 21 * 3600.0 : 86400.0};
    // Each day takes four consecutive elements, so day d starts at eventTime[4d] across the 28
    // elements.
    for (int e = 0; e < 4; ++e) set("nciTimeSchedule", 1, "eventTime[" + std::to_string(d * 4 + e) + "]", times[e]);
  }
  // Exception schedules: two holidays, 25-26 December 2026 and 1 January 2027 (device dates:
  // seconds from 1 January 1980).
  struct Exception {
    const char* name;
    double start, stop;
  };
  static const Exception kExceptions[] = {{"Christmas", 1482624000.0, 1482710400.0}, {"New Year", 1483228800.0, 1483228800.0}};
  // Twenty exceptions, four per variable, fill nciExSched01_04 to nciExSched17_20. Only the first
  // two are active.
  for (int x = 0; x < 20; ++x) {
    const std::string var = block("nciExSched", 2, x / 4 * 4 + 1, x / 4 * 4 + 4);
    const int e = x % 4;
    if (x < 2) {
      set(var, 1, el("exception", e, "active"), 1);
      setText(var, 1, el("exception", e, "name"), kExceptions[x].name);
      set(var, 1, el("exception", e, "startDate"), kExceptions[x].start);
      set(var, 1, el("exception", e, "stopDate"), kExceptions[x].stop);
      set(var, 1, el("exception", e, "eventTime[0]"), 8 * 3600);
      set(var, 1, el("exception", e, "eventTime[1]"), 12 * 3600);
      set(var, 1, el("exception", e, "eventTime[2]"), 13 * 3600);
      set(var, 1, el("exception", e, "eventTime[3]"), 16 * 3600 + 30 * 60);
    }
    // For the first two exceptions k starts at 4, so nothing is written. Every other exception
    // gets all four times set to 86400.
    for (int k = x < 2 ? 4 : 0; k < 4; ++k) set(var, 1, el("exception", e, ("eventTime[" + std::to_string(k) + "]").c_str()), 86400);
  }
  // Displays: the home display and three custom ones; 4-6 are not used. A network-variable line
  // (kinds 8-13) names its variable by the key of its kind's catalogue: 4005 nviTemp01, 4198
  // nvoTemp01.
  struct Line {
    int kind, point, adjustable;
    double lo, hi;
  };
  // Writes the name and the given lines in order. Lines beyond the list keep whatever they held.
  auto display = [&](const std::string& var, const std::string& name, std::vector<Line> lines) {
    setText(var, 1, "name", name);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const int i = static_cast<int>(k);
      set(var, 1, el("line", i, "kind"), lines[k].kind);
      set(var, 1, el("line", i, "pointNumber"), lines[k].point);
      set(var, 1, el("line", i, "adjustable"), lines[k].adjustable);
      set(var, 1, el("line", i, "minValue"), lines[k].lo);
      set(var, 1, el("line", i, "maxValue"), lines[k].hi);
    }
  };
  display("nciHomeDisplay", "Home", {{5, 1, 0, 0, 0}, {5, 2, 0, 0, 0}, {7, 1, 0, 0, 0}, {9, 4198, 0, 0, 0}});
  display("nciDisplay1", "Temperatures", {{5, 1, 0, 0, 0}, {1, 1, 1, 55, 85}, {2, 1, 1, 60, 80}, {8, 4005, 1, 0, 100}});
  display("nciDisplay2", "Outputs", {{6, 1, 1, 0, 100}, {7, 1, 1, 0, 1}, {3, 1, 1, 0, 1}, {4, 2, 0, 0, 0}});
  display("nciDisplay3", "Plant", {{14, 1, 0, 0, 0}, {6, 2, 1, 0, 100}, {1, 2, 0, 0, 0}});
  // Displays 4 to 6 get only a name.
  for (int k = 4; k <= 6; ++k) setText("nciDisplay" + std::to_string(k), 1, "name", "Display " + std::to_string(k));
  // Security users: two operators, none a supervisor, so the plug-in's security is off; the
  // operator logs out after the short idle time.
  struct User {
    const char* name;
    const char* password;
    int enabled, supervisor, access;
  };
  static const User kUsers[] = {{"Operator", "1234", 1, 0, 0x21C3}, {"Service", "5678", 1, 0, 0x1FFF}};
  // Eight user slots: the first two are taken from kUsers, and the rest receive only a placeholder
  // name.
  for (int u = 0; u < 8; ++u) {
    const std::string base = "user[" + std::to_string(u) + "].";
    if (u < 2) {
      setText("nciUserNames", 1, base + "name", kUsers[u].name);
      setText("nciUserNames", 1, base + "password", kUsers[u].password);
      set("nciUserNames", 1, base + "enabled", kUsers[u].enabled);
      set("nciUserNames", 1, base + "supervisor", kUsers[u].supervisor);
      static const char* const kAccess[] = {"display1", "display2", "display3", "display4", "display5",
                                            "display6", "dateTime", "standardOverride", "schedule", "downloadConfig",
                                            "downloadSgp", "resetMemory", "downloadFlash", "shortLogout"};
      // Bit b of access sets the flag kAccess[b]. For 0x21C3, bits 0, 1, 6, 7, 8 and 13 are set,
      // giving display1, display2, dateTime, standardOverride, schedule and shortLogout.
      for (int b = 0; b < 14; ++b) set("nciUserNames", 1, base + kAccess[b], (kUsers[u].access >> b) & 1);
    } else {
      setText("nciUserNames", 1, base + "name", "User " + std::to_string(u + 1));
    }
  }
}

}  // namespace qx740::layout
