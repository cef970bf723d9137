#include "qx740/testing/ControllerBuilder.h"

#include <stdexcept>

#include "lns/builder.h"
#include "lns/store.h"

namespace qx740::testing {

namespace {

// The networks persist in the data folder and the builders of one process may not have built
// yet, so both are asked before a name is handed out.
std::string freshNetwork() {
  static int next = 1;
  for (;; ++next) {
    std::string name = next == 1 ? std::string("Controllers") : "Controllers " + std::to_string(next);
    if (!lns::networkExists(name)) {
      ++next;
      return name;
    }
  }
}

}  // namespace

ControllerBuilder::ControllerBuilder(std::string name, std::string network)
    : name_(std::move(name)), network_(network.empty() ? freshNetwork() : std::move(network)), image_(name_) {}

ControllerBuilder& ControllerBuilder::describe(std::string_view description) {
  try {
    image_.apply(description);
  } catch (const std::invalid_argument& e) {
    com::Raise(com::vbErrInvalidCall, e.what());
  }
  return *this;
}

ControllerBuilder& ControllerBuilder::reachable(bool yes) {
  reachable_ = yes;
  return *this;
}

com::Ptr<LnsNetLink::CPelNetNode> ControllerBuilder::build() {
  lns::ensureNetwork(network_);
  lns::DeviceDescription device = lns::demo::programmable(name_, image_);
  device.reachable = reachable_;
  lns::addDevice(network_, device);
  // Tests of the controller read what was sent to it.
  lns::sim::setTrafficLog(network_, true);
  open_ = lns::demo::open(name_, network_);
  auto node = com::make<LnsNetLink::CPelNetNode>();
  float version = 3.2f;
  bool fileType2 = false;
  auto referenced = com::make<com::Collection>();
  node->InitDevice(open_.device, open_.system, version, fileType2, referenced);
  return node;
}

}  // namespace qx740::testing
