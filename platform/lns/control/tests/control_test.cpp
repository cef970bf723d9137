// The Object Server hosted by ProgID on a form, as the plug-in program's main window hosts it.
#include <gtest/gtest.h>

#include "com/classes.h"
#include "lns/control.h"
#include "lns/lns.h"
#include "ui/ui.h"

using com::Variant;

namespace {

TEST(ObjectServerControl, IsCreatedByItsProgIdOnceRegistered) {
  // Before registerServer, the ProgID must not resolve. The test therefore relies on running
  // before any registration in the same process, including the one in the next test.
  EXPECT_EQ(com::guard([] { com::CreateObject(lns::kObjectServerProgId); })->number(), com::REGDB_E_CLASSNOTREG);
  com::registerServer(LNS_CONTROL_LIB);
  auto server = com::CreateObjectAs<lns::ObjectServer>(lns::kObjectServerProgId);
  ASSERT_TRUE(server);
  server->Open();
  // A freshly opened server is expected to list no networks.
  EXPECT_EQ(server->get_Networks()->get_Count(), 0);
}

TEST(ObjectServerControl, HostedByProgIdItRaisesItsEventsByName) {
  com::registerServer(LNS_CONTROL_LIB);
  ui::Form f("fMain");
  f.Load();
  // The form hosts the control under the name "lcaOS". get_Object on the extender then yields the
  // Object Server itself.
  auto ext = f.controls().Add(lns::kObjectServerProgId, "lcaOS");
  auto os = ext->get_Object();
  ASSERT_TRUE(com::query<lns::ObjectServer>(os));
  EXPECT_EQ(ext->widget()->size(), QSize(0, 0));

  std::vector<std::string> names;
  std::vector<com::Args> args;
  // Every event raised by name arrives here with its name and arguments.
  ext->ObjectEvent.connect([&](const std::string& name, com::Args& a) {
    names.push_back(name);
    args.push_back(a);
  });
  // The Object Server's members by DISPID, as the plug-in program calls them.
  auto dispatch = com::query<com::IDispatch>(os);
  com::Args none;
  // Open is called by its DISPID with no arguments, as the host program calls it.
  dispatch->Invoke(lns::ObjectServer::dispOpen, com::DispKind::Method, none);
  EXPECT_EQ(com::getProperty(os, "IsOpen"), Variant(true));

  com::callMethod(os, "RaiseTestEvent", {Variant("OnSessionChange")});
  com::callMethod(os, "RaiseTestEvent", {Variant("OnSystemNotify"), Variant(std::int32_t(3)), Variant("text")});
  // Called with two arguments, this event is expected to arrive with three, the last one Nothing.
  com::callMethod(os, "RaiseTestEvent", {Variant("OnMonitorPointUpdate"), Variant(std::int32_t(1)), Variant(42)});
  EXPECT_EQ(names, (std::vector<std::string>{"OnSessionChange", "OnSystemNotify", "OnMonitorPointUpdate"}));
  ASSERT_EQ(args.size(), 3u);
  EXPECT_TRUE(args[0].empty());
  EXPECT_EQ(args[1], (com::Args{Variant(std::int32_t(3)), Variant("text")}));
  ASSERT_EQ(args[2].size(), 3u);
  EXPECT_EQ(args[2][0], Variant(std::int32_t(1)));
  EXPECT_EQ(args[2][1], Variant(42));
  EXPECT_TRUE(args[2][2].isNothing());

  // Removed from the form, it reaches the form no more.
  f.controls().Remove("lcaOS");
  com::callMethod(os, "RaiseTestEvent", {Variant("OnSessionChange")});
  // After Remove, raising an event must not reach the handler, so the count stays at 3.
  EXPECT_EQ(names.size(), 3u);
}

}  // namespace
