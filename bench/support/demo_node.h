#pragma once
// The demo network's programmable controller opened as the framework's node, the way a plug-in
// program hands a device over (for benchmarks that link the LNS stand-in and the node adapter).
#include "com/com.h"
#include "lns/demo.h"
#include "lnsnetlink/CPelNetNode.h"

namespace bench {

struct DemoNode {
  lns::demo::OpenDevice open = lns::demo::open(lns::demo::kProgrammable);
  com::Ptr<LnsNetLink::CPelNetNode> node = com::make<LnsNetLink::CPelNetNode>();
  DemoNode() {
    float version = 3.2f;
    bool fileType2 = false;
    com::Ptr<com::Collection> refs = com::make<com::Collection>();
    node->InitDevice(open.device, open.system, version, fileType2, refs);
  }
};

}  // namespace bench
