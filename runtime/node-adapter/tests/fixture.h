#pragma once
// A network of its own for each test, devices made from compact descriptions, and nodes
// attached to them as the service window attaches them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Collections.h"
#include "Globals.h"
#include "com/classes.h"
#include "com/com.h"
#include "lns/builder.h"
#include "lns/lns.h"
#include "lns/store.h"
#include "lnsnetlink/CPelNetNode.h"
#include "com/scoped_seam.h"
#include "ui/testing/recorder.h"

using Bytes = std::vector<std::uint8_t>;
using com::Variant;
using LnsNetLink::CPelNetNode;

class NodeFixture : public ::testing::Test {
protected:
  void SetUp() override {
    static int counter = 0;
    net = "Net" + std::to_string(++counter);
    lns::ensureNetwork(net);
    lns::sim::setTrafficLog(net, true);  // the tests read it
    server = com::make<lns::ObjectServer>();
    server->Open();
    network = server->get_Networks()->Item(Variant(net));
    network->Open();
    system = network->get_Systems()->Item(Variant(1));
    system->Open();
  }

  // Adds the device of the description and answers its LNS object.
  com::Ptr<lns::AppDevice> addDevice(const std::string& text) {
    auto device = lns::parseDevice(text);
    lns::addDevice(net, device);
    return system->get_Subsystems()->Item(Variant(device.subsystem))->get_AppDevices()->Item(Variant(device.name));
  }

  com::Ptr<CPelNetNode> attach(com::Ptr<lns::AppDevice> device, float version = 3.2f, bool fileType2 = false,
                               com::Ptr<com::Collection> referenced = nullptr) {
    auto node = com::make<CPelNetNode>();
    auto sys = system;
    node->InitDevice(device, sys, version, fileType2, referenced);
    return node;
  }

  std::vector<std::string> trafficKinds(const std::string& device) {
    std::vector<std::string> kinds;
    for (auto& t : lns::sim::traffic(net, device)) kinds.push_back(t.kind);
    return kinds;
  }

  static std::int32_t errorOf(const std::function<void()>& f) {
    auto e = com::guard(f);
    return e ? e->number() : 0;
  }

  std::string net;
  com::Ptr<lns::ObjectServer> server;
  com::Ptr<lns::Network> network;
  com::Ptr<lns::System> system;
};
