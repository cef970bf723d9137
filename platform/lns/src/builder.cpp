/*
 * Turns a line-based device description into a DeviceDescription, and writes such descriptions
 * into a network database as simulated devices. parseDevice splits each line into tokens and sorts
 * them into plain words and key=value settings. It range-checks every number and takes each
 * setting out of a map, so any setting left over is reported as unknown. addDevice and makeNetwork
 * run checkDevice on every description before touching a database. addDeviceTo then inserts the
 * subsystem, template, interface, device, network variables and configuration properties inside
 * one transaction call. Failures raise lnsErr codes naming the line or the item.
 */
#include "lns/builder.h"

#include <cctype>
#include <charconv>
#include <map>
#include <optional>

#include "com/text.h"
#include "files/files.h"
#include "store.h"

namespace lns {

using detail::Param;

// Converts to ANSI bytes, refuses text longer than `length`, and pads with zero bytes up to
// exactly `length`; for example, two characters with length 4 give their two bytes followed by two
// zeros.
std::vector<std::uint8_t> textBytes(std::string_view text, int length) {
  auto b = com::toAnsi(text);
  if (static_cast<int>(b.size()) > length)
    raise(lnsErrBadValue, "The text " + files::Echo(text) + " is longer than " + std::to_string(length) + " bytes");
  b.resize(static_cast<std::size_t>(length), 0);
  return b;
}

namespace {

[[noreturn]] void badLine(int line, const std::string& why) {
  raise(lnsErrBadValue, "Device description, line " + std::to_string(line) + ": " + why);
}

// Quotes toggle a quoted run and are dropped, and blanks or tabs inside quotes stay in the token,
// so `desc="a b"` becomes the one token `desc=a b`; a lone `""` yields an empty token because
// `any` is set.
std::vector<std::string> tokens(const std::string& line, int lineNo) {
  std::vector<std::string> r;
  std::string cur;
  bool inQuote = false, any = false;
  for (char c : line) {
    if (c == '"') {
      inQuote = !inQuote;
      any = true;
    } else if (!inQuote && (c == ' ' || c == '\t')) {
      if (any) r.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (inQuote) badLine(lineNo, "a quote is not closed");
  if (any) r.push_back(cur);
  return r;
}

// A whole number, decimal or 0x-hexadecimal, within [lo, hi]; `item` names the setting.
int number(const std::string& v, int line, const char* item, long long lo, long long hi) {
  std::string_view t = v;
  // A leading minus is handled here because from_chars on an unsigned type rejects signs; "-0x10"
  // becomes negative, base 16, magnitude 16, and so -16.
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  int base = 10;
  // Needs more than two characters, so a bare "0x" stays base 10, parses only the "0" and fails
  // the whole-text test below.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  }
  unsigned long long magnitude = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
  bool whole = !t.empty() && ec == std::errc() && end == t.data() + t.size();
  // Only a magnitude that fits is turned into a signed value.
  const bool fits = whole && magnitude <= (1ull << 62);
  const long long value = !fits ? 0 : negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  if (!fits || value < lo || value > hi)
    badLine(line, std::string(item) + " is a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                      ", not " + files::Echo(v));
  return static_cast<int>(value);
}

constexpr long long kIndexMax = 65535;
// The longest network variable of the simulated controllers: the programmable controller's
// security table (8 users of 35 bytes).
constexpr long long kNvLengthMax = 280;
// The most bytes a configuration property's value holds.
constexpr long long kMaxPropertyBytes = 65535;
constexpr long long kIntMin = -2147483647LL - 1, kIntMax = 2147483647LL;

// Accepts yes/true/1 and no/false/0, with the words in any letter case; anything else ends in
// badLine, which never returns.
bool yesNo(const std::string& v, int line) {
  if (com::iequals(v, "yes") || v == "1" || com::iequals(v, "true")) return true;
  if (com::iequals(v, "no") || v == "0" || com::iequals(v, "false")) return false;
  badLine(line, "expected yes or no: " + files::Echo(v));
}

// Hex digits, or text:<text>; text is padded later when the length is known.
std::vector<std::uint8_t> valueBytes(const std::string& v, int length, int line) {
  if (v.rfind("text:", 0) == 0) {
    if (com::toAnsi(v.substr(5)).size() > static_cast<std::size_t>(length))
      badLine(line, "the text " + files::Echo(v.substr(5)) + " is longer than " + std::to_string(length) + " bytes");
    return textBytes(v.substr(5), length);
  }
  // Blanks and colons are only separators, so "01:02 03" gives three bytes; the byte count must
  // then equal `length` exactly.
  std::string digits;
  for (char c : v)
    if (c != ' ' && c != ':') digits += c;
  if (digits.size() % 2 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    badLine(line, "a value is hexadecimal digits in pairs, or text:<text>: " + files::Echo(v));
  std::vector<std::uint8_t> b;
  for (std::size_t k = 0; k < digits.size(); k += 2) b.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(k, 2), nullptr, 16)));
  if (static_cast<int>(b.size()) != length)
    badLine(line, "the value has " + std::to_string(b.size()) + " bytes, the item takes " + std::to_string(length));
  return b;
}

}  // namespace

DeviceDescription parseDevice(std::string_view text) {
  DeviceDescription d;
  bool haveDevice = false;
  int lineNo = 0;
  // lineNo counts every line, blank and comment lines too, so error messages point at the right
  // line of the text.
  for (auto& raw : com::Split(text, "\n")) {
    ++lineNo;
    std::string line = raw;
    // A # starts a comment only on lines without any quote, so a quoted value such as desc="a#b"
    // keeps its #.
    if (auto hash = line.find('#'); hash != std::string::npos && line.find('"') == std::string::npos) line.resize(hash);
    auto t = tokens(line, lineNo);
    if (t.empty() || t[0][0] == '#') continue;
    std::map<std::string, std::string> kv;
    std::vector<std::string> words;
    // The first token is the item kind; later tokens with '=' become settings with lower-cased
    // keys (a repeated key keeps its last value), and the rest are positional words.
    for (std::size_t k = 1; k < t.size(); ++k) {
      auto eq = t[k].find('=');
      if (eq == std::string::npos)
        words.push_back(t[k]);
      else
        kv[com::LCase(t[k].substr(0, eq))] = t[k].substr(eq + 1);
    }
    // Removes the key as it reads it, so whatever remains in kv afterwards is an unknown setting,
    // reported at the end of the line.
    auto take = [&](const char* key, std::string def = {}) {
      auto it = kv.find(key);
      if (it == kv.end()) return def;
      auto v = it->second;
      kv.erase(it);
      return v;
    };
    const std::string kind = com::LCase(t[0]);
    if (kind == "device") {
      if (words.size() != 1) badLine(lineNo, "a device line names one device");
      haveDevice = true;
      d.name = words[0];
      // The program ID is only upper-cased here; its 16-hex-digit form is checked later by
      // checkDevice.
      d.programId = com::UCase(take("pid"));
      d.state = static_cast<std::int16_t>(number(take("state", "4"), lineNo, "state", -32768, 32767));
      auto c = com::LCase(take("commission", "full"));
      if (c == "full")
        d.commission = Commission::Full;
      else if (c == "partial")
        d.commission = Commission::Partial;
      else if (c == "none")
        d.commission = Commission::None;
      else
        badLine(lineNo, "commission is full, partial or none, not " + files::Echo(c));
      d.reachable = yesNo(take("reachable", "yes"), lineNo);
      d.authentication = yesNo(take("auth", "no"), lineNo);
      d.channel = number(take("channel", "1"), lineNo, "channel", 1, kIndexMax);
      // Falls back to the subsystem already in `d`, so the DeviceDescription's own default stands
      // when no subsystem is given.
      d.subsystem = take("subsystem", d.subsystem);
      d.templateName = take("template");
      d.documentation = take("doc");
      d.deviceSelfDoc = take("selfdoc");
      d.neuronId = take("neuron");
    } else if (kind == "lm") {
      if (words.size() != 2) badLine(lineNo, "an lm line gives the index and the name");
      LmSpec lm;
      lm.index = number(words[0], lineNo, "the object index", 0, kIndexMax);
      lm.name = words[1];
      lm.type = number(take("type", "0"), lineNo, "type", 0, kIndexMax);
      lm.description = take("desc");
      lm.primaryNv = number(take("primary", "-1"), lineNo, "primary", -1, kIndexMax);
      lm.testResult = number(take("test", "0"), lineNo, "test", kIntMin, kIntMax);
      d.lonMarkObjects.push_back(lm);
    } else if (kind == "nv") {
      NvSpec nv;
      // "in" and "out" set the direction and the last of them wins; the first other word is the
      // name, and a second one is an error.
      for (auto& w : words) {
        if (com::iequals(w, "in"))
          nv.input = true;
        else if (com::iequals(w, "out"))
          nv.input = false;
        else if (nv.name.empty())
          nv.name = w;
        else
          badLine(lineNo, "unexpected word " + files::Echo(w));
      }
      if (nv.name.empty()) badLine(lineNo, "a network variable needs a name");
      nv.length = number(take("len", "2"), lineNo, "len", 1, kNvLengthMax);
      nv.type = number(take("type", "0"), lineNo, "type", 0, 255);
      nv.lmIndex = number(take("lm", "-1"), lineNo, "lm", -1, kIndexMax);
      nv.selector = number(take("sel", "-1"), lineNo, "sel", -1, 0x3FFF);
      nv.cpFlag = number(take("cp", "0"), lineNo, "cp", 0, 255);
      nv.description = take("desc");
      nv.selfDoc = take("sd");
      // An empty or absent value leaves nv.value empty, and addDeviceTo then fills it with zeros
      // of the right length.
      if (auto v = take("value"); !v.empty()) nv.value = valueBytes(v, nv.length, lineNo);
      d.networkVariables.push_back(nv);
    } else if (kind == "cp") {
      if (words.size() != 1) badLine(lineNo, "a cp line names one property");
      CpSpec cp;
      cp.name = words[0];
      cp.scope = number(take("scope", "0"), lineNo, "scope", 0, 255);
      cp.typeIndex = number(take("index", "0"), lineNo, "index", 0, kIndexMax);
      cp.elemSize = number(take("size", "2"), lineNo, "size", 1, kMaxPropertyBytes);
      cp.elemCount = number(take("count", "1"), lineNo, "count", 1, kMaxPropertyBytes);
      // Each factor is at most 65535, so their product is formed in long long; size=2 count=40000
      // gives 80000 bytes and is refused.
      if (static_cast<long long>(cp.elemSize) * cp.elemCount > kMaxPropertyBytes)
        badLine(lineNo, "size times count is " + std::to_string(static_cast<long long>(cp.elemSize) * cp.elemCount) +
                            " bytes, a property has at most " + std::to_string(kMaxPropertyBytes));
      cp.owner = take("owner");
      // The owner must be lm:<index> with an index in range, nv:<something non-empty>, or nothing,
      // which later means the interface itself.
      if (cp.owner.rfind("lm:", 0) == 0)
        (void)number(cp.owner.substr(3), lineNo, "the owner's object index", 0, kIndexMax);
      else if (!cp.owner.empty() && (cp.owner.rfind("nv:", 0) != 0 || cp.owner.size() == 3))
        badLine(lineNo, "owner is lm:<index> or nv:<name>, not " + files::Echo(cp.owner));
      cp.description = take("desc");
      cp.fpName = take("fp");
      cp.holder = take("holder");
      if (auto v = take("value"); !v.empty()) cp.value = valueBytes(v, cp.elemSize * cp.elemCount, lineNo);
      d.configProperties.push_back(cp);
    } else {
      badLine(lineNo, "unknown item " + files::Echo(t[0]) + " (device, lm, nv or cp)");
    }
    if (!kv.empty()) badLine(lineNo, "unknown setting " + files::Echo(kv.begin()->first));
  }
  // Also raised for empty or comment-only text, since only a device line sets haveDevice; a second
  // device line overwrites the first one's fields.
  if (!haveDevice) raise(lnsErrBadValue, "A device description starts with a device line");
  return d;
}

void ensureNetwork(const std::string& network) {
  if (!networkExists(network)) detail::createNetwork(network);
}

namespace {

// A short run of digits as an index; nullopt for anything else.
std::optional<int> indexText(const std::string& text) {
  int v = 0;
  // Digits only: a sign makes it a name, as before the number was range-checked.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Hashes "network/device" byte by byte with a 64-bit xor-and-multiply, keeps the low 48 bits and
// prints them as 12 upper-case hex digits, so the same names always give the same ID.
std::string neuronIdFor(const std::string& network, const std::string& device) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : network + "/" + device) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%012llX", static_cast<unsigned long long>(h & 0xFFFFFFFFFFFFull));
  return buf;
}

void checkDevice(const DeviceDescription& device) {
  checkDeviceName(device.name);
  if (device.programId.size() != 16 || device.programId.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
    raise(lnsErrInvalidArg,
          "The program ID of " + files::Echo(device.name) + " is not 16 hexadecimal digits: " + files::Echo(device.programId));
}

void addDeviceTo(detail::NetDb* db, const std::string& network, const DeviceDescription& device) {
  // The name test ignores letter case and runs before the transaction, so a clash raises
  // lnsErrDuplicate without writing anything.
  if (db->queryInt("SELECT id FROM devices WHERE name = ? COLLATE NOCASE", {device.name}))
    raise(lnsErrDuplicate, "The network " + files::Echo(network) + " has a device named " + files::Echo(device.name) + " already");

  db->transaction([&] {
    // Uses the system with the lowest id; .value() throws std::bad_optional_access when the
    // database has no system row.
    auto systemId = db->queryInt("SELECT id FROM systems ORDER BY id").value();
    auto sub = db->queryInt("SELECT id FROM subsystems WHERE system_id = ? AND name = ? COLLATE NOCASE",
                            {systemId, device.subsystem});
    if (!sub) {
      db->exec("INSERT INTO subsystems(system_id, name) VALUES(?, ?)", {systemId, device.subsystem});
      sub = db->lastId();
    }
    std::string pid = com::UCase(device.programId);

    auto addLms = [&](std::int64_t ifId) {
      for (auto& lm : device.lonMarkObjects)
        db->exec("INSERT INTO lmobjects(interface_id, idx, name, description, type, primary_nv, test_result) "
                 "VALUES(?, ?, ?, ?, ?, ?, ?)",
                 {ifId, lm.index, lm.name, lm.description, lm.type, lm.primaryNv, lm.testResult});
    };

    // The template of the program ID, made (with the device's LonMark objects) when missing.
    auto tmpl = db->queryInt("SELECT id FROM templates WHERE system_id = ? AND program_id = ?", {systemId, pid});
    // The first device of a program ID creates the template, with its own interface that gets the
    // device's LonMark objects but no network variables; its name is templateName or else the
    // program ID.
    if (!tmpl) {
      db->exec("INSERT INTO interfaces DEFAULT VALUES");
      auto ifId = db->lastId();
      addLms(ifId);
      std::string name = device.templateName.empty() ? pid : device.templateName;
      db->exec("INSERT INTO templates(system_id, name, program_id, interface_id) VALUES(?, ?, ?, ?)",
               {systemId, name, pid, ifId});
      tmpl = db->lastId();
    }

    // Each device gets a fresh interface of its own, so its network variables and properties never
    // share rows with the template or with other devices.
    db->exec("INSERT INTO interfaces DEFAULT VALUES");
    auto ifId = db->lastId();
    addLms(ifId);
    std::string neuron = device.neuronId.empty() ? neuronIdFor(network, device.name) : device.neuronId;
    // The node number is one more than the current device count, so the third device added gets
    // node 3, always on subnet 1.
    auto node = db->queryInt("SELECT COUNT(*) FROM devices").value_or(0) + 1;
    db->exec("INSERT INTO devices(subsystem_id, template_id, interface_id, name, program_id, channel, neuron_id, "
             "documentation, auth, subnet, node) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)",
             {*sub, *tmpl, ifId, device.name, pid, device.channel, neuron, device.documentation, device.authentication, node});
    auto dev = db->lastId();
    db->exec("INSERT INTO sim_devices(device_id, state, commission, reachable, self_doc) VALUES(?, ?, ?, ?, ?)",
             {dev, int(device.state), static_cast<int>(device.commission), device.reachable, device.deviceSelfDoc});

    std::map<std::string, int> nvIndexByName;
    for (std::size_t k = 0; k < device.networkVariables.size(); ++k) {
      const NvSpec& nv = device.networkVariables[k];
      int idx = static_cast<int>(k);
      // The index is the position in the description, and a missing selector counts down from
      // 0x3FFF: index 0 gets 0x3FFF, index 2 gets 0x3FFD.
      int selector = nv.selector >= 0 ? nv.selector : 0x3FFF - idx;
      auto value = nv.value.empty() ? std::vector<std::uint8_t>(static_cast<std::size_t>(nv.length), 0) : nv.value;
      if (static_cast<int>(value.size()) != nv.length)
        raise(lnsErrWrongLength, "The value of " + files::Echo(nv.name) + " has " + std::to_string(value.size()) + " bytes, not " +
                                     std::to_string(nv.length));
      db->exec("INSERT INTO nvs(interface_id, lm_idx, idx, name, length, type, selector, cp_flag, direction, description) "
               "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {ifId, nv.lmIndex, idx, nv.name, nv.length, nv.type, selector, nv.cpFlag, nv.input ? "in" : "out",
                nv.description});
      db->exec("INSERT INTO sim_nvs(device_id, nv_idx, value, self_doc) VALUES(?, ?, ?, ?)",
               {dev, idx, value, nv.selfDoc});
      // emplace keeps the first index for a name, so a later network variable with the same name
      // (any letter case) is never found by name.
      nvIndexByName.emplace(com::LCase(nv.name), idx);  // the first of a name
    }
    // Digits that are a valid index win over a name: with five network variables, "3" means index
    // 3, while "7" is looked up as a name.
    auto nvIndex = [&](const std::string& ref) -> int {
      if (auto idx = indexText(ref); idx && *idx < static_cast<int>(device.networkVariables.size())) return *idx;
      auto it = nvIndexByName.find(com::LCase(ref));
      if (it == nvIndexByName.end())
        raise(lnsErrNotFound, "Unknown network variable " + files::Echo(ref) + " of " + files::Echo(device.name));
      return it->second;
    };

    for (auto& cp : device.configProperties) {
      std::string kind = "if";
      std::int64_t ownerIdx = -1;
      if (cp.owner.rfind("lm:", 0) == 0 && indexText(cp.owner.substr(3))) {
        kind = "lm";
        ownerIdx = *indexText(cp.owner.substr(3));
      } else if (cp.owner.rfind("nv:", 0) == 0) {
        kind = "nv";
        ownerIdx = nvIndex(cp.owner.substr(3));
      } else if (!cp.owner.empty()) {
        raise(lnsErrInvalidArg, "Unknown owner " + files::Echo(cp.owner) + " of the property " + files::Echo(cp.name));
      }
      // Repeats the parser's size check because descriptions may come to addDevice without passing
      // through parseDevice.
      if (cp.elemSize < 1 || cp.elemCount < 1 || static_cast<long long>(cp.elemSize) * cp.elemCount > kMaxPropertyBytes)
        raise(lnsErrBadValue, "The property " + files::Echo(cp.name) + " has " + std::to_string(cp.elemCount) + " elements of " +
                                  std::to_string(cp.elemSize) + " bytes, at most " + std::to_string(kMaxPropertyBytes) +
                                  " bytes in all");
      int size = cp.elemSize * cp.elemCount;
      int holder = cp.holder.empty() ? -1 : nvIndex(cp.holder);
      // A holder network variable must be exactly as long as the whole property, elemSize times
      // elemCount.
      if (holder >= 0 && device.networkVariables[static_cast<std::size_t>(holder)].length != size)
        raise(lnsErrWrongLength, "The property " + files::Echo(cp.name) + " takes " + std::to_string(size) +
                                     " bytes, its network variable " + files::Echo(cp.holder) + " another number");
      std::vector<std::uint8_t> value = cp.value;
      // Without a given value, a held property takes the holder's current bytes, already written
      // above, and any other property starts as zeros.
      if (value.empty()) value = holder >= 0 ? db->nvBytes(dev, holder) : std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0);
      if (static_cast<int>(value.size()) != size)
        raise(lnsErrWrongLength, "The value of the property " + files::Echo(cp.name) + " has " + std::to_string(value.size()) +
                                     " bytes, not " + std::to_string(size));
      db->exec("INSERT INTO cps(interface_id, owner_kind, owner_idx, name, type_scope, type_index, elem_size, elem_count, "
               "description, fp_name, value, holder_nv) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {ifId, kind, ownerIdx, cp.name, cp.scope, cp.typeIndex, cp.elemSize, cp.elemCount, cp.description,
                cp.fpName, value, holder});
      auto cpId = db->lastId();
      // A held property's value lives in the network variable's bytes; only properties without a
      // holder get their own sim_cps row.
      if (holder >= 0)
        db->setNvBytes(dev, holder, value);
      else
        db->exec("INSERT INTO sim_cps(device_id, cp_id, value) VALUES(?, ?, ?)", {dev, cpId, value});
    }
  });
}

}  // namespace

// Checks the name and program ID before opening the network, so a bad description never opens the
// database.
void addDevice(const std::string& network, const DeviceDescription& device) {
  checkDevice(device);
  auto db = detail::openNetwork(network);
  addDeviceTo(db.get(), network, device);
}

// Every description is checked before the network is created, so one bad name or program ID stops
// the whole call before anything is made.
void makeNetwork(const std::string& network, const std::vector<DeviceDescription>& devices) {
  for (auto& d : devices) checkDevice(d);
  detail::createNetwork(network, [&](detail::NetDb& db) {
    for (auto& d : devices) addDeviceTo(&db, network, d);
  });
}

}  // namespace lns
