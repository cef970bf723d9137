// The process-wide values of a run and what creating an entry object does to them.
#include <gtest/gtest.h>

#include "MMain.h"
#include "lnspindled5proxy/IOrbiqServer.h"

namespace LNSPindleD5Proxy {
namespace {

TEST(MMain, IsLnsVersion32ComparesAsSingle) {
  struct Case {
    float version;
    bool expected;
  } cases[] = {{3.2f, true}, {3.3f, true}, {3.1f, false}, {-1.0f, false}};
  for (const auto& c : cases) {
    put_LnsObjSvrVersion(c.version);
    EXPECT_EQ(IsLnsVersion32(), c.expected) << c.version;
  }
}

TEST(MMain, CreatingOrDestroyingAnEntryObjectClearsDeviceSystemAndVersion) {
  put_LnsObjSvrVersion(3.2f);
  put_SessionPlugInDescription("Unit plug-in");
  {
    auto server = com::make<IOrbiqServer>();
    EXPECT_EQ(get_LnsObjSvrVersion(), -1.0f);
    put_LnsObjSvrVersion(3.2f);
  }
  EXPECT_EQ(get_LnsObjSvrVersion(), -1.0f);
  EXPECT_EQ(get_LnsAppDevice(), nullptr);
  EXPECT_EQ(get_LnsSystem(), nullptr);
  // The other values of the run are left alone.
  EXPECT_EQ(get_SessionPlugInDescription(), "Unit plug-in");
}

}  // namespace
}  // namespace LNSPindleD5Proxy
