// netdb: creates and inspects the networks of the Object Server stand-in and switches its
// simulated devices.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "com/text.h"
#include "lns/builder.h"
#include "lns/demo.h"
#include "lns/lns.h"
#include "lns/store.h"

namespace {

const char* kUsage = R"(usage: netdb [command ...]
  (no command)                       list every network with its devices
  demo [NETWORK]                     make the demo network ("Demo") with its three controllers
  create NETWORK                     make an empty network
  delete NETWORK                     delete a network and its database
  add NETWORK FILE|-                 add a device from a description (see below; - reads stdin)
  list NETWORK [DEVICE]              devices with their network variables and values
  reach NETWORK DEVICE yes|no        make a simulated device reachable or not
  state NETWORK DEVICE STATE         set a simulated device's state (a number, e.g. 4, 6, 12)
  commission NETWORK DEVICE full|partial|none
  traffic NETWORK [DEVICE]           the traffic log (writes, commits, winks, messages)
  version [TEXT]                     show or set the Object Server version ("3.20")

A device description has one item a line:
  device NAME pid=<16 hex digits> [state=4] [commission=full] [reachable=yes] [subsystem=Devices]
  lm INDEX NAME [type=N]
  nv NAME len=N [type=N] [in|out] [lm=N] [value=<hex>|text:<text>]
  cp NAME size=N [index=N] [owner=lm:N|nv:NAME] [value=<hex>]
)";

using lns::Ptr;

struct Open {
  Ptr<lns::ObjectServer> server = com::make<lns::ObjectServer>();
  Ptr<lns::Network> network;
  Ptr<lns::System> system;
  explicit Open(const std::string& name) {
    server->Open();
    network = server->get_Networks()->Item(com::Variant(name));
    network->Open();
    system = network->get_Systems()->Item(com::Variant(1));
    system->Open();
  }
};

std::string stateText(const Ptr<lns::AppDevice>& d) {
  auto e = com::guard([&] { (void)d->get_State(); });
  if (e) {
    if (e->number() == lns::lnsErrNoResponse) return "unreachable";
    if (e->number() == lns::lnsErrNotCommissioned) return "not commissioned";
    return "error: " + e->description();
  }
  return "state " + std::to_string(d->get_State());
}

void listDevices(const std::string& network, bool withValues, const std::string& onlyDevice) {
  Open o(network);
  std::cout << "Network " << o.network->get_Name() << "\n";
  for (auto& sub : o.system->get_Subsystems()->all()) {
    for (auto& dev : sub->get_AppDevices()->all()) {
      if (!onlyDevice.empty() && !com::iequals(dev->get_Name(), onlyDevice)) continue;
      auto nvs = dev->get_Interface()->get_NetworkVariables();
      std::cout << "  " << sub->get_Name() << "/" << dev->get_Name() << "  program ID " << dev->get_ProgramId() << "  "
                << stateText(dev) << "  " << nvs->get_Count() << " network variables\n";
      if (!withValues) continue;
      for (auto& nv : nvs->all()) {
        std::string value;
        if (auto e = com::guard([&] { value = nv->get_Value(); })) value = "(" + e->description() + ")";
        std::printf("    %4d  %-20s %3d bytes  %s\n", nv->get_Index(), nv->get_Name().c_str(), nv->get_Length(),
                    value.c_str());
      }
    }
  }
}

int run(const std::vector<std::string>& a) {
  auto need = [&](std::size_t n) {
    if (a.size() < n) {
      std::cerr << kUsage;
      std::exit(2);
    }
  };
  if (a.empty()) {
    auto names = lns::networkNames();
    if (names.empty()) std::cout << "No networks in " << lns::dataFolder() << " (make one with: netdb demo)\n";
    for (auto& n : names) listDevices(n, false, {});
    return 0;
  }
  const std::string& cmd = a[0];
  if (cmd == "demo") {
    std::string name = a.size() > 1 ? a[1] : lns::demo::kNetwork;
    lns::demo::make(name);
    std::cout << "Made the demo network " << name << " in " << lns::dataFolder() << "\n";
    listDevices(name, false, {});
  } else if (cmd == "create") {
    need(2);
    auto server = com::make<lns::ObjectServer>();
    server->Open();
    server->get_Networks()->Add(a[1]);
  } else if (cmd == "delete") {
    need(2);
    lns::deleteNetwork(a[1]);
  } else if (cmd == "add") {
    need(3);
    std::stringstream text;
    if (a[2] == "-") {
      text << std::cin.rdbuf();
    } else {
      std::ifstream in(a[2]);
      if (!in) throw com::Error(com::vbErrInvalidCall, "Cannot read " + a[2]);
      text << in.rdbuf();
    }
    auto device = lns::parseDevice(text.str());
    lns::addDevice(a[1], device);
    std::cout << "Added " << device.name << " to " << a[1] << "\n";
  } else if (cmd == "list") {
    need(2);
    listDevices(a[1], true, a.size() > 2 ? a[2] : std::string());
  } else if (cmd == "reach") {
    need(4);
    bool yes = com::iequals(a[3], "yes") || a[3] == "1";
    if (!yes && !com::iequals(a[3], "no") && a[3] != "0") throw com::Error(com::vbErrInvalidCall, "reach takes yes or no");
    lns::sim::setReachable(a[1], a[2], yes);
  } else if (cmd == "state") {
    need(4);
    int s = 0;
    std::size_t used = 0;
    try {
      s = std::stoi(a[3], &used);
    } catch (...) {
      used = 0;
    }
    // The whole word, and a number a device state can hold.
    if (used == 0 || used != a[3].size() || s < -32768 || s > 32767)
      throw com::Error(com::vbErrInvalidCall, "The state is a number from -32768 to 32767: " + a[3]);
    lns::sim::setState(a[1], a[2], static_cast<std::int16_t>(s));
  } else if (cmd == "commission") {
    need(4);
    lns::Commission c;
    if (com::iequals(a[3], "full"))
      c = lns::Commission::Full;
    else if (com::iequals(a[3], "partial"))
      c = lns::Commission::Partial;
    else if (com::iequals(a[3], "none"))
      c = lns::Commission::None;
    else
      throw com::Error(com::vbErrInvalidCall, "commission takes full, partial or none");
    lns::sim::setCommission(a[1], a[2], c);
  } else if (cmd == "traffic") {
    need(2);
    for (auto& t : lns::sim::traffic(a[1], a.size() > 2 ? a[2] : std::string()))
      std::cout << t.time << "  " << t.device << "  " << t.kind << "  " << t.member << "  " << t.detail << "\n";
  } else if (cmd == "version") {
    if (a.size() > 1) lns::setServerVersion(a[1]);
    std::cout << lns::serverVersion() << "\n";
  } else {
    std::cerr << kUsage;
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
    std::cout << kUsage;
    return 0;
  }
  try {
    return run(args);
  } catch (const com::Error& e) {
    std::cerr << "netdb: " << e.description() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "netdb: " << e.what() << "\n";
  }
  return 1;
}
