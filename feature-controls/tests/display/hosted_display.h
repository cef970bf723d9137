// A status display as a host runs it, over a simulated controller: the shared fixture of the
// display's test programs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DisplayQX.h"
#include "qx740/testing/ControllerBuilder.h"
#include "ui/testing/recorder.h"

namespace LNS_CEA_QX740r03_CTL {

class HostedDisplay : public ::testing::Test {
protected:
  explicit HostedDisplay(std::string controller = "QX-T") : builder(std::move(controller)) {}
  void TearDown() override {
    for (auto& d : displays) d->Terminate();
  }
  void build(std::string_view description = {}) {
    builder.describe(description);
    node = builder.build();
  }
  // Placed, sized, bound to the controller (unless told not to) and uploaded once.
  com::Ptr<DisplayQX> place(bool bind = true) {
    auto d = com::make<DisplayQX>();
    d->ControlWidget();
    d->InitNew();
    d->put_Width(9600);
    d->put_Height(7200);
    if (bind) {
      com::Variant device{com::Ptr<I709Node>(node)}, all;
      d->SetActiveDevice(device, all);
    }
    d->Upload();
    displays.push_back(d);
    return d;
  }
  static void tab(DisplayQX& d, int t) { d.SSTabDisplay->put_Tab(static_cast<std::int16_t>(t)); }

  ui::testing::Recorder recorder;
  qx740::testing::ControllerBuilder builder;
  com::Ptr<LnsNetLink::CPelNetNode> node;
  std::vector<com::Ptr<DisplayQX>> displays;
};

}  // namespace LNS_CEA_QX740r03_CTL
