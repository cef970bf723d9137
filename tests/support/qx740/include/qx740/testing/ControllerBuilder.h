#pragma once
// A programmable controller for display and report tests: every section of its configuration
// filled (points, variables, calculations, schedules, profiles, displays, security users), two
// expansion modules, plausible status; changed by a compact description; added to a network as
// a simulated device and handed back as the node the feature controls are given.
//
//   auto node = qx740::testing::ControllerBuilder("QX-T")
//                   .describe("nciQXC_cfg.profileType = 2\n"
//                             "nciUserNames.user[0].supervisor = 1")
//                   .build();
//
// The description is the one of qx740::layout::ControllerImage (variable.path = value, one a
// line). The demo network's QX-1 is the default controller of the same image.
#include <string>
#include <string_view>

#include "com/com.h"
#include "lns/demo.h"
#include "lnsnetlink/CPelNetNode.h"
#include "qx740/layout/image.h"

namespace qx740::testing {

class ControllerBuilder {
public:
  // Without a network name the builder takes one of its own ("Controllers", "Controllers 2",
  // ...: the first that neither another builder of the process nor the data folder holds), so
  // that tests sharing a process and a data folder never meet each other's devices.
  explicit ControllerBuilder(std::string name = "QX-T", std::string network = {});

  // Applies a description; error 5 naming the line it cannot apply.
  ControllerBuilder& describe(std::string_view description);
  ControllerBuilder& reachable(bool yes);
  // The image the controller is made from, for settings the description cannot say.
  layout::ControllerImage& image() { return image_; }

  // Adds the controller to the network (made when missing) and gives a node over it, set up as
  // the service window sets up its node (Object Server 3.2, no file-type-2 configuration).
  // lnsErrDuplicate when the network has a device of that name.
  // The node adapter keeps its LNS objects in process-wide globals, so a second build() in one
  // process re-points the nodes of earlier builds at the new controller: a test uses one
  // controller per process.
  com::Ptr<LnsNetLink::CPelNetNode> build();
  // The LNS objects the last build opened (kept open for the node).
  const lns::demo::OpenDevice& opened() const { return open_; }
  const std::string& name() const { return name_; }
  const std::string& network() const { return network_; }

private:
  std::string name_, network_;
  bool reachable_ = true;
  layout::ControllerImage image_;
  lns::demo::OpenDevice open_;
};

}  // namespace qx740::testing
