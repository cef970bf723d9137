/*
 * Test helper that collects a device description and a reachability flag through chained calls.
 * build then ensures the network exists, registers a programmable device made from the name and
 * image, opens it, and wraps the opened device and system in a new CPelNetNode.
 */
#include "qx740/testing/ControllerBuilder.h"

#include <stdexcept>

#include "lns/builder.h"
#include "lns/store.h"

namespace qx740::testing {

ControllerBuilder::ControllerBuilder(std::string name, std::string network)
    : name_(std::move(name)), network_(std::move(network)), image_(name_) {}

ControllerBuilder& ControllerBuilder::describe(std::string_view description) {
  try {
    // An invalid_argument from the image is turned into a vbErrInvalidCall error carrying the same
    // message.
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
  // The opened device and system are kept in open_ on the builder after build returns.
  open_ = lns::demo::open(name_, network_);
  auto node = com::make<LnsNetLink::CPelNetNode>();
  float version = 3.2f;
  bool fileType2 = false;
  auto referenced = com::make<com::Collection>();
  // The node is initialised with fixed values: version 3.2, fileType2 false and an empty
  // referenced collection.
  node->InitDevice(open_.device, open_.system, version, fileType2, referenced);
  return node;
}

}  // namespace qx740::testing
