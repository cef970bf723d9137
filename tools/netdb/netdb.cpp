// netdb: creates and inspects the networks of the Object Server stand-in and switches its
// simulated devices.
#include <charconv>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "com/text.h"
#include "files/files.h"
#include "lns/builder.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lns/store.h"
#include "qx740/layout/codec.h"
#include "qx740/layout/table.h"

namespace {

// A command-line tool over the lns object model and its device simulator. main hands the words to
// run, which checks each command's word count against kArity and then calls either a listing
// helper or one lns or lns::sim function. The listing helpers open the server, the network and
// system 1 in that order through Open, then write devices, their variables and, for the
// programmable controller, its configuration decoded through the qx740 layout tables. Errors
// travel as exceptions: a Usage means wrong words and exits 2 with the help text, while a
// com::Error or std::exception exits 1 with its text made printable.
const char* kUsage = R"(usage: netdb [command ...]
  (no command)                       list every network with its devices
  demo [NETWORK]                     make the demo network ("Demo") with its three controllers
  create NETWORK                     make an empty network
  delete NETWORK                     delete a network and its database
  add NETWORK FILE|-                 add a device from a description (see below; - reads stdin)
  list NETWORK [DEVICE]              devices with their network variables and values, and a
                                     programmable controller's configuration, decoded
  reach NETWORK DEVICE yes|no        make a simulated device reachable or not
  state NETWORK DEVICE STATE         set a simulated device's state (a number, e.g. 4, 6, 12)
  commission NETWORK DEVICE full|partial|none
  traffic NETWORK [DEVICE]           the traffic log (writes, commits, winks, messages)
  traffic-log NETWORK [on|off]       show or set whether the network keeps its traffic log (off
                                     unless turned on)
  templates NETWORK                  device templates with the devices using them, and every
                                     component application by owner
  nsd NETWORK [NI|none]              show or set the network interface of the network's own
                                     device (none: the system opens in engineered mode)
  version [TEXT]                     show or set the Object Server version ("3.20")

A device description has one item a line:
  device NAME pid=<16 hex digits> [state=4] [commission=full] [reachable=yes] [subsystem=Devices]
  lm INDEX NAME [type=N]
  nv NAME len=N [type=N] [in|out] [lm=N] [value=<hex>|text:<text>]
  cp NAME size=N [index=N] [owner=lm:N|nv:NAME] [value=<hex>]
)";

using lns::Ptr;

// Opens the chain the object model needs, each step on the object the step before returned:
// server, then the named network, then system 1. An unknown name throws lnsErrNotFound before the
// server is touched, so a misspelt name creates nothing. server is declared first so it is built
// before the constructor body uses it.
struct Open {
  Ptr<lns::ObjectServer> server = com::make<lns::ObjectServer>();
  Ptr<lns::Network> network;
  Ptr<lns::System> system;
  // openSystem false: the system is taken but left closed.
  explicit Open(const std::string& name, bool openSystem = true) {
    if (!lns::networkExists(name)) throw com::Error(lns::lnsErrNotFound, "Unknown network: " + files::Echo(name));
    server->Open();
    network = server->get_Networks()->Item(com::Variant(name));
    network->Open();
    // Every command works on system 1 of the network.
    system = network->get_Systems()->Item(com::Variant(1));
    if (openSystem) system->Open();
  }
};

// The state is read once under com::guard so the two expected failures become words. get_State is
// called a second time for the number only after that first read succeeded.
std::string stateText(const Ptr<lns::AppDevice>& d) {
  auto e = com::guard([&] { (void)d->get_State(); });
  if (e) {
    if (e->number() == lns::lnsErrNoResponse) return "unreachable";
    if (e->number() == lns::lnsErrNotCommissioned) return "not commissioned";
    return "error: " + e->description();
  }
  return "state " + std::to_string(d->get_State());
}

// A value's hexadecimal bytes, with the bytes the device keeps secret as "**".
std::string shownValue(const std::string& hex, const std::vector<bool>& secret) {
  std::string text;
  std::size_t k = 0;
  // Splitting on single spaces yields empty pieces for doubled or trailing spaces. Those pieces
  // are skipped and do not advance k, so secret[k] stays matched to the k-th real byte. For
  // example, "01  02 03" with secret {false, true} gives "01 ** 03".
  for (const auto& piece : com::Split(hex, " ")) {
    if (piece.empty()) continue;
    if (!text.empty()) text += ' ';
    // Bytes past the end of secret are shown as they are.
    text += k < secret.size() && secret[k] ? "**" : piece;
    ++k;
  }
  return text;
}

// Each non-empty space-separated piece is read as hexadecimal by std::stoi. A piece it cannot read
// throws, and main reports the exception text with exit code 1.
std::vector<std::uint8_t> hexBytes(const std::string& hex) {
  std::vector<std::uint8_t> b;
  for (const auto& piece : com::Split(hex, " "))
    if (!piece.empty()) b.push_back(static_cast<std::uint8_t>(std::stoi(piece, nullptr, 16)));
  return b;
}

// At most 7 significant digits in general format, so 700.0 prints as "700" and 0.5 as "0.5".
// to_chars writes no terminating zero, so the string is built from buf up to the end pointer it
// returns.
std::string number(double v) {
  char buf[40];
  return {buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7).ptr};
}

// Every field of a record, elements and sub-fields included, one a line.
void decodeFields(std::ostream& out, const std::vector<std::uint8_t>& bytes, const std::vector<qx740::layout::Field>& fields,
                  int base, const std::string& prefix) {
  using qx740::layout::Type;
  // Walks the fields depth first. Each element of an array field sits at its own offset, and a
  // struct recurses with its element's offset as the new base. For example, a field at offset 4
  // with size 10 and count 2, inside a struct at 20, gives elements at 24 and 34 named name[0] and
  // name[1].
  for (const auto& f : fields) {
    for (int e = 0; e < f.count; ++e) {
      std::string path = prefix + f.name + (f.count > 1 ? "[" + std::to_string(e) + "]" : "");
      const int at = base + f.offset + e * f.size;
      if (f.type == Type::Struct) {
        decodeFields(out, bytes, f.fields, at, path + ".");
        continue;
      }
      // readText and readValue take the field together with its absolute offset in the record.
      qx740::layout::Slot slot{&f, at, false};
      std::string value;
      // A secret field's bytes are never read, so its value cannot reach the output in any form.
      if (f.secret)
        value = "********";
      else if (f.type == Type::Text)
        value = "\"" + com::fromAnsi(qx740::layout::readText(bytes, slot)) + "\"";
      else
        value = number(qx740::layout::readValue(bytes, slot));
      // The path is padded to 34 columns so the values line up; a longer path pushes its value
      // right and is not cut.
      if (path.size() < 34) path.resize(34, ' ');
      out << "        " << path << " " << value << "\n";
    }
  }
}

// The programmable controller's configuration, decoded, in save order.
void listConfiguration(std::ostream& out, const std::map<std::string, std::string>& values) {
  out << "    Configuration\n";
  // configurationNames fixes the printed order, so the map's alphabetical order is not used.
  for (const auto& name : qx740::layout::configurationNames()) {
    const auto* layout = qx740::layout::find(name, 1);
    auto found = values.find(name);
    // A name with no layout, or one the device has no value for, is left out without a line.
    if (!layout || found == values.end()) continue;
    out << "      " << name << "\n";
    auto bytes = hexBytes(found->second);
    // A value whose byte count differs from the layout's size is reported with both sizes and not
    // decoded, so no read goes past the bytes.
    if (static_cast<int>(bytes.size()) != layout->size) {
      out << "        (" << bytes.size() << " bytes, not the " << layout->size << " of its layout)\n";
      continue;
    }
    decodeFields(out, bytes, layout->fields, 0, "");
  }
}

// A text as one line of the listing: control characters as \xNN.
std::string oneLine(const std::string& text) {
  std::string r;
  // Iterating as unsigned char makes bytes above 0x7F compare as large, so they pass through
  // unchanged and UTF-8 text stays intact.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      r += hex;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

// Matching devices are collected first so an unknown onlyDevice is reported before any output is
// written. Names compare case-insensitively, so "ahu-1" finds AHU-1. With withValues false, each
// device gets only its one header line.
void listDevices(std::ostream& out, const std::string& network, bool withValues, const std::string& onlyDevice) {
  Open o(network);
  std::vector<std::pair<Ptr<lns::Subsystem>, Ptr<lns::AppDevice>>> devices;
  for (auto& sub : o.system->get_Subsystems()->all())
    for (auto& dev : sub->get_AppDevices()->all())
      if (onlyDevice.empty() || com::iequals(dev->get_Name(), onlyDevice)) devices.emplace_back(sub, dev);
  if (!onlyDevice.empty() && devices.empty())
    throw com::Error(lns::lnsErrNotFound,
                     "Unknown device " + files::Echo(onlyDevice) + " in the network " + o.network->get_Name());
  out << "Network " << o.network->get_Name() << "\n";
  for (auto& [sub, dev] : devices) {
    auto nvs = dev->get_Interface()->get_NetworkVariables();
    out << "  " << sub->get_Name() << "/" << dev->get_Name() << "  program ID " << dev->get_ProgramId() << "  "
        << stateText(dev) << "  " << nvs->get_Count() << " network variables\n";
    if (!withValues) continue;
    // What plug-ins wrote into the database: the device's documentation and each variable's
    // description.
    if (const std::string doc = dev->get_SelfDocumentation(); !doc.empty())
      out << "    documentation  " << oneLine(doc) << "\n";
    // The LonMark object of each network variable (-1: the device level).
    std::map<int, int> lmOf;
    // Maps each variable index to the index of the object listing it. emplace keeps the first
    // object if two list the same variable.
    for (auto& lm : dev->get_Interface()->get_LonMarkObjects()->all())
      for (auto& nv : lm->get_NetworkVariables()->all()) lmOf.emplace(nv->get_Index(), lm->get_Index());
    const std::string pid = dev->get_ProgramId();
    const bool controller = com::iequals(pid, qx740::layout::kProgramId);
    std::map<std::string, std::string> configuration;
    for (auto& nv : nvs->all()) {
      std::string value;
      // A failed read is shown in parentheses in place of the value, and that variable stays out
      // of the configuration.
      auto failed = com::guard([&] { value = nv->get_Value(); });
      if (failed) {
        value = "(" + failed->description() + ")";
      } else {
        const int lm = lmOf.count(nv->get_Index()) ? lmOf[nv->get_Index()] : -1;
        // Only object 1's variables on the controller go into the configuration. They are stored
        // as raw hex, before masking, so listConfiguration decodes the real bytes and hides secret
        // fields itself.
        if (controller && lm == 1) configuration.emplace(nv->get_Name(), value);
        // secretBytes gives the simulator's per-byte mask for this program ID, variable name,
        // object index and length.
        value = shownValue(value, lns::sim::secretBytes(pid, nv->get_Name(), lm, nv->get_Length()));
      }
      char head[64];
      // The index is right-aligned in 4 columns, and below the length in 3, so the columns line up
      // for values up to those widths.
      std::snprintf(head, sizeof head, "    %4d  ", nv->get_Index());
      std::string name = nv->get_Name();
      if (name.size() < 20) name.resize(20, ' ');
      char length[32];
      std::snprintf(length, sizeof length, " %3d bytes  ", nv->get_Length());
      out << head << name << length << value;
      if (const std::string description = nv->get_Description(); !description.empty())
        out << "  description " << oneLine(description);
      out << "\n";
    }
    if (controller) listConfiguration(out, configuration);
  }
}

// Every network; one that cannot be read is shown as broken and the others are still listed.
void listNetworks() {
  // Each network is written into its own ostringstream and copied to stdout only when listDevices
  // finishes. A network that fails partway therefore shows only its broken line, never half a
  // listing.
  auto names = lns::networkNames();
  if (names.empty()) std::cout << "No networks in " << lns::dataFolder() << " (make one with: netdb demo)\n";
  for (auto& n : names) {
    std::ostringstream out;
    if (auto e = com::guard([&] { listDevices(out, n, false, {}); }))
      std::cout << "Network " << files::Echo(n) << "  broken: " << e->description() << " (remove it with: netdb delete "
                << files::Echo(n) << ")\n";
    else
      std::cout << out.str();
  }
}

// Thrown by run for an unknown command or a wrong word count. main prints why followed by the help
// text and exits 2.
struct Usage {
  std::string why;
};

// One line a component application: name, ProgID, command, object class and default action.
void listComponentApps(std::ostream& out, const std::string& owner, const Ptr<lns::ComponentApps>& apps, bool& any) {
  // any is shared by every call listTemplates makes, so "(none)" is printed once, and only when no
  // owner has an application.
  for (auto& app : apps->all()) {
    out << "  " << owner << ": " << files::Echo(app->get_Name()) << "  ProgID " << files::Echo(app->get_ProgId())
        << "  command " << app->get_CommandId() << "  class " << app->get_ObjectClassId() << "  default action "
        << (app->get_DefaultAction() ? "yes" : "no") << "\n";
    any = true;
  }
}

void listTemplates(std::ostream& out, const std::string& network) {
  Open o(network);
  // The templates are read once and used both for their own lines and for the walk over component
  // applications.
  auto templates = o.system->get_TemplateLibrary()->get_DeviceTemplates()->all();
  out << "Device templates of " << o.network->get_Name() << "\n";
  if (templates.empty()) out << "  (none)\n";
  for (auto& t : templates) {
    std::string users;
    for (auto& d : t->get_AppDevices()->all()) users += (users.empty() ? "" : ", ") + files::Echo(d->get_Name());
    std::string pid = t->get_ProgramId();
    out << "  " << files::Echo(t->get_Name()) << "  program ID " << (pid.empty() ? "(none)" : files::Echo(pid))
        << "  used by " << (users.empty() ? "no device" : users) << "\n";
  }
  out << "Component applications\n";
  bool any = false;
  // Owners are listed in a fixed order: the server, the system, each template followed by its
  // objects, then each device's objects.
  listComponentApps(out, "Object Server", o.server->get_ComponentApps(), any);
  listComponentApps(out, "system " + files::Echo(o.system->get_Name()), o.system->get_ComponentApps(), any);
  for (auto& t : templates) {
    std::string name = files::Echo(t->get_Name());
    listComponentApps(out, "template " + name, t->get_ComponentApps(), any);
    for (auto& lm : t->get_DeviceInterface()->get_LonMarkObjects()->all())
      listComponentApps(out, "template " + name + " LonMark object " + files::Echo(lm->get_Name()),
                        lm->get_ComponentApps(), any);
  }
  for (auto& sub : o.system->get_Subsystems()->all())
    for (auto& dev : sub->get_AppDevices()->all())
      for (auto& lm : dev->get_Interface()->get_LonMarkObjects()->all())
        listComponentApps(out, "device " + files::Echo(dev->get_Name()) + " LonMark object " + files::Echo(lm->get_Name()),
                          lm->get_ComponentApps(), any);
  if (!any) out << "  (none)\n";
}

// The network service device's interface, after setting it when `ni` is given.
void networkServiceDevice(const std::string& network, const std::string* ni) {
  // The system object is taken but not opened, as Open(network, false) leaves it.
  Open o(network, false);
  auto nsd = o.system->get_NetworkServiceDevice();
  if (ni) {
    // "none", in any case, clears the interface. Any other name is looked up among the server's
    // interfaces, and an unknown name fails in Item with its own error.
    if (com::iequals(*ni, "none"))
      nsd->putref_NetworkInterface(nullptr);
    else
      nsd->putref_NetworkInterface(o.server->get_NetworkInterfaces()->Item(com::Variant(*ni)));
  }
  // The interface is read back after any change, so the output shows what was stored.
  auto current = nsd->get_NetworkInterface();
  std::cout << (current ? files::Echo(current->get_Name()) : std::string("none")) << "\n";
}

// The words a command takes, the command included.
const std::map<std::string, std::pair<std::size_t, std::size_t>> kArity = {
    {"demo", {1, 2}},  {"create", {2, 2}}, {"delete", {2, 2}}, {"add", {3, 3}},     {"list", {2, 3}},
    {"reach", {4, 4}}, {"state", {4, 4}},  {"commission", {4, 4}}, {"traffic", {2, 3}}, {"version", {1, 2}},
    {"traffic-log", {2, 3}},
    {"templates", {2, 2}}, {"nsd", {2, 3}},
};

int run(const std::vector<std::string>& a) {
  if (a.empty()) {
    listNetworks();
    return 0;
  }
  const std::string& cmd = a[0];
  auto arity = kArity.find(cmd);
  if (arity == kArity.end()) throw Usage{"unknown command " + files::Echo(cmd)};
  // With "create A B", the word count is 3 against a maximum of 2, so a[2], "B", is the word named
  // as extra.
  if (a.size() < arity->second.first) throw Usage{cmd + " needs more arguments"};
  if (a.size() > arity->second.second)
    throw Usage{"too many arguments for " + cmd + ": " + files::Echo(a[arity->second.second])};
  if (cmd == "demo") {
    std::string name = a.size() > 1 ? a[1] : lns::demo::kNetwork;
    lns::demo::make(name);
    std::cout << "Made the demo network " << name << " in " << lns::dataFolder() << "\n";
    // The new network is listed straight away, so a demo that was only partly made would fail
    // here.
    listDevices(std::cout, name, false, {});
  } else if (cmd == "create") {
    auto server = com::make<lns::ObjectServer>();
    server->Open();
    server->get_Networks()->Add(a[1]);
  } else if (cmd == "delete") {
    lns::deleteNetwork(a[1]);
  } else if (cmd == "add") {
    std::stringstream text;
    // "-" reads the whole of standard input as the description.
    if (a[2] == "-") {
      text << std::cin.rdbuf();
    } else {
      std::error_code ec;
      // The error_code overload of is_directory does not throw. A folder is refused with its own
      // message before any attempt to open it.
      if (std::filesystem::is_directory(a[2], ec))
        throw com::Error(com::vbErrInvalidCall, "Cannot read " + files::Echo(a[2]) + ": it is a folder");
      std::ifstream in(a[2]);
      if (!in) throw com::Error(com::vbErrInvalidCall, "Cannot read " + files::Echo(a[2]));
      text << in.rdbuf();
    }
    // The whole description is parsed before addDevice runs, so a description parseDevice rejects
    // stores nothing.
    auto device = lns::parseDevice(text.str());
    lns::addDevice(a[1], device);
    std::cout << "Added " << device.name << " to " << a[1] << "\n";
  } else if (cmd == "list") {
    listDevices(std::cout, a[1], true, a.size() > 2 ? a[2] : std::string());
  } else if (cmd == "reach") {
    // Accepts yes or no in any case, or 1 and 0.
    bool yes = com::iequals(a[3], "yes") || a[3] == "1";
    if (!yes && !com::iequals(a[3], "no") && a[3] != "0")
      throw com::Error(com::vbErrInvalidCall, "reach takes yes or no, not " + files::Echo(a[3]));
    lns::sim::setReachable(a[1], a[2], yes);
  } else if (cmd == "state") {
    // The whole word, digits with an optional minus only, and a number a device state can hold.
    int s = 0;
    const char* end = a[3].data() + a[3].size();
    // from_chars skips no leading space and takes no plus sign, so " 4" fails, and stop != end
    // rejects trailing characters as in "4x". The range check comes before the cast to
    // std::int16_t, so 40000 is refused rather than wrapped.
    auto [stop, ec] = std::from_chars(a[3].data(), end, s);
    if (a[3].empty() || ec != std::errc() || stop != end || s < -32768 || s > 32767)
      throw com::Error(com::vbErrInvalidCall, "The state is a number from -32768 to 32767: " + files::Echo(a[3]));
    lns::sim::setState(a[1], a[2], static_cast<std::int16_t>(s));
  } else if (cmd == "commission") {
    // c is assigned on every branch that does not throw.
    lns::Commission c;
    if (com::iequals(a[3], "full"))
      c = lns::Commission::Full;
    else if (com::iequals(a[3], "partial"))
      c = lns::Commission::Partial;
    else if (com::iequals(a[3], "none"))
      c = lns::Commission::None;
    else
      throw com::Error(com::vbErrInvalidCall, "commission takes full, partial or none, not " + files::Echo(a[3]));
    lns::sim::setCommission(a[1], a[2], c);
  } else if (cmd == "traffic") {
    // An empty device name asks for the traffic of every device.
    for (auto& t : lns::sim::traffic(a[1], a.size() > 2 ? a[2] : std::string()))
      std::cout << t.time << "  " << t.device << "  " << t.kind << "  " << t.member << "  " << t.detail << "\n";
  } else if (cmd == "traffic-log") {
    if (a.size() > 2) {
      // The word is checked before anything is set, so a refused value changes nothing. The
      // setting is then read back and printed, both after a change and when only showing it.
      if (!com::iequals(a[2], "on") && !com::iequals(a[2], "off"))
        throw com::Error(com::vbErrInvalidCall, "traffic-log takes on or off, not " + files::Echo(a[2]));
      lns::sim::setTrafficLog(a[1], com::iequals(a[2], "on"));
    }
    std::cout << (lns::sim::trafficLog(a[1]) ? "on" : "off") << "\n";
  } else if (cmd == "templates") {
    std::ostringstream out;  // all of it or, after an error, nothing
    listTemplates(out, a[1]);
    std::cout << out.str();
  } else if (cmd == "nsd") {
    networkServiceDevice(a[1], a.size() > 2 ? &a[2] : nullptr);
  } else if (cmd == "version") {
    // The version is set first, then read back, so the output is what was stored.
    if (a.size() > 1) lns::setServerVersion(a[1]);
    std::cout << lns::serverVersion() << "\n";
  }
  return 0;
}

// Error texts reach a terminal: no control characters in them but line ends.
std::string printable(const std::string& text) {
  // Unlike oneLine, this keeps '\n' so multi-line error texts stay readable. Each char is compared
  // as unsigned so bytes above 0x7F pass unchanged.
  std::string r;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n') || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      r += buf;
    } else {
      r += c;
    }
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is recognised only as the first word, goes to stdout and exits 0.
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
    std::cout << kUsage;
    return 0;
  }
  try {
    return run(args);
  } catch (const Usage& u) {
    std::cerr << "netdb: " << u.why << "\n" << kUsage;
    return 2;
  } catch (const com::Error& e) {
    std::cerr << "netdb: " << printable(e.description()) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "netdb: " << printable(e.what()) << "\n";
  }
  return 1;
}
